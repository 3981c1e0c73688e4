#pragma once
#include "Engine/dev/core/cTimer.h"

// A timer of group 0 that posts events: a tick every interval and one end event after the
// duration. Every event timer is stepped once per frame by UpdateAll (the GUI manager's
// update calls it right after the event queue's update).
class cEventTimer : public cTimer {
public:
    cEventTimer();
    cEventTimer(const cEventTimer& other);
    cEventTimer& operator=(const cEventTimer& other) = default;
    ~cEventTimer() override;

    // Ticks post tickEventId (tickData, param); the end event posts endEventId with this timer
    // as data and param, in the update after the one that reached the duration.
    void Start(float duration, float interval, int tickEventId, void* tickData, int param, int endEventId);
    // Stops without posting the end event.
    void Stop();
    // elapsed / duration, at most 1; a timer with no duration counts as finished (1).
    float GetProgress() const;
    bool IsRunning() const { return m_running; }
    float GetDuration() const { return m_duration; }
    float GetInterval() const { return m_interval; }

    // One step of every event timer, in construction order.
    static void UpdateAll();
    static int GetCount();

private:
    void Step();

    float m_duration = 0.0f;
    float m_interval = 0.0f;
    int m_tickEventId = -1;
    void* m_tickData = nullptr;
    int m_param = -1;
    int m_endEventId = -1;
    float m_accumulator = 0.0f;
    bool m_running = false;
};
