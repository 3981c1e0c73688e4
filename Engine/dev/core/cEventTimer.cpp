/*
 * Keeps every event timer in one shared list and steps them together, each adding up time and
 * posting its ticks and its end through the event queue. Constructors enter a timer in the list
 * and the destructor takes it out. A timer posts nothing until Start gives it a duration and sets
 * it running.
 */
#include "Engine/dev/core/cEventTimer.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLiveList.h"

namespace {

bool g_eventTimersGone = false;

struct EventTimerList {
    EventTimerList() { timers.Reserve(256); }
    ~EventTimerList() { g_eventTimersGone = true; }
    cLiveList<cEventTimer*> timers;
};

EventTimerList& List()
{
    static EventTimerList list;
    return list;
}

} // namespace

cEventTimer::cEventTimer()
{
    List().timers.Append(this);
}

// Written out because a copy needs its own place in the list. Copying a running timer gives a
// second one that posts its own events.
cEventTimer::cEventTimer(const cEventTimer& other)
    : cTimer(other)
    , m_duration(other.m_duration)
    , m_interval(other.m_interval)
    , m_tickEventId(other.m_tickEventId)
    , m_tickData(other.m_tickData)
    , m_param(other.m_param)
    , m_endEventId(other.m_endEventId)
    , m_accumulator(other.m_accumulator)
    , m_running(other.m_running)
{
    List().timers.Append(this);
}

cEventTimer::~cEventTimer()
{
    // Also safe while UpdateAll is walking: the walk is told about the removal.
    if (!g_eventTimersGone)
        List().timers.Remove(this);
}

void cEventTimer::Start(float duration, float interval, int tickEventId, void* tickData, int param, int endEventId)
{
    m_duration = duration;
    m_interval = interval;
    m_tickEventId = tickEventId;
    m_tickData = tickData;
    m_param = param;
    m_endEventId = endEventId;
    m_running = true;
    Reset();
    m_accumulator = 0.0f;
}

void cEventTimer::Stop()
{
    m_running = false;
    // A zero duration makes Step return at its first test, and GetProgress then reads 1.
    m_duration = 0.0f;
}

float cEventTimer::GetProgress() const
{
    if (m_duration <= 0.0f)
        return 1.0f;
    const float progress = GetElapsed() / m_duration;
    return progress < 1.0f ? progress : 1.0f;
}

void cEventTimer::Step()
{
    // Each post is the last thing done here: a handler may stop, restart or destroy this timer.
    auto& queue = cEventQueue::Instance();
    if (GetElapsed() >= m_duration) {
        if (m_running) {
            // Cleared before the post, so a handler that calls Start again leaves the timer
            // running.
            m_running = false;
            queue.Post(m_endEventId, this, m_param);
        }
        return;
    }
    Update();
    m_accumulator += GetDelta();
    if (m_accumulator >= m_interval) {
        // The excess is dropped: with interval 0.5 and steps of 0.3, a tick comes at 0.6 and
        // counting restarts from 0.
        m_accumulator = 0.0f;
        queue.Post(m_tickEventId, m_tickData, m_param);
        return;
    }
    // Reaching the duration ticks even in mid-interval: with duration 1, interval 0.75 and steps
    // of 0.25, ticks come at 0.75 and 1.
    if (GetElapsed() >= m_duration)
        queue.Post(m_tickEventId, m_tickData, m_param);
}

void cEventTimer::UpdateAll()
{
    List().timers.ForEachLive([](cEventTimer* timer) { timer->Step(); });
}

int cEventTimer::GetCount()
{
    return static_cast<int>(List().timers.Size());
}
