#pragma once
#include "game/hud/hudRecords.h"

class cBackNavigation;
class cGUIMenu;
struct sHudState;

// Close-ups: a scene asks for one of its groups to be shown as a close-up; the HUD puts the dark
// backdrop under it, suspends the back target while it is open and closes it when the player
// clicks outside its visible parts. One close-up at a time: a second request closes the first
// and comes back a moment later.
class cZoomController {
public:
    static constexpr int kBackdrop = 103015;
    static constexpr int kBar = 103000;
    static constexpr int kHelpPanel = 103014;
    static constexpr int kTutorial = 103400;
    static constexpr float kRetryDelay = 0.01f;

    cZoomController(sHudState& state, cBackNavigation& back);

    // 107365.
    void Open(const ZoomRequest* request);
    // 107366.
    void EnableBackdrop();
    // 107371.
    void BackdropClick();
    // 107368 and 107370.
    void BeginClose();
    void FinishClose();

private:
    // True when the click at the pointer was meant for the close-up or the bar.
    bool ClickKeepsOpen() const;
    static bool HitsVisiblePart(cGUIMenu& group, int excludedLayer, float x, float y);
    static void FadeTextWindow();

    sHudState& m_state;
    cBackNavigation& m_back;
};
