/*
 * Runs the animation nodes of the flowgraph inside a loaded scene 15 and checks what they do to
 * GUI components over simulated time. LoadNode builds a small graph around a node "a": Start
 * activates it, constant nodes feed its inputs, and two Print nodes tell when "Sync" and
 * "onFinish" fire. The prints reach a static list through the debug output sink, while completion
 * events are counted in the guimgr record. Tests then advance time with Frame and compare
 * components, prints and events. Where a component has to be prepared first, the scene is loaded
 * unstarted and started by hand.
 */
#include "SceneNodesTestSupport.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/framework/flowgraph/CreateNode.h"
#include "game/framework/flowgraph/animation/CMoveTo.h"
#include "game/framework/flowgraph/animation/FadeInOut.h"
#include "game/framework/flowgraph/animation/FadeOutIn.h"
#include "game/framework/flowgraph/animation/Glow.h"
#include "game/framework/flowgraph/animation/IRotateNode.h"
#include "game/framework/flowgraph/animation/ParticleEmitter.h"
#include "game/framework/flowgraph/animation/Scale.h"
#include "game/framework/iScene.h"
#include "game/framework/sceneCoords.h"
#include "platform/os/DebugOutput.h"
#include "platform/os/Random.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Main::Animation;

// The value is pasted into the attribute string as it stands, so a double quote in it would end
// the attribute early.
std::string Text(const std::string& guid, const std::string& value)
{
    return Node("Text", guid, Out("Value"), "value=\"" + value + "\"");
}
std::string Float(const std::string& guid, const std::string& value)
{
    return Node("Float", guid, Out("Value"), "value=\"" + value + "\"");
}
// A node whose value outputs feed the named inputs of the target node.
struct sInput {
    // Has to be the port name the node under test reads; TweenPorts declares the port and LoadNode
    // links the constant to it.
    std::string name;
    std::string value;
    // Chooses the constant node: false makes a Number, true a Float. The tests pass ids and pixels
    // as Number, and times, angles and sizes as Float.
    bool isFloat = false;
};
// The ports every tween node has.
std::string TweenPorts(const std::vector<sInput>& inputs)
{
    // The input ports come from the same list that LoadNode makes its links from, so no link ends
    // at an undeclared port.
    std::string ports = In("In");
    for (const sInput& input : inputs)
        ports += In(input.name);
    return ports + Out("Sync") + Out("onFinish");
}

void ExpectNear(const Vec2& actual, const Vec2& expected)
{
    // The tolerance is in world units, since both points have already been converted from pixels.
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

} // namespace

// Scene 15 with its flowgraph; prints are captured and a Start node activates the node "a".
class AnimationNodesTest : public nodetest::SceneNodesTest {
protected:
    void SetUp() override
    {
        nodetest::SceneNodesTest::SetUp();
        // The list is static and outlives the fixture, so it still holds what the previous test
        // printed.
        Prints().clear();
        plat::SetDebugOutputSink([](std::string_view text) { Capture(text); });
    }
    void TearDown() override
    {
        // The sink and the random source are set through free functions, not held by the fixture.
        // The source of the glow test refers to a local of a test body that has already returned,
        // so it is taken out before the base class tears the scene down.
        plat::SetDebugOutputSink(nullptr);
        plat::SetRandomSource(nullptr);
        nodetest::SceneNodesTest::TearDown();
    }

    // A node "a" of the type with its inputs fed by constants, started by the graph's Start
    // node; "Sync" prints "sync" and "onFinish" prints "finish". Extra nodes and links join in.
    scenetest::TestScene& LoadNode(const std::string& layer, const std::string& type,
                                   const std::vector<sInput>& inputs, const std::string& attributes = "",
                                   const std::string& moreNodes = "", const std::string& moreLinks = "",
                                   bool start = true)
    {
        // Fixed guids used here are "a", "ps", "pf", "ts" and "tf", with "s" for the Start node
        // and "v0", "v1" and so on for the inputs. Nodes passed in moreNodes need other guids.
        std::string nodes = Start() + Node(type, "a", TweenPorts(inputs), attributes) + Print("ps") + Print("pf") +
                            Text("ts", "sync") + Text("tf", "finish") + moreNodes;
        // The link from "Sync" is listed before the one from "onFinish", so a test that sees
        // "finish" printed first is seeing the node's own firing order, not the order of the
        // links.
        std::string links = Link("s", "Out", "a", "In") + Link("a", "Sync", "ps", "In") +
                            Link("ts", "Value", "ps", "text") + Link("a", "onFinish", "pf", "In") +
                            Link("tf", "Value", "pf", "text") + moreLinks;
        int n = 0;
        for (const sInput& input : inputs) {
            // Guids follow the position in the list: inputs guid, x and y become v0, v1 and v2.
            const std::string guid = "v" + std::to_string(n++);
            nodes += input.isFloat ? Float(guid, input.value) : Number(guid, input.value);
            links += Link(guid, "Value", "a", input.name);
        }
        // Tables of cases load one scene after another: each starts from a clean record.
        Prints().clear();
        // With start true the graph runs during LoadScene, so the records must be emptied before
        // the load; clearing afterwards would lose the first "sync".
        guimgr::Events().clear();
        return LoadScene(layer, nodes, links, start);
    }

    // The texts "Print" nodes wrote, in order.
    static std::vector<std::string>& Prints()
    {
        // A function-local static lets the static Capture reach the list without a fixture object.
        static std::vector<std::string> prints;
        return prints;
    }
    static void Capture(std::string_view text)
    {
        // Print writes its opening, the text and its closing as three writes.
        static int part = 0;
        // The opening is tested before the state, so a new Print is recognised whatever was left
        // from the last one. For "sync" the state goes 0, 1, 2 and back to 0 at the closing, and
        // debug output from elsewhere does not match the opening and is dropped.
        if (text == "\nPrint: '")
            part = 1;
        else if (part == 1) {
            Prints().emplace_back(text);
            part = 2;
        } else
            part = 0;
    }
};

// --- Moves ----------------------------------------------------------------------------------

TEST_F(AnimationNodesTest, MoveToReachesTheLogicalPointOfTheScenePixelWithCornerOrCentre)
{
    // Scene pixel 640 is logical pixel 512: the 128-pixel margin is taken off.
    const Vec2 target = pixelToWorld(512, 384);
    ExpectNear(ToScenePoint(640, 384), target);

    // The same target is checked twice: without the attribute the node brings the corner to the
    // point, with centered="true" the centre.
    for (const bool centered : {false, true}) {
        SCOPED_TRACE(centered ? "centered" : "corner");
        LoadNode(nodetest::Sprite(5, 300, 200), "MoveTo",
                 {{"guid", "5"}, {"x", "640"}, {"y", "384"}, {"time", "1", true}},
                 centered ? "centered=\"true\"" : "");
        iGUIComponent* sprite = C(5);
        EXPECT_EQ(Prints(), std::vector<std::string>{"sync"});
        const Vec2 start = centered ? sprite->GetCentre() : *sprite->GetPosition();

        // Half of the one second has passed, so the sprite must have left its start without having
        // reached the target. Only x is compared.
        Frame(0.5);
        const Vec2 half = centered ? sprite->GetCentre() : *sprite->GetPosition();
        EXPECT_GT(std::fabs(half.x - start.x), 1e-3f);
        EXPECT_GT(std::fabs(half.x - target.x), 1e-3f);
        EXPECT_EQ(Prints(), std::vector<std::string>{"sync"});

        // The clock is now at 1.1 s, just past the duration, so the tween has landed exactly and
        // "finish" has come once.
        Frame(0.6);
        ExpectNear(centered ? sprite->GetCentre() : *sprite->GetPosition(), target);
        EXPECT_EQ(Prints(), (std::vector<std::string>{"sync", "finish"}));
        EXPECT_EQ(guimgr::CountEvents(EVT_ANIM_MOVETO_END), 1);
    }
}

TEST_F(AnimationNodesTest, MoveWithoutTimeFinishesInsideItsActivationBeforeSync)
{
    // There is no "time" input, so the move completes within its own activation. That is why
    // "finish" is printed before "sync", the reverse of a timed move, and why no Frame is needed
    // before the position is checked.
    LoadNode(nodetest::Sprite(5, 300, 200), "Move",
             {{"guid", "5"}, {"fromX", "228"}, {"fromY", "100"}, {"toX", "428"}, {"toY", "300"}}, "centered=\"true\"");
    EXPECT_EQ(Prints(), (std::vector<std::string>{"finish", "sync"}));
    ExpectNear(C(5)->GetCentre(), ToScenePoint(428, 300));
}

TEST_F(AnimationNodesTest, StopCutsARunningMoveToShortAndItsFinishNeverComes)
{
    // The graph stops its own move: Start triggers both the move of 2 s and a Delay of 1 s, whose
    // "Sync" activates Stop, and the "Stop" output leads back into "a".
    LoadNode(nodetest::Sprite(5, 300, 200), "MoveTo", {{"guid", "5"}, {"x", "640"}, {"y", "384"}, {"time", "2", true}},
             "", Node("Delay", "d", In("In") + In("time") + Out("Sync")) + Float("dt", "1") +
                     Node("Stop", "st", In("In") + Out("Stop") + Out("Sync")),
             Link("s", "Out", "d", "In") + Link("dt", "Value", "d", "time") + Link("d", "Sync", "st", "In") +
                 Link("st", "Stop", "a", "In"));
    iGUIComponent* sprite = C(5);
    const Vec2 start = *sprite->GetPosition();
    Frame(0.5);
    // Time is 1.05 s here: past the delay of 1 s and well short of the 2 s the move would take.
    Frame(0.55); // the Delay fires: Stop disposes the move
    const Vec2 stopped = *sprite->GetPosition();
    EXPECT_GT(std::fabs(stopped.x - start.x), 1e-3f);
    EXPECT_FALSE(sprite->GetTransform()->IsMoving());

    // Six more frames bring the time to 4.05 s, past the planned end at 2 s, so a completion that
    // had survived the stop would show up.
    for (int i = 0; i < 6; ++i)
        Frame(0.5);
    ExpectNear(*sprite->GetPosition(), stopped);
    EXPECT_EQ(Prints(), std::vector<std::string>{"sync"});
    EXPECT_EQ(guimgr::CountEvents(EVT_ANIM_MOVETO_END), 0);
    EXPECT_EQ(N("a"), nullptr); // deleted by its group
}

TEST_F(AnimationNodesTest, DeletedNodeLeavesNoCompletionBehind)
{
    LoadNode(nodetest::Sprite(5, 300, 200), "MoveTo", {{"guid", "5"}, {"x", "640"}, {"y", "384"}, {"time", "1", true}});
    m_scene.reset(); // the graph and its nodes go with the scene
    // Two seconds pass after the scene is gone, twice the length of the move, so a completion
    // still queued would have been delivered.
    for (int i = 0; i < 4; ++i)
        Step(0.5);
    EXPECT_EQ(guimgr::CountEvents(EVT_ANIM_MOVETO_END), 0);
}

TEST_F(AnimationNodesTest, ActivatedTwiceFinishesOncePerActivation)
{
    LoadNode(nodetest::Sprite(5, 300, 200), "MoveTo", {{"guid", "5"}, {"x", "640"}, {"y", "384"}, {"time", "1", true}});
    // The second activation comes at 0.5 s, while the first move is still running. Both syncs
    // therefore precede both finishes, and the two finishes are in by 2.1 s: the second activation
    // replaces neither the first completion nor its signal.
    Frame(0.5);
    N("a")->Activate();
    Frame(0.6);
    Frame(1.0);
    EXPECT_EQ(Prints(), (std::vector<std::string>{"sync", "sync", "finish", "finish"}));
    ExpectNear(*C(5)->GetPosition(), ToScenePoint(640, 384));
}

// --- Rotations and scaling -------------------------------------------------------------------

TEST_F(AnimationNodesTest, RotationsTurnAboutThePivotOnlyWhenBothOriginsAreGiven)
{
    // One row per node setup: the tween kind expected after activation and the angle expected
    // before any time has passed.
    struct sCase {
        const char* type;
        std::vector<sInput> inputs;
        bool aboutPivot;
        float from;
    };
    // Turns from 0.5 to 1.5 in one second, with no origin given.
    const std::vector<sInput> turn = {{"guid", "5"}, {"angleStart", "0.5", true}, {"angleEnd", "1.5", true},
                                      {"time", "1", true}};
    // Takes the list by value, so "turn" stays unchanged for the next row.
    auto with = [](std::vector<sInput> inputs, const std::vector<sInput>& more) {
        inputs.insert(inputs.end(), more.begin(), more.end());
        return inputs;
    };
    // The second row gives originX alone, which must fall back to turning in place. RotateTo has
    // no start angle and begins at the sprite's current one, which is 0 after loading, hence its
    // from of 0.
    const std::vector<sCase> cases = {
        {"Rotate", turn, false, 0.5f},
        {"Rotate", with(turn, {{"originX", "400"}}), false, 0.5f},
        {"Rotate", with(turn, {{"originX", "400"}, {"originY", "300"}}), true, 0.5f},
        {"RotateTo", {{"guid", "5"}, {"angle", "1.5", true}, {"time", "1", true}}, false, 0.0f},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " with " + std::to_string(c.inputs.size()) + " inputs");
        LoadNode(nodetest::Sprite(5, 300, 200), c.type, c.inputs);
        cGUITransform* tween = C(5)->GetTransform();
        // The two flags exclude each other here: a turn about a pivot reports only the first, a
        // turn in place only the second.
        EXPECT_EQ(tween->IsRotatingAboutPivot(), c.aboutPivot);
        EXPECT_EQ(tween->IsRotating(), !c.aboutPivot);
        EXPECT_NEAR(C(5)->GetRotation(), c.from, 1e-4f);
        Frame(1.1);
        EXPECT_NEAR(C(5)->GetRotation(), 1.5f, 1e-4f);
        // LoadNode empties the event record for each row, so the expected count stays 1 instead of
        // growing with the row.
        EXPECT_EQ(guimgr::CountEvents(EVT_ANIM_ROTATE_END), 1);
    }
}

TEST_F(AnimationNodesTest, ScaleSizesAboutItsCentreOrAboutTheOriginWithAMissingCoordinateAsZero)
{
    // The second round gives originX without originY. Unlike a rotation, which then ignores the
    // origin, the scale uses it with y taken as 0, so its pivot is scene pixel (400, 0).
    for (const bool withOrigin : {false, true}) {
        SCOPED_TRACE(withOrigin ? "originX only" : "no origin");
        std::vector<sInput> inputs = {{"guid", "5"}, {"time", "1", true}, {"startSize", "1", true},
                                      {"endSize", "2", true}};
        if (withOrigin)
            inputs.push_back({"originX", "400"});
        LoadNode(nodetest::Sprite(5, 300, 200), "Scale", inputs);
        iGUIComponent* sprite = C(5);
        // Read before any frame, while the sprite still has its startSize of 1; the later checks
        // are relative to these values.
        const Vec2 size = *sprite->GetSize();
        const Vec2 centre = sprite->GetCentre();
        Frame(1.1);
        ExpectNear(*sprite->GetSize(), size * 2.0f);
        const Vec2 pivot = ToScenePoint(400, 0);
        // Doubling about a pivot also doubles the distance of the centre from it: a centre 100
        // units to the right of the pivot ends 200 units to the right. Without an origin the
        // centre stays where it was.
        ExpectNear(sprite->GetCentre(), withOrigin ? pivot + (centre - pivot) * 2.0f : centre);
        // The completion carries the component id.
        bool seen = false;
        for (const guimgr::sSeen& e : guimgr::Events())
            seen |= e.id == EVT_ANIM_SCALE_END && e.data == N("a") && e.param == 5;
        EXPECT_TRUE(seen);
        EXPECT_EQ(Prints(), (std::vector<std::string>{"sync", "finish"}));
    }
}

// --- Fades -----------------------------------------------------------------------------------

// Both in-out fades ease out and back (curve 125): from alphaStart to alphaEnd at half time and
// back to alphaStart at the end.
TEST_F(AnimationNodesTest, InOutFadesWithoutInputsRunTheirDefaultsOnComponentZero)
{
    // Expected result after the fade has run out within its activation.
    struct sCase {
        const char* type;
        float endAlpha;
        bool visibleAfter;
        int event;
    };
    for (const sCase& c : {sCase{"FadeOutIn", 0.0f, false, EVT_ANIM_FADEOUTIN_END},
                           sCase{"FadeInOut", 1.0f, true, EVT_ANIM_FADEINOUT_END}}) {
        SCOPED_TRACE(c.type);
        // Not started yet, because the component has to be put into a state that neither fade ends
        // in.
        LoadNode(nodetest::Sprite(0, 300, 200), c.type, {}, "", "", "", false);
        C(0)->SetVisible(false);
        // Hidden and at alpha 0.5 beforehand, so the expected 0 or 1 can only come from the fade,
        // and the visible result of FadeInOut shows that the node turned the component on itself.
        C(0)->SetAlpha(0.5f);
        m_scene->Start();
        // With neither guid nor time given, the fade acts on component 0 and is over at once.
        // FadeOutIn ends at alpha 0 and hides the component; FadeInOut ends at 1 and leaves it
        // visible.
        EXPECT_NEAR(C(0)->GetAlpha(), c.endAlpha, 1e-4f);
        EXPECT_EQ(C(0)->IsVisible(), c.visibleAfter);
        EXPECT_EQ(Prints(), (std::vector<std::string>{"finish", "sync"}));
        EXPECT_EQ(guimgr::CountEvents(c.event), 1);
    }
}

TEST_F(AnimationNodesTest, FadeOutInPeaksAtHalfTimeAndHidesOnlyWhenDone)
{
    // In spite of its name this node starts at alpha 0, rises to 1 at 0.5 s and falls back to 0 by
    // 1 s.
    LoadNode(nodetest::Sprite(5, 300, 200), "FadeOutIn", {{"guid", "5"}, {"time", "1", true}});
    EXPECT_NEAR(C(5)->GetAlpha(), 0.0f, 1e-4f);
    Frame(0.5);
    // The looser tolerance allows for the curve not being sampled exactly at its peak.
    EXPECT_NEAR(C(5)->GetAlpha(), 1.0f, 0.02f);
    EXPECT_TRUE(C(5)->IsVisible());
    Frame(0.6);
    EXPECT_FALSE(C(5)->IsVisible());
    EXPECT_EQ(Prints(), (std::vector<std::string>{"sync", "finish"}));
}

TEST_F(AnimationNodesTest, FadeInAndOutTakeTheirTimeFromTheFileAndShowTheComponent)
{
    struct sCase {
        const char* type;
        float from;
        float to;
    };
    for (const sCase& c : {sCase{"FadeIn", 0.0f, 1.0f}, sCase{"FadeOut", 1.0f, 0.0f}}) {
        SCOPED_TRACE(c.type);
        // The "time" input is not read: the attribute gives the duration.
        LoadNode(nodetest::Sprite(5, 300, 200), c.type, {{"guid", "5"}, {"time", "5", true}}, "time=\"1\"", "", "",
                 false);
        // Hidden before the start, so being visible afterwards is the node's doing.
        C(5)->SetVisible(false);
        m_scene->Start();
        EXPECT_TRUE(C(5)->IsVisible());
        EXPECT_NEAR(C(5)->GetAlpha(), c.from, 1e-4f);
        Frame(0.5);
        EXPECT_EQ(Prints(), std::vector<std::string>{"sync"});
        // At 1.1 s the fade is over. With the input's 5 s it would have been only about a fifth of
        // the way, so the finish proves that the attribute's 1 s was used.
        Frame(0.6);
        EXPECT_NEAR(C(5)->GetAlpha(), c.to, 1e-4f);
        // Holds for FadeOut too: it ends at alpha 0 but does not hide the component, unlike
        // FadeOutIn.
        EXPECT_TRUE(C(5)->IsVisible());
        EXPECT_EQ(Prints(), (std::vector<std::string>{"sync", "finish"}));
    }
}

TEST_F(AnimationNodesTest, StopHaltsTheComponentAnInOutFadeFadedLast)
{
    LoadNode(nodetest::Sprite(5, 300, 200), "FadeInOut",
             {{"guid", "5"}, {"time", "2", true}}, "",
             Node("Stop", "st", In("In") + Out("Stop") + Out("Sync")), Link("st", "Stop", "a", "In"));
    // A quarter of the 2 s has passed. FadeInOut starts at alpha 1, so anything below 1 shows that
    // the fade is under way.
    Frame(0.5);
    const float alpha = C(5)->GetAlpha();
    EXPECT_LT(alpha, 1.0f);
    N("st")->Activate();
    // Three more seconds, well past the planned end. The alpha must stay at its value from the
    // moment of the stop, and no end event may come.
    for (int i = 0; i < 6; ++i)
        Frame(0.5);
    EXPECT_NEAR(C(5)->GetAlpha(), alpha, 1e-4f);
    EXPECT_EQ(guimgr::CountEvents(EVT_ANIM_FADEINOUT_END), 0);
}

// --- Glow ------------------------------------------------------------------------------------

TEST_F(AnimationNodesTest, GlowRestartsItsFadeEveryHalfToOneSecondUntilDeleted)
{
    // Draws from the low end, the middle and the high end of the random range in turn.
    int draw = 0;
    // The lambda refers to the local counter, so the source must not be called after this test
    // body; TearDown removes it.
    plat::SetRandomSource([&draw] {
        static const int values[] = {0, 16384, 32767};
        return values[draw++ % 3];
    });
    LoadNode(nodetest::Sprite(5, 300, 200), "Glow", {{"guid", "5"}}, "", Node("Stop", "st", In("In") + Out("Stop")),
             Link("st", "Stop", "a", "In"));
    EXPECT_EQ(Prints(), std::vector<std::string>{"sync"});
    // The first cycle starts within the activation, before any frame.
    EXPECT_EQ(guimgr::CountEvents(EVT_ANIM_GLOW_CYCLE), 1);

    const double step = 0.02;
    // Begins with the cycle of the activation at time 0, so cycles[1] - cycles[0] is the first
    // real waiting time.
    std::vector<double> cycles = {0.0};
    // 300 steps of 0.02 s cover 6 s, and step 150 falls at 3 s.
    for (int i = 1; i <= 300; ++i) {
        const int before = guimgr::CountEvents(EVT_ANIM_GLOW_CYCLE);
        Frame(step);
        // Activated after the frame but before the count is compared, so the restart is recorded
        // as a cycle at 3 s. If the old pulse kept running beside the new one, some later gaps
        // would fall below half a second.
        if (i == 150)
            N("a")->Activate(); // a restart, not a second pulse
        if (guimgr::CountEvents(EVT_ANIM_GLOW_CYCLE) > before) {
            cycles.push_back(i * step);
            // Each cycle starts the fade again from minAlpha.
            EXPECT_NEAR(C(5)->GetAlpha(), 0.0f, 1e-4f);
        }
    }
    // Gaps of 1.02 s throughout would give only six entries (0, 1.02, 2.04, the restart at 3, 4.02
    // and 5.04), so seven also show that shorter waits occur.
    ASSERT_GE(cycles.size(), 7u);
    for (std::size_t i = 1; i < cycles.size(); ++i) {
        const double gap = cycles[i] - cycles[i - 1];
        // The restart cuts the running wait short, so its gap may be less than 0.5 s. Half a step
        // of tolerance avoids comparing floating-point sums for equality.
        if (std::fabs(cycles[i] - 3.0) < step / 2)
            continue; // the restart
        EXPECT_GE(gap, 0.5 - 1e-6) << "cycle " << i;
        // A cycle is noticed only at the end of a frame, so it can appear up to one step later
        // than its real time.
        EXPECT_LE(gap, 1.0 + step + 1e-6) << "cycle " << i;
    }

    N("st")->Activate();
    Frame(step); // the group deletes the node
    EXPECT_EQ(N("a"), nullptr);
    const int count = guimgr::CountEvents(EVT_ANIM_GLOW_CYCLE);
    // Two seconds, twice the longest wait, in which a surviving pulse would have started at least
    // one more cycle.
    for (int i = 0; i < 100; ++i)
        Frame(step);
    EXPECT_EQ(guimgr::CountEvents(EVT_ANIM_GLOW_CYCLE), count);
}

TEST_F(AnimationNodesTest, GlowWithoutTimeStillWaitsBetweenCycles)
{
    LoadNode(nodetest::Sprite(5, 300, 200), "Glow",
             {{"guid", "5"}, {"minFrequency", "0", true}, {"maxFrequency", "0", true}});
    EXPECT_EQ(guimgr::CountEvents(EVT_ANIM_GLOW_CYCLE), 1);
    // Both limits are 0, so the wait is raised to kMinPeriod. One frame just longer than that
    // brings exactly one further cycle.
    Frame(Glow::kMinPeriod + 0.01);
    EXPECT_EQ(guimgr::CountEvents(EVT_ANIM_GLOW_CYCLE), 2);
}

// --- Missing targets -------------------------------------------------------------------------

TEST_F(AnimationNodesTest, WithoutATargetTheFlowCarriesOnWithAnErrorLine)
{
    // An empty scene group: the GUI has no component to offer.
    LoadNode("", "MoveTo", {{"guid", "5"}, {"x", "640"}, {"y", "384"}, {"time", "1", true}});
    // The missing component is reported once, when the node is activated; the node still keeps its
    // duration, so "finish" comes after 1 s and not at once.
    EXPECT_EQ(m_log.ErrorsFrom("TargetRef"), 1);
    EXPECT_EQ(Prints(), std::vector<std::string>{"sync"});
    Frame(1.1);
    EXPECT_EQ(Prints(), (std::vector<std::string>{"sync", "finish"}));
}

TEST_F(AnimationNodesTest, WithoutACurrentSceneNothingIsAnimated)
{
    LoadNode(nodetest::Sprite(5, 300, 200), "MoveTo", {{"guid", "5"}, {"x", "640"}, {"y", "384"}}, "", "", "", false);
    const Vec2 start = *C(5)->GetPosition();
    // The sprite still exists and C(5) still finds it, so its unchanged position shows that the
    // node looks for its target through the current scene.
    SetCurrentScene(nullptr);
    N("a")->Activate();
    EXPECT_EQ(m_log.ErrorsFrom("TargetRef"), 1);
    ExpectNear(*C(5)->GetPosition(), start);
    // Without a time the flow completes within the activation, hence "finish" before "sync", even
    // though nothing was moved.
    EXPECT_EQ(Prints(), (std::vector<std::string>{"finish", "sync"}));
}

// --- Particle generator ----------------------------------------------------------------------

TEST_F(AnimationNodesTest, ParticleGeneratorTakesItsTextureFromTheSceneFolderElseFromTheUiFolder)
{
    // The folder the texture is expected from is given as the full name under which it must be
    // registered.
    struct sCase {
        std::string name;
        bool inSceneFolder;
        std::wstring expected;
    };
    for (const sCase& c :
         {sCase{"here.png", true, L"data/Scene15/here.png"}, sCase{"ui.png", false, L"data/ui/ui.png"}}) {
        SCOPED_TRACE(c.name);
        // "here.png" is written to both folders, so the first case shows that the scene folder
        // wins; "ui.png" exists only in the UI folder and tests the fallback.
        WritePng("data/UI/" + c.name, 4, 4);
        if (c.inSceneFolder)
            WritePng("data/Scene15/" + c.name, 2, 2);
        // No link leads to the node, so the emitter found below was made while loading and not by
        // an activation.
        LoadScene(nodetest::Sprite(5, 300, 200),
                  Node("ParticleGenerator", "pg", In("In") + Out("Sync"), "",
                       "<Properties texture=\"" + c.name + "\" x=\"640\" y=\"384\" w=\"200\" h=\"100\""
                       " minTime=\"1\" maxTime=\"2\" particlesPerSecond=\"30\" maxSpriteBufferSize=\"999999999\">"
                       "<startColor red=\"255\" green=\"0\" blue=\"128\"/></Properties>"),
                  "", false);
        auto* node = dynamic_cast<ParticleEmitter*>(N("pg"));
        ASSERT_NE(node, nullptr);
        cEmitter* emitter = node->GetEmitter();
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->GetId(), 0);
        EXPECT_EQ(emitter->GetFilter(), 2);
        // The requested 999999999 is cut down to the limit of the class.
        EXPECT_EQ(emitter->GetMaxParticles(), ParticleEmitter::kMaxSpriteBuffer);
        cTexture* texture = m_scene->GetTextures().Find(c.expected.c_str());
        // The null texture would mean that the file was not found. The next check makes sure the
        // global lookup gives the same object as the scene's own set.
        EXPECT_NE(texture, &GetNullTexture());
        EXPECT_EQ(FindTexture(c.expected.c_str()), texture);

        // The box around scene pixel (640, 384), 200 x 100 pixels, with a positive size.
        const Vec2 a = ToScenePoint(540, 334);
        // Width 200 and height 100 around (640, 384) give x from 540 to 740 and y from 334 to 434.
        // Scene y runs downwards and world y upwards, so the height is a.y - b.y.
        const Vec2 b = ToScenePoint(740, 434);
        ExpectNear(emitter->GetAreaSize(), {b.x - a.x, a.y - b.y});
        ExpectNear(emitter->GetCentre(), (a + b) * 0.5f);
        EXPECT_FALSE(emitter->HasSpawnPolygon());

        // The emitter waits for the node: Activate starts it and Dispose stops it.
        EXPECT_FALSE(emitter->IsStarted());
        node->Activate();
        EXPECT_TRUE(emitter->IsStarted());
        node->Dispose();
        EXPECT_FALSE(emitter->IsStarted());
        m_scene.reset();
        Step(0.1);
    }
}

TEST_F(AnimationNodesTest, ParticleGeneratorRegionGivesTheAreaAndTheSpawnPolygon)
{
    WritePng("data/Scene15/spark.png", 2, 2);
    // The properties give no x, y, w or h, so the area has to come from the region alone.
    LoadScene("",
              Node("ParticleGenerator", "pg", In("In") + Out("Sync"), "",
                   "<Properties texture=\"spark.png\"><region><point x=\"228\" y=\"100\"/><point x=\"428\" y=\"100\"/>"
                   "<point x=\"328\" y=\"300\"/></region></Properties>"),
              "", false);
    cEmitter* emitter = dynamic_cast<ParticleEmitter*>(N("pg"))->GetEmitter();
    ASSERT_NE(emitter, nullptr);
    // The corner with the lowest world coordinates has the largest scene y, 300, because the two y
    // axes run in opposite directions.
    const Vec2 low{ToScenePoint(228, 300).x, ToScenePoint(228, 300).y};
    const Vec2 high{ToScenePoint(428, 100).x, ToScenePoint(428, 100).y};
    ExpectNear(emitter->GetAreaSize(), high - low);
    // The centre is that of the bounding box, scene pixel (328, 200), not the centroid of the
    // triangle, which would lie at a y of about 167.
    ExpectNear(emitter->GetCentre(), (low + high) * 0.5f);
    EXPECT_TRUE(emitter->HasSpawnPolygon());
}

TEST_F(AnimationNodesTest, ParticleGeneratorWithoutPropertiesOnlyFiresSync)
{
    LoadScene("", Start() + Node("ParticleGenerator", "pg", In("In") + Out("Sync")) + Print("p") + Text("t", "sync"),
              Link("s", "Out", "pg", "In") + Link("pg", "Sync", "p", "In") + Link("t", "Value", "p", "text"));
    EXPECT_EQ(m_log.ErrorsFrom("ParticleEmitter"), 1);
    EXPECT_EQ(dynamic_cast<ParticleEmitter*>(N("pg"))->GetEmitter(), nullptr);
    EXPECT_EQ(Prints(), std::vector<std::string>{"sync"});
    // Dispose has to cope with a node that never got an emitter.
    N("pg")->Dispose();
}

TEST_F(AnimationNodesTest, EveryTypeNameMakesItsNode)
{
    const std::vector<std::string> names = {"MoveTo", "Move",      "Rotate",    "RotateTo", "Scale",
                                            "FadeIn", "FadeOut",   "FadeInOut", "FadeOutIn", "Glow",
                                            "ParticleGenerator"};
    for (const std::string& name : names) {
        // typeid on the dereferenced pointer gives the dynamic type, so a name missing from the
        // factory shows up as plain INode.
        std::unique_ptr<INode> node = CreateNode(name);
        // Not the plain relaying node that unknown types get.
        EXPECT_NE(typeid(*node), typeid(INode)) << name;
        EXPECT_EQ(node->GetTypeName(), name);
    }
    // Type names are matched without regard to case.
    EXPECT_NE(dynamic_cast<CMoveTo*>(CreateNode("moveto").get()), nullptr);
    EXPECT_NE(dynamic_cast<ParticleEmitter*>(CreateNode("ParticleGenerator").get()), nullptr);
}
