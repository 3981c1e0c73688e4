/*
 * Checks how a group passes pointer input, lookups, reordering, updates and layer operations on to
 * the components it holds. The fixture makes group 1 and shows it, and Add fills it with probes
 * whose event ids come from one block each, so a posted id names both the probe and the kind of
 * input. A test sends input, mostly through the manager, then compares the recorded events, the
 * probes' trace, the component order or the log. The event record keeps growing within a test, so
 * it is cleared between steps that compare it as a whole.
 */
#include "GuiManagerTestSupport.h"

#include <functional>
#include <string>

using namespace guimgr;

namespace {

// A shown group 1 filling the screen.
class GuiMenuTest : public GuiManagerTest {
protected:
    void SetUp() override
    {
        GuiManagerTest::SetUp();
        m_group = Gui().AddGroup(1);
        Gui().ShowGroup(1);
    }

    // Every input id of the probe set to base + n.
    Probe* Add(const std::string& name, int base, int tag = -1, Vec2 topLeft = {-0.5f, 0.5f})
    {
        // The id passed here is the one a left-button release posts; the setters below fill the
        // other eight. With base 2000 a press posts 2006 and a held right button 2009, which is
        // how the expected lists in the tests are read.
        Probe* p = AddProbe(m_group, name, base + 1, topLeft);
        p->SetHoverEvent(base + 2);
        p->SetEnterEvent(base + 3);
        p->SetLeaveEvent(base + 4);
        p->SetDragOverEvent(base + 5);
        p->SetPressEvent(base + 6);
        p->SetRightClickEvent(base + 7);
        p->SetRightPressEvent(base + 8);
        p->SetRightHeldEvent(base + 9);
        p->SetEventTag(tag);
        return p;
    }

    std::vector<int> Ids(const std::vector<iGUIComponent*>& list)
    {
        std::vector<int> ids;
        for (iGUIComponent* c : list)
            ids.push_back(c->GetId());
        return ids;
    }

    // Lists ids from index 0 upwards, which is back to front: a component added later or moved to
    // the front stands at the end.
    std::vector<int> Order()
    {
        std::vector<int> ids;
        for (int i = 0; i < m_group->GetComponentCount(); ++i)
            ids.push_back(m_group->GetComponentAt(i)->GetId());
        return ids;
    }

    // Points at the group the manager made. A test that deletes group 1 must assign this again
    // before calling Add or Order.
    cGUIMenu* m_group = nullptr;
};

} // namespace

TEST_F(GuiMenuTest, EveryReachedComponentPostsFrontToBackWithItselfAndItsTag)
{
    Probe* back = Add("back", 1000, 4);
    Probe* front = Add("front", 2000, 5);
    // Its left edge is at 0.6, to the right of the click at x = 0, so it must be missing from the
    // events.
    Probe* elsewhere = Add("elsewhere", 3000, 6, {0.6f, 0.9f});
    (void)elsewhere;
    Gui().OnLeftUp(0.0f, 0.0f);
    // The front probe does not use up the click: the one behind it posts as well, after it.
    EXPECT_EQ(Events(), (std::vector<sSeen>{{2001, front, 5}, {1001, back, 4}}));
}

TEST_F(GuiMenuTest, InvisibleEnabledComponentsTakeInputDisabledOnesDoNot)
{
    Probe* invisible = Add("invisible", 1000);
    // Visibility and enabling are separate switches: the first governs drawing, the second governs
    // input.
    invisible->SetVisible(false);
    Probe* disabled = Add("disabled", 2000);
    disabled->SetEnabled(false);
    Gui().OnLeftUp(0.0f, 0.0f);
    EXPECT_EQ(EventIds(), (std::vector<int>{1001}));

    Gui().Render();
    EXPECT_FALSE(Contains(Trace(), "invisible:render")) << "but it is not drawn";
    EXPECT_TRUE(Contains(Trace(), "disabled:render"));
}

TEST_F(GuiMenuTest, AGroupTakesInputOnlyWhileVisibleEnabledAndStrictlyInsideItsRect)
{
    // Covers -2 to 2 on both axes, so each point tried below lies inside the probe and only the
    // group itself can turn the input down.
    Add("p", 1000, -1, {-2.0f, 2.0f})->SetSize({4.0f, 4.0f});
    // The order is left, top, right, bottom. The case at x = 0.5 therefore lies exactly on the
    // right edge, which counts as outside.
    m_group->SetRect(-0.5f, 0.5f, 0.5f, -0.5f);
    struct Case {
        const char* what;
        bool visible;
        bool enabled;
        float x;
        bool posts;
    };
    for (const Case& c : {Case{"inside", true, true, 0.0f, true}, Case{"on the border", true, true, 0.5f, false},
                          Case{"outside", true, true, 0.7f, false}, Case{"invisible", false, true, 0.0f, false},
                          Case{"disabled", true, false, 0.0f, false}}) {
        SCOPED_TRACE(c.what);
        Events().clear();
        m_group->SetVisible(c.visible);
        m_group->SetEnabled(c.enabled);
        // Called on the group and not through the manager, so the result depends on the group's
        // own checks.
        m_group->OnLeftUp(c.x, 0.0f);
        EXPECT_EQ(CountEvents(1001), c.posts ? 1 : 0);
    }
}

TEST_F(GuiMenuTest, EnterHoverAndLeaveFollowThePointer)
{
    Probe* p = Add("p", 1000);
    Gui().OnMouseMove(0.0f, 0.0f);
    EXPECT_EQ(EventIds(), (std::vector<int>{1002, 1003})) << "hover, then enter";
    Events().clear();
    Gui().OnMouseMove(0.1f, 0.0f);
    EXPECT_EQ(EventIds(), (std::vector<int>{1002}));
    Events().clear();
    // Off the probe but still inside the group, which fills the screen here, so the group handles
    // the move and can post the leave.
    Gui().OnMouseMove(0.9f, 0.9f);
    EXPECT_EQ(EventIds(), (std::vector<int>{1004}));
    EXPECT_EQ(p->GetHover(), 0);
    Events().clear();
    // Coming back with a drag posts an enter but no hover event; drag-over takes the place of
    // hover.
    Gui().OnMouseDragOver(0.0f, 0.0f);
    EXPECT_EQ(EventIds(), (std::vector<int>{1003, 1005})) << "enter, then drag-over";
    Events().clear();

    // Outside the group's rect nothing is handled, so the leave waits.
    m_group->SetRect(-0.2f, 0.2f, 0.2f, -0.2f);
    Gui().OnMouseMove(0.3f, 0.0f);
    EXPECT_TRUE(Events().empty());
    // The drag above set the hover flag, and it stays set because the group did not handle this
    // move.
    EXPECT_EQ(p->GetHover(), 1);
}

TEST_F(GuiMenuTest, TheTagFilterLetsOnlyTaggedComponentsReactExceptToRightHeld)
{
    Probe* other = Add("other", 1000, 3);
    Probe* tagged = Add("tagged", 2000, 7);
    (void)other;
    (void)tagged;
    SetGUIInputTagFilter(7);
    Gui().OnMouseMove(0.0f, 0.0f);
    Gui().OnMouseDragOver(0.0f, 0.0f);
    Gui().OnLeftDown(0.0f, 0.0f);
    Gui().OnLeftUp(0.0f, 0.0f);
    Gui().OnRightDown(0.0f, 0.0f);
    Gui().OnRightUp(0.0f, 0.0f);
    // Covers the eight ids from click to right press. Right-held, 1009, is left out because it
    // does not obey the filter.
    for (int id = 1001; id <= 1008; ++id)
        EXPECT_EQ(CountEvents(id), 0) << id;
    // The move gives 2002 and 2003. The drag adds only 2005, as the probe is already entered. The
    // buttons then give 2006, 2001, 2008 and 2007 in the order of the calls.
    EXPECT_EQ(EventIds(), (std::vector<int>{2002, 2003, 2005, 2006, 2001, 2008, 2007}));

    Events().clear();
    Gui().OnRightHeld(0.0f, 0.0f);
    EXPECT_EQ(EventIds(), (std::vector<int>{2009, 1009})) << "right-held ignores the filter";

    // The leave of a component that the filter hides still comes.
    ClearGUIInputTagFilter();
    Gui().OnMouseMove(0.0f, 0.0f); // the untagged one enters now
    SetGUIInputTagFilter(7);
    Events().clear();
    Gui().OnMouseMove(0.9f, 0.9f);
    // Both probes had been entered, so both post their leave, front to back, though only the front
    // one has tag 7.
    EXPECT_EQ(EventIds(), (std::vector<int>{2004, 1004}));
    EXPECT_EQ(GetGUIInputTagFilter(), 7);
}

TEST_F(GuiMenuTest, LookupsFallBackToTheFirstComponentAndLogIt)
{
    Probe* first = Add("first", 1000);
    first->SetId(10);
    first->SetLayer(1);
    Probe* second = Add("second", 2000);
    second->SetId(5);
    second->SetLayer(2);
    Probe* third = Add("third", 3000);
    third->SetId(5);
    third->SetLayer(1);

    // Two components share id 5; the one added first wins.
    EXPECT_EQ(m_group->GetComponent(5), second);
    EXPECT_TRUE(m_group->HasComponent(10));
    EXPECT_FALSE(m_group->HasComponent(99));
    // HasComponent just answered for the unknown id 99 and the log is still empty, so it can be
    // used to probe for an id without an error.
    EXPECT_EQ(m_log.ErrorsFrom("cGUIMenu"), 0);
    EXPECT_EQ(m_group->GetComponent(99), first);
    EXPECT_EQ(m_log.ErrorsFrom("cGUIMenu"), 1);

    EXPECT_EQ(m_group->FindComponentInLayer(1, 5), third);
    // Layer 2 does hold a component with id 5, namely second, but the previous result is matched
    // by id alone, so third comes back.
    EXPECT_EQ(m_group->FindComponentInLayer(2, 5), third) << "the cached component answers the same id";
    EXPECT_EQ(m_group->FindComponentInLayer(3, 10), first) << "no such layer: the fallback";
    EXPECT_EQ(m_log.ErrorsFrom("cGUIMenu"), 2);
    EXPECT_EQ(m_group->GetComponentAt(3), nullptr);
    EXPECT_EQ(m_group->GetComponentAt(-1), nullptr);

    cGUIMenu* empty = Gui().AddGroup(2);
    EXPECT_EQ(empty->GetComponent(1), nullptr) << "a live group falls back on itself";
    Gui().RemoveGroup(2);
    // The pointer is used after RemoveGroup, so this relies on removal leaving the object alive
    // for now. DeleteGroupNow gives no such grace.
    EXPECT_EQ(empty->GetComponent(1), first) << "a removed one on the manager's fallback group";
}

TEST_F(GuiMenuTest, ALookupMissingEveryFrameIsLoggedOncePerGroupAndId)
{
    Add("first", 1000)->SetId(10);
    cGUIMenu* other = Gui().AddGroup(2);
    AddProbe(other, "other", 20);
    struct Case {
        const char* name;
        const char* error;
        std::function<void(int group, int id)> lookup;
    };
    // Each lookup must miss. The last one builds an unknown group id from both arguments: (1, 99)
    // asks for 1099 and (2, 99) for 2099, so the same call sequence fits all three cases.
    const Case cases[] = {
        {"component", "--->Error in file: cGUIMenu, on line:1051",
         [this](int group, int id) { Gui().FindGroup(group)->GetComponent(id); }},
        {"component in layer", "--->Error in file: cGUIMenu, on line:1078",
         [this](int group, int id) { Gui().FindGroup(group)->FindComponentInLayer(7, id); }},
        {"group", "--->Error in file: cGUIManager, on line:171",
         [this](int group, int id) { Gui().GetGroup(group * 1000 + id); }},
    };
    auto count = [this](const std::string& error) {
        const std::string text = m_log.Text();
        int n = 0;
        // The line ending is part of the search, so an entry whose number merely begins with the
        // same digits is not counted.
        for (size_t at = text.find(error + "\r\n"); at != std::string::npos; at = text.find(error + "\r\n", at + 1))
            ++n;
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int frame = 0; frame < 1000; ++frame) {
            c.lookup(1, 99);
            // Time moves on between the lookups, which shows that the miss is remembered across
            // frames and not just within one.
            Step(1.0 / 60.0);
        }
        EXPECT_EQ(count(c.error), 1);
        c.lookup(1, 98);
        EXPECT_EQ(count(c.error), 2) << "another id is another miss";
        c.lookup(2, 99);
        EXPECT_EQ(count(c.error), 3) << "so is another group";
        c.lookup(1, 99);
        c.lookup(2, 99);
        // Going back to earlier misses adds nothing, so more than the latest miss is remembered.
        EXPECT_EQ(count(c.error), 3);
    }
}

TEST_F(GuiMenuTest, ComponentsAreReorderedAsAsked)
{
    struct Case {
        const char* what;
        std::vector<int> start;
        std::function<int(cGUIMenu&)> act;
        std::vector<int> expected;
        // ReorderComponent returns 1 when it moved something and 0 when it refused. The cases for
        // calls without a result simply return 0.
        int result;
    };
    // Ids: a = 1, x = 2, b = 3, y = 4.
    const std::vector<Case> cases = {
        {"before", {1, 2, 3, 4}, [](cGUIMenu& g) { return g.ReorderComponent(1, 3, false); }, {2, 1, 3, 4}, 1},
        {"after", {1, 2, 3, 4}, [](cGUIMenu& g) { return g.ReorderComponent(1, 3, true); }, {2, 3, 1, 4}, 1},
        {"all of the id together", {1, 2, 3, 1}, [](cGUIMenu& g) { return g.ReorderComponent(1, 3, false); },
         {2, 1, 1, 3}, 1},
        {"same ids", {1, 2}, [](cGUIMenu& g) { return g.ReorderComponent(2, 2, false); }, {1, 2}, 0},
        {"no anchor", {1, 2, 3}, [](cGUIMenu& g) { return g.ReorderComponent(1, 9, false); }, {1, 2, 3}, 0},
        {"to front", {1, 2, 1, 4}, [](cGUIMenu& g) { g.MoveComponentToFront(1); return 0; }, {2, 4, 1, 1}, 0},
        {"raise", {1, 2, 3}, [](cGUIMenu& g) { g.RaiseComponent(2); return 0; }, {1, 3, 2}, 0},
        {"raise the last", {1, 2, 3}, [](cGUIMenu& g) { g.RaiseComponent(3); return 0; }, {1, 2, 3}, 0},
    };
    // In the case with a repeated id, {1, 2, 3, 1} loses both 1s, leaving {2, 3}, and they go back
    // in front of 3: {2, 1, 1, 3}.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Gui().DeleteGroupNow(1);
        // The old pointer is dead after DeleteGroupNow, and Add below works on m_group.
        m_group = Gui().AddGroup(1);
        for (int id : c.start)
            Add("p", 1000)->SetId(id);
        EXPECT_EQ(c.act(*m_group), c.result);
        EXPECT_EQ(Order(), c.expected);
        EXPECT_EQ(Ids(m_group->GetSavedOrder()), c.start) << "the saved order is left alone";
    }
    EXPECT_TRUE(m_log.Contains("--->Error in file: cGUIMenu, on line:1139"));
    EXPECT_TRUE(m_log.Contains("--->Error in file: cGUIMenu, on line:1174"));

    m_group->CopyComponentOrder();
    EXPECT_EQ(Ids(m_group->GetSavedOrder()), Order());
    cGUIMenu* empty = Gui().AddGroup(3);
    // An empty group reports 1 although neither id exists, while a filled group without the anchor
    // reports 0.
    EXPECT_EQ(empty->ReorderComponent(1, 2, false), 1);
}

TEST_F(GuiMenuTest, UpdateReachesEveryComponentAndLayerOperationsTouchTheirLayer)
{
    Probe* a = Add("a", 1000);
    Probe* b = Add("b", 2000);
    b->SetLayer(4);
    a->SetVisible(false);
    m_group->SetVisible(false);
    m_group->Update();
    // Updates run in list order, back to front, the opposite of input.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"a:update", "b:update"})) << "visibility is not consulted";

    m_group->SetLayerVisible(4, false);
    m_group->SetLayerEnabled(4, false);
    EXPECT_FALSE(b->IsVisible());
    EXPECT_FALSE(b->IsEnabled());
    EXPECT_TRUE(a->IsEnabled());

    m_group->SetOffsetAll({0.25f, 0.0f}, false);
    // With false the shift is kept apart as the component's offset; with true it goes into the
    // position itself, here -0.5 + 0.25 = -0.25.
    EXPECT_EQ(a->GetOffset()->x, 0.25f);
    m_group->SetOffsetAll({0.25f, 0.0f}, true);
    EXPECT_EQ(b->GetPosition()->x, -0.25f);
}

TEST_F(GuiMenuTest, ContainsAnswersOnlyForTheGroupStillHoldingTheComponent)
{
    Probe* mine = Add("mine", 1000);
    cGUIMenu* other = Gui().AddGroup(2);
    Probe* theirs = AddProbe(other, "theirs");
    EXPECT_TRUE(m_group->Contains(mine));
    EXPECT_FALSE(m_group->Contains(theirs));
    EXPECT_TRUE(other->Contains(theirs));
    EXPECT_FALSE(m_group->Contains(nullptr));

    // A group removed and made again under its id starts empty; the kept pointer is not its.
    Gui().RemoveGroup(2);
    cGUIMenu* remade = Gui().AddGroup(2);
    // Two distinct objects are needed here, otherwise the next check would be asking the old
    // group.
    ASSERT_NE(remade, other);
    EXPECT_FALSE(remade->Contains(theirs));
}
