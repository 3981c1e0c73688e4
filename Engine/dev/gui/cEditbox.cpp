/*
 * Turns routed characters into a line of text and shows it through a label centred on a background
 * window. OnChar filters each character and appends it to m_chars, which holds whole characters
 * without a caret. Render rebuilds the display string from it each frame, adding a caret or a
 * space.
 */
#include "Engine/dev/gui/cEditbox.h"

#include "Engine/dev/gfx/cFont.h"

#include <cwchar>
#include <memory>

namespace {

constexpr wchar_t kDelete = 127;

bool IsHighSurrogate(wchar_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(wchar_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

// The base constructor only stores these addresses. The members are constructed after it, so it
// must not call into them.
cEditbox::cEditbox()
    : cCompoundComponent(&m_window, &m_label, 1)
{
    m_display.reserve(64);
    m_measure.reserve(64);
}

void cEditbox::Init(int layer, int id, cTexture* background, const Vec2& position, const Vec2& size,
                    const Vec2& textScale, cFont* font, int format, const wchar_t* text)
{
    // The base versions are called because this class's own setters would also lay out the window
    // and label, which are set up only below.
    iGUIComponent::SetPosition(position);
    iGUIComponent::SetSize(size);
    m_base.id = id;
    m_base.layer = layer;
    m_textScale = textScale;
    m_window.Init(layer, 0, background, position, size);
    m_label.Init(layer, 0, font, format, position, {size.x * textScale.x, size.y * textScale.y}, nullptr);
    CentreLabel();
    if (text)
        SetText(text);
}

void cEditbox::CentreLabel()
{
    // Centred on the box even when the label is larger than the box.
    const Vec2 labelSize = *m_label.GetSize();
    const Vec2& p = m_base.position;
    const Vec2& s = m_base.size;
    // Positions are top left corners with y upwards. A 4 by 2 box at (10, 20) with a 2 by 1 label
    // puts the label at (11, 19.5).
    m_label.SetPosition({p.x + (s.x - labelSize.x) / 2.0f, p.y - (s.y - labelSize.y) / 2.0f});
}

// --- Text ---

void cEditbox::SetText(const wchar_t* text)
{
    if (!text)
        return;
    // Text set here skips the range, length and width limits, which apply only to typing.
    m_chars.assign(text, text + std::wcslen(text));
    m_pendingHigh = 0;
}

void cEditbox::ClearText()
{
    m_chars.clear();
    m_pendingHigh = 0;
}

const wchar_t* cEditbox::GetText()
{
    if (m_chars.empty())
        return nullptr;
    // m_chars has no terminator, so the text is copied into a string that does.
    m_result.assign(m_chars.begin(), m_chars.end());
    return m_result.c_str();
}

void cEditbox::AddAllowedCharRange(wchar_t first, wchar_t last)
{
    m_allowed.emplace_back(first, last);
}

bool cEditbox::TooWide()
{
    cFont* font = m_label.GetFont();
    if (!font)
        return false;
    m_measure.assign(m_chars.begin(), m_chars.end());
    // A trailing space has no width of its own; a full stop stands in for it.
    if (!m_measure.empty() && m_measure.back() == L' ')
        m_measure.back() = L'.';
    const Vec2& p = *m_label.GetPosition();
    const Vec2& s = *m_label.GetSize();
    plat::Rect rect;
    const plat::Rect measured =
        font->DrawText(rect, m_measure.c_str(), p.x, p.y, s.x, s.y, DT_SINGLELINE | DT_NOCLIP | DT_CALCRECT, 0, false);
    // Text exactly as wide as the limit still fits.
    return measured.Width() > m_maxTextWidth;
}

// --- Input ---

int cEditbox::GetClickEvent(float, float)
{
    m_editing = true;
    return m_base.clickEvent;
}

// While editing, Escape alone returns -1; otherwise the character event is returned, even for a
// rejected character.
int cEditbox::OnChar(wchar_t c)
{
    if (!m_editing)
        return m_base.charEvent;
    if (c == kEscape)
        return -1;
    if (c == kEnter) {
        m_editing = false;
        return m_base.charEvent;
    }
    if (c == kBackspace) {
        if (!m_chars.empty())
            m_chars.pop_back();
        m_pendingHigh = 0;
        return m_base.charEvent;
    }
    // Other control codes (Tab, Ctrl+letters, Delete) cannot be shown and would end up in
    // the player's name.
    if (c < 32 || c == kDelete)
        return m_base.charEvent;
    // Characters outside the basic plane come as two halves; a name holds whole characters.
    if (IsHighSurrogate(c)) {
        m_pendingHigh = c;
        return m_base.charEvent;
    }
    if (IsLowSurrogate(c)) {
        // A low half without a waiting high half is dropped.
        if (!m_pendingHigh)
            return m_base.charEvent;
        // 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. It is stored as one element,
        // so Backspace removes it whole and the length limit counts it once.
        c = static_cast<wchar_t>(0x10000 + ((m_pendingHigh - 0xD800) << 10) + (c - 0xDC00));
        m_pendingHigh = 0;
    } else {
        m_pendingHigh = 0;
    }

    // Checked after joining, so ranges are compared with the whole character. Both ends are
    // included.
    if (!m_allowed.empty()) {
        bool allowed = false;
        for (const auto& [first, last] : m_allowed)
            allowed = allowed || (first <= c && c <= last);
        if (!allowed)
            return m_base.charEvent;
    }
    if (m_maxLength >= 0 && static_cast<int>(m_chars.size()) >= m_maxLength)
        return m_base.charEvent;
    m_chars.push_back(c);
    // The character is added on trial, measured and taken back if too wide. A first character is
    // kept whatever its width.
    if (m_maxTextWidth > 0 && m_chars.size() > 1 && TooWide())
        m_chars.pop_back();
    return m_base.charEvent;
}

// --- Drawing ---

void cEditbox::Render()
{
    m_caretTimer.Update();
    m_display.assign(m_chars.begin(), m_chars.end());
    wchar_t tail = L' ';
    if (m_editing) {
        // The caret shows in the second half of every two intervals.
        const float elapsed = m_caretTimer.GetElapsed();
        if (elapsed > m_blinkInterval)
            tail = m_caret;
        // With an interval of 0.4 the space shows up to 0.4, the caret until just past 0.8, then
        // the cycle restarts.
        if (elapsed > 2.0f * m_blinkInterval)
            m_caretTimer.Reset();
    }
    m_display.push_back(tail);
    m_label.SetText(m_display.c_str());
    cCompoundComponent::Render();
}

// --- Geometry ---

void cEditbox::SetPosition(const Vec2& position)
{
    iGUIComponent::SetPosition(position);
    // The label and window have already taken the offset, so placing them again would move them
    // twice.
    if (MovingByOffset())
        return;
    m_window.SetPosition(position);
    CentreLabel();
}

void cEditbox::SetSize(const Vec2& size)
{
    iGUIComponent::SetSize(size);
    m_window.SetSize(size);
    m_label.SetSize({size.x * m_textScale.x, size.y * m_textScale.y});
    // Comes last because centring reads the label's new size.
    CentreLabel();
}

// --- Saved state ---

std::unique_ptr<iGUIComponent> cEditbox::MakeBackup() const
{
    return std::make_unique<cEditbox>();
}
