#include "game/app/cMainLoopPacer.h"

#include "game/app/mainWindow.h"
#include "platform/os/Clock.h"
#include "platform/os/MessagePump.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using plat::WindowMessage;
using plat::WindowMessageType;

// The loop's pacing on a fake clock, without a window: the message pump then only sleeps.
class MainLoopPacerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::SetSleepFunction([this](uint32_t ms) {
            sleeps.push_back(ms);
            clock.Advance(ms / 1000.0);
        });
    }
    void TearDown() override
    {
        plat::SetSleepFunction(nullptr);
        WindowMessage left;
        while (GetMessagePump().PeekMessage(left)) {
        }
    }

    // Sleeps of `passes` frames that each take 1 ms.
    std::vector<uint32_t> Passes(int passes)
    {
        sleeps.clear();
        for (int i = 0; i < passes; ++i) {
            pacer.BeforeFrame();
            clock.Advance(0.001);
        }
        return sleeps;
    }

    plat::FakeClock clock;
    cMainLoopPacer pacer;
    std::vector<uint32_t> sleeps;
};

TEST_F(MainLoopPacerTest, MinimisedPassesWaitForMessagesAndRestoringGoesBackToTheDisplayRate)
{
    // No window: the refresh rate is unknown, so 60 Hz.
    std::vector<uint32_t> slept = Passes(4);
    ASSERT_EQ(slept.size(), 3u);
    for (uint32_t ms : slept) {
        EXPECT_GE(ms, 15u);
        EXPECT_LE(ms, 16u);
    }
    EXPECT_EQ(pacer.Pacer().GetRefreshRate(), 60);

    pacer.OnMessage(WindowMessage{WindowMessageType::Size, plat::kSizeMinimized, 0});
    EXPECT_TRUE(pacer.IsMinimized());
    EXPECT_EQ(Passes(3), (std::vector<uint32_t>(3, cMainLoopPacer::kMinimizedWaitMs)));

    // A message waiting ends the wait at once; the loop takes it before the next pass.
    GetMessagePump().PostMessage(WindowMessage{WindowMessageType::Paint, 0, 0});
    EXPECT_TRUE(Passes(1).empty());
    WindowMessage taken;
    ASSERT_TRUE(GetMessagePump().PeekMessage(taken));

    // Restored: a new beat at the display rate, the first pass at once.
    pacer.OnMessage(WindowMessage{WindowMessageType::Size, plat::kSizeRestored, 0});
    EXPECT_FALSE(pacer.IsMinimized());
    slept = Passes(3);
    ASSERT_EQ(slept.size(), 2u);
    for (uint32_t ms : slept) {
        EXPECT_GE(ms, 15u);
        EXPECT_LE(ms, 16u);
    }
}

// The loop leaves input waiting behind a button change for the next frame, which then comes
// without waiting for the display; once nothing waits, the display's beat is kept again.
TEST_F(MainLoopPacerTest, AFrameWithAMessageWaitingDoesNotSleep)
{
    Passes(2);
    GetMessagePump().PostMessage(WindowMessage{WindowMessageType::MouseMove, 0, 0});
    EXPECT_TRUE(Passes(1).empty());
    WindowMessage taken;
    ASSERT_TRUE(GetMessagePump().PeekMessage(taken));
    const std::vector<uint32_t> slept = Passes(1);
    ASSERT_EQ(slept.size(), 1u);
    EXPECT_GE(slept[0], 13u);
    EXPECT_LE(slept[0], 15u);
}

} // namespace
