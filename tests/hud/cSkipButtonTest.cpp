#include "Engine/dev/core/eventIds.h"
#include "HudTestSupport.h"
#include "game/hud/cSkipButton.h"
#include "game/state/cPuzzleInfo.h"

#include <string>

using namespace hudtest;
using guimgr::CountEvents;
using guimgr::Events;

namespace {

constexpr int kPuzzle = 17;

class SkipButtonTest : public HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        m_profile->gameDifficulty = 1;
        StartHud();
        m_info.sceneNumber = kPuzzle;
        m_info.skipLockTime = 60.0f;
    }
    float Lock() const { return m_profile->skipLockTime[kPuzzle]; }
    iGUIComponent* Skip() { return BarComponent(cSkipButton::kButton); }
    int LastParamOf(int id) const
    {
        int param = -2;
        for (const auto& e : Events())
            if (e.id == id)
                param = e.param;
        return param;
    }

    cPuzzleInfo m_info;
};

TEST_F(SkipButtonTest, ReadyAfterTheLockThenGoneOnceALocationIsEntered)
{
    Post(EVT_SKIP_ENABLE, &m_info, -1);
    EXPECT_FLOAT_EQ(Lock(), 60.0f);
    EXPECT_EQ(Skip()->GetEventTag(), 1);
    EXPECT_TRUE(Skip()->IsVisible());
    EXPECT_FALSE(Skip()->IsEnabled());

    Frames(59, 1.0f);
    EXPECT_FALSE(Skip()->IsEnabled());
    Frames(2, 1.0f);
    EXPECT_TRUE(Skip()->IsEnabled());

    // A location posts the disable and the normal layout on entry.
    Post(EVT_SKIP_DISABLE);
    EXPECT_FLOAT_EQ(Lock(), 1000000.0f);
    Post(EVT_SKIP_ENABLE, &m_info, -1);
    EXPECT_FLOAT_EQ(Lock(), 1000000.0f);
    Frame();
    EXPECT_FALSE(Skip()->IsEnabled());
    EXPECT_FLOAT_EQ(BarComponent(cSkipButton::kFill)->GetAlphaMultiplier(0), 0.3f);
}

TEST_F(SkipButtonTest, YesSolvesThePuzzleAndNoKeepsTheSkipReady)
{
    Post(EVT_SKIP_ENABLE, &m_info, -1);
    Frames(61, 1.0f);
    Post(EVT_SKIP_CLICK, Skip(), 1);
    EXPECT_EQ(LastParamOf(EVT_MENU_GROUP_SHOW), 103016);

    Post(cSkipButton::kConfirmNo, nullptr, -1);
    EXPECT_EQ(CountEvents(EVT_PUZZLE_SKIPPED), 0);
    EXPECT_LE(Lock(), 0.0f);

    Post(EVT_SKIP_CLICK, Skip(), 1);
    Post(cSkipButton::kConfirmYes, nullptr, -1);
    EXPECT_EQ(CountEvents(EVT_PUZZLE_SKIPPED), 1);
    EXPECT_EQ(LastParamOf(EVT_PUZZLE_SKIPPED), 0);
    EXPECT_FLOAT_EQ(Lock(), 1000000.0f);
}

// A HUD that never saw a puzzle has none, as after the scenes were unloaded: nothing is skipped.
TEST_F(SkipButtonTest, AConfirmationWithoutAPuzzleIsReported)
{
    for (bool unloaded : {false, true}) {
        SCOPED_TRACE(unloaded ? "after the scenes were unloaded" : "on a fresh HUD");
        if (unloaded)
            Post(EVT_SCENES_UNLOADED);
        EXPECT_EQ(m_hud->GetState().currentPuzzleScene, -1);
        const int before = CountEvents(EVT_PUZZLE_SKIPPED);
        Post(cSkipButton::kConfirmed, nullptr, -1);
        EXPECT_TRUE(Reported(6904));
        EXPECT_EQ(CountEvents(EVT_PUZZLE_SKIPPED), before);
    }
}

// Outside a puzzle the button cannot be clicked: not on a fresh bar, nor after the layout
// reset that follows the scenes' unloading.
TEST_F(SkipButtonTest, NoSkipIsOfferedOutsideAPuzzle)
{
    for (bool unloaded : {false, true}) {
        SCOPED_TRACE(unloaded ? "after the scenes were unloaded" : "on a fresh HUD");
        if (unloaded) {
            Post(EVT_SKIP_ENABLE, &m_info, -1);
            Frames(61, 1.0f);
            ASSERT_TRUE(Skip()->IsVisible() && Skip()->IsEnabled());
            Post(EVT_SCENES_UNLOADED);
            Frames(3);
        }
        EXPECT_FALSE(Skip()->IsVisible() && Skip()->IsEnabled());
    }
}

// A confirmation left open while the scenes go (the map, a travel) goes with them, so no yes
// can be answered for a puzzle that is no longer there.
TEST_F(SkipButtonTest, UnloadingTheScenesClosesAnOpenConfirmation)
{
    Post(EVT_SKIP_ENABLE, &m_info, -1);
    Frames(61, 1.0f);
    Post(EVT_SKIP_CLICK, Skip(), 1);
    ASSERT_EQ(LastParamOf(EVT_MENU_GROUP_SHOW), 103016);
    Gui().ShowGroup(103016); // as the main menu does on that event
    ASSERT_TRUE(Gui().IsGroupShown(103016));
    Post(EVT_SCENES_UNLOADED);
    Frames(3);
    EXPECT_FALSE(Gui().IsGroupShown(103016));
    EXPECT_FALSE(Reported(6904));
}

TEST_F(SkipButtonTest, PuzzleModeWithoutARecordIsIgnored)
{
    Post(EVT_SKIP_ENABLE, nullptr, -1);
    EXPECT_NE(Skip()->GetEventTag(), 1);
}

} // namespace

namespace {

struct SkipModeCase {
    int mode;
    int secondsToReady;
};

class SkipButtonByMode : public SkipButtonTest, public ::testing::WithParamInterface<SkipModeCase> {};

TEST_P(SkipButtonByMode, TheFirstOpeningStoresTheLockAndItRunsOutByTheMode)
{
    const SkipModeCase c = GetParam();
    m_profile->gameDifficulty = c.mode;
    EXPECT_FLOAT_EQ(Lock(), 1000.0f);
    Post(EVT_SKIP_ENABLE, &m_info, -1);
    EXPECT_FLOAT_EQ(Lock(), 60.0f);
    Frames(c.secondsToReady - 1, 1.0f);
    EXPECT_FALSE(Skip()->IsEnabled());
    EXPECT_GT(Lock(), 0.0f);
    Frames(2, 1.0f);
    EXPECT_TRUE(Skip()->IsEnabled());
    // Reopened later, the lock it has is kept.
    Post(EVT_SKIP_ENABLE, &m_info, -1);
    EXPECT_LE(Lock(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Modes, SkipButtonByMode,
                         ::testing::Values(SkipModeCase{1, 60}, SkipModeCase{2, 120}, SkipModeCase{0, 180},
                                           SkipModeCase{3, 180}));

TEST_F(SkipButtonTest, TheSkipFillGrowsWithTheLockAndTheHintFillGoesClear)
{
    m_profile->gameDifficulty = 1;
    Post(EVT_SKIP_ENABLE, &m_info, -1);
    Frames(30, 1.0f); // half the lock
    iGUIComponent* fill = BarComponent(cSkipButton::kFill);
    EXPECT_NEAR(fill->GetCornerUV(3)->x, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(fill->GetCornerUV(1)->x, 0.25f);
    EXPECT_FLOAT_EQ(BarComponent(1021)->GetAlpha(), 0.0f);
    EXPECT_TRUE(BarComponent(1024)->IsVisible());
    EXPECT_FLOAT_EQ(BarComponent(1026)->GetAlpha(), 1.0f);
}

} // namespace

namespace {

struct LeaveCase {
    const char* name;
    int storedHints;
    bool overlayAfter; // the hint's own countdown keeps it
};

class SkipLeftWhileFilling : public SkipButtonTest, public ::testing::WithParamInterface<LeaveCase> {};

// The overlay belongs to whichever countdown runs: a puzzle left half-way for a location must
// not leave the skip's overlay over a stored hint for the rest of the game.
TEST_P(SkipLeftWhileFilling, TheLocationShowsTheOverlayOnlyWhileTheHintRecharges)
{
    const LeaveCase c = GetParam();
    m_profile->hints = c.storedHints;
    m_profile->RestartHintRecharge();
    Post(EVT_SKIP_ENABLE, &m_info, -1);
    Frames(30, 1.0f);
    ASSERT_TRUE(BarComponent(1024)->IsVisible());

    Post(EVT_HUD_NORMAL_MODE);
    Frames(3);
    EXPECT_FALSE(Skip()->IsVisible());
    EXPECT_EQ(BarComponent(1024)->IsVisible(), c.overlayAfter);
    if (c.storedHints >= 1) {
        EXPECT_FLOAT_EQ(BarComponent(1026)->GetAlpha(), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Hints, SkipLeftWhileFilling,
                         ::testing::Values(LeaveCase{"Stored", 1, false}, LeaveCase{"Recharging", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
