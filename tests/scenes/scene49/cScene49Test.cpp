/*
 * Runs the puzzle scene cScene49 against a simulated clock, mouse and profile, and judges it by
 * the events it sends, the state of its windows and its getters. A typical test enters the scene,
 * posts events or places the pointer, steps time with Frame, Run or RunUntil, then looks at the
 * recorder. The recorder keeps what it has seen until it is cleared, so a test clears it before
 * counting what one action causes. Times add up across calls within a test, so changing one Run
 * shifts the checks that follow it. The profile outlives a visit, which lets tests leave and enter
 * again to see what was saved.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HudStandIns.h"
#include "support/scenekit/TestPointer.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/actions/ActionList.h"
#include "game/framework/sceneCoords.h"
#include "game/scenekit/sceneIds.h"
#include "game/scenes/scene49/cScene49.h"
#include "game/scenes/scene49/rockTempleHall.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene49;
using View = cScene49::CSO3DView;
constexpr int kScene = 49;
constexpr int kGuid = S::kGuid;
// Serves both as the parameter of EVT_SET_BACK_TARGET and as the id of the event that RunUntil
// waits for when the player is sent back.
constexpr int kGotoScene31 = 110122;
// Pi / 180. A figure counts as aligned once both of its angles are within this many radians of 0.
constexpr float kOneDegree = 0.017453292f;
// Lines per figure 1-10.
constexpr int kLinesPerFigure[S::kFigureCount] = {25, 93, 52, 90, 76, 48, 46, 59, 83, 57};

// Fixture shared by all the tests here. It adds to the generic scene fixture the files, the
// listener and the pointer that this scene's tests use, and short ways to reach its windows and
// view.
class cScene49Test : public DataDrivenSceneTest<cScene49> {
protected:
    // The base set-up comes first because the steps after it build on the fixture. The assertion
    // is fatal: if no scene files are written, GoogleTest does not run the test body, so a missing
    // set-up is not mistaken for a scene failure.
    void SetUp() override
    {
        DataDrivenSceneTest<cScene49>::SetUp();
        InstallGameParts(0);
        cEventQueue::Instance().AddListener(&CollectAsTheHudDoes);
        ASSERT_GT(WriteSceneFiles(), 0);
    }

    // Reads one bit of the record of scene 31, not of scene 49: the marker belongs to the parent
    // hall's map.
    bool HallMarked() { return (Record(31).map_sceneDiscoveredInterests >> S::kHallMapInterest) & 1; }
    iGUIComponent* Window(int id) { return Find(kGuid, id); }
    // Call it only during an unsolved visit. GetView gives null on a solved visit and after
    // leaving, and the null check here does not stop the function before it dereferences the
    // pointer.
    View& TheView()
    {
        View* view = m_scene.GetView();
        EXPECT_NE(view, nullptr);
        return *view;
    }
    // The reference point's side of the centre, as signs.
    std::pair<float, float> ReferenceQuadrant()
    {
        // The same centre, (640, 384), is what the view adds to its turned points, so the signs
        // tell on which side of the figure the reference point lies.
        const Vec2 centre = ToScenePoint(640, 384);
        const Vec2 r = m_scene.GetRotation().reference;
        // A coordinate exactly on the centre counts as -1. The scene keeps the reference point at
        // least 50 pixels away on both axes, so that case does not arise from its own set-up.
        return {r.x > centre.x ? 1.0f : -1.0f, r.y > centre.y ? 1.0f : -1.0f};
    }
    // Moves on without turning the current figure straight, then lets one frame pass. Called
    // during the tenth figure it does not set up another one but ends the puzzle.
    void NextFigure()
    {
        Post(S::kEvtNextFigure);
        Frame(kFrameStep);
    }

    TestPointer m_pointer;
};

// --- The 3-D view ---

TEST_F(cScene49Test, WithoutARotationEveryWindowSitsAtItsModelPointMovedByTheCentre)
{
    EnterScene();
    const Vec2 centre = ToScenePoint(640, 384);
    View& view = TheView();
    view.SetRotation(0.0f, 0.0f, 0.0f);
    // The 22 are figure 1's own components, the picture at index 0 and stars 1 to 21. The dust
    // comes on top.
    ASSERT_EQ(view.GetPoints().size(), 22u + View::kDustCount);
    for (const auto& point : view.GetPoints()) {
        // Depth plays no part in the expected position: the projection drops z and has no
        // perspective.
        const Vec2 at = point->window->GetCentre();
        EXPECT_NEAR(at.x, point->model.x + centre.x, 1e-5f) << point->window->GetId();
        EXPECT_NEAR(at.y, point->model.y + centre.y, 1e-5f) << point->window->GetId();
    }
}

TEST_F(cScene49Test, ATurnedPointLandsWhereTheRowVectorProductPutsIt)
{
    EnterScene();
    View& view = TheView();
    view.Clear();
    // The dust window merely lends its window to a hand-picked model point. Clearing the view
    // first leaves this as its only point.
    View::Point* point = view.AddPoint(Window(View::kDustFirst), 0.2f, 0.1f, 0.4f);
    view.SetRotation(3.14159265f / 6.0f, -3.14159265f / 4.0f, 0.0f);
    // About x by 30 degrees: (0.2, 0.1 cos - 0.4 sin, 0.1 sin + 0.4 cos) = (0.2, -0.1133975, 0.3964102);
    // then about y by -45 degrees: x' = (0.2 - 0.3964102) cos 45, z' = (0.2 + 0.3964102) cos 45.
    const Vec2 centre = ToScenePoint(640, 384);
    // The centre is added to x and y after the turn, while z stays relative to the figure's
    // middle. Turning about y before x would give other numbers.
    EXPECT_NEAR(point->placed.x, -0.1388834f + centre.x, 1e-5f);
    EXPECT_NEAR(point->placed.y, -0.1133975f + centre.y, 1e-5f);
    EXPECT_NEAR(point->placed.z, 0.4217274f, 1e-5f);
    EXPECT_NEAR(Window(View::kDustFirst)->GetCentre().x, point->placed.x, 1e-5f);
    EXPECT_NEAR(Window(View::kDustFirst)->GetCentre().y, point->placed.y, 1e-5f);
}

TEST_F(cScene49Test, LinesTakeThePoolInOrderRunFromPointToPointAndTheHundredAndFirstIsRefused)
{
    EnterScene();
    View& view = TheView();
    view.Clear();
    View::Point* a = view.AddPoint(Window(View::kDustFirst), -0.1f, 0.0f, 0.0f);
    View::Point* b = view.AddPoint(Window(View::kDustFirst + 1), 0.2f, 0.4f, 0.0f);
    // It differs from the first point in depth only, so without a rotation both land on the same
    // spot of the screen.
    View::Point* same = view.AddPoint(Window(View::kDustFirst + 2), -0.1f, 0.0f, 0.3f);
    view.SetRotation(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < View::kMaxLines; ++i) {
        // The first line gets the two coinciding points and the other 99 the distinct pair, so a
        // single fill of the pool covers both the degenerate and the ordinary case.
        View::Line* line = view.AddLine(a, i == 0 ? same : b);
        ASSERT_NE(line, nullptr) << i;
        EXPECT_EQ(line->windowId, View::kLinePoolFirst + i);
        EXPECT_EQ(line->window, Window(View::kLinePoolFirst + i));
        EXPECT_TRUE(line->window->IsVisible());
    }
    // With all 100 pool windows in use the call returns null and leaves the list of lines as it
    // was.
    EXPECT_EQ(view.AddLine(a, b), nullptr);
    EXPECT_EQ(view.GetLines().size(), 100u);

    // Two points in one place: a line of length 0, not turned.
    const iGUIComponent* flat = Window(View::kLinePoolFirst);
    // Both differences are 0 here, so a length or angle found by dividing them would not be a
    // number.
    EXPECT_NEAR(flat->GetSize()->x, 0.0f, 1e-6f);
    EXPECT_NEAR(flat->GetRotation(), 0.0f, 1e-6f);
    // A strip 0.0025 high from a' to b', turned about a'.
    iGUIComponent* line = Window(View::kLinePoolFirst + 1);
    // The points are 0.3 apart in x and 0.4 in y, so the length is sqrt(0.09 + 0.16) = 0.5.
    EXPECT_NEAR(line->GetSize()->x, 0.5f, 1e-5f);
    EXPECT_NEAR(line->GetSize()->y, View::kLineHeight, 1e-7f);
    // A line is placed by its position at the first point, whereas a point's window is placed by
    // its centre.
    EXPECT_NEAR(line->GetPosition()->x, a->placed.x, 1e-6f);
    EXPECT_NEAR(line->GetPosition()->y, a->placed.y, 1e-6f);
    // atan2(0.4, 0.3) is about 0.927 radians, or 53 degrees.
    EXPECT_NEAR(line->GetRotation(), std::atan2(0.4f, 0.3f), 1e-5f);
    // Each line fades in to 0.8.
    Run(1.1);
    EXPECT_NEAR(line->GetAlpha(), 0.8f, 1e-4f);

    // A new figure hides the lines and points of the old one.
    view.Clear();
    EXPECT_FALSE(line->IsVisible());
    EXPECT_FALSE(Window(View::kDustFirst)->IsVisible());
    EXPECT_TRUE(view.GetLines().empty());
    EXPECT_TRUE(view.GetPoints().empty());
}

TEST_F(cScene49Test, TheViewMakesItsPoolAndDustAsTabledAndStopsAtTheView)
{
    EnterScene();
    for (int i = 0; i < View::kMaxLines; ++i) {
        iGUIComponent* line = Window(View::kLinePoolFirst + i);
        ASSERT_NE(line, nullptr) << i;
        EXPECT_EQ(line->GetLayer(), View::kLineLayer);
    }
    // The id just past the pool must be unused, so the pool holds exactly kMaxLines windows.
    EXPECT_EQ(CountInGroup(kGuid, View::kLinePoolFirst + View::kMaxLines), 0);
    for (int i = 0; i < View::kDustCount; ++i) {
        iGUIComponent* dust = Window(View::kDustFirst + i);
        ASSERT_NE(dust, nullptr) << i;
        EXPECT_EQ(dust->GetLayer(), 0);
        EXPECT_FALSE(dust->IsEnabled());
        EXPECT_FLOAT_EQ(dust->GetAlphaMultiplier(0), 0.5f);
        // Dividing by the world width of one pixel turns the size back into pixels. The lower
        // bound is 7.99 rather than 8 to allow for float rounding in that round trip.
        const float side = dust->GetSize()->x / pixelSizeToWorld(1, 1).x;
        EXPECT_GE(side, 7.99f);
        EXPECT_LT(side, 64.0f);
    }
    // The view takes every event the manager hands out.
    EXPECT_TRUE(m_scene.Dispatch(EVT_MOUSE_LEFT_UP, nullptr, -1));
}

// --- The figures ---

TEST_F(cScene49Test, TheTenFiguresFillTheirComponentsWithoutGapsAndOthersAreRefused)
{
    // Each figure must start right where the one before it ended, so a wrong first id or count in
    // the table shows up at the next figure or at the final check.
    int next = S::kFirstFigureComponent;
    for (int n = 1; n <= S::kFigureCount; ++n) {
        EXPECT_EQ(S::GetFigureFirst(n), next) << n;
        next += S::GetFigureCount(n);
    }
    EXPECT_EQ(next - 1, S::kLastFigureComponent);
    for (int n : {0, 11, -1})
        EXPECT_EQ(std::make_tuple(S::GetFigureFirst(n), S::GetFigureCount(n)), std::make_tuple(-1, -1)) << n;
}

TEST_F(cScene49Test, EveryFigureSetsUpItsStarsDustAndLinesBetweenStarsOnly)
{
    EnterScene();
    View& view = TheView();
    for (int n = 1; n <= S::kFigureCount; ++n) {
        m_scene.SetupFigure(n);
        const int p = S::GetFigureFirst(n);
        const int c = S::GetFigureCount(n);
        // The figure's components come first, in id order, and the dust after them. The index
        // checks below rely on this: 0 is the picture, 1 to c - 1 are stars, and from c on it is
        // dust.
        ASSERT_EQ(view.GetPoints().size(), static_cast<std::size_t>(c + View::kDustCount)) << n;
        EXPECT_EQ(view.GetPoints()[0]->window, Window(p)) << n;
        EXPECT_EQ(view.GetPoints()[static_cast<std::size_t>(c - 1)]->window, Window(p + c - 1)) << n;
        EXPECT_EQ(static_cast<int>(view.GetLines().size()), kLinesPerFigure[n - 1]) << n;
        // Every line joins two stars: never the picture (index 0), never dust.
        auto indexOf = [&view](const View::Point* point) {
            // Points are compared by address, since lines hold pointers to them. A pointer that is
            // not in the view's list gives -1, which fails the lower bound of 1 below.
            for (std::size_t i = 0; i < view.GetPoints().size(); ++i)
                if (view.GetPoints()[i].get() == point)
                    return static_cast<int>(i);
            return -1;
        };
        for (const auto& line : view.GetLines())
            for (const View::Point* end : {line->a, line->b}) {
                EXPECT_GE(indexOf(end), 1) << n;
                EXPECT_LT(indexOf(end), c) << n;
            }
        // Only this figure's stars are shown; its picture waits at alpha 0.
        EXPECT_TRUE(Visible(p + 1)) << n;
        EXPECT_FLOAT_EQ(Window(p)->GetAlpha(), 0.0f) << n;
        // Figure 1 has no predecessor whose stars could have been left showing.
        if (n > 1) {
            EXPECT_FALSE(Visible(S::GetFigureFirst(n - 1) + 1)) << n;
        }
        for (const auto& point : view.GetPoints())
            if (point->window->GetId() >= View::kDustFirst) {
                // Dust lies in a shell around the middle, from 0.25 to 1 away from it. The bounds
                // are widened slightly for rounding.
                const float r = std::sqrt(point->model.x * point->model.x + point->model.y * point->model.y +
                                          point->model.z * point->model.z);
                EXPECT_GE(r, 0.2499f);
                EXPECT_LE(r, 1.0001f);
            } else {
                // The figure's own components, picture included, get a depth from -0.5 up to but
                // not including 0.5.
                EXPECT_GE(point->model.z, -0.5f);
                EXPECT_LT(point->model.z, 0.5f);
            }
    }
    // Figure 1's lines in the given order: the first joins stars 2 and 6, the last 21 and 12.
    m_scene.SetupFigure(1);
    // Because the picture takes index 0, a star's number is also its index in this list.
    const auto& points = view.GetPoints();
    EXPECT_EQ(view.GetLines().front()->a, points[2].get());
    EXPECT_EQ(view.GetLines().front()->b, points[6].get());
    EXPECT_EQ(view.GetLines().back()->a, points[21].get());
    EXPECT_EQ(view.GetLines().back()->b, points[12].get());
}

TEST_F(cScene49Test, SixTwinkleChainsStartTwoSecondsAfterAFigureAndDimItsOwnStars)
{
    EnterScene();
    // Waits for the stars' fade-in, so that the star starts from full alpha and any drop comes
    // from the twinkle.
    Run(1.05);
    // A twinkle dims a star toward 0.35 on its way out and back.
    Post(S::kEvtTwinkle, nullptr, 110);
    const float before = Window(110)->GetAlpha();
    Run(0.2);
    EXPECT_NEAR(before, 1.0f, 1e-4f);
    EXPECT_LT(Window(110)->GetAlpha(), 0.99f);
    EXPECT_GE(Window(110)->GetAlpha(), 0.35f);
    Recorder().Clear();
    // The clock stands at 1.05 + 0.2 = 1.25 s. This brings it to 1.9 s, just before the chains are
    // due, and the next 0.2 s carries it past 2 s.
    Run(0.65);
    EXPECT_EQ(Recorder().Count(S::kEvtTwinkle), 0);
    Run(0.2);
    // A parameter of -1 marks the start of a chain; later links carry the id of the star to dim.
    int started = 0;
    for (const sRecordedEvent& e : Recorder().All())
        started += e.id == S::kEvtTwinkle && e.param == -1;
    EXPECT_EQ(started, 6);
    // Each chain goes on with another star of the figure on show, one to two seconds later.
    Recorder().Clear();
    // The longest wait between links is two seconds, so each of the six chains must have sent at
    // least one more event by now.
    Run(2.05);
    EXPECT_GE(Recorder().Count(S::kEvtTwinkle), 6);
    for (const sRecordedEvent& e : Recorder().All())
        if (e.id == S::kEvtTwinkle) {
            // Strictly greater, because the first id is the picture, which must not twinkle.
            EXPECT_GT(e.param, S::GetFigureFirst(1));
            EXPECT_LT(e.param, S::GetFigureFirst(1) + S::GetFigureCount(1));
        }
}

TEST_F(cScene49Test, AFigureStartsTurnedSixtyToOneHundredTwentyDegreesWithItsPointOffTheCentre)
{
    EnterScene();
    for (int n = 1; n <= S::kFigureCount; ++n) {
        m_scene.SetupFigure(n);
        const S::FigureRotation& r = m_scene.GetRotation();
        // The sign is free, so a figure may start turned either way about each axis.
        for (float angle : {r.angleX, r.angleY}) {
            EXPECT_GE(std::fabs(angle), 3.14159265f / 3.0f - 1e-5f) << n;
            EXPECT_LE(std::fabs(angle), 2.0f * 3.14159265f / 3.0f + 1e-5f) << n;
        }
        // With target and angle equal, the figure rests until the mouse gives it a new target.
        EXPECT_EQ(r.targetX, r.angleX);
        EXPECT_EQ(r.targetY, r.angleY);
        // 50 to 200 pixels from the centre along each axis.
        const Vec2 off = pixelSizeToWorld(1, 1);
        const Vec2 centre = ToScenePoint(640, 384);
        for (float d : {std::fabs(r.reference.x - centre.x) / off.x, std::fabs(r.reference.y - centre.y) / off.y}) {
            EXPECT_GE(d, 49.9f) << n;
            EXPECT_LT(d, 200.1f) << n;
        }
    }
}

// --- Turning and aligning ---

TEST_F(cScene49Test, TheMouseHeldAtTheReferencePointAlignsSettlesAndDissolvesTheFigure)
{
    OpenSound();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    // The reference point is where the mouse has to be for both target angles to become 0.
    m_pointer.PointAt(m_scene.GetRotation().reference);
    ASSERT_GE(RunUntil(S::kEvtAligned, 10.0), 0.0);
    const S::FigureRotation& r = m_scene.GetRotation();
    EXPECT_LE(std::fabs(r.angleX), kOneDegree);
    EXPECT_LE(std::fabs(r.angleY), kOneDegree);
    EXPECT_TRUE(m_scene.IsSettling());
    EXPECT_TRUE(sound.IsSfxPlaying(S::kSoundAligned));
    iGUIComponent* picture = Window(S::GetFigureFirst(1));
    EXPECT_TRUE(picture->IsVisible());

    // The mouse no longer turns it: the targets stay 0 wherever it goes.
    m_pointer.PointAt(pixelToWorld(100, 100));
    const double settle = RunUntil(S::kEvtSettled, 1.0);
    ASSERT_GE(settle, 0.0);
    EXPECT_TRUE(m_scene.IsSettled());
    EXPECT_LE(std::fabs(r.angleX), 0.01f);
    EXPECT_LE(std::fabs(r.angleY), 0.01f);
    // Counts from the alignment: the settling time has already passed, so this brings the total to
    // 1.05 s. The limit of 1 s in the wait above keeps the argument positive.
    Run(1.05 - settle);
    EXPECT_NEAR(picture->GetAlpha(), 0.4f, 1e-4f);
    const double dissolve = RunUntil(S::kEvtDissolve, 3.0);
    // Measures from the settling to the dissolve. If settling took 0.4 s, the run above covered
    // 0.65 s and this wait should return about 1.85 s, together 2.5 s.
    EXPECT_NEAR(dissolve + 1.05 - settle, 2.5, 0.05);
    EXPECT_EQ(r.targetX, 0.0f);
    EXPECT_EQ(r.targetY, 0.0f);
    EXPECT_EQ(Recorder().Count(S::kEvtAligned), 1);
    EXPECT_EQ(Recorder().Count(S::kEvtSettled), 1);

    // The dissolve: stars fade and grow, the next figure a second later.
    EXPECT_NEAR(RunUntil(S::kEvtNextFigure, 1.5), 1.0, 0.05);
    EXPECT_EQ(m_scene.GetFigure(), 2);
    EXPECT_FALSE(m_scene.IsSettling());
    // Setting up the second figure hides the first one's stars even though their dissolve has not
    // run out.
    EXPECT_FALSE(Visible(105));
    Run(0.8);
    // The growth goes on after the star is hidden and ends at 128 by 128 pixels, 1.8 s after the
    // dissolve began.
    EXPECT_NEAR(Window(105)->GetSize()->x, pixelSizeToWorld(128, 128).x, 1e-5f);
    EXPECT_NEAR(Window(105)->GetSize()->y, pixelSizeToWorld(128, 128).y, 1e-5f);
}

TEST_F(cScene49Test, TheQuadrantOfTheReferencePointChangesFromFigureToFigure)
{
    EnterScene();
    // The signs go round in a cycle of four, so the fifth figure is back in the quadrant of the
    // first.
    const std::pair<float, float> expected[] = {{1, -1}, {-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
    for (int n = 1; n <= 5; ++n) {
        if (n > 1)
            NextFigure();
        ASSERT_EQ(m_scene.GetFigure(), n);
        EXPECT_EQ(std::make_pair(m_scene.GetSignA(), m_scene.GetSignB()), expected[n - 1]) << n;
        // Works the quadrant out from the reference point itself, so the stored signs and the
        // actual position cannot drift apart unnoticed.
        EXPECT_EQ(ReferenceQuadrant(), expected[n - 1]) << n;
    }
}

TEST_F(cScene49Test, TheCounterMarkFollowsTheFigureAndAllFadeAfterTheTenth)
{
    OpenSound();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    Run(0.6);
    // Marks count down as figures count up: figure n has id 726 - n, which gives 725 for the first
    // and 716 for the tenth.
    EXPECT_TRUE(Visible(725));
    EXPECT_NEAR(Window(725)->GetAlpha(), 1.0f, 1e-4f);
    EXPECT_FALSE(Visible(724));
    // The mark pulses between 1 and 0.85 from a second on.
    Recorder().Clear();
    Run(1.0);
    EXPECT_GE(Recorder().Count(S::kEvtMarkDim), 1);
    for (int n = 2; n <= S::kFigureCount; ++n)
        NextFigure();
    Run(0.6);
    EXPECT_TRUE(Visible(716));
    EXPECT_NEAR(Window(716)->GetAlpha(), 1.0f, 1e-4f);
    // The ninth's mark shrank to a tenth of its height and went out.
    EXPECT_NEAR(Window(717)->GetAlpha(), 0.0f, 1e-4f);

    Recorder().Clear();
    // There is no eleventh figure, so the same event that otherwise moves on now solves the
    // puzzle.
    NextFigure();
    EXPECT_TRUE(sound.IsSfxPlaying(S::kSoundAllDone));
    EXPECT_EQ(Recorder().Count(S::kEvtLastFigureDone), 1);
    EXPECT_EQ(Recorder().Count(S::kEvtSolved), 1);
    EXPECT_TRUE(Bit(S::kBitSolved));
    const sRecordedEvent* marks = Recorder().Last(S::kEvtMarks);
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->param, -1);
    Run(0.6);
    for (int id = S::kFirstMark; id <= S::kLastMark; ++id)
        EXPECT_NEAR(Window(id)->GetAlpha(), 0.0f, 1e-4f) << id;
    // The pulses end with them.
    Recorder().Clear();
    // Longer than the second within which a live pulse showed itself above, so silence here means
    // that the pulses have stopped.
    Run(1.5);
    EXPECT_EQ(Recorder().Count(S::kEvtMarkDim) + Recorder().Count(S::kEvtMarkLift), 0);
}

TEST_F(cScene49Test, TheFrameLeansSlowlyWithTheTurn)
{
    EnterScene();
    m_pointer.PointAt(pixelToWorld(900, 700));
    Frame(kFrameStep);
    const S::FigureRotation& r = m_scene.GetRotation();
    // Two turns of 60 degrees, for example, give (1.047 + 1.047) / 6, or about 0.35 radians, far
    // more than one frame may cover.
    const float target = (r.angleX + r.angleY) / 6.0f;
    // If the two angles cancelled out, the frame would have nothing to lean toward and the limit
    // below would prove nothing.
    EXPECT_NE(target, 0.0f);
    // At most 0.1 x 0.1 radians a frame toward it.
    EXPECT_LE(std::fabs(m_scene.GetLean()), 0.0101f);
    EXPECT_NEAR(Window(S::kFrame)->GetRotation(), m_scene.GetLean(), 1e-6f);
    Run(2.0);
    EXPECT_NEAR(Window(S::kFrame)->GetRotation(), m_scene.GetLean(), 1e-6f);
    EXPECT_GT(std::fabs(m_scene.GetLean()), 0.05f);
}

// --- The turning sound ---

TEST_F(cScene49Test, TheTurningSoundIsSilentWhileStillAndFadesInOverHalfASecondAfterAQuietSpell)
{
    OpenSound();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    // Away from figure 1's quadrant, so that it never aligns.
    m_pointer.PointAt(pixelToWorld(150, 150));
    Run(5.0);
    // The sound keeps playing at next to no volume while the figure is still; it is not stopped.
    EXPECT_TRUE(sound.IsSfxPlaying(S::kSoundTurning));
    EXPECT_LT(m_scene.GetTurningVolume(), 0.001f);
    EXPECT_LT(m_scene.GetTurningLevel(), 0.001f);

    // A sudden turn: loud at once, but its fade-in starts again.
    m_pointer.PointAt(pixelToWorld(900, 650));
    Frame(kFrameStep);
    EXPECT_NEAR(m_scene.GetTurningLevel(), 1.0f - kFrameStep, 0.01f);
    EXPECT_LT(m_scene.GetTurningVolume(), 0.05f);
    // One frame has already passed since the mouse moved, so this ends at 0.25 s, halfway through
    // the half-second fade.
    Run(0.25 - kFrameStep);
    const float level = m_scene.GetTurningLevel();
    // Guards the division below: a level near 0 would make the ratio meaningless.
    ASSERT_GT(level, 0.5f);
    // Dividing by the level takes out how fast the figure turns and leaves the fade alone.
    EXPECT_NEAR(m_scene.GetTurningVolume() / level, 0.5f, 0.05f);
    // The total is now 0.55 s, past the end of the fade, so volume and level must agree.
    Run(0.3);
    ASSERT_GT(m_scene.GetTurningLevel(), 0.1f);
    EXPECT_NEAR(m_scene.GetTurningVolume(), m_scene.GetTurningLevel(), 1e-5f);
}

// --- Skip, solved and the way back ---

TEST_F(cScene49Test, ASkipDuringTheFourthFigureSolvesAndTheNextVisitFindsItSolved)
{
    EnterScene();
    EXPECT_TRUE(HallMarked());
    NextFigure();
    NextFigure();
    NextFigure();
    ASSERT_EQ(m_scene.GetFigure(), 4);
    Run(2.5); // the twinkles are under way
    Recorder().Clear();
    Post(EVT_PUZZLE_SKIPPED);
    EXPECT_EQ(Recorder().Count(S::kEvtLastFigureDone), 1);
    EXPECT_EQ(Recorder().Count(S::kEvtSolved), 1);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    // The event carries the lens window itself as its data, and its parameter stays -1.
    EXPECT_EQ(collect->data, Window(S::kLens));
    EXPECT_EQ(collect->param, -1);
    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_TRUE(S::IsPuzzleDone());
    EXPECT_FALSE(HallMarked());
    const auto location = Recorder().LocationEvents();
    const std::vector<std::tuple<int, void*, int>> expected = {
        {EVT_SET_BACK_TARGET, nullptr, kGotoScene31},
        {EVT_PUZZLE_MODE_OFF, nullptr, -1},
        {EVT_SKIP_DISABLE, nullptr, -1},
        {EVT_HUD_NORMAL_MODE, nullptr, -1},
    };
    // Compares the whole list, so the order of the four events counts and an extra one fails the
    // test.
    EXPECT_EQ(location, expected);
    // Its stars go; the figure's own later steps and twinkles are gone with the skip.
    Run(1.1);
    EXPECT_NEAR(Window(S::GetFigureFirst(4) + 1)->GetAlpha(), 0.0f, 1e-4f);
    Recorder().Clear();
    // Twinkles follow each other after two seconds at most, so a chain that survived the skip
    // would be heard in this time.
    Run(3.0);
    EXPECT_EQ(Recorder().Count(S::kEvtTwinkle), 0);
    EXPECT_EQ(Recorder().Count(S::kEvtNextFigure), 0);
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 0);
    // A second skip gives nothing more.
    Post(EVT_PUZZLE_SKIPPED);
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 0);
    LeaveScene();

    Recorder().Clear();
    EnterScene();
    // A solved visit builds no view at all, though the figures' windows still exist, hidden and
    // disabled.
    EXPECT_EQ(m_scene.GetView(), nullptr);
    for (int id = S::kFirstFigureComponent; id <= S::kLastFigureComponent; ++id) {
        ASSERT_FALSE(Visible(id)) << id;
        ASSERT_FALSE(Window(id)->IsEnabled()) << id;
    }
    const sRecordedEvent* marks = Recorder().Last(S::kEvtMarks);
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->param, -1);
    EXPECT_EQ(Recorder().Count(EVT_SKIP_ENABLE), 0);
    EXPECT_FALSE(HallMarked());
    EXPECT_NEAR(RunUntil(kGotoScene31, 2.0), 1.5, 0.05);
}

// A skip while a settled figure waits for its dissolve, or dissolves, ends the puzzle there: no
// next figure is set up over it and the lens comes once.
TEST_F(cScene49Test, ASkipDuringAFiguresEndSetsUpNoNextFigure)
{
    // A settled figure dissolves after 2.5 s and gives way a second later. One second therefore
    // falls in the wait and three in the dissolve.
    for (const double after : {1.0, 3.0}) {
        SCOPED_TRACE(after);
        // The skip in the first pass solves the puzzle and hands out the lens. Both are taken back
        // here, or the second pass would enter a solved scene and have no figure to align.
        Profile().Get().GetSceneRecord(49).SetBit(S::kBitSolved, false);
        std::erase(Profile().Get().foundInvObjects, S::kLens);
        EnterScene();
        m_pointer.PointAt(m_scene.GetRotation().reference);
        ASSERT_GE(RunUntil(S::kEvtSettled, 10.0), 0.0);
        Run(after);
        Recorder().Clear();
        Post(EVT_PUZZLE_SKIPPED);
        // For the earlier skip, the next figure would have been due 2.5 s from here, so three
        // seconds are enough to catch one that was not cancelled.
        Run(3.0);
        EXPECT_EQ(Recorder().Count(S::kEvtNextFigure), 0);
        EXPECT_EQ(Recorder().Count(S::kEvtDissolve), 0);
        EXPECT_EQ(m_scene.GetFigure(), 1);
        EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
        LeaveScene();
    }
}

TEST_F(cScene49Test, ASolvedEntrySendsThePlayerBackAfterASecondAndAHalf)
{
    Profile().Bit(kScene, S::kBitSolved);
    // Set beforehand so that the check after entry shows the scene clearing it, not merely finding
    // it clear.
    Record(31).SetMapInterest(S::kHallMapInterest);
    EnterScene();
    EXPECT_FALSE(HallMarked());
    EXPECT_FALSE(Visible(S::GetFigureFirst(3) + 5));
    const double back = RunUntil(kGotoScene31, 2.0);
    EXPECT_NEAR(back, 1.5, 0.05);
    // Nothing turns any more.
    const float angle = m_scene.GetRotation().angleX;
    // On an unsolved visit this move would give the figure new target angles.
    m_pointer.PointAt(pixelToWorld(100, 100));
    Run(0.5);
    EXPECT_EQ(m_scene.GetRotation().angleX, angle);
}

TEST_F(cScene49Test, EntryEntersPuzzleModeForScene31AndEveryUnsolvedVisitStartsAtFigureOne)
{
    EnterScene();
    // The state of scene 31 changed, never one of its own.
    int hall = 0;
    for (const sRecordedEvent& e : Recorder().All())
        if (e.id == EVT_SCENE_STATE_CHANGED) {
            // Entering marks the hall's map, so the change is reported for scene 31.
            EXPECT_NE(e.param, kScene);
            hall += e.param == 31;
        }
    EXPECT_GE(hall, 1);
    const sRecordedEvent* skip = Recorder().Last(EVT_SKIP_ENABLE);
    ASSERT_NE(skip, nullptr);
    const sPuzzleRecord* puzzle = skip->Payload<sPuzzleRecord>();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->sceneNumber, 49);
    EXPECT_FLOAT_EQ(puzzle->skipLockTime, 60.0f);
    EXPECT_EQ(puzzle->instruction, m_scene.GetTextTable().Get(L"help0"));
    EXPECT_NEAR(puzzle->textX, -0.6593f, 1e-4f);
    EXPECT_NEAR(puzzle->textY, 0.4999f, 1e-4f);
    const sRecordedEvent* reset = Recorder().Last(EVT_RESET_BUTTON);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->param, 0);
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, kGotoScene31);
    // On an unsolved entry the parameter is 9; a solved one sends -1 instead.
    EXPECT_EQ(Recorder().Last(S::kEvtMarks)->param, 9);

    NextFigure();
    NextFigure();
    ASSERT_EQ(m_scene.GetFigure(), 3);
    LeaveScene();
    EnterScene();
    EXPECT_EQ(m_scene.GetFigure(), 1);
    // The cycle of quadrants starts over along with the figure; it does not go on from the third
    // one's (-1, -1).
    EXPECT_EQ(std::make_pair(m_scene.GetSignA(), m_scene.GetSignB()), std::make_pair(1.0f, -1.0f));
    EXPECT_TRUE(Visible(105));
    EXPECT_FALSE(Visible(S::GetFigureFirst(3) + 1));
}

TEST_F(cScene49Test, BackAndHintsLeadToScene31)
{
    EnterScene();
    Recorder().Clear();
    Post(EVT_HINT_REQUEST);
    const sRecordedEvent* none = Recorder().Last(EVT_HINT_NONE_REDIRECT);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->param, 31);
    Post(EVT_BACK);
    EXPECT_NEAR(RunUntil(kGotoScene31, 2.0), 1.5, 0.05);
}

TEST_F(cScene49Test, TheSharedBodiesOfScenes49And50PointBackAtTheHallAndClearOneMarker)
{
    // Two markers are set so that the clearing can be seen to touch only its own: bits 1 and 5
    // make 34, and without bit 5 the record holds 2.
    Record(31).SetMapInterest(1);
    Record(31).SetMapInterest(5);
    rockTempleHall::SetBackTarget();
    const std::vector<std::tuple<int, void*, int>> expected = {
        {EVT_SET_BACK_TARGET, nullptr, kGotoScene31},
        {EVT_PUZZLE_MODE_OFF, nullptr, -1},
        {EVT_SKIP_DISABLE, nullptr, -1},
        {EVT_HUD_NORMAL_MODE, nullptr, -1},
    };
    EXPECT_EQ(Recorder().LocationEvents(), expected);
    rockTempleHall::ClearParentMapMarker(5);
    EXPECT_EQ(Record(31).map_sceneDiscoveredInterests, 1 << 1);
}

// --- Leaving ---

TEST_F(cScene49Test, ReleaseLeavesNothingOfTheScenePending)
{
    OpenSound();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    // Twinkles, mark pulses, a settled figure waiting to dissolve and a way back on its way.
    m_pointer.PointAt(m_scene.GetRotation().reference);
    ASSERT_GE(RunUntil(S::kEvtSettled, 10.0), 0.0);
    Post(EVT_BACK);
    Frame(kFrameStep);
    // Makes sure that there is something to cancel; otherwise the checks after leaving could pass
    // on an empty queue.
    ASSERT_TRUE(cEventQueue::Instance().IsPending(S::kEvtDissolve));
    LeaveScene();

    Frame(kFrameStep); // cancelled events go at the next update
    EXPECT_TRUE(NothingOfTheScenePending(S::kEvtFirst, S::kEvtLast));
    EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
    EXPECT_FALSE(Actions::ActionList::Exists());
    EXPECT_EQ(m_scene.GetView(), nullptr);
    const sRecordedEvent* steps = Recorder().Last(EVT_FOOTSTEPS);
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->param, 0);
    RunWithSound(0.1);
    for (int id = S::kSoundTurning; id <= S::kSoundAllDone; ++id)
        EXPECT_FALSE(sound.IsLoaded(id)) << id;
    Recorder().Clear();
    // Outlasts the way back, due after 1.5 s, as well as the dissolve and the figure after it, due
    // within 3.5 s.
    Run(4.0);
    for (int id = S::kEvtFirst; id <= S::kEvtLast; ++id)
        EXPECT_EQ(Recorder().Count(id), 0) << id;
    EXPECT_EQ(Recorder().Count(kGotoScene31), 0);

    // The next visit starts from the record: figure 1 again, turned away.
    EnterScene();
    EXPECT_EQ(m_scene.GetFigure(), 1);
    EXPECT_FALSE(m_scene.IsSettling());
    // The smallest starting turn is 60 degrees, about 1.047 radians, so 1 leaves a small margin.
    EXPECT_GE(std::fabs(m_scene.GetRotation().angleX), 1.0f);
}

} // namespace

// The tenth figure turned straight solves the puzzle once it has settled and dissolved: a leave
// at any moment in between solves it there and gives the lens to the bag, once.
TEST_F(cScene49Test, ALeaveAfterTheTenthFigureIsAlignedSolvesThePuzzle)
{
    for (int moment : {S::kEvtAligned, S::kEvtSettled, S::kEvtDissolve}) {
        SCOPED_TRACE(moment);
        // Takes away the solved bit that the previous pass left, so each pass starts as an
        // unsolved visit.
        Record().bits = 0;
        EnterScene();
        for (int n = 2; n <= S::kFigureCount; ++n)
            NextFigure();
        ASSERT_EQ(m_scene.GetFigure(), S::kFigureCount);
        m_pointer.PointAt(m_scene.GetRotation().reference);
        ASSERT_GE(RunUntil(S::kEvtAligned, 10.0), 0.0);
        // The alignment has already been waited for and is sent once per figure, so waiting for it
        // again would run into the time limit.
        if (moment != S::kEvtAligned) {
            ASSERT_GE(RunUntil(moment, 5.0), 0.0);
        }
        // Shows that the solved bit comes from the leave itself and was not there before it.
        ASSERT_FALSE(Bit(S::kBitSolved)) << "not yet judged";
        Recorder().Clear();
        LeaveScene();
        EXPECT_TRUE(Bit(S::kBitSolved));
        EXPECT_FALSE(HallMarked());
        const sRecordedEvent* give = Recorder().Last(EVT_GIVE_ITEM);
        ASSERT_NE(give, nullptr);
        EXPECT_EQ(give->param, S::kLens);
        EnterScene();
        Run(0.1);
        LeaveScene();
        // The recorder was last cleared before the first leave, so this count covers both leaves
        // and the visit between them.
        EXPECT_EQ(Recorder().Count(EVT_GIVE_ITEM), 1) << "the lens is given once";
    }
}
