/*
 * Steps a started HUD frame by frame to check two timed behaviours: the bar that slides down once
 * the pointer leaves it, and the sparkles that pop on watched scene windows. The tests place the
 * pointer or set options, start the HUD, post events and run frames, then read State(), the
 * components and the event log. A posted event is handled before Post returns, so its effect can
 * be checked at once, while timed effects need frames.
 */
#include "Engine/dev/core/eventIds.h"
#include "HudTestSupport.h"
#include "game/hud/hudEventIds.h"

#include <vector>

using namespace hudtest;

namespace {

class PanelSlideTest : public HudTest {
protected:
    // Seconds until the bar starts down with the pointer away from it, or -1 within the time.
    float SecondsUntilSliding(float limit)
    {
        // The pointer is placed before the HUD starts, so it is away from the first frame on. The
        // time returned includes the frame that first shows a negative offset.
        PointAt(500, 300);
        StartHud();
        float t = 0.0f;
        while (t < limit) {
            Frame();
            t += 1.0f / 60.0f;
            if (State().slideOffset < 0.0f)
                return t;
        }
        return -1.0f;
    }
};

TEST_F(PanelSlideTest, UnlockedTheBarSlidesDownOnceThePointerHasBeenAway)
{
    const float t = SecondsUntilSliding(2.0f);
    // The bar waits 0.35 s; the upper bound, 0.35 + 3/60 = 0.40 s, leaves three frames for the
    // first movement to show.
    EXPECT_GT(t, 0.35f);
    EXPECT_LT(t, 0.35f + 3.0f / 60.0f);
    Frames(60);
    EXPECT_FLOAT_EQ(State().slideOffset, -State().slideDistance);
    // The slot windows move with it.
    const sHudSlideEntry& panel = State().slideList.front();
    EXPECT_FLOAT_EQ(panel.component->GetCentre().y, panel.home.y - State().slideDistance);

    // Back over the bar's opaque part: up again.
    PointAt(150, 760); // an opaque part of the lowered mask
    Frames(30);
    EXPECT_FLOAT_EQ(State().slideOffset, 0.0f);
}

TEST_F(PanelSlideTest, LockedTheBarNeverSlides)
{
    cGameSettings::Live().lockinv = true;
    EXPECT_LT(SecondsUntilSliding(5.0f), 0.0f);
    EXPECT_EQ(State().slideOffset, 0.0f);
}

TEST_F(PanelSlideTest, TheGearsTurnWhileTheBarMoves)
{
    SecondsUntilSliding(2.0f);
    const float before = BarComponent(10001)->GetRotation();
    Frames(3);
    EXPECT_NE(BarComponent(10001)->GetRotation(), before);
    EXPECT_NEAR(BarComponent(10006)->GetRotation(), -BarComponent(10001)->GetRotation(), 1e-5f);
}

TEST_F(PanelSlideTest, HeldTheBarStaysUp)
{
    PointAt(500, 300);
    StartHud();
    // Posted before the 0.35 s wait can run out. The 60 frames that leave the bar up here are
    // enough to lower it after the release.
    Post(EVT_PANEL_HOLD);
    Frames(60);
    EXPECT_EQ(State().slideOffset, 0.0f);
    Post(EVT_PANEL_HOLD_RELEASE);
    Frames(60);
    EXPECT_LT(State().slideOffset, 0.0f);
}

class SparkleTest : public HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        StartHud();
        Gui().AddGroup(kSceneGroup);
        Gui().ShowGroupBelow(kSceneGroup, kBar, false, false);
    }
    // A sparkle on a watched window of the scene group; the sparkle window is id + 1000.
    void Sparkle(int id, float period)
    {
        cWindow* watched = SceneWindow(kSceneGroup, id, 100 + id * 10, 100, 20, 20);
        cWindow* sparkle = SceneWindow(kSceneGroup, id + 1000, 0, 0, 0, 0);
        // The request is a local, so its address is good for the length of the Post alone.
        SparkleRequest request;
        request.period = period;
        request.target = watched;
        request.sparkleWindow = sparkle;
        Post(EVT_SHOW_SPARKLE, &request);
    }
};

TEST_F(SparkleTest, SparklesFireSpacedApartAndNeverTwoInAFrame)
{
    for (int id = 1; id <= 4; ++id)
        Sparkle(id, 0.1f);
    // The same window again adds nothing.
    SparkleRequest again;
    again.target = Gui().FindGroup(kSceneGroup)->GetComponent(1);
    again.sparkleWindow = Gui().FindGroup(kSceneGroup)->GetComponent(1001);
    Post(EVT_SHOW_SPARKLE, &again);
    ASSERT_EQ(m_hud->GetSparkles().Entries().size(), 4u);

    std::vector<float> pops;
    std::vector<int> windows;
    float t = 0.0f;
    // 1800 frames are 30 s. With gaps of 5.25 s at most six pops fit, although each sparkle asks
    // for a period of 0.1 s: the gap is shared by all four.
    for (int frame = 0; frame < 60 * 30; ++frame) {
        const int before = guimgr::CountEvents(EVT_SPARKLE_POP);
        Frame();
        t += 1.0f / 60.0f;
        const int fired = guimgr::CountEvents(EVT_SPARKLE_POP) - before;
        ASSERT_LE(fired, 1) << t;
        if (fired)
            pops.push_back(t);
    }
    ASSERT_GE(pops.size(), 4u);
    for (size_t i = 1; i < pops.size(); ++i)
        EXPECT_GE(pops[i] - pops[i - 1], 5.25f - 1e-3f);
}

TEST_F(SparkleTest, ASparkleDiesWithItsWindowOrWhenStopped)
{
    Sparkle(1, 0.1f);
    Sparkle(2, 0.1f);
    Gui().FindGroup(kSceneGroup)->GetComponent(1)->SetEnabled(false);
    iGUIComponent* second = Gui().FindGroup(kSceneGroup)->GetComponent(1002);
    // The stop event names the sparkle window, 1002, while the line above disables a watched
    // window, 1. The next frame drops both entries.
    Post(EVT_SPARKLE_STOP, second);
    Frame();
    EXPECT_TRUE(m_hud->GetSparkles().Entries().empty());
    // The group gone: nothing is read of its windows.
    Sparkle(3, 0.1f);
    Gui().RemoveGroup(kSceneGroup);
    Frame();
    EXPECT_TRUE(m_hud->GetSparkles().Entries().empty());
}

TEST_F(SparkleTest, NoSparkleWhileTheGroupTakesNoInput)
{
    Sparkle(1, 0.1f);
    Gui().ShowGroup(103014, false, false); // an opaque group on top
    // Seven seconds outlast the 0.1 s period and the 5.25 s gap, so a sparkle is due when the
    // cover goes. It pops once, not once for each period missed.
    Frames(60 * 7);
    EXPECT_EQ(guimgr::CountEvents(EVT_SPARKLE_POP), 0);
    Gui().HideGroup(103014);
    Frames(2);
    EXPECT_EQ(guimgr::CountEvents(EVT_SPARKLE_POP), 1);
}

} // namespace
