/*
 * Tests the event queue: when a post reaches the listeners, what waits, what can be cancelled and
 * what the frame log remembers. A post without delay calls the listeners before it returns, while
 * delayed, deferred and frame-counted posts leave a record for a later queue update, which Frame()
 * runs after moving the fake clock by 1/60 s. Listeners write what they hear to Seen(), and some
 * of them post, cancel or update from inside a dispatch to check that the running update copes.
 * Tests that need such a listener use EventFixture directly, without ListenerA.
 */
#include "EventTestSupport.h"

#include <functional>

namespace {

// Logs "A:5/7" for event 5 with parameter 7. A post that names no parameter shows as "/-1".
void ListenerA(int id, void*, int param)
{
    See("A:" + std::to_string(id) + "/" + std::to_string(param));
}

class EventQueueTest : public EventFixture {
protected:
    void SetUp() override
    {
        EventFixture::SetUp();
        Queue().AddListener(&ListenerA);
    }
};

TEST_F(EventQueueTest, DelayThresholdDecidesBetweenPostAndUpdate)
{
    struct Case {
        float delay;
        bool atOnce;
    };
    // A delay of 0.00001 s is the shortest that waits. Anything below it, zero and negative values
    // included, is dispatched inside Post.
    const Case cases[] = {{0.000009f, true}, {0.00001f, false}, {0.0f, true}, {-1.0f, true}, {0.25f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        Clean();
        // Each row starts from a reset queue, so the listener is added again.
        Queue().AddListener(&ListenerA);
        Queue().Post(5, nullptr, 7, c.delay);
        EXPECT_EQ(Seen().size(), c.atOnce ? 1u : 0u);
        EXPECT_EQ(Queue().IsPending(5), !c.atOnce);
        // 0.25 s takes 15 frames, and one is added to spare. The 0.00001 s record is already due
        // after a single frame.
        Frames(c.delay > 0.1f ? 16 : 1);
        EXPECT_EQ(Seen(), std::vector<std::string>{"A:5/7"});
        EXPECT_FALSE(Queue().IsPending(5));
    }
}

// What a handler did is told by the post count: every post that is not dropped moves it, now or
// delayed, and nothing moves it back.
TEST_F(EventQueueTest, ThePostCountMovesWithEveryPostAndNeverBack)
{
    struct Row {
        const char* what;
        std::function<void()> act;
        bool moves;
    };
    // The rows share one queue and run in this order without a frame between them. The unique post
    // of 16001 is dropped only because earlier rows have posted that id in the same frame.
    const Row rows[] = {
        {"a post", [&] { Queue().Post(16001); }, true},
        {"a delayed post", [&] { Queue().Post(16001, nullptr, -1, 0.5f); }, true},
        {"a deferred post", [&] { Queue().PostDeferred(16001); }, true},
        {"a post some frames on", [&] { Queue().PostAfterFrames(16001, nullptr, -1, 2); }, true},
        {"a repost", [&] { Queue().Repost(16001); }, true},
        {"a unique post of an id this frame had", [&] { Queue().PostUnique(16001); }, false},
        {"a unique post of a new id", [&] { Queue().PostUnique(16002); }, true},
        {"an id below one", [&] { Queue().Post(0); }, false},
        {"a consume", [&] { Queue().Consume(16001); }, false},
        {"a cancel", [&] { Queue().CancelPending(16001); }, false},
        {"the frame log cleared", [&] { Queue().ClearFrameLog(); }, false},
        {"a reset", [&] { Queue().Reset(); }, false},
    };
    for (const Row& row : rows) {
        const unsigned long long before = Queue().GetPostCount();
        row.act();
        EXPECT_EQ(Queue().GetPostCount() > before, row.moves) << row.what;
        // Holds for the reset too: it does not take the count back to zero.
        EXPECT_GE(Queue().GetPostCount(), before) << row.what;
    }
}

TEST_F(EventQueueTest, IdsBelowOneAreIgnoredByEveryPost)
{
    const std::vector<std::function<void(int)>> posts = {
        [&](int id) { Queue().Post(id); },
        [&](int id) { Queue().Post(id, nullptr, -1, 0.5f); },
        [&](int id) { Queue().PostUnique(id); },
        [&](int id) { Queue().PostUnique(id, nullptr, -1, 0.5f); },
        [&](int id) { Queue().Repost(id); },
        [&](int id) { Queue().Repost(id, nullptr, -1, 0.5f); },
        [&](int id) { Queue().PostDeferred(id); },
        [&](int id) { Queue().PostAfterFrames(id, nullptr, -1, 0); },
        [&](int id) { Queue().PostAfterFrames(id, nullptr, -1, 2); },
    };
    for (int id : {0, -1, INT_MIN}) {
        for (const auto& post : posts)
            post(id);
    }
    EXPECT_EQ(Queue().GetPendingCount(), 0);
    EXPECT_EQ(Queue().GetFrameLogCount(), 0);
    // 40 frames are about 0.67 s, enough for the 0.5 s posts and the frame counts to have shown up
    // had they been queued.
    Frames(40);
    EXPECT_TRUE(Seen().empty());
}

// Listener A posts 2 when it hears 1, listener B posts 3 when it hears 2: every nested dispatch
// completes inside the post that started it.
void PostingListenerA(int id, void*, int)
{
    See("A" + std::to_string(id));
    if (id == 1)
        cEventQueue::Instance().Post(2);
}

void PostingListenerB(int id, void*, int)
{
    See("B" + std::to_string(id));
    if (id == 2)
        cEventQueue::Instance().Post(3);
}

TEST_F(EventFixture, NestedDispatchRunsInsideThePostAcrossBothListeners)
{
    Queue().AddListener(&PostingListenerA);
    Queue().AddListener(&PostingListenerB);
    Queue().AddListener(&PostingListenerA); // already listening: not added twice
    Queue().Post(1);
    // A posts 2 while hearing 1, and B posts 3 while hearing 2, so both listeners are through with
    // 2 and 3 before B gets to hear 1. A later listener can therefore learn of an effect before
    // its cause.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"A1", "A2", "B2", "A3", "B3", "B1"}));
    // The frame list holds them in dispatch order: an event before the ones it caused.
    Queue().Consume(1);
    EXPECT_FALSE(Queue().WasPostedThisFrame(1));
    EXPECT_TRUE(Queue().WasPostedThisFrame(2));
    EXPECT_TRUE(Queue().WasPostedThisFrame(3));
    // The log has one entry per dispatch, not one per listener: three, less the consumed one.
    EXPECT_EQ(Queue().GetFrameLogCount(), 2);
}

// Handler of delayed event 10: posts 11 without delay (nested), 12 deferred, 13 one frame
// later and 14 with a short delay; only 11 may run in this update.
void ChainListener(int id, void*, int)
{
    See(std::to_string(id));
    if (id == 10) {
        auto& q = cEventQueue::Instance();
        q.Post(11);
        q.PostDeferred(12);
        q.PostAfterFrames(13, nullptr, -1, 1);
        // The shortest delay that still queues. It is over by the next update, but the record may
        // not join the one that is running.
        q.Post(14, nullptr, -1, 0.00001f);
    }
}

TEST_F(EventFixture, EventsPostedDuringDelayedDispatchWaitForTheNextUpdate)
{
    Queue().AddListener(&ChainListener);
    Queue().PostDeferred(10);
    Frame();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"10", "11"}));
    EXPECT_TRUE(Queue().IsPending(12));
    Frame();
    // All three are due in the second update and fire in the order they were posted, whichever way
    // they were delayed.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"10", "11", "12", "13", "14"}));
    EXPECT_EQ(Queue().GetPendingCount(), 0);
}

TEST_F(EventQueueTest, DueEventsFireInPostingOrderAndFrameCountsAreExact)
{
    Queue().Post(1, nullptr, -1, 0.05f);
    Queue().PostAfterFrames(2, nullptr, -1, 3);
    // 0.02 s lies between one frame (0.0167 s) and two (0.0333 s), so event 3 overtakes event 1,
    // which was posted earlier but needs three frames.
    Queue().Post(3, nullptr, -1, 0.02f);
    Queue().PostDeferred(4);
    Frame();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"A:4/-1"}));
    Frame(); // 0.0333 s
    EXPECT_EQ(Seen(), (std::vector<std::string>{"A:4/-1", "A:3/-1"}));
    Frame(); // 0.05 s and the third update
    // Events 1 and 2 come due in the same update, one by time and one by count. Posting order puts
    // 1 first.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"A:4/-1", "A:3/-1", "A:1/-1", "A:2/-1"}));
}

// Event 20 cancels 21, which sits further down the same snapshot.
void CancellingListener(int id, void*, int)
{
    See(std::to_string(id));
    if (id == 20)
        cEventQueue::Instance().CancelPending(21);
}

TEST_F(EventFixture, HandlerCancellingALaterRecordStopsItInTheSameUpdate)
{
    Queue().AddListener(&CancellingListener);
    Queue().PostDeferred(20);
    Queue().PostDeferred(21);
    Queue().PostDeferred(22);
    // All three records are due in this update. The cancel made by 20 has to be noticed when the
    // turn of 21 comes, not just when the due records are gathered.
    Frame();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"20", "22"}));
    EXPECT_FALSE(Queue().IsPending(21));
}

TEST_F(EventQueueTest, CancelledRecordStaysPendingUntilPurgedAndARepostFires)
{
    Queue().Post(8, nullptr, 1, 0.1f);
    EXPECT_TRUE(Queue().IsPending(8));
    Queue().CancelPending(8);
    // Cancelling only marks the record, and an update removes it later. Until then IsPending
    // returning true does not mean that the event will still fire.
    EXPECT_TRUE(Queue().IsPending(8));
    // The earlier cancel does not touch this new record, which parameter 2 tells apart from the
    // cancelled one.
    Queue().Post(8, nullptr, 2, 0.1f);
    Frames(7);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"A:8/2"}));
    EXPECT_FALSE(Queue().IsPending(8));
}

TEST_F(EventQueueTest, CancelVariantsMatchWhatTheyName)
{
    int a = 0;
    int b = 0;
    Queue().PostDeferred(30, &a, 1);
    Queue().PostDeferred(30, &a, 2);
    Queue().PostDeferred(30, &b, 1);
    Queue().PostDeferred(31);
    Queue().PostDeferred(32);
    Queue().PostDeferred(33);
    Queue().PostDeferred(EVT_CALLBACK, &b, 0);
    CancelEvents(30, &a, 1, 1);       // exactly one record
    CancelEventsInRange(33, 32, 1);   // bounds either way round
    CancelEventsById(31, 0);          // no pass: nothing
    CancelEventsInRange(30, 31, 0);   // no pass: nothing
    CancelCallbackEvents();
    Frame();
    // The listener doesn't log the data pointer: "A:30/1" is the record that carries &b, as the
    // one with &a and the same parameter was cancelled.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"A:30/2", "A:30/1", "A:31/-1"}));

    Queue().PostDeferred(30, &a, 1);
    Queue().PostDeferred(30, &b, 2);
    // Matches by id alone, so both records go although their data and parameters differ. Asking
    // for more passes than there are records is allowed.
    CancelEventsById(30, 3);
    Frame();
    EXPECT_EQ(Seen().size(), 3u);
}

// What one poster keeps waiting is counted and cancelled apart from the same events of others
// and of no poster; an undelayed post waits for nothing.
TEST_F(EventQueueTest, APostersWaitingEventsAreCountedAndCancelledByPoster)
{
    int first = 0;
    int second = 0;
    Queue().PostFrom(&first, 40, nullptr, 1, 0.1f);
    // Here &second is the event's data, not its poster, so the record counts for first.
    Queue().PostFrom(&first, 41, &second, 2, 0.5f);
    Queue().PostFrom(&second, 40, nullptr, 3, 0.1f);
    Queue().Post(40, nullptr, 4, 0.1f);
    Queue().PostFrom(&first, 42, nullptr, 5, 0.0f);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"A:42/5"}));
    EXPECT_EQ(Queue().CountPendingFrom(&first), 2);
    EXPECT_EQ(Queue().CountPendingFrom(&second), 1);
    EXPECT_EQ(Queue().CountPendingFrom(nullptr), 0);

    Queue().CancelPendingFrom(&first);
    // A null poster matches nothing. Event 40 with parameter 4 was posted without a poster and
    // still fires below.
    Queue().CancelPendingFrom(nullptr);
    EXPECT_EQ(Queue().CountPendingFrom(&first), 0);
    EXPECT_EQ(Queue().CountPendingFrom(&second), 1);
    // Runs past the 0.5 s of event 41, so its absence shows that it was cancelled and not merely
    // late.
    Frames(40);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"A:42/5", "A:40/3", "A:40/4"}));
    EXPECT_EQ(Queue().CountPendingFrom(&second), 0) << "a dispatched record no longer waits";
}

TEST_F(EventQueueTest, AScenesPrivateBlockIsClearedButTheSharedEventsInItSurvive)
{
    // Scene 80's block holds the flowgraph sprites' events, scene 52's the collectible pieces.
    for (int scene : {80, 52}) {
        Queue().PostDeferred(SceneEventBase(scene) + 1);
        Queue().PostDeferred(SceneEventBase(scene) + 999);
    }
    Queue().PostDeferred(EVT_FG_SPRITE_CLICK);
    Queue().PostDeferred(EVT_COLLECTIBLE_PIECE_2);
    // The bounds are given high to low here and low to high in the next call; both clear the
    // block.
    Queue().CancelScenePrivateRange(SceneEventBase(80) + 999, SceneEventBase(80));
    Queue().CancelScenePrivateRange(SceneEventBase(52), SceneEventBase(52) + 999);
    Frame();
    EXPECT_EQ(Seen(),
              (std::vector<std::string> {"A:" + std::to_string(EVT_FG_SPRITE_CLICK) + "/-1",
                                         "A:" + std::to_string(EVT_COLLECTIBLE_PIECE_2) + "/-1"}));
}

TEST_F(EventQueueTest, PostUniqueAndRepostKeepOneRecordPerFrame)
{
    Queue().PostUnique(40);
    // Dropped, because 40 is already in this frame's log.
    Queue().PostUnique(40);
    EXPECT_EQ(Seen().size(), 1u);
    Queue().PostUnique(40, nullptr, -1, 0.5f); // delayed: never dropped
    EXPECT_TRUE(Queue().IsPending(40));
    Queue().ClearFrameLog();
    // Goes through although a delayed 40 is still waiting: only the frame log decides whether an
    // id is a repeat.
    Queue().PostUnique(40);
    EXPECT_EQ(Seen().size(), 2u);

    // Unlike PostUnique, this dispatches although the id is already in the log.
    Queue().Repost(40);
    EXPECT_EQ(Seen().size(), 3u);
    Queue().Consume(40);
    EXPECT_FALSE(Queue().WasPostedThisFrame(40));
}

TEST_F(EventQueueTest, FrozenGroupZeroHoldsSecondsButNotFrameCounts)
{
    Queue().Post(50, nullptr, -1, 2.0f);
    Queue().PostAfterFrames(51, nullptr, -1, 2);
    Frames(60); // one second runs
    cTimer::SetChannelFrozen(true, 0, 0, 0);
    Queue().PostAfterFrames(52, nullptr, -1, 2);
    // Ten seconds pass on the clock, yet event 50 stays at the one second it has used. Event 52
    // fires because frame counts go on while the group is frozen.
    Frames(600);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"A:51/-1", "A:52/-1"}));
    EXPECT_TRUE(Queue().IsPending(50));

    // Unfrozen, it resumes where it stopped: one more second.
    cTimer::SetChannelFrozen(false, 0, 1, 0);
    // 60 + 59 unfrozen frames are one short of the two seconds; the next two go past them.
    Frames(59);
    EXPECT_EQ(Seen().size(), 2u);
    Frames(2);
    EXPECT_EQ(Seen().back(), "A:50/-1");
}

TEST_F(EventQueueTest, QueueIsSteppedThroughTheFrameUpdateList)
{
    EXPECT_TRUE(cFrameUpdateList::Instance().Contains(&Queue()));
    Queue().PostDeferred(60);
    // Steps the list alone, without moving the clock: a deferred event needs an update, not
    // elapsed time.
    cFrameUpdateList::Instance().UpdateAll();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"A:60/-1"}));
}

TEST_F(EventQueueTest, ErrorReportWithEventsDumpsThisFramesEvents)
{
    int payload = 0;
    Queue().Post(107416);
    Queue().Post(70, &payload, 3);
    ReportErrorLineAndEvents("cGUIManager", 233);
    // Events are listed in the order they were posted. For the data the report tells only whether
    // the pointer was null, and a post without arguments shows -1 and NULL.
    EXPECT_EQ(ReadLog(),
        "--->Error in file: cGUIManager, on line:233\r\n"
        "Last frame event log:\r\n"
        "Event id:=107416\r\nEvent extra desc:=-1\r\nEvent extra data:=NULL\r\n"
        "Event id:=70\r\nEvent extra desc:=3\r\nEvent extra data:=Not NULL\r\n"
        "End event log\r\n");
}

// A delayed handler that runs the frame step again is refused; the outer step still completes.
void ReenteringListener(int id, void*, int)
{
    See(std::to_string(id));
    // Calls Update while the queue is still inside the Update that delivered 80. Were it let in,
    // 81 could be dispatched from the inner step as well.
    if (id == 80)
        cEventQueue::Instance().Update();
}

TEST_F(EventFixture, UpdateRunFromItsOwnHandlerIsRefused)
{
    Queue().AddListener(&ReenteringListener);
    Queue().PostDeferred(80);
    Queue().PostDeferred(81);
    Frame();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"80", "81"}));
    EXPECT_EQ(Queue().GetPendingCount(), 0);
    // The refused call is reported once, and the outer step goes on to deliver 81.
    EXPECT_EQ(ReadLog(), "--->Error in file: cEventQueue, on line:214\r\n");
}

} // namespace
