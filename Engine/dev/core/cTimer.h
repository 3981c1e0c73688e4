#pragma once
#include <cstdint>

// Game time over the high-resolution counter (plat::ClockCounter). Every timer sits in one
// global table so that a whole group can be frozen (the pause freezes group 0; the frame
// timer is in group 1) and all timers can skip a gap at once. Three speed factors multiply:
// the timer's own and two shared channels that the pause uses.
class cTimer {
public:
    cTimer();
    explicit cTimer(int group);
    // A copy is a timer of its own with its own table slot.
    cTimer(const cTimer& other);
    cTimer& operator=(const cTimer& other);
    virtual ~cTimer();

    // delta = counter step / frequency x channel 0 x own speed x channel 1 (0 while paused);
    // elapsed grows by delta unless paused.
    void Update();
    // As Update, but elapsed shrinks.
    void UpdateCountdown();
    // elapsed = delta = 0, counting starts now.
    void Reset();
    void SetPaused(bool paused);
    void SetSpeed(float factor) { m_speed = factor; }

    float GetElapsed() const { return m_elapsed; }
    // Owners may set the elapsed time (to start part-way or to park a timer).
    void SetElapsed(float seconds) { m_elapsed = seconds; }
    float GetDelta() const { return m_delta; }
    bool IsPaused() const { return m_paused; }
    float GetSpeed() const { return m_speed; }
    float GetChannelSpeed(int channel) const;
    int GetGroup() const { return m_group; }
    int GetSlot() const { return m_slot; }

    // Counting restarts now for every registered timer (drops a gap in which no frame ran).
    static void ResyncAll();
    // Channel 0 or 1 of every registered timer with group in first..last: speed 0 or 1.
    static void SetChannelFrozen(bool frozen, int firstGroup, int lastGroup, int channel);
    // More than 90% of the registered timers have a frozen channel; false with none.
    static bool IsMostlyFrozen();
    static int GetRegisteredCount();

    // At most this many timers are registered at a time; further ones run unregistered.
    static constexpr int kMaxRegistered = 14999;

private:
    void Register();
    void Unregister();
    void Step(float sign);

    int m_group = 0;
    int m_slot = -1;
    // The table was full when it was made: it runs unregistered.
    bool m_refused = false;
    float m_elapsed = 0.0f;
    float m_delta = 0.0f;
    int64_t m_lastCounter = 0;
    int64_t m_currentCounter = 0;
    bool m_paused = false;
    float m_speed = 1.0f;
    float m_channel0 = 1.0f;
    float m_channel1 = 1.0f;
};
