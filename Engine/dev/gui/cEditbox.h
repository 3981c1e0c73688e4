#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/gui/cCompoundComponent.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class cFont;
class cTexture;

// A text-entry box: a background window with a label centred in it. A click turns editing
// on; while editing, typed characters (handed over by the window group's character routing)
// are appended, Backspace removes the last one, Enter ends editing and Escape is swallowed.
// A blinking caret follows the text while editing. Render states, corner texture coordinates
// and the hit rectangle go to the background only.
//
// Control characters arrive as the Windows character codes: 8 Backspace, 13 Enter, 27 Escape.
class cEditbox : public cCompoundComponent {
public:
    static constexpr wchar_t kBackspace = 8;
    static constexpr wchar_t kEnter = 13;
    static constexpr wchar_t kEscape = 27;

    cEditbox();
    ~cEditbox() override = default;

    // textScale: the label's size as a fraction of the box's. A null text leaves the box empty.
    void Init(int layer, int id, cTexture* background, const Vec2& position, const Vec2& size,
              const Vec2& textScale, cFont* font, int format, const wchar_t* text);

    // Null changes nothing; otherwise the typed characters become the text's.
    void SetText(const wchar_t* text);
    void ClearText();
    // A copy of the characters, valid until the next call; null when the box is empty.
    const wchar_t* GetText();
    int GetLength() const { return static_cast<int>(m_chars.size()); }

    void SetEditing(bool editing) { m_editing = editing; }
    bool IsEditing() const { return m_editing; }
    // Below 0: unlimited.
    void SetMaxLength(int maxLength) { m_maxLength = maxLength; }
    // Pixels of the label's font; 0 or below: no limit.
    void SetMaxTextWidth(int pixels) { m_maxTextWidth = pixels; }
    // Once a range is added, only characters inside some range are taken.
    void AddAllowedCharRange(wchar_t first, wchar_t last);
    cText* GetTextComponent() { return &m_label; }
    cWindow* GetBackground() { return &m_window; }
    // The text the label shows this frame (characters, then caret or space).
    const std::wstring& GetDisplayText() const { return m_display; }

    int GetClickEvent(float x, float y) override;
    int OnChar(wchar_t character) override;
    // Sets the label's text (characters, then caret or space) and draws both parts.
    void Render() override;
    void SetPosition(const Vec2& position) override;
    void SetSize(const Vec2& size) override;
    cEditbox* AsEditbox() override { return this; }

protected:
    std::unique_ptr<iGUIComponent> MakeBackup() const override;

private:
    // Puts the label's box in the middle of the box.
    void CentreLabel();
    // The typed text wider than the maximum width with the label's font.
    bool TooWide();

    cText m_label;
    cWindow m_window;
    bool m_editing = false;
    std::vector<wchar_t> m_chars;
    float m_blinkInterval = 0.4f;
    cTimer m_caretTimer;
    wchar_t m_caret = L'|';
    std::wstring m_result;
    int m_maxLength = -1;
    Vec2 m_textScale{1.0f, 1.0f};
    int m_maxTextWidth = -1;
    std::vector<std::pair<wchar_t, wchar_t>> m_allowed;

    // Kept between frames so that drawing and measuring allocate nothing once warmed up.
    std::wstring m_display;
    std::wstring m_measure;
    // A high surrogate waiting for its partner (characters arrive as UTF-16 code units).
    wchar_t m_pendingHigh = 0;
};
