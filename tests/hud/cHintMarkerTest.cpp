/*
 * Shows hint markers on a running HUD and follows them through their course by the events they
 * send. A marker starts from a scene's target, a marker record or a hidden object, then reports
 * kFadedIn, kHeld and kFadedOut in that order, and its group hides at the end. The fixture stores
 * one hint so that a marker has one to use. Waiting for an event clears the log, so a test has to
 * wait for the events in the order they come.
 */
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cAnimatedWindow.h"
#include "HintTestSupport.h"
#include "game/hud/cHintMarker.h"
#include "game/state/cHiddenObject.h"
#include "game/state/cHintTarget.h"

#include <cmath>

using namespace hudtest;
using guimgr::CountEvents;
using guimgr::Events;

namespace {

constexpr float kStep = 0.005f;

class HintMarkerTest : public HudSoundTest {
protected:
    void SetUp() override
    {
        HudSoundTest::SetUp();
        m_profile->gameDifficulty = 1;
        m_profile->hints = 1;
        StartHud();
        Post(EVT_HUD_NORMAL_MODE);
    }

    iGUIComponent* Part(int id) { return Gui().FindGroup(cHintMarker::kGroup)->GetComponent(id); }
    // Runs frames until the event has been dispatched; the seconds that took, or -1.
    float SecondsUntil(int eventId, float limit = 5.0f)
    {
        for (float t = 0.0f; t < limit; t += kStep) {
            // Clearing before each frame makes the count cover this frame alone, so an event sent
            // before the call is not mistaken for the awaited one. The result is t + kStep because
            // the event falls within the frame that starts at t.
            Events().clear();
            Frame(kStep);
            if (CountEvents(eventId) > 0)
                return t + kStep;
        }
        return -1.0f;
    }
    void ShowSceneHint(float x, float y, int arrow = -1)
    {
        // The target lives only until this function returns, so it must be used while Post runs.
        // The tests read the result straight afterwards, without a frame between.
        cHintTarget target;
        target.x = x;
        target.y = y;
        // An arrow of -1 means rings; 0 to 5 choose one of the six directions.
        target.last = arrow;
        Post(EVT_HINT_SHOW_POS, &target, -1);
    }
};

struct TimingCase {
    const char* name;
    bool fromScene; // a scene's answer (T = 0.5) or a marker posted directly (T = 0.7)
    // All three times are multiples of the unit T: 0.5 T, 3 T and 1.15 T. With T = 0.5 that gives
    // 0.25, 1.5 and 0.575 s; with T = 0.7 it gives 0.35, 2.1 and 0.805 s.
    float fadeIn, hold, fadeOut;
};

class HintMarkerTiming : public HintMarkerTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(HintMarkerTiming, FadesInHoldsAndFadesOutOnItsTimeUnit)
{
    const TimingCase c = GetParam();
    if (c.fromScene) {
        ShowSceneHint(0.1f, 0.1f);
    } else {
        HintMarker marker;
        marker.first = {0.1f, 0.1f};
        Post(cHintMarker::kShow, &marker, -1);
    }
    EXPECT_TRUE(Gui().IsGroupShown(cHintMarker::kGroup));
    // Two and a half frames are 0.0125 s. Each wait is measured from the frame that brought the
    // previous event, so rounding to whole frames needs some room.
    const float tolerance = 2.5f * kStep;
    EXPECT_NEAR(SecondsUntil(cHintMarker::kFadedIn), c.fadeIn, tolerance);
    EXPECT_FLOAT_EQ(Part(1)->GetAlpha(), 1.0f);
    EXPECT_NEAR(SecondsUntil(cHintMarker::kHeld), c.hold, tolerance);
    EXPECT_TRUE(Gui().IsGroupShown(cHintMarker::kGroup));
    EXPECT_NEAR(SecondsUntil(cHintMarker::kFadedOut), c.fadeOut, tolerance);
    EXPECT_FALSE(Gui().IsGroupShown(cHintMarker::kGroup));
    EXPECT_FALSE(State().markerShown);
    // The unit returns to 0.7 when a marker ends, so a scene's 0.5 does not leak into the next
    // direct marker.
    EXPECT_FLOAT_EQ(State().markerTimeUnit, 0.7f);
}

INSTANTIATE_TEST_SUITE_P(Units, HintMarkerTiming,
                         ::testing::Values(TimingCase{"SceneHint", true, 0.25f, 1.5f, 0.575f},
                                           TimingCase{"DirectMarker", false, 0.35f, 2.1f, 0.805f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HintMarkerTest, ARingMarkerShowsAtThePointWithItsSoundAndUsesTheHint)
{
    LoadSounds({cHintMarker::kSound});
    ShowSceneHint(0.1f, -0.2f);
    EXPECT_TRUE(Playing(cHintMarker::kSound));
    // The hint is spent and the countdown restarted as soon as the marker shows, before a single
    // frame has run.
    EXPECT_EQ(m_profile->hints, 0);
    EXPECT_FLOAT_EQ(m_profile->hintRechargeAmount, 35.0f);
    EXPECT_FLOAT_EQ(Part(1)->GetOffset()->x, 0.1f);
    EXPECT_FLOAT_EQ(Part(1)->GetOffset()->y, -0.2f);
    EXPECT_FLOAT_EQ(Part(1)->GetAlphaMultiplier(0), 1.0f);
    // Only the ring is ever seen.
    for (int unseen : {0, 2, 4, 10, 12})
        EXPECT_FLOAT_EQ(Part(unseen)->GetAlphaMultiplier(0), 0.0f) << unseen;
    // After 20 steps of 0.05 s, one second in all, parts 1 and 2 have turned in opposite
    // directions, although part 2 is kept unseen by its multiplier.
    Frames(20, 0.05f);
    EXPECT_LT(Part(1)->GetRotation(), -0.1f);
    EXPECT_GT(Part(2)->GetRotation(), 0.1f);
}

TEST_F(HintMarkerTest, AnArrowReplacesTheRingsAndPulsesInItsDirection)
{
    ShowSceneHint(0.0f, -0.3f, 3);
    EXPECT_FLOAT_EQ(Part(1)->GetAlphaMultiplier(0), 0.0f);
    cAnimatedWindow* arrow = Part(3)->AsAnimatedWindow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetFrameCount(), 4);
    EXPECT_TRUE(arrow->IsLooping());
    EXPECT_FLOAT_EQ(Part(3)->GetOffset()->y, -0.3f);
    // 60 steps of 0.01 s are 0.6 s, past the 0.25 s fade-in and well inside the hold.
    Frames(60, kStep * 2);
    EXPECT_GT(Part(3)->GetAlpha(), 0.9f);

    // The next marker starts from the saved states: rings again, no arrow.
    Frames(600, kStep * 2);
    // The 6 s before this outlast the whole 2.325 s course, so this marker starts after the arrow
    // has ended.
    ShowSceneHint(0.1f, 0.1f);
    EXPECT_FLOAT_EQ(Part(1)->GetAlphaMultiplier(0), 1.0f);
    EXPECT_FLOAT_EQ(Part(3)->GetAlpha(), 0.0f);
}

TEST_F(HintMarkerTest, AnArrowBeyondTheSixDirectionsShowsNothing)
{
    ShowSceneHint(0.0f, 0.0f, 6);
    EXPECT_FLOAT_EQ(Part(1)->GetAlphaMultiplier(0), 0.0f);
    EXPECT_EQ(Part(3)->AsAnimatedWindow()->GetFrameCount(), 0);
    // It still runs its course.
    EXPECT_GT(SecondsUntil(cHintMarker::kFadedOut), 0.0f);
}

TEST_F(HintMarkerTest, AHiddenObjectWithTwoPointsGetsTheSecondRingsAMomentLater)
{
    cHiddenObject object;
    object.SetTwoPoints({-0.2f, 0.1f}, {0.3f, -0.1f});
    Post(EVT_HO_HINT_OBJECT, &object, -1);
    EXPECT_FLOAT_EQ(Part(1)->GetOffset()->x, -0.2f);
    // The second ring still sits at its default offset and moves only with kNextPoint.
    EXPECT_FLOAT_EQ(Part(11)->GetOffset()->x, 0.0f);
    EXPECT_NEAR(SecondsUntil(cHintMarker::kNextPoint), 0.1f, 2.5f * kStep);
    EXPECT_FLOAT_EQ(Part(11)->GetOffset()->x, 0.3f);
    EXPECT_FLOAT_EQ(Part(11)->GetOffset()->y, -0.1f);
    // A round with nothing left sends no object: nothing shows.
    Post(cHintMarker::kFadedOut);
    // The kFadedOut posted by hand ends the first marker at once, so markerShown can be true
    // afterwards only if the null object showed one.
    Post(EVT_HO_HINT_OBJECT, nullptr, -1);
    EXPECT_FALSE(State().markerShown);
}

TEST_F(HintMarkerTest, AMarkerWithoutAStoredHintLeavesNoDebt)
{
    m_profile->hints = 0;
    HintMarker marker;
    Post(cHintMarker::kShow, &marker, -1);
    EXPECT_EQ(m_profile->hints, 0);
}

TEST_F(HintMarkerTest, StartingTheHudAgainDropsAMarkerHalfWay)
{
    ShowSceneHint(0.1f, 0.1f);
    // 0.1 s is short of the 0.25 s fade-in, so kFadedIn is still due when the HUD stops. Its
    // absence in the second after the restart shows that the old fade was dropped.
    Frames(10, 0.01f);
    Cartridges().Stop(cUICartridge::kCartridgeId);
    StartHud();
    EXPECT_FALSE(State().markerShown);
    EXPECT_FLOAT_EQ(State().markerTimeUnit, 0.7f);
    EXPECT_LT(SecondsUntil(cHintMarker::kFadedIn, 1.0f), 0.0f);
}

} // namespace
