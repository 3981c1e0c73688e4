#pragma once
#include "platform/gfx/CpuImage.h"
#include "platform/os/Rect.h"

#include <cstdint>
#include <vector>

// The CPU side of a font's glyph texture: glyph coverage packed on shelves into one image.
// Pixels are white with the coverage as alpha (B, G, R, A = 255, 255, 255, coverage), so a
// glyph quad modulated by its vertex colour draws text in that colour; free space is white
// with alpha 0, so linear filtering never pulls dark fringes in.
//
// The atlas grows by doubling (width and height in turn, up to the largest size) when a box
// does not fit. Boxes keep their pixel positions when it grows, but texture coordinates made
// from the old size go stale: whoever uploads the atlas recreates the texture when
// Generation() changes and otherwise uploads only DirtyRect().
namespace plat {

class GlyphAtlas {
public:
    explicit GlyphAtlas(int initialSize = 256, int maxSize = 4096, int padding = 1);

    // Copies a width x height coverage bitmap (one byte per pixel, rows pitch bytes apart)
    // into free space and gives its place. False when it cannot fit even at the largest size.
    // An empty box (width or height 0) takes no room and succeeds with an empty rect.
    bool Insert(int width, int height, const uint8_t* coverage, int pitch, Rect& where);

    const CpuImage& Image() const { return m_image; }
    int Width() const { return m_image.width; }
    int Height() const { return m_image.height; }

    // Changes each time the atlas changes size (or is cleared).
    uint32_t Generation() const { return m_generation; }
    // The part written since the last MarkUploaded (the whole image after a change of size).
    bool IsDirty() const { return m_dirty.right > m_dirty.left && m_dirty.bottom > m_dirty.top; }
    const Rect& DirtyRect() const { return m_dirty; }
    void MarkUploaded() { m_dirty = Rect{}; }

    // Drops every box and goes back to the first size.
    void Clear();

private:
    struct Shelf {
        int y;
        int height;
        int x; // next free column
    };

    bool Place(int width, int height, Rect& where);
    bool Grow();
    void AddDirty(const Rect& r);

    CpuImage m_image;
    std::vector<Shelf> m_shelves;
    int m_nextShelfY = 0;
    int m_initialSize;
    int m_maxSize;
    int m_padding;
    uint32_t m_generation = 1;
    Rect m_dirty;
};

} // namespace plat
