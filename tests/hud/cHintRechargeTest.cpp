/*
 * Steps the hint countdown directly on a profile, with no HUD involved. The game mode decides
 * whether it runs: modes 1 and 2 reach zero after 35 s and 70 s, while modes 0 and 3 stay frozen.
 * Each step reports whether a hint is already stored, time is left, the hint is ready or nothing
 * is going on.
 */
#include "game/hud/cHintRecharge.h"
#include "game/state/cPlayerProfile.h"

#include <gtest/gtest.h>

namespace {

// Halves are exact in binary, so the countdown lands on 0 exactly at the full time.
constexpr float kStep = 0.5f;

struct RechargeCase {
    int mode;
    int stepsToZero; // -1: never runs out
};

class HintRechargeByMode : public ::testing::TestWithParam<RechargeCase> {
protected:
    cPlayerProfile profile;
    void SetUp() override
    {
        profile.gameDifficulty = GetParam().mode;
        profile.hints = 0;
        profile.RestartHintRecharge();
    }
};

TEST_P(HintRechargeByMode, RunsOutOnlyOnceBelowZero)
{
    const RechargeCase c = GetParam();
    if (c.stepsToZero < 0) {
        // 100000 steps are 50000 s, and a frozen mode must still hold the full 35.
        for (int i = 0; i < 100000; ++i)
            ASSERT_EQ(cHintRecharge::Step(profile, kStep), cHintRecharge::eStep::Waiting);
        EXPECT_FLOAT_EQ(profile.hintRechargeAmount, 35.0f);
        return;
    }
    for (int i = 0; i < c.stepsToZero; ++i)
        ASSERT_EQ(cHintRecharge::Step(profile, kStep), cHintRecharge::eStep::Waiting) << "step " << i;
    // Compared exactly, which works only because every step is a binary half.
    EXPECT_EQ(profile.hintRechargeAmount, 0.0f);
    EXPECT_FLOAT_EQ(cHintRecharge::Fraction(profile), 0.0f);
    // Exactly the full time is not yet ready, and the countdown does not stall there.
    EXPECT_EQ(cHintRecharge::Step(profile, kStep), cHintRecharge::eStep::Ready);
}

INSTANTIATE_TEST_SUITE_P(Modes, HintRechargeByMode,
                         ::testing::Values(RechargeCase{1, 70}, RechargeCase{2, 140}, RechargeCase{0, -1},
                                           RechargeCase{3, -1}));

TEST(HintRecharge, AStoredHintStopsTheCountdown)
{
    cPlayerProfile profile;
    profile.gameDifficulty = 1;
    profile.hints = 1;
    profile.hintRechargeAmount = 10.0f;
    // A step of 5 s would take 10 down to 5 if the countdown ran, so the unchanged 10 shows it was
    // skipped.
    EXPECT_EQ(cHintRecharge::Step(profile, 5.0f), cHintRecharge::eStep::Stored);
    EXPECT_FLOAT_EQ(profile.hintRechargeAmount, 10.0f);
}

TEST(HintRecharge, FractionFallsFromOneToZero)
{
    cPlayerProfile profile;
    profile.gameDifficulty = 1;
    profile.hints = 0;
    profile.RestartHintRecharge();
    EXPECT_FLOAT_EQ(cHintRecharge::Fraction(profile), 1.0f);
    // 17.5 s is half of 35, which leaves a fraction of 0.5.
    cHintRecharge::Step(profile, 17.5f);
    EXPECT_FLOAT_EQ(cHintRecharge::Fraction(profile), 0.5f);
}

TEST(HintRecharge, AFrozenEmptyCountdownIsIdle)
{
    cPlayerProfile profile;
    profile.gameDifficulty = 3;
    profile.hints = 0;
    // Zero is set by hand because a frozen mode never counts down to it. The step must then not
    // report Ready, or a mode without a recharge would announce a hint.
    profile.hintRechargeAmount = 0.0f;
    EXPECT_EQ(cHintRecharge::Step(profile, 1.0f), cHintRecharge::eStep::Idle);
}

} // namespace
