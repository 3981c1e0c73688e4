/*
 * Exercises callbacks that objects schedule on themselves and that the event queue delivers as
 * EVT_CALLBACK events. Probe objects log each callback in the shared Seen() list as their name
 * followed by the parameter, so "p1" means that p was called with 1. Most tests schedule, step the
 * fake clock in frames of 1/60 s and compare that list; one posts raw EVT_CALLBACK events instead.
 */
#include "EventTestSupport.h"

#include "Engine/dev/core/CallbackTarget.h"

#include <memory>

namespace {

using Strings = std::vector<std::string>;

class Probe : public CallbackTarget {
public:
    explicit Probe(std::string name)
        : m_name(std::move(name))
    {
    }
    void OnCallback(int param) override { See(m_name + std::to_string(param)); }

private:
    std::string m_name;
};

class CallbackTargetTest : public EventFixture {
};

TEST_F(CallbackTargetTest, NoDelayCallsBackInsideScheduleAndOneSecondWaitsForUnpausedTime)
{
    Probe p("p");
    p.Schedule(1, 0.0f);
    EXPECT_EQ(Seen(), Strings{"p1"});

    p.Schedule(2, 1.0f);
    Frames(30);
    cTimer::SetChannelFrozen(true, 0, 0, 0);
    Frames(300);
    EXPECT_EQ(Seen().size(), 1u);
    cTimer::SetChannelFrozen(false, 0, 1, 0);
    // 30 + 29 unfrozen frames make 59/60 s, just short of the delay. The two frames after that
    // pass it by one, so rounding can't decide the result.
    Frames(29);
    EXPECT_EQ(Seen().size(), 1u);
    Frames(2);
    EXPECT_EQ(Seen(), (Strings{"p1", "p2"}));
}

void RecordPlainEvent(int id, void*, int)
{
    if (id == 500)
        See("e500");
}

TEST_F(CallbackTargetTest, CallbacksKeepPostingOrderWithOtherDelayedEvents)
{
    Queue().AddListener(&RecordPlainEvent);
    Probe p("p");
    Probe q("q");
    q.Schedule(1, 0.05f);
    Queue().Post(500, nullptr, -1, 0.05f);
    p.Schedule(2, 0.05f);
    // Three frames reach the common 0.05 s, so only posting order separates the records.
    Frames(3);
    EXPECT_EQ(Seen(), (Strings{"q1", "e500", "p2"}));
}

TEST_F(CallbackTargetTest, CancellingOneTargetLeavesTheOthersCallback)
{
    Probe p("p");
    Probe q("q");
    p.Schedule(3, 0.1f);
    q.Schedule(3, 0.1f);
    q.Schedule(4, 0.1f);
    p.CancelCallback(3);
    q.CancelCallback(4);
    Frames(10);
    EXPECT_EQ(Seen(), Strings{"q3"});

    p.Schedule(5, 0.1f);
    q.Schedule(6, 0.1f);
    // Drops the waiting callbacks of both probes, whatever their parameter.
    CancelCallbackEvents();
    Frames(10);
    EXPECT_EQ(Seen(), Strings{"q3"});
}

TEST_F(CallbackTargetTest, DestroyedTargetIsNeverCalledBack)
{
    auto gone = std::make_unique<Probe>("gone");
    Probe stays("stays");
    gone->Schedule(1, 0.05f);
    stays.Schedule(2, 0.05f);
    gone.reset();
    Frames(5);
    EXPECT_EQ(Seen(), Strings{"stays2"});
}

TEST_F(CallbackTargetTest, DispatcherIgnoresCallbacksThatNameNoLiveTarget)
{
    Probe p("p");
    int notATarget = 0;
    Queue().Post(EVT_CALLBACK, nullptr, 1);
    Queue().Post(EVT_CALLBACK, &notATarget, 2);
    // Data travels as void*, so the cast settles that the address of the CallbackTarget part is
    // sent.
    Queue().Post(EVT_CALLBACK, static_cast<CallbackTarget*>(&p), 3);
    Queue().Post(EVT_CALLBACK, static_cast<CallbackTarget*>(&p), EVT_KEY_CHAR);
    EXPECT_EQ(Seen(), Strings{"p3"});
}

// A copy is a target of its own: the original's pending callback does not move to it.
TEST_F(CallbackTargetTest, CopiedTargetIsATargetOfItsOwn)
{
    auto original = std::make_unique<Probe>("o");
    original->Schedule(1, 0.05f);
    Probe copy(*original);
    copy.Schedule(2, 0.05f);
    original.reset();
    Frames(5);
    EXPECT_EQ(Seen(), Strings{"o2"});
}

} // namespace
