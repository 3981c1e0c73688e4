/*
 * Loads small graphs into scene 15 and checks how the component nodes act on windows, scene bits,
 * the event queue and the player profile. Ports are observed through marker nodes: each posts its
 * own small event id when signalled, and the tests count those ids in the guimgr record.
 * Activation comes from a Start node or from calling Activate on a node. Derived fixtures prepare
 * a drag about a pivot, a scene travel mapper or a profile for ExtraInfo. The last tests run the
 * ExtraInfo text codec without a scene.
 */
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "SceneNodesTestSupport.h"
#include "game/framework/flowgraph/Value.h"
#include "game/framework/flowgraph/components/Animation.h"
#include "game/framework/flowgraph/components/GuideRotation.h"
#include "game/framework/flowgraph/components/extraInfoText.h"
#include "game/framework/iScene.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneTable.h"
#include "platform/os/Mouse.h"

#include <tinyxml2.h>

#include <cmath>
#include <filesystem>
#include <numbers>

using namespace nodetest;
using vuzu::Components::ExtraInfoMap;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// An InsertEvent node posting id when signalled: shows in the event log that a port fired.
std::string Marker(const std::string& guid, int id)
{
    // The id is passed as text in eventDesc, and "Sync" is declared so that markers can be
    // chained: a marker's "Sync" can activate the next node.
    return Node("InsertEvent", guid, In("In") + Out("Sync"), "eventDesc=\"" + std::to_string(id) + "\"");
}
std::string Text(const std::string& guid, const std::string& value)
{
    return Node("Text", guid, Out("Value"), "value=\"" + value + "\"");
}
std::string ClickPorts()
{
    return In("In") + In("cursor") + Out("Sync") + Out("onClick") + Out("onClickRelease") + Out("onClickHold") +
           Out("onMouseOver_Enter") + Out("onMouseOver_Leave");
}
// Each click port of node n leads to a marker: onClick 1, onClickRelease 2, onClickHold 3,
// onMouseOver_Enter 4, onMouseOver_Leave 5.
std::string ClickMarkers()
{
    return Marker("m1", 1) + Marker("m2", 2) + Marker("m3", 3) + Marker("m4", 4) + Marker("m5", 5);
}
std::string ClickLinks(const std::string& n)
{
    return Link(n, "onClick", "m1", "In") + Link(n, "onClickRelease", "m2", "In") +
           Link(n, "onClickHold", "m3", "In") + Link(n, "onMouseOver_Enter", "m4", "In") +
           Link(n, "onMouseOver_Leave", "m5", "In");
}

int TravelEvent(int scene)
{
    // A simple stand-alone mapping for travel tests: scene 12 gives 5012, far from the marker ids.
    return 5000 + scene;
}

class ComponentNodesTest : public SceneNodesTest {
protected:
    void TearDown() override
    {
        // Both hooks are set through free functions and would otherwise stay in force for the next
        // test.
        plat::SetCursorPosSource(nullptr);
        SetSceneTravelEventMapper(nullptr);
        SceneNodesTest::TearDown();
    }
    cGUIMenu& Group() { return *Gui().FindGroup(kGroup); }
    // The defaults give an event without a window and without a parameter. Events posted without a
    // delay have taken effect when the call returns, so the tests count them on the next line.
    void Post(int id, void* data = nullptr, int param = -1) { cEventQueue::Instance().Post(id, data, param); }
    // The pointer at a desktop pixel (the window is 1024 x 768 at the origin).
    void PointerAt(int x, int y)
    {
        // The position is captured by value, so it stays in force until the next PointerAt or
        // TearDown.
        plat::SetCursorPosSource([x, y] { return plat::ScreenPoint{x, y}; });
    }
    // Dereferences the current profile, so a test has to call MakeProfile before using it.
    cSceneRecord& Record(int scene) { return cPlayerProfileDB::Instance().GetCurrentProfile()->GetSceneRecord(scene); }
};

// --- Sprite and Hotlink -------------------------------------------------------------------

TEST_F(ComponentNodesTest, SpriteGivesItsWindowTheSpriteEventsAndSignalsThemWithEnterAndLeaveSwapped)
{
    LoadScene(Sprite(7, 300, 200), Node("Sprite", "sp", ClickPorts(), "id=\"7\"") + ClickMarkers(),
              ClickLinks("sp"));
    iGUIComponent* window = C(7);
    const sGUIComponentState& s = window->GetState();
    // Loading alone gives the window these events; no activation has taken place.
    EXPECT_EQ(s.pressEvent, EVT_FG_SPRITE_PRESS);
    EXPECT_EQ(s.clickEvent, EVT_FG_SPRITE_CLICK);
    EXPECT_EQ(s.dragOverEvent, EVT_FG_SPRITE_HOLD);
    EXPECT_EQ(s.leaveEvent, EVT_FG_SPRITE_LEAVE);
    EXPECT_EQ(s.enterEvent, EVT_FG_SPRITE_ENTER);

    // The pointer really moves onto the window and off it again.
    ASSERT_TRUE(Gui().ShowGroup(kGroup));
    const Vec2 centre = window->GetCentre();
    Gui().OnMouseMove(centre.x, centre.y);
    EXPECT_EQ(guimgr::CountEvents(5), 1) << "entering fires onMouseOver_Leave";
    EXPECT_EQ(guimgr::CountEvents(4), 0);
    // A whole width to the right of the centre is half a width beyond the right edge.
    Gui().OnMouseMove(centre.x + window->GetSize()->x, centre.y);
    EXPECT_EQ(guimgr::CountEvents(4), 1) << "leaving fires onMouseOver_Enter";

    const struct {
        int event;
        int marker;
    } cases[] = {{EVT_FG_SPRITE_PRESS, 1}, {EVT_FG_SPRITE_CLICK, 2}, {EVT_FG_SPRITE_HOLD, 3}};
    for (const auto& c : cases) {
        // The events carry the window as data, which is how the node recognises its own.
        Post(c.event, window);
        EXPECT_EQ(guimgr::CountEvents(c.marker), 1) << c.event;
    }
    // Only events about its own window count.
    Post(EVT_FG_SPRITE_PRESS, nullptr);
    // Neither an event without a window nor one about the group may raise the count, which stays
    // at the 1 from the loop.
    Post(EVT_FG_SPRITE_PRESS, &Group());
    EXPECT_EQ(guimgr::CountEvents(1), 1);
}

TEST_F(ComponentNodesTest, ASpriteIgnoresItsWindowWhileItTweensAndAHotlinkDoesNot)
{
    for (const std::string type : {"Sprite", "Hotlink"}) {
        SCOPED_TRACE(type);
        // The record keeps growing over scene loads, so it is emptied for each type.
        guimgr::Events().clear();
        LoadScene(Sprite(7, 300, 200), Node(type, "sp", ClickPorts(), "id=\"7\"") + ClickMarkers(),
                  ClickLinks("sp"));
        const int press = type == "Sprite" ? EVT_FG_SPRITE_PRESS : EVT_FG_HOTLINK_PRESS;
        EXPECT_EQ(C(7)->GetState().pressEvent, press);
        // A fade lasting one second keeps the transform running while the press is posted.
        C(7)->GetTransform()->Fade(1.0f, 0.0f, 1.0f, -1, 0, 0.0f, false);
        ASSERT_TRUE(C(7)->GetTransform()->IsRunning());
        Post(press, C(7));
        // The Sprite drops the press because its window is tweening; the Hotlink passes it on.
        EXPECT_EQ(guimgr::CountEvents(1), type == "Sprite" ? 0 : 1);
        Frame(0.5);
        Frame(0.6);
        // After 1.1 s the fade is over and both types react again: the Sprite goes from 0 to 1,
        // the Hotlink from 1 to 2.
        ASSERT_FALSE(C(7)->GetTransform()->IsRunning());
        Post(press, C(7));
        EXPECT_EQ(guimgr::CountEvents(1), type == "Sprite" ? 1 : 2);
        // The scene is released before the next type loads its own.
        m_scene.reset();
    }
}

TEST_F(ComponentNodesTest, SpriteActivationFiresSyncAndSetsTheNamedCursorShape)
{
    LoadScene(Sprite(7, 300, 200),
              Start() + Node("Sprite", "sp", ClickPorts(), "id=\"7\"") + Text("c", "Finger") + Marker("ms", 9),
              Link("s", "Out", "sp", "In") + Link("c", "Value", "sp", "cursor") + Link("sp", "Sync", "ms", "In"));
    EXPECT_EQ(guimgr::CountEvents(9), 1);
    // The text "Finger" is translated into the matching cursor event, which becomes the window's
    // hover event.
    EXPECT_EQ(C(7)->GetState().hoverEvent, EVT_CURSOR_FINGER);
}

TEST_F(ComponentNodesTest, SpriteWithAnUnknownCursorTextLeavesTheHoverEvent)
{
    LoadScene(Sprite(7, 300, 200), Start() + Node("Sprite", "sp", ClickPorts(), "id=\"7\"") + Text("c", "arrow"),
              Link("s", "Out", "sp", "In") + Link("c", "Value", "sp", "cursor"), false);
    // Set before the start so that the node has a recognisable value to leave alone; "arrow" names
    // no shape it knows.
    C(7)->SetHoverEvent(4321);
    m_scene->Start();
    EXPECT_EQ(C(7)->GetState().hoverEvent, 4321);
}

TEST_F(ComponentNodesTest, SpriteAnswersItsWindowsPlaceAngleAndState)
{
    LoadScene(Sprite(7, 300, 200, 100, 50), Node("Sprite", "sp", ClickPorts(), "id=\"7\""));
    INode* sp = N("sp");
    // Disabled so that "Active" has to follow the window's state instead of showing a constant
    // true.
    C(7)->SetEnabled(false);
    // Scene pixels, truncated from world units (so within a pixel of the file's numbers).
    EXPECT_NEAR(sp->GetValue("X")->AsInt(), 300, 1);
    EXPECT_NEAR(sp->GetValue("y")->AsInt(), 200, 1);
    // Centre values are the corner plus half the size: 300 + 100 / 2 = 350 and 200 + 50 / 2 = 225.
    // The varied spellings of the names show that case does not matter.
    EXPECT_NEAR(sp->GetValue("Cx")->AsInt(), 350, 1);
    EXPECT_NEAR(sp->GetValue("CY")->AsInt(), 225, 1);
    EXPECT_EQ(sp->GetValue("Guid")->AsInt(), 7);
    EXPECT_TRUE(sp->GetValue("Visible")->AsBool());
    EXPECT_FALSE(sp->GetValue("Active")->AsBool());
    EXPECT_FLOAT_EQ(sp->GetValue("Angle")->AsFloat(), 0.0f);
    // An unknown name gives a null pointer, so callers have to check the result before using it.
    EXPECT_EQ(sp->GetValue("nothing"), nullptr);
}

TEST_F(ComponentNodesTest, SpriteOfAWindowTheSceneLacksLeavesTheOtherWindowsAlone)
{
    LoadScene(Sprite(7, 300, 200), Node("Sprite", "sp", ClickPorts(), "id=\"8\""));
    // The GUI may answer another window for an id it does not have; the node must not take over
    // window 7 in place of the absent 8.
    EXPECT_NE(C(7)->GetState().pressEvent, EVT_FG_SPRITE_PRESS);
    EXPECT_GE(m_log.ErrorsFrom("ClickableWindow"), 1);
    EXPECT_EQ(N("sp")->GetValue("Cx"), nullptr);
    // No expectation follows: the node has no window and must simply survive an event about
    // somebody else's.
    Post(EVT_FG_SPRITE_PRESS, C(7));
}

// --- Scene, Show, Hide, Activate, Deactivate, SetState -------------------------------------

TEST_F(ComponentNodesTest, SceneAnswersTheOwnerScenesIds)
{
    LoadScene(Sprite(7, 300, 200), Node("Scene", "sc", In("In") + Out("Sync") + Out("Guid") + Out("Id")));
    INode* sc = N("sc");
    EXPECT_EQ(sc->GetValue("guid")->AsInt(), kGroup);
    EXPECT_EQ(sc->GetValue("Id")->AsInt(), 15);
    // Only the presence and kind of "Active" are checked, not its value.
    ASSERT_NE(sc->GetValue("Active"), nullptr);
    EXPECT_EQ(sc->GetValue("Active")->GetKind(), Value::kLogic);
    EXPECT_EQ(sc->GetValue("Other"), nullptr);
}

TEST_F(ComponentNodesTest, ShowActivateAndDeactivateNeedAGuidAndHideDefaultsToWindowZero)
{
    const std::string windows = Sprite(0, 100, 100) + Sprite(7, 300, 200);
    // The "Guid" port is declared but not linked in this test, so the nodes find no id to act on.
    const std::string ports = In("In") + In("Guid") + Out("Sync");
    // The "Sync" ports of Show, Activate and Deactivate share one marker, so a single count of 0
    // covers all three. Hide is left out because it does go on.
    LoadScene(windows,
              Start() + Node("Show", "show", ports) + Node("Activate", "act", ports) +
                  Node("Deactivate", "deact", ports) + Node("Hide", "hide", ports) + Marker("ms", 9),
              Link("s", "Out", "show", "In") + Link("show", "Sync", "ms", "In") + Link("act", "Sync", "ms", "In") +
                  Link("deact", "Sync", "ms", "In"),
              false);
    // Hidden and disabled beforehand, so a Show that picked window 7 by mistake would be noticed.
    C(7)->SetVisible(false);
    C(7)->SetEnabled(false);
    m_scene->Start();
    EXPECT_EQ(guimgr::CountEvents(9), 0) << "Show without Guid does nothing, not even Sync";
    EXPECT_FALSE(C(7)->IsVisible());
    N("act")->Activate();
    N("deact")->Activate();
    EXPECT_EQ(guimgr::CountEvents(9), 0);

    // Hide without an id: window 0, its tweens stopped and its alpha back to 1.
    C(0)->GetTransform()->Fade(1.0f, 0.2f, 5.0f, -1, 0, 0.0f, false);
    Frame(1.0);
    N("hide")->Activate();
    EXPECT_FALSE(C(0)->IsVisible());
    EXPECT_FALSE(C(0)->GetTransform()->IsRunning());
    // Resetting the alpha matters because a window shown again later would otherwise still be half
    // faded.
    EXPECT_FLOAT_EQ(C(0)->GetAlpha(), 1.0f);
}

TEST_F(ComponentNodesTest, ShowActivateDeactivateAndHideActOnTheWindowOfTheirGuid)
{
    const std::string ports = In("In") + In("Guid") + Out("Sync");
    // One Number node feeds all four nodes, and only Show has its "Sync" observed.
    LoadScene(Sprite(0, 100, 100) + Sprite(7, 300, 200),
              Number("seven", "7") + Node("Show", "show", ports) + Node("Activate", "act", ports) +
                  Node("Deactivate", "deact", ports) + Node("Hide", "hide", ports) + Marker("ms", 9),
              Link("seven", "Value", "show", "Guid") + Link("seven", "Value", "act", "Guid") +
                  Link("seven", "Value", "deact", "Guid") + Link("seven", "Value", "hide", "Guid") +
                  Link("show", "Sync", "ms", "In"));
    C(7)->SetVisible(false);
    N("show")->Activate();
    EXPECT_TRUE(C(7)->IsVisible());
    EXPECT_EQ(guimgr::CountEvents(9), 1);
    N("deact")->Activate();
    EXPECT_FALSE(C(7)->IsEnabled());
    N("act")->Activate();
    EXPECT_TRUE(C(7)->IsEnabled());
    N("hide")->Activate();
    EXPECT_FALSE(C(7)->IsVisible());
    // Window 0 is the default target of Hide, so its staying visible shows that the linked id was
    // used.
    EXPECT_TRUE(C(0)->IsVisible());
}

TEST_F(ComponentNodesTest, HideOfAWindowTheSceneLacksHidesNothingElseAndGoesOn)
{
    // Window 3 does not exist. Hide must neither fall back to window 7 nor hold up the flow: it
    // logs an error and fires "Sync".
    LoadScene(Sprite(7, 300, 200),
              Start() + Number("n", "3") + Node("Hide", "hide", In("In") + In("guid") + Out("Sync")) + Marker("ms", 9),
              Link("s", "Out", "hide", "In") + Link("n", "Value", "hide", "guid") + Link("hide", "Sync", "ms", "In"));
    EXPECT_TRUE(C(7)->IsVisible());
    EXPECT_EQ(guimgr::CountEvents(9), 1);
    EXPECT_GE(m_log.ErrorsFrom("Hide"), 1);
}

TEST_F(ComponentNodesTest, SetStateAppliesTheNamedStateOfTheOwnerScene)
{
    // The second node has no stateName and so stands for the state "Default".
    LoadScene(Sprite(7, 300, 200), Node("SetState", "ss", In("In") + Out("Sync"), "stateName=\"Closed\"") +
                                       Node("SetState", "def", In("In") + Out("Sync")));
    tinyxml2::XMLDocument doc;
    // The file says "closed" and the node "Closed", so the lookup has to ignore case. The two
    // states differ in their visible value, which tells below which one was applied.
    ASSERT_EQ(doc.Parse("<states><state name=\"closed\"><item guid=\"7\" x=\"128\" visible=\"false\"/></state>"
                        "<state name=\"Default\"><item guid=\"7\" x=\"128\" visible=\"true\"/></state></states>"),
              tinyxml2::XML_SUCCESS);
    m_scene->GetStates().Load(doc.RootElement());
    N("ss")->Activate();
    EXPECT_FALSE(C(7)->IsVisible());
    N("def")->Activate();
    EXPECT_TRUE(C(7)->IsVisible());
}

// --- Scene bits -----------------------------------------------------------------------------

TEST_F(ComponentNodesTest, BitNodesWorkOnTheOwnerSceneOrTheSceneOfSceneId)
{
    MakeProfile();
    // The sceneId input is linked only for get12; the others work on the owner scene 15.
    const std::string bitPorts = In("In") + In("bitId") + In("sceneId");
    LoadScene(Sprite(7, 300, 200),
              Number("five", "5") + Number("twelve", "12") +
                  Node("TrueBit", "set", bitPorts + Out("Sync")) +
                  Node("FalseBit", "clear", In("In") + In("BitID") + Out("Sync")) +
                  Node("GetBit", "get", bitPorts + Out("True") + Out("False")) +
                  Node("GetBit", "get12", bitPorts + Out("True") + Out("False")) + Marker("t", 1) +
                  Marker("f", 2) + Marker("t12", 3) + Marker("f12", 4),
              Link("five", "Value", "set", "bitId") + Link("five", "Value", "clear", "BitID") +
                  Link("five", "Value", "get", "bitId") + Link("five", "Value", "get12", "bitId") +
                  Link("twelve", "Value", "get12", "sceneId") + Link("get", "True", "t", "In") +
                  Link("get", "False", "f", "In") + Link("get12", "True", "t12", "In") +
                  Link("get12", "False", "f12", "In"));
    // Bit 5 is set in scene 15 only. So "get" answers True (marker 1), while "get12" reads scene
    // 12 and answers False (marker 4).
    N("set")->Activate();
    EXPECT_TRUE(Record(15).GetBit(5));
    EXPECT_FALSE(Record(12).GetBit(5));
    N("get")->Activate();
    N("get12")->Activate();
    EXPECT_EQ(guimgr::CountEvents(1), 1);
    EXPECT_EQ(guimgr::CountEvents(4), 1);

    // The same bit set directly in the profile turns the answer of "get12" to True, marker 3, so
    // the node reads the record afresh at each activation.
    Record(12).SetBit(5, true);
    N("get12")->Activate();
    EXPECT_EQ(guimgr::CountEvents(3), 1);

    // The clear node spells its port "BitID" and still finds its input.
    N("clear")->Activate();
    EXPECT_FALSE(Record(15).GetBit(5));
    N("get")->Activate();
    EXPECT_EQ(guimgr::CountEvents(2), 1);
}

TEST_F(ComponentNodesTest, BitNodesWithoutAProfileGoOnQuietly)
{
    // MakeProfile is not called. TrueBit still fires "Sync", whose marker activates GetBit, and
    // GetBit answers False, so the chain runs to its end within the start.
    LoadScene(Sprite(7, 300, 200), Start() + Node("TrueBit", "set", In("In") + Out("Sync")) +
                                       Node("GetBit", "get", In("In") + Out("True") + Out("False")) +
                                       Marker("ms", 1) + Marker("f", 2),
              Link("s", "Out", "set", "In") + Link("set", "Sync", "ms", "In") + Link("ms", "Sync", "get", "In") +
                  Link("get", "False", "f", "In"));
    EXPECT_EQ(guimgr::CountEvents(1), 1);
    EXPECT_EQ(guimgr::CountEvents(2), 1);
}

// --- Animation ------------------------------------------------------------------------------

TEST_F(ComponentNodesTest, AnimationPlaysTheWindowAndFiresOnFinishAfterItsDuration)
{
    const std::string ports = In("In") + In("guid") + Out("Sync") + Out("onFinish");
    LoadScene(Sprite(7, 300, 200), Number("nine", "9") + Node("Animation", "a", ports) + Marker("sync", 1) +
                                       Marker("fin", 2),
              Link("nine", "Value", "a", "guid") + Link("a", "Sync", "sync", "In") + Link("a", "onFinish", "fin", "In"));
    // Created here because the scene layer holds only a sprite. The group takes the raw pointer,
    // and the test does not delete it.
    auto* anim = new cAnimatedWindowUV2();
    anim->SetId(9);
    anim->SetDuration(2.0f);
    // Hidden and paused, so that becoming visible must be the node's doing.
    anim->SetVisible(false);
    anim->SetPaused(true);
    Group().AddComponent(anim);

    N("a")->Activate();
    EXPECT_TRUE(anim->IsVisible());
    EXPECT_EQ(guimgr::CountEvents(1), 1);
    // The duration is 2 s: nothing may come at 1 s, and the finish must be in at 2.5 s.
    Frame(1.0);
    EXPECT_EQ(guimgr::CountEvents(2), 0);
    Frame(1.5);
    EXPECT_EQ(guimgr::CountEvents(2), 1);
}

TEST_F(ComponentNodesTest, AnimationRefusesATargetThatIsNoAnimatedWindow)
{
    const std::string ports = In("In") + In("guid") + Out("Sync") + Out("onFinish");
    // 7: a hot link; 8: not in the scene (the GUI would answer window 7 for it).
    for (const char* id : {"7", "8"}) {
        SCOPED_TRACE(id);
        guimgr::Events().clear();
        LoadScene(Sprite(7, 300, 200),
                  Number("id", id) + Node("Animation", "a", ports) + Marker("sync", 1) + Marker("fin", 2),
                  Link("id", "Value", "a", "guid") + Link("a", "Sync", "sync", "In") +
                      Link("a", "onFinish", "fin", "In"));
        C(7)->SetVisible(false);
        // The log is not emptied between the two cases, so the new error is counted from here.
        const int errors = m_log.ErrorsFrom("Animation");
        N("a")->Activate();
        EXPECT_EQ(m_log.ErrorsFrom("Animation"), errors + 1);
        EXPECT_FALSE(C(7)->IsVisible());
        // "Sync" still fires, so the flow goes on although nothing is played.
        EXPECT_EQ(guimgr::CountEvents(1), 1);
        Frame(5.0);
        EXPECT_EQ(guimgr::CountEvents(2), 0);
        // The node's own finishing event must not have been queued either, which a count of the
        // marker alone would not show.
        EXPECT_EQ(guimgr::CountEvents(vuzu::Components::Animation::EVT_ANIMATION_FINISHED), 0);
        m_scene.reset();
    }
}

TEST_F(ComponentNodesTest, AWaitingAnimationFinishDiesWithItsNode)
{
    LoadScene(Sprite(7, 300, 200), Node("Animation", "a", In("In") + In("guid") + Out("onFinish")));
    auto* anim = new cAnimatedWindowUV2();
    // The "guid" input is not linked, and the node then plays window 0.
    anim->SetId(0);
    anim->SetDuration(2.0f);
    Group().AddComponent(anim);
    N("a")->Activate();
    // The finish is waiting in the queue, so the scene is released with a completion really
    // outstanding.
    EXPECT_EQ(cEventQueue::Instance().GetPendingCount(), 1);
    m_scene.reset();
    Frame(3.0);
    EXPECT_EQ(guimgr::CountEvents(vuzu::Components::Animation::EVT_ANIMATION_FINISHED), 0);
}

// --- GuideRotation and GetAngle -------------------------------------------------------------

class GuideRotationTest : public ComponentNodesTest {
protected:
    // Window 7 centred on logical (512, 384); the pivot there too; the pointer 100 pixels to
    // its right when the drag starts.
    void SetUp() override
    {
        ComponentNodesTest::SetUp();
        const std::string ports = In("In") + In("guid") + In("originX") + In("originY") + Out("Sync") +
                                  Out("onStart") + Out("onChange") + Out("onEnd");
        // The sprite's corner (590, 359) plus half its size gives scene pixel (640, 384), which is
        // logical (512, 384) after the 128-pixel margin. The origin inputs are scene pixels,
        // whereas PointerAt takes window pixels.
        LoadScene(Sprite(7, 590, 359, 100, 50),
                  Number("seven", "7") + Number("ox", "640") + Number("oy", "384") +
                      Node("GuideRotation", "g", ports) + Node("GetAngle", "ga", In("In") + In("guid") + Out("Sync")) +
                      Marker("start", 1) + Marker("change", 2) + Marker("end", 3),
                  Link("seven", "Value", "g", "guid") + Link("ox", "Value", "g", "originX") +
                      Link("oy", "Value", "g", "originY") + Link("seven", "Value", "ga", "guid") +
                      Link("g", "onStart", "start", "In") + Link("g", "onChange", "change", "In") +
                      Link("g", "onEnd", "end", "In"));
        PointerAt(612, 384);
    }
    // Read through the GetAngle node, so the tests see the turn during a drag as well as after it.
    float Angle() { return N("ga")->GetValue("angle")->AsFloat(); }
};

TEST_F(GuideRotationTest, AQuarterTurnAnticlockwiseIsAddedWhenTheButtonIsReleased)
{
    // GetAngle has not looked up its window yet and answers 0.
    EXPECT_FLOAT_EQ(Angle(), 0.0f) << "before the first activation";
    N("ga")->Activate();
    N("g")->Activate();
    EXPECT_EQ(guimgr::CountEvents(1), 1);
    EXPECT_EQ(C(7)->GetState().dragOverEvent, EVT_CURSOR_FINGER);

    PointerAt(512, 284);
    // The pointer is sampled as frames pass, so a new position counts only after one.
    Frame(0.02);
    EXPECT_NEAR(Angle(), kPi / 2, 1e-3f);
    EXPECT_EQ(guimgr::CountEvents(2), 1);
    // From 100 pixels right of the pivot to 100 above it is a quarter turn anticlockwise. The
    // angle grows by pi / 2, while delta is in thousandths of a radian with clockwise positive:
    // about -1571.
    EXPECT_NEAR(N("g")->GetValue("delta")->AsFloat(), -kPi / 2 * 1000.0f, 1.0f);
    Frame(0.02);
    EXPECT_EQ(guimgr::CountEvents(2), 1) << "no change, no signal";

    // Releasing the button ends the drag: "onEnd" fires once and the turn is kept.
    Post(EVT_MOUSE_LEFT_UP);
    EXPECT_EQ(guimgr::CountEvents(3), 1);
    EXPECT_NEAR(Angle(), kPi / 2, 1e-3f);

    // A second drag starts from the kept turn: another quarter makes a half turn.
    PointerAt(612, 384);
    N("g")->Activate();
    EXPECT_EQ(guimgr::CountEvents(1), 2);
    PointerAt(512, 284);
    Frame(0.02);
    Post(EVT_MOUSE_LEFT_UP);
    // pi / 2 kept from the first drag plus pi / 2 from the second; starting again from zero would
    // give only pi / 2.
    EXPECT_NEAR(Angle(), kPi, 1e-3f);
}

TEST_F(GuideRotationTest, TurningPastTheFarSideStaysWithinOneTurnAndReportsTheShortChange)
{
    N("ga")->Activate();
    N("g")->Activate();
    // Clockwise, just above and then just below the far side (left) of the pivot.
    PointerAt(512, 484);
    Frame(0.02);
    PointerAt(412, 390);
    Frame(0.02);
    // The pointer crosses from 6 pixels below the pivot's height to 6 above it on the left side,
    // where the pointer's angle jumps from about -pi to about pi.
    PointerAt(412, 378);
    Frame(0.02);
    EXPECT_EQ(guimgr::CountEvents(2), 3);
    // Each side is atan2(6, 100), about 0.06, away from the far side, so the change is about 0.12
    // and delta about 120. The raw difference of the two angles would be almost a full turn the
    // other way.
    EXPECT_NEAR(N("g")->GetValue("delta")->AsFloat(), 2.0f * std::atan2(6.0f, 100.0f) * 1000.0f, 1.0f)
        << "clockwise by the short way round";
    Post(EVT_MOUSE_LEFT_UP);
    const float angle = Angle();
    EXPECT_GE(angle, 0.0f);
    EXPECT_LT(angle, 2.0f * kPi);
    // In all, the window turned clockwise by about 3.20. Brought into the range from 0 to 2 pi,
    // that is 2 pi - 3.20, about 3.08.
    EXPECT_NEAR(angle, std::atan2(6.0f, -100.0f), 1e-3f);
}

TEST_F(GuideRotationTest, TheKeptTurnIsBroughtIntoOneTurn)
{
    // The window already stands at 1.5 pi. The drag adds 0.75 pi, which makes 2.25 pi, and one
    // whole turn is taken off to keep 0.25 pi.
    C(7)->SetRotation(1.5f * kPi);
    N("ga")->Activate();
    N("g")->Activate();
    PointerAt(441, 313); // three eighths of a turn anticlockwise
    Frame(0.02);
    Post(EVT_MOUSE_LEFT_UP);
    EXPECT_NEAR(Angle(), 0.25f * kPi, 2e-2f);
}

TEST_F(GuideRotationTest, ActivationWhileTurningIsIgnored)
{
    N("g")->Activate();
    // Comes while the first drag is running, so neither "onStart" nor the begin event may be
    // repeated.
    N("g")->Activate();
    EXPECT_EQ(guimgr::CountEvents(1), 1);
    EXPECT_EQ(guimgr::CountEvents(vuzu::Components::GuideRotation::EVT_GUIDE_BEGIN), 1);
}

// --- OnEvent and InsertEvent ----------------------------------------------------------------

TEST_F(ComponentNodesTest, OnEventWaitsForItsIdAndKeepsItFromTheNodesAfterIt)
{
    const std::string ports = In("In") + In("eventId") + Out("Sync") + Out("onEvent");
    // "first" and "second" wait for the same id, while "zero" has its eventId port unlinked and so
    // waits for no id of this test.
    LoadScene(Sprite(7, 300, 200),
              Start() + Number("hint", std::to_string(EVT_HINT_REQUEST)) + Node("OnEvent", "first", ports) +
                  Node("OnEvent", "second", ports) + Node("OnEvent", "zero", ports) + Marker("sync", 1) +
                  Marker("got1", 2) + Marker("got2", 3) + Marker("got0", 4),
              Link("s", "Out", "first", "In") + Link("s", "Out", "second", "In") + Link("s", "Out", "zero", "In") +
                  Link("hint", "Value", "first", "eventId") + Link("hint", "Value", "second", "eventId") +
                  Link("first", "Sync", "sync", "In") + Link("first", "onEvent", "got1", "In") +
                  Link("second", "onEvent", "got2", "In") + Link("zero", "onEvent", "got0", "In"));
    // "Sync" fires on activation, before any event has come.
    EXPECT_EQ(guimgr::CountEvents(1), 1);
    Post(EVT_HINT_REQUEST);
    EXPECT_EQ(guimgr::CountEvents(2), 1);
    // The first node consumes the event, so the second, though waiting for the same id, does not
    // see it.
    EXPECT_EQ(guimgr::CountEvents(3), 0);
    EXPECT_EQ(guimgr::CountEvents(4), 0);
}

TEST_F(ComponentNodesTest, InsertEventPostsItsIdWithParameterAndDelay)
{
    const std::string ports = In("In") + In("extraDesc") + In("delay") + Out("Sync");
    // The markers are chained: "ie" fires marker 1, whose "Sync" activates "none", whose "Sync"
    // fires marker 2.
    LoadScene(Sprite(7, 300, 200),
              Start() + Number("p", "3") + Node("Float", "d", Out("Value"), "value=\"0.5\"") +
                  Node("InsertEvent", "ie", ports, "eventDesc=\"4242\"") + Node("InsertEvent", "none", ports) +
                  Marker("sync", 1) + Marker("sync2", 2),
              Link("s", "Out", "ie", "In") + Link("p", "Value", "ie", "extraDesc") + Link("d", "Value", "ie", "delay") +
                  Link("ie", "Sync", "sync", "In") + Link("sync", "Sync", "none", "In") +
                  Link("none", "Sync", "sync2", "In"));
    EXPECT_EQ(guimgr::CountEvents(1), 1);
    EXPECT_EQ(guimgr::CountEvents(2), 1) << "an InsertEvent without eventDesc still fires Sync";
    // The event is still waiting out its delay of 0.5 s although "Sync" has already fired; it
    // arrives in the frame of 0.6 s.
    EXPECT_EQ(guimgr::CountEvents(4242), 0);
    Frame(0.6);
    ASSERT_EQ(guimgr::CountEvents(4242), 1);
    for (const guimgr::sSeen& e : guimgr::Events()) {
        if (e.id == 4242) {
            EXPECT_EQ(e.param, 3);
            EXPECT_EQ(e.data, nullptr);
        }
    }
}

// --- GoToScene ------------------------------------------------------------------------------

class GoToSceneTest : public ComponentNodesTest {
protected:
    void SetUp() override
    {
        ComponentNodesTest::SetUp();
        // Set before the load and replaced by one test below; TearDown of the base fixture removes
        // it.
        SetSceneTravelEventMapper(&TravelEvent);
        // Both nodes travel to scene 12, but only the "Sync" of "go" leads to the marker.
        LoadScene(Sprite(7, 300, 200),
                  Number("twelve", "12") + Node("GoToScene", "go", In("In") + In("sceneId") + Out("Sync")) +
                      Node("GoToScene", "other", In("In") + In("sceneId") + Out("Sync")) + Marker("sync", 1),
                  Link("twelve", "Value", "go", "sceneId") + Link("twelve", "Value", "other", "sceneId") +
                      Link("go", "Sync", "sync", "In"));
    }
};

TEST_F(GoToSceneTest, PostsTheScenesGoToEventOnceInItsLife)
{
    N("go")->Activate();
    EXPECT_EQ(guimgr::CountEvents(TravelEvent(12)), 1);
    EXPECT_EQ(guimgr::CountEvents(1), 1);
    // Moves on to a new frame, so the second activation is held back by the node's own memory and
    // not because the event belongs to the current frame.
    Frame(0.1);
    N("go")->Activate();
    EXPECT_EQ(guimgr::CountEvents(TravelEvent(12)), 1);
    EXPECT_EQ(guimgr::CountEvents(1), 2) << "Sync fires every time";
}

TEST_F(GoToSceneTest, AWaitingCopyOfTheTravelIsReplacedNotLost)
{
    // A copy of the same travel event is already queued with a delay of 5 s.
    cEventQueue::Instance().Post(TravelEvent(12), nullptr, -1, 5.0f);
    N("go")->Activate();
    EXPECT_EQ(guimgr::CountEvents(TravelEvent(12)), 1) << "the cancelled copy must not count as sent";
    // Passes the 5 s at which the older copy would have come. The count of 1 is the node's own
    // event.
    Frame(6.0);
    EXPECT_EQ(guimgr::CountEvents(TravelEvent(12)), 1) << "the waiting copy was withdrawn";
}

TEST_F(GoToSceneTest, ACopyAlreadyTravellingThisFrameIsWithdrawnAndTheNodeTravels)
{
    N("other")->Activate();
    N("go")->Activate();
    // Two different nodes ask for the same travel in one frame. Each one posts, because the limit
    // of one travel holds per node and not per event.
    EXPECT_EQ(guimgr::CountEvents(TravelEvent(12)), 2);
    EXPECT_TRUE(cEventQueue::Instance().WasPostedThisFrame(TravelEvent(12)));
}

TEST_F(GoToSceneTest, WithTheGamesSceneTableItPostsTheScenesGoToRequest)
{
    // SetUp has already loaded the scene with the other mapper, so this passes only if the node
    // asks the mapper when it is activated.
    SetSceneTravelEventMapper(&cSceneTable::SceneNumberToTravelEvent);
    const sSceneTableRow* row = cSceneTable::FindScene(12);
    ASSERT_NE(row, nullptr);
    N("go")->Activate();
    EXPECT_EQ(guimgr::CountEvents(row->gotoEvent), 1);
}

// --- ExtraInfo ------------------------------------------------------------------------------

class ExtraInfoTest : public ComponentNodesTest {
protected:
    void SetUp() override
    {
        ComponentNodesTest::SetUp();
        // Without a profile there would be no record for the node to write to and none for Record
        // to return.
        MakeProfile();
    }
    // An ExtraInfo node "ei" with inputs Sync, door and count and outputs Sync, door and note,
    // door linked to a Text node holding doorValue and count to a Number holding 2.
    void LoadExtraInfo(const std::string& doorValue, bool start = true)
    {
        LoadScene(Sprite(7, 300, 200),
                  Start() + Text("t", doorValue) + Number("n", "2") +
                      Node("ExtraInfo", "ei",
                           In("Sync") + In("door") + In("count") + In("sceneID") + Out("Sync") + Out("door") +
                               Out("note")),
                  Link("s", "Out", "ei", "Sync") + Link("t", "Value", "ei", "door") + Link("n", "Value", "ei", "count"),
                  start);
    }
    const char* Answer(const char* key)
    {
        // A null result means that the key has no answer, which is different from an empty text.
        const Value* v = N("ei")->GetValue(key);
        return v ? v->AsString() : nullptr;
    }
};

TEST_F(ExtraInfoTest, WritesTheInputsInKeyOrderAndAnswersThem)
{
    LoadExtraInfo("open");
    // The pairs are written in key order, so "count" comes first although the "door" port is
    // declared first.
    EXPECT_EQ(Record(15).extrainfo, L"count:2;door:open;");
    EXPECT_STREQ(Answer("door"), "open");
    // "note" is an output without an input of that name, and the text has no such key. "sceneID"
    // and "Sync" are control ports and are not treated as keys.
    EXPECT_EQ(Answer("note"), nullptr);
    EXPECT_EQ(Answer("sceneID"), nullptr);
    EXPECT_EQ(Answer("Sync"), nullptr);
}

TEST_F(ExtraInfoTest, KeepsOtherPairsOfTheText)
{
    LoadExtraInfo("open", false);
    Record(15).extrainfo = L"zeta:9;door:shut;";
    m_scene->Start();
    // Old and new pairs are merged: "door" is overwritten, "count" is added and "zeta", which no
    // port mentions, survives.
    EXPECT_EQ(Record(15).extrainfo, L"count:2;door:open;zeta:9;");
}

TEST_F(ExtraInfoTest, AValueWithSeparatorsRoundTripsThroughTheSavedProfile)
{
    const std::string value = "a:b c;d,e=f%g M\xC3\xBCller";
    LoadExtraInfo(value);
    EXPECT_STREQ(Answer("door"), value.c_str());
    // The separators, spaces and "=" become percent escapes, for example ":" becomes %3A. The "%"
    // before "g" stays as it is because it does not start an escape, and the two UTF-8 bytes of
    // the umlaut become one wide character.
    EXPECT_EQ(Record(15).extrainfo, L"count:2;door:a%3Ab%20c%3Bd%2Ce%3Df%g%20M\u00FCller;");

    cPlayerProfile& profile = *cPlayerProfileDB::Instance().GetCurrentProfile();
    const std::string folder = m_dir / "profiles/";
    // The folder is created first, since saving is expected to find it.
    std::filesystem::create_directories(folder);
    // Copies character by character, which is right only for a path of plain ASCII characters.
    const std::wstring wideFolder(folder.begin(), folder.end());
    ASSERT_TRUE(profile.Save(wideFolder));
    cPlayerProfile loaded;
    ASSERT_TRUE(loaded.Load(wideFolder + L"tester.pro"));
    // Compares the reloaded text with the one in memory, so it covers the profile's own writing
    // and reading as well as the node's escaping.
    EXPECT_EQ(loaded.GetSceneRecord(15).extrainfo, profile.GetSceneRecord(15).extrainfo);
    EXPECT_EQ(m_log.ErrorsFrom("cPlayerProfile.cpp"), 0) << "nothing had to be blanked";
}

TEST_F(ExtraInfoTest, AnEmptyValueRemovesItsKeyInsteadOfShiftingThePairs)
{
    LoadExtraInfo("", false);
    Record(15).extrainfo = L"door:open;zeta:9;";
    m_scene->Start();
    // The reader takes words in turn as key and value, so "door:;zeta:9;" would be read as door
    // with the value zeta. Leaving the pair out keeps the ones after it in step.
    EXPECT_EQ(Record(15).extrainfo, L"count:2;zeta:9;");
    EXPECT_EQ(Answer("door"), nullptr);
}

TEST_F(ExtraInfoTest, AnswersBeforeItsFirstActivationFromTheCurrentScene)
{
    LoadExtraInfo("open", false);
    Record(15).extrainfo = L"door:ajar;";
    // The linked input holds "open", but the node has not run yet, so the answer comes from the
    // stored text.
    EXPECT_STREQ(Answer("door"), "ajar");
}

TEST_F(ExtraInfoTest, WritesTheSceneOfSceneID)
{
    LoadScene(Sprite(7, 300, 200),
              Start() + Text("t", "open") + Number("n", "12") +
                  Node("ExtraInfo", "ei", In("Sync") + In("door") + In("sceneID") + Out("door")),
              Link("s", "Out", "ei", "Sync") + Link("t", "Value", "ei", "door") + Link("n", "Value", "ei", "sceneID"));
    // The pair goes to scene 12 alone, and the node's answer is then read from that scene too.
    EXPECT_EQ(Record(12).extrainfo, L"door:open;");
    EXPECT_EQ(Record(15).extrainfo, L"");
    EXPECT_STREQ(Answer("door"), "open");
}

// The text codec on its own: what the pair reader splits on, what the profile cannot hold and
// the escape itself come back unchanged; texts of older saves read as they always did.
TEST(ExtraInfoText, EveryCharacterTheTextCannotHoldRawRoundTrips)
{
    // Includes texts that already look like escapes: "%3A" has to come back as those three
    // characters and not as ":". The last but one value also holds a character of four UTF-8
    // bytes, which takes two units where wchar_t is 16 bits wide.
    const std::string values[] = {
        "a:b", "a;b", "a b", "a,b", "tab\there", "line\nfeed", "cr\rlf", "k=v", "100%", "%3A",
        "%25", "%", "%%3", "M\xC3\xBCller \xE2\x9C\x93 \xF0\x9D\x84\x9E", "plain",
    };
    for (const std::string& value : values) {
        // The value is used in the key as well, so keys are escaped and restored by the same
        // rules.
        ExtraInfoMap map{{"key " + value, value}};
        const std::wstring text = vuzu::Components::WriteExtraInfo(map);
        // ":" and ";" are not tested here because the text needs them as its own separators; the
        // comparison below would catch one that slipped through from a value.
        for (wchar_t c : text)
            EXPECT_TRUE(c >= 0x20 && c != L'=' && c != L' ' && c != L',' && c != L'\t') << value;
        ExtraInfoMap back;
        vuzu::Components::ReadExtraInfo(text, back);
        EXPECT_EQ(back, map) << value;
    }
}

TEST(ExtraInfoText, OlderTextsReadAsBefore)
{
    const struct {
        const wchar_t* text;
        ExtraInfoMap expected;
    } cases[] = {
        {L"count:2;door:open;", {{"count", "2"}, {"door", "open"}}},
        {L"a:b c;", {{"a", "b"}}},                             // c has no value
        {L"  x , 1 ; y:2;x:3", {{"x", "3"}, {"y", "2"}}},      // later pairs win
        {L"rate:50%;code:%41;odd:%3a;", {{"code", "%41"}, {"odd", "%3a"}, {"rate", "50%"}}},
        {L"name:M\u00FCller;", {{"name", "M\xC3\xBCller"}}},
        {L"", {}},
    };
    int row = 0;
    for (const auto& c : cases) {
        // The stale entry must be gone afterwards, even for the empty text: reading replaces the
        // map's contents instead of adding to them.
        ExtraInfoMap map{{"stale", "x"}};
        vuzu::Components::ReadExtraInfo(c.text, map);
        EXPECT_EQ(map, c.expected) << "row " << row++;
    }
    // The map sorts its keys, so the order of the initialiser does not matter.
    EXPECT_EQ(vuzu::Components::WriteExtraInfo({{"door", "open"}, {"count", "2"}}), L"count:2;door:open;");
    // A plain '%' is written as it always was; only one that would read as an escape is escaped.
    EXPECT_EQ(vuzu::Components::WriteExtraInfo({{"rate", "50%"}, {"code", "%3A"}}), L"code:%253A;rate:50%;");
}

} // namespace
