#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/hud/hudRecords.h"

#include <vector>

class cGUIMenu;
class iGUIComponent;
class iFrameworkCartridge;
class cPanelSlide;
struct sHudState;

// The way back out of every location and close-up: the invisible back hotlink 999 of the
// bottom bar keeps the back target in its event tag; a click in its area goes back unless a
// component of any group took its press or release, or the click was meant for the bar, the
// map or tasks button, a dialogue or an area a scene fenced off. It also switches the bar between the location and hidden-object layouts.
class cBackNavigation {
public:
    static constexpr int kHotlink = 999;
    static constexpr int kMapButton = 1030;
    static constexpr int kTasksButton = 1005;
    static constexpr int kResetButton = 1019;
    static constexpr int kHelpButton = 1020;
    static constexpr float kUnblockDelay = 0.85f;

    // owner: the HUD, whose own handlers some steps run at once.
    cBackNavigation(sHudState& state, cPanelSlide& slide, iFrameworkCartridge& owner);

    // What a click in the back area posts now: -1 while a close-up is open.
    int GetBackTarget() const;
    // The location's way back. While a close-up is open the back area belongs to the close-up:
    // what a scene sets then (its location mode after a puzzle solved inside, say) waits until
    // the close-up closes.
    void SetBackTarget(int target);
    int LocationBackTarget() const;
    // 107365 and 107368: the close-up takes the back area and gives it back.
    void HoldForCloseUp();
    void ReleaseFromCloseUp();
    // Its scene gone, the close-up gives nothing back.
    void DropHold();

    // 107573 and 107572.
    void SetLocationLayout(int target);
    void SetHiddenObjectLayout(int target);
    // An item target clicked while no item is held: its scene may ignore the click, and the back
    // area beneath it goes back unless the scene answered (the GUI manager's bare-press test).
    static bool ItemTargetWithoutItem(const iGUIComponent& component);
    // What the game has done in answer so far: events posted, now or later, and sounds asked
    // (the GUI manager's answer stamp).
    static unsigned long long AnswerStamp();
    // 107031 and 107034.
    void FilteredBack();
    void FilteredBackCursor();
    // 107032.
    void BackNow();
    // 107110 and 107601.
    void AddIgnoreRect(const HudRect* rect);
    void ClearIgnoreRects() { m_ignoreRects.clear(); }
    const std::vector<HudRect>& IgnoreRects() const { return m_ignoreRects; }
    // 107045 (this part of it) and 107046.
    void BlockInputAfterReward();
    void UnblockInput();

private:
    // True when a click in the back area at the pointer was meant for something else.
    bool Blocked(cGUIMenu& bar, const Vec2& pointer, bool cursor) const;
    bool InIgnoreRect(const Vec2& pointer) const;
    void SetHotlinkTarget(int target);

    sHudState& m_state;
    cPanelSlide& m_slide;
    iFrameworkCartridge& m_owner;
    std::vector<HudRect> m_ignoreRects;
};
