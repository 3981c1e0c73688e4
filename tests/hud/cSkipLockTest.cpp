/*
 * Runs the skip countdown directly on a player profile, without a HUD. Opening a puzzle stores its
 * lock time under its scene, each step takes off the elapsed time at the speed of the game mode,
 * and closing puts the lock out of reach. Every test starts with a fresh profile, so no count
 * carries over.
 */
#include "game/hud/cSkipLock.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPuzzleInfo.h"

#include <gtest/gtest.h>

namespace {

constexpr int kScene = 42;

class SkipLockTest : public ::testing::Test {
protected:
    cPlayerProfile profile;

    void OpenPuzzle(float lockTime)
    {
        cPuzzleInfo info;
        info.sceneNumber = kScene;
        info.skipLockTime = lockTime;
        cSkipLock::Open(profile, info);
    }
    float Lock() const { return cSkipLock::Lock(profile, kScene); }
};

TEST_F(SkipLockTest, TheFirstOpeningStoresThePuzzlesLockAndLaterOnesKeepTheCount)
{
    EXPECT_FLOAT_EQ(Lock(), 1000.0f);
    OpenPuzzle(60.0f);
    EXPECT_FLOAT_EQ(Lock(), 60.0f);
    profile.gameDifficulty = 1;
    // Mode 1 counts in full seconds, so 60 - 20 leaves 40, and the second opening must not put the
    // 60 back.
    cSkipLock::Step(profile, kScene, 20.0f);
    OpenPuzzle(60.0f);
    EXPECT_FLOAT_EQ(Lock(), 40.0f);
}

struct ModeCase {
    int mode;
    int secondsToReady;
};

class SkipLockByMode : public SkipLockTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SkipLockByMode, ReadyAfterTheLockTimeAtTheModesSpeed)
{
    profile.gameDifficulty = GetParam().mode;
    OpenPuzzle(60.0f);
    // Quarters are exact, and a third of three quarters is a quarter.
    const float dt = 0.75f;
    // Mode 1 takes 60 / 0.75 = 80 steps, mode 2 takes 160, modes 0 and 3 take 240. The last one
    // lands on zero, which already counts as ready.
    const int steps = static_cast<int>(GetParam().secondsToReady / dt);
    for (int i = 0; i < steps - 1; ++i)
        ASSERT_EQ(cSkipLock::Step(profile, kScene, dt), cSkipLock::eState::Waiting) << "step " << i;
    EXPECT_EQ(cSkipLock::Step(profile, kScene, dt), cSkipLock::eState::Ready);
    EXPECT_EQ(cSkipLock::Step(profile, kScene, dt), cSkipLock::eState::Ready);
}

INSTANTIATE_TEST_SUITE_P(Modes, SkipLockByMode,
                         ::testing::Values(ModeCase{1, 60}, ModeCase{2, 120}, ModeCase{0, 180}, ModeCase{3, 180}));

TEST_F(SkipLockTest, LeavingMakesTheSkipUnavailableForGoodReadyOrNot)
{
    profile.gameDifficulty = 1;
    OpenPuzzle(60.0f);
    cSkipLock::Step(profile, kScene, 61.0f);
    cSkipLock::Close(profile, kScene);
    EXPECT_FLOAT_EQ(Lock(), 1000000.0f);
    EXPECT_TRUE(cSkipLock::IsUnavailable(profile, kScene));
    // Reopened: still unavailable, however long it stays open.
    OpenPuzzle(60.0f);
    // Counted down, the lock would drop to 5000; it has to stay at exactly 1000000.
    EXPECT_EQ(cSkipLock::Step(profile, kScene, 995000.0f), cSkipLock::eState::Unavailable);
    EXPECT_FLOAT_EQ(Lock(), 1000000.0f);
}

TEST_F(SkipLockTest, ScenesOutsideTheTableAreIgnored)
{
    cPuzzleInfo info;
    // One index below the table and the first one past its end.
    for (int scene : {-1, cPlayerProfile::kSceneCount}) {
        info.sceneNumber = scene;
        cSkipLock::Open(profile, info);
        cSkipLock::Close(profile, scene);
        EXPECT_EQ(cSkipLock::Step(profile, scene, 1.0f), cSkipLock::eState::Unavailable);
    }
}

} // namespace
