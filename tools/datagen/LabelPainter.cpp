/*
 * Measures text and tints it onto pictures, using one font face per cell height that is opened on
 * first use and then kept. Measuring and drawing both reach a font through Face, so once an open
 * fails, widths become 0 and Draw does nothing. Width and Draw share Extent, so the ink that was
 * measured is the same ink that gets centred.
 */
#include "tools/datagen/LabelPainter.h"

#include "platform/gfx/FontFace.h"

#include <algorithm>

namespace datagen {
namespace {

constexpr const wchar_t* kFamily = L"Liberation Sans";

std::wstring Widen(const std::string& text)
{
    // Labels are file names and numbers: ASCII is all they need.
    std::wstring out;
    for (unsigned char c : text)
        out += c < 0x80 ? static_cast<wchar_t>(c) : L'?';
    return out;
}

} // namespace

// Constructor and destructor are defined here because the header only declares FontFace, and
// destroying the map's unique_ptr values needs the full type.
LabelPainter::LabelPainter() = default;
LabelPainter::~LabelPainter() = default;

// The first failed open is remembered for every height, so a missing font is not searched for
// again. The map owns the face; callers only borrow the pointer.
plat::FontFace* LabelPainter::Face(int height)
{
    if (m_failed)
        return nullptr;
    auto it = m_faces.find(height);
    if (it != m_faces.end())
        return it->second.get();
    std::unique_ptr<plat::FontFace> face = plat::FontFace::Open(kFamily, height, true, false);
    if (!face) {
        m_failed = true;
        return nullptr;
    }
    return m_faces.emplace(height, std::move(face)).first->second.get();
}

bool LabelPainter::Available()
{
    return Face(16) != nullptr;
}

void LabelPainter::Extent(plat::FontFace& face, const std::wstring& text, int& left, int& right)
{
    // Glyphs may reach past their advance (bold "f", "j"): the ink counts as well as the pen.
    int pen = 0;
    left = 0;
    right = 0;
    for (wchar_t c : text) {
        const plat::GlyphInfo& glyph = face.Glyph(c);
        if (glyph.Drawable()) {
            left = std::min(left, pen + glyph.bearingX);
            right = std::max(right, pen + glyph.bearingX + glyph.width);
        }
        pen += glyph.advance;
        right = std::max(right, pen);
    }
}

int LabelPainter::Width(const std::string& text, int height)
{
    // With no font the width is 0, so FitHeight accepts its first height for any maxWidth that is
    // not negative.
    plat::FontFace* face = Face(height);
    if (!face)
        return 0;
    int left = 0, right = 0;
    Extent(*face, Widen(text), left, right);
    return right - left;
}

int LabelPainter::LineHeight(int height)
{
    plat::FontFace* face = Face(height);
    return face ? std::max(height, face->Metrics().lineHeight) : height;
}

// Tries heights one by one from the top; each height tried leaves its face in the map.
int LabelPainter::FitHeight(const std::string& text, int maxWidth, int maxHeight, int minHeight)
{
    for (int height = maxHeight; height >= minHeight; --height)
        if (Width(text, height) <= maxWidth)
            return height;
    return 0;
}

void LabelPainter::Draw(plat::CpuImage& image, const std::string& text, int height, int centreX, int top,
                        Rgb colour)
{
    plat::FontFace* face = Face(height);
    if (!face)
        return;
    const std::wstring wide = Widen(text);
    int left = 0, right = 0;
    Extent(*face, wide, left, right);
    // Subtracting left moves the ink, not the pen, to the centre: with left -1, right 9 and
    // centreX 50 the pen starts at 46 and the ink spans 45 to 55.
    int pen = centreX - (right - left) / 2 - left;
    const int baseline = top + face->Metrics().ascent;
    for (wchar_t c : wide) {
        const plat::GlyphInfo& glyph = face->Glyph(c);
        if (glyph.Drawable()) {
            const plat::CpuImage& atlas = face->Atlas().Image();
            const int left = pen + glyph.bearingX;
            const int boxTop = baseline - glyph.bearingY;
            for (int y = 0; y < glyph.height; ++y) {
                const uint8_t* src = atlas.Row(glyph.atlasRect.top + y) + glyph.atlasRect.left * 4;
                for (int x = 0; x < glyph.width; ++x) {
                    const int cover = src[x * 4 + 3];
                    const int px = left + x;
                    const int py = boxTop + y;
                    if (cover == 0 || !image.Contains(px, py))
                        continue;
                    uint8_t* dst = image.Row(py) + px * 4;
                    // Fully transparent pixels are skipped, so text appears only where the picture
                    // already has a shape.
                    if (dst[3] == 0)
                        continue;
                    // Adding 127 rounds the division to the nearest value: cover 255 gives exactly
                    // s, and cover 128 over d = 0 with s = 255 gives 128.
                    auto mix = [cover](uint8_t& d, int s) { d = static_cast<uint8_t>((s * cover + d * (255 - cover) + 127) / 255); };
                    mix(dst[0], colour.b);
                    mix(dst[1], colour.g);
                    mix(dst[2], colour.r);
                }
            }
        }
        pen += glyph.advance;
    }
}

} // namespace datagen
