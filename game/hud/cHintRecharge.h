#pragma once

class cPlayerProfile;

// The hint button's countdown, kept in the profile so it survives saving.
class cHintRecharge {
public:
    enum class eStep {
        Stored,  // a hint is stored: the button is usable
        Idle,    // nothing stored and nothing counting
        Waiting, // counting down: draw the progress
        Ready,   // the countdown ran out this frame
    };

    // Seconds of countdown per second of play: 1 in mode 1, 0.5 in mode 2, none otherwise.
    static float RateForMode(int mode);
    static eStep Step(cPlayerProfile& profile, float dt);
    // 1 just after use, 0 when ready.
    static float Fraction(const cPlayerProfile& profile);
};
