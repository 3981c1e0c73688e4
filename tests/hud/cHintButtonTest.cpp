#include "Engine/dev/core/eventIds.h"
#include "HudTestSupport.h"
#include "game/hud/cHintButton.h"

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
    Frame(0.5f);
    EXPECT_EQ(m_profile->hints, 1);
    EXPECT_FLOAT_EQ(m_profile->hintRechargeAmount, 35.0f);
    EXPECT_TRUE(Button()->IsEnabled());
    int notices = 0;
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
    EXPECT_FLOAT_EQ(m_profile->hintRechargeAmount, 35.0f);
    EXPECT_FALSE(Button()->IsVisible());
    Post(EVT_HUD_NORMAL_MODE);
    Frames(10, 1.0f);
    EXPECT_FLOAT_EQ(m_profile->hintRechargeAmount, 25.0f);
    EXPECT_TRUE(Button()->IsVisible());
}

} // namespace
