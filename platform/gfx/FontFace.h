#pragma once
#include "platform/gfx/FontLibrary.h"
#include "platform/gfx/GlyphAtlas.h"
#include "platform/os/Rect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One font face at one size, rasterised by FreeType into its own glyph atlas. Text layout
// measures with the same numbers it draws with, all whole pixels: a line is lineHeight
// pixels tall, the baseline lies ascent pixels below its top, and each character moves the
// pen by its glyph's advance.
//
// The height follows the Windows convention for font heights: above 0 it is the cell height
// (ascent + descent, which then is exactly lineHeight), below 0 its magnitude is the em size,
// 0 asks for the default cell height of 16. Bold and italic use the family's own faces where
// it has them and are synthesised (emboldened, slanted) where it does not.
//
// Not thread-safe: one thread rasterises and draws with a face.
namespace plat {

struct FontMetrics {
    float emSize = 0.0f; // pixels per em the glyphs are drawn at
    int ascent = 0;      // from the top of a line down to the baseline
    int descent = 0;     // from the baseline down to the bottom of the line
    int lineHeight = 0;  // ascent + descent: from one line's top to the next
    int averageWidth = 0;
    int maxAdvance = 0;
};

struct GlyphInfo {
    uint32_t glyphIndex = 0; // 0: the face has no glyph for the character
    int advance = 0;         // pen movement in pixels
    int bearingX = 0;        // from the pen to the left of the box
    int bearingY = 0;        // from the baseline up to the top of the box
    int width = 0;           // box in pixels; 0 x 0 when there is nothing to draw
    int height = 0;
    Rect atlasRect; // the box inside the atlas; empty when nothing is drawn (or the atlas is full)

    bool Drawable() const { return atlasRect.Width() > 0 && atlasRect.Height() > 0; }
};

class FontFace {
public:
    static constexpr int kDefaultCellHeight = 16;

    // Looks the family up through FontLibrary; null (with the reason) when it is not there.
    static std::unique_ptr<FontFace> Open(std::wstring_view family, int height, bool bold, bool italic,
                                          std::string* error = nullptr);
    static std::unique_ptr<FontFace> OpenLocation(const FontLocation& location, int height, bool bold, bool italic,
                                                  std::string* error = nullptr);

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const FontMetrics& Metrics() const { return m_metrics; }
    const FontLocation& Location() const { return m_location; }
    int RequestedHeight() const { return m_height; }
    bool Bold() const { return m_bold; }
    bool Italic() const { return m_italic; }
    bool SyntheticBold() const { return m_syntheticBold; }
    bool SyntheticItalic() const { return m_syntheticItalic; }

    // The glyph of a character, rasterised into the atlas on first use. Control characters
    // (below U+0020 and U+007F..U+009F) have no advance and no box. The reference stays valid
    // as long as the face.
    const GlyphInfo& Glyph(wchar_t c);
    // Rasterises every character of the text now, so drawing it later adds nothing.
    void Prepare(std::wstring_view text);

    bool HasKerning() const;
    // Pixels to add to the pen between two characters; 0 when the face has no kerning pairs.
    int Kerning(wchar_t left, wchar_t right);
    // Width of one line: the sum of the advances (plus the kerning when asked for).
    int MeasureLine(std::wstring_view text, bool useKerning = false);

    GlyphAtlas& Atlas() { return m_atlas; }
    const GlyphAtlas& Atlas() const { return m_atlas; }

    struct Impl; // FreeType state, kept out of this header

private:
    FontFace();
    GlyphInfo Rasterise(uint32_t codePoint);
    uint32_t GlyphIndex(uint32_t codePoint) const;

    std::unique_ptr<Impl> m_impl;
    FontLocation m_location;
    FontMetrics m_metrics;
    int m_height = 0;
    bool m_bold = false;
    bool m_italic = false;
    bool m_syntheticBold = false;
    bool m_syntheticItalic = false;
    GlyphAtlas m_atlas;
    std::unordered_map<uint32_t, GlyphInfo> m_glyphs;
    std::vector<uint8_t> m_scratch;
};

} // namespace plat
