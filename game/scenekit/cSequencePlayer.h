#pragma once
#include <functional>
#include <list>

// One step of a sequence: called with its two arguments, it answers the delay in seconds
// before the next step.
struct cSequenceStep {
    std::function<float(int, int)> function;
    int arg1 = 0;
    int arg2 = 0;
};

// Plays a list of steps one after another, driving itself through the event queue with
// EVT_SEQUENCE_STEP (data: the player). The owning scene starts it with Advance(0) and
// answers every EVT_SEQUENCE_STEP whose data is the player with Advance(0).
class cSequencePlayer {
public:
    // repeatCount: passes when looping, -1 = forever.
    cSequencePlayer(bool loop, int repeatCount);
    cSequencePlayer(const cSequencePlayer&) = delete;
    cSequencePlayer& operator=(const cSequencePlayer&) = delete;

    void AddStep(const cSequenceStep& step);
    // index 0 = the first step; an index outside the list changes nothing.
    void SetStepArgs(int arg1, int arg2, int index);
    void SetRepeatCount(int n) { m_repeatCount = n; }
    void SetRestart(bool restart) { m_restart = restart; }
    void Rewind();
    // delay != 0: the next step event is posted after delay. delay == 0: the current step runs.
    void Advance(float delay);

    int GetStepCount() const { return m_stepCount; }
    int GetIndex() const { return m_index; }
    int GetPass() const { return m_pass; }
    bool IsLooping() const { return m_loop; }

    // Steps run at once within one Advance before the rest waits for the next update; keeps
    // a loop of zero-delay steps from running forever inside one frame.
    static constexpr int kMaxImmediateSteps = 256;

private:
    // One step (or the end-of-list decision). True with the delay when the next step event
    // is to be posted.
    bool RunOne(float& delay);

    bool m_loop;
    int m_stepCount = 0;
    int m_index = 0;
    std::list<cSequenceStep> m_steps;
    std::list<cSequenceStep>::iterator m_current;
    int m_pass = 1;
    int m_repeatCount;
    bool m_restart = true;
    // Re-entrancy guard: a zero-delay post is dispatched at once and comes back here nested.
    bool m_running = false;
    bool m_again = false;
};
