/*
 * Checks that a ledger, on leaving, silences exactly what was registered with it: pending events
 * by id, a target's callbacks, a timer, sequence players and the input lock. Each test registers
 * some things, leaves others out, and then looks at what still arrives. Events are posted with a
 * delay, so Leave runs while they are pending and a later Step shows which survived. The last test
 * covers leave steps, which stay registered after a Leave and run again at the next.
 */
#include "engine/gui/GuiManagerTestSupport.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/cEventTimer.h"
#include "game/scenekit/cSequencePlayer.h"
#include "game/scenekit/cVisitLedger.h"

using namespace guimgr;

namespace {

class CountingTarget : public CallbackTarget {
public:
    void OnCallback(int) override { ++calls; }
    int calls = 0;
};

class cVisitLedgerTest : public GuiManagerTest {
protected:
    void SetUp() override
    {
        GuiManagerTest::SetUp();
        // Scheduled callbacks travel through the event queue, so the dispatcher has to listen
        // there for a target's OnCallback to be reached.
        cEventQueue::Instance().AddListener(&CallbackDispatcher);
    }
};

TEST_F(cVisitLedgerTest, LeavingQuietensWhatIsWrittenDownAndNothingElse)
{
    cVisitLedger ledger;
    cEventQueue& queue = cEventQueue::Instance();
    CountingTarget own, other;
    cEventTimer timer;
    cSequencePlayer ownPlayer(false, 1), otherPlayer(false, 1);
    ledger.CancelRangeOnLeave(5010, 5000); // either order
    ledger.CancelOnLeave(6000);
    // A repeated id and, below, a null target are put in on purpose: neither may disturb the other
    // entries.
    ledger.CancelOnLeave(6000);
    ledger.OwnCallbacks(&own);
    ledger.OwnCallbacks(nullptr);
    ledger.OwnEventTimer(&timer);
    ledger.OwnSequencePlayer(&ownPlayer);
    ledger.LockInput(true);
    ASSERT_FALSE(Gui().IsPointInInputRects(0.0f, 0.0f));

    timer.Start(10.0f, 1.0f, 7000, nullptr, -1, 7001);
    // 5000 and 5010 are the ends of the range and must be cancelled too, while 4999 and 5011 lie
    // one outside it and must survive.
    for (int id : {5000, 5005, 5010, 6000, 4999, 5011, 6001})
        queue.Post(id, nullptr, -1, 1.0f);
    own.Schedule(1, 1.0f);
    other.Schedule(1, 1.0f);
    queue.Post(EVT_SEQUENCE_STEP, &ownPlayer, -1, 1.0f);
    queue.Post(EVT_SEQUENCE_STEP, &otherPlayer, -1, 1.0f);

    ledger.Leave();
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_FALSE(ledger.IsInputLocked());
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f)) << "the input it locked is open again";
    // Goes past the one-second delay of everything posted above; before that a zero count would
    // prove nothing.
    Step(1.5);
    for (int id : {5000, 5005, 5010, 6000})
        EXPECT_EQ(CountEvents(id), 0) << id;
    for (int id : {4999, 5011, 6001})
        EXPECT_EQ(CountEvents(id), 1) << id << " is not the ledger's";
    EXPECT_EQ(own.calls, 0);
    EXPECT_EQ(other.calls, 1);
    int steps = 0;
    for (const sSeen& e : Events())
        if (e.id == EVT_SEQUENCE_STEP) {
            // Both players post the same event id, so only the data pointer tells whose step got
            // through.
            EXPECT_EQ(e.data, &otherPlayer);
            ++steps;
        }
    EXPECT_EQ(steps, 1);
}

TEST_F(cVisitLedgerTest, OnlyOwnedPlayersAdvanceAndADisownedOneLosesItsPendingSteps)
{
    cVisitLedger ledger;
    std::vector<int> ran;
    cSequencePlayer player(false, 1);
    player.AddStep({[&](int, int) { ran.push_back(1); return 1.0f; }, 0, 0});
    player.AddStep({[&](int, int) { ran.push_back(2); return 0.0f; }, 0, 0});

    // A player the ledger does not own is refused, and its first step does not run.
    EXPECT_FALSE(ledger.AdvanceSequence(&player));
    EXPECT_TRUE(ran.empty());
    ledger.OwnSequencePlayer(&player);
    EXPECT_TRUE(ledger.AdvanceSequence(&player));
    EXPECT_EQ(ran, std::vector<int>{1});

    // The first step returned 1.0, so the second is still pending here. Disowning must drop it,
    // and a second disown finds nothing and returns false.
    EXPECT_TRUE(ledger.DisownSequencePlayer(&player));
    EXPECT_FALSE(ledger.DisownSequencePlayer(&player));
    Step(2.0);
    EXPECT_EQ(CountEvents(EVT_SEQUENCE_STEP), 0) << "its pending step went with it";
    EXPECT_FALSE(ledger.AdvanceSequence(&player));
}

} // namespace

namespace {

void CountLeave(void* owner)
{
    ++*static_cast<int*>(owner);
}

TEST_F(cVisitLedgerTest, EveryLeaveStepRunsOnceAtEachLeave)
{
    cVisitLedger ledger;
    int first = 0, second = 0;
    ledger.OwnLeaveStep(&first, &CountLeave);
    ledger.OwnLeaveStep(&first, &CountLeave);
    ledger.OwnLeaveStep(&second, &CountLeave);
    // An entry lacking its owner or its function is ignored; if it ran, the counts below would be
    // off or the call would crash.
    ledger.OwnLeaveStep(nullptr, &CountLeave);
    ledger.OwnLeaveStep(&second, nullptr);
    ledger.Leave();
    EXPECT_EQ(first, 1) << "written down twice, run once";
    EXPECT_EQ(second, 1);
    ledger.Leave();
    EXPECT_EQ(first, 2) << "a member stays written down from visit to visit";
}

} // namespace
