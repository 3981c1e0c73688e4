#pragma once

class cBackNavigation;
class iFrameworkCartridge;
struct sHudState;

// The reset and help buttons of a puzzle close-up: they swing into the bar's bottom corners
// while the bar's panel moves out of the way, and swing out again when the puzzle is left or
// solved. Only a click on the bottom strip goes back meanwhile.
class cPuzzleButtons {
public:
    static constexpr int kReset = 1019;
    static constexpr int kHelp = 1020;
    static constexpr int kSwungOut = 107932;
    static constexpr int kSwingSound = 90;
    static constexpr int kResetSound = 91;
    static constexpr float kAway = 1.5f; // radians turned out of sight
    static constexpr int kSwingEasing = 103;

    // owner: the HUD, which opens the help panel itself.
    cPuzzleButtons(sHudState& state, cBackNavigation& back, iFrameworkCartridge& owner)
        : m_state(state)
        , m_back(back)
        , m_owner(owner)
    {
    }

    // False for events that are not the buttons'.
    bool OnEvent(int eventId, void* data, int param);

private:
    // withReset false: the reset button turns along, unseen and disabled.
    void SwingIn(bool withReset);
    void SwingOut();

    sHudState& m_state;
    cBackNavigation& m_back;
    iFrameworkCartridge& m_owner;
};
