/*
 * Drives the hint button with posted events and timed frames on a started HUD, then reads the
 * outcome from the profile, the event log and the bar's components. The countdown lives in the
 * profile, so a test first empties the stored hints and restarts the recharge, because a stored
 * hint would hold the countdown. Frames then run it down until the button stores a hint and
 * announces it. Clicks, layout changes and dialogues are posted or started around that countdown
 * to show what stops it, silences it or leaves it alone.
 */
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "HintTestSupport.h"
#include "game/hud/cHintButton.h"
#include "game/hud/cRechargeBar.h"
#include "support/scenekit/FakeDialogues.h"

using namespace hudtest;
using guimgr::CountEvents;
using guimgr::Events;

namespace {

class HintButtonTest : public HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        m_profile->gameDifficulty = 1;
        StartHud();
        Post(EVT_HUD_NORMAL_MODE);
    }
    iGUIComponent* Button() { return BarComponent(cHintButton::kButton); }
};

TEST_F(HintButtonTest, AUsedHintComesBackAfterTheCountdownAndIsAnnouncedOnce)
{
    m_profile->hints = 0;
    m_profile->RestartHintRecharge();
    Frames(70, 0.5f); // exactly 35 s: not yet
    EXPECT_EQ(m_profile->hints, 0);
    EXPECT_FALSE(Button()->IsEnabled());
    // The 71st step takes the countdown from 0 to below zero. That stores the hint and sets the
    // amount back to 35 for the next round.
    Frame(0.5f);
    EXPECT_EQ(m_profile->hints, 1);
    EXPECT_FLOAT_EQ(m_profile->hintRechargeAmount, 35.0f);
    EXPECT_TRUE(Button()->IsEnabled());
    int notices = 0;
    // The notice shares its event id with a real click and only the param tells them apart, so
    // both have to match.
    for (const auto& e : Events())
        notices += e.id == EVT_HINT_BUTTON_CLICK && e.param == cHintButton::kRechargeDoneParam;
    EXPECT_EQ(notices, 1);
    // The notice itself asks nothing of the scene.
    EXPECT_EQ(CountEvents(EVT_HINT_REQUEST), 0);
}

TEST_F(HintButtonTest, AClickAsksTheSceneUnlessTheModeHasNoHints)
{
    Post(EVT_HINT_BUTTON_CLICK, Button(), 0);
    EXPECT_EQ(CountEvents(EVT_HINT_REQUEST), 1);
    // The mode changes while the HUD runs, so the second click must read it afresh. The log is not
    // cleared between the clicks, so a count still at 1 means the second one asked nothing.
    m_profile->gameDifficulty = 3;
    Post(EVT_HINT_BUTTON_CLICK, Button(), 0);
    EXPECT_EQ(CountEvents(EVT_HINT_REQUEST), 1);
}

TEST_F(HintButtonTest, ThePuzzleLayoutStopsTheCountdown)
{
    m_profile->hints = 0;
    m_profile->RestartHintRecharge();
    Post(107064);
    Frames(10, 1.0f);
    // Ten seconds in the puzzle layout cost nothing. The next ten in the normal layout bring 35
    // down to 25, so the countdown resumes where it stood.
    EXPECT_FLOAT_EQ(m_profile->hintRechargeAmount, 35.0f);
    EXPECT_FALSE(Button()->IsVisible());
    Post(EVT_HUD_NORMAL_MODE);
    Frames(10, 1.0f);
    EXPECT_FLOAT_EQ(m_profile->hintRechargeAmount, 25.0f);
    EXPECT_TRUE(Button()->IsVisible());
}

} // namespace


namespace {

// The bar's fill picture as the game's, so the fill has a width to cut.
class HintRechargeDrawingTest : public HudSoundTest {
protected:
    void SetUp() override
    {
        // The picture must exist before the HUD loads it. Its 128 by 64 size is also used to work
        // out the full fill width below, so change both together.
        WritePng("data/UI/uihint3.png", 128, 64);
        HudSoundTest::SetUp();
        m_profile->gameDifficulty = 1;
        StartHud();
        Post(EVT_HUD_NORMAL_MODE);
        m_profile->hints = 0;
        m_profile->RestartHintRecharge();
    }
};

TEST_F(HintRechargeDrawingTest, TheFillGrowsFromAQuarterInAndTheGlowFollowsItsEdge)
{
    iGUIComponent* fill = BarComponent(cHintButton::kFill);
    const Vec2 home = *fill->GetPosition();
    const float width = textureWorldSize(128.0f, 64.0f).x;
    // 35 steps of 0.5 s are 17.5 s of 35. The fill then shows the picture from u 0.25 to u 0.5,
    // which is a quarter of its width, and moves right by a quarter so that the picture stays in
    // place under the cut.
    Frames(35, 0.5f); // half the countdown
    EXPECT_FLOAT_EQ(fill->GetCornerUV(0)->x, 0.25f);
    EXPECT_NEAR(fill->GetCornerUV(2)->x, 0.5f, 1e-4f);
    EXPECT_NEAR(fill->GetSize()->x, 0.25f * width, 1e-4f);
    EXPECT_NEAR(fill->GetPosition()->x, home.x + 0.25f * width, 1e-5f);
    EXPECT_FLOAT_EQ(fill->GetPosition()->y, home.y);
    iGUIComponent* glow = BarComponent(1026);
    EXPECT_TRUE(glow->IsVisible());
    EXPECT_FLOAT_EQ(glow->GetAlpha(), 1.0f);
    // The glow hangs on the fill's right edge, here half the width from home, with a small fixed
    // shift.
    EXPECT_NEAR(glow->GetCentre().x, home.x + 0.5f * width + 0.001f - pixelSizeToWorld(22, 0).x, 1e-4f);
    EXPECT_TRUE(BarComponent(1024)->IsVisible());
    EXPECT_GT(BarComponent(1022)->AsEmitter()->GetParticleCount(), 0);
    EXPECT_FLOAT_EQ(BarComponent(1027)->GetAlpha(), 0.0f);

    // Ready: the fill is whole again and the overlay goes.
    Frames(36, 0.5f);
    // Together 35 and 36 steps make 35.5 s, so the last step passes zero and stores the hint.
    EXPECT_EQ(m_profile->hints, 1);
    EXPECT_FLOAT_EQ(fill->GetCornerUV(2)->x, 1.0f);
    EXPECT_FLOAT_EQ(fill->GetPosition()->x, home.x);
    EXPECT_FALSE(BarComponent(1024)->IsVisible());
}

TEST_F(HintRechargeDrawingTest, TheGlowFadesInOverTheFirstTwentiethOfTheCountdown)
{
    EXPECT_FLOAT_EQ(cRechargeBar::GlowAlpha(1.0f), 0.0f);
    // The argument is the fraction still to go. At 0.98 the elapsed part is 0.02, and 0.02 / 0.05
    // gives 0.4; at 0.925 the ratio would be 1.5 and is capped at 1.
    EXPECT_NEAR(cRechargeBar::GlowAlpha(0.98f), 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(cRechargeBar::GlowAlpha(0.925f), 1.0f);
    EXPECT_FLOAT_EQ(cRechargeBar::GlowAlpha(0.0f), 1.0f);
}

struct ReadySoundCase {
    const char* name;
    bool dialoguePlaying;
};

class HintReadySound : public HudSoundTest, public ::testing::WithParamInterface<ReadySoundCase> {};

TEST_P(HintReadySound, IsHeardUnlessADialoguePlaysButTheHintComesEitherWay)
{
    scenekit_test::FakeDialogues dialogues;
    LoadSounds({cHintButton::kReadySound});
    m_profile->gameDifficulty = 1;
    StartHud();
    Post(EVT_HUD_NORMAL_MODE);
    if (GetParam().dialoguePlaying) {
        // A dialogue that goes on far beyond the countdown.
        cNPCDialogs::Instance().LoadFromText(
            "<npcdialogsdb><dialog><index>7</index><endcase>time,100000</endcase></dialog></npcdialogsdb>");
        dialogues.Bind(7, kBar);
        cNPCDialogs::Instance().Play(7);
    }
    m_profile->hints = 0;
    m_profile->RestartHintRecharge();
    Frames(71, 0.5f);
    // The dialogue must still be running when the hint arrives, or the missing sound would prove
    // nothing.
    EXPECT_EQ(dialogues.IsPlaying(7), GetParam().dialoguePlaying);
    EXPECT_EQ(m_profile->hints, 1);
    EXPECT_EQ(Playing(cHintButton::kReadySound), !GetParam().dialoguePlaying);
}

INSTANTIATE_TEST_SUITE_P(Dialogue, HintReadySound,
                         ::testing::Values(ReadySoundCase{"Silent", false}, ReadySoundCase{"WhileTalking", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HintButtonTest, TheNormalLayoutHitsTheButtonsOutlineAndThePuzzleLayoutItsPixels)
{
    EXPECT_EQ(Button()->GetHitPolygon().size(), 8u);
    EXPECT_FALSE(Button()->IsPixelHitTest());
    // Only one way of hit testing may be active at a time. The puzzle layout drops the polygon and
    // the rectangle for pixels, and the normal layout must bring the polygon back and switch
    // pixels off.
    Post(107064);
    EXPECT_TRUE(Button()->IsPixelHitTest());
    EXPECT_FALSE(Button()->HasHitPolygon());
    EXPECT_FALSE(Button()->IsHitRectEnabled());
    Post(EVT_HUD_NORMAL_MODE);
    EXPECT_TRUE(Button()->HasHitPolygon());
    EXPECT_FALSE(Button()->IsPixelHitTest());
}

} // namespace
