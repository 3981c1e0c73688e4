/*
 * Packs glyph bitmaps into one image on horizontal shelves and tracks which pixels need uploading
 * again. Insert asks Place for room and calls Grow until the box fits or the image is at its
 * limit, then writes the pixels and widens the dirty rect. Shelves carry over unchanged when the
 * image grows, because old pixels keep their coordinates; Clear discards them.
 */
#include "platform/gfx/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {
constexpr uint32_t kFreeSpace = 0x00FFFFFF; // white, alpha 0
}

GlyphAtlas::GlyphAtlas(int initialSize, int maxSize, int padding)
    : m_initialSize(std::max(16, NextPowerOfTwo(initialSize))),
      m_maxSize(std::max(m_initialSize, NextPowerOfTwo(maxSize))),
      m_padding(std::max(0, padding))
{
    Clear();
}

void GlyphAtlas::Clear()
{
    m_image = CpuImage::Make(m_initialSize, m_initialSize);
    m_image.Fill(kFreeSpace);
    m_shelves.clear();
    m_nextShelfY = m_padding;
    ++m_generation;
    m_dirty = Rect{0, 0, m_image.width, m_image.height};
}

bool GlyphAtlas::Insert(int width, int height, const uint8_t* coverage, int pitch, Rect& where)
{
    where = Rect{};
    if (width <= 0 || height <= 0) {
        return true;
    }
    if (!coverage || pitch < width || width + 2 * m_padding > m_maxSize || height + 2 * m_padding > m_maxSize) {
        return false;
    }
    // Growth is kept even when no room is found in the end, so Generation() can change although
    // the result is false.
    while (!Place(width, height, where)) {
        if (!Grow()) {
            return false;
        }
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = coverage + static_cast<size_t>(y) * pitch;
        uint8_t* dst = m_image.Row(where.top + y) + static_cast<size_t>(where.left) * 4;
        for (int x = 0; x < width; ++x, dst += 4) {
            dst[0] = dst[1] = dst[2] = 255;
            dst[3] = src[x];
        }
    }
    AddDirty(where);
    return true;
}

bool GlyphAtlas::Place(int width, int height, Rect& where)
{
    const int w = width + m_padding;
    // The lowest shelf that is tall enough without wasting much, with room left on it.
    Shelf* best = nullptr;
    for (Shelf& s : m_shelves) {
        // For a glyph 12 high, shelves from 12 to 12 + 4 + 2 = 18 high qualify; the lowest of them
        // wins.
        if (s.height >= height && s.height <= height + height / 3 + 2 && s.x + w <= m_image.width) {
            if (!best || s.height < best->height) {
                best = &s;
            }
        }
    }
    if (!best) {
        if (m_nextShelfY + height + m_padding > m_image.height || m_padding + w > m_image.width) {
            return false;
        }
        m_shelves.push_back({m_nextShelfY, height, m_padding});
        m_nextShelfY += height + m_padding;
        // Taken after push_back, which may reallocate the vector and leave earlier pointers
        // dangling.
        best = &m_shelves.back();
    }
    where = Rect{best->x, best->y, best->x + width, best->y + height};
    best->x += w;
    return true;
}

bool GlyphAtlas::Grow()
{
    int width = m_image.width;
    int height = m_image.height;
    // 256 x 256 becomes 512 x 256, then 512 x 512. Extra width lengthens the existing shelves;
    // extra height makes room for new ones.
    if (width <= height && width < m_maxSize) {
        width *= 2;
    } else if (height < m_maxSize) {
        height *= 2;
    } else if (width < m_maxSize) {
        width *= 2;
    } else {
        return false;
    }
    CpuImage bigger = CpuImage::Make(width, height);
    bigger.Fill(kFreeSpace);
    const size_t rowBytes = static_cast<size_t>(m_image.Pitch());
    // Row by row, since a wider image has a longer pitch.
    for (int y = 0; y < m_image.height; ++y) {
        std::memcpy(bigger.Row(y), m_image.Row(y), rowBytes);
    }
    m_image = std::move(bigger);
    ++m_generation;
    m_dirty = Rect{0, 0, width, height};
    return true;
}

void GlyphAtlas::AddDirty(const Rect& r)
{
    // A union with an empty rect would stretch the region to that rect's corner.
    if (!IsDirty()) {
        m_dirty = r;
        return;
    }
    m_dirty.left = std::min(m_dirty.left, r.left);
    m_dirty.top = std::min(m_dirty.top, r.top);
    m_dirty.right = std::max(m_dirty.right, r.right);
    m_dirty.bottom = std::max(m_dirty.bottom, r.bottom);
}

} // namespace plat
