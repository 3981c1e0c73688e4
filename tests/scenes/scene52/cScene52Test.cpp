/*
 * The tests cover a round of ten hidden pieces, a tutorial step that holds back input, and the
 * animated water around them. HudHOList plays the HUD: a click finds a piece at once, and a
 * separate report says that its flight to the list has ended. The round closes only when no piece
 * is left, nine list slots are hidden and such a report names a piece. Progress is kept in the
 * scene's record and in a mark in the parent scene's record, both of which outlive a visit. The
 * water is compared with formulas worked out from the scene's own clock.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HudHOList.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/scenekit/cTutorialController.h"
#include "game/scenes/scene52/cScene52.h"
#include "game/state/TaskPopupParams.h"
#include "game/state/cSceneRecord.h"
#include "game/state/sItemReceived.h"
#include "game/uikit/uiTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene52;
constexpr int kGroup = S::kGroup;
constexpr int kBackToScene1 = 110062;

// Another cartridge's effect: its callbacks outlive the scene.
class OtherTarget : public CallbackTarget {
public:
    // The param is ignored. The count alone tells whether a callback from outside the scene
    // survived the scene's release.
    void OnCallback(int) override { ++calls; }
    int calls = 0;
};

// The fixture adds access to the piece list and the task bubble, and counters for what is still
// queued. Those counters let the release test tell the scene's own events from foreign ones.
class cScene52Test : public DataDrivenSceneTest<cScene52> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest::SetUp();
        ASSERT_GT(WriteManifestFiles("data/Scene52/"), 0);
    }
    void TearDown() override
    {
        DataDrivenSceneTest::TearDown();
        // The text table is shared by the whole program and one test loads it from a file. It is
        // emptied here so that no later test finds those texts.
        GetUITextTable().Clear();
    }

    cHiddenObjectManager& Lists() { return m_scene.GetHiddenObjects(); }
    // The mark is bit 0 of the parent scene's discovered interests. Tests that need it set it
    // before entering and expect it to go when the round ends.
    bool ParentMark() { return (Record(S::kParentScene).map_sceneDiscoveredInterests & 1) != 0; }
    iGUIComponent* Piece(int id) { return Find(kGroup, id); }
    const TaskPopupParams* LastBubble()
    {
        // The result is null when no bubble was posted since the recorder was last cleared.
        const sRecordedEvent* e = Recorder().Last(EVT_TASK_BUBBLE);
        return e ? e->Payload<TaskPopupParams>() : nullptr;
    }
    std::wstring LastBubbleText()
    {
        const TaskPopupParams* bubble = LastBubble();
        // The fallback text keeps a missing bubble from being read through a null pointer and
        // shows plainly in a failed comparison.
        return bubble ? bubble->text : L"(none)";
    }
    void FindPiece(int id) { HudHOList::Click(Piece(id)); }
    void FindAll()
    {
        // The first active piece is clicked until none is left. The loop ends only because a click
        // takes its piece off the active list at once, without waiting for the flight.
        while (Lists().GetActiveCount() > 0)
            HudHOList::Click(Lists().GetActiveAt(0)->window);
    }
    // The pending callbacks whose target lives inside the scene object (its bubbles, jellyfish
    // and debris).
    int SceneCallbacks()
    {
        // The targets are recognised by address: a callback belongs to the scene when its data
        // points between the first byte of m_scene and the byte after its last. This holds for
        // effects stored by value inside the scene. One allocated elsewhere would not be counted.
        const auto* first = reinterpret_cast<const char*>(&m_scene);
        const auto* last = first + sizeof m_scene;
        int n = 0;
        cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) {
            const auto* at = static_cast<const char*>(e.data);
            n += e.id == EVT_CALLBACK && at >= first && at < last;
        });
        return n;
    }
    int PendingPrivate()
    {
        int n = 0;
        cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) {
            // The two tutorial events are named one by one besides the scene's private range,
            // since they have to be gone as well after leaving.
            n += (e.id >= Step(0) && e.id <= ScenePrivateEventLast(S::kScene)) ||
                 e.id == S::kTutorialShow || e.id == EVT_TUTORIAL_CLICK;
        });
        return n;
    }
    void AddHudGroups()
    {
        // Only groups that are missing are added. The tutorial changes the rectangles and the
        // enabled state of HUD groups, so they have to exist before the scene is entered.
        for (int id : {kHudMainGroup, kHudPanelGroup, kTutorialPanelGroup})
            if (!Gui().FindGroup(id))
                Gui().AddGroup(id);
    }
    static bool IsBlocked(const sWorldRect& r)
    {
        // All four edges lie on the same corner. The rectangle has no area, and that is how a
        // group is kept from taking input.
        return r.left == -1.0f && r.top == -1.0f && r.right == -1.0f && r.bottom == -1.0f;
    }
    static bool IsWhole(const sWorldRect& r)
    {
        // World coordinates run from -1 to 1 with y pointing up, so top is 1 and bottom is -1.
        return r.left == -1.0f && r.top == 1.0f && r.right == 1.0f && r.bottom == -1.0f;
    }
};

// --- The round ---

TEST_F(cScene52Test, AFreshRoundOffersTheTenPiecesAndEachFindCountsTheBubbleDown)
{
    // The mark is set before entering, so that the test can see it survive the finds and not
    // merely be absent.
    Record(S::kParentScene).SetMapInterest(S::kParentInterest);
    EnterScene();
    EXPECT_EQ(Lists().GetActiveCount(), S::kPieceCount);
    for (int id : S::kPieces) {
        ASSERT_NE(Piece(id), nullptr) << id;
        EXPECT_TRUE(Lists().IsActive(id)) << id;
        EXPECT_TRUE(Piece(id)->IsVisible()) << id;
        EXPECT_EQ(Piece(id)->GetClickEvent(0.0f, 0.0f), EVT_HO_OBJECT_CLICKED) << id;
    }
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET_HO)->param, kBackToScene1);
    EXPECT_EQ(Recorder().Last(EVT_SCENE_STATE_CHANGED)->param, S::kParentScene);
    EXPECT_EQ(Recorder().Last(EVT_HO_ROUND_READY)->param, 0);
    ASSERT_NE(LastBubble(), nullptr);
    EXPECT_TRUE(LastBubble()->show);
    // The first bubble simply appears. Later ones, after a find, fade over from the text before.
    EXPECT_FALSE(LastBubble()->crossFade);
    EXPECT_EQ(LastBubbleText(), L"Find the ten pieces of the turtle.");

    // A find: the HUD's list source and found effect, then the bubble at once, no list ready.
    Recorder().Clear();
    FindPiece(1724);
    // Ids keeps the order in which the events were posted, so this checks both the sequence and
    // that no new list was announced.
    EXPECT_EQ(Recorder().Ids({EVT_HO_LIST_SOURCE, EVT_HO_FOUND_EFFECT, EVT_TASK_BUBBLE, EVT_HO_ROUND_READY}),
              (std::vector<int>{EVT_HO_LIST_SOURCE, EVT_HO_FOUND_EFFECT, EVT_TASK_BUBBLE}));
    EXPECT_EQ(Recorder().Last(EVT_HO_LIST_SOURCE)->data, &Lists());
    EXPECT_EQ(Recorder().Last(EVT_HO_FOUND_EFFECT)->data, Piece(1724));
    EXPECT_TRUE(LastBubble()->crossFade);
    EXPECT_EQ(LastBubbleText(), L"Nine turtle pieces are still missing.");
    EXPECT_FALSE(Piece(1724)->IsVisible());
    EXPECT_FALSE(Piece(1724)->IsEnabled());
    EXPECT_EQ(Record().activeItems.size(), 9u);
    // Its flight to the list ends with nine pieces still to find.
    HudHOList::HideSlots(1);
    // The flight is reported for a piece while nine others are still active, so the report must
    // change nothing.
    HudHOList::PostObjectDone(1724);
    EXPECT_TRUE(ParentMark()) << "the way here stays marked until the round ends";

    // The tenth: the bubble goes.
    FindAll();
    ASSERT_NE(LastBubble(), nullptr);
    EXPECT_FALSE(LastBubble()->show);
    EXPECT_TRUE(LastBubble()->keepText);
    // Finding the last piece is not the end of the round. The record is marked as visited only by
    // the report of a flight with enough slots hidden.
    EXPECT_FALSE(Record().visited) << "the reward waits for the last flight";
}

TEST_F(cScene52Test, ClicksOutsideTheRoundOrDuringAFindAreIgnored)
{
    EnterScene();
    Gui().AddGroup(HudHOList::kFoundGuardGroup);
    Gui().ShowGroup(HudHOList::kFoundGuardGroup);
    Recorder().Clear();
    // The guard group is shown, which stands for a find still in progress, so even a proper click
    // on a proper piece is dropped.
    Post(EVT_HO_OBJECT_CLICKED, Piece(1721), 1721);
    EXPECT_TRUE(Lists().IsActive(1721));
    // The guard is hidden again so that the two clicks below can only be refused because of their
    // window.
    Gui().HideGroup(HudHOList::kFoundGuardGroup);

    // A window of the scene that is no piece, and no window at all.
    Post(EVT_HO_OBJECT_CLICKED, Find(kGroup, S::kSeaFloor), S::kSeaFloor);
    // The param names a real piece but the window is null. The param alone must not be enough to
    // count as a find.
    Post(EVT_HO_OBJECT_CLICKED, nullptr, 1722);
    EXPECT_EQ(Lists().GetActiveCount(), S::kPieceCount);
    EXPECT_FALSE(Recorder().Saw(EVT_TASK_BUBBLE));
}

TEST_F(cScene52Test, ASecondVisitAfterThreeFindsShowsTheSevenLeftAndTheirBubble)
{
    // The seven pieces left come from the record, which LeaveScene does not clear. The three found
    // ones are built again but stay hidden and disabled, and the bubble counts 10 - 3 = 7.
    EnterScene();
    const std::vector<int> found{1730, 1725, 1729};
    for (int id : found)
        FindPiece(id);
    LeaveScene();

    Recorder().Clear();
    EnterScene();
    EXPECT_EQ(Lists().GetActiveCount(), 7);
    for (int id : S::kPieces) {
        const bool wasFound = std::find(found.begin(), found.end(), id) != found.end();
        EXPECT_EQ(Piece(id)->IsVisible(), !wasFound) << id;
        EXPECT_EQ(Piece(id)->IsEnabled(), !wasFound) << id;
        EXPECT_EQ(Lists().IsActive(id), !wasFound) << id;
    }
    EXPECT_EQ(LastBubbleText(), L"Seven turtle pieces are still missing.");
    EXPECT_FALSE(Recorder().Saw(EVT_ITEM_RECEIVED));
}

TEST_F(cScene52Test, TheLastFlightWithNineSlotsHiddenEndsTheRoundOnceAndALaterVisitDrawsNothing)
{
    Record(S::kParentScene).SetMapInterest(S::kParentInterest);
    EnterScene();
    FindAll();
    const int last = S::kPieces.back();

    // Too few slots hidden, or a flight of something else: the round goes on.
    Recorder().Clear();
    // Each of the two reports fails on one condition: the first has the right piece but only eight
    // slots hidden, the second has ten hidden but names the sea floor.
    HudHOList::HideSlots(8);
    HudHOList::PostObjectDone(last);
    HudHOList::HideSlots(10);
    HudHOList::PostObjectDone(S::kSeaFloor);
    EXPECT_FALSE(Recorder().Saw(EVT_ITEM_RECEIVED));
    EXPECT_FALSE(Record().visited);
    EXPECT_TRUE(ParentMark());

    HudHOList::HideSlots(9);
    HudHOList::PostObjectDone(last);
    EXPECT_TRUE(Record().visited);
    EXPECT_TRUE(S::WasVisited());
    EXPECT_TRUE(Record().activeItems.empty());
    EXPECT_TRUE(Record().originalActiveItems.empty());
    // The profile is saved before the reward is announced.
    EXPECT_EQ(Recorder().Ids({EVT_SAVE_PROFILE, EVT_ITEM_RECEIVED}),
              (std::vector<int>{EVT_SAVE_PROFILE, EVT_ITEM_RECEIVED}));
    const sItemReceived* reward = Recorder().Last(EVT_ITEM_RECEIVED)->Payload<sItemReceived>();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->itemId, S::kReward);
    EXPECT_EQ(reward->flags, 257);
    EXPECT_FALSE(ParentMark());

    // A second report of the flight hands nothing over again.
    HudHOList::PostObjectDone(last);
    EXPECT_EQ(Recorder().Count(EVT_ITEM_RECEIVED), 1);
    LeaveScene();

    // The HUD put the figurines in the bag; the lists of the record are empty, yet no new round
    // is drawn and the pieces are gone.
    Profile().Found(S::kReward);
    Recorder().Clear();
    EnterScene();
    EXPECT_EQ(Lists().GetActiveCount(), 0);
    EXPECT_FALSE(Recorder().Saw(EVT_HO_ROUND_READY));
    EXPECT_FALSE(Recorder().Saw(EVT_TASK_BUBBLE));
    for (int id : S::kPieces) {
        EXPECT_FALSE(Piece(id)->IsVisible()) << id;
        EXPECT_FALSE(Piece(id)->IsEnabled()) << id;
    }
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET_HO)->param, kBackToScene1);
    // On a finished visit even a report that would have ended the round brings no reward.
    HudHOList::PostObjectDone(last);
    EXPECT_FALSE(Recorder().Saw(EVT_ITEM_RECEIVED));
}

TEST_F(cScene52Test, AHintPointsAtAPieceOnlyWithHintsLeftAndPiecesToFind)
{
    const struct {
        const char* what;
        int hints;
        bool allFound;
        bool answered;
    } cases[] = {
        {"hints and pieces", 1, false, true},
        {"no hints", 0, false, false},
        {"nothing left to find", 2, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both lists are emptied so that every case draws a new round. Otherwise the pieces found
        // in one case would be missing in the next.
        Record().activeItems.clear();
        Record().originalActiveItems.clear();
        Profile().Get().hints = c.hints;
        EnterScene();
        if (c.allFound)
            FindAll();
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        // All the recorded ids are taken without a filter and only the request itself is removed.
        // Any other reaction, of whatever kind, would therefore spoil the count.
        std::vector<int> answers = Recorder().Ids();
        std::erase(answers, EVT_HINT_REQUEST);
        EXPECT_EQ(answers.size(), c.answered ? 1u : 0u);
        if (c.answered) {
            ASSERT_TRUE(Recorder().Saw(EVT_HO_HINT_OBJECT));
            const auto* object = static_cast<const cHiddenObject*>(Recorder().Last(EVT_HO_HINT_OBJECT)->data);
            ASSERT_NE(object, nullptr);
            // Which piece is hinted at is left open. It only has to be one that can still be
            // found.
            EXPECT_TRUE(Lists().IsActive(object->GetId()));
        }
        LeaveScene();
    }
}

// --- Tutorial step 6 ---

TEST_F(cScene52Test, TheTutorialBlocksInputShowsItsStepAfterASecondAndAClickCompletesIt)
{
    AddHudGroups();
    WriteManifestFiles("data/Text/");
    GetUITextTable().Load(L"data/Text/ui.txt");
    Profile().Difficulty(1).TutBits({0, 2});
    EnterScene();
    // Input is shut from the moment of entering, a full second before the panel is asked for, so
    // no piece can be clicked in between.
    EXPECT_FALSE(Gui().IsPointInInputRects(0.0f, 0.0f));

    EXPECT_NEAR(RunUntil(EVT_TUTORIAL_SHOW, 2.0), 1.0, 0.02);
    const sRecordedEvent* show = Recorder().Last(EVT_TUTORIAL_SHOW);
    // The event points at the scene's own record and not at a copy made for the event, so its
    // fields can be read from the scene below.
    ASSERT_EQ(show->data, &m_scene.GetTutorialRecord());
    const TutorialStepParams& step = m_scene.GetTutorialRecord();
    EXPECT_EQ(step.panelX, 512);
    EXPECT_EQ(step.panelY, 330);
    ASSERT_NE(step.body, nullptr);
    EXPECT_EQ(std::wstring(step.body), GetUITextTable().Get(L"tutorial6"));
    EXPECT_EQ(step.bodyY, 32);
    EXPECT_EQ(step.bodyFont, 101008);
    ASSERT_NE(step.second, nullptr);
    EXPECT_EQ(std::wstring(step.second), GetUITextTable().Get(L"tutorial6a"));
    EXPECT_EQ(step.secondY, -55);
    EXPECT_EQ(step.anim1Frames[0], nullptr);
    EXPECT_EQ(step.marker1, FindTexture(L"data/Scene52/arrow0.png"));
    EXPECT_NE(step.marker1, nullptr);
    EXPECT_EQ(step.marker1Y, -230);
    EXPECT_EQ(std::wstring(step.title), GetUITextTable().Get(L"tutorialtitlebar"));
    EXPECT_EQ(step.titleY, 158);
    EXPECT_EQ(step.passesInput, 1);
    // Input as a whole is open again, but the scene's and the HUD's groups now have empty
    // rectangles. A click can pass through without reaching a piece or a button.
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
    EXPECT_TRUE(IsBlocked(Gui().FindGroup(kGroup)->GetRect()));
    EXPECT_TRUE(IsBlocked(Gui().FindGroup(kHudMainGroup)->GetRect()));

    // The panel is up; a release anywhere completes the step in the next frame.
    Gui().ShowGroup(kTutorialPanelGroup);
    // The panel is shown and the HUD's panel group disabled by hand, to give the completion
    // something to undo.
    Gui().FindGroup(kHudPanelGroup)->SetEnabled(false);
    Post(EVT_MOUSE_LEFT_UP);
    // The release is only noted when it arrives. The step counts as done after the next frame, not
    // within the event itself.
    EXPECT_FALSE(cTutorialController::GetTutBit(S::kTutorialDoneBit));
    Frame(kFrameStep);
    EXPECT_TRUE(cTutorialController::GetTutBit(S::kTutorialDoneBit));
    EXPECT_FALSE(Gui().IsGroupShown(kTutorialPanelGroup));
    EXPECT_TRUE(Gui().FindGroup(kHudPanelGroup)->IsEnabled());
    EXPECT_TRUE(IsWhole(Gui().FindGroup(kGroup)->GetRect()));
    EXPECT_TRUE(IsWhole(Gui().FindGroup(kHudMainGroup)->GetRect()));
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
}

TEST_F(cScene52Test, SkippingTheTutorialEndsItAndTheHudGetsInputBackOnClosing)
{
    AddHudGroups();
    Profile().Difficulty(1).TutBits({0, 2});
    EnterScene();
    ASSERT_GE(RunUntil(EVT_TUTORIAL_SHOW, 2.0), 0.0);
    Gui().ShowGroup(kTutorialPanelGroup);
    Post(EVT_TUTORIAL_SKIP);
    // Skipping turns the tutorial off as a whole but does not mark this step as completed.
    EXPECT_FALSE(cTutorialController::GetTutBit(cTutorialController::kOnBit));
    EXPECT_FALSE(cTutorialController::GetTutBit(S::kTutorialDoneBit));
    EXPECT_FALSE(Gui().IsGroupShown(kTutorialPanelGroup));
    EXPECT_TRUE(IsWhole(Gui().FindGroup(kGroup)->GetRect()));
    // The scene's rectangle is restored at once, yet input as a whole stays shut until later. The
    // closing event is not posted by the skip itself but comes with the next frame.
    EXPECT_FALSE(Gui().IsPointInInputRects(0.0f, 0.0f));
    EXPECT_FALSE(Recorder().Saw(EVT_TUTORIAL_CLOSED));
    Frame(kFrameStep);
    EXPECT_TRUE(Recorder().Saw(EVT_TUTORIAL_CLOSED));
}

TEST_F(cScene52Test, OutsideTheTutorialOrWithTheStepDoneInputIsNeverBlocked)
{
    // Each row breaks one of the conditions of the blocking case, which is difficulty 1 with bits
    // 0 and 2 set: another difficulty, bit 8 added, or bit 2 missing.
    const struct {
        const char* what;
        int difficulty;
        std::vector<int> bits;
    } cases[] = {
        {"difficulty 2", 2, {0, 2}},
        {"step done", 1, {0, 2, 8}},
        {"tutorial off", 1, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The bits are set one at a time and add up, so those of the case before have to be wiped
        // first.
        Profile().Get().tutbits = 0;
        Profile().Difficulty(c.difficulty);
        for (int bit : c.bits)
            Profile().TutBits({bit});
        Recorder().Clear();
        EnterScene();
        EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
        // Two seconds are longer than the one second after which the panel would be asked for.
        Run(2.0);
        EXPECT_FALSE(Recorder().Saw(EVT_TUTORIAL_SHOW));
        EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
        LeaveScene();
    }
}

// --- The living water ---

TEST_F(cScene52Test, TheWindowsAreDrawnInTheirLayersOrderWithTheRaysAtFourTimesTheirTexture)
{
    EnterScene();
    cGUIMenu* group = Gui().FindGroup(kGroup);
    ASSERT_NE(group, nullptr);
    std::vector<int> order;
    for (int i = 0; i < group->GetComponentCount(); ++i)
        order.push_back(group->GetComponentAt(i)->GetId());
    // The result is a place in the drawing order. An id that is missing gives the length of the
    // list, which is after every real window.
    auto at = [&](int id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
    const int layers[] = {S::kSeaFloor, 1721, 1730, 902, 1537, 1609, 1613, 1612, 1615, 1614,
                          1616,         1620, S::kSheen, S::kShine, 1717, 1720, 1725, 1729, 1732, 1733};
    for (std::size_t i = 1; i < std::size(layers); ++i)
        EXPECT_LT(at(layers[i - 1]), at(layers[i])) << layers[i - 1] << " before " << layers[i];
    // The order above is checked on samples only. The total also catches a window that is missing
    // or built twice.
    EXPECT_EQ(static_cast<int>(order.size()), 1 + 10 + S::kBubbleCount + 3 + 4 + S::kJellyfishCount + 2 + 4 + 2);

    for (int k = 0; k < S::kRayCount; ++k) {
        cWindow* ray = Find(kGroup, S::kRayFirst + k)->AsWindow();
        ASSERT_NE(ray, nullptr);
        const Vec2 texture = ray->GetTexture()->GetWorldSize();
        EXPECT_FLOAT_EQ(ray->GetSize()->x, 4.0f * texture.x);
        EXPECT_FLOAT_EQ(ray->GetSize()->y, 4.0f * texture.y);
    }
    // Sources 3-6 rise the small bubble only.
    for (int id : {1205, 1345, 1436, 1537})
        EXPECT_EQ(Find(kGroup, id)->AsWindow()->GetTexture(), FindTexture(L"data/Scene52/bubble_2.png")) << id;
}

TEST_F(cScene52Test, TheSeaFloorSheenAndShineRippleFromTheirRestShapeAndTheRaysLightTheSheen)
{
    EnterScene();
    Run(0.5);
    const float t = m_scene.GetClockTime();
    ASSERT_GT(t, 0.0f);
    // The offset runs from 0 to 0.006 at most. It is strongest at j = 12, where the last factor is
    // 1, and fades to both sides: at j = 0 the factor is 1 - 12/19, about 0.37, and at j = 31 it
    // is 1 - 19/19 = 0.
    auto offset = [t](int i, int j) {
        return (std::sin(1.23f * j + 7.5f * t - i / 2.5f) + 1.0f) * 0.003f * (1.0f - std::fabs(j - 12.0f) / 19.0f);
    };
    cMesh* floor = Find(kGroup, S::kSeaFloor)->AsMesh();
    cMesh* sheen = Find(kGroup, S::kSheen)->AsMesh();
    cMesh* shine = Find(kGroup, S::kShine)->AsMesh();
    ASSERT_TRUE(floor && sheen && shine);
    const struct {
        int i;
        int j;
    } vertices[] = {{0, 0}, {5, 12}, {22, 3}, {23, 30}, {31, 31}};
    for (const auto& v : vertices) {
        SCOPED_TRACE(testing::Message() << v.i << "," << v.j);
        const float o = offset(v.i, v.j);
        // Rows 22 and 23 of the sea floor are pushed further sideways. With an offset of 0.004
        // their x moves by 0.00004 + 0.001 = 0.00104, against 0.00004 in the other rows.
        const float extra = (v.i == 22 || v.i == 23) ? 0.25f * o : 0.0f;
        const plat::Vec3 rest = m_scene.GetSeaFloorGrid().GetVertex(v.i, v.j);
        const plat::Vec3 now = floor->GetVertex(v.i, v.j);
        EXPECT_NEAR(now.x, rest.x + 0.01f * o + extra, 1e-5);
        EXPECT_FLOAT_EQ(now.y, rest.y);
        EXPECT_NEAR(now.z, o, 1e-5);
        const plat::Vec3 sheenRest = m_scene.GetSheenGrid().GetVertex(v.i, v.j);
        EXPECT_NEAR(sheen->GetVertex(v.i, v.j).x, sheenRest.x + 0.01f * o, 1e-5);
        // The sheen moves sideways only, while the shine below also moves in depth, opposite to
        // the sea floor and half as far again.
        EXPECT_FLOAT_EQ(sheen->GetVertex(v.i, v.j).z, sheenRest.z);
        const plat::Vec3 shineRest = m_scene.GetShineGrid().GetVertex(v.i, v.j);
        EXPECT_NEAR(shine->GetVertex(v.i, v.j).x, shineRest.x + 0.02f * o, 1e-5);
        EXPECT_NEAR(shine->GetVertex(v.i, v.j).z, -1.5f * o, 1e-5);
    }
    // The last row and column stay where the mesh laid them.
    EXPECT_FLOAT_EQ(floor->GetVertex(32, 10).z, 0.0f);
    EXPECT_FLOAT_EQ(floor->GetVertex(10, 32).z, 0.0f);
    EXPECT_GT(floor->GetVertex(10, 10).z, 0.0f);

    // Only the first two rays count for the light. If they average 0.5, the sheen has alpha 0.5
    // and the shine 0.1 * 0.5 + 0.1 = 0.15.
    const float mean = (Find(kGroup, S::kRayFirst)->GetAlpha() + Find(kGroup, S::kRayFirst + 1)->GetAlpha()) / 2.0f;
    EXPECT_FLOAT_EQ(sheen->GetAlpha(), mean);
    EXPECT_FLOAT_EQ(shine->GetAlpha(), 0.1f * mean + 0.1f);

    // The rippled meshes are drawn with linear filtering, every cell of them.
    for (cMesh* mesh : {floor, sheen, shine})
        for (int cell : {0, mesh->GetCellCount() - 1})
            EXPECT_EQ(mesh->GetQuad(cell).filter, 2) << mesh->GetId() << " cell " << cell;
}

TEST_F(cScene52Test, EachRayFadesInAndOutOnItsOwnRandomBeat)
{
    EnterScene();
    for (int k = 0; k < S::kRayCount; ++k) {
        const float alpha = Find(kGroup, S::kRayFirst + k)->GetAlpha();
        // The start state is drawn at random, but each ray begins either fully lit or fully dark,
        // so the exact comparison is meant.
        EXPECT_TRUE(alpha == 0.0f || alpha == 1.0f) << k;
        int in = 0;
        int out = 0;
        cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) {
            in += e.id == S::kRayIn && e.param == k;
            out += e.id == S::kRayOut && e.param == k;
        });
        // A lit ray waits to fade out, a dark one to fade in.
        EXPECT_EQ(out, alpha == 1.0f ? 1 : 0) << k;
        EXPECT_EQ(in, alpha == 0.0f ? 1 : 0) << k;
    }

    // Ray 0 told to fade in rises to full over five seconds and is told to fade out 2-6 s on.
    cEventQueue::Instance().CancelPendingInRange(S::kRayIn, S::kRayOut);
    Find(kGroup, S::kRayFirst)->SetAlpha(0.0f);
    Recorder().Clear();
    Post(S::kRayIn, nullptr, 0);
    const double next = RunUntil(S::kRayOut, 7.0);
    EXPECT_GE(next, 2.0 - 0.05);
    EXPECT_LE(next, 6.0 + 0.05);
    EXPECT_EQ(Recorder().Last(S::kRayOut)->param, 0);
    // The fade-out may be due after 2 s, before the rise of five seconds has finished. The alpha
    // is therefore only required to have left zero.
    EXPECT_GT(Find(kGroup, S::kRayFirst)->GetAlpha(), 0.0f);
}

// These functions are static and need no scene, so the test runs without the fixture.
TEST(cScene52Jellyfish, EachJellyfishBeatsWithItsOwnPeriod)
{
    for (int v = 0; v < cScene52::kJellyfishCount; ++v) {
        SCOPED_TRACE(v);
        const float period = cScene52Jellyfish::PulsePeriod(v);
        // The periods grow by 0.15 s from one jellyfish to the next: 1.3 s for the first, 1.45 s
        // for the second.
        EXPECT_FLOAT_EQ(period, 1.3f + 0.15f * v);
        // Rest at a whole beat, widest a quarter in, back to the top at three quarters.
        EXPECT_NEAR(cScene52Jellyfish::PulseStretch(v, 0.0f), 0.088f, 1e-6);
        EXPECT_NEAR(cScene52Jellyfish::PulseStretch(v, period / 4.0f), 0.176f, 1e-5);
        EXPECT_NEAR(cScene52Jellyfish::PulseStretch(v, 3.0f * period / 4.0f), 0.0f, 1e-5);
        // The tolerance is wider here because a time of seven periods leaves a larger rounding
        // error in the sine.
        EXPECT_NEAR(cScene52Jellyfish::PulseStretch(v, 7.0f * period), 0.088f, 1e-4);
    }
    // A sixth would beat against the others.
    EXPECT_NEAR(cScene52Jellyfish::PulseStretch(5, cScene52Jellyfish::PulsePeriod(5) / 4.0f), 0.0f, 1e-5);
}

TEST_F(cScene52Test, TheJellyfishRoamTheWaterAndStretchTheirBottomCornersToTheBeat)
{
    EnterScene();
    Run(0.3);
    const float t = m_scene.GetClockTime();
    for (int v = 0; v < S::kJellyfishCount; ++v) {
        SCOPED_TRACE(v);
        S::Jellyfish& jellyfish = m_scene.GetJellyfish(v);
        EXPECT_EQ(jellyfish.GetUserValue(), v);
        EXPECT_FALSE(jellyfish.IsStuck());
        cWindow* window = jellyfish.GetWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetId(), S::kJellyfishFirst + v);
        const Vec2 texture = window->GetTexture()->GetWorldSize();
        // Each jellyfish is a little larger than the one before: the first has 0.7 of its
        // texture's width, the second 0.73.
        EXPECT_NEAR(window->GetSize()->x, texture.x * (0.7f + 0.03f * v), 1e-5);
        const float e = cScene52Jellyfish::PulseStretch(v, t);
        // Only the texture's lower edge moves, at corners 0 and 2 and by the same amount, so the
        // picture is stretched without leaning. The x values and the top corner stay as they were.
        EXPECT_NEAR(window->GetCornerUV(0)->y, 1.0f + e, 1e-5);
        EXPECT_NEAR(window->GetCornerUV(2)->y, 1.0f + e, 1e-5);
        EXPECT_FLOAT_EQ(window->GetCornerUV(0)->x, 0.0f);
        EXPECT_FLOAT_EQ(window->GetCornerUV(2)->x, 1.0f);
        EXPECT_FLOAT_EQ(window->GetCornerUV(1)->y, 0.0f);
    }
}

// --- Leaving ---

TEST_F(cScene52Test, ReleaseEndsTheScenesOwnEffectsAndStepsAndNothingElse)
{
    AddHudGroups();
    // The tutorial is made due so that a step is waiting and input is shut at the moment of
    // leaving. Release has to deal with both.
    Profile().Difficulty(1).TutBits({0, 2});
    EnterScene();
    // Half a second gives the effects time to start but is less than the second before the
    // tutorial panel, so that event is still queued.
    Run(0.5);
    ASSERT_GT(SceneCallbacks(), 0) << "bubbles, jellyfish and debris call themselves back";
    ASSERT_TRUE(cEventQueue::Instance().IsPending(S::kTutorialShow));
    ASSERT_FALSE(Gui().IsPointInInputRects(0.0f, 0.0f));
    OtherTarget other;
    // This target lies outside the scene object and its callback is due in one second, after the
    // scene has been left.
    other.Schedule(0, 1.0f);
    cEventQueue::Instance().Post(107000, nullptr, -1, 1.0f); // another cartridge's event
    Recorder().Clear();

    LeaveScene();
    EXPECT_EQ(Recorder().Count(EVT_FOOTSTEPS), 1);
    EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, S::kFootsteps);
    EXPECT_EQ(SceneCallbacks(), 0);
    EXPECT_EQ(PendingPrivate(), 0);
    // If this hold were kept, the player could click nothing in the next scene.
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f)) << "the check's hold on input is given back";
    EXPECT_EQ(Gui().FindGroup(kGroup), nullptr);
    EXPECT_EQ(Lists().GetObjectCount(), 0);
    // The clock runs past the delay of one second, so both foreign events must have arrived. A
    // release that cancelled all the callbacks or every waiting event would fail here.
    Run(1.5);
    EXPECT_EQ(other.calls, 1);
    EXPECT_EQ(Recorder().Count(107000), 1);
    EXPECT_FALSE(Recorder().Saw(EVT_TUTORIAL_SHOW));

    // The next visit builds everything anew and its effects run again.
    EnterScene();
    Run(0.5);
    EXPECT_GT(SceneCallbacks(), 0);
    // The list is filled anew and not added to: it was empty after leaving and holds the ten
    // pieces once.
    EXPECT_EQ(Lists().GetObjectCount(), S::kPieceCount);
}

} // namespace
