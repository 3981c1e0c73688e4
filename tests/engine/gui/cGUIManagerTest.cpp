/*
 * Exercises the GUI manager from outside: a test adds groups, fills them with probes or windows,
 * puts them on the shown stack, then hands in input or steps a frame. What happened is read back
 * from recorded events, trace strings such as "shown:update", the list of shown ids or the queue
 * of the sprite batch. The stack order and two flags given when a group is shown, always taking
 * input and passing input through, decide who gets a click. Removal is mostly deferred, so many
 * tests look at the state both before and after the next Update. Tests that run several cases call
 * Clean first, because they use the same group ids again.
 */
#include "GuiManagerTestSupport.h"

#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/core/iFrameUpdatable.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"

#include <memory>

using namespace guimgr;

namespace {

// Keeps the entries of trace that appear in wanted, in trace order and with repeats, so a
// comparison checks both order and count while unrelated entries are ignored. For example, trace
// {a, x, b, a} with wanted {b, a} gives {a, b, a}. A string listed twice in wanted would be copied
// twice.
std::vector<std::string> Only(const std::vector<std::string>& trace, const std::vector<std::string>& wanted)
{
    std::vector<std::string> out;
    for (const std::string& s : trace)
        for (const std::string& w : wanted)
            if (s == w)
                out.push_back(s);
    return out;
}

} // namespace

// The order is checked by making one piece of work of each kind fall due in the same frame and
// comparing the trace they leave.
TEST_F(GuiManagerTest, UpdateDeletesRemovedGroupsThenStepsTweensDelayedEventsTimersAndShownGroups)
{
    cGUIMenu* removed = Gui().AddGroup(10);
    AddProbe(removed, "removed");
    cGUIMenu* shown = Gui().AddGroup(11);
    Probe* animated = AddProbe(shown, "shown");
    ASSERT_TRUE(Gui().ShowGroup(11));
    ASSERT_TRUE(Gui().ShowGroup(10));

    // Each piece is due at the next update, half a second from now.
    animated->GetTransform()->Fade(1.0f, 0.0f, 0.5f, 1001, 0, 0.0f, false);
    // The delay of 0.25 s is shorter than the single step of 0.5 s below, so the event falls due
    // inside that one update.
    cEventQueue::Instance().Post(2001, nullptr, -1, 0.25f);
    cEventTimer ticker;
    ticker.Start(10.0f, 0.25f, 3001, nullptr, -1, -1);
    // Group 10 is removed while it is still on the shown stack, so the update would reach its
    // probe if the deletion did not come first. The trace is cleared afterwards to leave out what
    // the set-up recorded.
    Gui().RemoveGroup(10);
    Trace().clear();

    Step(0.5);

    // Only keeps repeats, so this also checks that each entry occurs exactly once: a second
    // event:3001 from the ticker would break the comparison.
    EXPECT_EQ(Only(Trace(), {"removed:deleted", "event:1001", "event:2001", "event:3001", "shown:update"}),
              (std::vector<std::string>{"removed:deleted", "event:1001", "event:2001", "event:3001", "shown:update"}));
    // Needs a check of its own, as Only has already dropped "removed:update", which is not among
    // its wanted strings.
    EXPECT_FALSE(Contains(Trace(), "removed:update")) << "a removed group is deleted before the groups update";
}

TEST_F(GuiManagerTest, DelayedEventsFireOnlyThroughTheManagersUpdate)
{
    cEventQueue::Instance().Post(2002, nullptr, 5, 0.1f);
    // Moves the clock past the delay of 0.1 s without running an update, which separates being due
    // from being delivered.
    m_clock.Advance(0.2);
    EXPECT_EQ(CountEvents(2002), 0) << "time alone fires nothing";
    Gui().Update();
    EXPECT_EQ(Events(), (std::vector<sSeen>{{2002, nullptr, 5}}));
    // A second update with no new post shows that the event was used up when it fired.
    Gui().Update();
    EXPECT_EQ(CountEvents(2002), 1);

    struct Counter : iFrameUpdatable {
        int steps = 0;
        void Update() override { ++steps; }
    } counter;
    // The manager calls the counter through this address and the counter lives on the test's
    // stack, so it has to be taken out again before the test returns.
    Gui().AddUpdatable(&counter);
    Gui().AddUpdatable(&counter);
    Gui().Update();
    EXPECT_EQ(counter.steps, 1) << "added once";
    Gui().RemoveUpdatable(&counter);
    Gui().Update();
    EXPECT_EQ(counter.steps, 1);
}

// The click walks down from the top and goes on only while the group just visited passes input
// through. Below the group that stops it, only always-input groups are still served. In the first
// case D takes nothing and passes on, C takes 3 and stops the walk, B is skipped although it is
// pass-through, and A still gets 1.
TEST_F(GuiManagerTest, AClickGoesToTheTopGroupThenDownPassThroughGroupsAndToAlwaysInputGroupsBelow)
{
    struct Case {
        const char* name;
        bool topPassesThrough;
        int topClick; // the click id of D's component (-1: it takes no click)
        std::vector<int> expected; // click ids in order
    };
    // A = 1 (bottom, always input), B = 2 (pass-through), C = 3 (neither), D = 4 (top).
    for (const Case& c : {Case{"D passes through what it does not take", true, -1, {3, 1}},
                          Case{"D passes through but takes the click", true, 4, {4, 1}},
                          Case{"D stops it", false, 4, {4, 1}}}) {
        SCOPED_TRACE(c.name);
        Clean();
        // Groups 1 to 3 use their own id as click id, so the list of event ids reads directly as
        // the list of groups reached.
        for (int id = 1; id <= 4; ++id)
            AddProbe(Gui().AddGroup(id), "g" + std::to_string(id), id == 4 ? c.topClick : id);
        Gui().ShowGroup(1, true, false);
        Gui().ShowGroup(2, false, true);
        Gui().ShowGroup(3, false, false);
        Gui().ShowGroup(4, false, c.topPassesThrough);
        Gui().OnLeftUp(0.0f, 0.0f);
        EXPECT_EQ(EventIds(), c.expected);
    }
}

// A panel over a scene passes the scene the input it does not take. A press or release on one
// of its buttons is the panel's alone, whichever of the two events the button posts, but for a
// hit area that passes the press on (the HUD's back area, which yields to the scene); a move,
// a miss and a button the tag filter holds back go on down.
TEST_F(GuiManagerTest, APassThroughGroupKeepsAPressItsComponentTakes)
{
    enum class Input { LeftDown, LeftUp, RightDown, RightUp, Move };
    struct Case {
        const char* name;
        Input input;
        // The next three values go to the button as its click, press and right-click event ids,
        // with -1 for an event it does not post. Which of them are set decides whether the button
        // takes the left button, the right one or neither.
        int click;       // the panel button's events
        int press;
        int rightClick;
        bool passesOn;
        float x;         // the button covers x from -0.5 to 0.5; the scene's way the whole group
        int tagFilter;   // -1: none
        bool sceneGetsIt;
    };
    const Case cases[] = {
        {"a release on a button that clicks", Input::LeftUp, 11, -1, -1, false, 0.0f, -1, false},
        {"its press, though the button posts nothing then", Input::LeftDown, 11, -1, -1, false, 0.0f, -1, false},
        {"a press on a button that posts on the press", Input::LeftDown, -1, 12, -1, false, 0.0f, -1, false},
        {"a release on it", Input::LeftUp, -1, 12, -1, false, 0.0f, -1, false},
        {"a right release on a button that takes the right one", Input::RightUp, -1, -1, 13, false, 0.0f, -1, false},
        {"a right release on a button that takes the left one only", Input::RightUp, 11, -1, -1, false, 0.0f, -1, true},
        {"a release beside the button", Input::LeftUp, 11, -1, -1, false, 0.7f, -1, true},
        {"a release on a picture that takes nothing", Input::LeftUp, -1, -1, -1, false, 0.0f, -1, true},
        {"a release on the back area, which passes it on", Input::LeftUp, 11, -1, -1, true, 0.0f, -1, true},
        {"a release on a button the tag filter holds back", Input::LeftUp, 11, -1, -1, false, 0.0f, 77, true},
        {"a move over the button", Input::Move, 11, -1, -1, false, 0.0f, -1, true},
    };
    // One id serves all the events of the scene's way, so a single count tells whether the scene
    // got the input, whichever kind it was.
    constexpr int kWay = 99;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clean();
        // The way spans x from -0.9 to 0.9 and the button only -0.5 to 0.5, so a click at 0.7
        // misses the button and still lies on the way.
        Probe* way = AddProbe(Gui().AddGroup(1), "scene", kWay, {-0.9f, 0.9f}, {1.8f, 1.8f});
        way->SetPressEvent(kWay);
        way->SetRightClickEvent(kWay);
        way->SetRightPressEvent(kWay);
        way->SetHoverEvent(kWay);
        // Matches the filter value used in the tag case. The button is not given this tag, so the
        // filter holds it back while the way can still answer.
        way->SetEventTag(77);
        Probe* button = AddProbe(Gui().AddGroup(2), "panel", c.click);
        button->SetPressEvent(c.press);
        button->SetRightClickEvent(c.rightClick);
        button->SetPassesPressOn(c.passesOn);
        Gui().ShowGroup(1);
        Gui().ShowGroup(2, false, true);
        if (c.tagFilter >= 0)
            SetGUIInputTagFilter(c.tagFilter);
        switch (c.input) {
        case Input::LeftDown: Gui().OnLeftDown(c.x, 0.0f); break;
        case Input::LeftUp: Gui().OnLeftUp(c.x, 0.0f); break;
        case Input::RightDown: Gui().OnRightDown(c.x, 0.0f); break;
        case Input::RightUp: Gui().OnRightUp(c.x, 0.0f); break;
        case Input::Move: Gui().OnMouseMove(c.x, 0.0f); break;
        }
        // The filter is set through a free function and not on a group, so it is cleared after
        // each case to keep it from holding back the input of the next one.
        ClearGUIInputTagFilter();
        EXPECT_EQ(CountEvents(kWay), c.sceneGetsIt ? 1 : 0);
    }
}

// One press, one action, as one rule for every kind of group: a press or release that a group
// which is not the scene's takes reaches no group of the scene, whatever the input flags of
// either (plain, passing input through, always taking input, both), whether the HUD's group is
// on top or an always-input group beneath a panel that takes nothing, and whichever button.
// Where the HUD's button is missed, the scene gets what its flags let it have.
TEST_F(GuiManagerTest, APressAGroupOfTheHudTakesReachesNoGroupOfTheScene)
{
    // The values index kindNames, as those of Input index inputNames, so a new entry must go at
    // the same place in both the enum and its name list.
    enum Kind { kPlain, kPassThrough, kAlwaysInput, kAlwaysAndPassThrough };
    const char* const kindNames[] = {"plain", "pass-through", "always-input", "always-input pass-through"};
    enum class Input { LeftDown, LeftUp, RightDown, RightUp };
    const char* const inputNames[] = {"left press", "left release", "right press", "right release"};
    // The scene's groups are 1 to 9, the HUD's 10 and up.
    constexpr int kScene = 1;
    // The predicate set below counts ids under 10 as the scene's, so this id and kStopper must
    // stay at 10 or above for the test to mean anything.
    constexpr int kHud = 10;
    constexpr int kStopper = 11; // a HUD panel with a picture only, over kHud in the second place
    constexpr int kWay = 99;
    constexpr int kButton = 50;
    auto always = [](Kind k) { return k == kAlwaysInput || k == kAlwaysAndPassThrough; };
    auto passes = [](Kind k) { return k == kPassThrough || k == kAlwaysAndPassThrough; };
    // Counts the combinations that really ran, so that a wrong skip in the loops cannot let the
    // test pass with less work done.
    int checked = 0;
    for (const bool underPanel : {false, true})
        for (const Kind hud : {kPlain, kPassThrough, kAlwaysInput, kAlwaysAndPassThrough})
            for (const Kind scene : {kPlain, kPassThrough, kAlwaysInput, kAlwaysAndPassThrough})
                for (const Input input : {Input::LeftDown, Input::LeftUp, Input::RightDown, Input::RightUp})
                    for (const bool onButton : {true, false}) {
                        // Beneath a panel that stops input only an always-input group of the HUD is reached.
                        if (underPanel && !always(hud))
                            continue;
                        SCOPED_TRACE(std::string(underPanel ? "beneath a panel, " : "on top, ") + "HUD "
                                     + kindNames[hud] + " over scene " + kindNames[scene] + ", "
                                     + inputNames[static_cast<int>(input)] + (onButton ? " on" : " beside")
                                     + " the HUD's button");
                        Clean();
                        // This predicate is what draws the line between the two sides: kScene is
                        // the scene's, while kHud and kStopper are not. It is set before the
                        // groups are built and shown.
                        cGUIManager::SetSceneGroupTest([](int id) { return id < 10; });
                        // A way over the whole group that posts on every button's press and release.
                        Probe* way = AddProbe(Gui().AddGroup(kScene), "scene", kWay, {-0.9f, 0.9f}, {1.8f, 1.8f});
                        way->SetPressEvent(kWay);
                        way->SetRightClickEvent(kWay);
                        way->SetRightPressEvent(kWay);
                        // The button has a click and a right-click event but no press event. A
                        // press on it therefore posts nothing itself, and only the silence of the
                        // scene shows that the press was taken.
                        Probe* button = AddProbe(Gui().AddGroup(kHud), "hud", kButton);
                        button->SetRightClickEvent(kButton);
                        Gui().ShowGroup(kScene, always(scene), passes(scene));
                        Gui().ShowGroup(kHud, always(hud), passes(hud));
                        if (underPanel) {
                            // The picture has no event to take input with, and its group is shown
                            // last with both flags off. It ends the walk from the top without
                            // taking anything, which leaves the always-input groups as the ones
                            // reached beneath it.
                            AddProbe(Gui().AddGroup(kStopper), "picture");
                            Gui().ShowGroup(kStopper, false, false);
                        }
                        // At 0.7 the point is outside the button, which ends at 0.5, but inside
                        // the scene's way, which ends at 0.9.
                        const float x = onButton ? 0.0f : 0.7f;
                        switch (input) {
                        case Input::LeftDown: Gui().OnLeftDown(x, 0.0f); break;
                        case Input::LeftUp: Gui().OnLeftUp(x, 0.0f); break;
                        case Input::RightDown: Gui().OnRightDown(x, 0.0f); break;
                        case Input::RightUp: Gui().OnRightUp(x, 0.0f); break;
                        }
                        const bool press = input == Input::LeftDown || input == Input::RightDown;
                        if (onButton) {
                            // The button posts on its release; its press is taken all the same.
                            EXPECT_EQ(CountEvents(kButton), press ? 0 : 1);
                            EXPECT_EQ(CountEvents(kWay), 0);
                        } else {
                            // Down a chain of pass-through groups, or always taking input.
                            const bool reached = (!underPanel && passes(hud)) || always(scene);
                            // Beside the button nothing of the HUD takes the input, so the flags
                            // alone decide. A pass-through HUD on top of a plain scene gives 1. An
                            // always-input HUD over a plain scene gives 0, since always taking
                            // input does not pass it on. Beneath the panel only an always-input
                            // scene gives 1.
                            EXPECT_EQ(CountEvents(kWay), reached ? 1 : 0);
                        }
                        ++checked;
                    }
    // On top, 4 HUD kinds by 4 scene kinds make 16; beneath the panel only the 2 always-input HUD
    // kinds run, which makes 8. Times 4 inputs, each on and beside the button, that is 192.
    EXPECT_EQ(checked, 2 * (16 + 8) * 4);
}

TEST_F(GuiManagerTest, GroupsAreNotTestedForCoveringEachOther)
{
    // The top group's component is hit, and the always-input group below still gets the click.
    AddProbe(Gui().AddGroup(1), "below", 1);
    // Both probes lie under the click point. This test sets no rule that splits scene from HUD, so
    // group 2 taking the click does not keep it from the always-input group 1.
    AddProbe(Gui().AddGroup(2), "above", 2);
    Gui().ShowGroup(1, true, false);
    Gui().ShowGroup(2);
    Gui().OnLeftUp(0.1f, 0.1f);
    EXPECT_EQ(EventIds(), (std::vector<int>{2, 1}));
}

TEST_F(GuiManagerTest, InputOutsideTheInputRectanglesOrOnTheirEdgeIsIgnored)
{
    // The probe covers -2 to 2 in both directions, so every point used below hits it and only the
    // input rectangles can refuse a click.
    AddProbe(Gui().AddGroup(1), "p", 7, {-2.0f, 2.0f}, {4.0f, 4.0f});
    Gui().ShowGroup(1);
    // The sides are given as left, top, right, bottom, with y growing upwards. The edges do not
    // belong to the rectangle: x = 0.5 is refused and 0.4 is taken. 0.5 is exact in a float, so
    // the edge test does not hang on rounding.
    Gui().SetInputRect(-0.5f, 0.5f, 0.5f, -0.5f);
    Gui().OnLeftUp(0.5f, 0.0f);
    Gui().OnLeftUp(0.6f, 0.0f);
    EXPECT_TRUE(Events().empty());
    Gui().OnLeftUp(0.4f, 0.0f);
    EXPECT_EQ(CountEvents(7), 1);

    Gui().SaveInputRects();
    // SetInputRect replaces what was there and AddInputRect adds to it. Now 0.8 and -0.8 each lie
    // in one rectangle, while 0.0 falls in the gap between them, until the restore brings the
    // saved one back.
    Gui().SetInputRect(0.7f, 0.5f, 0.9f, -0.5f);
    Gui().AddInputRect(-0.9f, 0.5f, -0.7f, -0.5f);
    EXPECT_TRUE(Gui().IsPointInInputRects(0.8f, 0.0f));
    EXPECT_TRUE(Gui().IsPointInInputRects(-0.8f, 0.0f));
    EXPECT_FALSE(Gui().IsPointInInputRects(0.0f, 0.0f));
    Gui().RestoreInputRects();
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
    EXPECT_FALSE(Gui().IsPointInInputRects(0.8f, 0.0f));

    // Keys are not mouse input: no rectangle applies.
    Gui().SetInputRect(0.7f, 0.5f, 0.9f, -0.5f);
    Gui().GetGroup(1)->GetComponentAt(0)->BindKeyEvent(13, 8);
    Gui().OnKeyUp(13);
    EXPECT_EQ(CountEvents(8), 1);
}

TEST_F(GuiManagerGfxTest, ARemovedGroupIsGoneForLookupsAtOnceButDrawnAndClickableUntilTheNextUpdate)
{
    cGUIMenu* group = Gui().AddGroup(5);
    cWindow* window = Gui().AddWindow(5);
    window->Init(1, 1, nullptr, {-0.5f, 0.5f}, {1.0f, 1.0f});
    window->SetClickEvent(1005);
    AddProbe(group, "probe");
    Gui().ShowGroup(5);

    // Removing only marks the group. Lookups, factories and ShowGroup refuse it from here on, but
    // the object and its stack entry stay until Update deletes them.
    Gui().RemoveGroup(5);
    EXPECT_EQ(Gui().FindGroup(5), nullptr);
    EXPECT_EQ(Gui().AddWindow(5), nullptr) << "factories refuse a removed group";
    EXPECT_FALSE(Gui().ShowGroup(5));
    EXPECT_TRUE(Gui().IsGroupShown(5)) << "still on the stack this frame";

    Gui().Render();
    cSpriteRenderEngine* batch = Gui().GetSpriteBatch();
    // The one record is the window's; the probe queues none. The queue holds the address of the
    // record, so the window must stay alive until DrawSprites has emptied the queue.
    ASSERT_EQ(batch->GetQueuedCount(), 1);
    EXPECT_EQ(batch->GetQueued(0), &window->GetRecord());
    Gui().DrawSprites();
    EXPECT_EQ(batch->GetQueuedCount(), 0);
    Gui().OnLeftUp(0.0f, 0.0f);
    EXPECT_EQ(CountEvents(1005), 1);
    EXPECT_FALSE(Contains(Trace(), "probe:deleted"));

    Step(0.01);
    EXPECT_TRUE(Contains(Trace(), "probe:deleted"));
    EXPECT_FALSE(Gui().IsGroupShown(5));
    EXPECT_EQ(Gui().GetGroupCount(), 0);
}

TEST_F(GuiManagerTest, AGroupRemovedInItsOwnClickHandlerIsDeletedAtTheNextUpdate)
{
    cGUIMenu* group = Gui().AddGroup(6);
    AddProbe(group, "back", 61);
    AddProbe(group, "front", 62);
    Gui().ShowGroup(6);
    // The handler runs in the middle of the walk over the group's components. Because removal is
    // deferred, the walk can go on to the component behind, and 61 follows 62.
    OnEvent() = [this](int id, void*, int) {
        if (id == 62)
            Gui().RemoveGroup(6);
    };
    Gui().OnLeftUp(0.0f, 0.0f);
    EXPECT_EQ(EventIds(), (std::vector<int>{62, 61})) << "the dispatch goes on through the group";
    EXPECT_FALSE(Contains(Trace(), "front:deleted"));
    Step(0.01);
    EXPECT_TRUE(Contains(Trace(), "front:deleted"));
    EXPECT_TRUE(Contains(Trace(), "back:deleted"));
}

// Compare this with RemoveGroup above: here the walk over the group ends at once, so 71 is not
// posted, yet the components are freed only when the whole input has been handed out. No Update is
// needed for that.
TEST_F(GuiManagerTest, AGroupDeletedNowInsideItsOwnHandlerLivesUntilTheInputIsHandedOut)
{
    AddProbe(Gui().AddGroup(1), "below", 11);
    cGUIMenu* group = Gui().AddGroup(7);
    AddProbe(group, "back", 71);
    AddProbe(group, "front", 72);
    // Always taking input, group 1 is reached below group 7, which shows that the deletion ends
    // the walk of one group and not the whole dispatch.
    Gui().ShowGroup(1, true, false);
    Gui().ShowGroup(7);
    OnEvent() = [this](int id, void*, int) {
        if (id == 72) {
            Gui().DeleteGroupNow(7);
            EXPECT_EQ(Gui().FindGroup(7), nullptr) << "gone for lookups at once";
            EXPECT_FALSE(Contains(Trace(), "front:deleted")) << "not freed under the running walk";
        }
    };
    Gui().OnLeftUp(0.0f, 0.0f);
    EXPECT_EQ(EventIds(), (std::vector<int>{72, 11})) << "the deleted group's walk stops; the others still get it";
    EXPECT_TRUE(Contains(Trace(), "front:deleted")) << "freed when the input has been handed out";
    EXPECT_FALSE(Gui().IsGroupShown(7));
}

TEST_F(GuiManagerTest, AGroupRemovedAndAddedAgainInOneFrameStartsEmpty)
{
    cGUIMenu* old = Gui().AddGroup(8);
    AddProbe(old, "old");
    // Both flags are turned on so that the checks below can tell that the new group does not
    // inherit the stack entry or the flags of the old one.
    Gui().ShowGroup(8, true, true);
    Gui().RemoveGroup(8);

    cGUIMenu* fresh = Gui().AddGroup(8);
    ASSERT_NE(fresh, nullptr);
    // The addresses can be compared because both objects are alive at this point. After the Step
    // below, old is deleted and must not be used.
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->GetComponentCount(), 0) << "no components of the old group";
    EXPECT_EQ(old->GetComponentCount(), 1) << "the old group lives until the next update";
    EXPECT_EQ(Gui().FindGroup(8), fresh);
    EXPECT_EQ(Gui().GetGroupCount(), 1);
    EXPECT_FALSE(Gui().IsGroupShown(8)) << "the new group is shown by its owner";
    EXPECT_FALSE(Gui().AlwaysReceivesInput(8));
    AddProbe(fresh, "fresh");

    Step(0.01);
    EXPECT_TRUE(Contains(Trace(), "old:deleted"));
    EXPECT_FALSE(Contains(Trace(), "fresh:deleted"));
    EXPECT_EQ(Gui().FindGroup(8), fresh) << "the taken-back mark deletes nothing else";
    EXPECT_EQ(fresh->GetComponentCount(), 1);
    EXPECT_EQ(m_log.ErrorsFrom("cGUIManager"), 0);
}

TEST_F(GuiManagerTest, AddingALiveGroupAgainReturnsItAndReports)
{
    cGUIMenu* group = Gui().AddGroup(9);
    EXPECT_EQ(Gui().AddGroup(9), group);
    // The expected text contains the number 233, so the test also fails if the manager reports
    // this error with another number.
    EXPECT_TRUE(m_log.Contains("--->Error in file: cGUIManager, on line:233"));
    EXPECT_EQ(Gui().GetGroupCount(), 1);
}

TEST_F(GuiManagerTest, GetGroupFallsBackToTheFirstNonEmptyLiveGroupAndLogsIt)
{
    EXPECT_EQ(Gui().GetGroup(1), nullptr) << "no group at all";
    cGUIMenu* empty = Gui().AddGroup(1);
    // Lies between the empty and the filled group and has a component, so only its removal mark
    // can rule it out as the fallback. Looking up 99 passes over group 1 as empty and group 2 as
    // removed, and ends at group 3.
    cGUIMenu* removed = Gui().AddGroup(2);
    AddProbe(removed, "r");
    cGUIMenu* filled = Gui().AddGroup(3);
    AddProbe(filled, "f");
    Gui().RemoveGroup(2);

    // Taken after the first lookup of the test, which had no group to return, so that only the
    // messages of the lookups below are counted.
    const int before = m_log.ErrorsFrom("cGUIManager");
    EXPECT_EQ(Gui().GetGroup(1), empty) << "an existing id is no fallback";
    EXPECT_EQ(m_log.ErrorsFrom("cGUIManager"), before);
    EXPECT_EQ(Gui().GetGroup(99), filled);
    EXPECT_EQ(Gui().GetGroup(2), filled) << "a removed id falls back too";
    EXPECT_EQ(m_log.ErrorsFrom("cGUIManager"), before + 2);
}

TEST_F(GuiManagerTest, ShowingKeepsOneEntryAndTheFirstFlags)
{
    for (int id = 1; id <= 4; ++id)
        Gui().AddGroup(id);
    Gui().ShowGroupBelow(1, 2, false, false);
    EXPECT_EQ(Gui().GetShownGroupCount(), 0) << "nothing shown: ShowGroupBelow does nothing";

    EXPECT_TRUE(Gui().ShowGroup(1, true, true));
    // Showing a group that is already shown succeeds but adds no second entry and does not change
    // its flags; both stay on although false is passed here.
    EXPECT_TRUE(Gui().ShowGroup(1, false, false));
    EXPECT_EQ(Gui().GetShownGroupCount(), 1);
    EXPECT_TRUE(Gui().AlwaysReceivesInput(1));
    EXPECT_TRUE(Gui().PassesInputThrough(1));
    EXPECT_FALSE(Gui().ShowGroup(42));

    Gui().ShowGroup(2);
    Gui().ShowGroup(3);
    // Ids are listed from bottom to top. Showing 1, 2 and 3 gives {1, 2, 3}, and bringing 1 to the
    // top makes it {2, 3, 1}.
    Gui().BringGroupToTop(1);
    std::vector<int> ids;
    Gui().GetShownGroupIds(ids);
    EXPECT_EQ(ids, (std::vector<int>{2, 3, 1}));
    EXPECT_TRUE(Gui().AlwaysReceivesInput(1));
    EXPECT_TRUE(Gui().PassesInputThrough(1));

    // Group 4 goes in directly below group 3, not at the bottom, which turns {2, 3, 1} into {2, 4,
    // 3, 1}.
    Gui().ShowGroupBelow(4, 3, true, false);
    ids.clear();
    Gui().GetShownGroupIds(ids);
    EXPECT_EQ(ids, (std::vector<int>{2, 4, 3, 1}));

    // Moves one place only: 1 changes places with 3.
    Gui().MoveGroupDown(1);
    Gui().MoveGroupDown(2); // the bottom group stays
    ids.clear();
    Gui().GetShownGroupIds(ids);
    EXPECT_EQ(ids, (std::vector<int>{2, 4, 1, 3}));
    EXPECT_TRUE(Gui().PassesInputThrough(1)) << "moving keeps the flags";

    // The top is 3 by now, so this takes 3 away, and with 4 hidden as well {2, 1} is left.
    Gui().HideTopGroup();
    Gui().HideGroup(4);
    ids.clear();
    Gui().GetShownGroupIds(ids);
    EXPECT_EQ(ids, (std::vector<int>{2, 1}));
    Gui().HideAllGroups();
    EXPECT_EQ(Gui().GetShownGroupCount(), 0);
    EXPECT_TRUE(Gui().AlwaysReceivesInput(1)) << "hiding leaves the flag lists alone";
}

TEST_F(GuiManagerTest, IsGroupActiveWalksDownPassThroughGroupsOnly)
{
    for (int id = 1; id <= 3; ++id)
        Gui().AddGroup(id);
    Gui().ShowGroup(1, true, false);
    Gui().ShowGroup(2, false, true);
    Gui().ShowGroup(3, false, false);
    EXPECT_TRUE(Gui().IsGroupActive(3));
    EXPECT_FALSE(Gui().IsGroupActive(2));
    EXPECT_FALSE(Gui().IsGroupActive(1)) << "always-input is not consulted";
    // With the top group passing input on, the walk reaches 2, and as 2 was shown as pass-through
    // it goes on to 1.
    Gui().SetPassesInputThrough(3, true);
    EXPECT_TRUE(Gui().IsGroupActive(2));
    EXPECT_TRUE(Gui().IsGroupActive(1));
    EXPECT_FALSE(Gui().IsGroupActive(42));

    // The input mode overrides the walk: 0 makes even the top group inactive, and 1 makes even the
    // unknown id 42 active. It is set to -1 again so that the paused check does not run under a
    // forced answer.
    Gui().SetInputMode(0);
    EXPECT_FALSE(Gui().IsGroupActive(3));
    Gui().SetInputMode(1);
    EXPECT_TRUE(Gui().IsGroupActive(42));
    Gui().SetInputMode(-1);

    cTimer::SetChannelFrozen(true, INT_MIN, INT_MAX, 0);
    EXPECT_FALSE(Gui().IsGroupActive(3)) << "nothing is active while the game is paused";
}

TEST_F(GuiManagerTest, RestoringALayoutLeavesOutAGroupDeletedSinceAndReportsIt)
{
    for (int id = 1; id <= 3; ++id)
        Gui().AddGroup(id);
    Gui().ShowGroup(1, true, false);
    Gui().ShowGroup(2, false, true);
    Gui().ShowGroup(3);
    Gui().SaveLayout(100);
    Gui().SaveLayout(100);
    EXPECT_EQ(Gui().GetLayoutCount(), 1) << "a key is saved once";

    Gui().HideAllGroups();
    // The flag is changed after saving so that the check below can tell a flag brought back by the
    // layout from one that was simply left alone.
    Gui().SetAlwaysReceivesInput(1, false);
    Gui().RestoreLayout(100, false);
    std::vector<int> ids;
    Gui().GetShownGroupIds(ids);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(Gui().AlwaysReceivesInput(1));
    EXPECT_EQ(m_log.ErrorsFrom("cGUIManager"), 0);

    Gui().DeleteGroupNow(2);
    // A group with the saved id exists again at restore time, so matching by id alone would
    // wrongly put 2 on the stack. The layout has to know the group object it saved.
    Gui().AddGroup(2); // a new group of the same id is not the one that was saved
    Gui().HideAllGroups();
    // The second argument decides whether the layout is thrown away after use: false above kept it
    // for this second restore, and true leaves none.
    Gui().RestoreLayout(100, true);
    ids.clear();
    Gui().GetShownGroupIds(ids);
    EXPECT_EQ(ids, (std::vector<int>{1, 3}));
    EXPECT_TRUE(m_log.Contains("--->Error in file: cGUIManager, on line:127"));
    EXPECT_EQ(Gui().GetLayoutCount(), 0) << "discarded";
    Gui().OnLeftUp(0.0f, 0.0f); // nothing dangling is walked
}

TEST_F(GuiManagerTest, DetachedTweensAreDeletedAtTheNextUpdate)
{
    EXPECT_EQ(Gui().CreateTransform(nullptr), nullptr);
    EXPECT_TRUE(m_log.Contains("--->Error in file: cGUIManager, on line:1259"));

    cGUIMenu* group = Gui().AddGroup(1);
    Probe* kept = AddProbe(group, "kept");
    cGUITransform* t = kept->GetTransform();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetComponent(), kept);
    EXPECT_EQ(kept->GetTransform(), t) << "made once";
    AddProbe(Gui().AddGroup(2), "gone")->GetTransform();
    EXPECT_EQ(Gui().GetTransformCount(), 2);

    // Deleting the group frees its component at once, but the tween object stays in the manager's
    // count until the next update, so the count goes from 2 to 1 only after Step.
    Gui().DeleteGroupNow(2);
    EXPECT_EQ(Gui().GetTransformCount(), 2);
    Step(0.01);
    EXPECT_EQ(Gui().GetTransformCount(), 1);
}

TEST_F(GuiManagerTest, AfterDestroyLateCallersGetNothing)
{
    cGUIMenu* group = Gui().AddGroup(1);
    AddProbe(group, "p")->GetTransform();
    // A component outside any group whose tween object the manager owns.
    auto loose = std::make_unique<cWindow>();
    // Has the manager make a tween object for a window that will outlive the manager, which sets
    // up the order of destruction checked at the end of the test.
    ASSERT_NE(loose->GetTransform(), nullptr);
    EXPECT_FALSE(IsGUIManagerDestroyed());

    cGUIManager::Destroy();
    EXPECT_TRUE(IsGUIManagerDestroyed());
    EXPECT_EQ(cGUIManager::Instance(), nullptr);
    EXPECT_TRUE(Contains(Trace(), "p:deleted"));
    EXPECT_EQ(iGUIComponent::GetSpriteBatch(), nullptr);
    cWindow other;
    EXPECT_EQ(other.GetTransform(), nullptr) << "no manager makes tween objects any more";
    loose.reset(); // must not reach the deleted tween object
}

TEST_F(GuiManagerGfxTest, RenderQueuesShownVisibleGroupsBottomFirstInListOrder)
{
    for (int id = 1; id <= 3; ++id)
        Gui().AddGroup(id);
    cWindow* a = Gui().AddWindow(1);
    cWindow* b = Gui().AddWindow(1);
    cWindow* hiddenComponent = Gui().AddWindow(1);
    cWindow* c = Gui().AddWindow(2);
    cWindow* notShown = Gui().AddWindow(3);
    for (cWindow* w : {a, b, hiddenComponent, c, notShown})
        w->Init(1, 1, nullptr, {0.0f, 0.0f}, {0.1f, 0.1f});
    hiddenComponent->SetVisible(false);
    Gui().ShowGroup(2);
    // Group 2 is shown first and group 1 is put under it, so the expected order a, b, c follows
    // the stack and not the order of the calls. The hidden component and the group that is not
    // shown add nothing.
    Gui().ShowGroupBelow(1, 2, false, false);

    Gui().Render();
    cSpriteRenderEngine* batch = Gui().GetSpriteBatch();
    EXPECT_EQ(batch->GetCapacity(), cSpriteRenderEngine::kInitialQuads);
    ASSERT_EQ(batch->GetQueuedCount(), 3);
    EXPECT_EQ(batch->GetQueued(0), &a->GetRecord());
    EXPECT_EQ(batch->GetQueued(1), &b->GetRecord());
    EXPECT_EQ(batch->GetQueued(2), &c->GetRecord());
    Gui().DrawSprites();

    Gui().GetGroup(2)->SetVisible(false);
    Gui().GetGroup(1)->SetEnabled(false); // disabled groups are still drawn
    Gui().Render();
    // Group 2 is invisible now, which leaves a and b. The count starts from zero because
    // DrawSprites emptied the queue after the first Render.
    EXPECT_EQ(batch->GetQueuedCount(), 2);
    Gui().DrawSprites();
}

TEST_F(GuiManagerGfxTest, TheLastCreatedComponentTakesRegionPointsAndIsForgottenWithItsGroup)
{
    Gui().AddGroup(1);
    EXPECT_EQ(Gui().AddHotlink(2), nullptr) << "no such group";
    cHotlink* link = Gui().AddHotlink(1);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(Gui().GetLastCreated(), link);
    EXPECT_EQ(link->GetGroup(), Gui().FindGroup(1));
    // The link's rectangle covers the whole screen of 1024 by 768 pixels, so the hit tests below
    // depend on the polygon alone.
    link->Init(1, 3, pixelToWorld(0, 0), pixelSizeToWorld(1024, 768));

    // Pairs of x and y in pixels: three points, and a seventh number without a partner, which is
    // dropped, so the polygon has 3 corners.
    const float region[] = {100.0f, 100.0f, 200.0f, 100.0f, 150.0f, 200.0f, 7.0f};
    AddRegionPoints(std::begin(region), std::end(region));
    ASSERT_EQ(link->GetHitPolygon().size(), 3u);
    const Vec2 inside = pixelToWorldF(150.0f, 130.0f);
    // Inside the triangle's bounding box but outside the triangle: at y = 190 its sides have
    // closed in to x from 145 to 155, so 110 is a miss. A test against the box alone would take
    // it.
    const Vec2 outside = pixelToWorldF(110.0f, 190.0f);
    EXPECT_TRUE(link->IsMouseOver(inside.x, inside.y));
    EXPECT_FALSE(link->IsMouseOver(outside.x, outside.y));

    Gui().DeleteGroupNow(1);
    EXPECT_EQ(Gui().GetLastCreated(), nullptr);
    // With no last created component the points have no receiver, and the call must simply return.
    AddRegionPoints(std::begin(region), std::end(region)); // nothing to give them to
}

TEST_F(GuiManagerTest, CharactersAndKeysReachEnabledComponentsOfTheGroupsThatTakeInput)
{
    cGUIMenu* group = Gui().AddGroup(1);
    Probe* typed = AddProbe(group, "typed");
    typed->SetCharEvent(5001);
    typed->BindKeyEvent(27, 5002);
    Probe* disabled = AddProbe(group, "disabled");
    disabled->SetCharEvent(5003);
    // It has a character event like its neighbour, so only being disabled can explain why 5003 is
    // missing from the events below.
    disabled->SetEnabled(false);
    Gui().OnChar(L'a');
    EXPECT_TRUE(Events().empty()) << "nothing shown";
    Gui().ShowGroup(1);
    Gui().OnChar(L'a');
    Gui().OnKeyUp(27);
    // No component is bound to key 13, so this must add no event to the two expected.
    Gui().OnKeyUp(13);
    EXPECT_EQ(Events(), (std::vector<sSeen>{{5001, typed, -1}, {5002, typed, -1}}));
}
