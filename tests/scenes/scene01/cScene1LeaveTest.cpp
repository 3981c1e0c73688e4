#include "support/scenekit/HandBuiltSceneTest.h"

#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenes/scene01/cScene1.h"

#include <gtest/gtest.h>

using namespace scenekit_test;

namespace {

constexpr int kMain = SceneGroupId(1);
constexpr int kFirstFirefly = 216;

// Leaving the gate at any moment leaves nothing of the visit behind.
class cScene1LeaveTest : public HandBuiltSceneTest<cScene1> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/Scene1/");
        WriteManifestPictures("data/Inventory/");
    }
    // Intro seen, face calmed, the key in and the shell open; scene 52 not yet visited.
    void ShellOpen()
    {
        Profile().Bit(1, cScene1::kBitIntroSeen).Bit(1, cScene1::kBitFaceCalmed).Bit(1, cScene1::kBitKeyIn);
        Profile().Bit(1, cScene1::kBitShellOpen).Bit(1, cScene1::kBitMusicStarted);
    }
};

// The fireflies over the open shell call themselves back for as long as they fly; leaving
// ends them with the visit, so none of their calls reaches a window of the removed group
// (under AddressSanitizer a late one is a use after free).
TEST_F(cScene1LeaveTest, LeavingWithTheShellOpenEndsTheFireflies)
{
    ShellOpen();
    EnterScene();
    Run(1.0);
    ASSERT_NE(Component(kMain, kFirstFirefly), nullptr) << "the swarm flies";
    ASSERT_TRUE(cEventQueue::Instance().IsPending(EVT_CALLBACK));
    LeaveScene();
    Frame(kFrameStep); // cancelled records leave the queue
    EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_CALLBACK));
    Run(5.0);

    // The next visit has its own swarm, and leaving ends it too.
    EnterScene();
    Run(1.0);
    ASSERT_NE(Component(kMain, kFirstFirefly), nullptr);
    LeaveScene();
    Run(5.0);
    EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_CALLBACK));
}

TEST_F(cScene1LeaveTest, OpeningTheShellStartsTheFirefliesAndLeavingRightAfterEndsThem)
{
    Profile().Bit(1, cScene1::kBitIntroSeen).Bit(1, cScene1::kBitFaceCalmed).Bit(1, cScene1::kBitKeyIn);
    EnterScene();
    Run(0.1);
    Post(Step(cScene1::kShellOpen));
    Run(0.5);
    ASSERT_NE(Component(kMain, kFirstFirefly), nullptr);
    LeaveScene();
    Run(5.0);
    EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_CALLBACK));
}

// The first visit's intro holds the music under its melody; leaving before the melody ends
// gives it back at once.
TEST_F(cScene1LeaveTest, LeavingDuringTheIntroMelodyGivesTheMusicBack)
{
    OpenSound();
    WriteTones("data/Scene1/", {"melody4.ogg"}, 6);
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    RunWithSound(1.0);
    ASSERT_TRUE(sound.IsSceneMusicPlaying(1001));
    ASSERT_FLOAT_EQ(sound.GetModifierProduct(0), 0.0f);
    LeaveScene();
    EXPECT_FLOAT_EQ(sound.GetModifierProduct(0), 1.0f);
    RunWithSound(2.0);
    EXPECT_FLOAT_EQ(sound.GetModifierProduct(0), 1.0f);
}

} // namespace
