/*
 * Turns a string and a box in world units into lines of glyph quads for the shared sprite.
 * DrawText converts the box to pixels, builds the matrix from the one-shot settings, splits the
 * text into m_lines through Layout and AddParagraph, then either measures those lines or uploads
 * the atlas with SyncAtlas and draws them. Create has to open a face first. Each font enters
 * itself in a registry, through which fonts are found by id and created again together.
 */
#include "Engine/dev/gfx/cFont.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cD3DXSprite.h"
#include "Engine/dev/gfx/cRetiredResources.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "platform/gfx/FontFace.h"
#include "platform/gfx/FontLibrary.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/os/DataPath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kSource = "cFont";

// Report sites.
enum : int {
    kLineNotReady = 64,
    kLineNoFace = 83,
    kLineAtlasTexture = 121,
};

// Built on first use, so a font constructed early finds it ready. It doesn't own the fonts: the
// constructor adds the pointer and the destructor takes it out.
std::vector<cFont*>& Registry()
{
    static std::vector<cFont*> fonts;
    return fonts;
}

plat::GfxDevice* Device()
{
    return resourceManager::Exists() ? resourceManager::Instance().GetDevice() : nullptr;
}

// A world point as a pixel edge of the game area: pixelToWorld(x, y) comes back as (x, y)
// (plus the widescreen shift).
plat::Vec2 PixelEdge(float x, float y)
{
    const Vec2 p = worldToPixel(Vec2{x, y});
    return {p.x + 0.5f, p.y + 0.5f};
}

int Round(float v)
{
    // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    return static_cast<int>(std::lround(v));
}

plat::Vec2 Snapped(plat::Vec2 v, bool snap)
{
    return snap ? plat::Vec2{std::round(v.x), std::round(v.y)} : v;
}

bool IsBreak(wchar_t c)
{
    return c == L'\n' || c == L'\r';
}

} // namespace

cFont* resourceManager::CreateFont()
{
    return Create<cFont>();
}

cFont::cFont()
{
    Registry().push_back(this);
    // DrawText draws nothing without the shared sprite, so a font made while there is none asks
    // for it.
    if (!cD3DXSprite::GetShared() && resourceManager::Exists())
        resourceManager::Instance().CreateSprite();
    m_lines.reserve(16);
}

cFont::~cFont()
{
    FreeFace();
    auto& fonts = Registry();
    fonts.erase(std::remove(fonts.begin(), fonts.end(), this), fonts.end());
}

void cFont::Create(int fontId, int height, const wchar_t* faceName, bool italic)
{
    // Tested before anything changes, so a refused call leaves the old face and values in place.
    if (!Device()) {
        ReportErrorLine(kSource, kLineNotReady);
        return;
    }
    m_id = fontId;
    // The atlas texture holds the old face's glyphs and has to go with it.
    FreeFace();
    m_height = height;
    m_italic = italic;
    // faceName can point into m_faceName itself, as when OnResetDevice calls. The cut copy is
    // complete before the assignment replaces that buffer.
    m_faceName = faceName ? std::wstring(faceName).substr(0, kMaxFaceName) : std::wstring();
    // Set even if no face opens below, so that OnResetDevice tries again.
    m_created = true;
    m_face = plat::FontFace::Open(m_faceName, height, false, italic);
    // m_faceName keeps the name asked for, so a later Create tries that one before the fallback.
    if (!m_face)
        m_face = plat::FontFace::Open(L"Arial", height, false, italic);
    if (!m_face)
        ReportErrorLine(kSource, kLineNoFace);
}

void cFont::FreeFace()
{
    if (m_atlasTexture)
        if (plat::GfxDevice* device = Device())
            device->DestroyTexture(m_atlasTexture);
    // Forgotten even when there was no device to destroy it with. A zero id makes SyncAtlas build
    // a new texture.
    m_atlasTexture = 0;
    m_atlasGeneration = 0;
    m_face.reset();
}

void cFont::Release()
{
    // The id, height, name and m_created stay, which lets OnResetDevice open the face again.
    FreeFace();
}

void cFont::OnResetDevice()
{
    if (m_created)
        Create(m_id, m_height, m_faceName.c_str(), m_italic);
}

// Kept until the next DrawText uses it up; a second call before that replaces the first.
void cFont::SetNextTransform(const plat::Matrix& transform, bool hasPivot, plat::Vec2 pivot)
{
    m_transform = transform;
    m_hasTransform = true;
    m_hasPivot = hasPivot;
    m_pivot = pivot;
}

void cFont::SetNextScale(const plat::Matrix& scale)
{
    m_scale = scale;
    m_hasScale = true;
}

void cFont::SetNextFilter(int filter)
{
    m_filter = filter;
}

void cFont::ClearOneShot()
{
    // The matrices keep their old values, which the cleared flags cause to be ignored.
    m_hasTransform = false;
    m_hasScale = false;
    m_hasPivot = false;
    m_filter = 2;
}

bool cFont::RegisterFontFile(const wchar_t* path)
{
    if (!path)
        return false;
    std::optional<std::string> resolved = plat::ResolveDataPath(std::wstring_view(path));
    return resolved && plat::FontLibrary::Get().RegisterFontFile(*resolved);
}

bool cFont::UnregisterFontFile(const wchar_t* path)
{
    if (!path)
        return false;
    std::optional<std::string> resolved = plat::ResolveDataPath(std::wstring_view(path));
    return resolved && plat::FontLibrary::Get().UnregisterFontFile(*resolved);
}

int cFont::Advance(wchar_t c, int format)
{
    // A tab is a fixed width, not a step to the next tab stop: with a space of 5 pixels it takes
    // 40 wherever it stands.
    if (c == L'\t' && (format & DT_EXPANDTABS))
        return 8 * m_face->Glyph(L' ').advance;
    return m_face->Glyph(c).advance;
}

void cFont::AddParagraph(std::wstring_view text, size_t begin, size_t end, int format, int boxWidth)
{
    // The whole range becomes one line, however far it passes boxWidth. An empty range still gives
    // a line of width 0, so blank lines take up height.
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
        int width = 0;
        for (size_t i = begin; i < end; ++i)
            width += Advance(text[i], format);
        m_lines.push_back({begin, end, width});
        return;
    }
    // Words are runs of anything but spaces; a break swallows the spaces it happens at.
    sLine line{begin, begin, 0};
    // While no word has been placed the line can't break, so leading spaces stay and a first word
    // wider than the box is accepted.
    bool hasWord = false;
    size_t pos = begin;
    while (pos < end) {
        int spaceWidth = 0;
        while (pos < end && text[pos] == L' ')
            spaceWidth += Advance(text[pos++], format);
        const size_t wordBegin = pos;
        int wordWidth = 0;
        while (pos < end && text[pos] != L' ')
            wordWidth += Advance(text[pos++], format);
        if (wordBegin == pos) {
            // Spaces after the last word are left out of the line, so they don't shift centred or
            // right-aligned text.
            if (!hasWord) { // a paragraph of spaces only
                line.end = pos;
                line.width += spaceWidth;
            }
            break;
        }
        // With a box of 100, a line of 60, a space of 5 and a word of 40, the sum 105 breaks: the
        // line ends at 60 and the next starts at 40, without the space. A word of 35 gives exactly
        // 100 and stays.
        if (hasWord && line.width + spaceWidth + wordWidth > boxWidth) {
            m_lines.push_back(line);
            line = sLine{wordBegin, pos, wordWidth};
        } else {
            line.end = pos;
            line.width += spaceWidth + wordWidth;
        }
        hasWord = true;
    }
    // The loop pushes a line only when it breaks, so the last one is added here, as is the empty
    // line of an empty paragraph.
    m_lines.push_back(line);
}

void cFont::Layout(std::wstring_view text, int format, int boxWidth)
{
    m_lines.clear();
    if (text.empty())
        return;
    if (format & DT_SINGLELINE) {
        AddParagraph(text, 0, text.size(), format, boxWidth);
        return;
    }
    size_t begin = 0;
    // Runs one past the last character to close the final paragraph. "a\r\nb" gives the ranges 0-1
    // and 3-4, and "a\n" gives 0-1 and an empty second line.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsBreak(text[i]))
            continue;
        AddParagraph(text, begin, i, format, boxWidth);
        if (i + 1 < text.size() && text[i] == L'\r' && text[i + 1] == L'\n')
            ++i;
        begin = i + 1;
    }
}

bool cFont::SyncAtlas()
{
    plat::GfxDevice* device = Device();
    if (!device || !m_face)
        return false;
    plat::GlyphAtlas& atlas = m_face->Atlas();
    const plat::CpuImage& image = atlas.Image();
    // A new generation means the texture no longer matches the atlas, so it is replaced and filled
    // whole instead of patched.
    if (!m_atlasTexture || m_atlasGeneration != atlas.Generation()) {
        if (m_atlasTexture)
            device->DestroyTexture(m_atlasTexture);
        m_atlasTexture = device->CreateTexture(image.width, image.height, plat::PixelFormat::A8R8G8B8);
        if (!m_atlasTexture ||
            !device->UpdateTexture(m_atlasTexture, {0, 0, image.width, image.height}, image.pixels.data(),
                                   image.Pitch(), plat::PixelLayout::BGRA)) {
            ReportErrorLine(kSource, kLineAtlasTexture);
            return false;
        }
        // Recorded only once the upload has succeeded.
        m_atlasGeneration = atlas.Generation();
        atlas.MarkUploaded();
    } else if (atlas.IsDirty()) {
        // Sends just the changed part. The source starts at its first pixel, at 4 bytes each, so
        // left = 10 skips 40 bytes; the pitch stays that of the whole image, to step from row to
        // row.
        const plat::Rect& r = atlas.DirtyRect();
        if (!device->UpdateTexture(m_atlasTexture, r, image.Row(r.top) + static_cast<size_t>(r.left) * 4,
                                   image.Pitch(), plat::PixelLayout::BGRA)) {
            ReportErrorLine(kSource, kLineAtlasTexture);
            return false;
        }
        atlas.MarkUploaded();
    }
    return true;
}

plat::Rect cFont::DrawText(plat::Rect& rect, const wchar_t* text, float x, float y, float width, float height,
                           int format, uint32_t colour, bool snapToPixels)
{
    rect = {1, 1, 1, 1};
    if (!m_face) {
        // Dropped here too, or they would act on some later text once the font has a face.
        ClearOneShot();
        return rect;
    }
    const plat::Vec2 p0 = PixelEdge(x, y);
    // World y grows upwards and pixel y downwards, so the lower edge is y - height.
    const plat::Vec2 p1 = PixelEdge(x + width, y - height);

    // The box, and the matrix that carries it from box space to game-area pixels.
    bool hasMatrix = false;
    plat::Matrix m;
    if (m_hasTransform || m_hasScale) {
        // With a matrix the box is laid out around its own centre, so that the matrix acts about
        // that point. Edges (100, 50) and (300, 90) have the centre (200, 70) and give the box
        // (-100, -20, 100, 20).
        const plat::Vec2 c = Snapped({(p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f}, snapToPixels);
        rect = {Round(p0.x - c.x), Round(p0.y - c.y), Round(p1.x - c.x), Round(p1.y - c.y)};
        if (m_hasTransform && m_hasPivot) {
            const plat::Vec2 q = Snapped(PixelEdge(m_pivot.x, m_pivot.y), snapToPixels);
            // Factors apply from left to right: the box is shifted to its offset from the pivot,
            // turned, and then carried to the pivot's place. The scale goes in front of all that
            // and so acts about the box's own centre.
            m = plat::MatrixTranslation(c.x - q.x, c.y - q.y, 0.0f) * m_transform;
            if (m_hasScale)
                m = m_scale * m;
            m = m * plat::MatrixTranslation(q.x, q.y, 0.0f);
        } else if (m_hasTransform) {
            m = m_transform * plat::MatrixTranslation(c.x, c.y, 0.0f);
            if (m_hasScale)
                m = m_scale * m;
        } else {
            m = m_scale * plat::MatrixTranslation(c.x, c.y, 0.0f);
        }
        hasMatrix = true;
    } else {
        rect = {Round(p0.x), Round(p0.y), Round(p1.x), Round(p1.y)};
    }
    // Taken out before the reset because the sprite needs it further down. Resetting here means
    // that a measuring call uses up the one-shot settings as well.
    const int filter = m_filter;
    ClearOneShot();

    const std::wstring_view str = text ? std::wstring_view(text) : std::wstring_view();
    m_face->Prepare(str);
    Layout(str, format, rect.Width());

    const plat::FontMetrics& metrics = m_face->Metrics();
    const int lineHeight = metrics.lineHeight;
    const int blockHeight = static_cast<int>(m_lines.size()) * lineHeight;
    // DT_BOTTOM wins over DT_VCENTER. A block taller than the box sticks out on both sides when
    // centred: 32 in a box of 20 starts 6 pixels above it.
    int top = rect.top;
    if (format & DT_BOTTOM)
        top = rect.bottom - blockHeight;
    else if (format & DT_VCENTER)
        top = rect.top + (rect.Height() - blockHeight) / 2;
    // DT_RIGHT wins over DT_CENTER. A line of 41 centred in a box of 100 starts at 29, as the half
    // pixel is dropped.
    auto lineLeft = [&](const sLine& line) {
        if (format & DT_RIGHT)
            return rect.right - line.width;
        if (format & DT_CENTER)
            return rect.left + (rect.Width() - line.width) / 2;
        return rect.left;
    };

    if (format & DT_CALCRECT) {
        if (m_lines.empty()) {
            rect = {rect.left, top, rect.left, top};
            return rect;
        }
        // Starts with no width at the first line's left edge and grows to enclose every line. It
        // uses the same lineLeft and top as the drawing below, which is why both agree.
        plat::Rect measured{lineLeft(m_lines[0]), top, lineLeft(m_lines[0]), top + blockHeight};
        for (const sLine& line : m_lines) {
            measured.left = std::min(measured.left, lineLeft(line));
            measured.right = std::max(measured.right, lineLeft(line) + line.width);
        }
        rect = measured;
        return rect;
    }

    cD3DXSprite* sprite = cD3DXSprite::GetShared();
    // The atlas is uploaded after Prepare and Layout have asked for their glyphs, so that what
    // they added is in the texture. Begin comes last, so no return here leaves it without its End.
    if (m_lines.empty() || !sprite || !SyncAtlas() || !sprite->Begin())
        return rect;
    if (filter != 2)
        sprite->SetFilter(static_cast<plat::TextureFilter>(filter));
    if (hasMatrix)
        sprite->SetTransform(m);
    const plat::GlyphAtlas& atlas = m_face->Atlas();
    const float atlasWidth = static_cast<float>(atlas.Width());
    const float atlasHeight = static_cast<float>(atlas.Height());
    // Clipping happens in box space, before the sprite's matrix, so turned text is cut at the
    // edges of its turned box.
    const bool clip = !(format & DT_NOCLIP);
    int lineTop = top;
    for (const sLine& line : m_lines) {
        int pen = lineLeft(line);
        // Glyph tops are measured up from the baseline: with lineTop 100, an ascent of 12 and a
        // bearingY of 9, the quad starts at 103.
        const int baseline = lineTop + metrics.ascent;
        for (size_t i = line.begin; i < line.end; ++i) {
            const wchar_t c = str[i];
            const plat::GlyphInfo& g = m_face->Glyph(c);
            const int advance = Advance(c, format);
            if (g.Drawable() && c != L'\t') {
                float l = static_cast<float>(pen + g.bearingX);
                float t = static_cast<float>(baseline - g.bearingY);
                float r = l + static_cast<float>(g.width);
                float b = t + static_cast<float>(g.height);
                float u0 = static_cast<float>(g.atlasRect.left);
                float v0 = static_cast<float>(g.atlasRect.top);
                float u1 = static_cast<float>(g.atlasRect.right);
                float v1 = static_cast<float>(g.atlasRect.bottom);
                if (clip) {
                    // Texels per pixel are 1, so cutting the box cuts the texture rectangle alike.
                    const float cl = std::max(l, static_cast<float>(rect.left));
                    const float ct = std::max(t, static_cast<float>(rect.top));
                    const float cr = std::min(r, static_cast<float>(rect.right));
                    const float cb = std::min(b, static_cast<float>(rect.bottom));
                    // A glyph from 8 to 18 in a box starting at 10 loses 2 pixels on the left, so
                    // u0 moves on by 2 texels as well.
                    u0 += cl - l;
                    v0 += ct - t;
                    u1 -= r - cr;
                    v1 -= b - cb;
                    l = cl;
                    t = ct;
                    r = cr;
                    b = cb;
                }
                // A glyph wholly outside the box ends up with no or negative size here and is
                // skipped, though the pen still moves on.
                if (r > l && b > t)
                    sprite->AddQuad(m_atlasTexture, l, t, r, b, u0 / atlasWidth, v0 / atlasHeight, u1 / atlasWidth,
                                    v1 / atlasHeight, colour);
            }
            pen += advance;
        }
        lineTop += lineHeight;
    }
    sprite->End();
    return rect;
}

cFont* FindFontById(int fontId)
{
    // A retired font is still drawn to the frame's end, but a new text must not take it.
    for (cFont* font : Registry())
        if (font->GetId() == fontId && !cRetiredResources::IsWaiting(font))
            return font;
    return nullptr;
}

void ReloadAllFonts()
{
    // Copies first: a font could be made or released while the others are recreated.
    std::vector<cFont*> fonts = Registry();
    // A font that was released or found no face is passed over here, and waits for OnResetDevice
    // or a new Create.
    for (cFont* font : fonts)
        if (font->HasFace())
            font->Create(font->GetId(), font->GetHeight(), font->GetFaceName().c_str(), font->IsItalic());
}
