#pragma once
#include "Engine/dev/core/cTimer.h"

// The clock of a frame animation: passes of a fixed duration over a list of frames, eased, on
// a timer of the default group so that it stands still while the game is paused. It starts
// parked past the end: nothing plays before Play (or loop, which starts it over at the next
// step); without loop the last frame stays when a pass is over.
class cFramePlayback {
public:
    cFramePlayback(float duration, bool loop);

    // Takes the duration and easing (a curve type of Ease, 0 = even) and parks.
    void Init(float duration, int easing);
    // From the first frame.
    void Play();
    // Over at once, parked past the end.
    void Stop();
    // Advances the timer; which of count frames shows now, -1 when none is to be shown.
    int Step(int count);

    void SetDuration(float seconds) { m_duration = seconds; }
    float GetDuration() const { return m_duration; }
    void SetLoop(bool loop) { m_loop = loop; }
    bool IsLooping() const { return m_loop; }
    void SetPaused(bool paused) { m_timer.SetPaused(paused); }
    bool IsFinished() const { return m_finished; }

    // Which entry of a list of count frames shows at elapsed seconds into a pass.
    static int FramePosition(float elapsed, float duration, int easing, int count);

private:
    bool m_finished = true;
    float m_duration;
    int m_easing = 0;
    bool m_loop;
    cTimer m_timer{0};
};
