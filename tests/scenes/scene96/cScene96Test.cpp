#include "support/scenekit/ActiveRound.h"
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HudHOList.h"
#include "support/scenekit/ProbeObject.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/actions/ActionList.h"
#include "game/scenes/scene96/cScene96.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene96;
constexpr int kScene = 96;
constexpr int kGotoWorkshop = 107694;
constexpr int kHudPopupGroup = 103176;

using Posts = std::vector<std::pair<int, int>>;

class cScene96Test : public DataDrivenSceneTest<cScene96> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene96>::SetUp();
        InstallGameParts(0);
        ASSERT_GT(WriteSceneFiles(), 0);
    }

    cHiddenObjectManager& Lists() { return m_scene.GetHiddenObjects(); }
    cSceneRecord& Record(int scene = kScene) { return Profile().Get().GetSceneRecord(scene); }
    unsigned WorkshopInterests() { return Record(S::kParent).map_sceneDiscoveredInterests; }
    bool WorkshopMark() { return (WorkshopInterests() & (1u << S::kParentMapInterest)) != 0; }
    std::set<int> ActiveSets() { return scenekit_test::ActiveSets(Lists()); }
    std::vector<int> ActiveIds() { return scenekit_test::ActiveIds(Lists()); }
    void ExpectObjects(int first, int last, bool on)
    {
        for (int id = first; id <= last; ++id) {
            EXPECT_EQ(Find(S::kGuid, id)->IsVisible(), on) << id;
            EXPECT_EQ(Find(S::kGuid, id)->IsEnabled(), on) << id;
        }
    }
    // Finds every object still to find; answers the last one's id.
    int FindAll()
    {
        int last = -1;
        while (Lists().GetActiveCount() > 0) {
            last = Lists().GetActiveAt(0)->GetId();
            HudHOList::Click(Lists().GetActiveAt(0)->window);
        }
        return last;
    }
    // The posts of these ids as (id, param), in order.
    Posts PostsOf(const std::vector<int>& ids)
    {
        Posts out;
        for (const sRecordedEvent& e : Recorder().All())
            for (int id : ids)
                if (e.id == id)
                    out.emplace_back(e.id, e.param);
        return out;
    }
};

// --- Which round ---

TEST_F(cScene96Test, AFreshProfileDrawsTheNineOfSetOneForTheRopeLadderAndMarksTheWorkshop)
{
    EnterScene();
    EXPECT_EQ(m_scene.GetRound(), 0);
    EXPECT_EQ(Lists().GetActiveCount(), S::kFirstRoundCount);
    EXPECT_EQ(ActiveSets(), std::set<int>{S::kFirstSet});
    EXPECT_EQ(m_scene.GetRewardObjectId(), S::kRopeLadder);
    ExpectObjects(S::kFirstRoundFirst, S::kFirstRoundLast, true);
    ExpectObjects(S::kSecondRoundFirst, S::kSecondRoundLast, false);
    EXPECT_TRUE(WorkshopMark());

    // The framework's own reset first, then the back button to the workshop.
    EXPECT_EQ(PostsOf({EVT_SET_BACK_TARGET_HO}), (Posts{{EVT_SET_BACK_TARGET_HO, -1}, {EVT_SET_BACK_TARGET_HO, kGotoWorkshop}}));
    EXPECT_FALSE(Recorder().Saw(EVT_SET_BACK_TARGET)) << "a round is no location";
    EXPECT_EQ(Recorder().Last(EVT_SCENE_STATE_CHANGED)->param, S::kParent);
    ASSERT_TRUE(Recorder().Saw(EVT_HO_ROUND_READY));
    EXPECT_EQ(Recorder().Last(EVT_HO_ROUND_READY)->param, 0);
    EXPECT_EQ(Find(S::kGuid, S::kCommentSpot)->GetClickEvent(0.0f, 0.0f), S::kCommentPressed);
}

TEST_F(cScene96Test, WithTheRopeLadderFoundTheSecondRoundDrawsTheTenOfSetTwo)
{
    Profile().Found(S::kRopeLadder);
    EnterScene();
    EXPECT_EQ(m_scene.GetRound(), 1);
    EXPECT_EQ(Lists().GetActiveCount(), S::kSecondRoundCount);
    EXPECT_EQ(ActiveSets(), std::set<int>{S::kSecondSet});
    EXPECT_EQ(m_scene.GetRewardObjectId(), S::kXylophone);
    ExpectObjects(S::kFirstRoundFirst, S::kFirstRoundLast, false);
    ExpectObjects(S::kSecondRoundFirst, S::kSecondRoundLast, true);
    EXPECT_TRUE(WorkshopMark());
}

TEST_F(cScene96Test, WithBothRewardsFoundNoObjectShowsAndTheWorkshopFollowsAfterHalfASecond)
{
    Profile().Found(S::kRopeLadder).Found(S::kXylophone);
    Record(S::kParent).SetMapInterest(S::kParentMapInterest);
    EnterScene();
    EXPECT_EQ(m_scene.GetRound(), -1);
    EXPECT_EQ(Lists().GetActiveCount(), 0);
    EXPECT_FALSE(Recorder().Saw(EVT_HO_ROUND_READY));
    EXPECT_FALSE(Recorder().Saw(EVT_SET_BACK_TARGET_HO));
    ExpectObjects(S::kFirstRoundFirst, S::kSecondRoundLast, false);
    EXPECT_FALSE(WorkshopMark());

    // The location mode without a back target, then the finished screen's way to the workshop.
    const Posts mode = PostsOf({EVT_SET_BACK_TARGET, EVT_PUZZLE_MODE_OFF, EVT_SKIP_DISABLE, EVT_HUD_NORMAL_MODE});
    EXPECT_EQ(mode, (Posts{{EVT_SET_BACK_TARGET, -1},
                           {EVT_PUZZLE_MODE_OFF, -1},
                           {EVT_SKIP_DISABLE, -1},
                           {EVT_HUD_NORMAL_MODE, -1},
                           {EVT_SET_BACK_TARGET, kGotoWorkshop},
                           {EVT_PUZZLE_MODE_OFF, -1},
                           {EVT_SKIP_DISABLE, -1},
                           {EVT_HUD_NORMAL_MODE, -1}}));
    EXPECT_EQ(Recorder().Last(EVT_SCENE_STATE_CHANGED)->param, S::kParent);

    EXPECT_NEAR(RunUntil(S::kLeaveToParent, 1.0), 0.5, 0.02);
    ASSERT_TRUE(Recorder().Saw(kGotoWorkshop));
    EXPECT_EQ(Recorder().Last(kGotoWorkshop)->param, -1);
}

// --- Finding ---

TEST_F(cScene96Test, LeftMidRoundTheNextVisitShowsTheSameObjectsWithTheFoundOnesGone)
{
    Profile().Found(S::kRopeLadder);
    EnterScene();
    std::vector<int> found;
    for (int i = 0; i < 4; ++i) {
        found.push_back(Lists().GetActiveAt(0)->GetId());
        HudHOList::Click(Lists().GetActiveAt(0)->window);
    }
    const std::vector<int> left = ActiveIds();
    ASSERT_EQ(left.size(), static_cast<std::size_t>(S::kSecondRoundCount - 4));
    EXPECT_EQ(Record().activeItems.size(), left.size());
    LeaveScene();

    // The second visit is built from the record alone.
    EnterScene();
    EXPECT_EQ(m_scene.GetRound(), 1);
    EXPECT_EQ(ActiveIds(), left);
    EXPECT_EQ(static_cast<int>(Lists().GetOriginalCount()), S::kSecondRoundCount);
    for (int id : found) {
        EXPECT_FALSE(Find(S::kGuid, id)->IsVisible()) << id;
        EXPECT_FALSE(Find(S::kGuid, id)->IsEnabled()) << id;
    }
    for (int id : left)
        EXPECT_TRUE(Find(S::kGuid, id)->IsVisible()) << id;
    ExpectObjects(S::kFirstRoundFirst, S::kFirstRoundLast, false);
}

TEST_F(cScene96Test, ClicksAreIgnoredInTheFrameOfABackClickAndWhileTheHudGuardsAreShown)
{
    EnterScene();
    iGUIComponent* object = Lists().GetActiveAt(0)->window;
    const int id = object->GetId();

    cEventQueue::Instance().Post(EVT_BACK_AREA_CLICK, nullptr, -1);
    Post(EVT_HO_OBJECT_CLICKED, object, id);
    Frame(0.02);
    for (int group : {kHudPopupGroup, HudHOList::kFoundGuardGroup}) {
        if (!Gui().FindGroup(group))
            Gui().AddGroup(group);
        Gui().ShowGroup(group, false, false);
        Post(EVT_HO_OBJECT_CLICKED, object, id);
        Gui().HideGroup(group);
    }
    EXPECT_FALSE(Recorder().Saw(EVT_HO_FOUND_EFFECT));
    EXPECT_EQ(Lists().GetActiveCount(), S::kFirstRoundCount);
    EXPECT_TRUE(object->IsVisible());

    // A window of no object: nothing either; the object itself, now, is found.
    Post(EVT_HO_OBJECT_CLICKED, Find(S::kGuid, S::kCommentSpot), S::kCommentSpot);
    EXPECT_FALSE(Recorder().Saw(EVT_HO_FOUND_EFFECT));
    Post(EVT_HO_OBJECT_CLICKED, object, id);
    ASSERT_TRUE(Recorder().Saw(EVT_HO_FOUND_EFFECT));
    EXPECT_EQ(Recorder().Last(EVT_HO_FOUND_EFFECT)->param, id);
    EXPECT_TRUE(Recorder().Saw(EVT_HO_LIST_SOURCE));
    EXPECT_TRUE(Gui().IsGroupShown(HudHOList::kFoundGuardGroup)) << "the found animation locks the clicks";
    EXPECT_FALSE(object->IsVisible());
    EXPECT_FALSE(object->IsEnabled());
}

TEST_F(cScene96Test, TheLastFlightGivesTheRopeLadderBeforeTheWorkshopMarkGoes)
{
    EnterScene();
    const int last = FindAll();
    EXPECT_FALSE(Record().visited);

    // Too few slots hidden, or a window of no object of the round: nothing ends.
    Recorder().Clear();
    HudHOList::HideSlots(8);
    HudHOList::PostObjectDone(last);
    HudHOList::HideSlots(10);
    HudHOList::PostObjectDone(S::kCommentSpot);
    EXPECT_FALSE(Recorder().Saw(EVT_ITEM_RECEIVED));
    EXPECT_FALSE(Record().visited);
    EXPECT_TRUE(WorkshopMark());

    HudHOList::HideSlots(9);
    HudHOList::PostObjectDone(last);
    EXPECT_TRUE(Record().visited);
    EXPECT_TRUE(Record().originalActiveItems.empty());
    EXPECT_TRUE(Record().activeItems.empty());
    EXPECT_FALSE(WorkshopMark());
    // The map mark's own state change (param -1) comes after the reward here.
    EXPECT_EQ(Recorder().Ids({EVT_SAVE_PROFILE, EVT_ITEM_RECEIVED, EVT_SCENE_STATE_CHANGED}),
              (std::vector<int>{EVT_SAVE_PROFILE, EVT_ITEM_RECEIVED, EVT_SCENE_STATE_CHANGED}));
    const sItemReceived* reward = Recorder().Last(EVT_ITEM_RECEIVED)->Payload<sItemReceived>();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->itemId, S::kRopeLadder);
    EXPECT_EQ(reward->flags, 257);
    EXPECT_TRUE(S::WasVisited());

    // A second done event changes nothing more.
    HudHOList::PostObjectDone(last);
    EXPECT_EQ(Recorder().Count(EVT_ITEM_RECEIVED), 1);
}

TEST_F(cScene96Test, AfterTheLadderTheNextVisitPlaysTheSecondRoundToTheXylophone)
{
    EnterScene();
    HudHOList::HideSlots(10);
    HudHOList::PostObjectDone(FindAll());
    Profile().Found(S::kRopeLadder); // as the HUD's reward window does
    LeaveScene();

    EnterScene();
    EXPECT_EQ(m_scene.GetRound(), 1);
    EXPECT_EQ(ActiveSets(), std::set<int>{S::kSecondSet});
    EXPECT_TRUE(WorkshopMark());
    HudHOList::PostObjectDone(FindAll());
    EXPECT_EQ(Recorder().Last(EVT_ITEM_RECEIVED)->Payload<sItemReceived>()->itemId, S::kXylophone);
    EXPECT_FALSE(WorkshopMark());
}

// --- Other events ---

TEST_F(cScene96Test, TheSpotRestartsSound565AndShowsItsText)
{
    OpenSound();
    EnterScene();
    Click(S::kGuid, S::kCommentSpot);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kCommentSound));
    const sRecordedEvent* text = Recorder().Last(EVT_SHOW_TEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text->Payload<std::wstring>(), L"Tools everywhere, and not one of them where it belongs.");
    EXPECT_EQ(text->param, 0);
}

TEST_F(cScene96Test, BackIsSwallowedAndAHintPointsAtAnObjectOfTheRound)
{
    Profile().Get().hints = 1;
    EnterScene();
    auto* probe = new ProbeObject;
    m_scene.Add(probe, 8);
    Post(EVT_BACK);
    Post(EVT_SCENE_STATE_CHANGED, nullptr, 7);
    HudHOList::Click(Lists().GetActiveAt(0)->window);
    EXPECT_EQ(probe->seen[EVT_BACK], 0);
    EXPECT_EQ(probe->seen[EVT_HO_OBJECT_CLICKED], 0);
    EXPECT_EQ(probe->seen[EVT_SCENE_STATE_CHANGED], 1);

    Recorder().Clear();
    Post(EVT_HINT_REQUEST);
    const sRecordedEvent* hint = Recorder().Last(EVT_HO_HINT_OBJECT);
    ASSERT_NE(hint, nullptr);
    bool active = false;
    for (int i = 0; i < Lists().GetActiveCount(); ++i)
        active = active || hint->data == Lists().GetActiveAt(i);
    EXPECT_TRUE(active);
}

// --- Leaving ---

TEST_F(cScene96Test, ReleaseLeavesNothingOfTheSceneBehind)
{
    OpenSound();
    Profile().Found(S::kRopeLadder).Found(S::kXylophone);
    EnterScene();
    ASSERT_TRUE(cEventQueue::Instance().IsPending(S::kLeaveToParent));
    cEventQueue::Instance().Post(16000, nullptr, -1, 1.0f);
    cEventQueue::Instance().Post(16001, nullptr, -1, 1.0f);
    cEventQueue::Instance().Post(ScenePrivateEvent(kScene, 3), nullptr, -1, 1.0f);
    cEventQueue::Instance().Post(107000, nullptr, -1, 1.0f); // another cartridge's
    Recorder().Clear();
    LeaveScene();
    EXPECT_EQ(Recorder().Count(EVT_FOOTSTEPS), 1);
    EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, S::kFootsteps);
    EXPECT_EQ(Gui().FindGroup(S::kGuid), nullptr);
    EXPECT_EQ(Lists().GetObjectCount(), 0);
    EXPECT_FALSE(Actions::ActionList::Exists());
    Frame(0.0);
    EXPECT_TRUE(NothingOfTheScenePending(16000, 16005));
    RunWithSound(1.5);
    EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(S::kCommentSound));
    EXPECT_FALSE(Recorder().Saw(kGotoWorkshop)) << "the way back was left pending";
    EXPECT_EQ(Recorder().Count(107000), 1);
}

} // namespace
