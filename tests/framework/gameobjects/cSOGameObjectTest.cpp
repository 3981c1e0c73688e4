/*
 * Loads small scene files whose sprites carry script, glow, hover, scroll, sway or wave
 * components, and checks what those do to windows, events and log lines. A test writes its
 * scripts, loads the scene, changes windows if it must, and then starts it. Events then come from
 * clicks on the window group, direct posts to the queue or time passing in Step, and go through
 * the gui manager's hook to the scene and its objects. Results are read from the windows, the
 * recorded events, the error log and the text that scripts write with DEBUG. One test instead
 * builds its objects by hand, with no scene.
 */
#include "framework/SceneTestSupport.h"

#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "game/framework/gameobjects/cSOGameObject.h"
#include "game/framework/gameobjects/gameObjectEvents.h"
#include "game/framework/gameobjects/iGameObjectComponent.h"
#include "game/framework/lua/cLuaInstructionBudget.h"
#include "game/framework/lua/cLuaSceneStates.h"
#include "platform/os/DebugOutput.h"
#include "platform/os/Random.h"
#include "support/ScopedLuaLimits.h"
#include "support/Watchdog.h"

#include <tinyxml2.h>

#include <algorithm>
#include <chrono>

using namespace scenetest;
using guimgr::CountEvents;

namespace {

// Window() looks the sprites up in this group, using their guids as component ids.
constexpr int kGroup = 135900;

// Sprite 10 gets the components under test, while 11 is a bare target for SHOW and for attached
// moves. The runaway test searches for the text of sprite 11 character by character, so a change
// of its attributes or spacing here must be made there too, or its replace throws.
std::string SceneWith(const std::string& components, const std::string& extraSprites = "")
{
    return R"(<scene><layers><layer>
      <sprite guid="10" x="200" y="100" texture="pic.png"><components>)" +
           components + R"(</components></sprite>
      <sprite guid="11" x="400" y="100" texture="pic.png"/>)" +
           extraSprites + R"(</layer></layers></scene>)";
}

// A scene of the game, started, whose events arrive as the cartridge manager would hand them.
class GameObjectTest : public SceneTest {
protected:
    // The factory has to be in place before Load, because the objects and their components are
    // made as the scene file is read.
    void SetUp() override
    {
        SceneTest::SetUp();
        plat::SetDebugOutputSink([this](std::string_view text) { m_debug += text; });
        // A constant source makes whatever is drawn at random come out the same in each run, so
        // exact positions and counts can be expected.
        plat::SetRandomSource([] { return 0; });
        cSOGameObject::InstallFactory();
        WritePng("data/Scene15/pic.png", 64, 32);
    }
    // The hook goes first, so that nothing raised while the scene is destroyed is passed back into
    // it. The scene goes before the factory and the sinks it was using, and the debug sink is
    // removed because it captures this fixture.
    void TearDown() override
    {
        guimgr::OnEvent() = nullptr;
        m_scene.reset();
        iFrameworkScene::SetGameObjectFactory(nullptr);
        plat::SetRandomSource(nullptr);
        plat::SetDebugOutputSink(nullptr);
        SceneTest::TearDown();
    }

    // May be called again within a test for a second visit: the new scene replaces the old one
    // before Init reads the file just written.
    void Load(const std::string& sceneFile)
    {
        Write("data/Scene15/scene.mis", sceneFile);
        m_scene = std::make_unique<TestScene>();
        m_scene->Init();
        // The hook looks at m_scene when an event comes, not when it is set, so it follows a
        // reload; the check covers tests that reset the scene themselves.
        guimgr::OnEvent() = [this](int id, void* data, int param) {
            if (m_scene)
                m_scene->OnEvent(id, data, param);
        };
    }
    void Start() { m_scene->Start(); }

    // Gives the first game object in the scene's list, or null if there is none. In a scene with
    // several, that need not be the one a test has in mind.
    cSOGameObject* Object() const
    {
        for (iSceneObject* o : m_scene->GetOwnedList())
            if (auto* g = dynamic_cast<cSOGameObject*>(o))
                return g;
        return nullptr;
    }
    iGUIComponent* Window(int id) { return Gui().GetGroup(kGroup)->GetComponent(id); }

    std::unique_ptr<TestScene> m_scene;
    // Grows over the whole test, so a test that compares it exactly clears it before the stage it
    // looks at.
    std::string m_debug;
};

TEST_F(GameObjectTest, ScriptHandlersRunOnClickStartAndEnable)
{
    Write("data/Scene15/go.lua", R"(
        function OnStart() DEBUG('start') end
        function OnEnable() DEBUG('enable') end
        function OnMouseUp() DEBUG('up ' .. GET_SCENE_ID()) SHOW(11) end)");
    Load(SceneWith(R"(<component type="Script" name="brain" src="go.lua"/>)",
                   R"(<sprite guid="12" x="600" y="100" texture="pic.png" visible="false"/>)"));
    // Hidden by hand between Load and Start, so that its being visible later can only come from
    // the script's SHOW.
    Window(11)->SetVisible(false);
    Start();
    EXPECT_EQ(m_debug, "\nLUA: 'start'\n\nLUA: 'enable'\n");
    m_debug.clear();

    iGUIComponent* window = Window(10);
    const Vec2 centre = window->GetCentre();
    // A release over the window's centre takes the whole way of a real click: the window raises an
    // event with guid 10, the hook hands it to the scene, and the object calls OnMouseUp.
    Gui().GetGroup(kGroup)->OnLeftUp(centre.x, centre.y);
    EXPECT_EQ(m_debug, "\nLUA: 'up 15'\n");
    EXPECT_TRUE(Window(11)->IsVisible());
    EXPECT_EQ(guimgr::Events().back().param, 10);
}

// Five components go in and two stay, in file order: the script "fine" and the glow. Kinds and
// names are matched without regard to case, so "SCRIPT" is accepted and "FINE" finds "fine".
TEST_F(GameObjectTest, UnknownKindsAndBrokenScriptsAreSkippedWithAnErrorLine)
{
    Write("data/Scene15/broken.lua", "function OnStart( end");
    Write("data/Scene15/fine.lua", "function OnEnd() DEBUG('end') end");
    Load(SceneWith(R"(<component type="vfx.sparkles" name="a"/>
                      <component type="script" name="broken" src="broken.lua"/>
                      <component type="script" name="nosrc"/>
                      <component type="SCRIPT" name="fine" src="fine.lua"/>
                      <component type="vfx.glow" name="Glow" minTime="1" maxTime="1" minAlpha="1" maxAlpha="1"/>)"));
    cSOGameObject* object = Object();
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->GetComponents().size(), 2u);
    EXPECT_EQ(object->FindComponent("FINE"), object->GetComponents()[0].get());
    EXPECT_EQ(object->FindComponent("glow"), object->GetComponents()[1].get());
    EXPECT_EQ(object->FindComponent("broken"), nullptr);
    EXPECT_EQ(m_log.ErrorsFrom("cSOGameObject"), 3);
    EXPECT_EQ(m_log.ErrorsFrom("cGameObjectScript"), 1);
    EXPECT_EQ(m_log.ErrorsFrom("cLuaHost"), 1);
    EXPECT_NE(m_debug.find("LUA: Load file error"), std::string::npos);

    Start();
    // Stopping the scene is what calls OnEnd, which shows that the good script still works beside
    // the broken one.
    m_scene->Stop();
    EXPECT_NE(m_debug.find("LUA: 'end'"), std::string::npos);
}

// A scene script whose OnStart never returns is stopped with the error line; the scene starts,
// the stopped script is not called again during the visit, and the next visit loads it afresh.
TEST_F(GameObjectTest, AScriptThatNeverReturnsIsStoppedAndTheSceneGoesOn)
{
    Watchdog watchdog;
    const ScopedLuaLimits limits(ScopedLuaLimits::InstructionsOnly());
    // The endless loop is reached only if GET_ALPHA(11) gives a value. Without one OnStart would
    // return, and the stop lines expected below would be absent.
    Write("data/Scene15/endless.lua", R"(
        function OnStart() if not GET_ALPHA(11) then return end while true do end end
        function OnEnable() DEBUG('enable') end
        function OnMouseUp() SHOW(11) end)");
    Load(SceneWith(R"(<component type="script" name="brain" src="endless.lua"/>)"));
    Window(11)->SetVisible(false);
    Start();
    EXPECT_EQ(m_log.ErrorsFrom("cLuaHost"), 1);
    EXPECT_NE(m_log.Text().find("Lua script stopped=data/Scene15/endless.lua, OnStart: "), std::string::npos)
        << m_log.Text();
    EXPECT_NE(m_log.Text().find("Lua script halted=data/Scene15/endless.lua: "), std::string::npos) << m_log.Text();
    EXPECT_EQ(m_debug, "") << "the start's next call is skipped";

    const Vec2 centre = Window(10)->GetCentre();
    Gui().GetGroup(kGroup)->OnLeftUp(centre.x, centre.y);
    EXPECT_FALSE(Window(11)->IsVisible()) << "so is a click";
    EXPECT_EQ(m_log.ErrorsFrom("cLuaHost"), 1);

    watchdog.Step("the next visit");
    // The same path now holds a script without the loop. Its handlers running shows both that the
    // file is read again and that the halt ended with the earlier visit.
    Write("data/Scene15/endless.lua", R"(
        function OnEnable() DEBUG('enable') end
        function OnMouseUp() SHOW(11) end)");
    Load(SceneWith(R"(<component type="script" name="brain" src="endless.lua"/>)"));
    Window(11)->SetVisible(false);
    Start();
    EXPECT_EQ(m_debug, "\nLUA: 'enable'\n");
    // The centre measured in the first visit still holds, since both scenes place sprite 10 alike.
    Gui().GetGroup(kGroup)->OnLeftUp(centre.x, centre.y);
    EXPECT_TRUE(Window(11)->IsVisible());
}

std::string Repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Moves on by one character after a match, so overlapping matches count too: "xx" is found twice
// in "xxx".
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Scripts that run away in the game's own event loop, frame after frame: a stopped state is not
// called again in the visit (its handlers skipped, its delayed posts cancelled; the visit's first
// stop in two lines, the others counted in one as the visit ends), the other scripts go on, and in every frame the scripts of all states together take no more than
// the frame's script time, so that the frame ends and the game draws and serves a quit. The
// budget's clock ticks at each look, so a frame's script time is counted in looks whatever the
// machine's speed.
TEST_F(GameObjectTest, RunawayScriptsAreHaltedForTheVisitAndBoundedInEveryFrame)
{
    constexpr int kLooksPerFrame = 40; // the frame's script time, in looks at the ticking clock
    constexpr int kFrames = 30;
    const std::string up = std::to_string(EVT_GO_MOUSE_UP);
    const std::string over = std::to_string(EVT_GO_MOUSE_OVER);
    struct sEvent {
        int frame; // -1: every frame
        int id;
        int guid;
    };
    struct Case {
        const char* name;
        // The scripts of objects 10 to 14 (empty: none).
        std::vector<std::string> scripts;
        // Posted by the test itself, in this order within a frame. The pair of scripts needs a
        // post to 11 in frame 1, because stopping 10 cancels the one it had made.
        std::vector<sEvent> events;
        // Each handler writes its object's guid; what the whole run wrote.
        std::string calls;
        int stopped;
        // Frames that ran out of script time and dropped calls.
        int droppedFrames;
    } cases[] = {
        {"a handler stopped, then its next events",
         {"function OnMouseOver() DEBUG(10) while true do SEND_EVENT(999999, 0) end end",
          "function OnMouseOver() DEBUG(11) end"},
         {{-1, EVT_GO_MOUSE_OVER, 10}, {-1, EVT_GO_MOUSE_OVER, 11}},
         // The first frame's time went to the stop: 11's first hover is dropped.
         Repeat("10", 1) + Repeat("11", kFrames - 1),
         1,
         1},
        {"delayed self-posts in a loop",
         {"function OnMouseUp() DEBUG(10) SEND_EVENT(" + up + ", 10, 0.01) SEND_EVENT(" + up +
          ", 10, 0.01) while true do end end"},
         {{0, EVT_GO_MOUSE_UP, 10}},
         "10",
         1,
         0},
        {"two scripts posting to each other",
         {"function OnMouseUp() DEBUG(10) SEND_EVENT(" + up + ", 11, 0.01) while true do end end",
          "function OnMouseUp() DEBUG(11) SEND_EVENT(" + up + ", 10, 0.01) while true do end end"},
         {{0, EVT_GO_MOUSE_UP, 10}, {1, EVT_GO_MOUSE_UP, 11}},
         "1011",
         2,
         0},
        {"many states running away in the same frames",
         std::vector<std::string>(5, "function OnMouseOver() DEBUG('x') while true do end end"),
         {{-1, EVT_GO_MOUSE_OVER, 10},
          {-1, EVT_GO_MOUSE_OVER, 11},
          {-1, EVT_GO_MOUSE_OVER, 12},
          {-1, EVT_GO_MOUSE_OVER, 13},
          {-1, EVT_GO_MOUSE_OVER, 14}},
         // One stops in each frame; the others wait.
         "xxxxx",
         5,
         4},
    };
    Watchdog watchdog;
    // The milliseconds stand for looks: the ticking clock moves on whenever it is read, so a limit
    // of 40 ms is used up after about 40 reads, however fast the machine is.
    const ScopedLuaLimits limits(cLuaInstructionBudget::sLimits{}, std::chrono::milliseconds(kLooksPerFrame));
    const LuaTickingClock clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        watchdog.Step(c.name);
        // The log runs on through the cases, so a case counts lines from here on.
        const size_t logStart = m_log.Text().size();
        std::string sprites;
        // Objects 10 and 11 are already in the base scene, so sprites are added from the third
        // script on, with guids 12 to 14.
        for (size_t i = 0; i < c.scripts.size(); ++i) {
            const std::string guid = std::to_string(10 + i);
            Write("data/Scene15/s" + guid + ".lua", c.scripts[i]);
            if (i >= 2)
                sprites += R"(<sprite guid=")" + guid + R"(" x="600" y="300" texture="pic.png"><components>)"
                           R"(<component type="script" name="brain" src="s)" + guid + R"(.lua"/></components></sprite>)";
        }
        std::string first = R"(<component type="script" name="brain" src="s10.lua"/>)";
        std::string scene = SceneWith(first, sprites);
        if (c.scripts.size() >= 2) {
            // Swaps the bare sprite 11 for one with a script. A case with a single script leaves
            // it bare.
            const std::string plain = R"(<sprite guid="11" x="400" y="100" texture="pic.png"/>)";
            scene.replace(scene.find(plain), plain.size(),
                          R"(<sprite guid="11" x="400" y="100" texture="pic.png"><components>)"
                          R"(<component type="script" name="brain" src="s11.lua"/></components></sprite>)");
        }
        Load(scene);
        Start();
        m_debug.clear();
        for (int frame = 0; frame < kFrames; ++frame) {
            const int64_t before = LuaTickingClock::Looks();
            {
                // Opened before the posts, because a post without delay runs its handler at once
                // and that time must count towards this frame. The inner block closes it before
                // the looks are compared.
                const cLuaInstructionBudget::cFrameScope scriptTime;
                for (const sEvent& e : c.events)
                    if (e.frame == -1 || e.frame == frame)
                        cEventQueue::Instance().Post(e.id, nullptr, e.guid);
                // The scripts' delays of 0.01 s are shorter than this step of about 0.033 s, so a
                // post that had not been cancelled would soon show up as an extra call.
                Step(1.0 / 30.0);
            }
            // The frame's time, a look to begin and one to end a call, and the stop's look.
            EXPECT_LE(LuaTickingClock::Looks() - before, kLooksPerFrame + 4) << "frame " << frame;
        }
        std::string calls;
        // Takes the text between the quotes of each debug line: the marker is 6 characters long,
        // so "LUA: '10'" adds "10".
        for (size_t at = m_debug.find("LUA: '"); at != std::string::npos; at = m_debug.find("LUA: '", at + 1))
            calls += m_debug.substr(at + 6, m_debug.find('\'', at + 6) - at - 6);
        EXPECT_EQ(calls, c.calls);
        const std::string text = m_log.Text().substr(logStart);
        EXPECT_EQ(Count(text, "Lua script stopped="), std::min(c.stopped, 1)) << text;
        EXPECT_EQ(Count(text, "Lua script halted="), std::min(c.stopped, 1)) << text;
        // Read while the scene is still there. It matches the case's own number in case after
        // case, so the count starts afresh with a visit.
        EXPECT_EQ(cLuaSceneStates::Refused(cLuaSceneStates::eRefusal::kStopped), c.stopped);
        // With five runaways, frame 0 stops 10 and drops the calls of 11 to 14, frame 1 stops 11
        // and drops the other three, and so on. Frame 4 stops 14 with nothing left to drop, which
        // makes five stops but four frames with drops.
        EXPECT_EQ(Count(text, "Lua scripts dropped="), c.droppedFrames) << text;
        int waiting = 0;
        cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) {
            waiting += e.id == EVT_GO_MOUSE_UP || e.id == 999999 ? 1 : 0;
        });
        EXPECT_EQ(waiting, 0) << "a halted state's posts are cancelled";
        // Destroying the scene ends the visit and brings the summary line. It is expected only
        // beyond the first stop, so two stops give "refused=2" and a single one gives no such
        // line.
        m_scene.reset();
        const std::string counted = "Lua states refused=" + std::to_string(c.stopped) + " states stopped and closed";
        EXPECT_EQ(Count(m_log.Text().substr(logStart), counted), c.stopped > 1 ? 1 : 0) << m_log.Text();
        cEventQueue::Instance().Reset();
        // The reset is followed by adding the listener again, so that the next case's posts are
        // heard.
        cEventQueue::Instance().AddListener(&guimgr::Listener);
    }
}

// Each glow goes out to maxAlpha and back (the curve returns), each hover out and home again.
TEST_F(GameObjectTest, GlowFadesFromMinToMaxEvenDownwards)
{
    Load(SceneWith(R"(<component type="vfx.glow" name="glow" minTime="2" maxTime="2" minAlpha="0.8" maxAlpha="0.2"/>)"));
    Start();
    EXPECT_FLOAT_EQ(Window(10)->GetAlpha(), 0.8f);
    // The glow takes 2 s out and back, so after 0.5 s it lies between the two alphas and after 1 s
    // it is at 0.2. A minimum above the maximum is kept as given, not swapped.
    Step(0.5);
    const float quarter = Window(10)->GetAlpha();
    EXPECT_LT(quarter, 0.8f);
    EXPECT_GT(quarter, 0.2f);
    Step(0.5);
    EXPECT_NEAR(Window(10)->GetAlpha(), 0.2f, 1e-4f);
}

// A running effect keeps itself going by a step event at the end of each move. The start gives one
// and the two waits of 1.05 s one more each, so the count is 3, and it must stay there once the
// component is disabled.
TEST_F(GameObjectTest, DisablingHoverOrGlowStopsTheChain)
{
    for (const char* kind : {"vfx.hover", "vfx.glow"}) {
        SCOPED_TRACE(kind);
        const int step = std::string(kind) == "vfx.hover" ? EVT_GO_HOVER_STEP : EVT_GO_GLOW_STEP;
        Write("data/Scene15/s.lua", "function OnMouseHold() SetEnabled('FX', false) end");
        Load(SceneWith(std::string(R"(<component type=")") + kind +
                       R"(" name="fx" minTime="1" maxTime="1" minDistance="10" maxDistance="10"/>
                          <component type="script" name="s" src="s.lua"/>)"));
        guimgr::Events().clear();
        Start();
        Step(1.05);
        Step(1.05);
        EXPECT_EQ(CountEvents(step), 3);
        // Delivered within the call, so the script has disabled the effect by the next line, with
        // no Step between.
        cEventQueue::Instance().Post(EVT_GO_MOUSE_HOLD, nullptr, 10);
        EXPECT_FALSE(Object()->FindComponent("fx")->IsEnabled());
        Step(1.05);
        Step(1.05);
        EXPECT_EQ(CountEvents(step), 3);
        // Enabling again does not restart it: only the start does.
        Object()->FindComponent("fx")->SetEnabled(true);
        Step(1.05);
        EXPECT_EQ(CountEvents(step), 3);
        m_scene.reset();
    }
}

TEST_F(GameObjectTest, HoverMovesFromHomeByTheSameOffsetWithEqualRanges)
{
    // Guid 99 is not in the scene; the hover has to run on with the window it does find.
    Load(SceneWith(R"(<component type="vfx.hover" name="h" minTime="1" maxTime="1" minDistance="20"
                       maxDistance="20"><attach guid="11"/><attach guid="99"/></component>)"));
    // Copies the position, since the pointer leads to the window's own value, which moves.
    const Vec2 home = *Window(10)->GetPosition();
    const Vec2 attachedHome = *Window(11)->GetPosition();
    Start();
    // Out at the middle of every one-second move, home at its end.
    for (int i = 0; i < 3; ++i, Step(0.5)) {
        // Reaches the middle of a move, at 0.5, 1.5 and 2.5 s, while the Step in the loop's header
        // completes it. The step count is therefore 1, 2 and 3 here.
        Step(0.5);
        EXPECT_EQ(CountEvents(EVT_GO_HOVER_STEP), i + 1);
        const Vec2 expect = pixelSizeToWorld(20, 0);
        EXPECT_NEAR(Window(10)->GetPosition()->x - home.x, expect.x, 1e-3f);
        EXPECT_NEAR(Window(11)->GetPosition()->x - attachedHome.x, expect.x, 1e-3f);
    }
}

// With no times given a move lasts 0 s, and a next step posted without delay would be handled
// inside the current one, without end. One step at the start and one more after a frame show that
// it waits.
TEST_F(GameObjectTest, ZeroTimesWaitAFrameInsteadOfRecursing)
{
    Load(SceneWith(R"(<component type="vfx.glow" name="glow"/><component type="vfx.hover" name="hover"/>)"));
    guimgr::Events().clear();
    Start();
    EXPECT_EQ(CountEvents(EVT_GO_GLOW_STEP), 1);
    EXPECT_EQ(CountEvents(EVT_GO_HOVER_STEP), 1);
    Step(0.01);
    EXPECT_EQ(CountEvents(EVT_GO_GLOW_STEP), 2);
    EXPECT_EQ(CountEvents(EVT_GO_HOVER_STEP), 2);
}

// Even an object with no components consumes an event carrying its guid. One with guid -1 must
// refuse an event whose parameter is also -1, or it would swallow events meant for no object.
TEST_F(GameObjectTest, ConsumesEventsOfItsGuidOnlyAndNotThoseOfAnObjectWithoutGuid)
{
    tinyxml2::XMLDocument doc;
    doc.Parse("<components/>");
    cSOGameObject withGuid;
    withGuid.Init(doc.RootElement(), kGroup, 10);
    cSOGameObject withoutGuid;
    withoutGuid.Init(doc.RootElement(), kGroup, -1);

    EXPECT_TRUE(withGuid.OnEvent(16003, nullptr, 10));
    EXPECT_FALSE(withGuid.OnEvent(16003, nullptr, 11));
    EXPECT_FALSE(withoutGuid.OnEvent(16003, nullptr, -1));
    EXPECT_EQ(withoutGuid.GetWindow(), nullptr);
}

TEST_F(GameObjectTest, TwoGlowsOnOneObjectKeepOneChainEach)
{
    Load(SceneWith(R"(<component type="vfx.glow" name="a" minTime="1" maxTime="1"/>
                      <component type="vfx.glow" name="b" minTime="1" maxTime="1"/>)"));
    guimgr::Events().clear();
    Start();
    for (int i = 0; i < 4; ++i)
        Step(1.0);
    // Each glow steps once at the start and once in each of the four seconds, 5 in all. Both use
    // the same event id and object, so a glow answering the other's step would push the total
    // above 10.
    EXPECT_EQ(CountEvents(EVT_GO_GLOW_STEP), 2 * 5);
}

// Three components are given but two stay, because a wave is not made for a window that is not a
// mesh.
TEST_F(GameObjectTest, ScrollSwayAndWaveDriveTheirWindow)
{
    Load(SceneWith(R"(<component type="vfx.scroll" name="s" speed="10" angle="0"/>
                      <component type="vfx.swaying" name="w" angleMin="-0.5" angleMax="0.5" acceleration="2"/>
                      <component type="vfx.wave" name="not a mesh"/>)"));
    ASSERT_EQ(Object()->GetComponents().size(), 2u);
    iGUIComponent* window = Window(10);
    // Copied before the start, so the scroll can be measured against it: speed 10 at angle 0 for
    // one second moves the corner by the width of 10 pixels.
    const Vec2 uv = *window->GetCornerUV(1);
    Start();
    EXPECT_TRUE(window->GetTransform()->IsScrolling());
    Step(1.0);
    m_scene->Update();
    EXPECT_NEAR(window->GetCornerUV(1)->x - uv.x, pixelSizeToWorld(10, 0).x, 1e-4f);
    EXPECT_NE(window->GetRotation(), 0.0f);
    EXPECT_EQ(CountEvents(EVT_GO_SCROLL_STEP), 2);
}

} // namespace
