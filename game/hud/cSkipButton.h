#pragma once
#include "game/state/cPuzzleInfo.h"

struct sHudState;

// The skip button that takes the hint button's corner while a puzzle is open: puzzle mode on
// and off, and the countdown of the puzzle's skip lock.
class cSkipButton {
public:
    static constexpr int kButton = 26;
    static constexpr int kFill = 1027;
    static constexpr int kReadySound = 44;
    static constexpr float kUnavailableAlpha = 0.3f;
    static constexpr int kConfirmYes = 107376;
    static constexpr int kConfirmNo = 107372;
    static constexpr int kConfirmHide = 107373;
    static constexpr int kConfirmed = 107377;

    explicit cSkipButton(sHudState& state) : m_state(state) {}

    void OnPuzzleEnable(void* data, int param);
    void OnSkipDisable();
    // The skip click and its confirmation dialog; false for events that are not theirs.
    bool OnConfirmEvent(int eventId);
    // Once per frame, before the hint's countdown.
    void Update();

private:
    void OnReady();
    void OnUnavailable();
    void Skip();

    sHudState& m_state;
    // The help panel reads the text after the puzzle's own record may be gone.
    cPuzzleInfo m_info;
};
