#include "game/app/cFramePacer.h"

#include "platform/os/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A pacer on a fake clock whose sleep moves the clock on by exactly the time asked for.
class FramePacerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::SetSleepFunction([this](uint32_t ms) {
            sleeps.push_back(ms);
            clock.Advance(ms / 1000.0);
        });
    }
    void TearDown() override { plat::SetSleepFunction(nullptr); }

    double Now() const { return static_cast<double>(clock.Now()) / 1e6; }

    // Runs passes that each take workSeconds until the clock has moved on by `seconds`; the
    // start time of every pass.
    std::vector<double> Run(double seconds, double workSeconds)
    {
        std::vector<double> starts;
        const double end = Now() + seconds;
        while (Now() < end) {
            const std::size_t sleptBefore = sleeps.size();
            pacer.BeginPass();
            // Waiting is one sleep, never a loop of looks at the clock.
            EXPECT_LE(sleeps.size(), sleptBefore + 1);
            starts.push_back(Now());
            clock.Advance(workSeconds);
        }
        return starts;
    }

    plat::FakeClock clock;
    cFramePacer pacer;
    std::vector<uint32_t> sleeps;
};

TEST_F(FramePacerTest, PassesKeepToTheRefreshRateAndSleepTheRestOfEachInterval)
{
    struct Case {
        int refreshRate; // as the display reports it
        int passesPerSecond;
    };
    const Case cases[] = {{60, 60}, {0, 60}, {-1, 60}, {75, 75}, {144, 144}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refreshRate);
        sleeps.clear();
        pacer = cFramePacer();
        pacer.SetRefreshRate(c.refreshRate);
        EXPECT_EQ(pacer.GetRefreshRate(), c.passesPerSecond);
        const std::vector<double> starts = Run(10.0, 0.002);
        // Whole-millisecond sleeps do not slow the beat down.
        EXPECT_NEAR(static_cast<double>(starts.size()), 10.0 * c.passesPerSecond, 1.0);
        const double interval = 1.0 / c.passesPerSecond;
        for (std::size_t i = 1; i < starts.size(); ++i)
            ASSERT_GT(starts[i] - starts[i - 1], interval - 0.001) << i;
        // Every pass but the first slept, and never for the whole interval.
        EXPECT_EQ(sleeps.size(), starts.size() - 1);
        for (uint32_t ms : sleeps) {
            EXPECT_GE(ms, 1u);
            EXPECT_LE(ms, static_cast<uint32_t>(std::ceil(interval * 1000.0)));
        }
    }
}

TEST_F(FramePacerTest, ALatePassIsFollowedAtOnceWithoutABurstToCatchUp)
{
    pacer.SetRefreshRate(60);
    pacer.BeginPass();
    clock.Advance(0.100); // a slow frame: six intervals
    sleeps.clear();
    pacer.BeginPass();
    EXPECT_TRUE(sleeps.empty());
    const double late = Now();
    pacer.BeginPass();
    pacer.BeginPass();
    EXPECT_EQ(sleeps.size(), 2u);
    EXPECT_NEAR(Now() - late, 2.0 / 60.0, 0.002);
}

// A pass for messages that already wait (held back behind a button change) does not wait for
// the display, and the beat goes on as if it had not been; the frame limit still holds it.
TEST_F(FramePacerTest, APassForWaitingMessagesWaitsOnlyForTheFrameLimit)
{
    pacer.SetRefreshRate(60);
    pacer.BeginPass();
    const double beatStart = Now();
    clock.Advance(0.002);
    sleeps.clear();
    pacer.BeginPass(true);
    EXPECT_TRUE(sleeps.empty());
    clock.Advance(0.002);
    pacer.BeginPass();
    EXPECT_NEAR(Now() - beatStart, 1.0 / 60.0, 0.001);

    const double renderStart = Now();
    pacer.HoldNextPass(0.040);
    clock.Advance(0.002);
    pacer.BeginPass(true);
    EXPECT_NEAR(Now() - renderStart, 0.040, 0.001);
}

TEST_F(FramePacerTest, AHeldPassWaitsForTheFrameLimitAndRestartDropsTheWait)
{
    // The streaming mode at 24 frames per second on a 60 Hz display: every pass renders.
    pacer.SetRefreshRate(60);
    const double limit = 1.0 / 24.0;
    double lastRender = -1.0;
    int renders = 0;
    int passes = 0;
    const double end = Now() + 2.0;
    while (Now() < end) {
        pacer.BeginPass();
        ++passes;
        const double elapsed = Now() - lastRender;
        if (lastRender < 0.0 || elapsed >= limit) {
            ++renders;
            lastRender = Now();
        }
        clock.Advance(0.003);
        pacer.HoldNextPass(limit - (Now() - 0.003 - lastRender));
    }
    EXPECT_NEAR(renders, 48, 2);
    EXPECT_EQ(passes, renders);

    // A hold is for the next pass only, and Restart (after waiting for messages) drops it.
    pacer.HoldNextPass(0.5);
    pacer.Restart();
    sleeps.clear();
    pacer.BeginPass();
    EXPECT_TRUE(sleeps.empty());
    pacer.HoldNextPass(5.0); // at most a second
    pacer.BeginPass();
    ASSERT_EQ(sleeps.size(), 1u);
    EXPECT_EQ(sleeps[0], 1000u);
}

} // namespace
