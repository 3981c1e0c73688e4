#include "support/scenekit/ActiveRound.h"
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/ProbeObject.h"
#include "support/scenekit/HudHOList.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/sceneobjects/iSceneObject.h"
#include "game/scenes/scene23/cScene23.h"
#include "game/scenes/scene44/cScene44.h"
#include "game/state/cSceneRecord.h"
#include "game/state/cSceneTable.h"
#include "platform/audio/SoundSystem.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kScene = 44;
constexpr int kGuid = cScene44::kGuid;
constexpr int kParent = cScene44::kParent;
constexpr int kHandle = cScene44::kCableCarHandle;
constexpr int kSpyglass = cScene44::kSpyglass;
// Seen in two roles: as the parameter of the back-target posts, and as an event of its own once
// kLeaveToParent has fired.
constexpr int kBackToParent = 110104;

class cScene44Test : public DataDrivenSceneTest<cScene44> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene44>::SetUp();
        InstallGameParts(0);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // scene files.
        ASSERT_GT(WriteSceneFiles(), 0);
    }

    cHiddenObjectManager& Lists() { return m_scene.GetHiddenObjects(); }
    // Bit 0 of the parent's interest mask, the same bit that SetMapInterest(0) sets.
    bool ParentMark() { return (Record(kParent).map_sceneDiscoveredInterests & 1) != 0; }
    std::set<int> ActiveSets() { return scenekit_test::ActiveSets(Lists()); }
    std::vector<int> ActiveIds() { return scenekit_test::ActiveIds(Lists()); }
    // Every component of the range: shown and enabled as asked.
    void ExpectScenery(int first, int last, bool on)
    {
        // Both ends count, and every id between them must exist, because the result of Find is
        // used directly.
        for (int id = first; id <= last; ++id) {
            EXPECT_EQ(Find(kGuid, id)->IsVisible(), on) << id;
            EXPECT_EQ(Find(kGuid, id)->IsEnabled(), on) << id;
        }
    }
    void FindAll()
    {
        // Index 0 is read afresh each time because a click takes the found object out of the
        // active list. The loop ends only if every click shrinks that list.
        while (Lists().GetActiveCount() > 0)
            HudHOList::Click(Lists().GetActiveAt(0)->window);
    }
    // Lets the mixer play the seconds of sound; the players report what ended.
    void Mix(double seconds)
    {
        // Falls back to 44100 when no output rate is reported, so the frame count stays above
        // zero.
        const int rate = plat::sound::OutputRate() > 0 ? plat::sound::OutputRate() : 44100;
        // Two floats for each of the 1024 frames in a block.
        std::vector<float> out(2 * 1024);
        // Works in whole blocks and so rounds up: 1.0 s at 44100 takes 44 blocks, 45056 frames or
        // about 1.02 s. Keep such slack in mind when checking close to a sound's end.
        for (int frames = static_cast<int>(seconds * rate); frames > 0; frames -= 1024)
            plat::sound::MixManual(out.data(), 1024);
        cSoundEngine::Instance().Update();
        UpdateSoundPlayers(&cEventQueue::Instance());
    }
    // The posts of one id as (param) in order.
    std::vector<int> Params(int id)
    {
        std::vector<int> out;
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == id)
                out.push_back(e.param);
        return out;
    }
};

TEST_F(cScene44Test, AFreshProfileOpensTheFirstRoundOfNineWithItsOwnScenery)
{
    EnterScene();
    EXPECT_EQ(m_scene.GetRound(), 0);
    EXPECT_EQ(Lists().GetActiveCount(), cScene44::kFirstRoundCount);
    EXPECT_EQ(ActiveSets(), std::set<int>{cScene44::kFirstSet});
    ExpectScenery(cScene44::kSecondRoundSceneryFirst, cScene44::kSecondRoundSceneryLast, false);
    ExpectScenery(cScene44::kFirstRoundSceneryFirst, cScene44::kFirstRoundSceneryLast, true);
    EXPECT_TRUE(ParentMark());

    // The framework's own reset first, then the scene's back target and layout, and last the
    // state change with the parent.
    EXPECT_EQ(Params(EVT_SET_BACK_TARGET_HO), (std::vector<int>{-1, kBackToParent}));
    EXPECT_EQ(Recorder().Ids({EVT_SET_BACK_TARGET_HO, EVT_HUD_NORMAL_MODE}),
              (std::vector<int>{EVT_SET_BACK_TARGET_HO, EVT_HUD_NORMAL_MODE, EVT_SET_BACK_TARGET_HO,
                                EVT_HUD_NORMAL_MODE}));
    // Taking the last of the filtered ids proves that the state change follows both normal-mode
    // posts.
    EXPECT_EQ(Recorder().Ids({EVT_HUD_NORMAL_MODE, EVT_SCENE_STATE_CHANGED}).back(), EVT_SCENE_STATE_CHANGED);
    EXPECT_EQ(Recorder().Last(EVT_SCENE_STATE_CHANGED)->param, kParent);
    EXPECT_FALSE(Recorder().Saw(EVT_SET_BACK_TARGET)) << "a round is no location";
    EXPECT_TRUE(Recorder().Saw(EVT_HO_ROUND_READY));

    // The comment spot is set for press, hover and drag-over.
    ExpectSpot(kGuid, cScene44::kCommentSpot, cScene44::kCommentPressed, EVT_CURSOR_ZOOM);
    EXPECT_EQ(Find(kGuid, cScene44::kCommentSpot)->GetDragOverEvent(0.0f, 0.0f), EVT_CURSOR_ZOOM);
}

TEST_F(cScene44Test, TheLastFlightWithNineSlotsHiddenEndsTheRoundAndGivesTheHandle)
{
    EnterScene();
    // Read before FindAll, which empties the active list; the id is needed afterwards for the
    // closing post.
    const int last = Lists().GetActiveAt(Lists().GetActiveCount() - 1)->GetId();
    FindAll();
    // Finding every object is not enough: the round ends only when the HUD reports the last one
    // done.
    EXPECT_FALSE(Record().visited);

    // Too few slots hidden, or a window of no object of the round: nothing ends.
    Recorder().Clear();
    HudHOList::HideSlots(8);
    HudHOList::PostObjectDone(last);
    // Ten is more than the nine used below, so here the count is not too low and the scenery id is
    // what gets refused.
    HudHOList::HideSlots(10);
    HudHOList::PostObjectDone(cScene44::kFirstRoundSceneryFirst);
    EXPECT_FALSE(Recorder().Saw(EVT_ITEM_RECEIVED));
    EXPECT_FALSE(Record().visited);

    HudHOList::HideSlots(9);
    HudHOList::PostObjectDone(last);
    EXPECT_TRUE(Record().visited);
    EXPECT_TRUE(Record().originalActiveItems.empty());
    EXPECT_TRUE(Record().activeItems.empty());
    EXPECT_EQ(Lists().GetActiveCount(), 0);
    EXPECT_FALSE(ParentMark());
    // The filter keeps order and repeats, so this demands exactly one save and one reward, with
    // the save first.
    EXPECT_EQ(Recorder().Ids({EVT_SAVE_PROFILE, EVT_ITEM_RECEIVED}),
              (std::vector<int>{EVT_SAVE_PROFILE, EVT_ITEM_RECEIVED}));
    const sItemReceived* reward = Recorder().Last(EVT_ITEM_RECEIVED)->Payload<sItemReceived>();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->itemId, kHandle);
    EXPECT_EQ(reward->flags, 257);
    EXPECT_TRUE(cScene44::WasVisited());
}

TEST_F(cScene44Test, WithTheHandleFoundTheSecondRoundDrawsEightAndResumesAfterThreeFinds)
{
    Profile().Found(kHandle);
    EnterScene();
    EXPECT_EQ(m_scene.GetRound(), 1);
    EXPECT_EQ(Lists().GetActiveCount(), cScene44::kSecondRoundCount);
    EXPECT_EQ(ActiveSets(), std::set<int>{cScene44::kSecondSet});
    ExpectScenery(cScene44::kFirstRoundSceneryFirst, cScene44::kFirstRoundSceneryLast, false);
    ExpectScenery(cScene44::kSecondRoundSceneryFirst, cScene44::kSecondRoundSceneryLast, true);

    std::vector<int> found;
    for (int i = 0; i < 3; ++i) {
        // The id has to be read before the click, since afterwards index 0 holds another object.
        found.push_back(Lists().GetActiveAt(0)->GetId());
        HudHOList::Click(Lists().GetActiveAt(0)->window);
    }
    const std::vector<int> left = ActiveIds();
    LeaveScene();

    // The second visit is built from the record alone.
    EnterScene();
    EXPECT_EQ(m_scene.GetRound(), 1);
    // Compares order as well as content: the five ids left of eight must come back in the same
    // sequence.
    EXPECT_EQ(ActiveIds(), left);
    // The original count stays at eight although only five objects are still active.
    EXPECT_EQ(static_cast<int>(Lists().GetOriginalCount()), cScene44::kSecondRoundCount);
    for (int id : found) {
        EXPECT_FALSE(Find(kGuid, id)->IsVisible()) << id;
        EXPECT_FALSE(Find(kGuid, id)->IsEnabled()) << id;
    }
    ExpectScenery(cScene44::kFirstRoundSceneryFirst, cScene44::kFirstRoundSceneryLast, false);

    FindAll();
    HudHOList::HideSlots(10);
    HudHOList::PostObjectDone(left.back());
    EXPECT_EQ(Recorder().Last(EVT_ITEM_RECEIVED)->Payload<sItemReceived>()->itemId, kSpyglass);
}

TEST_F(cScene44Test, WithBothRewardsFoundTheSceneOnlySendsThePlayerBackThroughSceneTwentyThree)
{
    // What scene 23's body posts on its own.
    cScene23::SetBackTarget();
    std::vector<std::pair<int, int>> scene23;
    for (const sRecordedEvent& e : Recorder().All())
        scene23.emplace_back(e.id, e.param);
    ASSERT_EQ(scene23.size(), 4u);
    Recorder().Clear();

    Profile().Found(kHandle).Found(kSpyglass);
    // Set beforehand so that the later check proves the scene clears the mark, not merely that it
    // never set it.
    Record(kParent).SetMapInterest(0);
    EnterScene();
    EXPECT_EQ(m_scene.GetRound(), -1);
    EXPECT_EQ(Lists().GetActiveCount(), 0);
    EXPECT_FALSE(Recorder().Saw(EVT_HO_ROUND_READY));
    EXPECT_FALSE(Recorder().Saw(EVT_SET_BACK_TARGET_HO));
    // One range spans the scenery of both rounds, which relies on the first round having the lower
    // ids.
    ExpectScenery(cScene44::kFirstRoundSceneryFirst, cScene44::kSecondRoundSceneryLast, false);
    EXPECT_FALSE(ParentMark());

    std::vector<std::pair<int, int>> mode;
    for (const sRecordedEvent& e : Recorder().All())
        if (e.id == EVT_SET_BACK_TARGET || e.id == EVT_PUZZLE_MODE_OFF || e.id == EVT_SKIP_DISABLE ||
            e.id == EVT_HUD_NORMAL_MODE)
            mode.emplace_back(e.id, e.param);
    const std::vector<std::pair<int, int>> first{
        {EVT_SET_BACK_TARGET, -1}, {EVT_PUZZLE_MODE_OFF, -1}, {EVT_SKIP_DISABLE, -1}, {EVT_HUD_NORMAL_MODE, -1}};
    // Fatal, because the iterators below split the list at four: the framework's reset first, then
    // the same four posts as scene 23.
    ASSERT_EQ(mode.size(), 8u);
    using Posts = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Posts(mode.begin(), mode.begin() + 4), first);
    EXPECT_EQ(Posts(mode.begin() + 4, mode.end()), scene23);
    EXPECT_EQ(scene23.front(), std::make_pair(EVT_SET_BACK_TARGET, kBackToParent));
    EXPECT_EQ(Recorder().Last(EVT_SCENE_STATE_CHANGED)->param, kParent);

    EXPECT_NEAR(RunUntil(cScene44::kLeaveToParent, 1.0), 0.5, 0.02);
    ASSERT_TRUE(Recorder().Saw(kBackToParent));
    EXPECT_EQ(Recorder().Last(kBackToParent)->param, -1);
}

TEST_F(cScene44Test, TheSpotRestartsItsSoundAndShowsTheHint)
{
    OpenSound();
    HearSoundEvents();
    EnterScene();
    Click(kGuid, cScene44::kCommentSpot);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(cScene44::kCommentSound));
    const sRecordedEvent* text = Recorder().Last(EVT_SHOW_TEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text->Payload<std::wstring>(), L"The spray of the waterfall hides more than it shows.");
    EXPECT_EQ(text->param, 0);

    // The 1.2 s sound pressed again after 1 s starts over, so it still plays at 1.5 s.
    Mix(1.0);
    Click(kGuid, cScene44::kCommentSpot);
    Mix(0.5);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(cScene44::kCommentSound));
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 2);
    // Now about 1.5 s past the restart, beyond the sound's 1.2 s, so it must have ended.
    Mix(1.0);
    EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(cScene44::kCommentSound));
}

TEST_F(cScene44Test, BackReachesNeitherTheSceneObjectsNorTheFrameworkWhileOthersDo)
{
    EnterScene();
    auto* probe = new ProbeObject;
    m_scene.Add(probe, 8);
    Post(EVT_BACK);
    // The control: without an event that does arrive, a zero count for EVT_BACK could just mean
    // that the probe hears nothing.
    Post(EVT_SCENE_STATE_CHANGED, nullptr, 7);
    EXPECT_EQ(probe->seen[EVT_BACK], 0);
    EXPECT_EQ(probe->seen[EVT_SCENE_STATE_CHANGED], 1);
    EXPECT_EQ(probe->seen[cScene44::kCommentPressed], 0);
}

TEST_F(cScene44Test, ReleaseLeavesNothingOfTheSceneBehind)
{
    OpenSound();
    // With both rewards found, entry schedules the leave step half a second ahead, so there is a
    // pending step for the release to cancel.
    Profile().Found(kHandle).Found(kSpyglass);
    EnterScene();
    cEventQueue::Instance().Post(16001, nullptr, -1, 2.0f);
    cEventQueue::Instance().Post(Step(3), nullptr, -1, 1.0f);
    cEventQueue::Instance().Post(107000, nullptr, -1, 1.0f); // another cartridge's
    // Cleared just before leaving, so the footsteps count below covers the release alone.
    Recorder().Clear();
    LeaveScene();
    EXPECT_EQ(Recorder().Count(EVT_FOOTSTEPS), 1);
    EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 1);
    EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
    EXPECT_EQ(Lists().GetObjectCount(), 0);
    EXPECT_FALSE(Actions::ActionList::Exists());
    // Longer than the longest delay posted above, 2.0 s, so any event that survived the release
    // would have arrived by now.
    Run(2.5);
    EXPECT_FALSE(Recorder().Saw(cScene44::kLeaveToParent)) << "the way back was left pending";
    EXPECT_FALSE(Recorder().Saw(kBackToParent));
    EXPECT_EQ(Recorder().Count(16001), 0);
    EXPECT_EQ(Recorder().Count(Step(3)), 0);
    // The foreign event must still arrive, which shows that the release cancels selectively and
    // that the queue really ran.
    EXPECT_EQ(Recorder().Count(107000), 1);
}

} // namespace
