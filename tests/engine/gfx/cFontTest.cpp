/*
 * Checks text drawing by cFont against a recording device, from layout down to the vertices sent.
 * The fixture turns pixel boxes into world units, draws, and reads the glyph quads back out of the
 * record, so tests can compare the measured rectangle, the returned box and the ink itself.
 * Further tests cover one-shot transforms, clipping, device state, font lookup by id, reloading
 * and font files added at run time. Each draw through the fixture clears the record first, so
 * glyphs must be read before the next one.
 */
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cD3DXSprite.h"
#include "Engine/dev/gfx/cFont.h"
#include "platform/gfx/FontFace.h"
#include "platform/gfx/FontLibrary.h"
#include "support/ErrorLogCapture.h"
#include "support/RecordingDeviceScope.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Left and top come from one vertex, right and bottom from another, so a turned glyph can have
// left greater than right.
struct Box {
    float left, top, right, bottom;
};

class FontTest : public ::testing::Test {
protected:
    // Goes through the resource manager, so the font takes part in its release and device reset
    // calls. Tests that look fonts up pass their own id.
    cFont* MakeFont(int id = 11112222, int height = 23, const wchar_t* face = L"Times New Roman")
    {
        cFont* font = resourceManager::Instance().CreateFont();
        font->Create(id, height, face, false);
        return font;
    }
    // The glyph boxes of the last text drawn (pixel edges, before any transform of the device).
    std::vector<Box> Glyphs()
    {
        std::vector<Box> out;
        for (const plat::RecordedDraw& d : m_scope.Device().Draws()) {
            // Only draws flagged as user draws are read as glyph quads; others in the record are
            // skipped.
            if (!d.user)
                continue;
            // Each glyph is two triangles, six vertices. Of these, vertex 1 holds the left top
            // corner and vertex 2 the right bottom one; an incomplete group at the end is ignored.
            for (size_t i = 0; i + 6 <= d.vertices.size(); i += 6)
                out.push_back({d.vertices[i + 1].x, d.vertices[i + 1].y, d.vertices[i + 2].x, d.vertices[i + 2].y});
        }
        return out;
    }
    static Box Union(const std::vector<Box>& boxes)
    {
        // Starts inside out so that the first box replaces every edge. With no boxes it comes back
        // that way, which is why emptiness is checked separately where it matters.
        Box u{1e9f, 1e9f, -1e9f, -1e9f};
        // Turned boxes may have their corners the other way round.
        for (const Box& b : boxes)
            u = {std::min({u.left, b.left, b.right}), std::min({u.top, b.top, b.bottom}),
                 std::max({u.right, b.left, b.right}), std::max({u.bottom, b.top, b.bottom})};
        return u;
    }
    // The world box of pixels (x, y) .. (x + w, y + h).
    plat::Rect Draw(cFont* font, const wchar_t* text, int x, int y, int w, int h, int format,
                    uint32_t colour = 0xFFFFFFFF)
    {
        // Without this, Glyphs would also return the quads of earlier texts.
        m_scope.Device().ClearRecord();
        // DrawText takes its position and size in world units, while the tests think in pixels.
        const Vec2 p = pixelToWorld(x, y);
        const Vec2 s = pixelSizeToWorld(w, h);
        plat::Rect rect;
        return font->DrawText(rect, text, p.x, p.y, s.x, s.y, format, colour, false);
    }

    RecordingDeviceScope m_scope;
    ErrorLogCapture m_log;
};

TEST_F(FontTest, MeasuredRectangleOfWrappedCentredTextIsWhereItIsDrawn)
{
    cFont* font = MakeFont();
    ASSERT_TRUE(font->HasFace());
    const wchar_t* text = L"The quick brown fox jumps over the lazy dog beside the old mill";
    const int format = DT_CENTER | DT_VCENTER | DT_WORDBREAK;
    const plat::Rect measured = Draw(font, text, 100, 200, 200, 150, format | DT_CALCRECT, 0);
    EXPECT_TRUE(m_scope.Device().Draws().empty()) << "measuring draws nothing";
    const int lineHeight = font->GetFace()->Metrics().lineHeight;
    // The height must be a whole number of lines, or the division below would hide a remainder.
    ASSERT_EQ(measured.Height() % lineHeight, 0);
    const int lines = measured.Height() / lineHeight;
    EXPECT_GE(lines, 3);
    EXPECT_LE(measured.Width(), 200);
    // Centred in the box both ways.
    EXPECT_LE(std::abs((measured.left - 100) - (300 - measured.right)), 1);
    // The box runs from 200 to 350 down, so the gap above must equal the gap below; one pixel is
    // allowed for an odd remainder.
    EXPECT_LE(std::abs((measured.top - 200) - (350 - measured.bottom)), 1);

    // The same call without DT_CALCRECT returns the whole box, not the text's extent: 100 + 200 =
    // 300 and 200 + 150 = 350.
    const plat::Rect box = Draw(font, text, 100, 200, 200, 150, format);
    EXPECT_EQ(box, (plat::Rect{100, 200, 300, 350}));
    const std::vector<Box> glyphs = Glyphs();
    ASSERT_FALSE(glyphs.empty());
    std::vector<float> tops;
    for (const Box& g : glyphs) {
        // Ink may overhang its advance by a pixel or two at the ends of a line.
        EXPECT_GE(g.left, measured.left - 2.0f);
        EXPECT_LE(g.right, measured.right + 2.0f);
        // Vertically there is no allowance: ink must stay inside the measured lines.
        EXPECT_GE(g.top, measured.top);
        EXPECT_LE(g.bottom, measured.bottom);
    }
    const Box ink = Union(glyphs);
    // The loop proves the ink fits; these checks prove the rectangle is not too large. Half a line
    // is allowed at top and bottom because letters do not fill the line height.
    EXPECT_LE(ink.left, measured.left + 3.0f);
    EXPECT_GE(ink.right, measured.right - 3.0f);
    EXPECT_LE(ink.top, measured.top + lineHeight / 2.0f);
    EXPECT_GE(ink.bottom, measured.bottom - lineHeight / 2.0f);
}

TEST_F(FontTest, LineBreaksStartNewLines)
{
    cFont* font = MakeFont();
    const int lineHeight = font->GetFace()->Metrics().lineHeight;
    // All three forms count as one break; the pair \r\n must not give an empty line between.
    for (const wchar_t* text : {L"AB\nAB", L"AB\r\nAB", L"AB\rAB"}) {
        Draw(font, text, 10, 10, 300, 100, DT_LEFT | DT_TOP);
        const std::vector<Box> g = Glyphs();
        // Two letters on each of two lines: the break characters give no quads.
        ASSERT_EQ(g.size(), 4u);
        for (int i = 0; i < 2; ++i) {
            // Glyph 2 + i is the same letter as glyph i, one line further down, so only its top
            // may change.
            EXPECT_EQ(g[2 + i].left, g[i].left);
            EXPECT_EQ(g[2 + i].top, g[i].top + lineHeight);
        }
        EXPECT_EQ(Draw(font, text, 10, 10, 300, 100, DT_CALCRECT).Height(), 2 * lineHeight);
    }
    // A single line ignores them; an empty line between two still counts.
    EXPECT_EQ(Draw(font, L"AB\nAB", 10, 10, 300, 100, DT_SINGLELINE | DT_CALCRECT).Height(), lineHeight);
    EXPECT_EQ(Draw(font, L"AB\n\nAB", 10, 10, 300, 100, DT_CALCRECT).Height(), 3 * lineHeight);
    // A word wider than the box keeps a line of its own.
    const plat::Rect narrow = Draw(font, L"a Fenmarchhhhhhhhhhhhh b", 10, 10, 40, 100, DT_WORDBREAK | DT_CALCRECT);
    // One line each for "a", the long word and "b". The long word is neither split nor cut, so the
    // measured width passes the box's 40.
    EXPECT_EQ(narrow.Height(), 3 * lineHeight);
    EXPECT_GT(narrow.Width(), 40);
}

TEST_F(FontTest, TextStartsOnThePixelOfItsWorldPosition)
{
    cFont* font = MakeFont();
    const plat::Rect box = Draw(font, L"H", 100, 50, 64, 32, DT_LEFT | DT_TOP);
    EXPECT_EQ(box, (plat::Rect{100, 50, 164, 82}));
    const plat::GlyphInfo& h = font->GetFace()->Glyph(L'H');
    const std::vector<Box> g = Glyphs();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].left, 100.0f + h.bearingX);
    // The baseline lies one ascent below the top of the box, and the glyph's top lies bearingY
    // above the baseline.
    EXPECT_EQ(g[0].top, 50.0f + font->GetFace()->Metrics().ascent - h.bearingY);
    EXPECT_EQ(g[0].right - g[0].left, static_cast<float>(h.width));

    // The glyph quad's corner at pixel edge (100, 50) lands half a pixel before pixel (100, 50).
    const plat::RecordedDraw& d = m_scope.Device().Draws().at(0);
    // Runs the corner through the recorded matrices as the device would. The results span -1 to 1,
    // so the factors 512 and 384 map them to a 1024x768 target, with y turned over.
    const plat::Vec3 corner = plat::Vec3TransformCoord({100.0f, 50.0f, 0.5f}, d.world * d.view * d.projection);
    // Direct3D 9 puts pixel centres on whole coordinates, so an edge has to land on 99.5 for
    // texels to fall exactly on pixels.
    EXPECT_NEAR((corner.x + 1.0f) * 512.0f, 99.5f, 1e-3f);
    EXPECT_NEAR((1.0f - corner.y) * 384.0f, 49.5f, 1e-3f);
    EXPECT_EQ(d.state.srcBlend, plat::BlendFactor::SrcAlpha);
    EXPECT_EQ(d.state.destBlend, plat::BlendFactor::InvSrcAlpha);
}

TEST_F(FontTest, OneShotTransformTurnsTheNextTextOnlyAboutTheBoxCentre)
{
    cFont* font = MakeFont();
    const int format = DT_CENTER | DT_VCENTER;
    Draw(font, L"HHHH", 200, 300, 120, 40, format);
    const std::vector<Box> plain = Glyphs();
    const Box plainInk = Union(plain);

    // With false as the second argument the pivot is ignored and the turn is about the box centre.
    font->SetNextTransform(plat::MatrixRotationZ(1.5707964f), false, {});
    const plat::Rect centred = Draw(font, L"HHHH", 200, 300, 120, 40, format);
    // With a centred transform pending, the returned box is relative to its own centre: 120x40
    // becomes -60 to 60 and -20 to 20.
    EXPECT_EQ(centred, (plat::Rect{-60, -20, 60, 20}));
    const std::vector<Box> turned = Glyphs();
    ASSERT_EQ(turned.size(), plain.size());
    // A quarter turn about the box centre (260, 320): the row of H's stands upright there.
    const Box turnedInk = Union(turned);
    EXPECT_NEAR((turnedInk.left + turnedInk.right) / 2, (plainInk.left + plainInk.right) / 2, 2.0f);
    EXPECT_NEAR((turnedInk.top + turnedInk.bottom) / 2, (plainInk.top + plainInk.bottom) / 2, 2.0f);
    // After a quarter turn the old width of the row is its height.
    EXPECT_NEAR(turnedInk.bottom - turnedInk.top, plainInk.right - plainInk.left, 1.0f);

    // Half a turn about a pivot at the box's top-left corner mirrors the text through it.
    const Vec2 pivot = pixelToWorld(200, 300);
    font->SetNextTransform(plat::MatrixRotationZ(3.1415927f), true, pivot);
    Draw(font, L"HHHH", 200, 300, 120, 40, format);
    const Box mirrored = Union(Glyphs());
    // Half a turn about (200, 300) sends x to 400 - x and y to 600 - y, so a centre at (260, 320)
    // goes to (140, 280).
    EXPECT_NEAR((mirrored.left + mirrored.right) / 2, 400.0f - (plainInk.left + plainInk.right) / 2, 1.0f);
    EXPECT_NEAR((mirrored.top + mirrored.bottom) / 2, 600.0f - (plainInk.top + plainInk.bottom) / 2, 1.0f);

    // No transform is set before this draw, so the text must be back in its first place: the
    // earlier one was used up.
    Draw(font, L"HHHH", 200, 300, 120, 40, format);
    const std::vector<Box> again = Glyphs();
    ASSERT_EQ(again.size(), plain.size());
    EXPECT_EQ(again[0].left, plain[0].left);
    EXPECT_EQ(again[0].top, plain[0].top);

    // A scale doubles the text about the centre; the filter goes with it, once.
    font->SetNextScale(plat::MatrixScaling(2.0f, 2.0f, 1.0f));
    font->SetNextFilter(1);
    // DT_NOCLIP keeps the box from cutting the doubled text, which would spoil the width compared
    // below.
    Draw(font, L"HHHH", 200, 300, 120, 40, format | DT_NOCLIP);
    const Box big = Union(Glyphs());
    EXPECT_NEAR(big.right - big.left, 2.0f * (plainInk.right - plainInk.left), 1.0f);
    EXPECT_EQ(m_scope.Device().Draws().at(0).state.filter, plat::TextureFilter::Point);
    // Nothing sets the filter again here, so a return to linear shows that the point filter lasted
    // for one text.
    Draw(font, L"HHHH", 200, 300, 120, 40, format);
    EXPECT_EQ(m_scope.Device().Draws().at(0).state.filter, plat::TextureFilter::Linear);
}

TEST_F(FontTest, GlyphsAreClippedToTheBoxUnlessAskedNotTo)
{
    cFont* font = MakeFont();
    // The box is narrower than the text and lower than one line of the 23 high font, so both the
    // right and bottom edges must cut.
    Draw(font, L"Fenmarch Fenmarch", 100, 100, 30, 10, DT_LEFT | DT_TOP);
    const Box clipped = Union(Glyphs());
    EXPECT_GE(clipped.left, 100.0f);
    EXPECT_LE(clipped.right, 130.0f);
    EXPECT_LE(clipped.bottom, 110.0f);
    // The cut keeps texels and pixels one to one.
    for (const plat::RecordedDraw& d : m_scope.Device().Draws()) {
        // Pixels divided by the share of the atlas they cover gives the atlas width when one texel
        // fills one pixel. If a cut halved a quad's width but not its u range, this would come out
        // at half the width.
        const float atlas = 1.0f / (d.vertices[2].u - d.vertices[1].u) * (d.vertices[2].x - d.vertices[1].x);
        EXPECT_NEAR(atlas, static_cast<float>(font->GetFace()->Atlas().Width()), 0.01f);
    }
    Draw(font, L"Fenmarch Fenmarch", 100, 100, 30, 10, DT_LEFT | DT_TOP | DT_NOCLIP);
    EXPECT_GT(Union(Glyphs()).right, 130.0f);
}

TEST_F(FontTest, DrawingTextGivesTheDeviceBackAsItWas)
{
    cFont* font = MakeFont();
    plat::GfxDevice& d = m_scope.Device();
    // Values the text draw does not use itself, so a state left behind by it would show up in the
    // comparison.
    plat::DrawState state;
    state.texture = 77;
    state.srcBlend = plat::BlendFactor::InvDestColour;
    d.SetDrawState(state);
    const plat::Matrix view = plat::MatrixTranslation(1, 2, 3);
    d.SetTransform(plat::TransformType::View, view);
    Draw(font, L"Text", 0, 0, 200, 50, 0);
    // Makes sure something was drawn; otherwise the state would be unchanged for the wrong reason.
    EXPECT_FALSE(m_scope.Device().Draws().empty());
    EXPECT_EQ(d.GetDrawState(), state);
    // Row 3, column 2 holds the z part of the translation, set to 3 above.
    EXPECT_EQ(d.GetTransform(plat::TransformType::View).m[3][2], 3.0f);
}

TEST_F(FontTest, FacesFallBackAndFontsAreFoundByTheirFirstId)
{
    // Both fonts share one id on purpose, to show that the first one created is found until it is
    // released.
    cFont* serif = MakeFont(101001, 20, L"Times New Roman");
    EXPECT_TRUE(plat::FontLibrary::SameFamily(serif->GetFace()->Location().family, L"Liberation Serif"));
    cFont* unknown = MakeFont(101001, 20, L"No Such Face At All");
    ASSERT_TRUE(unknown->HasFace());
    EXPECT_TRUE(plat::FontLibrary::SameFamily(unknown->GetFace()->Location().family, L"Liberation Sans"));
    // The name asked for is kept even though another face stands in for it.
    EXPECT_EQ(unknown->GetFaceName(), L"No Such Face At All");
    EXPECT_EQ(FindFontById(101001), serif);
    EXPECT_EQ(FindFontById(5), nullptr);
    // The pointer must not be used after this; the lookup now has to reach the second font.
    resourceManager::Instance().Release(serif);
    EXPECT_EQ(FindFontById(101001), unknown) << "a font that goes takes only itself out of the registry";

    // Re-creation keeps the stored values.
    Draw(unknown, L"abc", 0, 0, 100, 100, 0);
    // Leaves only the calls made by the reload in the record. The draw before it gave the font an
    // atlas texture to destroy.
    m_scope.Device().ClearRecord();
    ReloadAllFonts();
    // One call only: the old texture goes, and no new one is made until text is drawn again.
    ASSERT_EQ(m_scope.Device().Calls().size(), 1u);
    // rfind with position 0 tests whether the call begins with this word.
    EXPECT_EQ(m_scope.Device().Calls()[0].rfind("DestroyTexture", 0), 0u) << "opened again with a fresh atlas";
    EXPECT_EQ(unknown->GetHeight(), 20);
    resourceManager::Instance().OnLostDevice();
    resourceManager::Instance().OnResetDevice();
    EXPECT_TRUE(unknown->HasFace());
    EXPECT_EQ(m_log.ErrorsFrom("cFont"), 0);
}

TEST_F(FontTest, WithoutDeviceOrFaceNothingIsDrawn)
{
    // Has to come before the font is created, since it is Create that fails to get a face without
    // a device.
    resourceManager::Instance().SetDevice(nullptr, nullptr);
    cFont* font = resourceManager::Instance().CreateFont();
    font->Create(1, 20, L"Arial", false);
    EXPECT_FALSE(font->HasFace());
    EXPECT_EQ(m_log.ErrorsFrom("cFont"), 1);
    // Filled with fives so that the check below can tell the rectangle was really written.
    plat::Rect rect{5, 5, 5, 5};
    font->SetNextTransform(plat::MatrixRotationZ(1.0f), false, {});
    // Even with a transform pending, the result is the same fixed rectangle, both returned and
    // written to the argument.
    EXPECT_EQ(font->DrawText(rect, L"x", 0, 0, 1, 1, 0, 0xFFFFFFFF, false), (plat::Rect{1, 1, 1, 1}));
    EXPECT_EQ(rect, (plat::Rect{1, 1, 1, 1}));
    EXPECT_TRUE(m_scope.Device().Draws().empty());
    ASSERT_NE(cD3DXSprite::GetShared(), nullptr) << "the first font makes the shared sprite";
}

TEST_F(FontTest, FontFileRegisteredAtRunTimeGivesItsFace)
{
    // Needs Liberation Mono on the machine: its file is copied, so the installed font and the copy
    // carry the same family name.
    const auto system = plat::FontLibrary::Get().FindFont(L"Liberation Mono", false, false);
    ASSERT_TRUE(system.has_value());
    TempDir dir;
    std::filesystem::create_directories(dir / "data/Fonts");
    const std::string copy = dir / "data/Fonts/Primitive.ttf";
    std::filesystem::copy_file(system->path, copy);
    // Differs from the file on disk in letter case alone, so registration has to find it
    // regardless of case, even on a file system that tells the cases apart.
    const std::string asWritten = dir / "DATA/fonts/primitive.TTF";
    // Widens byte by byte, which is correct only while the temporary path is plain ASCII.
    const std::wstring wide(asWritten.begin(), asWritten.end());

    ASSERT_TRUE(cFont::RegisterFontFile(wide.c_str()));
    cFont* font = MakeFont(7, 18, L"Liberation Mono");
    ASSERT_TRUE(font->HasFace());
    // The path, not the family name, shows which file was opened: the registered copy must win
    // over the installed font. Both sides are made canonical so that different spellings of one
    // path compare equal.
    EXPECT_EQ(std::filesystem::canonical(font->GetFace()->Location().path), std::filesystem::canonical(copy));
    EXPECT_TRUE(cFont::UnregisterFontFile(wide.c_str()));
    // A missing file and a null name both return false.
    EXPECT_FALSE(cFont::RegisterFontFile(L"/no/such/font.ttf"));
    EXPECT_FALSE(cFont::RegisterFontFile(nullptr));
}

} // namespace
