/*
 * Checks how flowgraph nodes fill, play and close a hidden-object round in a scene loaded from
 * files. The string builders make sprite, node and link XML, LoadScene writes it to disk and
 * starts the scene, and the tests then play by posting the events that windows or the mouse would
 * post. Posted events pass through the handler installed in SetUp to the current scene. Outcomes
 * are read from the scene's object list, the recorded events, the Print writes and the log.
 * LoadScene has to run before the helpers that look up nodes, windows or objects, because they go
 * through the scene or its GUI group.
 */
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "SceneNodesTestSupport.h"
#include "game/framework/flowgraph/hiddenobject/HiddenObject.h"
#include "game/framework/flowgraph/hiddenobject/HiddenObjectScene.h"
#include "game/framework/flowgraph/hiddenobject/PairedHiddenObject.h"
#include "game/framework/iHidenObjectScene.h"
#include "game/framework/sceneCoords.h"
#include "game/state/sItemReceived.h"
#include "platform/os/Mouse.h"
#include "platform/os/Random.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vuzu::HiddenObject;

namespace {

// Used both as the scene's guid and as the group its windows load into, so C() finds the sprites
// here.
constexpr int kGroup = 135900;
constexpr int kHudListGroup = 103178;

// A hidden-object scene whose round the flowgraph fills (scene 15, parents 2).
class HOTestScene : public iHidenObjectScene {
public:
    // The folder must match the one LoadScene writes to. Parent scene 2 is the number the round
    // tests expect in the travel and state events when no mainSceneId is linked.
    HOTestScene()
    {
        SetSceneNumber(15);
        SetSceneGuid(kGroup);
        SetFolder("data/Scene15/");
        SetHintParentScene(2);
        SetMapParentScene(2);
    }
    ~HOTestScene() override { Release(); }
    void Init() override { Load(GetFolder().c_str(), "scene.mis", kGroup); }
};

// A 40 x 40 sprite of the scene file.
std::string Obj(int guid, int x, int y)
{
    // Obj(1001, 200, 100) gives a sprite with guid 1001 at 200, 100. Its size comes from obj.png,
    // which SetUp writes at 40 x 40.
    return "<sprite guid=\"" + std::to_string(guid) + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" texture=\"obj.png\"/>";
}

void ExpectPoint(const Vec2& actual, const Vec2& expected)
{
    // Compares with gtest's few-ULP tolerance, as the points come out of float coordinate
    // conversions.
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
}

// A Print node saying word when the port of the node fires.
struct Say {
    // Nodes and links go into separate sections of the flowgraph file, so a test has to append
    // both halves to its own strings.
    std::string nodes;
    std::string links;
};
Say SayOn(const std::string& node, const std::string& port, const std::string& word)
{
    // Both guids derive from the word: "took" makes say_took and text_took, so a word can be used
    // once per graph. The watched node must declare the port itself, as with Out("onTake").
    const std::string print = "say_" + word;
    return {Print(print) + Node("Text", "text_" + word, Out("Value"), "value=\"" + word + "\""),
            Link(node, port, print, "In") + Link("text_" + word, "Value", print, "text")};
}

// Every posted event goes to the scene as the cartridge manager would hand it over; rewards
// are copied while their record lives; Print texts are collected.
class HiddenObjectNodesTest : public scenetest::SceneTest {
protected:
    void SetUp() override
    {
        // The base goes first, since the group, picture and handlers below are set up on top of
        // what it prepares.
        scenetest::SceneTest::SetUp();
        InstallFlowgraphFactory();
        // Frame() hides this group and some tests show it, so it has to exist before a scene runs.
        Gui().AddGroup(iHidenObjectScene::kHudFoundGuardGroup);
        WritePng("data/Scene15/obj.png", 40, 40);
        // The reward is copied before the scene sees the event, because the data pointer is good
        // only while its sender keeps the record. Without a scene, events are only looked at for
        // rewards.
        guimgr::OnEvent() = [this](int id, void* data, int param) {
            if (id == EVT_ITEM_RECEIVED && data)
                m_rewards.push_back(*static_cast<const sItemReceived*>(data));
            if (m_scene)
                m_scene->OnEvent(id, data, param);
        };
        plat::SetDebugOutputSink([this](std::string_view text) { m_writes.emplace_back(text); });
        // A fixed seed makes the random draw of a round repeat from run to run.
        plat::SeedRandom(7);
    }
    void TearDown() override
    {
        // These callbacks capture the fixture, so they are removed before it goes away. The event
        // handler is cleared ahead of the scene, so nothing posted during the scene's destruction
        // is forwarded to it.
        plat::SetDebugOutputSink(nullptr);
        plat::SetCursorPosSource(nullptr);
        guimgr::OnEvent() = nullptr;
        m_scene.reset();
        scenetest::SceneTest::TearDown();
    }

    HOTestScene& LoadScene(const std::string& layer, const std::string& nodes, const std::string& links = "")
    {
        // Both files must be on disk before Init, which loads scene.mis, which in turn names
        // flow.xml.
        Write("data/Scene15/scene.mis", "<scene><layers><layer>" + layer +
                                            "</layer></layers><flowgraph src=\"flow.xml\"/></scene>");
        Write("data/Scene15/flow.xml", "<flowgraph><node><nodes>" + nodes + "</nodes><links>" + links +
                                           "</links></node></flowgraph>");
        // Destroys the old scene before building the next. A plain assignment would construct the
        // new one first, and two scenes would share one GUI group for a moment.
        m_scene.reset();
        // The member is set before Init and Start run, so the handler already forwards events
        // posted while the scene starts.
        m_scene = std::make_unique<HOTestScene>();
        m_scene->Init();
        m_scene->Start();
        return *m_scene;
    }
    INode* N(const std::string& guid) const
    {
        // Looks only through the root's FindChild and gives null once a node has gone, which the
        // tests use to see that it was removed.
        auto* graph = dynamic_cast<Graph*>(m_scene->GetGraph());
        return graph->GetRoot()->FindChild(guid);
    }
    iGUIComponent* C(int id) { return Gui().FindGroup(kGroup)->GetComponent(id); }
    cHiddenObjectManager& Lists() { return m_scene->GetHiddenObjects(); }
    // What the window posts when the player clicks it.
    void Click(int id)
    {
        // Posts whatever click event the window holds now, so the result depends on which node has
        // claimed it. Visibility and the enabled flag are not looked at here.
        iGUIComponent* w = C(id);
        cEventQueue::Instance().Post(w->GetState().clickEvent, w, w->GetEventTag());
    }
    // The pointer over scene pixel (x, y).
    void PointerAt(int x, int y)
    {
        // The reported screen x is the scene x less 128, while y is unchanged: PointerAt(220, 120)
        // reports 92, 120.
        plat::SetCursorPosSource([x, y] { return plat::ScreenPoint{x - 128, y}; });
    }
    // One frame; the HUD hides its found guard at its update.
    void Frame()
    {
        // The scene updates while the guard may still be up, and only then is the guard hidden. A
        // test that needs the guard to stay must call Update and Step itself.
        m_scene->Update();
        Gui().HideGroup(iHidenObjectScene::kHudFoundGuardGroup);
        Step(0.02);
    }
    std::vector<std::string> Printed() const
    {
        std::vector<std::string> out;
        // A Print arrives as three writes: the opening, the text and the closing quote. Writing
        // the bound as i + 2 avoids unsigned wrap-around when there are fewer than three writes.
        for (std::size_t i = 0; i + 2 < m_writes.size(); ++i)
            if (m_writes[i] == "\nPrint: '" && m_writes[i + 2] == "'\n")
                out.push_back(m_writes[i + 1]);
        return out;
    }
    std::vector<int> ActiveIds()
    {
        // Walks the active objects until GetActiveAt gives null, then sorts, because the order of
        // a random draw should not matter to a comparison.
        std::vector<int> ids;
        for (int i = 0; cHiddenObject* o = Lists().GetActiveAt(i); ++i)
            ids.push_back(o->GetId());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The HUD's ten list slots, the first hidden ones hidden.
    void HudListWithHiddenSlots(int hidden)
    {
        // Group and windows are created on the first call and reused afterwards, so a test can
        // call this again to change only visibility.
        cGUIMenu* list = Gui().FindGroup(kHudListGroup) ? Gui().FindGroup(kHudListGroup) : Gui().AddGroup(kHudListGroup);
        for (int id = 0; id < 10; ++id) {
            if (!list->HasComponent(id))
                Gui().AddWindow(kHudListGroup)->Init(0, id, nullptr, {0.0f, 0.0f}, {0.1f, 0.1f});
            // With hidden = 8, slots 0 to 7 are hidden and 8 and 9 stay visible.
            list->GetComponent(id)->SetVisible(id >= hidden);
        }
    }

    std::unique_ptr<HOTestScene> m_scene;
    // Grows through the whole test, across several LoadScene calls too, unless a test clears it.
    std::vector<std::string> m_writes;
    std::vector<sItemReceived> m_rewards;
};

std::string HO(const std::string& guid, int spriteGuid, const std::string& ports = "", const std::string& attrs = "")
{
    // Most round tests leave In unlinked, and the object still joins the round when the scene
    // loads.
    return Node("HiddenObject", guid, In("In") + Out("Sync") + ports,
                "spriteGuid=\"" + std::to_string(spriteGuid) + "\"" + (attrs.empty() ? "" : " " + attrs));
}

// Start -> HiddenObjectScene "hs" drawing count objects, reward 777.
std::string RoundNodes(int count, const std::string& extraPorts = "")
{
    // Goes together with RoundLinks, which refers to the guids "s", "cnt", "rw" and "hs" made
    // here. Extra ports such as mainSceneId need a link added by the test.
    return Start() + Number("cnt", std::to_string(count)) + Number("rw", "777") +
           Node("HiddenObjectScene", "hs",
                In("In") + In("objectsCnt") + In("rewardId") + Out("Sync") + Out("onFinish") + extraPorts);
}
std::string RoundLinks()
{
    return Link("s", "Out", "hs", "In") + Link("cnt", "Value", "hs", "objectsCnt") + Link("rw", "Value", "hs", "rewardId");
}

TEST_F(HiddenObjectNodesTest, ObjectsJoinTheRoundWithThePicturesTheyName)
{
    for (const char* name : {"key.png", "key_searched.png", "key_found.png", "cup.png"})
        WritePng(std::string("data/Scene15/") + name, 8, 8);
    // Four nodes but three objects: "a" names its pictures by text id, "b" is text-based, "c" has
    // no text id, and "missing" names a window that is not in the layer. Sprite 1000 has no node
    // at all.
    LoadScene(Obj(1000, 100, 100) + Obj(1001, 200, 100) + Obj(1002, 300, 100) + Obj(1003, 400, 100),
              HO("a", 1001, "", R"(textID="key" invX="300" invY="700" hintX="500" hintY="400")") +
                  HO("b", 1002, "", R"(textBased="true" texTaken="cup.png")") + HO("c", 1003) +
                  HO("missing", 4242, "", R"(textID="key")"));

    ASSERT_EQ(Lists().GetObjectCount(), 3);
    const cHiddenObject* a = Lists().FindById(1001);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->clearImage, FindTexture(L"data/Scene15/key.png"));
    EXPECT_EQ(a->searchedImage, m_scene->GetTextures().Find(L"data/Scene15/key_searched.png"));
    EXPECT_EQ(a->foundImage, m_scene->GetTextures().Find(L"data/Scene15/key_found.png"));
    // The equalities above would also hold if both sides were the null texture, so these rule that
    // out.
    EXPECT_NE(a->searchedImage, &GetNullTexture());
    EXPECT_NE(a->foundImage, &GetNullTexture());
    ExpectPoint(a->listPoint, ToScenePoint(300, 700));
    ExpectPoint(*a->GetHintPoint(), ToScenePoint(500, 400));
    EXPECT_EQ(C(1001)->GetState().clickEvent, EVT_HO_NODE_TAKE);

    // Text-based: only the taken picture.
    const cHiddenObject* b = Lists().FindById(1002);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->clearImage, m_scene->GetTextures().Find(L"data/Scene15/cup.png"));
    EXPECT_NE(b->clearImage, &GetNullTexture());
    // A text-based object has a null pointer here, whereas an object without a text id, below,
    // points at the null texture. Code that draws the list has to tell the two apart.
    EXPECT_EQ(b->searchedImage, nullptr);

    // No text id: the window keeps its picture and the list draws an empty one (reported).
    const cHiddenObject* c = Lists().FindById(1003);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->clearImage, C(1003)->AsWindow()->GetTexture());
    EXPECT_EQ(c->searchedImage, &GetNullTexture());
    EXPECT_EQ(c->foundImage, &GetNullTexture());

    // A window the scene lacks: refused, and no stand-in window becomes the object.
    EXPECT_EQ(Lists().FindById(4242), nullptr);
    // Sprite 1000 belongs to no node, so its click event is still unset.
    EXPECT_EQ(C(1000)->GetState().clickEvent, -1);
    // One error for object 1003 without a text id and one for the missing window 4242.
    EXPECT_EQ(m_log.ErrorsFrom("HiddenObject"), 2);
}

TEST_F(HiddenObjectNodesTest, AClickWithoutOnTakeFindsTheObjectAndTheNodeGoes)
{
    // Two objects and a count of two, so the draw has to take both whatever the seed.
    LoadScene(Obj(1001, 200, 100) + Obj(1002, 300, 100), RoundNodes(2) + HO("a", 1001) + HO("b", 1002),
              RoundLinks());
    ASSERT_EQ(ActiveIds(), (std::vector<int>{1001, 1002}));
    // Drops the events of the scene's start, so the list begins with those of the click.
    guimgr::Events().clear();

    Click(1001);
    // The window's own event comes first, with its tag of -1. The node answers it with the clicked
    // event, whose param is the object id.
    const std::vector<guimgr::sSeen> clicked = {
        {EVT_HO_NODE_TAKE, C(1001), -1}, {EVT_HO_OBJECT_CLICKED, C(1001), 1001}};
    // Guards the begin() + 2 below, which would run past the end of a shorter list.
    ASSERT_GE(guimgr::Events().size(), 2u);
    EXPECT_EQ(std::vector<guimgr::sSeen>(guimgr::Events().begin(), guimgr::Events().begin() + 2), clicked);
    EXPECT_EQ(ActiveIds(), (std::vector<int>{1002}));
    EXPECT_FALSE(C(1001)->IsVisible());

    // The tests allow two frames for a taken node to leave the graph.
    Frame();
    Frame();
    EXPECT_EQ(N("a"), nullptr);
    EXPECT_NE(N("b"), nullptr);
}

TEST_F(HiddenObjectNodesTest, AClickTheSceneIgnoresKeepsTheNodeForTheNextClick)
{
    LoadScene(Obj(1001, 200, 100) + Obj(1002, 300, 100), RoundNodes(2) + HO("a", 1001) + HO("b", 1002),
              RoundLinks());
    // The HUD's found guard is up: the scene does not take the click.
    Gui().ShowGroup(iHidenObjectScene::kHudFoundGuardGroup, false, false);
    Click(1001);
    // The node still announces the click; it is the scene that declines it, so the object stays
    // active.
    ASSERT_EQ(guimgr::CountEvents(EVT_HO_OBJECT_CLICKED), 1);
    // Steps by hand instead of through Frame(), which would hide the guard.
    m_scene->Update();
    Step(0.02);
    ASSERT_NE(N("a"), nullptr) << "the object is still to find";

    Gui().HideGroup(iHidenObjectScene::kHudFoundGuardGroup);
    Click(1001);
    EXPECT_EQ(ActiveIds(), (std::vector<int>{1002}));
    Frame();
    Frame();
    EXPECT_EQ(N("a"), nullptr);
}

TEST_F(HiddenObjectNodesTest, WithAnOnTakeLinkTheFlowgraphDecidesWhatTheClickDoes)
{
    // Linking the port is what changes the click: the node fires onTake and no longer posts the
    // clicked event itself.
    const Say took = SayOn("a", "onTake", "took");
    LoadScene(Obj(1001, 200, 100) + Obj(1002, 300, 100), RoundNodes(2) + HO("a", 1001, Out("onTake")) + HO("b", 1002) + took.nodes,
              RoundLinks() + took.links);
    Click(1001);
    EXPECT_EQ(Printed(), (std::vector<std::string>{"took"}));
    EXPECT_EQ(guimgr::CountEvents(EVT_HO_OBJECT_CLICKED), 0);
    // As many frames as a taken node needs to go, so its presence afterwards shows that it is
    // really kept.
    Frame();
    Frame();
    EXPECT_NE(N("a"), nullptr);
    EXPECT_EQ(ActiveIds(), (std::vector<int>{1001, 1002}));

    // The flowgraph takes it as the scene expects it.
    cEventQueue::Instance().Post(EVT_HO_OBJECT_CLICKED, C(1001), 1001);
    EXPECT_EQ(ActiveIds(), (std::vector<int>{1002}));
    Frame();
    Frame();
    EXPECT_EQ(N("a"), nullptr);
}

// A pair node "p" (object 1001, partner 1002) in a round of three, telling its selections
// (the selected id) and cancels.
class PairTest : public HiddenObjectNodesTest {
protected:
    void LoadPair()
    {
        // onSelect triggers the Print and selectedGuid supplies its text, so a selection shows up
        // as the id of the clicked window.
        const std::string ports = Out("onSelect") + Out("onCancel") + Out("selectedGuid");
        const std::string pair =
            Node("HiddenObjectPair", "p", In("In") + Out("Sync") + ports, R"(spriteGuid="1001" pairedGuid="1002")");
        const Say cancel = SayOn("p", "onCancel", "cancel");
        // Objects 1001, 1003 and 1004 fill the round of three exactly, so the pair is in every
        // draw. Window 1002 is only the partner and never counts as an object of the round.
        LoadScene(Obj(1001, 200, 100) + Obj(1002, 600, 300) + Obj(1003, 900, 500) + Obj(1004, 1000, 500),
                  RoundNodes(3) + HO("other", 1003) + HO("more", 1004) + pair + cancel.nodes + Print("sel"),
                  RoundLinks() + Link("s", "Out", "p", "In") + cancel.links + Link("p", "onSelect", "sel", "In") +
                      Link("p", "selectedGuid", "sel", "text"));
    }
    void ReleaseAt(int x, int y)
    {
        // The release event carries no position, so the pointer has to be placed before it is
        // posted.
        PointerAt(x, y);
        cEventQueue::Instance().Post(EVT_MOUSE_LEFT_UP, nullptr, -1);
    }
};

TEST_F(PairTest, ClickingTheObjectThenAnEmptyPlaceSelectsThenCancels)
{
    LoadPair();
    // The two windows post different events, which is how a click on the object is told from one
    // on its partner.
    ASSERT_EQ(C(1001)->GetState().clickEvent, EVT_HO_PAIR_FIRST_CLICK);
    ASSERT_EQ(C(1002)->GetState().clickEvent, EVT_HO_PAIR_SECOND_CLICK);

    Click(1001);
    ReleaseAt(220, 120); // the release of that click, over the object
    EXPECT_EQ(Printed(), (std::vector<std::string>{"1001"}));
    ReleaseAt(50, 50);
    EXPECT_EQ(Printed(), (std::vector<std::string>{"1001", "cancel"}));
    ReleaseAt(50, 50); // nothing selected any more
    EXPECT_EQ(Printed().size(), 2u);
    // Cancelling only drops the selection; the object is still to be found.
    EXPECT_TRUE(Lists().IsActive(1001));
}

TEST_F(PairTest, ClickingBothInEitherOrderTakesTheObject)
{
    struct Case {
        int first;
        int second;
        const char* selected;
    };
    for (const Case& c : {Case{1001, 1002, "1001"}, Case{1002, 1001, "1002"}}) {
        SCOPED_TRACE(c.first);
        // The captured writes of the first case would otherwise be counted in the second.
        m_writes.clear();
        LoadPair();
        guimgr::Events().clear();
        Click(c.first);
        Click(c.second);
        // Completing the pair also ends the selection, so onCancel fires here as well and does not
        // by itself mean a failed try.
        EXPECT_EQ(Printed(), (std::vector<std::string>{c.selected, "cancel"}));
        // Whichever window is clicked first, one take is posted and it is object 1001 that leaves
        // the round.
        EXPECT_EQ(guimgr::CountEvents(EVT_HO_NODE_TAKE), 1);
        EXPECT_FALSE(Lists().IsActive(1001));
        Frame();
        Frame();
        EXPECT_EQ(N("p"), nullptr);
    }
}

TEST_F(PairTest, AThirdWindowOrTheSameWindowTwiceCancels)
{
    LoadPair();
    Click(1001);
    Click(1001);
    EXPECT_EQ(Printed(), (std::vector<std::string>{"1001", "cancel"}));
    auto* pair = dynamic_cast<PairedHiddenObject*>(N("p"));
    ASSERT_NE(pair, nullptr);
    // -1 stands for no selection.
    EXPECT_EQ(pair->GetSelectedId(), -1);
    // The ids stay readable after a cancel, and a name the node does not know gives null.
    EXPECT_EQ(pair->GetValue("firstGuid")->AsInt(), 1001);
    EXPECT_EQ(pair->GetValue("secondGuid")->AsInt(), 1002);
    EXPECT_EQ(pair->GetValue("other"), nullptr);
    EXPECT_TRUE(Lists().IsActive(1001));
    // The hint shows both windows.
    const cHiddenObject* object = Lists().FindById(1001);
    EXPECT_EQ(object->GetHintMarker().pointCount, 2);
    ExpectPoint(object->GetHintMarker().first, C(1001)->GetCentre());
    ExpectPoint(object->GetHintMarker().second, C(1002)->GetCentre());
}

TEST_F(PairTest, APairFoundOnAnEarlierVisitHidesItsPartner)
{
    // The profile outlives the scene, so the second LoadPair finds the round as the first one left
    // it.
    MakeProfile();
    LoadPair();
    Click(1001);
    Click(1002);
    ASSERT_EQ(ActiveIds(), (std::vector<int>{1003, 1004}));
    Frame();

    LoadPair();
    ASSERT_EQ(ActiveIds(), (std::vector<int>{1003, 1004}));
    EXPECT_FALSE(C(1001)->IsVisible());
    // The partner is not an object of the round, so its hiding and disabling have to be seen to
    // separately from those of 1001.
    EXPECT_FALSE(C(1002)->IsVisible());
    EXPECT_FALSE(C(1002)->IsEnabled());
    Frame();
    EXPECT_EQ(N("p"), nullptr);
}

TEST_F(HiddenObjectNodesTest, SettingARoundUpPostsTheHudEventsAndDrawsTheObjects)
{
    const Say synced = SayOn("hs", "Sync", "ready");
    LoadScene(Obj(1001, 200, 100) + Obj(1002, 300, 100) + Obj(1003, 400, 100) + Obj(1004, 500, 100),
              RoundNodes(3) + HO("a", 1001) + HO("b", 1002) + HO("c", 1003) + HO("d", 1004) + synced.nodes,
              RoundLinks() + synced.links);

    // Keeps just these four kinds of event, so others posted in between do not disturb the order
    // being checked.
    std::vector<std::pair<int, int>> hud;
    for (const guimgr::sSeen& e : guimgr::Events())
        if (e.id == EVT_SET_BACK_TARGET_HO || e.id == EVT_HUD_NORMAL_MODE || e.id == EVT_SCENE_STATE_CHANGED ||
            e.id == EVT_HO_ROUND_READY)
            hud.emplace_back(e.id, e.param);
    // The scene's own start, then the node's, then the round.
    const std::vector<std::pair<int, int>> expected = {
        {EVT_SET_BACK_TARGET_HO, -1}, {EVT_HUD_NORMAL_MODE, -1},
        {EVT_SET_BACK_TARGET_HO, SceneNumberToTravelEvent(2)}, {EVT_HUD_NORMAL_MODE, -1},
        {EVT_SCENE_STATE_CHANGED, 2}, {EVT_HO_ROUND_READY, 0}};
    EXPECT_EQ(hud, expected);
    // Three of the four candidates are drawn.
    EXPECT_EQ(Lists().GetActiveCount(), 3);
    EXPECT_EQ(m_scene->GetRewardObjectId(), 777);
    EXPECT_EQ(Printed(), (std::vector<std::string>{"ready"}));
}

TEST_F(HiddenObjectNodesTest, ASceneEnteredAgainResumesItsRoundWithoutANewDraw)
{
    MakeProfile();
    const std::string layer = Obj(1001, 200, 100) + Obj(1002, 300, 100) + Obj(1003, 400, 100) + Obj(1004, 500, 100);
    const std::string nodes = RoundNodes(3) + HO("a", 1001) + HO("b", 1002) + HO("c", 1003) + HO("d", 1004);
    const std::string links = RoundLinks();
    LoadScene(layer, nodes, links);
    const std::vector<int> drawn = ActiveIds();
    ASSERT_EQ(drawn.size(), 3u);
    Click(drawn[0]);
    Frame();

    // A resumed round ignores the new seed.
    plat::SeedRandom(99); // another draw would pick other objects
    LoadScene(layer, nodes, links);
    // The ids are sorted and drawn[0] was taken, so the remaining two must come back, not a fresh
    // three.
    EXPECT_EQ(ActiveIds(), (std::vector<int>(drawn.begin() + 1, drawn.end())));
    EXPECT_FALSE(C(drawn[0])->IsVisible());
    EXPECT_FALSE(C(drawn[0])->IsEnabled());
    EXPECT_TRUE(C(drawn[1])->IsVisible());
}

TEST_F(HiddenObjectNodesTest, MainSceneIdOverridesTheParentScene)
{
    // The scene's parent is 2, so a 7 in the events can only come from the linked input.
    LoadScene(Obj(1001, 200, 100),
              RoundNodes(1, In("mainSceneId")) + Number("main", "7") + HO("a", 1001),
              RoundLinks() + Link("main", "Value", "hs", "mainSceneId"));
    bool seen = false;
    for (const guimgr::sSeen& e : guimgr::Events()) {
        if (e.id == EVT_SCENE_STATE_CHANGED)
            seen = seen || e.param == 7;
        // The scene's own start posts this event with -1, which says nothing about the node and is
        // passed over.
        if (e.id == EVT_SET_BACK_TARGET_HO && e.param != -1) {
            EXPECT_EQ(e.param, SceneNumberToTravelEvent(7));
        }
    }
    EXPECT_TRUE(seen);
}

TEST_F(HiddenObjectNodesTest, TheRoundClosesOnceAfterTheLastFoundAnimation)
{
    cPlayerProfile& profile = MakeProfile();
    const Say finished = SayOn("hs", "onFinish", "finished");
    LoadScene(Obj(1000, 100, 100) + Obj(1001, 200, 100) + Obj(1002, 300, 100),
              RoundNodes(2) + HO("a", 1001) + HO("b", 1002) + finished.nodes, RoundLinks() + finished.links);
    Click(1001);
    Frame();
    Click(1002);
    Frame();
    ASSERT_EQ(Lists().GetActiveCount(), 0);
    guimgr::Events().clear();
    // Hides slots 0 to 7.
    HudListWithHiddenSlots(8); // the list still shows two entries
    // The HUD's flying copy of a found object: its layer value names the object.
    Gui().AddWindow(kHudListGroup)->Init(0, 50, nullptr, {0.0f, 0.0f}, {0.1f, 0.1f});
    // Must directly follow AddWindow, since it returns the latest window made. The later call for
    // the list slots only changes visibility.
    iGUIComponent* copy = Gui().GetLastCreated();
    // The event hands over the copy's transform and no id, so the layer has to be set to the
    // object's id before posting.
    auto done = [&](int id) {
        copy->SetLayer(id);
        cEventQueue::Instance().Post(EVT_HO_OBJECT_DONE, copy->GetTransform(), -1);
    };

    // Two entries are still showing, so the round stays open even though 1002 is one of its
    // objects.
    done(1002);
    HudListWithHiddenSlots(9);
    // Now only one entry shows, but 1000 is a sprite without a node, so this does not close the
    // round either.
    done(1000); // not an object of the round
    EXPECT_EQ(guimgr::CountEvents(EVT_SAVE_PROFILE), 0);
    EXPECT_FALSE(profile.IsSceneVisited(15));

    // A round object with one entry left: both conditions are met and the round closes.
    done(1002);
    EXPECT_EQ(Printed(), (std::vector<std::string>{"finished"}));
    std::vector<int> order;
    for (const guimgr::sSeen& e : guimgr::Events())
        if (e.id == EVT_SAVE_PROFILE || e.id == EVT_ITEM_RECEIVED) {
            order.push_back(e.id);
            EXPECT_EQ(e.param, -1);
        }
    // The profile is saved before the reward is handed out.
    EXPECT_EQ(order, (std::vector<int>{EVT_SAVE_PROFILE, EVT_ITEM_RECEIVED}));
    ASSERT_EQ(m_rewards.size(), 1u);
    EXPECT_EQ(m_rewards[0].itemId, 777);
    EXPECT_EQ(m_rewards[0].flags, 257);
    EXPECT_TRUE(profile.IsSceneVisited(15));
    const cSceneRecord& record = profile.GetSceneRecord(15);
    // Closing clears both lists of the stored round, so no object of it is left in the record.
    EXPECT_TRUE(record.activeItems.empty());
    EXPECT_TRUE(record.originalActiveItems.empty());

    // A later found animation of the same round hands no second reward.
    done(1001);
    EXPECT_EQ(m_rewards.size(), 1u);
    EXPECT_EQ(Printed().size(), 1u);
}

// Outside a hidden-object scene the nodes are refused: an error line, nothing else.
class HiddenObjectNodesElsewhereTest : public nodetest::SceneNodesTest {};

TEST_F(HiddenObjectNodesElsewhereTest, NodesInAnotherKindOfSceneAreRefused)
{
    const Say synced = SayOn("a", "Sync", "synced");
    LoadScene(nodetest::Sprite(1001, 200, 100) + nodetest::Sprite(1002, 300, 100),
              Start() + Node("HiddenObjectScene", "hs", In("In") + Out("Sync") + Out("onFinish")) +
                  HO("a", 1001) +
                  Node("HiddenObjectPair", "p", In("In") + Out("Sync"), R"(spriteGuid="1001" pairedGuid="1002")") +
                  synced.nodes,
              Link("s", "Out", "hs", "In") + Link("s", "Out", "a", "In") + Link("s", "Out", "p", "In") +
                  synced.links);
    // The refused scene node neither changes the back target nor announces a round.
    EXPECT_EQ(guimgr::CountEvents(EVT_SET_BACK_TARGET_HO), 0);
    EXPECT_EQ(guimgr::CountEvents(EVT_HO_ROUND_READY), 0);
    EXPECT_NE(C(1001)->GetState().clickEvent, EVT_HO_NODE_TAKE);
    EXPECT_NE(C(1001)->GetState().clickEvent, EVT_HO_PAIR_FIRST_CLICK);
    EXPECT_GE(m_log.ErrorsFrom("HiddenObjectScene"), 1);
    EXPECT_GE(m_log.ErrorsFrom("HiddenObject"), 1);
    // A click on the window reaches no node.
    cEventQueue::Instance().Post(EVT_HO_NODE_TAKE, C(1001), 1001);
    // Had node "a" been listening, it would have answered the take event with this one.
    EXPECT_EQ(guimgr::CountEvents(EVT_HO_OBJECT_CLICKED), 0);
    Frame(0.02);
    // The refused node does nothing but stays in the graph.
    EXPECT_NE(N("a"), nullptr);
}

// A round's input whose value requests double at each of forty nodes: the round's trigger meets
// its bound of value requests with one line, and what its Sync leads to is dropped.
TEST_F(HiddenObjectNodesTest, AnInputWhoseRequestsDoubleMeetsTheTriggersBoundWithOneLine)
{
    Watchdog watchdog;
    const Say synced = SayOn("hs", "Sync", "synced");
    // By the count given for DoublingNodes, one read of d0 with forty nodes would take 2^41 - 1,
    // or 2199023255551, requests. The trigger must give up long before that.
    LoadScene(Obj(1001, 200, 100),
              Start() + DoublingNodes(40) +
                  Node("HiddenObjectScene", "hs", In("In") + In("mainSceneId") + Out("Sync") + Out("onFinish")) +
                  synced.nodes,
              Link("s", "Out", "hs", "In") + DoublingLinks(40) + Link("d0", "Value", "hs", "mainSceneId") +
                  synced.links);
    // Built from the constant, so the expected text follows a change of the bound.
    const std::string line = "Flowgraph work dropped=more than " +
                             std::to_string(ActivationBudget::kRequestsPerTrigger) +
                             " value requests in one trigger, the rest of it dropped";
    const std::string log = m_log.Text();
    EXPECT_NE(log.find(line), std::string::npos) << log;
    // The first and last match are at the same place only if the line occurs once.
    EXPECT_EQ(log.find(line), log.rfind(line)) << "one line";
    // Print sends its text as a write of its own, so comparing whole writes is enough to find it.
    EXPECT_EQ(std::count(m_writes.begin(), m_writes.end(), "synced"), 0);
}

} // namespace
