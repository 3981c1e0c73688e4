/*
 * Runs the HUD nodes of a flowgraph inside a small loaded scene and checks the events they post,
 * the records those events carry and the output ports that fire. A test describes nodes and links
 * as strings, loads them and starts the scene, which runs the nodes chained to the Start node;
 * other nodes are driven by hand through Activate, OnEvent or a posted event. Results come back by
 * three ways: the recorded event list, copies of records taken during dispatch, and the debug
 * output in which marker Print nodes leave their names. Whatever a node reads while it runs, such
 * as the text table, the hint parent scene, window tags or the player profile, has to be in place
 * before the start.
 */
#include "SceneNodesTestSupport.h"

#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/framework/flowgraph/Value.h"
#include "game/framework/flowgraph/hud/Sparkle.h"
#include "game/framework/iScene.h"
#include "game/framework/sceneCoords.h"
#include "game/state/cPuzzleInfo.h"
#include "game/state/cSceneTable.h"

#include <optional>
#include <ostream>

using nodetest::SceneNodesTest;

namespace {

// A Print node that prints its own name: linking a port to its "In" shows that the port fired.
std::string Mark(const std::string& name)
{
    // The Text node that supplies the name gets the guid name + "_t". The two nodes are joined
    // only by MarkLink, so a Mark among the nodes needs its MarkLink among the links, or Fired
    // cannot find the name in the output.
    return Print(name) + Node("Text", name + "_t", Out("Value"), "value=\"" + name + "\"");
}
std::string MarkLink(const std::string& name) { return Link(name + "_t", "Value", name, "text"); }

// Shared by all tests of this file, because the debug sink captures nothing and appends here.
// SetUp empties it, so Fired counts only what the current test printed.
std::vector<std::string>& Writes()
{
    static std::vector<std::string> writes;
    return writes;
}

// A copy of the records that live only during the dispatch of their event.
struct sPuzzleSeen {
    int scene;
    float skipTime;
    // Empty when the record carried a null instruction, which keeps "no text" apart from an empty
    // text.
    std::optional<std::wstring> text;
    float x;
    float y;
};

} // namespace

class HudNodesTest : public SceneNodesTest {
protected:
    void SetUp() override
    {
        // Has to run first: the base SetUp installs its own event handler, and the one set below
        // must replace it.
        SceneNodesTest::SetUp();
        // The counter is static and keeps its value from one test to the next. Resetting it lets
        // the sparkle tests expect fixed window ids starting at 116750.
        vuzu::Components::Sparkle::ResetWindowCounter();
        // Supplies the go-to event of a scene number, which the back-target tests expect as 110060
        // + 2 * number, for example 110070 for scene 5.
        SetSceneTravelEventMapper(&cSceneTable::SceneNumberToTravelEvent);
        Writes().clear();
        plat::SetDebugOutputSink([](std::string_view text) { Writes().emplace_back(text); });
        // Replaces the base handler, so it has to pass the events on to the scene itself. It
        // copies what a record points to before the scene handles the event; the tests look at the
        // copies long after the dispatch has ended.
        guimgr::OnEvent() = [this](int id, void* data, int param) {
            if (id == EVT_SKIP_ENABLE && data) {
                const auto* info = static_cast<const cPuzzleInfo*>(data);
                m_puzzles.push_back({info->sceneNumber, info->skipLockTime,
                                     info->instruction ? std::optional<std::wstring>(info->instruction) : std::nullopt,
                                     info->textX, info->textY});
            } else if (id == EVT_SHOW_SPARKLE && data) {
                m_sparkles.push_back(*static_cast<const cSparkleInfo*>(data));
            } else if (id == EVT_SHOW_TEXT) {
                const auto* text = static_cast<const wchar_t*>(data);
                // A post without text is stored as an empty optional, so the list still grows by
                // one for each post and a null text can be told from no post.
                m_texts.push_back(text ? std::optional<std::wstring>(text) : std::nullopt);
            }
            // Events can arrive while no scene is loaded, for instance after a test has reset
            // m_scene.
            if (m_scene)
                m_scene->HandleEvent(id, data, param);
        };
    }
    void TearDown() override
    {
        // Clears the process-wide hooks so that they do not leak into other tests. The event
        // handler, which captures this fixture, is cleared by the base TearDown.
        SetSceneTravelEventMapper(nullptr);
        plat::SetDebugOutputSink(nullptr);
        SceneNodesTest::TearDown();
    }

    // Loads the scene with a text table ("hello" and "help"), then starts it.
    void LoadWithTexts(const std::string& layer, const std::string& nodes, const std::string& links,
                       int hintParent = 2)
    {
        // The '^' in "hello" stands for a line break once loaded, so the node tests expect
        // "Hi\nthere". The file is written as UTF-16 with a byte order mark.
        Write("data/Scene15/text.txt", Utf16LeWithBom(u"hello=Hi^there\nhelp=Turn the wheels\n"));
        // Loaded without starting: the Start node runs its chain at once, so a Hint node would
        // look up its key before the table below was filled.
        LoadScene(layer, nodes, links, false);
        m_scene->GetTextTable().LoadWithNewline(L"data/Scene15/text.txt", L'^');
        m_scene->SetHintParentScene(hintParent);
        m_scene->Start();
    }

    // How often the marker of that name printed.
    static int Fired(const std::string& name)
    {
        // A Print node's output reaches the sink in pieces, the prefix and the text as separate
        // writes. A marker therefore counts when the prefix is followed directly by exactly its
        // name.
        int n = 0;
        const auto& w = Writes();
        // Written as i + 1 < size rather than i < size - 1, because the size is unsigned and an
        // empty list would wrap round.
        for (std::size_t i = 0; i + 1 < w.size(); ++i)
            n += w[i] == "\nPrint: '" && w[i + 1] == name;
        return n;
    }

    // The events of these ids, in the order posted.
    static std::vector<guimgr::sSeen> EventsOf(std::initializer_list<int> ids)
    {
        // The outer loop walks the recorded events, so the result keeps the posting order whatever
        // the order of the ids. That lets tests check the sequence of several events with one
        // comparison.
        std::vector<guimgr::sSeen> out;
        for (const guimgr::sSeen& e : guimgr::Events())
            for (int id : ids)
                if (e.id == id)
                    out.push_back(e);
        return out;
    }

    // One entry for each EVT_SKIP_ENABLE that came with a record, in posting order; the two lists
    // below grow in the same way for their own events.
    std::vector<sPuzzleSeen> m_puzzles;
    std::vector<cSparkleInfo> m_sparkles;
    std::vector<std::optional<std::wstring>> m_texts;
};

// --- Hint -------------------------------------------------------------------------------------

struct HintCase {
    const char* name;
    const char* attributes;
    // Expected number of EVT_SHOW_TEXT events. The text below is compared only when this is 1;
    // there an empty optional means that the event is posted with a null text.
    int posts;
    std::optional<std::wstring> text;
};

// GoogleTest finds this overload by its name and uses it to show the case in failure messages, in
// place of a dump of the struct's bytes.
void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }

class HudHintTest : public HudNodesTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(HudHintTest, PostsTheSceneTextOnlyWhenItHasAKey)
{
    const HintCase& c = GetParam();
    LoadWithTexts("", Start() + Node("Hint", "h", In("In") + Out("Sync"), c.attributes) + Mark("sync"),
                  Link("s", "Out", "h", "In") + Link("h", "Sync", "sync", "In") + MarkLink("sync"));

    EXPECT_EQ(guimgr::CountEvents(EVT_SHOW_TEXT), c.posts);
    if (c.posts == 1) {
        ASSERT_EQ(m_texts.size(), 1u);
        EXPECT_EQ(m_texts[0], c.text);
        EXPECT_EQ(EventsOf({EVT_SHOW_TEXT})[0].param, 0);
    }
    // The flow goes on through Sync in all the cases, whether or not a text was posted.
    EXPECT_EQ(Fired("sync"), 1);
}

// "HELLO" finds the entry "hello", so keys match without regard to case. An unknown key still
// posts once, with a null text, while a missing or empty key posts nothing.
INSTANTIATE_TEST_SUITE_P(Keys, HudHintTest,
                         ::testing::Values(HintCase{"NoKey", "", 0, std::nullopt},
                                           HintCase{"EmptyKey", "hint_id=\"\"", 0, std::nullopt},
                                           HintCase{"KnownKey", "hint_id=\"HELLO\"", 1, L"Hi\nthere"},
                                           HintCase{"UnknownKey", "hint_id=\"nope\"", 1, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- EnableHintSystem -------------------------------------------------------------------------

TEST_F(HudNodesTest, EnableHintSystemOpensTheLocationModeAndPassesHintRequestsOn)
{
    LoadWithTexts("",
                  Start() + Node("EnableHintSystem", "e", In("In") + Out("Sync") + Out("onHint")) + Mark("sync") +
                      Mark("hint"),
                  Link("s", "Out", "e", "In") + Link("e", "Sync", "sync", "In") + Link("e", "onHint", "hint", "In") +
                      MarkLink("sync") + MarkLink("hint"));

    // With no sceneId port the target belongs to the scene itself: 110060 + 2 * 15 = 110090. The
    // hint parent, 2 here, would give 110064. The comparison also fixes the order of the four
    // events.
    const std::vector<guimgr::sSeen> expected{{EVT_SET_BACK_TARGET, nullptr, 110060 + 2 * 15},
                                              {EVT_PUZZLE_MODE_OFF, nullptr, -1},
                                              {EVT_SKIP_DISABLE, nullptr, -1},
                                              {EVT_HUD_NORMAL_MODE, nullptr, -1}};
    EXPECT_EQ(EventsOf({EVT_SET_BACK_TARGET, EVT_PUZZLE_MODE_OFF, EVT_SKIP_DISABLE, EVT_HUD_NORMAL_MODE}), expected);
    EXPECT_EQ(Fired("sync"), 1);
    EXPECT_EQ(Fired("hint"), 0);

    // The request is seen but not consumed: other listeners of the scene still get it.
    EXPECT_FALSE(N("e")->OnEvent(EVT_HINT_REQUEST, nullptr, -1));
    EXPECT_EQ(Fired("hint"), 1);
    // This time the request takes the whole way through the queue, the event handler and the scene
    // to the node, so the count goes from 1 to 2.
    cEventQueue::Instance().Post(EVT_HINT_REQUEST);
    EXPECT_EQ(Fired("hint"), 2);
    // A typed character that happens to carry the id is no hint request.
    EXPECT_FALSE(N("e")->OnEvent(EVT_HINT_REQUEST, nullptr, EVT_KEY_CHAR));
    EXPECT_EQ(Fired("hint"), 2);
}

TEST_F(HudNodesTest, EnableHintSystemTakesTheBackTargetFromSceneId)
{
    LoadWithTexts("", Start() + Node("EnableHintSystem", "e", In("In") + In("sceneId")) + Number("n", "5"),
                  Link("s", "Out", "e", "In") + Link("n", "Value", "e", "sceneId"));
    // Scene 5 from the linked Number replaces the scene's own number, giving 110060 + 2 * 5 =
    // 110070 where the test above got 110090.
    ASSERT_EQ(EventsOf({EVT_SET_BACK_TARGET}).size(), 1u);
    EXPECT_EQ(EventsOf({EVT_SET_BACK_TARGET})[0].param, 110070);
}

// --- EnableSkipSystem -------------------------------------------------------------------------

TEST_F(HudNodesTest, EnableSkipSystemOpensThePuzzleModeBackToTheParentScene)
{
    const std::string node = Node("EnableSkipSystem", "k", In("In") + Out("Sync"), "hint_id=\"help\"");
    // The last argument makes scene 5 the hint parent. This node has no sceneId, and the target
    // checked below shows that it falls back to that parent, unlike EnableHintSystem, which uses
    // the scene itself.
    LoadWithTexts("", Start() + node + Mark("sync"),
                  Link("s", "Out", "k", "In") + Link("k", "Sync", "sync", "In") + MarkLink("sync"), 5);

    const auto posted = EventsOf({EVT_SET_BACK_TARGET, EVT_SKIP_ENABLE, EVT_RESET_BUTTON});
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].id, EVT_SET_BACK_TARGET);
    EXPECT_EQ(posted[0].param, 110070); // scene 5's go-to event
    // Checked field by field, because this event carries a pointer to its record and so cannot
    // equal an entry with a null pointer. The reset event carries no data and is compared whole.
    EXPECT_EQ(posted[1].id, EVT_SKIP_ENABLE);
    EXPECT_EQ(posted[1].param, -1);
    EXPECT_EQ(posted[2], (guimgr::sSeen{EVT_RESET_BUTTON, nullptr, -1}));

    ASSERT_EQ(m_puzzles.size(), 1u);
    // The record names the running scene, 15, although the way back leads to scene 5.
    EXPECT_EQ(m_puzzles[0].scene, 15);
    EXPECT_FLOAT_EQ(m_puzzles[0].skipTime, 60.0f);
    EXPECT_EQ(m_puzzles[0].text, std::optional<std::wstring>(L"Turn the wheels"));
    EXPECT_FLOAT_EQ(m_puzzles[0].x, -0.6593f);
    EXPECT_FLOAT_EQ(m_puzzles[0].y, 0.4999f);
    EXPECT_EQ(Fired("sync"), 1);
}

TEST_F(HudNodesTest, EnableSkipSystemReadsSceneIdAndEnableResetAndOpensWithoutAHelpKey)
{
    // There is no hint_id, and both optional inputs are linked. The linked scene 7 wins over the
    // default hint parent 2, so the target is 110060 + 14 = 110074 and not 110064.
    LoadWithTexts("",
                  Start() + Node("EnableSkipSystem", "k", In("In") + In("sceneId") + In("enableReset")) +
                      Number("scene", "7") + Number("reset", "0"),
                  Link("s", "Out", "k", "In") + Link("scene", "Value", "k", "sceneId") +
                      Link("reset", "Value", "k", "enableReset"));

    EXPECT_EQ(EventsOf({EVT_SET_BACK_TARGET})[0].param, 110060 + 2 * 7);
    // The linked 0 arrives as the event's param; without the enableReset input the test above sees
    // -1.
    EXPECT_EQ(EventsOf({EVT_RESET_BUTTON})[0].param, 0);
    ASSERT_EQ(m_puzzles.size(), 1u);
    // A missing key does not hold back the puzzle mode: the record is posted all the same, with a
    // null instruction.
    EXPECT_EQ(m_puzzles[0].text, std::nullopt);
    EXPECT_FLOAT_EQ(m_puzzles[0].skipTime, 60.0f);
}

TEST_F(HudNodesTest, EnableSkipSystemTakesSkipAndResetWhetherOrNotItRan)
{
    // Nothing here leads into the node's In port and there is no Start node, so it is loaded but
    // not activated. The zero count of EVT_SKIP_ENABLE below confirms that before the events are
    // sent.
    LoadWithTexts("",
                  Node("EnableSkipSystem", "k", In("In") + Out("onSkip") + Out("onReset")) + Mark("skip") +
                      Mark("reset"),
                  Link("k", "onSkip", "skip", "In") + Link("k", "onReset", "reset", "In") + MarkLink("skip") +
                      MarkLink("reset"));
    EXPECT_EQ(guimgr::CountEvents(EVT_SKIP_ENABLE), 0);

    // A skip is consumed, so OnEvent returns true, whereas EnableHintSystem lets a hint request
    // pass.
    EXPECT_TRUE(N("k")->OnEvent(EVT_PUZZLE_SKIPPED, nullptr, -1));
    EXPECT_EQ(Fired("skip"), 1);
    cEventQueue::Instance().Post(EVT_PUZZLE_RESET);
    EXPECT_EQ(Fired("reset"), 1);
    EXPECT_EQ(Fired("skip"), 1);
    EXPECT_FALSE(N("k")->OnEvent(EVT_HINT_REQUEST, nullptr, -1));
    // EVT_KEY_UP as the param marks a key event whose id only happens to equal the skip event, so
    // the node must leave it alone and "skip" stays at 1.
    EXPECT_FALSE(N("k")->OnEvent(EVT_PUZZLE_SKIPPED, nullptr, EVT_KEY_UP));
    EXPECT_EQ(Fired("skip"), 1);
}

// --- SelectedInvObject and InventoryObjectFound -----------------------------------------------

struct ItemCase {
    const char* name;
    bool profile;
    int held; // 0 = nothing held
    // True when the node is expected to fire Yes and post EVT_HELD_ITEM_CONSUMED; otherwise it
    // fires No and posts nothing of the kind.
    bool consumed;
};

void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }

class HudSelectedItemTest : public HudNodesTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(HudSelectedItemTest, UsesUpOnlyTheAskedItem)
{
    const ItemCase& c = GetParam();
    // Lives on this function's stack while the profile holds only a pointer to it, so the pointer
    // is cleared again at the end of the test.
    cInventoryObject key;
    key.SetId(c.held);
    if (c.profile) {
        cPlayerProfile& profile = MakeProfile();
        if (c.held)
            profile.heldItem = &key;
    }
    LoadWithTexts("",
                  Start() + Node("SelectedInvObject", "g", In("In") + In("invGuid") + Out("Yes") + Out("No") + Out("guid")) +
                      Number("want", "7") + Mark("yes") + Mark("no"),
                  Link("s", "Out", "g", "In") + Link("want", "Value", "g", "invGuid") + Link("g", "Yes", "yes", "In") +
                      Link("g", "No", "no", "In") + MarkLink("yes") + MarkLink("no"));

    EXPECT_EQ(Fired("yes"), c.consumed ? 1 : 0);
    EXPECT_EQ(Fired("no"), c.consumed ? 0 : 1);
    const std::vector<guimgr::sSeen> consumed{{EVT_HELD_ITEM_CONSUMED, nullptr, -1}};
    EXPECT_EQ(EventsOf({EVT_HELD_ITEM_CONSUMED}), c.consumed ? consumed : std::vector<guimgr::sSeen>{});
    // Asked for in capitals although the port is "guid": value names match without regard to case.
    // The value is the id of the held item, not the asked one, so "OtherItem" reads 8, and it is 0
    // without a profile.
    const Value* guid = N("g")->GetValue("GUID");
    ASSERT_NE(guid, nullptr);
    EXPECT_EQ(guid->AsInt(), c.profile ? c.held : 0);
    // The profile outlives this function, and the item it points to does not.
    if (c.profile)
        cPlayerProfileDB::Instance().GetCurrentProfile()->heldItem = nullptr;
}

// "NoProfile" gives its item the wanted id 7, so that the missing profile alone decides the
// result.
INSTANTIATE_TEST_SUITE_P(Held, HudSelectedItemTest,
                         ::testing::Values(ItemCase{"NoProfile", false, 7, false},
                                           ItemCase{"NothingHeld", true, 0, false},
                                           ItemCase{"OtherItem", true, 8, false},
                                           ItemCase{"AskedItem", true, 7, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudNodesTest, InventoryObjectFoundAsksTheProfile)
{
    // Without a Start node nothing runs on loading. The test activates the node itself and can
    // change the profile between runs.
    const std::string nodes = Node("InventoryObjectFound", "f", In("In") + In("invGuid") + Out("True") + Out("False")) +
                              Number("id", "42") + Mark("yes") + Mark("no");
    const std::string links = Link("id", "Value", "f", "invGuid") + Link("f", "True", "yes", "In") +
                              Link("f", "False", "no", "In") + MarkLink("yes") + MarkLink("no");
    LoadWithTexts("", nodes, links);

    N("f")->Activate(); // no profile
    EXPECT_EQ(Fired("no"), 1);
    cPlayerProfile& profile = MakeProfile();
    N("f")->Activate();
    EXPECT_EQ(Fired("no"), 2);
    // Only now does the third run go through True: "yes" rises to 1 and "no" stays at the 2 left
    // by the runs without a profile and with an unmarked item.
    profile.MarkItemFound(42);
    N("f")->Activate();
    EXPECT_EQ(Fired("yes"), 1);
    EXPECT_EQ(Fired("no"), 2);
}

// --- TakeInventoryObject ----------------------------------------------------------------------

class HudTakeTest : public HudNodesTest {
protected:
    // The tests pass these ids to LoadTake as text ("500100", "500123"), so the numbers and the
    // strings have to be changed together.
    static constexpr int kPickup = 500100;
    static constexpr int kItem = 500123;

    // A pick-up window and an item window (tags 11 and 23); "invId" is linked when given.
    void LoadTake(const std::string& pickupId, const std::string& invId, bool withSync = true)
    {
        std::string ports = In("In") + In("guid") + Out("onTake");
        std::string nodes = Start() + Number("pick", pickupId) + Mark("take") + Mark("sync");
        std::string links = Link("s", "Out", "t", "In") + Link("pick", "Value", "t", "guid") +
                            Link("t", "onTake", "take", "In") + MarkLink("take") + MarkLink("sync");
        if (!invId.empty()) {
            ports += In("invId");
            nodes += Number("inv", invId);
            links += Link("inv", "Value", "t", "invId");
        }
        // Without the port the "sync" marker is still in the graph but nothing leads to it.
        // Whether the port exists decides how the node treats EVT_BACK.
        if (withSync) {
            ports += Out("Sync");
            links += Link("t", "Sync", "sync", "In");
        }
        // Added last, because the port list is complete only after the optional inputs and outputs
        // have been appended.
        nodes += Node("TakeInventoryObject", "t", ports);
        LoadScene(nodetest::Sprite(kPickup, 300, 300) + nodetest::Sprite(kItem, 600, 300), nodes, links, false);
        // Set before the start so that the tags are there when the node runs. They differ so that
        // the param of the collect event shows which window was sent.
        C(kPickup)->SetEventTag(11);
        C(kItem)->SetEventTag(23);
        m_scene->Start();
    }
    void Press(int id)
    {
        // Posts what the window itself names as its press event, with the window as data and its
        // tag as param. A press therefore reaches the node only if the node has given the window
        // its take event.
        iGUIComponent* window = C(id);
        cEventQueue::Instance().Post(window->GetPressEvent(0, 0), window, window->GetEventTag());
    }
};

TEST_F(HudTakeTest, PressingThePickupWindowSendsTheLinkedItemWindowToTheBag)
{
    LoadTake("500100", "500123");
    iGUIComponent* pickup = C(kPickup);
    // Running the node is what made the sprite a pick-up: it now answers with the take event and
    // the hand cursor. Nothing is collected until it is pressed.
    EXPECT_EQ(pickup->GetPressEvent(0, 0), EVT_FG_TAKE_CLICK);
    EXPECT_EQ(pickup->GetHoverEvent(0, 0), EVT_CURSOR_HAND);
    EXPECT_EQ(pickup->GetDragOverEvent(0, 0), EVT_CURSOR_HAND);
    EXPECT_EQ(guimgr::CountEvents(EVT_COLLECT_ITEM), 0);

    Press(kPickup);
    // The press came from the pick-up window, but the event carries the window linked through
    // invId and that window's tag, 23.
    EXPECT_EQ(EventsOf({EVT_COLLECT_ITEM}), (std::vector<guimgr::sSeen>{{EVT_COLLECT_ITEM, C(kItem), 23}}));
    EXPECT_EQ(Fired("take"), 1);

    // The same event for another window is not this node's.
    EXPECT_FALSE(N("t")->OnEvent(EVT_FG_TAKE_CLICK, C(kItem), -1));
    EXPECT_EQ(guimgr::CountEvents(EVT_COLLECT_ITEM), 1);
}

TEST_F(HudTakeTest, WithoutInvIdThePickupWindowIsTheItem)
{
    LoadTake("500100", "");
    Press(kPickup);
    EXPECT_EQ(EventsOf({EVT_COLLECT_ITEM}), (std::vector<guimgr::sSeen>{{EVT_COLLECT_ITEM, C(kPickup), 11}}));
    // The other sprite was not linked, so it keeps -1, meaning no press event.
    EXPECT_EQ(C(kItem)->GetPressEvent(0, 0), -1);
}

TEST_F(HudTakeTest, MissingWindowsAreRefusedAndNoOtherWindowBecomesAPickup)
{
    // First the pick-up window is missing, then the pick-up exists but its item window does not.
    // In the second case the existing window must stay inert too.
    for (const auto& [pickupId, invId] : {std::pair{"999", ""}, std::pair{"500100", "999"}}) {
        SCOPED_TRACE(std::string(pickupId) + "/" + invId);
        // The log keeps growing over both passes, so each pass compares with the count it started
        // from.
        const int errors = m_log.ErrorsFrom("TakeInvObject");
        LoadTake(pickupId, invId);
        EXPECT_EQ(m_log.ErrorsFrom("TakeInvObject"), errors + 1);
        EXPECT_EQ(C(kPickup)->GetPressEvent(0, 0), -1);
        EXPECT_EQ(C(kItem)->GetPressEvent(0, 0), -1);
        EXPECT_FALSE(N("t")->OnEvent(EVT_FG_TAKE_CLICK, C(kPickup), -1));
        EXPECT_EQ(guimgr::CountEvents(EVT_COLLECT_ITEM), 0);
        // LoadScene constructs the new scene before it assigns it to m_scene. Without the reset
        // the old scene would still exist while the next one is constructed.
        m_scene.reset();
    }
}

TEST_F(HudTakeTest, BackButtonIsTakenOnlyWithASyncPort)
{
    LoadTake("500100", "", true);
    // Going back leaves the node through Sync, so the event is consumed. The same id with
    // EVT_KEY_CHAR as param is a typed character and is refused.
    EXPECT_TRUE(N("t")->OnEvent(EVT_BACK, nullptr, -1));
    EXPECT_EQ(Fired("sync"), 1);
    EXPECT_FALSE(N("t")->OnEvent(EVT_BACK, nullptr, EVT_KEY_CHAR));
    m_scene.reset();

    LoadTake("500100", "", false);
    // With no Sync port to fire, the node lets the back event through to others.
    EXPECT_FALSE(N("t")->OnEvent(EVT_BACK, nullptr, -1));
}

// --- Map interests ----------------------------------------------------------------------------

struct InterestCase {
    const char* name;
    const char* type;
    const char* interest; // null = no attribute
    const char* sceneId;  // null = not linked
    int scene;            // the record expected to change
    // The record's whole bit mask before and after the run, where interest n is bit n. A refused
    // number must leave the two equal.
    int before;
    int after;
    int errors;
};

void PrintTo(const InterestCase& c, std::ostream* os) { *os << c.name; }

class HudInterestTest : public HudNodesTest, public ::testing::WithParamInterface<InterestCase> {};

TEST_P(HudInterestTest, MarksTheSceneRecord)
{
    const InterestCase& c = GetParam();
    cPlayerProfile& profile = MakeProfile();
    // Seeded before the scene is loaded, since starting it runs the node at once.
    profile.GetSceneRecord(c.scene).map_sceneDiscoveredInterests = c.before;
    std::string attributes = c.interest ? std::string("interest=\"") + c.interest + "\"" : "";
    std::string nodes = Start() + Node(c.type, "i", In("In") + In("sceneId") + Out("Sync"), attributes) + Mark("sync");
    std::string links = Link("s", "Out", "i", "In") + Link("i", "Sync", "sync", "In") + MarkLink("sync");
    // The sceneId port is on the node in all the cases and only the link is optional. Without the
    // link the node marks the current scene, 15.
    if (c.sceneId) {
        nodes += Number("n", c.sceneId);
        links += Link("n", "Value", "i", "sceneId");
    }
    LoadWithTexts("", nodes, links);

    EXPECT_EQ(profile.GetSceneRecord(c.scene).map_sceneDiscoveredInterests, c.after);
    EXPECT_EQ(m_log.ErrorsFrom("InterestNode"), c.errors);
    // A refused interest is logged but does not stop the flow.
    EXPECT_EQ(Fired("sync"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, HudInterestTest,
    ::testing::Values(InterestCase{"Discover", "DiscoverInterest", "3", nullptr, 15, 1, 9, 0},
                      InterestCase{"DiscoverEasyInSceneId", "DiscoverInterestEasy", "4", "5", 5, 0, 16, 0},
                      InterestCase{"Close", "CloseInterest", "0", nullptr, 15, 3, 2, 0},
                      InterestCase{"CloseInSceneId", "CloseInterest", "31", "5", 5, -1, 0x7FFFFFFF, 0},
                      // -1 would land on bit 31; numbers past the bits would wrap.
                      InterestCase{"DiscoverWithoutInterest", "DiscoverInterest", nullptr, nullptr, 15, 0, 0, 1},
                      InterestCase{"CloseWithoutInterest", "CloseInterest", nullptr, nullptr, 15, -1, -1, 1},
                      InterestCase{"DiscoverPastTheBits", "DiscoverInterest", "32", nullptr, 15, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Sparkle ----------------------------------------------------------------------------------

class HudSparkleTest : public HudNodesTest {
protected:
    static constexpr int kTarget = 500200;

    // Sparkle nodes fed from one Number (the target id) and started in turn.
    void LoadSparkles(const std::vector<std::string>& sparkles, const std::string& extraNodes = "",
                      const std::string& extraLinks = "")
    {
        // The nodes passed in must carry the guids "sp0", "sp1" and so on in list order, because
        // the chain below is linked by those names. Linking "target" to a spriteGuid is left to
        // the test, so that it can also be left out.
        std::string nodes = Start() + Number("target", std::to_string(kTarget)) + extraNodes;
        std::string links = extraLinks;
        std::string from = "s";
        std::string port = "Out";
        for (std::size_t i = 0; i < sparkles.size(); ++i) {
            const std::string guid = "sp" + std::to_string(i);
            nodes += sparkles[i];
            // Two sparkles give s.Out to sp0.In, sp0.Sync to sp1.In and, after the loop, sp1.Sync
            // to the marker. One "sync" mark thus proves that each sparkle passed the flow on.
            links += Link(from, port, guid, "In");
            from = guid;
            port = "Sync";
        }
        nodes += Mark("sync");
        links += Link(from, port, "sync", "In") + MarkLink("sync");
        LoadWithTexts(nodetest::Sprite(kTarget, 400, 200, 100, 50), nodes, links);
    }
    static std::string SparkleNode(const std::string& guid, const std::string& attributes = "",
                                   const std::string& extraInputs = "")
    {
        return Node("Sparkle", guid, In("In") + In("spriteGuid") + extraInputs + Out("Sync"), attributes);
    }
};

TEST_F(HudSparkleTest, WindowsWithoutSparkleGuidCountFrom116750)
{
    LoadSparkles({SparkleNode("sp0"), SparkleNode("sp1")}, "",
                 Link("target", "Value", "sp0", "spriteGuid") + Link("target", "Value", "sp1", "spriteGuid"));

    ASSERT_EQ(m_sparkles.size(), 2u);
    cGUIMenu* group = Gui().FindGroup(kGroup);
    ASSERT_TRUE(group->HasComponent(116750));
    ASSERT_TRUE(group->HasComponent(116751));
    EXPECT_EQ(m_sparkles[0].sparkleWindow, group->GetComponent(116750));
    EXPECT_EQ(m_sparkles[1].sparkleWindow, group->GetComponent(116751));
    // No attributes were given, so these are the defaults. With a zero offset the sparkle sits
    // exactly on the target's centre.
    for (const cSparkleInfo& info : m_sparkles) {
        EXPECT_FLOAT_EQ(info.period, 4.0f);
        EXPECT_EQ(info.associationType, 2);
        EXPECT_EQ(info.target, C(kTarget));
        EXPECT_FLOAT_EQ(info.alphaFactor, 1.0f);
        EXPECT_FLOAT_EQ(info.sizeFactor, 1.0f);
        const Vec2 centre = C(kTarget)->GetCentre();
        EXPECT_FLOAT_EQ(info.x, centre.x);
        EXPECT_FLOAT_EQ(info.y, centre.y);
    }
    EXPECT_EQ(EventsOf({EVT_SHOW_SPARKLE})[0].param, -1);
    // The two nodes used up 116750 and 116751.
    EXPECT_EQ(vuzu::Components::Sparkle::NextWindowId(), 116752);
    EXPECT_EQ(Fired("sync"), 1);
}

TEST_F(HudSparkleTest, AttributesPlaceAndShapeTheSparkle)
{
    LoadSparkles({SparkleNode("sp0", "centered=\"false\" ofsX=\"640\" ofsY=\"384\" assocType=\"1\" "
                                      "alphaValue=\"0.5\" resizeCoef=\"2\""),
                  SparkleNode("sp1", "ofsX=\"20\" ofsY=\"-10\"", In("sparkleGuid"))},
                 Number("given", "777"),
                 Link("target", "Value", "sp0", "spriteGuid") + Link("target", "Value", "sp1", "spriteGuid") +
                     Link("given", "Value", "sp1", "sparkleGuid"));

    ASSERT_EQ(m_sparkles.size(), 2u);
    // Not centred: the scene pixel itself, wherever the target is.
    const Vec2 pixel = ToScenePoint(640, 384);
    EXPECT_FLOAT_EQ(m_sparkles[0].x, pixel.x);
    EXPECT_FLOAT_EQ(m_sparkles[0].y, pixel.y);
    EXPECT_EQ(m_sparkles[0].associationType, 1);
    EXPECT_FLOAT_EQ(m_sparkles[0].alphaFactor, 0.5f);
    EXPECT_FLOAT_EQ(m_sparkles[0].sizeFactor, 2.0f);
    EXPECT_EQ(m_sparkles[0].sparkleWindow, C(116750));
    // Centred: the target's centre moved by the offset in pixels.
    const Vec2 centre = C(kTarget)->GetCentre();
    const Vec2 offset = pixelSizeToWorld(20, -10);
    EXPECT_FLOAT_EQ(m_sparkles[1].x, centre.x + offset.x);
    EXPECT_FLOAT_EQ(m_sparkles[1].y, centre.y + offset.y);
    // A given id is used, and the counter moves on all the same.
    EXPECT_EQ(m_sparkles[1].sparkleWindow, C(777));
    EXPECT_EQ(vuzu::Components::Sparkle::NextWindowId(), 116752);
}

TEST_F(HudSparkleTest, NoTargetOrAMissingOneStartsNothingButStillSyncs)
{
    // Three ways to have no target: sp0 has nothing linked, sp1 gets -1 and sp2 gets the id of a
    // window that does not exist.
    LoadSparkles({SparkleNode("sp0"), SparkleNode("sp1"), SparkleNode("sp2")},
                 Number("none", "-1") + Number("missing", "999"),
                 Link("none", "Value", "sp1", "spriteGuid") + Link("missing", "Value", "sp2", "spriteGuid"));

    EXPECT_EQ(guimgr::CountEvents(EVT_SHOW_SPARKLE), 0);
    // No window may be left behind either: the first automatic id is still unused in the group.
    EXPECT_FALSE(Gui().FindGroup(kGroup)->HasComponent(116750));
    EXPECT_EQ(m_log.ErrorsFrom("Sparkle"), 1); // only the missing window is an error
    EXPECT_EQ(Fired("sync"), 1);
}

TEST_F(HudSparkleTest, RunningAgainWithTheSameIdReusesItsWindow)
{
    LoadSparkles({SparkleNode("sp0", "", In("sparkleGuid"))}, Number("given", "777"),
                 Link("target", "Value", "sp0", "spriteGuid") + Link("given", "Value", "sp0", "sparkleGuid"));
    // Taken after the start, when the first run has already created window 777. A second run that
    // added a window would raise it.
    const int count = Gui().FindGroup(kGroup)->GetComponentCount();
    N("sp0")->Activate();
    EXPECT_EQ(Gui().FindGroup(kGroup)->GetComponentCount(), count);
    // Both runs post their event, so the sparkle is started again, but in the same window.
    ASSERT_EQ(m_sparkles.size(), 2u);
    EXPECT_EQ(m_sparkles[1].sparkleWindow, m_sparkles[0].sparkleWindow);
}
