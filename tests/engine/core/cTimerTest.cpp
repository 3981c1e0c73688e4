/*
 * Drives cTimer and cEventTimer with a clock the tests move by hand, so each expected time can be
 * worked out in advance. The cTimer tests advance m_clock, call an update and compare delta and
 * elapsed time, while freezing and resyncing reach registered timers through static calls. The
 * cEventTimer tests run whole frames, and listeners on the event queue turn what is posted into
 * strings that are compared in order. Registration is shared, so counts are taken relative to the
 * timers already there.
 */
#include "EventTestSupport.h"

#include <deque>
#include <memory>

namespace {

using Strings = std::vector<std::string>;

class TimerTest : public EventFixture {
};

TEST_F(TimerTest, SpeedFactorsMultiplyAndPauseStopsWithoutAJump)
{
    cTimer t;
    t.SetSpeed(2.0f);
    m_clock.Advance(0.25);
    t.Update();
    EXPECT_FLOAT_EQ(t.GetDelta(), 0.5f);
    EXPECT_FLOAT_EQ(t.GetElapsed(), 0.5f);

    t.SetPaused(true);
    // The paused update takes in these 3 seconds with a delta of 0. The countdown after the pause
    // therefore subtracts only 0.25 x 2 = 0.5 from 0.5 and lands on 0.
    m_clock.Advance(3.0);
    t.Update();
    EXPECT_FLOAT_EQ(t.GetDelta(), 0.0f);
    t.SetPaused(false);
    m_clock.Advance(0.25);
    t.UpdateCountdown();
    EXPECT_FLOAT_EQ(t.GetElapsed(), 0.0f);

    t.Reset();
    EXPECT_FLOAT_EQ(t.GetElapsed(), 0.0f);
    EXPECT_FLOAT_EQ(t.GetDelta(), 0.0f);
}

TEST_F(TimerTest, FrozenGroupKeepsItsTimeAndOtherGroupsRun)
{
    cTimer game;       // group 0
    cTimer frame(1);
    m_clock.Advance(1.0);
    game.Update();
    frame.Update();

    // Arguments are the flag, the first and last group of an inclusive range, and the channel.
    // Only group 0 stops here, so frame in group 1 goes on to 1 + 5 = 6.
    cTimer::SetChannelFrozen(true, 0, 0, 0);
    m_clock.Advance(5.0);
    game.Update();
    frame.Update();
    EXPECT_FLOAT_EQ(game.GetDelta(), 0.0f);
    EXPECT_FLOAT_EQ(game.GetElapsed(), 1.0f);
    EXPECT_FLOAT_EQ(frame.GetElapsed(), 6.0f);

    // The frozen timer kept reading the clock, so unfreezing does not jump.
    cTimer::SetChannelFrozen(false, 0, 1, 0);
    m_clock.Advance(0.5);
    game.Update();
    EXPECT_FLOAT_EQ(game.GetElapsed(), 1.5f);
}

TEST_F(TimerTest, ResyncAllDropsTheGap)
{
    cTimer t;
    m_clock.Advance(30.0);
    cTimer::ResyncAll();
    m_clock.Advance(0.1);
    t.Update();
    EXPECT_NEAR(t.GetElapsed(), 0.1f, 1e-6f);
}

TEST_F(TimerTest, MostlyFrozenNeedsMoreThanNinetyPercent)
{
    // Whatever timers exist already are running; build frozen ones to exactly 90%, then one more.
    const int running = cTimer::GetRegisteredCount() + 1;
    cTimer mine(101);
    std::deque<cTimer> frozen;
    // With running = 1 this makes 9 frozen of 10, which is not more than 90%; the extra one makes
    // 10 of 11, about 90.9%.
    for (int i = 0; i < 9 * running; ++i)
        frozen.emplace_back(100);
    cTimer::SetChannelFrozen(true, 100, 100, 1);
    EXPECT_FALSE(cTimer::IsMostlyFrozen());
    frozen.emplace_back(100);
    // A new timer starts unfrozen, so the range has to be frozen again to take it in.
    cTimer::SetChannelFrozen(true, 100, 100, 1);
    EXPECT_TRUE(cTimer::IsMostlyFrozen());
    cTimer::SetChannelFrozen(false, 100, 100, 1);
    EXPECT_FALSE(cTimer::IsMostlyFrozen());
}

TEST_F(TimerTest, BadChannelIsReportedAndChangesNothing)
{
    cTimer t;
    cTimer::SetChannelFrozen(true, 0, 0, 2);
    cTimer::SetChannelFrozen(true, 0, 0, -1);
    EXPECT_FLOAT_EQ(t.GetChannelSpeed(0), 1.0f);
    EXPECT_FLOAT_EQ(t.GetChannelSpeed(1), 1.0f);
    EXPECT_EQ(ReadLog(), "--->Error in file: cTimer, on line:220\r\n--->Error in file: cTimer, on line:220\r\n");
}

TEST_F(TimerTest, LeavingTimerHandsItsSlotToTheLastAndCopiesRegisterApart)
{
    const int before = cTimer::GetRegisteredCount();
    auto first = std::make_unique<cTimer>(5);
    cTimer second(5);
    cTimer third(6);
    cTimer copy(third);
    EXPECT_EQ(cTimer::GetRegisteredCount(), before + 4);
    EXPECT_NE(copy.GetSlot(), third.GetSlot());
    const int freed = first->GetSlot();
    // copy registered last, so it moves into the slot that first gives up.
    first.reset();
    EXPECT_EQ(copy.GetSlot(), freed);
    // The moved timer is still reached through the table.
    cTimer::SetChannelFrozen(true, 6, 6, 0);
    EXPECT_FLOAT_EQ(copy.GetChannelSpeed(0), 0.0f);
    EXPECT_FLOAT_EQ(second.GetChannelSpeed(0), 1.0f);
    EXPECT_EQ(ReadLog(), "");
}

TEST_F(TimerTest, TableLimitLeavesExtraTimersUnregisteredButWorking)
{
    std::deque<cTimer> timers;
    while (cTimer::GetRegisteredCount() < cTimer::kMaxRegistered)
        timers.emplace_back();
    {
        // The inner scope destroys the unregistered timer while the table is full; the count after
        // it shows that no other entry was removed.
        cTimer extra;
        EXPECT_EQ(extra.GetSlot(), -1);
        EXPECT_EQ(cTimer::GetRegisteredCount(), cTimer::kMaxRegistered);
        m_clock.Advance(0.5);
        extra.Update();
        EXPECT_FLOAT_EQ(extra.GetElapsed(), 0.5f);
    }
    EXPECT_EQ(cTimer::GetRegisteredCount(), cTimer::kMaxRegistered);
    // Reported once, when it was made.
    EXPECT_EQ(ReadLog(), "--->Error in file: cTimer, on line:55\r\n");
}

// --- cEventTimer ---------------------------------------------------------------------------

void RecordWithFrame(int id, void* data, int param);
int g_frame = 0;
const void* g_timerSeen = nullptr;

void RecordWithFrame(int id, void* data, int param)
{
    // An entry reads id@frame/param. The end event carries the timer itself as data, which is kept
    // for the test to compare.
    if (id == 900 || id == 901) {
        See(std::to_string(id) + "@" + std::to_string(g_frame) + "/" + std::to_string(param));
        if (id == 901)
            g_timerSeen = data;
    }
}

class EventTimerTest : public EventFixture {
protected:
    void SetUp() override
    {
        EventFixture::SetUp();
        Queue().AddListener(&RecordWithFrame);
        g_frame = 0;
        g_timerSeen = nullptr;
    }
    void Step(int n)
    {
        for (int i = 0; i < n; ++i) {
            ++g_frame;
            Frame();
        }
    }
};

TEST_F(EventTimerTest, TwoSecondsWithHalfSecondTicksAtSixtyHertz)
{
    cEventTimer timer;
    int tickData = 0;
    // At 60 frames a second a tick falls every 30 frames, the last at 120, and the end event
    // follows one frame later. The four remaining frames show that nothing comes after it.
    timer.Start(2.0f, 0.5f, 900, &tickData, 7, 901);
    Step(125);
    EXPECT_EQ(Seen(), (Strings{"900@30/7", "900@60/7", "900@90/7", "900@120/7", "901@121/7"}));
    EXPECT_EQ(g_timerSeen, &timer);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_FLOAT_EQ(timer.GetProgress(), 1.0f);
}

TEST_F(EventTimerTest, LastTickFallsAtTheEndWhenTheIntervalDoesNotDivideIt)
{
    cEventTimer timer;
    // 0.7 s is 42 frames. A third full interval would end at frame 126, past the 120 frames of the
    // duration, so that tick comes at 120 instead.
    timer.Start(2.0f, 0.7f, 900, nullptr, -1, 901);
    Step(60);
    EXPECT_NEAR(timer.GetProgress(), 0.5f, 0.001f);
    Step(65);
    EXPECT_EQ(Seen(), (Strings{"900@42/-1", "900@84/-1", "900@120/-1", "901@121/-1"}));
}

TEST_F(EventTimerTest, StopPostsNoEndAndFrozenTimersWait)
{
    cEventTimer stopped;
    stopped.Start(0.5f, 10.0f, 900, nullptr, 1, 901);
    cEventTimer frozen;
    frozen.Start(0.5f, 10.0f, 900, nullptr, 2, 901);
    Step(10);
    stopped.Stop();
    cTimer::SetChannelFrozen(true, 0, 0, 0);
    Step(100);
    EXPECT_TRUE(Seen().empty());
    EXPECT_TRUE(frozen.IsRunning());
    cTimer::SetChannelFrozen(false, 0, 0, 0);
    // The timer needs 30 running frames: 10 before the freeze and 20 after it, so its tick falls
    // at 10 + 100 + 20 = 130. The 10 s interval leaves only the tick at the end.
    Step(22);
    EXPECT_EQ(Seen(), (Strings{"900@130/2", "901@131/2"}));
}

// Tick handler that destroys the event timer in front of it in the list.
std::unique_ptr<cEventTimer> g_victim;

void DestroyingListener(int id, void*, int param)
{
    if (id != 900)
        return;
    See("tick" + std::to_string(param));
    if (param == 1)
        g_victim.reset();
}

TEST_F(EventFixture, TimerDestroyedByAnotherTimersTickDoesNotDisturbTheWalk)
{
    Queue().AddListener(&DestroyingListener);
    g_victim = std::make_unique<cEventTimer>();
    cEventTimer killer;
    cEventTimer last;
    // An interval of 0 ticks every frame. The victim ticks once before the killer removes it; last
    // must still tick in that same frame, which shows that the walk skipped nothing.
    g_victim->Start(10.0f, 0.0f, 900, nullptr, 0, -1);
    killer.Start(10.0f, 0.0f, 900, nullptr, 1, -1);
    last.Start(10.0f, 0.0f, 900, nullptr, 2, -1);
    Frame();
    Frame();
    EXPECT_EQ(Seen(), (Strings{"tick0", "tick1", "tick2", "tick1", "tick2"}));
}

} // namespace
