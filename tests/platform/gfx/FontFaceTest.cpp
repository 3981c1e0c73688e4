/*
 * Tests the path from a font family name to glyph pixels: FontLibrary finds a file for a name and
 * style, FontFace opens it at a height, and its glyphs are measured and drawn into an atlas that
 * grows on demand. The tests use real Liberation fonts installed on the system, so exact file
 * names and pixel metrics are expected. FontLibrary::Get() is shared by the tests, so a font
 * registered in one has to be unregistered before it ends.
 */
#include "platform/gfx/FontFace.h"
#include "platform/gfx/FontLibrary.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using plat::FontFace;
using plat::FontLibrary;
using plat::GlyphInfo;
using plat::Rect;

namespace {

std::string FileName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

// Copies the box out row by row at four bytes a pixel, with right and bottom exclusive: a box 3
// wide and 2 high gives 24 bytes. Being a copy, the result can still be compared after the atlas
// has grown.
std::vector<uint8_t> AtlasPixels(const FontFace& font, const Rect& r)
{
    std::vector<uint8_t> out;
    for (int y = r.top; y < r.bottom; ++y) {
        const uint8_t* row = font.Atlas().Image().Row(y);
        out.insert(out.end(), row + r.left * 4, row + r.right * 4);
    }
    return out;
}

} // namespace

TEST(FontFaceTest, WindowsFacesMapToLiberationWithTheirStyles)
{
    struct Case {
        const wchar_t* family;
        bool bold;
        bool italic;
        const wchar_t* found;
        const char* file;
    };
    // The mixed spellings check that the lookup ignores case, and the last row that a Liberation
    // name finds itself without being mapped.
    const Case cases[] = {
        {L"Arial", false, false, L"Liberation Sans", "LiberationSans-Regular.ttf"},
        {L"ARIAL", true, false, L"Liberation Sans", "LiberationSans-Bold.ttf"},
        {L"times new roman", false, true, L"Liberation Serif", "LiberationSerif-Italic.ttf"},
        {L"Times New Roman", true, true, L"Liberation Serif", "LiberationSerif-BoldItalic.ttf"},
        {L"Liberation Mono", false, false, L"Liberation Mono", "LiberationMono-Regular.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto found = FontLibrary::Get().FindFont(c.family, c.bold, c.italic);
        ASSERT_TRUE(found.has_value());
        EXPECT_TRUE(FontLibrary::SameFamily(c.found, found->family));
        EXPECT_EQ(c.file, FileName(found->path));
        EXPECT_EQ(c.bold, found->bold);
        EXPECT_EQ(c.italic, found->italic);
    }

    // No quiet substitute: the caller picks its own fallback.
    EXPECT_FALSE(FontLibrary::Get().FindFont(L"No Such Face 7391", false, false).has_value());
    // The name is passed as wide text but must turn up readable in the narrow error message.
    std::string error;
    EXPECT_EQ(nullptr, FontFace::Open(L"No Such Face 7391", 20, false, false, &error));
    EXPECT_NE(std::string::npos, error.find("No Such Face 7391"));
}

// The sign of the height chooses its meaning, and zero stands for a default cell height. For cell
// height 23 the ascent and descent, 19 + 4, must fill the cell exactly, while the em size comes
// out smaller, anywhere from 20.0 to 21.2.
TEST(FontFaceTest, HeightsFollowTheWindowsConvention)
{
    // Above 0: the cell height, which is the line height.
    auto cell = FontFace::Open(L"Arial", 23, false, false);
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ(23, cell->Metrics().lineHeight);
    EXPECT_EQ(19, cell->Metrics().ascent);
    EXPECT_EQ(4, cell->Metrics().descent);
    EXPECT_NEAR(20.6, cell->Metrics().emSize, 0.6);

    // Below 0: the em size.
    auto em = FontFace::Open(L"Arial", -20, false, false);
    ASSERT_NE(nullptr, em);
    EXPECT_FLOAT_EQ(20.0f, em->Metrics().emSize);
    EXPECT_EQ(em->Metrics().ascent + em->Metrics().descent, em->Metrics().lineHeight);
    EXPECT_GT(em->Metrics().lineHeight, 20);

    EXPECT_EQ(FontFace::kDefaultCellHeight, FontFace::Open(L"Arial", 0, false, false)->Metrics().lineHeight);
    // A height far out of range gives no face rather than a clamped one.
    EXPECT_EQ(nullptr, FontFace::Open(L"Arial", 100000, false, false));
}

TEST(FontFaceTest, MeasuringAddsTheAdvancesDrawingUses)
{
    auto font = FontFace::Open(L"Times New Roman", 23, false, false);
    ASSERT_NE(nullptr, font);
    const std::wstring text = L"Hello, World! Fenmarch 123 \u00e9t\u00e9";
    int sum = 0;
    int kerned = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const GlyphInfo& g = font->Glyph(text[i]);
        sum += g.advance;
        // Kerning belongs to a pair, so the last character adds none; without the size check it
        // would be paired with the string's terminator.
        kerned += g.advance + (i + 1 < text.size() ? font->Kerning(text[i], text[i + 1]) : 0);
        EXPECT_GT(g.advance, 0);
        if (g.Drawable()) {
            EXPECT_EQ(g.width, g.atlasRect.Width());
            EXPECT_EQ(g.height, g.atlasRect.Height());
            // bearingY is the top of the ink above the baseline and bearingY - height its lower
            // edge: 15 and 19 would put the bottom at -4. One pixel of slack is left on either
            // side of the line.
            EXPECT_LE(g.bearingY, font->Metrics().ascent + 1);
            EXPECT_GE(g.bearingY - g.height, -font->Metrics().descent - 1);
        }
    }
    EXPECT_EQ(sum, font->MeasureLine(text));
    EXPECT_EQ(kerned, font->MeasureLine(text, true));
    EXPECT_GT(font->Glyph(L'W').advance, font->Glyph(L'i').advance);

    // A letter leaves ink in its atlas box: white, with coverage in alpha.
    const GlyphInfo& h = font->Glyph(L'H');
    ASSERT_TRUE(h.Drawable());
    const auto pixels = AtlasPixels(*font, h.atlasRect);
    int opaque = 0;
    // Steps one pixel at a time; the fourth byte is alpha, and only fully covered pixels are
    // counted.
    for (size_t i = 0; i < pixels.size(); i += 4) {
        EXPECT_EQ(255, pixels[i]);
        opaque += pixels[i + 3] == 255;
    }
    EXPECT_GT(opaque, h.height); // two full stems at least

    // Spaces advance without ink; control characters do neither; a missing character
    // shows the face's missing-glyph box.
    EXPECT_FALSE(font->Glyph(L' ').Drawable());
    EXPECT_EQ(0, font->Glyph(L'\n').advance);
    EXPECT_EQ(0, font->Glyph(L'\r').advance);
    // The Liberation face has no glyph for this CJK character, so index 0, the missing-glyph entry
    // of a TrueType font, is used and still takes up room.
    const GlyphInfo& missing = font->Glyph(static_cast<wchar_t>(0x4E00));
    EXPECT_EQ(0u, missing.glyphIndex);
    EXPECT_GT(missing.advance, 0);
    // One past the last Unicode code point, and then a negative value: both must end at the
    // missing glyph instead of reaching a lookup out of range.
    EXPECT_EQ(0, font->Glyph(static_cast<wchar_t>(0x110000)).glyphIndex);
    EXPECT_EQ(0, font->Glyph(static_cast<wchar_t>(-5)).glyphIndex);

    // Once prepared, measuring and drawing the text again add nothing to the atlas.
    font->Prepare(text);
    // Clears the dirty mark left by the first Prepare, so that a dirty atlas further down can only
    // come from the repeated calls.
    font->Atlas().MarkUploaded();
    const uint32_t generation = font->Atlas().Generation();
    font->MeasureLine(text);
    font->Prepare(text);
    EXPECT_FALSE(font->Atlas().IsDirty());
    EXPECT_EQ(generation, font->Atlas().Generation());
}

TEST(FontFaceTest, AtlasGrowsWithoutMovingGlyphs)
{
    auto font = FontFace::Open(L"Arial", 120, false, false);
    ASSERT_NE(nullptr, font);
    const GlyphInfo& a = font->Glyph(L'A');
    ASSERT_TRUE(a.Drawable());
    // The box and its pixels are kept as copies, since they are the reference for the check after
    // growth.
    const Rect aRect = a.atlasRect;
    const auto aPixels = AtlasPixels(*font, aRect);
    const uint32_t generation = font->Atlas().Generation();

    std::wstring all;
    // Leaves out 0x7F to 0xA0, the delete and control codes and the no-break space, which have no
    // ink. The remaining 189 characters at height 120 are far too many for a 256 x 256 atlas.
    for (wchar_t c = 0x21; c <= 0xFF; ++c) {
        if (c < 0x7F || c > 0xA0) {
            all.push_back(c);
        }
    }
    font->Prepare(all);
    EXPECT_NE(generation, font->Atlas().Generation());
    EXPECT_GT(font->Atlas().Width() * font->Atlas().Height(), 256 * 256);
    EXPECT_EQ(aRect, font->Glyph(L'A').atlasRect);
    EXPECT_EQ(aPixels, AtlasPixels(*font, aRect));

    std::vector<Rect> rects;
    for (wchar_t c : all) {
        const GlyphInfo& g = font->Glyph(c);
        ASSERT_TRUE(g.Drawable()) << static_cast<int>(c);
        for (const Rect& r : rects) {
            // Two boxes overlap only if they do so on both axes. The strict comparisons let
            // neighbours share an edge: 0..10 and 10..20 do not collide.
            ASSERT_FALSE(r.left < g.atlasRect.right && g.atlasRect.left < r.right && r.top < g.atlasRect.bottom &&
                         g.atlasRect.top < r.bottom);
        }
        rects.push_back(g.atlasRect);
    }
}

TEST(FontFaceTest, FontFileRegisteredAtRunTimeIsUsedFirst)
{
    // Has to be looked up before the copy is registered: its path is the source of the copy and
    // also the answer expected again at the end.
    const auto system = FontLibrary::Get().FindFont(L"Liberation Serif", false, false);
    ASSERT_TRUE(system.has_value());
    TempDir dir;
    const std::string copy = dir / "data/fonts/Primitive.ttf";
    std::filesystem::create_directories(dir / "data/fonts");
    std::filesystem::copy_file(system->path, copy);

    std::vector<std::wstring> families;
    ASSERT_TRUE(FontLibrary::Get().RegisterFontFile(copy, &families));
    ASSERT_EQ(1u, families.size());
    EXPECT_EQ(L"Liberation Serif", families[0]);

    const auto found = FontLibrary::Get().FindFont(L"LIBERATION SERIF", false, false);
    ASSERT_TRUE(found.has_value());
    // Canonical paths are compared because the same file may be spelled in different ways.
    EXPECT_EQ(std::filesystem::canonical(copy), std::filesystem::canonical(found->path));

    auto font = FontFace::Open(L"Liberation Serif", 26, false, false);
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(std::filesystem::canonical(copy), std::filesystem::canonical(font->Location().path));
    EXPECT_TRUE(font->Glyph(L'Q').Drawable());
    EXPECT_FALSE(font->SyntheticItalic());

    // The file holds only the upright face, so italic is slanted from it.
    auto slanted = FontFace::Open(L"Liberation Serif", 26, false, true);
    ASSERT_NE(nullptr, slanted);
    EXPECT_TRUE(slanted->SyntheticItalic());
    EXPECT_GT(slanted->Glyph(L'l').width, font->Glyph(L'l').width);
    // Slanting widens the ink but must leave the advances alone, so text keeps its measured
    // length.
    EXPECT_EQ(font->MeasureLine(L"Fenmarch"), slanted->MeasureLine(L"Fenmarch"));

    // Removing the file works once and the second try reports that nothing was there; after that
    // the system font is found again, which later tests rely on.
    EXPECT_TRUE(FontLibrary::Get().UnregisterFontFile(copy));
    EXPECT_FALSE(FontLibrary::Get().UnregisterFontFile(copy));
    EXPECT_EQ(system->path, FontLibrary::Get().FindFont(L"Liberation Serif", false, false)->path);
}

TEST(FontFaceTest, FilesThatAreNoFontsAreRefused)
{
    TempDir dir;
    EXPECT_FALSE(FontLibrary::Get().RegisterFontFile(dir / "missing.ttf"));
    EXPECT_FALSE(FontLibrary::Get().RegisterFontFile(dir.Write("fake.ttf", "not a font at all")));
    // A directory exists but is no font file, a different failure from a missing path or from
    // wrong contents.
    EXPECT_FALSE(FontLibrary::Get().RegisterFontFile(dir.Path().string()));

    plat::FontLocation location;
    location.path = dir.Write("broken.ttf", std::string(64, '\0'));
    std::string error;
    // OpenLocation takes the path directly, so the bad data reaches the face loader without the
    // library's own check on registering.
    EXPECT_EQ(nullptr, FontFace::OpenLocation(location, 20, false, false, &error));
    EXPECT_FALSE(error.empty());
}
