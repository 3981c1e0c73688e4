#pragma once

namespace plat {

// A clip's play position. The clip's owner advances it (TheoraVideoClip::Update); it never
// reads a clock of its own.
class TheoraTimer {
public:
    void Update(double seconds)
    {
        if (!m_paused && seconds > 0.0)
            m_time += seconds;
    }
    double GetTime() const { return m_time; }
    void Seek(double time) { m_time = time; }
    void Pause() { m_paused = true; }
    void Play() { m_paused = false; }
    bool IsPaused() const { return m_paused; }

private:
    double m_time = 0.0;
    bool m_paused = false;
};

} // namespace plat
