/*
 * Checks the reset and help buttons of a puzzle from their swing in to their swing out.
 * EVT_RESET_BUTTON brings both in, and its last argument decides whether reset can be used: 0
 * leaves it disabled, -1 enables it. EVT_PUZZLE_MODE_OFF disables them at once and hides them when
 * the swing out has ended.
 */
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "HintTestSupport.h"
#include "game/hud/cPuzzleButtons.h"
#include "game/hud/hudEventIds.h"

using namespace hudtest;
using guimgr::CountEvents;

namespace {

class PuzzleButtonsTest : public HudSoundTest {
protected:
    void SetUp() override
    {
        HudSoundTest::SetUp();
        StartHud();
        LoadSounds({cPuzzleButtons::kSwingSound, cPuzzleButtons::kResetSound});
    }
    iGUIComponent* Reset() { return BarComponent(cPuzzleButtons::kReset); }
    iGUIComponent* Help() { return BarComponent(cPuzzleButtons::kHelp); }
};

TEST_F(PuzzleButtonsTest, WithoutAResetOnlyTheHelpButtonCanBeUsed)
{
    Post(EVT_RESET_BUTTON, nullptr, 0);
    EXPECT_TRUE(Help()->IsVisible());
    EXPECT_TRUE(Help()->IsEnabled());
    EXPECT_FALSE(Reset()->IsEnabled());
    // Reset is made transparent rather than hidden, and it still swings like the help button.
    EXPECT_FLOAT_EQ(Reset()->GetAlphaMultiplier(0), 0.0f);
    EXPECT_TRUE(Playing(cPuzzleButtons::kSwingSound));
    EXPECT_EQ(State().panelLayout, 2);
    // Both swing in together.
    EXPECT_FLOAT_EQ(Reset()->GetRotation(), 1.5f);
    EXPECT_FLOAT_EQ(Help()->GetRotation(), -1.5f);
    // 70 frames are about 1.17 s, enough for both swings to come to rest.
    Frames(70, 1.0f / 60.0f);
    EXPECT_NEAR(Reset()->GetRotation(), 0.0f, 1e-4f);
    EXPECT_NEAR(Help()->GetRotation(), 0.0f, 1e-4f);
    // Only the bottom strip goes back meanwhile.
    const sWorldRect* back = BarComponent(999)->GetHitRect();
    EXPECT_NEAR(back->left, pixelToWorld(278, 672).x, 1e-4f);
    EXPECT_NEAR(back->bottom, pixelToWorld(761, 783).y, 1e-4f);
}

TEST_F(PuzzleButtonsTest, ResetSoundsAndTheHelpButtonOpensTheHelp)
{
    Post(EVT_RESET_BUTTON, nullptr, -1);
    EXPECT_TRUE(Reset()->IsEnabled());
    EXPECT_FLOAT_EQ(Reset()->GetAlphaMultiplier(0), 1.0f);
    Post(EVT_PUZZLE_RESET, Reset(), -1);
    EXPECT_TRUE(Playing(cPuzzleButtons::kResetSound));
    Post(EVT_HINT_HELP_CLICK, Help(), -1);
    EXPECT_TRUE(Gui().IsGroupShown(103014));
}

TEST_F(PuzzleButtonsTest, LeavingSwingsThemOutOnceAndHidesThem)
{
    Post(EVT_RESET_BUTTON, nullptr, -1);
    Frames(70, 1.0f / 60.0f);
    Post(EVT_PUZZLE_MODE_OFF);
    EXPECT_FALSE(Reset()->IsEnabled());
    EXPECT_FALSE(Help()->IsEnabled());
    Frames(40, 1.0f / 60.0f);
    EXPECT_FALSE(Reset()->IsVisible());
    EXPECT_FALSE(Help()->IsVisible());

    // Swinging out again does nothing once they are still and disabled.
    guimgr::Events().clear();
    Post(EVT_PUZZLE_MODE_OFF);
    Frames(40, 1.0f / 60.0f);
    EXPECT_EQ(CountEvents(cPuzzleButtons::kSwungOut), 0);
}

} // namespace
