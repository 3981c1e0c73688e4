/*
 * Runs a two-round hidden object scene from generated files and checks what a visit draws, posts,
 * stores and gives back. The fixture writes the files before each test; a test then enters the
 * scene, clicks objects or posts events, leaves, and reads the event recorder, the profile and the
 * GUI. The scene object outlives a visit, so what carries over is its own fields and the profile:
 * the stored objects, the rewards found and the mark on the parent's map. Clearing the recorder
 * separates the events of entering from those under test.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/ErrorLogCapture.h"
#include "support/scenekit/HudHOList.h"

#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/actions/ActionList.h"
#include "game/framework/sceneCoords.h"
#include "game/scenekit/cHiddenObjectScene.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace scenekit_test;

namespace {

constexpr int kScene = 44;
constexpr int kGuid = 164900;
constexpr int kParent = 22;
constexpr int kCable = 500159;
constexpr int kSpyglass = 500148;
constexpr int kSpot = 152;
constexpr int kComment = 16005;
constexpr int kLeaveLater = 16004;

// Guids count up from first, with x 60 apart and menuY 20 apart: Objects(200, 9) gives 200 to 208
// at x 200 to 680. The two calls in the manifest must keep their guid ranges apart, since tests
// look objects up by guid.
std::string Objects(int first, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += "          <object guid=\"" + std::to_string(first + i) + "\" x=\"" + std::to_string(200 + 60 * i) +
               "\" y=\"300\" texture=\"obj.png\" clear_tex=\"obj.png\" searched_tex=\"list.png\""
               " found_tex=\"list.png\" menuX=\"10\" menuY=\"" + std::to_string(20 * i) + "\"/>\n";
    return out;
}

// Scene 44's shape: a spot and a set of nine and one of eight objects, each set exactly its
// round's count, so every draw takes the whole set.
std::string Manifest()
{
    // An unindented line names a file and its kind, and the indented lines below it are the
    // content. Six such headers are what the fixture's count of written files expects. The spot is
    // written inactive, so finding it enabled later proves that the scene turned it on.
    return "data/Scene44/scene.mis xml\n"
           "    <scene dictionary=\"text.txt\">\n"
           "      <layers>\n"
           "        <layer>\n"
           "          <hotlink guid=\"152\" x=\"600\" y=\"500\" w=\"80\" h=\"80\" active=\"false\"/>\n"
           "        </layer>\n"
           "        <layer>\n" +
           Objects(200, 9) +
           "        </layer>\n"
           "        <layer>\n" +
           Objects(300, 8) +
           "        </layer>\n"
           "      </layers>\n"
           "    </scene>\n"
           "data/Scene44/animations.anim text\n"
           "    <?xml version=\"1.0\"?>\n"
           "    <actions>\n"
           "      <action name=\"delay\" id=\"100\" time=\"30\" auto=\"true\"/>\n"
           "    </actions>\n"
           "data/Scene44/text.txt table\n"
           "    hint0=Something glints under the water.\n"
           "    task8=Eight left\n"
           "data/Scene44/obj.png png size=40x40\n"
           "data/Scene44/list.png png size=60x30\n"
           "data/Scene44/312.ogg ogg length=0.2\n";
}

// Each round is given as reward, object count and set number: round 0 draws nine objects of set 1
// for kCable, round 1 eight of set 2 for kSpyglass. The overrides record calls and add a lock, so
// tests can see and steer the choice of round.
class RoundsScene : public cHiddenObjectScene {
public:
    RoundsScene()
        : cHiddenObjectScene(kScene, kGuid, kParent, "data/Scene44/", {{kCable, 9, 1}, {kSpyglass, 8, 2}})
    {
        // Both ends of the range are 312, the single sound the manifest writes.
        SetSceneSounds(312, 312);
        SetAmbience(105033);
        // Interest 0 is bit 0 of the parent record's discovered interests, the bit ParentMark
        // tests.
        SetParentMapInterest(0);
        SetFootstepSurface(1);
        CancelRangeOnRelease(16000, 16001);
    }

    // Round indices in the order they were prepared. Nothing here empties it between visits.
    std::vector<int> prepared;
    int backsHeard = 0;
    bool lockOpen = true;

    using cHiddenObjectScene::PostTaskBubble;
    using cHiddenObjectScene::SparkleSpot;

protected:
    // The lock can withhold a round but not force one: with it open, the base class still decides.
    bool IsRoundOffered() const override { return lockOpen && cHiddenObjectScene::IsRoundOffered(); }
    void OnRoundPrepared(int round) override
    {
        prepared.push_back(round);
        SetSpot(kSpot, kComment, EVT_CURSOR_ZOOM);
    }
    void OnAllRoundsDone() override
    {
        // The trip back takes two steps: kLeaveLater arrives after half a second, and OnSceneEvent
        // answers it with the parent's travel event.
        cHiddenObjectScene::OnAllRoundsDone();
        cEventQueue::Instance().Post(kLeaveLater, nullptr, -1, 0.5f);
    }
    // True means the event is taken; false leaves it to the rest of the scene's handling.
    bool OnSceneEvent(int eventId, void*, int) override
    {
        switch (eventId) {
        case EVT_BACK:
            ++backsHeard;
            return true;
        case kComment:
            RestartSound(312);
            ShowComment(L"hint0");
            return true;
        case kLeaveLater:
            cEventQueue::Instance().Post(SceneNumberToTravelEvent(kParent), nullptr, -1);
            return true;
        default:
            return false;
        }
    }
};

class cHiddenObjectSceneTest : public DataDrivenSceneTest<RoundsScene> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<RoundsScene>::SetUp();
        UseManifest(Manifest());
        // A fatal failure here keeps the test body from running against an incomplete folder.
        ASSERT_EQ(WriteSceneFiles(), 6);
    }
    cHiddenObjectManager& Lists() { return m_scene.GetHiddenObjects(); }
    // Duplicates collapse, so nine objects of set 1 give {1}, and one object from another set
    // would show as a second entry.
    std::set<int> ActiveSets()
    {
        std::set<int> sets;
        for (int i = 0; i < Lists().GetActiveCount(); ++i)
            sets.insert(Lists().GetActiveAt(i)->GetSetNumber());
        return sets;
    }
    bool ParentMark() { return (Profile().Get().GetSceneRecord(kParent).map_sceneDiscoveredInterests & 1) != 0; }
    // A found object drops off the active list, so index 0 is the next one each time. The loop
    // relies on that: a click that removed nothing would make it run forever.
    void FindAll()
    {
        while (Lists().GetActiveCount() > 0)
            HudHOList::Click(Lists().GetActiveAt(0)->window);
    }
};

TEST_F(cHiddenObjectSceneTest, AFreshVisitOpensTheFirstRoundAndPointsBackAtTheParent)
{
    EnterScene();
    EXPECT_EQ(m_scene.GetRound(), 0);
    // A single entry also shows that the round was prepared once, not twice.
    EXPECT_EQ(m_scene.prepared, std::vector<int>{0});
    EXPECT_EQ(Lists().GetActiveCount(), 9);
    EXPECT_EQ(ActiveSets(), std::set<int>{1});
    EXPECT_TRUE(ParentMark());
    EXPECT_TRUE(Recorder().Saw(EVT_HO_LIST_SHOW));
    const sRecordedEvent* back = Recorder().Last(EVT_SET_BACK_TARGET_HO);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->param, SceneNumberToTravelEvent(kParent));
    // Ids keeps the recorded order, so this checks that the state change for the parent comes
    // after the back target and the HUD mode.
    EXPECT_EQ(Recorder().Ids({EVT_SET_BACK_TARGET_HO, EVT_HUD_NORMAL_MODE, EVT_SCENE_STATE_CHANGED}).back(),
              EVT_SCENE_STATE_CHANGED);
    EXPECT_EQ(Recorder().Last(EVT_SCENE_STATE_CHANGED)->param, kParent);
    EXPECT_FALSE(Recorder().Saw(EVT_SKIP_ENABLE));
    EXPECT_TRUE(Find(kGuid, kSpot)->IsEnabled());
}

TEST_F(cHiddenObjectSceneTest, TheLastFlightEndsTheRoundClearsTheMarkAndHandsOverTheReward)
{
    EnterScene();
    FindAll();
    // Cleared after the clicks, so the order checked below holds just what ending the round posts.
    Recorder().Clear();
    // The clicks empty the active list, but the round ends when the last flight reports. 208 is
    // the last guid of the first set.
    HudHOList::HideSlots(9);
    HudHOList::PostObjectDone(208);

    EXPECT_TRUE(Profile().Get().GetSceneRecord(kScene).visited);
    EXPECT_TRUE(Profile().Get().GetSceneRecord(kScene).originalActiveItems.empty());
    EXPECT_FALSE(ParentMark());
    // The profile is saved before the reward is handed over.
    EXPECT_EQ(Recorder().Ids({EVT_SAVE_PROFILE, EVT_SCENE_STATE_CHANGED, EVT_ITEM_RECEIVED}),
              (std::vector<int>{EVT_SAVE_PROFILE, EVT_SCENE_STATE_CHANGED, EVT_ITEM_RECEIVED}));
    const sItemReceived* reward = Recorder().Last(EVT_ITEM_RECEIVED)->Payload<sItemReceived>();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->itemId, kCable);
    EXPECT_EQ(reward->flags, 257);
}

TEST_F(cHiddenObjectSceneTest, ASecondVisitResumesTheRoundAndTheNextDrawsTheSecondSet)
{
    EnterScene();
    std::vector<int> found;
    for (int i = 0; i < 3; ++i) {
        // The id has to be read before the click, which takes this object out of index 0.
        found.push_back(Lists().GetActiveAt(0)->GetId());
        HudHOList::Click(Lists().GetActiveAt(0)->window);
    }
    LeaveScene();
    EnterScene();
    // Nine drawn less three found. The found ones must also stay hidden and disabled in the newly
    // loaded scene.
    EXPECT_EQ(Lists().GetActiveCount(), 6);
    for (int id : found) {
        EXPECT_FALSE(Find(kGuid, id)->IsVisible()) << id;
        EXPECT_FALSE(Find(kGuid, id)->IsEnabled()) << id;
    }
    FindAll();
    HudHOList::HideSlots(9);
    HudHOList::PostObjectDone(200);
    LeaveScene();

    // Owning its reward is what closes round 0; the next visit then goes on to round 1.
    Profile().Found(kCable);
    EnterScene();
    EXPECT_EQ(m_scene.GetRound(), 1);
    EXPECT_EQ(Lists().GetActiveCount(), 8);
    EXPECT_EQ(ActiveSets(), std::set<int>{2});
    Recorder().Clear();
    // The count picks the text: eight active objects lead to the key task8, "Eight left" in the
    // text table.
    EXPECT_TRUE(m_scene.PostTaskBubble(Lists().GetActiveCount(), 0, 100));
    EXPECT_EQ(Recorder().Last(EVT_TASK_BUBBLE)->Payload<TaskPopupParams>()->text, L"Eight left");
}

TEST_F(cHiddenObjectSceneTest, WithEveryRewardFoundTheSceneOnlySendsThePlayerBack)
{
    Profile().Found(kCable).Found(kSpyglass);
    // Set by hand before entering, so its absence afterwards shows that the visit cleared it.
    Profile().Get().GetSceneRecord(kParent).SetMapInterest(0);
    EnterScene();
    EXPECT_EQ(m_scene.GetRound(), -1);
    EXPECT_TRUE(m_scene.prepared.empty());
    EXPECT_EQ(Lists().GetActiveCount(), 0);
    EXPECT_FALSE(Recorder().Saw(EVT_HO_ROUND_READY));
    EXPECT_FALSE(Recorder().Saw(EVT_SET_BACK_TARGET_HO));
    EXPECT_EQ(Recorder().Ids({EVT_SET_BACK_TARGET, EVT_PUZZLE_MODE_OFF, EVT_SKIP_DISABLE, EVT_HUD_NORMAL_MODE}),
              (std::vector<int>{EVT_SET_BACK_TARGET, EVT_PUZZLE_MODE_OFF, EVT_SKIP_DISABLE, EVT_HUD_NORMAL_MODE}));
    EXPECT_FALSE(ParentMark());
    const int travel = SceneNumberToTravelEvent(kParent);
    // The half second is the delay OnAllRoundsDone gives kLeaveLater.
    EXPECT_NEAR(RunUntil(travel, 1.0), 0.5, 0.02);
}

TEST_F(cHiddenObjectSceneTest, ARoundTheSceneDoesNotOfferYetIsNeitherDrawnNorResumed)
{
    EnterScene();
    HudHOList::Click(Lists().GetActiveAt(0)->window);
    LeaveScene();
    // Closed between visits, with round 0 already stored and one of its nine objects found. The
    // scene must then report -1, as it does with no round left, and keep the eight stored objects.
    m_scene.lockOpen = false;
    Recorder().Clear();
    EnterScene();
    EXPECT_EQ(m_scene.GetRound(), -1);
    EXPECT_EQ(Lists().GetActiveCount(), 0);
    EXPECT_FALSE(Recorder().Saw(EVT_HO_ROUND_READY));
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, SceneNumberToTravelEvent(kParent));
    // The stored round waits in the record for the visit that offers it.
    EXPECT_EQ(Profile().Get().GetSceneRecord(kScene).activeItems.size(), 8u);
}

TEST_F(cHiddenObjectSceneTest, TheSceneTakesItsOwnEventsBeforeActionsAndObjects)
{
    EnterScene();
    Recorder().Clear();
    Post(kComment);
    const sRecordedEvent* text = Recorder().Last(EVT_SHOW_TEXT);
    ASSERT_NE(text, nullptr);
    // ShowComment was given the key hint0; the event carries the text found for it.
    EXPECT_EQ(*text->Payload<std::wstring>(), L"Something glints under the water.");
    Post(EVT_BACK);
    EXPECT_EQ(m_scene.backsHeard, 1);
}

TEST_F(cHiddenObjectSceneTest, ASpotSparklesOnOneWindowAVisitAndNotWhileDisabled)
{
    EnterScene();
    Recorder().Clear();
    iGUIComponent* window = m_scene.SparkleSpot(kSpot, 640, 540);
    ASSERT_NE(window, nullptr);
    // The window's id is 5000 plus the spot's guid, here 5152.
    EXPECT_EQ(window->GetId(), 5000 + kSpot);
    EXPECT_EQ(m_scene.SparkleSpot(kSpot, 640, 540), window) << "refreshed, the spot keeps its window";
    EXPECT_EQ(CountInGroup(kGuid, 5000 + kSpot), 1);
    // Two calls post two sparkles but share one window.
    ASSERT_EQ(Recorder().Count(EVT_SHOW_SPARKLE), 2);
    const cSparkleRecord* sparkle = Recorder().Last(EVT_SHOW_SPARKLE)->Payload<cSparkleRecord>();
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->target, Find(kGuid, kSpot));
    EXPECT_EQ(sparkle->sparkleWindow, window);
    EXPECT_FLOAT_EQ(sparkle->x, ToScenePoint(640, 540).x);
    EXPECT_FLOAT_EQ(sparkle->y, ToScenePoint(640, 540).y);

    // A disabled spot returns null and posts nothing, so the count stays at two.
    Find(kGuid, kSpot)->SetEnabled(false);
    EXPECT_EQ(m_scene.SparkleSpot(kSpot, 640, 540), nullptr);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_SPARKLE), 2);

    // The next visit makes its own window, once.
    LeaveScene();
    EnterScene();
    // The spot is enabled again on the new visit, although the last one ended with it disabled.
    EXPECT_NE(m_scene.SparkleSpot(kSpot, 640, 540), nullptr);
    EXPECT_NE(m_scene.SparkleSpot(kSpot, 640, 540), nullptr);
    EXPECT_EQ(CountInGroup(kGuid, 5000 + kSpot), 1);
}

TEST_F(cHiddenObjectSceneTest, ReleaseLeavesNothingOfTheVisitPending)
{
    EnterScene();
    // Three delayed events follow: one in the range given to CancelRangeOnRelease, one private to
    // the scene, and one foreign event that must survive.
    Post(kLeaveLater - 4, nullptr, -1); // 16000 as the scene file's objects post it
    cEventQueue::Instance().Post(16001, nullptr, -1, 2.0f);
    cEventQueue::Instance().Post(ScenePrivateEvent(kScene, 3), nullptr, -1, 1.0f);
    cEventQueue::Instance().Post(107000, nullptr, -1, 1.0f); // another cartridge's
    Recorder().Clear();
    LeaveScene();
    EXPECT_EQ(Recorder().Count(EVT_FOOTSTEPS), 1);
    EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 1);
    EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
    EXPECT_EQ(Lists().GetObjectCount(), 0);
    // Longer than the longest delay of 2 s, so an event that was not cancelled would have been
    // recorded by now.
    Run(2.5);
    EXPECT_EQ(Recorder().Count(16001), 0);
    EXPECT_EQ(Recorder().Count(ScenePrivateEvent(kScene, 3)), 0);
    EXPECT_EQ(Recorder().Count(107000), 1);
}

// A round whose folder has no action file and a sound outside its numbered range.
class QuietScene : public RoundsScene {
public:
    // The RoundsScene constructor has already run, so these calls adjust a finished setup.
    QuietScene()
    {
        SetActionsFile(nullptr);
        AddSceneSound(497);
    }
};

class cHiddenObjectSceneWithoutActionsTest : public DataDrivenSceneTest<QuietScene> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<QuietScene>::SetUp();
        std::string manifest = Manifest();
        const std::size_t actions = manifest.find("data/Scene44/animations.anim");
        const std::size_t texts = manifest.find("data/Scene44/text.txt");
        // Cuts from the action file's header up to the text file's, which relies on the two being
        // neighbours in the manifest.
        manifest.erase(actions, texts - actions);
        UseManifest(manifest + "data/Scene44/497.ogg ogg length=0.2\n");
        // Still six: the action file is gone and 497.ogg is added.
        ASSERT_EQ(WriteSceneFiles(), 6);
    }
};

TEST_F(cHiddenObjectSceneWithoutActionsTest, NoActionListIsMadeAndTheLoneSoundComesAndGoesWithTheVisit)
{
    OpenSound();
    // Capturing starts before the scene is entered, so an error raised while loading counts too.
    ErrorLogCapture errors;
    EnterScene();
    EXPECT_FALSE(Actions::ActionList::Exists());
    Run(0.5);
    // An event from the scene's own range must not bring an action list into being either.
    Post(16001);
    EXPECT_FALSE(Actions::ActionList::Exists());
    EXPECT_TRUE(cSoundEngine::Instance().IsLoaded(497));
    EXPECT_TRUE(cSoundEngine::Instance().IsLoaded(312));
    EXPECT_EQ(m_scene.GetHiddenObjects().GetActiveCount(), 9);
    LeaveScene();
    RunWithSound(0.1);
    EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(497));
    EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(312));
    EXPECT_FALSE(Actions::ActionList::Exists());
    EXPECT_EQ(errors.ErrorsFrom("ActionList"), 0) << "no action file is asked for";
}

} // namespace
