#pragma once
#include <string>

class cHudTextureSource;
class iGUIComponent;

// The one-line text window at the top of the screen (group 103002): the heroine's remarks,
// hints and "cannot use" notes. One text shows at a time for five seconds; a different text
// arriving meanwhile waits (a later one replaces it) and shows once the window has faded out.
class cHudTextWindow {
public:
    static constexpr int kGroup = 103002;
    static constexpr int kDialogueFrame = 103290;
    static constexpr int kHiddenEvent = 107037; // end of the fade-out
    static constexpr float kShowTime = 5.0f;
    static constexpr float kFadeTime = 0.25f;

    enum State { kShowing = 0, kHiding = 1, kHidingWithTextWaiting = 2 };

    // The dialogue step is the HUD's: a text shown over a non-exclusive dialogue finishes it.
    explicit cHudTextWindow(const int& dialogueStep);

    // Fills the group the panels builder made.
    void Build(cHudTextureSource& textures);
    // 107035.
    void Show(const wchar_t* text);
    // 107036.
    void Hide();
    // 107037.
    void OnHidden();
    // A HUD start: a text waiting at that moment is dropped when the window hides.
    void Reset() { m_state = kShowing; }
    // 0 when a text is shown: a dialogue line in the way is finished, or the text goes at once
    // during an exclusive dialogue; 1 (a voice line starts): only dismiss a shown text.
    void DismissTextOrDialogueLine(int mode);

    State GetState() const { return m_state; }
    const std::wstring& GetPending() const { return m_pending; }

private:
    void FadeOutNow();

    const int& m_dialogueStep;
    State m_state = kShowing;
    // Held whole however long it is; the text box cuts what does not fit.
    std::wstring m_pending;
};
