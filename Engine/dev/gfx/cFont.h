#pragma once
#include "Engine/dev/gfx/iResource.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Math.h"
#include "platform/os/Rect.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class FontFace;
}

// Text format flags of cFont::DrawText (the values the game's data and code use).
constexpr int DT_TOP = 0x0;
constexpr int DT_LEFT = 0x0;
constexpr int DT_CENTER = 0x1;
constexpr int DT_RIGHT = 0x2;
constexpr int DT_VCENTER = 0x4;
constexpr int DT_BOTTOM = 0x8;
constexpr int DT_WORDBREAK = 0x10;
constexpr int DT_SINGLELINE = 0x20;
constexpr int DT_EXPANDTABS = 0x40;
constexpr int DT_NOCLIP = 0x100;
constexpr int DT_CALCRECT = 0x400;

// A face at one size, registered under an integer id, drawing text into a box given in world
// units. Glyphs come from the face's atlas texture and are drawn as pixel-exact quads through
// the shared cD3DXSprite.
//
// Layout: lines break at '\n' (also "\r\n" and a lone '\r') unless DT_SINGLELINE, and with
// DT_WORDBREAK also between words where the next word would pass the box's right edge (a word
// wider than the box keeps a line of its own). DT_CENTER / DT_RIGHT place each line, DT_VCENTER
// / DT_BOTTOM the block of lines. Glyphs are clipped to the box unless DT_NOCLIP. With
// DT_CALCRECT nothing is drawn and the rectangle the lines take is returned; drawing the same
// text puts every line inside exactly that rectangle.
class cFont : public iResource {
public:
    // Face names longer than this are cut.
    static constexpr size_t kMaxFaceName = 127;

    cFont();
    ~cFont() override;
    cFont(const cFont&) = delete;
    cFont& operator=(const cFont&) = delete;

    // Opens the face at the height (Windows convention: above 0 the cell height in pixels).
    // A face that cannot be found falls back to "Arial". Reported and ignored while the
    // graphics device is not there.
    void Create(int fontId, int height, const wchar_t* faceName, bool italic);

    // Lays out and draws (or with DT_CALCRECT measures) the text in the box whose top-left
    // corner is world (x, y) and whose size is width x height world units. rect receives, and
    // the result is, the box in game-area pixels (around the origin when a one-shot matrix is
    // set), or the measured rectangle; (1, 1, 1, 1) for a font without a face.
    plat::Rect DrawText(plat::Rect& rect, const wchar_t* text, float x, float y, float width, float height,
                        int format, uint32_t colour, bool snapToPixels);

    // One-shot settings for the next DrawText. The transform turns the text about the box's
    // centre (or about the pivot, in world units); the extra matrix scales it first.
    void SetNextTransform(const plat::Matrix& transform, bool hasPivot, plat::Vec2 pivot);
    void SetNextScale(const plat::Matrix& scale);
    // 0 or 1 point, 2 leaves the sampler alone (linear).
    void SetNextFilter(int filter);

    int GetId() const { return m_id; }
    int GetHeight() const { return m_height; }
    const std::wstring& GetFaceName() const { return m_faceName; }
    bool IsItalic() const { return m_italic; }
    bool HasFace() const { return m_face != nullptr; }
    plat::FontFace* GetFace() const { return m_face.get(); }

    // Makes the faces of a font file (a data path) usable by their family names, as the game
    // does with its own .ttf; false when the file is missing or no font.
    static bool RegisterFontFile(const wchar_t* path);
    static bool UnregisterFontFile(const wchar_t* path);

    void OnLostDevice() override {}
    void Release() override;
    void OnResetDevice() override;

private:
    struct sLine {
        size_t begin = 0;
        size_t end = 0;
        int width = 0;
    };

    int Advance(wchar_t c, int format);
    void Layout(std::wstring_view text, int format, int boxWidth);
    void AddParagraph(std::wstring_view text, size_t begin, size_t end, int format, int boxWidth);
    bool SyncAtlas();
    void FreeFace();
    void ClearOneShot();

    std::unique_ptr<plat::FontFace> m_face;
    int m_id = 0;
    int m_height = 0;
    std::wstring m_faceName;
    bool m_italic = false;
    bool m_created = false;

    plat::TextureId m_atlasTexture = 0;
    uint32_t m_atlasGeneration = 0;

    bool m_hasTransform = false;
    plat::Matrix m_transform;
    bool m_hasScale = false;
    plat::Matrix m_scale;
    bool m_hasPivot = false;
    plat::Vec2 m_pivot;
    int m_filter = 2;

    std::vector<sLine> m_lines;
};

// The first registered font with this id; null when there is none.
cFont* FindFontById(int fontId);
// Creates again, with their stored values, every registered font that has a face.
void ReloadAllFonts();
