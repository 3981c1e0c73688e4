#pragma once
#include "platform/gfx/CpuImage.h"
#include "platform/os/Rect.h"

#include <string>
#include <string_view>
#include <vector>

// A message box the game draws itself: the text wrapped on a plain panel above an OK button,
// in a window of its own. It stands in where the desktop's own box cannot be shown (SDL's X11
// box needs the server's core fonts, which minimal X servers lack); it draws with the game's
// own FreeType fonts. Layout and painting need no display.
namespace plat {

class FontFace;

class DrawnMessageBox {
public:
    static constexpr int kMaxTextWidth = 480;

    // '\n' starts a new line; longer lines wrap at blanks (a word too long for a line is split).
    DrawnMessageBox(std::wstring_view text, FontFace& font);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::vector<std::wstring>& Lines() const { return m_lines; }
    const Rect& TextRect() const { return m_textRect; }
    const Rect& ButtonRect() const { return m_buttonRect; }
    bool OnButton(int x, int y) const;

    // The box as a Width() x Height() picture.
    CpuImage Paint();

    // Shows a box, modal for parent (an SDL window; may be null), until the player presses OK,
    // Enter or Escape or closes it. Input meant for other windows meanwhile is kept for them.
    // False when no box could be shown.
    static bool Show(std::wstring_view caption, std::wstring_view text, void* parentSdlWindow);

private:
    void Wrap(std::wstring_view paragraph);
    void DrawText(CpuImage& image, std::wstring_view text, int left, int top, uint32_t argb);

    FontFace& m_font;
    std::vector<std::wstring> m_lines;
    int m_width = 0;
    int m_height = 0;
    Rect m_textRect;
    Rect m_buttonRect;
};

} // namespace plat
