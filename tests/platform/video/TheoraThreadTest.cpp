/*
 * Checks how plat::TheoraThread starts, stops and runs again, using two subclasses whose bodies
 * spin until IsRunning turns false. Start sets a body going; Join makes IsRunning false and waits
 * for Execute to return. Atomics record what the body did, so the test thread can read them while
 * it runs. Both subclasses join in their own destructor, while the members that Execute uses still
 * exist.
 */
#include "platform/video/TheoraThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

class CountingThread : public plat::TheoraThread {
public:
    // Joined here rather than left to the base class: by the time a base destructor runs, passes,
    // ended and m_lock are gone, while Execute could still be using them.
    ~CountingThread() override { Join(); }
    std::atomic<int> passes{0};
    std::atomic<bool> ended{false};

protected:
    void Execute() override
    {
        while (IsRunning()) {
            std::lock_guard lock(m_lock); // the mutex a pass takes, as the loading thread does
            ++passes;
        }
        ended = true;
    }

private:
    std::mutex m_lock;
};

TEST(TheoraThread, RunsItsBodyUntilJoined)
{
    CountingThread t;
    EXPECT_FALSE(t.IsRunning());
    ASSERT_TRUE(t.Start());
    EXPECT_TRUE(t.IsRunning());
    EXPECT_FALSE(t.Start()); // one thread per object
    while (t.passes < 100)
        std::this_thread::yield();
    t.Join();
    EXPECT_FALSE(t.IsRunning());
    EXPECT_TRUE(t.ended);
    const int passes = t.passes;
    EXPECT_EQ(t.passes, passes); // nothing runs after the join
    EXPECT_TRUE(t.Start());      // and it can run again
    t.Join();
}

TEST(TheoraThread, AJoinRightAfterStartStillEndsTheBody)
{
    for (int i = 0; i < 50; ++i) {
        // A fresh object each round and no wait after Start, so the join may come before the body
        // has checked IsRunning even once; ended must be set all the same.
        CountingThread t;
        ASSERT_TRUE(t.Start());
        t.Join();
        EXPECT_TRUE(t.ended);
    }
}

// Counts into variables of the test, which can still be read once the thread object is gone.
class ReportingThread : public plat::TheoraThread {
public:
    ReportingThread(std::atomic<int>& passes, std::atomic<bool>& ended)
        : m_passes(passes)
        , m_ended(ended)
    {
    }
    ~ReportingThread() override { Join(); }

protected:
    void Execute() override
    {
        while (IsRunning())
            ++m_passes;
        m_ended = true;
    }

private:
    std::atomic<int>& m_passes;
    std::atomic<bool>& m_ended;
};

TEST(TheoraThread, JoinWithoutStartAndDestructionWhileRunningAreSafe)
{
    CountingThread idle;
    idle.Join();
    EXPECT_FALSE(idle.IsRunning());
    EXPECT_EQ(idle.passes, 0);
    EXPECT_FALSE(idle.ended);
    ASSERT_TRUE(idle.Start()) << "a join without a start leaves the object startable";
    idle.Join();
    EXPECT_TRUE(idle.ended);

    std::atomic<int> passes{0};
    std::atomic<bool> ended{false};
    {
        ReportingThread running(passes, ended);
        ASSERT_TRUE(running.Start());
        // Waits until the body is surely inside its loop, so that the scope ends on a running
        // thread.
        while (passes < 10)
            std::this_thread::yield();
    }
    EXPECT_TRUE(ended) << "the destructor stopped the body and waited for it";
    const int afterDestruction = passes;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(passes, afterDestruction);
}

} // namespace
