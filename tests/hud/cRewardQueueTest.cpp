/*
 * Tests the queue that holds rewards arriving while the reward window is open. Arrive tells the
 * caller either to show the reward now or to close the window and wait, and TakeNext later hands
 * out the oldest one waiting. RewardBurst plays the window's part on a clock without frames, so
 * whole bursts can be run and the bag counted afterwards. The remaining tests look at the queue
 * alone: its order, its copies and its reports of an item handed out twice.
 */
#include "game/hud/cRewardQueue.h"

#include "Engine/dev/core/cLogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// The reward window's side of the exchange, on a stepped clock: a reward that finds the
// window open closes it (its object goes into the bag) and comes back half a second later
// through the queue; closing the last window at the end puts its object into the bag too.
class RewardBurst {
public:
    void Arrive(int itemId) { Handle(sItemReceived{itemId, 0}); }

    void RunUntil(float time)
    {
        // Each new time is the clock plus 0.5, and the clock moves forward, so times appended
        // inside the loop stay in order and the front remains the earliest.
        std::sort(m_delayed.begin(), m_delayed.end());
        while (!m_delayed.empty() && m_delayed.front() <= time) {
            // The clock is set to the event's own time before Handle, which may delay the reward
            // again. In RunUntil(60), an event at 0.5 then comes back at 1.0 rather than half a
            // second after some other time.
            m_now = m_delayed.front();
            m_delayed.erase(m_delayed.begin());
            sItemReceived next;
            ASSERT_TRUE(m_queue.TakeNext(next)) << "a delayed reward event found nothing waiting";
            Handle(next);
        }
        m_now = time;
    }

    void CloseWindow()
    {
        if (m_shown >= 0)
            ++m_bag[m_shown];
        m_shown = -1;
    }

    const std::map<int, int>& Bag() const { return m_bag; }
    int Waiting() const { return m_queue.Waiting(); }

private:
    void Handle(const sItemReceived& r)
    {
        // The queue is asked while m_shown still names the open window's item, as it compares the
        // two; closing comes after. A reward taken from the queue passes here too, so it waits
        // again if another one has opened the window meanwhile.
        if (m_queue.Arrive(r, m_shown >= 0, m_shown) == cRewardQueue::eArrival::CloseAndWait) {
            CloseWindow();
            m_delayed.push_back(m_now + 0.5f);
            return;
        }
        m_shown = r.itemId;
    }

    cRewardQueue m_queue;
    std::vector<float> m_delayed;
    std::map<int, int> m_bag;
    // -1 stands for a closed window.
    int m_shown = -1;
    float m_now = 0.0f;
};

struct Arrival {
    float time;
    int itemId;
};

struct BurstCase {
    const char* name;
    std::vector<Arrival> arrivals;
};

TEST(RewardQueue, EveryRewardOfABurstReachesTheBagOnce)
{
    const BurstCase cases[] = {
        {"three in quick succession", {{0.0f, 500001}, {0.1f, 500002}, {0.2f, 500003}}},
        {"three in one frame", {{0.0f, 500001}, {0.0f, 500002}, {0.0f, 500003}}},
        {"two waiting at once", {{0.0f, 500001}, {0.1f, 500002}, {0.2f, 500003}, {0.3f, 500004}}},
        {"one arriving as the queued one shows", {{0.0f, 500001}, {0.1f, 500002}, {0.6f, 500003}}},
        {"five spread out", {{0.0f, 500001}, {0.3f, 500002}, {0.55f, 500003}, {0.7f, 500004}, {1.2f, 500005}}},
    };
    // Three in one frame: 1 shows, 2 closes it and waits until 0.5, 3 finds the window closed and
    // shows. At 0.5 reward 2 closes 3 and waits until 1.0, then shows, and the last CloseWindow
    // puts it into the bag.
    for (const BurstCase& c : cases) {
        SCOPED_TRACE(c.name);
        RewardBurst burst;
        for (const Arrival& a : c.arrivals) {
            burst.RunUntil(a.time);
            burst.Arrive(a.itemId);
        }
        burst.RunUntil(60.0f);
        burst.CloseWindow();
        EXPECT_EQ(burst.Waiting(), 0);
        std::map<int, int> expected;
        for (const Arrival& a : c.arrivals)
            expected[a.itemId] = 1;
        EXPECT_EQ(burst.Bag(), expected);
    }
}

TEST(RewardQueue, AFreeWindowShowsAtOnceAndKeepsNothing)
{
    cRewardQueue queue;
    EXPECT_EQ(queue.Arrive({500010, 0}, false), cRewardQueue::eArrival::Show);
    EXPECT_EQ(queue.Waiting(), 0);
    sItemReceived untouched{7, 9};
    EXPECT_FALSE(queue.TakeNext(untouched));
    EXPECT_EQ(untouched.itemId, 7);
}

TEST(RewardQueue, WaitingRewardsKeepTheirOrderAndFlags)
{
    cRewardQueue queue;
    sItemReceived first{500020, sItemReceived::kRoundRewardFlags};
    EXPECT_EQ(queue.Arrive(first, true), cRewardQueue::eArrival::CloseAndWait);
    first.itemId = 0; // the poster's record goes away
    EXPECT_EQ(queue.Arrive({500021, 0}, true), cRewardQueue::eArrival::CloseAndWait);

    sItemReceived out;
    ASSERT_TRUE(queue.TakeNext(out));
    EXPECT_EQ(out.itemId, 500020);
    EXPECT_EQ(out.flags, sItemReceived::kRoundRewardFlags);
    ASSERT_TRUE(queue.TakeNext(out));
    EXPECT_EQ(out.itemId, 500021);
    EXPECT_EQ(queue.Waiting(), 0);
}

// Counts the queue's reports of an item handed out twice.
class TwiceReports {
public:
    TwiceReports()
    {
        Count() = 0;
        // The lambda captures nothing and cannot reach the object, so the count is static. It is
        // shared by all instances; use one at a time.
        SetErrorLineObserver([](const char* source, int line) {
            if (std::string(source) == cRewardQueue::kReportSource && line == cRewardQueue::kTwiceLine)
                ++Count();
        });
    }
    ~TwiceReports() { SetErrorLineObserver(nullptr); }
    int Seen() const { return Count(); }

private:
    static int& Count()
    {
        static int count = 0;
        return count;
    }
};

TEST(RewardQueue, AnItemAlreadyShownOrWaitingIsReportedAndStillReachesItsTurn)
{
    struct Case {
        const char* name;
        int shown;                // the open window's item, -1: closed
        std::vector<int> waiting; // arrived while it was open
        int arriving;
        bool reported;
    };
    const Case cases[] = {
        {"the shown item again", 500001, {}, 500001, true},
        {"a waiting item again", 500001, {500002}, 500002, true},
        {"a waiting item again while the window is closed", -1, {500002}, 500002, true},
        {"another item while one shows", 500001, {500002}, 500003, false},
        {"the item of a closed window", -1, {}, 500001, false},
        {"rewards without an item", -1, {-1}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cRewardQueue queue;
        // A reward is queued only while the window is open. Cases with a closed window therefore
        // fill the queue as if 500999 were showing, an item that none of them uses.
        for (int id : c.waiting)
            queue.Arrive({id, 0}, true, c.shown >= 0 ? c.shown : 500999);
        // Created after the queue is filled, so only the arrival under test is counted.
        TwiceReports reports;
        const auto arrival = queue.Arrive({c.arriving, 0}, c.shown >= 0, c.shown);
        EXPECT_EQ(reports.Seen(), c.reported ? 1 : 0);
        EXPECT_EQ(arrival, c.shown >= 0 ? cRewardQueue::eArrival::CloseAndWait : cRewardQueue::eArrival::Show);
        // A repeated item is reported but not dropped: with 500002 waiting behind an open window,
        // a second 500002 makes two waiting.
        EXPECT_EQ(queue.Waiting(), static_cast<int>(c.waiting.size()) + (c.shown >= 0 ? 1 : 0));
    }
}

} // namespace
