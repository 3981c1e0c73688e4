#include "platform/video/TheoraThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

class CountingThread : public plat::TheoraThread {
public:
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
        CountingThread t;
        ASSERT_TRUE(t.Start());
        t.Join();
        EXPECT_TRUE(t.ended);
    }
}

TEST(TheoraThread, JoinWithoutStartAndDestructionWhileRunningAreSafe)
{
    CountingThread idle;
    idle.Join();
    auto running = std::make_unique<CountingThread>();
    running->Start();
    running.reset();
}

} // namespace
