#pragma once
#include "Engine/dev/core/cTimer.h"

struct sHudState;

// Fades the whole bottom bar out or in over half a second through each component's alpha
// multiplier of key 1, stepping about every 0.03 s; the last step always lands exactly on 0
// or 1 whatever the frame times were.
class cBarFade {
public:
    static constexpr int kMultiplierKey = 1;
    static constexpr float kDuration = 0.5f;
    static constexpr float kStepInterval = 0.03f;

    explicit cBarFade(sHudState& state);

    // Ignored while a fade runs, or when the bar is already faded below 0.9.
    void StartOut();
    // Ignored while a fade runs.
    void StartIn();
    // Once per frame.
    void Step();

private:
    void Begin(int mode);
    void Apply(int mode);

    sHudState& m_state;
    cTimer m_stepTimer;
    cTimer m_countdown;
};
