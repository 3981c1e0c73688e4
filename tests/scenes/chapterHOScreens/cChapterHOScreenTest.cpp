/*
 * Runs the same tests against two hidden-object screens, with reward ids, the parent's goto event
 * and the order of the closing events taken from each screen's traits type. The rewards already
 * found in the profile decide which round a visit plays, so each test sets the profile up before
 * it enters the scene. It then drives the screen through clicks and posted events, and checks the
 * outcome in the event recorder, the active object list, the scene's own record and the parent's
 * map mark. The recorder keeps what earlier steps posted, so tests clear it before they check
 * counts or order.
 */
#include "scenes/chapterHOScreens/ChapterHOScreenTest.h"
#include "support/scenekit/ProbeObject.h"

#include "Engine/dev/core/cEventQueue.h"
#include "game/framework/actions/ActionList.h"

using namespace scenekit_test;

namespace {

// The fixture depends on the type parameter, so the test bodies reach its members through this->
// and its types through typename; without these the names are not found in the template base.
template <class TScreen> using ScreenTest = ChapterHOScreenTest<TScreen>;
using Screens = ::testing::Types<Screen96, Screen97>;
TYPED_TEST_SUITE(ScreenTest, Screens, ScreenName);

// --- Which round ---

TYPED_TEST(ScreenTest, AFreshProfileDrawsTheFirstRoundAndMarksTheParent)
{
    using S = typename TypeParam::Scene;
    using Posts = typename TestFixture::Posts;
    this->EnterScene();
    this->ExpectRound(0);

    // The framework's own reset first, then the back button to the parent.
    EXPECT_EQ(this->PostsOf({EVT_SET_BACK_TARGET_HO}),
              (Posts {{EVT_SET_BACK_TARGET_HO, -1}, {EVT_SET_BACK_TARGET_HO, TypeParam::kGotoParent}}));
    EXPECT_FALSE(this->Recorder().Saw(EVT_SET_BACK_TARGET)) << "a round is no location";
    EXPECT_EQ(this->Recorder().Last(EVT_SCENE_STATE_CHANGED)->param, S::kParent);
    ASSERT_TRUE(this->Recorder().Saw(EVT_HO_ROUND_READY));
    EXPECT_EQ(this->Recorder().Last(EVT_HO_ROUND_READY)->param, 0);
}

TYPED_TEST(ScreenTest, WithTheFirstRewardFoundTheSecondRoundDrawsFromSetTwo)
{
    // Only the first reward is set: the round follows from the rewards found, with no earlier
    // visit needed.
    this->Profile().Found(TypeParam::kFirstReward);
    this->EnterScene();
    this->ExpectRound(1);
}

TYPED_TEST(ScreenTest, WithBothRewardsFoundNoObjectShowsAndTheParentFollowsAfterHalfASecond)
{
    using S = typename TypeParam::Scene;
    using Posts = typename TestFixture::Posts;
    constexpr int kGoto = TypeParam::kGotoParent;
    this->Profile().Found(TypeParam::kFirstReward).Found(TypeParam::kSecondReward);
    // Set by hand so that the check below sees the mark being cleared, not merely never set.
    this->Record(S::kParent).SetMapInterest(S::kParentMapInterest);
    this->EnterScene();
    EXPECT_EQ(this->m_scene.GetRound(), -1);
    EXPECT_EQ(this->Lists().GetActiveCount(), 0);
    EXPECT_FALSE(this->Recorder().Saw(EVT_HO_ROUND_READY));
    EXPECT_FALSE(this->Recorder().Saw(EVT_SET_BACK_TARGET_HO));
    // One range spans both rounds. Each id in it is looked up and used without a null check, so
    // the second round's ids must follow the first's without a gap.
    this->ExpectObjects(S::kFirstRoundFirst, S::kSecondRoundLast, false);
    EXPECT_FALSE(this->ParentMark());

    // The location mode without a back target, then the finished screen's way to the parent.
    const Posts mode = this->PostsOf({EVT_SET_BACK_TARGET, EVT_PUZZLE_MODE_OFF, EVT_SKIP_DISABLE, EVT_HUD_NORMAL_MODE});
    EXPECT_EQ(mode,
              (Posts {{EVT_SET_BACK_TARGET, -1},
                      {EVT_PUZZLE_MODE_OFF, -1},
                      {EVT_SKIP_DISABLE, -1},
                      {EVT_HUD_NORMAL_MODE, -1},
                      {EVT_SET_BACK_TARGET, kGoto},
                      {EVT_PUZZLE_MODE_OFF, -1},
                      {EVT_SKIP_DISABLE, -1},
                      {EVT_HUD_NORMAL_MODE, -1}}));
    EXPECT_EQ(this->Recorder().Last(EVT_SCENE_STATE_CHANGED)->param, S::kParent);

    // The result is the time waited, so the event has to come between 0.48 and 0.52 seconds after
    // entry; the second argument ends the wait after a second.
    EXPECT_NEAR(this->RunUntil(S::kLeaveToParent, 1.0), 0.5, 0.02);
    ASSERT_TRUE(this->Recorder().Saw(kGoto));
    EXPECT_EQ(this->Recorder().Last(kGoto)->param, -1);
}

// --- Finding ---

TYPED_TEST(ScreenTest, LeftMidRoundTheNextVisitShowsTheSameObjectsWithTheFoundOnesGone)
{
    using S = typename TypeParam::Scene;
    this->Profile().Found(TypeParam::kFirstReward);
    this->EnterScene();
    std::vector<int> found;
    for (int i = 0; i < 4; ++i) {
        // Index 0 each time: a found object leaves the active list, so the next one moves to the
        // front.
        found.push_back(this->Lists().GetActiveAt(0)->GetId());
        HudHOList::Click(this->Lists().GetActiveAt(0)->window);
    }
    const std::vector<int> left = this->ActiveIds();
    ASSERT_EQ(left.size(), static_cast<std::size_t>(S::kSecondRoundCount - 4));
    // The scene's record already holds the remaining objects before the scene is left.
    EXPECT_EQ(this->Record().activeItems.size(), left.size());
    this->LeaveScene();

    // The second visit is built from the record alone.
    this->EnterScene();
    EXPECT_EQ(this->m_scene.GetRound(), 1);
    // The vectors are compared element by element, so the order of the list has to survive as
    // well.
    EXPECT_EQ(this->ActiveIds(), left);
    // The original count stays at the full draw, although four objects fewer are active.
    EXPECT_EQ(static_cast<int>(this->Lists().GetOriginalCount()), S::kSecondRoundCount);
    for (int id : found) {
        EXPECT_FALSE(this->Find(S::kGuid, id)->IsVisible()) << id;
        EXPECT_FALSE(this->Find(S::kGuid, id)->IsEnabled()) << id;
    }
    for (int id : left)
        EXPECT_TRUE(this->Find(S::kGuid, id)->IsVisible()) << id;
    this->ExpectObjects(S::kFirstRoundFirst, S::kFirstRoundLast, false);
}

TYPED_TEST(ScreenTest, ClicksAreIgnoredInTheFrameOfABackClickAndWhileTheHudGuardsAreShown)
{
    using S = typename TypeParam::Scene;
    this->EnterScene();
    iGUIComponent* object = this->Lists().GetActiveAt(0)->window;
    const int id = object->GetId();

    // The back click is queued ahead of the object click so that both fall into the same frame.
    cEventQueue::Instance().Post(EVT_BACK_AREA_CLICK, nullptr, -1);
    this->Post(EVT_HO_OBJECT_CLICKED, object, id);
    // This frame lets the back click pass, so that the refusals below are due to the shown groups
    // alone.
    this->Frame(0.02);
    for (int group : {TestFixture::kHudPopupGroup, HudHOList::kFoundGuardGroup}) {
        // Showing needs an existing group, and not every guard group has to be there in the test.
        if (!this->Gui().FindGroup(group))
            this->Gui().AddGroup(group);
        this->Gui().ShowGroup(group, false, false);
        // Each group is shown by itself and hidden again, which proves that either one is enough
        // to block the click.
        this->Post(EVT_HO_OBJECT_CLICKED, object, id);
        this->Gui().HideGroup(group);
    }
    EXPECT_FALSE(this->Recorder().Saw(EVT_HO_FOUND_EFFECT));
    EXPECT_EQ(this->Lists().GetActiveCount(), S::kFirstRoundCount);
    EXPECT_TRUE(object->IsVisible());

    // A window of no object: nothing either; the object itself, now, is found.
    this->Post(EVT_HO_OBJECT_CLICKED, this->Find(S::kGuid, TypeParam::kNoObject), TypeParam::kNoObject);
    EXPECT_FALSE(this->Recorder().Saw(EVT_HO_FOUND_EFFECT));
    // The same click that was refused above now counts, so the refusals left no lock behind.
    this->Post(EVT_HO_OBJECT_CLICKED, object, id);
    ASSERT_TRUE(this->Recorder().Saw(EVT_HO_FOUND_EFFECT));
    EXPECT_EQ(this->Recorder().Last(EVT_HO_FOUND_EFFECT)->param, id);
    EXPECT_TRUE(this->Recorder().Saw(EVT_HO_LIST_SOURCE));
    EXPECT_TRUE(this->Gui().IsGroupShown(HudHOList::kFoundGuardGroup)) << "the found animation locks the clicks";
    EXPECT_FALSE(object->IsVisible());
    EXPECT_FALSE(object->IsEnabled());
}

TYPED_TEST(ScreenTest, TheLastFlightEndsTheRoundWithTheFirstRewardAndClearsTheParentMark)
{
    this->EnterScene();
    const int last = this->FindAll();
    // Clicking the last object away does not end the round; that waits for the object's done
    // event.
    EXPECT_FALSE(this->Record().visited);

    // Too few slots hidden, or a window of no object of the round: nothing ends.
    this->Recorder().Clear();
    // Each attempt fails one condition only: 8 slots with the right object, then 10 slots with a
    // wrong one.
    HudHOList::HideSlots(8);
    HudHOList::PostObjectDone(last);
    HudHOList::HideSlots(10);
    HudHOList::PostObjectDone(TypeParam::kNoObject);
    EXPECT_FALSE(this->Recorder().Saw(EVT_ITEM_RECEIVED));
    EXPECT_FALSE(this->Record().visited);
    EXPECT_TRUE(this->ParentMark());

    // The same object ended nothing with 8 slots, so asking for 9 tests the limit from its other
    // side.
    HudHOList::HideSlots(9);
    HudHOList::PostObjectDone(last);
    EXPECT_TRUE(this->Record().visited);
    EXPECT_TRUE(this->Record().originalActiveItems.empty());
    EXPECT_TRUE(this->Record().activeItems.empty());
    EXPECT_FALSE(this->ParentMark());
    EXPECT_EQ(this->ParentInterests(), 0u) << "no mark of the parent but the round's was set";
    // The map mark's own state change (param -1) comes after the reward on one screen, before
    // it on the other.
    const std::vector<int> order = TypeParam::kRewardBeforeMark
        ? std::vector<int> {EVT_SAVE_PROFILE, EVT_ITEM_RECEIVED, EVT_SCENE_STATE_CHANGED}
        : std::vector<int> {EVT_SAVE_PROFILE, EVT_SCENE_STATE_CHANGED, EVT_ITEM_RECEIVED};
    // The recorder was cleared after entry, so the state change posted on entering is not in this
    // list. The exact comparison also rules out a second post of any of the three.
    EXPECT_EQ(this->Recorder().Ids({EVT_SAVE_PROFILE, EVT_ITEM_RECEIVED, EVT_SCENE_STATE_CHANGED}), order);
    const sItemReceived* reward = this->Recorder().Last(EVT_ITEM_RECEIVED)->template Payload<sItemReceived>();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->itemId, TypeParam::kFirstReward);
    EXPECT_EQ(reward->flags, 257);
    EXPECT_TRUE(TypeParam::Scene::WasVisited());

    // A second done event changes nothing more.
    HudHOList::PostObjectDone(last);
    EXPECT_EQ(this->Recorder().Count(EVT_ITEM_RECEIVED), 1);
}

TYPED_TEST(ScreenTest, AfterTheFirstRewardTheNextVisitPlaysTheSecondRound)
{
    using S = typename TypeParam::Scene;
    this->EnterScene();
    HudHOList::HideSlots(10);
    // The argument is evaluated first: all objects are found, then the done event goes out for the
    // last of them.
    HudHOList::PostObjectDone(this->FindAll());
    // The round is chosen from the rewards found, so without this the next entry would draw the
    // first round again.
    this->Profile().Found(TypeParam::kFirstReward); // as the HUD's reward window does
    this->LeaveScene();

    this->EnterScene();
    EXPECT_EQ(this->m_scene.GetRound(), 1);
    EXPECT_EQ(this->ActiveSets(), std::set<int> {S::kSecondSet});
    EXPECT_TRUE(this->ParentMark());
    HudHOList::PostObjectDone(this->FindAll());
    // The first round's reward is still in the recorder, hence the last event and not merely any.
    EXPECT_EQ(this->Recorder().Last(EVT_ITEM_RECEIVED)->template Payload<sItemReceived>()->itemId,
              TypeParam::kSecondReward);
    EXPECT_FALSE(this->ParentMark());
}

// --- Other events ---

TYPED_TEST(ScreenTest, BackIsSwallowedAndAHintPointsAtAnObjectOfTheRound)
{
    this->Profile().Get().hints = 1;
    this->EnterScene();
    auto* probe = new ProbeObject;
    this->m_scene.Add(probe, 8);
    this->Post(EVT_BACK);
    // The counter-check: this event must reach the probe, so the zeros below mean swallowed events
    // and not a probe that hears nothing.
    this->Post(EVT_SCENE_STATE_CHANGED, nullptr, 7);
    HudHOList::Click(this->Lists().GetActiveAt(0)->window);
    EXPECT_EQ(probe->seen[EVT_BACK], 0);
    EXPECT_EQ(probe->seen[EVT_HO_OBJECT_CLICKED], 0);
    EXPECT_EQ(probe->seen[EVT_SCENE_STATE_CHANGED], 1);

    this->Recorder().Clear();
    this->Post(EVT_HINT_REQUEST);
    const sRecordedEvent* hint = this->Recorder().Last(EVT_HO_HINT_OBJECT);
    ASSERT_NE(hint, nullptr);
    bool active = false;
    // Any active object will do as the hint's target; the payload is compared with the list
    // entries themselves, not with their windows.
    for (int i = 0; i < this->Lists().GetActiveCount(); ++i)
        active = active || hint->data == this->Lists().GetActiveAt(i);
    EXPECT_TRUE(active);
}

// --- Leaving ---

TYPED_TEST(ScreenTest, ReleaseLeavesNothingOfTheSceneBehind)
{
    using S = typename TypeParam::Scene;
    this->Profile().Found(TypeParam::kFirstReward).Found(TypeParam::kSecondReward);
    this->EnterScene();
    // Without a pending way back, the check at the end would pass without testing anything.
    ASSERT_TRUE(cEventQueue::Instance().IsPending(S::kLeaveToParent));
    // Delayed by a second so that they are still waiting in the queue when the scene is left.
    for (int id = S::kFilesFirstEvent; id <= S::kFilesLastEvent; ++id)
        cEventQueue::Instance().Post(id, nullptr, -1, 1.0f);
    cEventQueue::Instance().Post(this->Step(3), nullptr, -1, 1.0f);
    cEventQueue::Instance().Post(107000, nullptr, -1, 1.0f); // another cartridge's
    this->Recorder().Clear();
    this->LeaveScene();
    EXPECT_EQ(this->Recorder().Count(EVT_FOOTSTEPS), 1);
    EXPECT_EQ(this->Recorder().Last(EVT_FOOTSTEPS)->param, S::kFootsteps);
    EXPECT_EQ(this->Gui().FindGroup(S::kGuid), nullptr);
    EXPECT_EQ(this->Lists().GetObjectCount(), 0);
    EXPECT_FALSE(Actions::ActionList::Exists());
    // A frame of no length lets cancelled records leave the queue without bringing any delayed
    // event closer.
    this->Frame(0.0);
    EXPECT_TRUE(this->NothingOfTheScenePending(16000, 16005));
    // Longer than the half second of the way back and the one second of the posts above, so
    // whatever was not cancelled fires here.
    this->Run(1.5);
    EXPECT_FALSE(this->Recorder().Saw(TypeParam::kGotoParent)) << "the way back was left pending";
    // Leaving may cancel the scene's own events only; the foreign one still has to arrive.
    EXPECT_EQ(this->Recorder().Count(107000), 1);
}

} // namespace
