/*
 * Checks the actions that change windows, the layer view, input and video playback. A test loads
 * XML, plays an action by id and compares its target after chosen frames; spriteGuid 1 means
 * m_window and 2 means m_other. Values read right after Play show the start state, since the clock
 * has not moved yet. Cancelling differs by action: a move keeps running until its planned time,
 * while a shake ends at once.
 */
#include "ActionTestSupport.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/framework/actions/CPath.h"
#include "game/framework/actions/CPlay.h"
#include "game/framework/actions/CRotateUVRel.h"
#include "game/framework/actions/CZoom.h"
#include "game/framework/actions/layerTransform.h"
#include "game/framework/sceneCoords.h"

#include <cmath>
#include <numbers>

using namespace actiontest;
using guimgr::CountEvents;
using guimgr::Events;

namespace {

constexpr float kNear = 1e-5f;

// EXPECT_NEAR accepts a difference equal to the tolerance, so passing 0.0f asks for the exact
// value.
void ExpectNear(const Vec2& actual, const Vec2& expected, float tolerance = kNear)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST_F(ActionTest, AMoveOfTwoSecondsEndsAtTwoSecondsOnItsEndPoint)
{
    ASSERT_TRUE(LoadActions(R"(<action name="move" id="1" spriteGuid="1" time="2"
        startX="200" startY="100" endX="600" endY="500"/>)"));
    m_window->SetVisible(false);
    Actions::IAction* move = List().Find(1);
    List().Play(1, false);
    EXPECT_TRUE(m_window->IsVisible());
    ExpectNear(*m_window->GetPosition(), ToScenePoint(200, 100));
    Frame(1.0);
    EXPECT_EQ(Finishes(move), 0);
    Frame(1.0);
    EXPECT_EQ(Finishes(move), 1);
    // The end point has to be set as it stands; an interpolated value could miss it by rounding.
    ExpectNear(*m_window->GetPosition(), ToScenePoint(600, 500), 0.0f);
}

// After the cancel at 1.0 s the window stands still, yet the action counts as running until 2.0 s,
// so whatever waits for its end waits the full time.
TEST_F(ActionTest, ACancelledMoveStopsAtOnceButEndsAtItsPlannedTime)
{
    ASSERT_TRUE(LoadActions(R"(<action name="move" id="1" spriteGuid="1" time="2" endX="600" endY="500"/>)"));
    List().Play(1, false);
    Frame(1.0);
    List().Cancel(1);
    const Vec2 stopped = *m_window->GetPosition();
    Frame(0.5);
    ExpectNear(*m_window->GetPosition(), stopped, 0.0f);
    EXPECT_TRUE(List().IsRunning(1));
    Frame(0.5);
    EXPECT_FALSE(List().IsRunning(1));
}

TEST_F(ActionTest, MoveToAlwaysEndsOnItsPointAndMoveRelAddsUp)
{
    ASSERT_TRUE(LoadActions(R"(
        <action name="moveto" id="1" spriteGuid="1" time="1" endX="640" endY="384" centered="yes"/>
        <action name="moverel" id="2" spriteGuid="2" time="1" deltaX="100" deltaY="50"/>)"));
    const Vec2 target = ToScenePoint(640, 384);
    for (const Vec2 start : {Vec2{0.3f, 0.3f}, Vec2{-0.4f, 0.1f}}) {
        m_window->SetCentre(start);
        List().Play(1, false);
        Frame(1.0);
        ExpectNear(m_window->GetCentre(), target);
    }
    const Vec2 before = m_other->GetCentre();
    List().Play(2, false);
    Frame(1.0);
    List().Play(2, false);
    Frame(1.0);
    const Vec2 delta = pixelSizeToWorld(100, 50);
    // Two runs add up to 200 by 100 pixels. The y part is subtracted because a positive deltaY
    // moves the window towards smaller y.
    ExpectNear(m_other->GetCentre(), {before.x + 2 * delta.x, before.y - 2 * delta.y});
}

// The alpha of 0.7 is replaced by alfaStart at once. Scale sizes are factors of the window's own
// size: 0.5 x 0.1 gives 0.05, and 1 gives 0.1 again.
TEST_F(ActionTest, FadeAndScaleReachTheirEndValues)
{
    ASSERT_TRUE(LoadActions(R"(
        <action name="fade" id="1" spriteGuid="1" alfaStart="0" alfaEnd="1" time="1"/>
        <action name="scale" id="2" spriteGuid="2" sizeStart="0.5" sizeEnd="1" time="1"/>)"));
    m_window->SetVisible(false);
    m_window->SetAlpha(0.7f);
    List().Play(1, false);
    EXPECT_TRUE(m_window->IsVisible());
    EXPECT_EQ(m_window->GetAlpha(), 0.0f);
    List().Play(2, false);
    ExpectNear(*m_other->GetSize(), {0.05f, 0.05f});
    Frame(1.0);
    EXPECT_EQ(m_window->GetAlpha(), 1.0f);
    ExpectNear(*m_other->GetSize(), {0.1f, 0.1f});
    EXPECT_FALSE(List().IsRunning(1));
    EXPECT_FALSE(List().IsRunning(2));
}

// At half time only the limits of the angle are checked, so the shape of the tween is left open.
// The second action has no start angle and must take over the reached one without a jump.
TEST_F(ActionTest, RotateAboutToGoesOnFromWhereTheRotateStopped)
{
    ASSERT_TRUE(LoadActions(R"(
        <action name="rotate" id="1" spriteGuid="1" angleStart="0" angleEnd="1" time="1"/>
        <action name="rotateaboutto" id="2" spriteGuid="1" angleEnd="2" time="1" x="640" y="384"/>)"));
    List().Play(1, false);
    Frame(0.5);
    List().Cancel(1);
    const float reached = m_window->GetRotation();
    EXPECT_GT(reached, 0.0f);
    EXPECT_LT(reached, 1.0f);
    List().Play(2, false);
    EXPECT_NEAR(m_window->GetRotation(), reached, kNear);
    Frame(1.0);
    EXPECT_NEAR(m_window->GetRotation(), 2.0f, kNear);
}

// A run adds a quarter turn, 1.5707964, to the angle the last one left, which gives pi after two.
// The 1.2 s go safely past the end at 1 s.
TEST_F(ActionTest, RotateUVRelPlayedTwiceTurnsTheTextureTwice)
{
    ASSERT_TRUE(LoadActions(R"(<action name="rotateuvrel" id="1" spriteGuid="1" angleEnd="1.5707964" time="1"/>)"));
    auto* turn = static_cast<Actions::CRotateUVRel*>(List().Find(1));
    for (int run = 0; run < 2; ++run) {
        List().Play(1, false);
        Run(1.2);
        EXPECT_FALSE(turn->IsRunning());
    }
    EXPECT_NEAR(turn->GetAngle(), std::numbers::pi_v<float>, kNear);
    // Corner 0 starts at (0, 1); half a turn about the middle takes it to (1, 0).
    ExpectNear(*m_window->GetCornerUV(0), {1.0f, 0.0f});
}

TEST_F(ActionTest, APathRunsAtTimeOverPointsUnitsPerSecond)
{
    ASSERT_TRUE(LoadActions(R"(<action name="path" id="1" spriteGuid="1" time="0.3">
        <points units="camera"><point x="0" y="0"/><point x="0.1" y="0"/><point x="0.1" y="0.1"/></points>
    </action>)"));
    auto* path = static_cast<Actions::CPath*>(List().Find(1));
    EXPECT_NEAR(path->GetSpeed(), 0.1f, kNear);
    List().Play(1, false);
    Frame(0.5);
    ExpectNear(m_window->GetCentre(), {0.05f, 0.0f}, 1e-4f);
    Frame(1.0);
    ExpectNear(m_window->GetCentre(), {0.1f, 0.05f}, 1e-4f);
    EXPECT_TRUE(path->IsRunning());
    Frame(0.6);
    ExpectNear(m_window->GetCentre(), {0.1f, 0.1f});
    EXPECT_FALSE(path->IsRunning());
}

// With time 2 the colour reaches the end colour at 1 s and the start colour at 2 s. It then holds
// the end colour for another 2 s; the checks at 3.8 s and 4.3 s enclose the end at 4 s.
TEST_F(ActionTest, TiltThereAndBackEndsOnTheEndColourTimeAfterIt)
{
    ASSERT_TRUE(LoadActions(R"(<action name="tilt" id="1" spriteGuid="1" time="2" style="125"
        colorStart="#000000" colorEnd="#ffffff"/>)"));
    List().Play(1, false);
    Frame(1.0);
    EXPECT_NEAR(m_window->GetColour().x, 1.0f, kNear);
    Frame(1.0);
    EXPECT_NEAR(m_window->GetColour().x, 0.0f, kNear) << "back at the start colour";
    Frame(0.1);
    EXPECT_EQ(m_window->GetColour().x, 1.0f) << "then it shows the end colour";
    Run(1.7);
    EXPECT_TRUE(List().IsRunning(1));
    Run(0.5);
    EXPECT_FALSE(List().IsRunning(1));
    EXPECT_EQ(Finishes(List().Find(1)), 1);
}

// The time is split into thirds: 1 s zooming in, 1 s held, 1 s zooming out. Input is blocked from
// Play on, and the rectangle set here has to come back at the end.
TEST_F(ActionTest, AZoomRunsThreePhasesAndPutsViewAndInputBack)
{
    Gui().SetInputRect(-0.5f, 0.5f, 0.5f, -0.5f);
    ASSERT_TRUE(LoadActions(R"(<action name="zoom" id="1" time="3" factor="2" x="840" y="284"/>)"));
    auto* zoom = static_cast<Actions::CZoom*>(List().Find(1));
    List().Play(1, false);
    EXPECT_FALSE(Gui().IsPointInInputRects(0.0f, 0.0f));
    EXPECT_EQ(zoom->GetPhase(), 1);
    Frame(1.0);
    // The reference is read again after later frames, so the function must hand out the live
    // transform and not a copy.
    const Actions::sLayerTransform& layer = Actions::GetLastActionLayerTransform();
    EXPECT_EQ(zoom->GetPhase(), 2);
    EXPECT_NEAR(layer.zoom, 2.0f, kNear);
    const Vec2 start = ToScenePoint(640, 384);
    const Vec2 target = ToScenePoint(840, 284);
    // The offset is the plain difference between the two points and is not multiplied by the
    // factor.
    ExpectNear(layer.offset, {start.x - target.x, start.y - target.y});
    Frame(1.0);
    EXPECT_EQ(zoom->GetPhase(), 3);
    EXPECT_NEAR(layer.zoom, 2.0f, kNear) << "held";
    Frame(0.5);
    EXPECT_GT(layer.zoom, 1.0f);
    EXPECT_LT(layer.zoom, 2.0f);
    Frame(0.5);
    EXPECT_FALSE(zoom->IsRunning());
    EXPECT_EQ(layer.zoom, 1.0f);
    ExpectNear(layer.offset, {0.0f, 0.0f});
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
    EXPECT_FALSE(Gui().IsPointInInputRects(0.7f, 0.0f)) << "the rectangle it found, not the whole screen";
}

// The transform outlives the actions that set it, so an action destroyed midway has to put it
// back, or the view would stay zoomed or shifted.
TEST_F(ActionTest, LeavingTheSceneMidZoomOrMidShakeRestoresTheView)
{
    ASSERT_TRUE(LoadActions(R"(
        <action name="zoom" id="1" time="3"  x="840" y="284"/>
        <action name="shake" id="2" time="2" amplitude="0.1"/>)"));
    List().Play(1, false);
    Frame(0.5);
    EXPECT_NE(Actions::GetLastActionLayerTransform().zoom, 1.0f);
    Actions::ReleaseActions();
    EXPECT_EQ(Actions::GetLastActionLayerTransform().zoom, 1.0f);
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));

    ASSERT_TRUE(LoadActions(R"(<action name="shake" id="2" time="2" amplitude="0.1"/>)"));
    List().Play(2, false);
    Frame(0.9);
    EXPECT_NE(Actions::GetLastActionLayerTransform().offset.x, 0.0f);
    List().Cancel(2);
    EXPECT_FALSE(List().IsRunning(2));
    ExpectNear(Actions::GetLastActionLayerTransform().offset, {0.0f, 0.0f});
    List().Play(2, false);
    Run(2.2);
    EXPECT_FALSE(List().IsRunning(2)) << "a shake ends after its time";
    ExpectNear(Actions::GetLastActionLayerTransform().offset, {0.0f, 0.0f});
}

// Knows a single clip, whose 100 frames at 25 per second make 4 s. The play actions name no scene,
// so the group they ask for has to be the current scene's.
bool TestClip(int group, int video, Actions::sVideoClipInfo& out)
{
    if (group != kSceneGroup || video != 3)
        return false;
    out.fps = 25.0f;
    out.duration = 4.0f;
    out.frameCount = 100;
    return true;
}

// The length follows from the frame numbers: (35 - 10) / 25 = 1 s. Without an end it is counted up
// to the frame count, (100 - 50) / 25 = 2 s, although the last frame shown is 99.
TEST_F(ActionTest, PlayingFramesTenToThirtyFiveAtTwentyFiveFramesLastsOneSecond)
{
    Actions::SetVideoClipLookup(&TestClip);
    ASSERT_TRUE(LoadActions(R"(
        <action name="play" id="1" videoGuid="3" start="10" end="35"/>
        <action name="play" id="2" videoGuid="4"/>
        <action name="play" id="3" videoGuid="3" start="50"/>)"));
    // The lookup is removed before the first play, so the actions must have read their clip data
    // while loading.
    Actions::SetVideoClipLookup(nullptr);
    auto* play = static_cast<Actions::CPlay*>(List().Find(1));
    EXPECT_NEAR(play->GetTime(), 1.0f, kNear);
    List().Play(1, false);
    ASSERT_EQ(CountEvents(EVT_SOVIDEO_PLAY), 1);
    // The recorded pointer is followed after Play has returned, so the range must outlive that
    // call.
    const auto* range = static_cast<const Actions::sVideoFrameRange*>(Events().front().data);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->firstFrame, 10);
    EXPECT_EQ(range->lastFrame, 35);
    EXPECT_EQ(Events().front().param, 3);
    Frame(0.9);
    EXPECT_TRUE(play->IsRunning());
    Frame(0.1);
    EXPECT_FALSE(play->IsRunning());

    auto* rest = static_cast<Actions::CPlay*>(List().Find(3));
    EXPECT_NEAR(rest->GetTime(), 2.0f, kNear);
    EXPECT_EQ(rest->GetRange().lastFrame, 99);

    List().Play(2, false); // no such video: 0.01 s, and the video still hears of it
    EXPECT_EQ(CountEvents(EVT_SOVIDEO_PLAY), 2);
    Frame(0.02);
    EXPECT_FALSE(List().IsRunning(2));
}

// A sparkle needs both the flag and a switch to enabled; a missing enable attribute means on.
// Disabling blocks input but leaves the window visible.
TEST_F(ActionTest, EnableSwitchesInputAndShowsASparkleOnlyWhenSwitchingOn)
{
    ASSERT_TRUE(LoadActions(R"(
        <action name="enable" id="1" sceneGuid="5" spriteGuid="1" enable="false" sparkle="true"/>
        <action name="enable" id="2" sceneGuid="5" spriteGuid="1" sparkle="true" type="2"/>)"));
    cSparkleInfo seen;
    guimgr::OnEvent() = [&](int id, void* data, int) {
        if (id == EVT_SHOW_SPARKLE && data)
            seen = *static_cast<cSparkleInfo*>(data);
    };
    List().Play(1, false);
    EXPECT_FALSE(m_window->IsEnabled());
    EXPECT_TRUE(m_window->IsVisible());
    EXPECT_EQ(CountEvents(EVT_SHOW_SPARKLE), 0);
    List().Play(2, false);
    EXPECT_TRUE(m_window->IsEnabled());
    ASSERT_EQ(CountEvents(EVT_SHOW_SPARKLE), 1);
    EXPECT_EQ(seen.target, m_window);
    EXPECT_EQ(seen.associationType, 2);
    ASSERT_NE(seen.sparkleWindow, nullptr);
    EXPECT_EQ(seen.sparkleWindow->GetId(), 10001);
    EXPECT_NEAR(seen.x, m_window->GetCentre().x, kNear);
    EXPECT_EQ(Finishes(List().Find(2)), 1);
    // The listener holds a reference to the local variable seen, so it has to go before the test
    // returns.
    guimgr::OnEvent() = nullptr;
}

// The refusal comes while loading, with one logged error. Playing and cancelling by that id must
// still be harmless.
TEST_F(ActionTest, SpriteAnimationOfAWindowWithoutFramesIsRefused)
{
    ASSERT_TRUE(LoadActions(R"(<action name="spriteanim" id="1" spriteGuid="1"/>)"));
    EXPECT_EQ(m_log.ErrorsFrom("CSpriteAnimation"), 1);
    List().Play(1, false);
    Run(1.0);
    EXPECT_FALSE(List().IsRunning(1));
    List().Cancel(1);
}

TEST_F(ActionTest, ComponentActionsWithoutAnyTargetDoNothing)
{
    Gui().DeleteGroupNow(kGroup);
    m_window = m_other = nullptr;
    ASSERT_TRUE(LoadActions(R"(
        <action name="sequence" id="1">
            <action name="move" time="1"/><action name="fade" time="1"/>
        </action>
        <action name="path" id="2" time="1"><points><point x="1" y="1"/><point x="2" y="2"/></points></action>
        <action name="tilt" id="3" time="1"/>
        <action name="rotateuvrel" id="4" time="1"/>
        <action name="spriteanim" id="5"/>
        <action name="enable" id="6" sparkle="yes"/>
        <action name="rotateabout" id="7" sceneGuid="999" spriteGuid="77"/>
        <action name="animtexture" id="8" time="1"/>
        <action name="collection" id="9"><action name="scaleabout" time="1"/></action>)"));
    for (int id = 1; id <= 9; ++id)
        List().Play(id, false);
    Run(2.0);
    // The longest time given is 1 s, so after 2 s none of these may still be waiting for a missing
    // target. The containers 1 and 9 are left out and only have to bear a cancel.
    for (int id = 2; id <= 8; ++id)
        EXPECT_FALSE(List().IsRunning(id)) << id;
    List().Cancel(1);
    List().Cancel(9);
    EXPECT_EQ(CountEvents(EVT_SHOW_SPARKLE), 0);
}

} // namespace
