/*
 * Runs tweens on a window and checks the values they write and the end events they post. A start
 * call applies the from value, Step advances the clock and lets the manager step the running
 * tweens, and the step that reaches the duration writes the target and posts the event with the
 * tween object as sender. Other tests cover refused event ids, restarts, zero durations, step
 * intervals, pausing, clamping and detaching. The last test checks the Bezier curve class on its
 * own, without the GUI manager.
 */
#include "GuiManagerTestSupport.h"

#include "Engine/dev/gui/cBezierCurve.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"

#include <cmath>
#include <functional>

using namespace guimgr;

namespace {

// Used for values that are computed on the way, such as a centre made from position and size. End
// values that a tween writes directly are compared exactly instead.
constexpr float kNear = 1e-5f;

// A shown group with one window, 0.2 x 0.2 at (0, 0.2) (centre (0.1, 0.1)), and its tween object.
class GuiTransformTest : public GuiManagerGfxTest {
protected:
    void SetUp() override
    {
        GuiManagerGfxTest::SetUp();
        Gui().AddGroup(1);
        Gui().ShowGroup(1);
        m_window = Gui().AddWindow(1);
        m_window->Init(1, 1, nullptr, {0.0f, 0.2f}, {0.2f, 0.2f});
        m_tween = m_window->GetTransform();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_tween
        // without checking it.
        ASSERT_NE(m_tween, nullptr);
    }

    cWindow* m_window = nullptr;
    cGUITransform* m_tween = nullptr;
};

void ExpectNear(const Vec2& actual, const Vec2& expected)
{
    EXPECT_NEAR(actual.x, expected.x, kNear);
    EXPECT_NEAR(actual.y, expected.y, kNear);
}

} // namespace

TEST_F(GuiTransformTest, AFadeFromTheCurrentAlphaReachesItsTargetAndPostsItsEndEvent)
{
    m_window->SetAlpha(0.6f);
    // A from value of -1 means the current alpha, here 0.6, so halfway to 0 gives 0.3. After the
    // target and duration come the end event id, the easing curve (0 is linear), the step interval
    // and the switch that fades the colour instead of the alpha.
    m_tween->Fade(-1.0f, 0.0f, 1.0f, 1000, 0, 0.0f, false);
    EXPECT_EQ(m_window->GetAlpha(), 0.6f) << "the start applies the from value";
    Step(0.5);
    EXPECT_NEAR(m_window->GetAlpha(), 0.3f, kNear);
    EXPECT_TRUE(Events().empty());
    Step(0.5);
    EXPECT_EQ(m_window->GetAlpha(), 0.0f);
    // The end value and the event arrive in the same step.
    EXPECT_EQ(Events(), (std::vector<sSeen>{{1000, m_tween, -1}}));
    EXPECT_FALSE(m_tween->IsRunning());
    Step(0.5);
    EXPECT_EQ(Events().size(), 1u) << "posted once";
}

TEST_F(GuiTransformTest, EveryKindReachesItsEndValuesExactly)
{
    struct Case {
        const char* what;
        std::function<void(cGUITransform&, int eventId)> start;
        std::function<void(cWindow&)> check;
    };
    const Vec2 p3{0.7f, -0.3f};
    // Some cases use an easing curve and others the linear 0; both must land exactly on the
    // target. Expected products are written as the same float expressions, such as 0.2f * 3.0f, so
    // that exact comparison holds.
    const std::vector<Case> cases = {
        {"fade", [](cGUITransform& t, int e) { t.Fade(0.2f, 0.8f, 1.0f, e, 104, 0.0f, false); },
         [](cWindow& w) { EXPECT_EQ(w.GetAlpha(), 0.8f); }},
        {"grey fade", [](cGUITransform& t, int e) { t.Fade(1.0f, 0.5f, 1.0f, e, 0, 0.0f, true); },
         [](cWindow& w) {
             // A grey fade writes the same value to the three colour channels and leaves alpha at
             // 1.
             EXPECT_EQ(w.GetColour().x, 0.5f);
             EXPECT_EQ(w.GetColour().y, 0.5f);
             EXPECT_EQ(w.GetColour().z, 0.5f);
             EXPECT_EQ(w.GetAlpha(), 1.0f);
         }},
        {"size", [](cGUITransform& t, int e) { t.SizeTo({0.2f, 0.2f}, {0.4f, 0.6f}, 1.0f, e, 104, 0.0f); },
         [](cWindow& w) {
             EXPECT_EQ(w.GetSize()->x, 0.4f);
             EXPECT_EQ(w.GetSize()->y, 0.6f);
             // The size changes about the centre, so the top-left corner moves while the centre
             // stays put.
             ExpectNear(w.GetCentre(), {0.1f, 0.1f});
         }},
        {"scale to", [](cGUITransform& t, int e) { t.ScaleTo({2.0f, 3.0f}, 1.0f, e, 0, 0.0f); },
         [](cWindow& w) {
             // The argument is a factor on the window's present size of 0.2, not a size.
             EXPECT_EQ(w.GetSize()->x, 0.2f * 2.0f);
             EXPECT_EQ(w.GetSize()->y, 0.2f * 3.0f);
         }},
        {"scale", [](cGUITransform& t, int e) { t.Scale({1.0f, 1.0f}, {0.5f, 0.25f}, 1.0f, e, 0, 0.0f); },
         [](cWindow& w) {
             EXPECT_EQ(w.GetSize()->x, 0.2f * 0.5f);
             EXPECT_EQ(w.GetSize()->y, 0.2f * 0.25f);
         }},
        {"scale about a point",
         [](cGUITransform& t, int e) { t.ScaleAboutPoint({0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 2.0f}, 1.0f, e, 0, 0.0f); },
         [](cWindow& w) {
             EXPECT_EQ(w.GetSize()->x, 0.4f);
             // The centre's distance from the fixed point doubles along with the size: from (0.1,
             // 0.1) to (0.2, 0.2) about the origin.
             ExpectNear(w.GetCentre(), {0.2f, 0.2f});
         }},
        {"move", [](cGUITransform& t, int e) { t.Move({0.0f, 0.0f}, {0.3f, -0.2f}, 1.0f, e, 104, false, 0.0f); },
         [](cWindow& w) {
             // Without the centre switch the tween drives the top-left corner; the next case sets
             // the switch and drives the centre.
             EXPECT_EQ(w.GetPosition()->x, 0.3f);
             EXPECT_EQ(w.GetPosition()->y, -0.2f);
         }},
        {"move by centre", [](cGUITransform& t, int e) { t.Move({0.0f, 0.0f}, {0.3f, -0.2f}, 1.0f, e, 0, true, 0.0f); },
         [](cWindow& w) { ExpectNear(w.GetCentre(), {0.3f, -0.2f}); }},
        {"move at velocity", [](cGUITransform& t, int e) { t.MoveAtVelocity({0.5f, -0.25f}, 1.0f, e, 0, false, 0.0f); },
         [](cWindow& w) {
             // The target is the start position plus velocity times duration: (0, 0.2) + (0.5,
             // -0.25) * 1 s = (0.5, -0.05).
             EXPECT_EQ(w.GetPosition()->x, 0.0f + 0.5f);
             EXPECT_EQ(w.GetPosition()->y, 0.2f + -0.25f);
         }},
        {"Bezier move",
         [p3](cGUITransform& t, int e) {
             t.MoveAlongBezier({0.0f, 0.0f}, {0.5f, 0.5f}, {-0.5f, 0.5f}, p3, 1.0f, e, 104, false, 0.0f);
         },
         [p3](cWindow& w) {
             EXPECT_EQ(w.GetPosition()->x, p3.x);
             EXPECT_EQ(w.GetPosition()->y, p3.y);
         }},
        {"3D move",
         [](cGUITransform& t, int e) { t.Move3D({0.0f, 0.0f, 0.0f}, {0.2f, 0.3f, 0.5f}, 1.0f, e, 0, false, 0.0f); },
         [](cWindow& w) {
             EXPECT_EQ(w.GetPosition()->x, 0.2f);
             EXPECT_EQ(w.GetPosition()->y, 0.3f);
             EXPECT_EQ(w.GetDepth(), 0.5f);
         }},
        {"rotation", [](cGUITransform& t, int e) { t.Rotate(0.0f, 1.0f, 1.0f, e, 104, 0.0f); },
         [](cWindow& w) { EXPECT_EQ(w.GetRotation(), 1.0f); }},
        {"rotation about a pivot",
         [](cGUITransform& t, int e) { t.RotateAboutPivot({0.3f, 0.4f}, 0.0f, -0.5f, 1.0f, e, 0, 0.0f); },
         [](cWindow& w) {
             EXPECT_EQ(w.GetRotation(), -0.5f);
             // The pivot stays in the component's state after the tween has ended.
             EXPECT_TRUE(w.GetState().hasPivot);
             EXPECT_EQ(w.GetState().pivot.x, 0.3f);
         }},
        {"rotation by", [](cGUITransform& t, int e) { t.RotateBy(0.25f, 1.0f, e, 0, 0.0f); },
         [](cWindow& w) { EXPECT_EQ(w.GetRotation(), 0.25f); }},
        {"X rotation", [](cGUITransform& t, int e) { t.RotateX({0.0f, 0.0f, 1.0f}, 0.0f, 0.7f, 1.0f, e, 0, 0.0f); },
         [](cWindow& w) {
             EXPECT_EQ(w.GetAngles3D().x, 0.7f);
             // An X rotation switches the window's 3D transform on by itself.
             EXPECT_TRUE(w.IsTransform3DEnabled());
         }},
        {"Y rotation", [](cGUITransform& t, int e) { t.RotateY({0.0f, 0.0f, 1.0f}, 0.2f, -0.7f, 1.0f, e, 110, 0.0f); },
         [](cWindow& w) { EXPECT_EQ(w.GetAngles3D().y, -0.7f); }},
        {"scroll", [](cGUITransform& t, int e) { t.ScrollTexture({0.5f, 0.25f}, 1.0f, e, 0, 0.0f); },
         [](cWindow& w) {
             // Scrolling adds to the coordinates each corner starts with: corner 0 goes from (0,
             // 1) to (0.5, 1.25) and corner 3 from (1, 0) to (1.5, 0.25).
             EXPECT_EQ(w.GetCornerUV(0)->x, 0.5f);
             EXPECT_EQ(w.GetCornerUV(0)->y, 1.25f);
             EXPECT_EQ(w.GetCornerUV(3)->x, 1.5f);
             EXPECT_EQ(w.GetCornerUV(3)->y, 0.25f);
         }},
    };
    // Counted up before each case, so the first id is 1101. The ids must stay above 999, since 1
    // to 999 are refused, and a separate id per case keeps the counts apart.
    int eventId = 1100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each case a fresh window, as a tween leaves its end values behind. It also
        // destroys the fixture's window, so m_window and m_tween must not be used from here on; w
        // and t replace them.
        Gui().DeleteGroupNow(1);
        Gui().AddGroup(1);
        Gui().ShowGroup(1);
        cWindow* w = Gui().AddWindow(1);
        w->Init(1, 1, nullptr, {0.0f, 0.2f}, {0.2f, 0.2f});
        cGUITransform* t = w->GetTransform();
        ++eventId;
        c.start(*t, eventId);
        EXPECT_TRUE(t->IsRunning());
        for (int i = 0; i < 3; ++i)
            Step(0.25);
        EXPECT_TRUE(t->IsRunning()) << "still running at 0.75 s";
        EXPECT_EQ(CountEvents(eventId), 0);
        Step(0.25);
        EXPECT_FALSE(t->IsRunning());
        c.check(*w);
        // Must be fatal, because back() on an empty list is undefined.
        ASSERT_EQ(CountEvents(eventId), 1);
        EXPECT_EQ(Events().back(), (sSeen{eventId, t, -1}));
    }
}

TEST_F(GuiTransformTest, EndEventIdsFrom1To999AreRefusedWithTheOperationsLine)
{
    struct Case {
        // The number that ends the log entry of the refused operation; each operation has its own.
        int line;
        std::function<void(cGUITransform&)> start;
    };
    const Vec2 v{0.1f, 0.1f};
    const Vec3 v3{0.1f, 0.1f, 0.1f};
    // Most cases use 500, but SizeTo and ScaleAboutPoint try the two ends of the refused range, 1
    // and 999.
    const std::vector<Case> cases = {
        {166, [](cGUITransform& t) { t.Fade(0, 1, 1, 500, 0, 0, false); }},
        {193, [v](cGUITransform& t) { t.SizeTo(v, v, 1, 1, 0, 0); }},
        {218, [v](cGUITransform& t) { t.ScaleAboutPoint(v, v, v, 1, 999, 0, 0); }},
        {255, [v](cGUITransform& t) { t.ScaleTo(v, 1, 500, 0, 0); }},
        {270, [v](cGUITransform& t) { t.Scale(v, v, 1, 500, 0, 0); }},
        {294, [v](cGUITransform& t) { t.MoveAlongBezier(v, v, v, v, 1, 500, 0, false, 0); }},
        {320, [v3](cGUITransform& t) { t.Move3D(v3, v3, 1, 500, 0, false, 0); }},
        {369, [v](cGUITransform& t) { t.Move(v, v, 1, 500, 0, false, 0); }},
        {396, [v](cGUITransform& t) { t.MoveAtVelocity(v, 1, 500, 0, false, 0); }},
        {418, [v](cGUITransform& t) { t.ScrollTexture(v, 1, 500, 0, 0); }},
        {474, [v3](cGUITransform& t) { t.RotateX(v3, 0, 1, 1, 500, 0, 0); }},
        {500, [v3](cGUITransform& t) { t.RotateY(v3, 0, 1, 1, 500, 0, 0); }},
        {551, [](cGUITransform& t) { t.Rotate(0, 1, 1, 500, 0, 0); }},
        {577, [v](cGUITransform& t) { t.RotateAboutPivot(v, 0, 1, 1, 500, 0, 0); }},
        {603, [](cGUITransform& t) { t.RotateBy(1, 1, 500, 0, 0); }},
        {618, [v](cGUITransform& t) { t.RotateByAboutPivot(v, 1, 1, 500, 0, 0); }},
    };
    const sGUIComponentState before = m_window->GetState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        c.start(*m_tween);
        EXPECT_TRUE(m_log.Contains("--->Error in file: cGUITransform, on line:" + std::to_string(c.line)));
        EXPECT_FALSE(m_tween->IsRunning());
    }
    // One entry per refused start, so none of them logs twice.
    EXPECT_EQ(m_log.ErrorsFrom("cGUITransform"), static_cast<int>(cases.size()));
    // A start normally applies its from value at once, so unchanged values show that the id is
    // checked before anything is written.
    EXPECT_EQ(m_window->GetAlpha(), before.alpha);
    EXPECT_EQ(m_window->GetSize()->x, before.size.x);
    EXPECT_EQ(m_window->GetPosition()->y, before.position.y);

    // 0 and negative ids mean no end event.
    m_tween->Fade(1, 0, 0.0f, 0, 0, 0, false);
    m_tween->Fade(1, 0, 0.0f, -5, 0, 0, false);
    // A fade of zero duration posts inside the start call, so no Step is needed before looking for
    // events.
    EXPECT_TRUE(Events().empty());
}

TEST_F(GuiTransformTest, ARunningFadeIsRestartedWithoutTheInterruptedRunsEvent)
{
    m_tween->Fade(1, 0, 1.0f, 1001, 0, 0, false);
    Step(0.5);
    // Starting again replaces the running fade: the new from value is applied at once, the time
    // begins again at 0, and event 1001 is dropped.
    m_tween->Fade(0, 1, 1.0f, 1002, 0, 0, false);
    EXPECT_EQ(m_window->GetAlpha(), 0.0f);
    Step(0.5);
    Step(0.5);
    EXPECT_EQ(EventIds(), (std::vector<int>{1002}));
    EXPECT_EQ(m_window->GetAlpha(), 1.0f);
}

TEST_F(GuiTransformTest, AZeroDurationAppliesAndPostsInsideTheStartCall)
{
    m_tween->Fade(1, 0.25f, 0.0f, 1003, 0, 0, false);
    EXPECT_EQ(m_window->GetAlpha(), 0.25f);
    EXPECT_EQ(EventIds(), (std::vector<int>{1003}));
    EXPECT_FALSE(m_tween->IsRunning());

    // A scroll does so only without a step interval: with one its first step waits for it.
    m_tween->ScrollTexture({1.0f, 0.0f}, 0.0f, 1004, 0, 0.5f);
    EXPECT_EQ(CountEvents(1004), 0);
    // Still the starting value of corner 2. The two steps of 0.25 s below add up to the interval
    // of 0.5 s, and only then does the whole scroll of 1 arrive together with its event.
    EXPECT_EQ(m_window->GetCornerUV(2)->x, 1.0f);
    Step(0.25);
    EXPECT_EQ(CountEvents(1004), 0);
    Step(0.25);
    EXPECT_EQ(CountEvents(1004), 1);
    EXPECT_EQ(m_window->GetCornerUV(2)->x, 2.0f);
    m_tween->ScrollTexture({1.0f, 0.0f}, 0.0f, 1005, 0, 0.0f);
    EXPECT_EQ(CountEvents(1005), 1);
}

TEST_F(GuiTransformTest, AStepIntervalLimitsTheStepsPerSecondAndTheLastValueStillArrives)
{
    m_tween->Fade(1, 0, 1.0f, 1006, 0, 0.1f, false);
    int changes = 0;
    float last = m_window->GetAlpha();
    for (int frame = 0; frame < 60; ++frame) {
        Step(1.0 / 60.0);
        if (m_window->GetAlpha() != last)
            ++changes;
        last = m_window->GetAlpha();
    }
    // An interval of 0.1 s is 6 frames at 60 per second, giving 10 changes. Rounding can delay a
    // step to the 7th frame, and 60 / 7 gives 8, hence the range.
    EXPECT_GE(changes, 8);
    EXPECT_LE(changes, 10);
    // The last step may fall just after the full second, so up to one more interval is allowed for
    // it.
    for (int frame = 0; frame < 7 && CountEvents(1006) == 0; ++frame)
        Step(1.0 / 60.0);
    EXPECT_EQ(m_window->GetAlpha(), 0.0f);
    EXPECT_EQ(CountEvents(1006), 1);
}

TEST_F(GuiTransformTest, TweensStandStillWhileTheGameIsPaused)
{
    m_tween->Move({0, 0}, {1, 0}, 1.0f, 1007, 0, false, 0);
    Step(0.25);
    EXPECT_EQ(m_window->GetPosition()->x, 0.25f);
    // The 5 s that pass while frozen must not count. After the release another 0.25 s brings x to
    // 0.5, so the move carries on from where it stood.
    cTimer::SetChannelFrozen(true, 0, 0, 0);
    Step(5.0);
    EXPECT_NEAR(m_window->GetPosition()->x, 0.25f, 1e-4f);
    EXPECT_EQ(CountEvents(1007), 0);
    cTimer::SetChannelFrozen(false, 0, 0, 0);
    Step(0.25);
    EXPECT_NEAR(m_window->GetPosition()->x, 0.5f, 1e-4f);
}

TEST_F(GuiTransformTest, AStraightMovePausesA3DMoveUntilItEnds)
{
    m_tween->Move3D({0, 0, 0}, {0, 0, 1}, 1.0f, 1008, 0, false, 0);
    Step(0.25);
    EXPECT_EQ(m_window->GetDepth(), 0.25f);
    // Start and end are the same point, so the only effect to be seen is that this move is running
    // and holds back the 3D one.
    m_tween->Move({0, 0}, {0, 0}, 0.5f, 1009, 0, false, 0);
    Step(0.25);
    Step(0.25);
    EXPECT_EQ(CountEvents(1009), 1);
    EXPECT_EQ(m_window->GetDepth(), 0.25f) << "not stepped while the straight move ran";
    EXPECT_TRUE(m_tween->IsMoving3D());
    // Its timer counts from its own last step, so it carries on to its end.
    Step(0.25);
    // Three steps of 0.25 s have passed since the 3D move was last stepped, so it goes from 0.25
    // to 1 in one go.
    EXPECT_EQ(m_window->GetDepth(), 1.0f);
    EXPECT_EQ(CountEvents(1008), 1);
}

TEST_F(GuiTransformTest, EasedValuesOfOneOrMoreAreCutAtOne)
{
    // Curve 140 overshoots above 1 after the middle.
    m_tween->Fade(0, 1, 1.0f, -1, 140, 0, false);
    Step(0.5);
    Step(0.25);
    // The curve's own value is above 1 here and is cut. With the clamp off below, the same curve
    // at the same time takes alpha beyond 1.
    EXPECT_EQ(m_window->GetAlpha(), 1.0f);
    m_tween->SetClampEase(false);
    m_tween->Fade(0, 1, 1.0f, -1, 140, 0, false);
    Step(0.75);
    EXPECT_GT(m_window->GetAlpha(), 1.0f);
}

TEST_F(GuiTransformTest, StoppingAndDetachingPostNothing)
{
    m_tween->Fade(1, 0, 1.0f, 1010, 0, 0, false);
    m_tween->Move({0, 0}, {1, 1}, 1.0f, 1011, 0, false, 0);
    EXPECT_FALSE(m_tween->StopAll());
    EXPECT_FALSE(m_tween->IsRunning());
    Step(2.0);
    EXPECT_TRUE(Events().empty());

    m_tween->Fade(1, 0, 1.0f, 1012, 0, 0, false);
    // Only the stepping by the manager stops; the fade's time runs on. After 2 s a single StepFade
    // therefore goes straight to the end value and posts the event.
    m_tween->SetAutoUpdate(false);
    Step(2.0);
    EXPECT_EQ(m_window->GetAlpha(), 1.0f) << "not stepped by the manager";
    m_tween->StepFade();
    EXPECT_EQ(m_window->GetAlpha(), 0.0f) << "but by its owner";
    EXPECT_EQ(CountEvents(1012), 1);

    // Switched back on so that the silence below is due to the detaching and not to this setting.
    m_tween->SetAutoUpdate(true);
    m_tween->Fade(1, 0, 1.0f, 1013, 0, 0, false);
    m_tween->Attach(nullptr);
    // Detaching stops a running tween, and its event 1013 is never posted.
    EXPECT_FALSE(m_tween->IsRunning());
    m_tween->Fade(1, 0, 0.0f, 1014, 0, 0, false);
    const int tweens = Gui().GetTransformCount();
    Step(2.0);
    // The one event is 1012 from above. The zero-duration fade would have posted 1014 inside its
    // start call if a component had been attached.
    EXPECT_TRUE(Events().size() == 1u) << "nothing without a component";

    // Detached by hand, the object still belongs to its window, which may attach it again.
    EXPECT_EQ(Gui().GetTransformCount(), tweens);
    EXPECT_EQ(m_window->GetTransform(), m_tween);
    m_tween->Attach(m_window);
    m_tween->Fade(1, 0.5f, 0.0f, 1015, 0, 0, false);
    EXPECT_EQ(m_window->GetAlpha(), 0.5f);
    EXPECT_EQ(CountEvents(1015), 1);
}

TEST_F(GuiTransformTest, TextureCoordinatesFlipAndReset)
{
    // Corners 0 and 1 share the left x, corners 2 and 3 the right one. A vertical flip swaps y
    // within each pair, a horizontal flip swaps x between the pairs.
    m_tween->FlipTextureVertical();
    EXPECT_EQ(m_window->GetCornerUV(0)->y, 0.0f);
    EXPECT_EQ(m_window->GetCornerUV(1)->y, 1.0f);
    m_tween->FlipTextureHorizontal();
    EXPECT_EQ(m_window->GetCornerUV(0)->x, 1.0f);
    EXPECT_EQ(m_window->GetCornerUV(2)->x, 0.0f);
    // Both flips are in force here, so the reset has to restore both axes.
    m_tween->ResetTextureCoords();
    const Vec2 expected[4] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m_window->GetCornerUV(i)->x, expected[i].x);
        EXPECT_EQ(m_window->GetCornerUV(i)->y, expected[i].y);
    }
}

TEST(BezierCurveTest, EvaluatesTheBernsteinSumOfUpToTenPoints)
{
    ErrorLogCapture log;
    cBezierCurve curve;
    // A curve without points evaluates to zero.
    EXPECT_EQ(curve.Evaluate(0.5f).x, 0.0f);
    curve.AddPoint({0, 0});
    curve.AddPoint({1, 2});
    curve.AddPoint({2, 0});
    // At 0.5 the three points weigh 1/4, 1/2 and 1/4, so x = 0.5 * 1 + 0.25 * 2 = 1 and y = 0.5 *
    // 2 = 1.
    const Vec2 mid = curve.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(mid.x, 1.0f);
    EXPECT_FLOAT_EQ(mid.y, 1.0f);
    // At 1 all the weight is on the last point.
    EXPECT_EQ(curve.Evaluate(1.0f).x, 2.0f);
    for (int i = 3; i < 10; ++i)
        curve.AddPoint({static_cast<float>(i), 0});
    EXPECT_EQ(curve.GetPointCount(), 10);
    // The eleventh point is refused and logged. Evaluating at 1 then still gives the tenth point's
    // x of 9, not 99.
    curve.AddPoint({99, 99});
    EXPECT_EQ(curve.GetPointCount(), 10);
    EXPECT_TRUE(log.Contains("--->Error in file: cBezierCurve, on line:24"));
    EXPECT_EQ(curve.Evaluate(1.0f).x, 9.0f);
}
