/*
 * Opens a font through FreeType at one pixel size and turns characters into glyph boxes in an
 * atlas. Open finds a file for the family and passes it to OpenLocation, which opens the face,
 * picks a character map, works out the em size and fills the metrics. Glyph then serves every
 * lookup from a cache, calling Rasterise on a miss; kerning and line measuring go through it too.
 * The lock is taken only where a face is opened or released on the shared FreeType library, not
 * while glyphs are drawn.
 */
#include "platform/gfx/FontFace.h"

#include "platform/gfx/FontFileStream.h"
#include "platform/gfx/FreeTypeShared.h"
#include "platform/os/TextConv.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include FT_BITMAP_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

namespace plat {

// The destructor body releases the face while the file it reads from and the library handle are
// still alive; the members go only afterwards.
struct FontFace::Impl {
    std::shared_ptr<detail::FreeTypeHandle> freeType;
    std::unique_ptr<detail::FontFileStream> file; // read by face, freed after it
    FT_Face face = nullptr;
    bool symbolMap = false; // a symbol font: characters live at U+F000 + code
    FT_Bitmap converted;

    // Makes an empty bitmap that FT_Bitmap_Done accepts even if no glyph ever needed converting.
    Impl() { FT_Bitmap_Init(&converted); }
    ~Impl()
    {
        if (freeType && freeType->library) {
            std::lock_guard lock(freeType->mutex);
            FT_Bitmap_Done(freeType->library, &converted);
            if (face) {
                FT_Done_Face(face);
            }
        }
    }
};

FontFace::FontFace() : m_impl(std::make_unique<Impl>()) {}
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Open(std::wstring_view family, int height, bool bold, bool italic, std::string* error)
{
    const auto location = FontLibrary::Get().FindFont(family, bold, italic);
    if (!location) {
        if (error) {
            *error = "font family not found: " + WideToUtf8(family);
        }
        return nullptr;
    }
    return OpenLocation(*location, height, bold, italic, error);
}

std::unique_ptr<FontFace> FontFace::OpenLocation(const FontLocation& location, int height, bool bold, bool italic,
                                                 std::string* error)
{
    // Returning through this also destroys the half-built font, which releases whatever was opened
    // so far.
    auto fail = [&](const std::string& why) -> std::unique_ptr<FontFace> {
        if (error) {
            *error = why;
        }
        return nullptr;
    };
    std::unique_ptr<FontFace> font(new FontFace());
    Impl& impl = *font->m_impl;
    impl.freeType = detail::SharedFreeType();
    if (!impl.freeType->library) {
        return fail("FreeType could not start");
    }
    impl.file = detail::FontFileStream::Open(location.path);
    if (impl.file) {
        std::lock_guard lock(impl.freeType->mutex);
        // A null face stands for a file that did not open as well as one FreeType refused, so a
        // single check below covers both.
        if (impl.file->OpenFace(impl.freeType->library, location.faceIndex, &impl.face) != 0) {
            impl.face = nullptr;
        }
    }
    FT_Face face = impl.face;
    if (!face) {
        return fail("cannot open font file: " + location.path);
    }
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        return fail("not a scalable font: " + location.path);
    }
    // The symbol map is tried only when the face offers no Unicode map.
    if (!face->charmap || face->charmap->encoding != FT_ENCODING_UNICODE) {
        if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 && FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0) {
            impl.symbolMap = true;
        }
    }

    // The cell the Windows metrics describe: usWinAscent + usWinDescent, else the
    // horizontal header's ascender and descender.
    double unitsAscent = face->ascender;
    // The descender is negative below the baseline; the cell sum needs it as a positive depth.
    double unitsDescent = -face->descender;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        unitsAscent = os2->usWinAscent;
        unitsDescent = os2->usWinDescent;
    }
    if (unitsAscent + unitsDescent <= 0) {
        unitsAscent = face->units_per_EM * 0.8;
        unitsDescent = face->units_per_EM * 0.2;
    }
    const int cellHeight = height > 0 ? height : (height == 0 ? kDefaultCellHeight : 0);
    // A cell height is turned into an em size by the font's own proportions: at 1000 units per em,
    // ascent 900 and descent 300, a height of 24 gives 24 * 1000 / 1200 = 20. A height of -20
    // gives 20 directly. Negating as long long keeps the lowest int from overflowing.
    const double em = cellHeight > 0 ? cellHeight * face->units_per_EM / (unitsAscent + unitsDescent)
                                     : static_cast<double>(-static_cast<long long>(height));
    if (!(em >= 1.0 && em <= 2048.0)) {
        return fail("font height out of range: " + std::to_string(height));
    }
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel, so an em of 20 is passed as 1280.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64.0)), 72, 72) != 0) {
        return fail("cannot size font: " + location.path);
    }

    // Scale from font units to pixels as FreeType applies it (it may round the em size).
    const double scale = face->size->metrics.y_scale / 65536.0 / 64.0;
    FontMetrics& m = font->m_metrics;
    m.emSize = static_cast<float>(face->units_per_EM * scale);
    m.ascent = static_cast<int>(std::lround(unitsAscent * scale));
    // Descent is the remainder, not rounded by itself, so the line is exactly as tall as asked:
    // 10.5 and 3.5 would round to 11 and 4, which is 15 instead of 14.
    if (cellHeight > 0) {
        m.ascent = std::clamp(m.ascent, 0, cellHeight);
        m.descent = cellHeight - m.ascent;
    } else {
        m.descent = static_cast<int>(std::lround(unitsDescent * scale));
    }
    m.lineHeight = m.ascent + m.descent;
    m.maxAdvance = static_cast<int>(std::lround(face->max_advance_width * face->size->metrics.x_scale / 65536.0 / 64.0));

    font->m_location = location;
    font->m_height = height;
    font->m_bold = bold;
    font->m_italic = italic;
    // A style is synthesised only when it was asked for and the face lacks it.
    font->m_syntheticBold = bold && !(face->style_flags & FT_STYLE_FLAG_BOLD);
    font->m_syntheticItalic = italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    // Replaces the copied style flags with what the opened face reports, so these tell the file's
    // style while m_bold and m_italic keep the request.
    font->m_location.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    font->m_location.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;

    if (os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0) {
        m.averageWidth = static_cast<int>(std::lround(os2->xAvgCharWidth * face->size->metrics.x_scale / 65536.0 / 64.0));
    } else {
        // Glyph caches what it draws, so this must stay after the size and the synthetic flags are
        // set.
        m.averageWidth = font->Glyph(L'x').advance;
    }
    return font;
}

// Gives 0, the missing glyph, for surrogates and values beyond Unicode. In a symbol font "A"
// (0x41) is looked up at 0xF041 first and at 0x41 if that finds nothing.
uint32_t FontFace::GlyphIndex(uint32_t codePoint) const
{
    FT_Face face = m_impl->face;
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint < 0xE000)) {
        return 0;
    }
    if (m_impl->symbolMap) {
        const FT_UInt index = FT_Get_Char_Index(face, codePoint < 0x100 ? 0xF000 + codePoint : codePoint);
        return index != 0 ? index : FT_Get_Char_Index(face, codePoint);
    }
    return FT_Get_Char_Index(face, codePoint);
}

// The order matters: load, slant, embolden, read the advance, render. Slanting and emboldening
// work on the outline, which rendering replaces, and the advance is read after emboldening because
// that can widen it. A glyph with no pixels, such as a space, returns with its advance and no box.
GlyphInfo FontFace::Rasterise(uint32_t codePoint)
{
    GlyphInfo info;
    if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0)) {
        return info;
    }
    FT_Face face = m_impl->face;
    info.glyphIndex = GlyphIndex(codePoint);
    FT_Int32 flags = FT_LOAD_DEFAULT;
    if (m_syntheticBold || m_syntheticItalic) {
        flags |= FT_LOAD_NO_BITMAP; // synthesis works on outlines
    }
    if (FT_Load_Glyph(face, info.glyphIndex, flags) != 0) {
        return GlyphInfo{};
    }
    FT_GlyphSlot slot = face->glyph;
    if (m_syntheticItalic) {
        FT_GlyphSlot_Oblique(slot);
    }
    if (m_syntheticBold) {
        FT_GlyphSlot_Embolden(slot);
    }
    // Rounds 1/64 pixels to whole ones: 600 gives 632 >> 6 = 9.
    info.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        return info;
    }
    const FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->width == 0 || bitmap->rows == 0) {
        return info;
    }
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY || bitmap->num_grays != 256) {
        // Embedded or mono bitmaps: to one byte per pixel, full range.
        if (FT_Bitmap_Convert(m_impl->freeType->library, bitmap, &m_impl->converted, 1) != 0) {
            return info;
        }
        FT_Bitmap& c = m_impl->converted;
        // Stretches the grey levels to 0..255: with four levels, 2 becomes 170. The minimum of 2
        // keeps the divisor above 0.
        const int grays = std::max<int>(2, c.num_grays);
        for (unsigned y = 0; y < c.rows; ++y) {
            for (unsigned x = 0; x < c.width; ++x) {
                uint8_t& v = c.buffer[y * static_cast<unsigned>(c.pitch) + x];
                v = static_cast<uint8_t>(std::min(255, v * 255 / (grays - 1)));
            }
        }
        bitmap = &c;
    }
    // A negative pitch means rows stored bottom-up, which are not drawn; the advance still counts.
    if (bitmap->pitch < 0) {
        return info;
    }
    info.width = static_cast<int>(bitmap->width);
    info.height = static_cast<int>(bitmap->rows);
    info.bearingX = slot->bitmap_left;
    info.bearingY = slot->bitmap_top;
    // The pixels lie in the glyph slot or the shared converted bitmap, both reused by the next
    // glyph, so they have to go into the atlas now.
    m_atlas.Insert(info.width, info.height, bitmap->buffer, bitmap->pitch, info.atlasRect);
    return info;
}

// Empty results are cached as well, so a character that failed is not tried again. References
// survive later insertions because unordered_map does not move its elements when it grows.
const GlyphInfo& FontFace::Glyph(wchar_t c)
{
    const uint32_t codePoint = static_cast<uint32_t>(c);
    auto it = m_glyphs.find(codePoint);
    if (it == m_glyphs.end()) {
        it = m_glyphs.emplace(codePoint, Rasterise(codePoint)).first;
    }
    return it->second;
}

void FontFace::Prepare(std::wstring_view text)
{
    for (wchar_t c : text) {
        Glyph(c);
    }
}

bool FontFace::HasKerning() const
{
    return FT_HAS_KERNING(m_impl->face);
}

// Looks both characters up through Glyph, so measuring with kerning may also add them to the
// atlas. A missing glyph on either side gives 0.
int FontFace::Kerning(wchar_t left, wchar_t right)
{
    if (!HasKerning()) {
        return 0;
    }
    const uint32_t a = Glyph(left).glyphIndex;
    const uint32_t b = Glyph(right).glyphIndex;
    if (a == 0 || b == 0) {
        return 0;
    }
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(m_impl->face, a, b, FT_KERNING_DEFAULT, &delta) != 0) {
        return 0;
    }
    return static_cast<int>((delta.x + 32) >> 6);
}

// Adds advances that are already whole pixels, so the sum matches the pen movement. Kerning
// applies between neighbours only, never after the last character.
int FontFace::MeasureLine(std::wstring_view text, bool useKerning)
{
    int width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        width += Glyph(text[i]).advance;
        if (useKerning && i + 1 < text.size()) {
            width += Kerning(text[i], text[i + 1]);
        }
    }
    return width;
}

} // namespace plat
