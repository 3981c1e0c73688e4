/*
 * Drives one hidden-object scene by its events and checks what it posts, what it writes to the
 * records and which windows it shows. The fixture writes the scene files first, then a test sets
 * up the profile and calls EnterScene, which either opens a round of nine objects or, with the
 * reward already owned, sends the player back to the hall. Clicks take objects off the active
 * list, but the round is won only by a later EVT_HO_OBJECT_DONE with enough list slots hidden. The
 * scene record carries an open round from one visit to the next, and a marker bit in the hall's
 * record is set while the round is open. Tests clear the recorder between steps so that a count
 * covers one step alone.
 */
#include "support/scenekit/ActiveRound.h"
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HudHOList.h"
#include "support/scenekit/ProbeObject.h"

#include "Engine/dev/core/eventIds.h"
#include "game/framework/actions/ActionList.h"
#include "game/scenes/scene49/cScene49.h"
#include "game/scenes/scene50/cScene50.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene50;
constexpr int kScene = 50;
constexpr int kHall = 31;
// Seen in two roles: as the param of the back target while a round is open, and as the event that
// follows kBackToHall when there is none.
constexpr int kGotoHall = 110122;
constexpr int kObjectCount = 9;
constexpr int kBackground = 100; // a picture of the scene file, no object

class cScene50Test : public DataDrivenSceneTest<cScene50> {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the lines below build on it. The files are written
        // before any EnterScene, so a test can still replace one of them in between. A fatal
        // assertion here keeps the test body from running.
        DataDrivenSceneTest<cScene50>::SetUp();
        InstallGameParts(0);
        ASSERT_GT(WriteSceneFiles(), 0);
    }

    cHiddenObjectManager& Lists() { return m_scene.GetHiddenObjects(); }
    // Tests a single bit of the hall's mask, so other markers set there do not change the answer.
    bool HallMarker() { return (Record(kHall).map_sceneDiscoveredInterests & (1 << S::kHallMapInterest)) != 0; }
    std::vector<int> ActiveIds() { return scenekit_test::ActiveIds(Lists()); }
    void ExpectScenery(bool on)
    {
        // Both ends of the id range belong to the scenery. Visible and enabled are checked apart,
        // since a hidden window that stayed enabled would pass a test of visibility alone.
        for (int id = S::kSceneryFirst; id <= S::kSceneryLast; ++id) {
            EXPECT_EQ(Find(S::kGuid, id)->IsVisible(), on) << id;
            EXPECT_EQ(Find(S::kGuid, id)->IsEnabled(), on) << id;
        }
    }
    // Finds every object still to find; answers the last one's id.
    int FindAll()
    {
        // Stays -1 when nothing was active, which is why a caller can assert that the result is
        // above 0.
        int last = -1;
        // Index 0 is read afresh on each pass because a click removes that object and the next one
        // moves up. The id is taken before the click for the same reason. This only finds the
        // objects; it posts no EVT_HO_OBJECT_DONE, so the round stays open afterwards.
        while (Lists().GetActiveCount() > 0) {
            last = Lists().GetActiveAt(0)->GetId();
            HudHOList::Click(Lists().GetActiveAt(0)->window);
        }
        return last;
    }
    // The posts of these ids as (id, param), in order; a record's own state change (param -1,
    // posted by every map-bit change) is left out.
    std::vector<std::pair<int, int>> Posts(const std::vector<int>& ids)
    {
        std::vector<std::pair<int, int>> out;
        // The recording is the outer loop, so the result follows the order of posting and not the
        // order of the ids passed in.
        for (const sRecordedEvent& e : Recorder().All())
            for (int id : ids)
                if (e.id == id && !(id == EVT_SCENE_STATE_CHANGED && e.param == -1))
                    out.emplace_back(e.id, e.param);
        return out;
    }
    // What a won round changes: visited, bit 0 and the hall's marker.
    std::tuple<bool, bool, bool> RoundState()
    {
        // An open round reads (false, false, true) and a won one (true, true, false). Comparing
        // all three together catches a win that is only partly applied.
        return {Record().visited, Record().GetBit(S::kBitRoundWon), HallMarker()};
    }
};

// --- Entering ---

TEST_F(cScene50Test, AFreshProfileDrawsNineOfSetOneMarksTheHallAndPointsBackThere)
{
    EnterScene();
    EXPECT_EQ(m_scene.GetRound(), 0);
    EXPECT_EQ(Lists().GetActiveCount(), kObjectCount);
    EXPECT_EQ(ActiveSets(Lists()), std::set<int>{S::kRoundSet});
    const std::vector<int> drawn = ActiveIds();
    std::set<int> scenery;
    for (int id = S::kSceneryFirst; id <= S::kSceneryLast; ++id)
        scenery.insert(id);
    EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()), scenery) << "the round's objects are its scenery";
    EXPECT_EQ(m_scene.GetRewardObjectId(), S::kEmeraldPyramid);
    EXPECT_TRUE(HallMarker());
    ExpectScenery(true);
    EXPECT_TRUE(Recorder().Saw(EVT_HO_ROUND_READY));
    EXPECT_EQ(Recorder().Last(EVT_HO_ROUND_READY)->param, 0);

    // The framework's own reset, the state change with the hall, then the back button at it.
    const std::vector<std::pair<int, int>> expected{
        {EVT_SET_BACK_TARGET_HO, -1},   {EVT_HUD_NORMAL_MODE, -1},
        {EVT_SCENE_STATE_CHANGED, kHall}, {EVT_SET_BACK_TARGET_HO, kGotoHall},
        {EVT_HUD_NORMAL_MODE, -1},
    };
    EXPECT_EQ(Posts({EVT_SET_BACK_TARGET_HO, EVT_HUD_NORMAL_MODE, EVT_SCENE_STATE_CHANGED}), expected);
    // The plain back target is posted only when no round is drawn, as the next test shows; an open
    // round uses the HO variant.
    EXPECT_FALSE(Recorder().Saw(EVT_SET_BACK_TARGET)) << "an open round is no location";
    // One second is longer than kBackDelay, so a way back started by mistake would show up here.
    Run(1.0);
    EXPECT_FALSE(Recorder().Saw(S::kBackToHall));
    EXPECT_FALSE(Recorder().Saw(kGotoHall));
}

TEST_F(cScene50Test, WithThePyramidFoundNoRoundIsDrawnAndTheSceneSendsThePlayerBackToTheHall)
{
    // What scene 49's body posts on its own.
    cScene49::SetBackTarget();
    // Taken from scene 49's own function, so the comparison below follows that scene instead of a
    // copied list.
    const SceneEventRecorder::LocationEventList hallBody = Recorder().LocationEvents();
    ASSERT_EQ(hallBody.size(), 4u);
    // Without this the four posts above would be counted with those of EnterScene, giving 13 in
    // place of 9.
    Recorder().Clear();

    Profile().Found(S::kEmeraldPyramid);
    Record(kHall).SetMapInterest(S::kHallMapInterest);
    // A second marker that has nothing to do with the round. It must survive, which shows that the
    // scene clears one bit and not the whole mask.
    Record(kHall).SetMapInterest(1);
    EnterScene();
    EXPECT_EQ(m_scene.GetRound(), -1);
    EXPECT_EQ(Lists().GetActiveCount(), 0);
    EXPECT_FALSE(Recorder().Saw(EVT_HO_ROUND_READY));
    ExpectScenery(false);
    EXPECT_FALSE(HallMarker());
    EXPECT_EQ(Record(kHall).map_sceneDiscoveredInterests, 1 << 1) << "only the round's marker goes";

    // The location mode with no target, then scene 49's body with the hall.
    const SceneEventRecorder::LocationEventList mode = Recorder().LocationEvents();
    const SceneEventRecorder::LocationEventList none{{EVT_SET_BACK_TARGET, nullptr, -1},
                                                     {EVT_PUZZLE_MODE_OFF, nullptr, -1},
                                                     {EVT_SKIP_DISABLE, nullptr, -1},
                                                     {EVT_HUD_NORMAL_MODE, nullptr, -1}};
    // Nine is 1 for the normal layout, 4 for the mode without a target and 4 for the hall's. The
    // check is fatal because the slices below would run past the end of a shorter list.
    ASSERT_EQ(mode.size(), 9u) << "the framework's normal layout, then two location modes";
    using List = SceneEventRecorder::LocationEventList;
    EXPECT_EQ(List(mode.begin() + 1, mode.begin() + 5), none);
    EXPECT_EQ(List(mode.begin() + 5, mode.end()), hallBody);
    EXPECT_EQ(std::get<2>(hallBody.front()), kGotoHall);
    EXPECT_EQ(Posts({EVT_SCENE_STATE_CHANGED}), (std::vector<std::pair<int, int>>{{EVT_SCENE_STATE_CHANGED, kHall}}));

    // RunUntil gives the time at which the event came. The scene answers kBackToHall with
    // kGotoHall, so both are recorded by the time it returns.
    EXPECT_NEAR(RunUntil(S::kBackToHall, 1.0), S::kBackDelay, 0.02);
    ASSERT_TRUE(Recorder().Saw(kGotoHall));
    EXPECT_EQ(Recorder().Last(kGotoHall)->param, -1);
    EXPECT_EQ(Recorder().Count(kGotoHall), 1);
}

// --- The round ---

TEST_F(cScene50Test, AFindHidesTheObjectAndSavesTheRoundWhileObjectsRemain)
{
    EnterScene();
    // The pointer is kept across the click: the object leaves the active list, but its window and
    // id are still read below.
    cHiddenObject* first = Lists().GetActiveAt(0);
    HudHOList::Click(first->window);
    EXPECT_FALSE(first->window->IsVisible());
    EXPECT_FALSE(first->window->IsEnabled());
    EXPECT_EQ(Lists().GetActiveCount(), kObjectCount - 1);
    EXPECT_TRUE(Recorder().Saw(EVT_HO_LIST_SOURCE));
    ASSERT_TRUE(Recorder().Saw(EVT_HO_FOUND_EFFECT));
    EXPECT_EQ(Recorder().Last(EVT_HO_FOUND_EFFECT)->param, first->GetId());
    // The record follows the find at once, 9 - 1 = 8 entries, and it is what a later visit is
    // rebuilt from.
    EXPECT_EQ(Record().activeItems.size(), static_cast<std::size_t>(kObjectCount - 1));

    // The same object again, or a window of no object: nothing more.
    Recorder().Clear();
    HudHOList::Click(first->window);
    HudHOList::Click(Find(S::kGuid, kBackground));
    EXPECT_FALSE(Recorder().Saw(EVT_HO_FOUND_EFFECT));
    EXPECT_EQ(Lists().GetActiveCount(), kObjectCount - 1);
}

TEST_F(cScene50Test, TheLastFlightWithNineSlotsHiddenWinsTheRoundInOneStep)
{
    EnterScene();
    const int last = FindAll();
    ASSERT_GT(last, 0);
    const auto open = std::make_tuple(false, false, true);
    // All nine objects are found here and the round is still open, so finding alone does not win
    // it.
    EXPECT_EQ(RoundState(), open);

    // Eight slots hidden: nothing ends.
    Recorder().Clear();
    HudHOList::HideSlots(8);
    HudHOList::PostObjectDone(last);
    EXPECT_EQ(RoundState(), open);
    // The finds emptied the active list, but the original nine stay in the record until the win.
    EXPECT_EQ(Record().originalActiveItems.size(), static_cast<std::size_t>(kObjectCount));
    EXPECT_FALSE(Recorder().Saw(EVT_SAVE_PROFILE));
    EXPECT_FALSE(Recorder().Saw(EVT_ITEM_RECEIVED));

    // Same event and same id as before; only the number of hidden slots differs, so that number
    // decides the win.
    HudHOList::HideSlots(9);
    HudHOList::PostObjectDone(last);
    EXPECT_EQ(RoundState(), std::make_tuple(true, true, false));
    // With both lists empty the record no longer describes a round in progress.
    EXPECT_TRUE(Record().originalActiveItems.empty());
    EXPECT_TRUE(Record().activeItems.empty());
    EXPECT_EQ(Lists().GetActiveCount(), 0);
    EXPECT_FALSE(Find(S::kGuid, last)->IsVisible());
    // Ids keeps the order of posting, so this fixes that the profile save is posted before the
    // reward.
    EXPECT_EQ(Recorder().Ids({EVT_SAVE_PROFILE, EVT_ITEM_RECEIVED}),
              (std::vector<int>{EVT_SAVE_PROFILE, EVT_ITEM_RECEIVED}));
    const sRecordedEvent* reward = Recorder().Last(EVT_ITEM_RECEIVED);
    ASSERT_NE(reward->Payload<sItemReceived>(), nullptr);
    EXPECT_EQ(reward->Payload<sItemReceived>()->itemId, S::kEmeraldPyramid);
    EXPECT_EQ(reward->Payload<sItemReceived>()->flags, 257);
    EXPECT_EQ(reward->param, -1);
    EXPECT_TRUE(cScene50::WasVisited());

    // The scene stays open; a second flight gives nothing more.
    HudHOList::PostObjectDone(last);
    EXPECT_EQ(Recorder().Count(EVT_ITEM_RECEIVED), 1);
}

TEST_F(cScene50Test, AnObjectDoneForAWindowOfNoObjectOfTheRoundChangesNothing)
{
    EnterScene();
    // Everything else a win needs is in place, with no object left to find and the slots hidden,
    // so only the window passed in can hold the win back.
    FindAll();
    HudHOList::HideSlots(10);
    Recorder().Clear();
    const auto open = std::make_tuple(false, false, true);
    for (int window : {kBackground, kBackground + 1, 9999}) {
        HudHOList::PostObjectDone(window);
        EXPECT_EQ(RoundState(), open) << window;
    }
    // No data at all, and a keyboard event with the id.
    Post(EVT_HO_OBJECT_DONE, nullptr, -1);
    // The id is in the param but the data is null. An object has to be named by the event's data,
    // so this must not count as one.
    Post(EVT_HO_OBJECT_DONE, nullptr, 107418);
    EXPECT_EQ(RoundState(), open);
    EXPECT_EQ(Record().originalActiveItems.size(), static_cast<std::size_t>(kObjectCount));
    // The win hides the window it is given, so a wrongly accepted background would have vanished.
    EXPECT_TRUE(Find(S::kGuid, kBackground)->IsVisible());
    EXPECT_FALSE(Recorder().Saw(EVT_ITEM_RECEIVED));
    EXPECT_FALSE(Recorder().Saw(EVT_SAVE_PROFILE));
}

// --- A second visit ---

TEST_F(cScene50Test, LeftAfterFourFindsTheNextVisitShowsTheSameNineWithThoseFourHidden)
{
    EnterScene();
    const std::vector<int> drawn = ActiveIds();
    std::vector<int> found;
    for (int i = 0; i < 4; ++i) {
        // Ids are kept, not pointers, because leaving the scene empties its object list.
        found.push_back(Lists().GetActiveAt(0)->GetId());
        HudHOList::Click(Lists().GetActiveAt(0)->window);
    }
    const std::vector<int> left = ActiveIds();
    LeaveScene();

    // Built again from the record alone.
    EnterScene();
    EXPECT_EQ(m_scene.GetRound(), 0);
    EXPECT_EQ(static_cast<int>(Lists().GetOriginalCount()), kObjectCount);
    // Five of the nine are still active, while the original count above stays at nine. The four
    // found ones are therefore known to the round but not offered again.
    EXPECT_EQ(ActiveIds(), left);
    std::set<int> original;
    for (int i = 0; i < static_cast<int>(Lists().GetOriginalCount()); ++i)
        original.insert(Lists().GetOriginalAt(i)->GetId());
    EXPECT_EQ(original, std::set<int>(drawn.begin(), drawn.end()));
    for (int id : found) {
        EXPECT_FALSE(Find(S::kGuid, id)->IsVisible()) << id;
        EXPECT_FALSE(Find(S::kGuid, id)->IsEnabled()) << id;
    }
    for (int id : left)
        EXPECT_TRUE(Find(S::kGuid, id)->IsVisible()) << id;
    EXPECT_TRUE(HallMarker());

    // The rest of the round still wins it.
    const int last = FindAll();
    HudHOList::HideSlots(10);
    HudHOList::PostObjectDone(last);
    EXPECT_TRUE(Record().GetBit(S::kBitRoundWon));
}

TEST_F(cScene50Test, TheVisitAfterTheWinHidesTheSceneryAndLeadsBackToTheHall)
{
    EnterScene();
    const int last = FindAll();
    HudHOList::HideSlots(10);
    HudHOList::PostObjectDone(last);
    // The win only posts the reward, so the test itself marks it as found; the scene draws no
    // round once the profile has it.
    Profile().Found(S::kEmeraldPyramid); // the HUD puts the reward in the bag
    LeaveScene();
    Recorder().Clear();

    EnterScene();
    EXPECT_EQ(Lists().GetActiveCount(), 0);
    ExpectScenery(false);
    EXPECT_FALSE(HallMarker());
    // Waits for the final event and not for kBackToHall, so it covers the whole way back.
    EXPECT_NEAR(RunUntil(kGotoHall, 1.0), S::kBackDelay, 0.02);
}

// --- Events ---

TEST_F(cScene50Test, BackAndOtherEventsReachTheSceneObjectsAndTheActionsButAFindDoesNot)
{
    // An action whose own timer ends only when the scene hands the actions its events.
    Tree().Write("data/Scene50/animations.anim", R"(<?xml version="1.0"?>
<actions>
  <action name="sequence" id="100" auto="true">
    <action name="delay" time="0.3"/>
    <action name="sendevent" eventDesc="16001" extraDesc="-1"/>
  </action>
</actions>)");
    EnterScene();
    auto* probe = new ProbeObject;
    m_scene.Add(probe, 8);
    Post(EVT_BACK);
    Post(EVT_SCENE_STATE_CHANGED, nullptr, 7);
    EXPECT_EQ(probe->seen[EVT_BACK], 1);
    EXPECT_EQ(probe->seen[EVT_SCENE_STATE_CHANGED], 1);
    EXPECT_GE(RunUntil(16001, 1.0), 0.0) << "the actions never heard their timer";

    // These two events are used up by the scene. The probe must not see them, while the single
    // kGotoHall proves that kBackToHall was handled and not just lost.
    HudHOList::Click(Lists().GetActiveAt(0)->window);
    Post(S::kBackToHall);
    EXPECT_EQ(probe->seen[EVT_HO_OBJECT_CLICKED], 0);
    EXPECT_EQ(probe->seen[S::kBackToHall], 0);
    EXPECT_EQ(Recorder().Count(kGotoHall), 1);
}

TEST_F(cScene50Test, HintsPointAtAnObjectOfTheRound)
{
    Profile().Get().hints = 1;
    EnterScene();
    Recorder().Clear();
    Post(EVT_HINT_REQUEST);
    const sRecordedEvent* hint = Recorder().Last(EVT_HO_HINT_OBJECT);
    ASSERT_NE(hint, nullptr);
    bool active = false;
    // The hint carries the object itself as data. Which object is chosen is left open, so the
    // pointer is compared with each active one.
    for (int i = 0; i < Lists().GetActiveCount(); ++i)
        active = active || hint->data == Lists().GetActiveAt(i);
    EXPECT_TRUE(active);
}

// --- Leaving ---

TEST_F(cScene50Test, ReleaseLeavesNothingOfTheSceneBehind)
{
    Profile().Found(S::kEmeraldPyramid);
    EnterScene();
    // The found pyramid makes the scene start its delayed way back. Unless that is pending now,
    // the checks after leaving would prove nothing.
    ASSERT_TRUE(cEventQueue::Instance().IsPending(S::kBackToHall));
    // Five delayed events: 16000, 16001 and Step(3) must go with the scene, while 16004, just past
    // the range ending at 16003, and 107000 must survive.
    cEventQueue::Instance().Post(16000, nullptr, -1, 1.0f);
    cEventQueue::Instance().Post(16001, nullptr, -1, 1.0f);
    cEventQueue::Instance().Post(Step(3), nullptr, -1, 1.0f);
    cEventQueue::Instance().Post(16004, nullptr, -1, 1.0f);  // no event of its own
    cEventQueue::Instance().Post(107000, nullptr, -1, 1.0f); // another cartridge's
    Recorder().Clear();
    LeaveScene();
    EXPECT_EQ(Recorder().Count(EVT_FOOTSTEPS), 1);
    EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, S::kFootsteps);
    EXPECT_EQ(Gui().FindGroup(S::kGuid), nullptr);
    EXPECT_EQ(Lists().GetObjectCount(), 0);
    EXPECT_FALSE(Actions::ActionList::Exists());
    // A frame of zero seconds lets no delay run out, so events missing from the queue were removed
    // and not delivered.
    Frame(0.0);
    EXPECT_TRUE(NothingOfTheScenePending(16000, 16003));
    // Outlasts the one-second delays and kBackDelay, so whatever is still queued gets recorded.
    Run(1.5);
    EXPECT_FALSE(Recorder().Saw(S::kBackToHall)) << "the way back was left pending";
    EXPECT_FALSE(Recorder().Saw(kGotoHall));
    EXPECT_EQ(Recorder().Count(16000) + Recorder().Count(16001), 0);
    EXPECT_EQ(Recorder().Count(Step(3)), 0);
    // The two survivors arrive once each, which shows that the queue kept running and that the
    // zero counts above come from removal.
    EXPECT_EQ(Recorder().Count(16004), 1);
    EXPECT_EQ(Recorder().Count(107000), 1);
}

} // namespace
