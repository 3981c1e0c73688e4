/*
 * Shows a message box with one OK button, drawn in software into an image and copied to a plain
 * SDL window. The constructor wraps the text and fixes the whole layout, Paint draws from that
 * layout, and Show runs its own event loop until the box is closed. Show blocks its caller and
 * takes events off the queue all that time, so it keeps those not meant for its window and puts
 * them back at the end. It answers false when nothing could be shown, which lets the caller tell
 * the player another way.
 */
#include "platform/os/DrawnMessageBox.h"

#include "platform/gfx/FontFace.h"
#include "platform/os/DisplayCheck.h"
#include "platform/os/TextConv.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <memory>

namespace plat {
namespace {

constexpr int kPadding = 20;
constexpr int kMinTextWidth = 200;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 26;
constexpr int kBandPadding = 11;
constexpr uint32_t kPanel = 0xFFFFFFFFu;
constexpr uint32_t kBand = 0xFFF0F0F0u;
constexpr uint32_t kText = 0xFF000000u;
constexpr uint32_t kButtonFace = 0xFFE1E1E1u;
constexpr uint32_t kButtonBorder = 0xFF0078D7u;

void FillRect(CpuImage& image, const Rect& r, uint32_t argb)
{
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            image.SetArgb(x, y, argb);
}

// The four edges lie inside the rectangle, one pixel thick, because right and bottom are
// exclusive.
void FrameRect(CpuImage& image, const Rect& r, uint32_t argb)
{
    FillRect(image, {r.left, r.top, r.right, r.top + 1}, argb);
    FillRect(image, {r.left, r.bottom - 1, r.right, r.bottom}, argb);
    FillRect(image, {r.left, r.top, r.left + 1, r.bottom}, argb);
    FillRect(image, {r.right - 1, r.top, r.right, r.bottom}, argb);
}

uint8_t Mix(uint32_t over, uint32_t under, int shift, int coverage)
{
    const int a = static_cast<int>((over >> shift) & 0xFF);
    const int b = static_cast<int>((under >> shift) & 0xFF);
    // The 127 rounds to the nearest value. Coverage 255 gives exactly the upper colour and 0 the
    // lower; black over white at 128 gives (0 + 255 * 127 + 127) / 255 = 127.
    return static_cast<uint8_t>((a * coverage + b * (255 - coverage) + 127) / 255);
}

// The window an input or window event is meant for; 0 for events of no window.
Uint32 WindowOf(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_WINDOWEVENT:
        return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return e.key.windowID;
    case SDL_TEXTINPUT:
        return e.text.windowID;
    case SDL_TEXTEDITING:
        return e.edit.windowID;
    case SDL_MOUSEMOTION:
        return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return e.button.windowID;
    case SDL_MOUSEWHEEL:
        return e.wheel.windowID;
    default:
        return 0;
    }
}

bool ClosesTheBox(const SDL_Event& e, const DrawnMessageBox& box)
{
    switch (e.type) {
    case SDL_WINDOWEVENT:
        return e.window.event == SDL_WINDOWEVENT_CLOSE;
    case SDL_KEYDOWN: {
        const SDL_Keycode key = e.key.keysym.sym;
        return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE || key == SDLK_SPACE;
    }
    case SDL_MOUSEBUTTONUP:
        // Only the place of the release counts, not where the button was pressed. The window is
        // created at the picture's size, so event positions are compared with the layout directly.
        return e.button.button == SDL_BUTTON_LEFT && box.OnButton(e.button.x, e.button.y);
    default:
        return false;
    }
}

// SDL counts the starts of a subsystem, so this pair leaves video running if the game had already
// started it. A failed start must not be matched by a quit, hence the flag.
struct VideoUse {
    bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    ~VideoUse()
    {
        if (ok)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

} // namespace

DrawnMessageBox::DrawnMessageBox(std::wstring_view text, FontFace& font)
    : m_font(font)
{
    size_t start = 0;
    // The <= lets an empty text give one empty line, and lets a text that ends in a line break
    // give an empty last line.
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring_view::npos)
            end = text.size();
        std::wstring_view paragraph = text.substr(start, end - start);
        // Lines may end in "\r\n"; the '\r' would otherwise be measured and drawn as a character.
        if (!paragraph.empty() && paragraph.back() == L'\r')
            paragraph.remove_suffix(1);
        Wrap(paragraph);
        start = end + 1;
    }

    int textWidth = kMinTextWidth;
    for (const std::wstring& line : m_lines)
        textWidth = std::max(textWidth, m_font.MeasureLine(line));
    const int lineHeight = m_font.Metrics().lineHeight;
    const int textHeight = static_cast<int>(m_lines.size()) * lineHeight;
    m_width = textWidth + 2 * kPadding;
    m_textRect = {kPadding, kPadding, kPadding + textWidth, kPadding + textHeight};
    const int bandTop = m_textRect.bottom + kPadding;
    m_height = bandTop + kButtonHeight + 2 * kBandPadding;
    const int buttonTop = bandTop + kBandPadding;
    m_buttonRect = {m_width - kPadding - kButtonWidth, buttonTop, m_width - kPadding, buttonTop + kButtonHeight};
}

void DrawnMessageBox::Wrap(std::wstring_view paragraph)
{
    std::wstring line;
    size_t pos = 0;
    while (pos < paragraph.size()) {
        size_t end = paragraph.find(L' ', pos);
        if (end == std::wstring_view::npos)
            end = paragraph.size();
        std::wstring word(paragraph.substr(pos, end - pos));
        pos = end + 1;
        // Two spaces in a row give an empty word, which still adds its space, so inner spacing
        // survives. Spaces at the start of a paragraph are lost, because the line is still empty
        // then.
        std::wstring joined = line.empty() ? word : line + L' ' + word;
        if (m_font.MeasureLine(joined) <= kMaxTextWidth) {
            line = std::move(joined);
            continue;
        }
        if (!line.empty())
            m_lines.push_back(std::move(line));
        // A moved-from string has no promised content, so it is emptied before it is used again.
        line.clear();
        // A word wider than a line goes on as many lines as it needs.
        while (m_font.MeasureLine(word) > kMaxTextWidth && word.size() > 1) {
            // Starts at 1 so that each pass takes at least one character even if that alone is too
            // wide; otherwise the loop would never end.
            size_t fit = 1;
            while (fit < word.size() && m_font.MeasureLine(std::wstring_view(word).substr(0, fit + 1)) <= kMaxTextWidth)
                ++fit;
            m_lines.push_back(word.substr(0, fit));
            word.erase(0, fit);
        }
        // What is left of the word opens the next line, and later words may still join it.
        line = std::move(word);
    }
    // Also runs for an empty paragraph, which is how blank lines in the text keep their height.
    m_lines.push_back(std::move(line));
}

bool DrawnMessageBox::OnButton(int x, int y) const
{
    // Right and bottom are exclusive, as in FillRect, so exactly the painted pixels react.
    return x >= m_buttonRect.left && x < m_buttonRect.right && y >= m_buttonRect.top && y < m_buttonRect.bottom;
}

void DrawnMessageBox::DrawText(CpuImage& image, std::wstring_view text, int left, int top, uint32_t argb)
{
    const int baseline = top + m_font.Metrics().ascent;
    int pen = left;
    for (wchar_t c : text) {
        const GlyphInfo& glyph = m_font.Glyph(c);
        if (glyph.Drawable()) {
            const CpuImage& atlas = m_font.Atlas().Image();
            const int x0 = pen + glyph.bearingX;
            // y grows downwards and bearingY counts up from the baseline: with top 20, ascent 14
            // and bearingY 11, the glyph starts at 34 - 11 = 23.
            const int y0 = baseline - glyph.bearingY;
            for (int gy = 0; gy < glyph.atlasRect.Height(); ++gy) {
                const uint8_t* row = atlas.Row(glyph.atlasRect.top + gy);
                for (int gx = 0; gx < glyph.atlasRect.Width(); ++gx) {
                    // Only the fourth byte of the atlas pixel, its alpha, is used; the text's
                    // colour comes from argb.
                    const int coverage = row[(glyph.atlasRect.left + gx) * 4 + 3];
                    if (coverage == 0 || !image.Contains(x0 + gx, y0 + gy))
                        continue;
                    const uint32_t under = image.GetArgb(x0 + gx, y0 + gy);
                    // The result is made opaque, and red, green and blue are each mixed with what
                    // is already painted there.
                    const uint32_t mixed = 0xFF000000u | (uint32_t{Mix(argb, under, 16, coverage)} << 16)
                                           | (uint32_t{Mix(argb, under, 8, coverage)} << 8)
                                           | Mix(argb, under, 0, coverage);
                    image.SetArgb(x0 + gx, y0 + gy, mixed);
                }
            }
        }
        // Moves on for glyphs with nothing to draw as well, which is what makes a space take up
        // room.
        pen += glyph.advance;
    }
}

CpuImage DrawnMessageBox::Paint()
{
    CpuImage image = CpuImage::Make(m_width, m_height);
    image.Fill(kPanel);
    FillRect(image, {0, m_textRect.bottom + kPadding, m_width, m_height}, kBand);
    const int lineHeight = m_font.Metrics().lineHeight;
    for (size_t i = 0; i < m_lines.size(); ++i)
        DrawText(image, m_lines[i], m_textRect.left, m_textRect.top + static_cast<int>(i) * lineHeight, kText);

    FillRect(image, m_buttonRect, kButtonFace);
    FrameRect(image, m_buttonRect, kButtonBorder);
    const std::wstring_view ok = L"OK";
    // Half of the room left over goes on the left: a label 20 wide in the 88 wide button starts 34
    // pixels in.
    const int labelLeft = m_buttonRect.left + (m_buttonRect.Width() - m_font.MeasureLine(ok)) / 2;
    const int labelTop = m_buttonRect.top + (m_buttonRect.Height() - lineHeight) / 2;
    DrawText(image, ok, labelLeft, labelTop, kText);
    return image;
}

bool DrawnMessageBox::Show(std::wstring_view caption, std::wstring_view text, void* parentSdlWindow)
{
    VideoUse video;
    // SDL falls back to a driver that shows nothing when the display cannot be reached.
    if (!video.ok || IsHeadlessVideoDriver(SDL_GetCurrentVideoDriver()))
        return false;
    std::unique_ptr<FontFace> font = FontFace::Open(L"Arial", -15, false, false);
    if (!font)
        return false;
    DrawnMessageBox box(text, *font);
    // The surface made from this picture uses its pixels in place, so the picture must stay alive
    // and unchanged until SDL_FreeSurface.
    CpuImage picture = box.Paint();

    SDL_Window* window = SDL_CreateWindow(WideToUtf8(caption).c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, box.Width(), box.Height(), 0);
    if (!window)
        return false;
    if (parentSdlWindow)
        SDL_SetWindowModalFor(window, static_cast<SDL_Window*>(parentSdlWindow));
    // The picture's bytes (B, G, R, A) are SDL's ARGB8888 on this machine's byte order.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels.data(), box.Width(), box.Height(), 32,
                                                             picture.Pitch(), SDL_PIXELFORMAT_ARGB8888);
    auto present = [&] {
        // Asked for at each present, as SDL may replace the window's surface and an old pointer
        // would then be invalid.
        SDL_Surface* target = SDL_GetWindowSurface(window);
        if (target && source) {
            SDL_BlitSurface(source, nullptr, target, nullptr);
            SDL_UpdateWindowSurface(window);
        }
    };
    present();
    SDL_RaiseWindow(window);

    const Uint32 id = SDL_GetWindowID(window);
    // Events for the rest of the game are held here until the loop ends. Pushed back at once, they
    // would be the next thing SDL_WaitEvent returns, and the loop would spin on them.
    std::vector<SDL_Event> others;
    SDL_Event e;
    while (SDL_WaitEvent(&e)) {
        const Uint32 target = WindowOf(e);
        if (e.type == SDL_QUIT) {
            // A quit request closes the box and is kept too, so the game's own loop still gets to
            // see it.
            others.push_back(e);
            break;
        }
        // Events that belong to no window have target 0, which no SDL window uses as its id, so
        // they are kept as well.
        if (target != id) {
            others.push_back(e);
            continue;
        }
        if (ClosesTheBox(e, box))
            break;
        if (e.type == SDL_WINDOWEVENT
            && (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN))
            present();
    }
    // Freed while the picture still exists; the window's own surface belongs to SDL and goes with
    // the window.
    SDL_FreeSurface(source);
    SDL_DestroyWindow(window);
    // Put back in the order they came, behind whatever has been queued since.
    for (SDL_Event& kept : others)
        SDL_PushEvent(&kept);
    // True means that the box was on screen, however it was closed.
    return true;
}

} // namespace plat
