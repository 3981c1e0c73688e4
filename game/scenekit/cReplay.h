#pragma once

// The restoring flag of a hand-built scene that rebuilds its saved state by replaying: while a
// Scope is open (Start posts the events of every step its record says is done, with no delay),
// the handlers run at once and quietly: step times are 0, and the scene kit's RestartSound and
// HandOut do nothing (no sound, no object to the bag, no bit that goes with it). Scenes 81, 86,
// 89 and 92 replay this way.
class cReplay {
public:
    class Scope {
    public:
        explicit Scope(cReplay& replay) : m_replay(replay), m_was(replay.m_on) { replay.m_on = true; }
        ~Scope() { m_replay.m_on = m_was; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        cReplay& m_replay;
        bool m_was;
    };

    bool IsOn() const { return m_on; }
    // 0 while replaying, else the seconds.
    float StepTime(float seconds) const { return m_on ? 0.0f : seconds; }

private:
    bool m_on = false;
};
