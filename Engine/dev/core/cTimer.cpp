/*
 * Turns steps of the clock counter into scaled game time, one step per Update or UpdateCountdown.
 * Registered timers sit in one table of pointers and each remembers its slot, so removal needs no
 * search. The static methods walk that table to resynchronize timers, or to freeze a channel for a
 * range of groups, and the result shows at each timer's next step.
 */
#include "Engine/dev/core/cTimer.h"

#include "Engine/dev/core/cLogger.h"
#include "platform/os/Clock.h"

#include <vector>

namespace {

// A plain bool has no destructor, so a timer destroyed after the table can still read it and leave
// the vector alone.
bool g_timerTableGone = false;

struct TimerTable {
    // Room for the most timers ever registered (120 KB): a timer made in play, a tween
    // object's say, never grows the table.
    TimerTable() { timers.reserve(cTimer::kMaxRegistered); }
    ~TimerTable() { g_timerTableGone = true; }
    std::vector<cTimer*> timers;
};

TimerTable& Table()
{
    static TimerTable table;
    return table;
}

constexpr float kFrozenSpeed = 0.00001f;

} // namespace

cTimer::cTimer()
{
    m_lastCounter = m_currentCounter = plat::ClockCounter();
    Register();
}

cTimer::cTimer(int group)
    : cTimer()
{
    // Setting the group after registration is fine: the table holds pointers, and the group is
    // read at each walk.
    m_group = group;
}

cTimer::cTimer(const cTimer& other)
    : m_group(other.m_group)
    , m_elapsed(other.m_elapsed)
    , m_delta(other.m_delta)
    , m_lastCounter(other.m_lastCounter)
    , m_currentCounter(other.m_currentCounter)
    , m_paused(other.m_paused)
    , m_speed(other.m_speed)
    , m_channel0(other.m_channel0)
    , m_channel1(other.m_channel1)
{
    // The copy gets its own slot but shares the counter readings, so its next step spans the same
    // gap as the original's.
    Register();
}

cTimer& cTimer::operator=(const cTimer& other)
{
    // Everything but the table slot.
    m_group = other.m_group;
    m_elapsed = other.m_elapsed;
    m_delta = other.m_delta;
    m_lastCounter = other.m_lastCounter;
    m_currentCounter = other.m_currentCounter;
    m_paused = other.m_paused;
    m_speed = other.m_speed;
    m_channel0 = other.m_channel0;
    m_channel1 = other.m_channel1;
    return *this;
}

cTimer::~cTimer()
{
    Unregister();
}

void cTimer::Register()
{
    auto& timers = Table().timers;
    // A refused timer still counts time, but ResyncAll and SetChannelFrozen do not reach it.
    if (static_cast<int>(timers.size()) >= kMaxRegistered) {
        ReportErrorLine("cTimer", 55);
        m_slot = -1;
        m_refused = true;
        return;
    }
    m_slot = static_cast<int>(timers.size());
    timers.push_back(this);
}

void cTimer::Unregister()
{
    // A timer refused a slot was reported when it was made.
    if (g_timerTableGone || m_refused)
        return;
    auto& timers = Table().timers;
    // The slot must really hold this timer, or the swap below would drop another one.
    if (m_slot < 0 || m_slot >= static_cast<int>(timers.size()) || timers[m_slot] != this) {
        ReportErrorLine("cTimer", 96);
        return;
    }
    // The last timer takes the freed slot.
    cTimer* last = timers.back();
    // With five timers, removing slot 1 moves the timer in slot 4 there, so slot numbers can
    // change during a timer's life. If this timer is itself the last, the move changes nothing.
    timers[m_slot] = last;
    last->m_slot = m_slot;
    timers.pop_back();
    m_slot = -1;
}

void cTimer::Step(float sign)
{
    m_currentCounter = plat::ClockCounter();
    // The subtraction is done in integers; converting large counter values first could lose the
    // small difference.
    const double seconds = static_cast<double>(m_currentCounter - m_lastCounter)
        / static_cast<double>(plat::ClockFrequency());
    // A step of 0.016 s at own speed 2 with both channels at 1 gives 0.032; one channel at 0 stops
    // the timer.
    m_delta = m_paused ? 0.0f : static_cast<float>(seconds) * m_channel0 * m_speed * m_channel1;
    // Moves on even while paused, so paused time is not added later.
    m_lastCounter = m_currentCounter;
    // The delta stays positive when counting down; only elapsed takes the sign, and it can pass
    // below zero.
    if (!m_paused)
        m_elapsed += sign * m_delta;
}

void cTimer::Update()
{
    Step(1.0f);
}

void cTimer::UpdateCountdown()
{
    Step(-1.0f);
}

void cTimer::Reset()
{
    m_elapsed = 0.0f;
    m_delta = 0.0f;
    m_lastCounter = m_currentCounter = plat::ClockCounter();
}

void cTimer::SetPaused(bool paused)
{
    // Without this, setting the same state again would discard the time since the last step.
    if (paused == m_paused)
        return;
    m_paused = paused;
    m_lastCounter = m_currentCounter = plat::ClockCounter();
}

float cTimer::GetChannelSpeed(int channel) const
{
    return channel == 0 ? m_channel0 : channel == 1 ? m_channel1 : 0.0f;
}

void cTimer::ResyncAll()
{
    // Read once, so all timers restart from the same instant.
    const int64_t now = plat::ClockCounter();
    for (cTimer* t : Table().timers)
        t->m_lastCounter = t->m_currentCounter = now;
}

void cTimer::SetChannelFrozen(bool frozen, int firstGroup, int lastGroup, int channel)
{
    if (channel < 0 || channel > 1) {
        ReportErrorLine("cTimer", 220);
        return;
    }
    // The channel is overwritten, not scaled; the timer's own speed is left alone.
    const float speed = frozen ? 0.0f : 1.0f;
    for (cTimer* t : Table().timers) {
        if (t->m_group < firstGroup || t->m_group > lastGroup)
            continue;
        (channel == 0 ? t->m_channel0 : t->m_channel1) = speed;
    }
}

bool cTimer::IsMostlyFrozen()
{
    const auto& timers = Table().timers;
    if (timers.empty())
        return false;
    long long frozen = 0;
    for (const cTimer* t : timers) {
        // One frozen channel is enough, since the factors multiply; a timer with both frozen
        // counts once.
        if (t->m_channel0 <= kFrozenSpeed || t->m_channel1 <= kFrozenSpeed)
            ++frozen;
    }
    // Integer form of the 90% test: with 10 timers, 9 frozen gives 90 > 90, false, and 10 gives
    // 100 > 90, true.
    return frozen * 10 > static_cast<long long>(timers.size()) * 9;
}

int cTimer::GetRegisteredCount()
{
    return static_cast<int>(Table().timers.size());
}
