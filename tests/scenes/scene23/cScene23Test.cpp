/*
 * Plays scene 23 from its data files and checks what the player would see and hear and what gets
 * recorded. A test first puts progress into the profile and the scene records, then enters the
 * scene, opens close-ups, clicks spots or posts events, and lets time run. Results are read back
 * from the windows, the record bits, the running actions, the sound engine and the recorder of
 * posted events. Progress set before EnterScene shapes the visit, while a change made during it
 * reaches the windows through a refresh. Records outlive a visit, so several tests leave and enter
 * again to check what was kept.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cVFXFireflySwarm.h"
#include "game/framework/gameobjects/cSOGameObject.h"
#include "game/framework/sceneCoords.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/sceneLeaveSteps.h"
#include "game/scenes/scene23/cScene23.h"
#include "game/state/cSceneRecord.h"
#include "game/state/cSceneTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene23;
constexpr int kScene = 23;
// Group, event and bit ids come from the scene class, but window ids such as 149 are written out
// in the tests. Renumbering a window in the scene's files therefore means changing them here too.
constexpr int kGuid = S::kGuid;
constexpr int kKids = S::kKidsGroup;
constexpr int kWorkshop = S::kWorkshopGroup;

class cScene23Test : public DataDrivenSceneTest<cScene23> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene23>::SetUp();
        InstallGameParts(kGameObjects);
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on to look
        // for windows when no scene files were written.
        ASSERT_GT(WriteSceneFiles(), 0);
    }

    // Bit n of the mask, counted from 0: a mask of 5 (binary 101) gives true for 0 and 2 and false
    // for 1. n must be less than the mask's width in bits, since a larger shift is undefined.
    bool Interest(int n) { return (Record().map_sceneDiscoveredInterests >> n) & 1; }
    // The factors of all owners multiplied together, so a single owner at 0 silences the music
    // whatever the others hold. A test that expects 1 therefore checks that no owner is still
    // holding the music down.
    float Music() { return cSoundEngine::Instance().GetModifierProduct(0); }
    // The kit's check, and the same cursor while an object is dragged over it.
    void ExpectSpot(int group, int id, int click, int cursor)
    {
        // The qualified name is needed: this method hides the base one, and a plain call would
        // call itself without end.
        DataDrivenSceneTest<cScene23>::ExpectSpot(group, id, click, cursor);
        if (iGUIComponent* c = Find(group, id)) {
            EXPECT_EQ(c->GetDragOverEvent(0.0f, 0.0f), cursor) << id;
        }
    }
    // ASSERT_NE returns from this helper only. The calling test records the failure and carries on
    // with its next line.
    void ExpectDisabled(int group, int id)
    {
        iGUIComponent* c = Find(group, id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_FALSE(c->IsEnabled()) << id;
    }
    // Position of the first component with this id, or -1 when the group or the id is not there.
    // The null check sits in the loop condition, so an absent group ends the loop before its first
    // pass.
    int IndexInGroup(int group, int id)
    {
        cGUIMenu* menu = Gui().FindGroup(group);
        for (int i = 0; menu && i < menu->GetComponentCount(); ++i)
            if (menu->GetComponentAt(i)->GetId() == id)
                return i;
        return -1;
    }
    // The sparkle windows posted for the spot since the recorder was cleared.
    std::vector<int> SparkleWindows(int spot)
    {
        // One entry for each matching event, in the order of posting, so a window that is posted
        // again by a refresh appears again. The payload is read as a sparkle record only after the
        // event id matches, because other events carry other types.
        std::vector<int> ids;
        for (const sRecordedEvent& e : Recorder().All()) {
            const cSparkleRecord* s = e.id == EVT_SHOW_SPARKLE ? e.Payload<cSparkleRecord>() : nullptr;
            if (s && s->target && s->target->GetId() == spot)
                ids.push_back(s->sparkleWindow->GetId());
        }
        return ids;
    }
    // The close-up as the HUD puts it in front on EVT_OPEN_ZOOM.
    void OpenCloseUp(int openEvent, int group)
    {
        Post(openEvent);
        Gui().ShowGroup(group, false, false);
    }
    // Nothing of the visit waits in the queue (cancelled events go at the queue's next update),
    // and what it made and moved is gone or back.
    void ExpectNothingPending()
    {
        // Call this after LeaveScene only: the groups, the action list and the fireflies must all
        // be gone, which is not so during a visit.
        Frame(kFrameStep);
        std::vector<int> live;
        cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) { live.push_back(e.id); });
        EXPECT_TRUE(live.empty()) << live.size() << " pending, the first " << (live.empty() ? 0 : live.front());
        for (int group : {kGuid, kKids, kWorkshop})
            EXPECT_EQ(Gui().FindGroup(group), nullptr) << group;
        EXPECT_FALSE(Actions::ActionList::Exists());
        EXPECT_TRUE(sceneLeave::IsNeutral(*Gui().GetSpriteBatch()));
        EXPECT_EQ(m_scene.GetFireflies(), nullptr);
    }
};

// --- Arrivals and melodies ---

TEST_F(cScene23Test, TheFirstVisitMelodyPlaysOnceAndItsEndBringsTheMusicBack)
{
    // Sound has to be open before the scene is entered, because the melody starts on entry.
    OpenSound();
    HearSoundEvents();
    EnterScene();
    // The bit is set as the melody starts, not when it ends, so a visit cut short still counts as
    // the first one.
    EXPECT_TRUE(Bit(S::kBitFirstMelody));
    EXPECT_TRUE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kFirstMelody));
    EXPECT_FLOAT_EQ(Music(), 0.0f) << "owner 1 holds the music at 0";
    EXPECT_TRUE(m_scene.IsActionRunning(2000));
    EXPECT_FALSE(m_scene.IsActionRunning(2005));

    // The melody reports its end: owner 1 fades back to 1 over 1 s.
    Post(EVT_SCENE_SOUND_STOPPED, nullptr, S::kFirstMelody);
    // Halfway through the 1 s fade. The wide bounds of 0.2 and 0.8 show that the value is on its
    // way without tying the test to exact frame times; the next 0.6 s make 1.1 s, just past the
    // end.
    RunWithSound(0.5);
    EXPECT_GT(Music(), 0.2f);
    EXPECT_LT(Music(), 0.8f);
    RunWithSound(0.6);
    EXPECT_NEAR(Music(), 1.0f, 1e-3);
    LeaveScene();

    // A later visit with the water still held back: the arrival alone.
    EnterScene();
    EXPECT_FALSE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kFirstMelody));
    EXPECT_FLOAT_EQ(Music(), 1.0f);
    EXPECT_TRUE(m_scene.IsActionRunning(2000));
}

// The arrival by the water of scene 22 (record 22 bit 0) and the second arrival's mark (bit 1).
TEST_F(cScene23Test, TheArrivalFollowsTheStory)
{
    struct sCase {
        bool waterRuns;
        bool secondArrivalSeen;
        // Actions that must be running right after entry, and those that must not. The idle list
        // matters as much, since it catches two arrivals started together.
        std::vector<int> running;
        std::vector<int> idle;
    };
    const sCase cases[] = {
        {false, false, {2000}, {101, 103, 2002, 2005}},
        {false, true, {2000}, {101, 103, 2002, 2005}},
        {true, false, {101, 2002}, {103, 2000, 2005}},
        {true, true, {103, 2005}, {101, 2000, 2002}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "water " << c.waterRuns << ", seen " << c.secondArrivalSeen);
        // Both bits are written in every round because the record keeps what the round before left
        // there; the third case, for example, sets the second arrival's mark by itself.
        Record(22).SetBit(0, c.waterRuns);
        Record().SetBit(S::kBitSecondArrival, c.secondArrivalSeen);
        EnterScene();
        for (int id : c.running)
            EXPECT_TRUE(m_scene.IsActionRunning(id)) << id;
        for (int id : c.idle)
            EXPECT_FALSE(m_scene.IsActionRunning(id)) << id;
        // Entering with the water running sets the mark, and entering without it leaves the mark
        // alone: (water 1, seen 0) ends as 1, (water 0, seen 0) stays 0.
        EXPECT_EQ(Bit(S::kBitSecondArrival), c.secondArrivalSeen || c.waterRuns);
        EXPECT_TRUE(m_scene.IsActionRunning(100));
        EXPECT_TRUE(m_scene.IsActionRunning(104));
        LeaveScene();
    }
    // The second arrival happens once: the next visit is the plain one.
    Record(22).SetBit(0, true);
    // The loop left this mark set. Clearing it lets the first of the two real visits set it again,
    // so the second shows the change from action 101 to 103 without the test writing the bit.
    Record().SetBit(S::kBitSecondArrival, false);
    EnterScene();
    LeaveScene();
    EnterScene();
    EXPECT_TRUE(m_scene.IsActionRunning(103));
    EXPECT_FALSE(m_scene.IsActionRunning(101));
}

TEST_F(cScene23Test, TheKidsMelodyPlaysOnTheFirstOpeningAndLeavingGivesItsMusicBack)
{
    OpenSound();
    // With the first melody already heard, owner 1 does not touch the music. It starts at 1, and
    // the later drop to 0 can come only from the kids' melody.
    Profile().Bit(kScene, S::kBitFirstMelody);
    EnterScene();
    ASSERT_FLOAT_EQ(Music(), 1.0f);
    OpenCloseUp(S::kOpenKids, kKids);
    EXPECT_TRUE(Bit(S::kBitKidsMelody));
    EXPECT_TRUE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kKidsMelody));
    EXPECT_FLOAT_EQ(Music(), 0.0f) << "owner 2 holds the music at 0";
    EXPECT_TRUE(m_scene.IsActionRunning(2001));

    // Left mid-melody: the music is back at once, and nothing takes it away later.
    LeaveScene();
    // Checked with no time run since leaving, so the music has to return at once and not through
    // the 1 s fade. The 2 s that follow give a leftover fade or event the time to show itself.
    EXPECT_FLOAT_EQ(Music(), 1.0f);
    Run(2.0);
    EXPECT_FLOAT_EQ(Music(), 1.0f);

    // Nothing was taken, yet the next opening is silent.
    EnterScene();
    OpenCloseUp(S::kOpenKids, kKids);
    EXPECT_FALSE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kKidsMelody));
    EXPECT_FLOAT_EQ(Music(), 1.0f);
}

TEST_F(cScene23Test, TheKidsMelodysEndFadesItsOwnerBackAndADialoguesEndStopsBothMelodies)
{
    OpenSound();
    HearSoundEvents();
    EnterScene();
    OpenCloseUp(S::kOpenKids, kKids);
    // Both melodies have to be playing at this point, or the checks that the dialogue's end stops
    // them would pass without proving anything.
    ASSERT_TRUE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kFirstMelody));
    ASSERT_TRUE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kKidsMelody));
    Post(EVT_DIALOG_ENDED, nullptr, -1);
    RunWithSound(0.6);
    EXPECT_FALSE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kFirstMelody));
    EXPECT_FALSE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kKidsMelody));
    // Both ends were reported: owners 1 and 2 are back at 1 over 1 s.
    RunWithSound(1.1);
    // The product reaches 1 only if both owners have faded back; with one of them left at 0 it
    // would still be 0.
    EXPECT_NEAR(Music(), 1.0f, 1e-3);
}

// --- Scene 69's spot and the fireflies ---

TEST_F(cScene23Test, Scene69sSpotAndTheFirefliesFollowWhatIsLeftToDoThere)
{
    // Adds up the windows under the swarm's 20 consecutive ids. Duplicates count too, so a swarm
    // made twice would give 40 rather than 20.
    auto fireflyWindows = [this] {
        int n = 0;
        for (int id = S::kFirstFireflyWindow; id < S::kFirstFireflyWindow + 20; ++id)
            n += CountInGroup(kGuid, id);
        return n;
    };

    // The second pinwheel found, the energy ball not: nothing left in scene 69.
    Profile().Found(S::kPinwheel2);
    EnterScene();
    ExpectDisabled(kGuid, 149);
    EXPECT_FALSE(Interest(S::kInterestScene69));
    EXPECT_EQ(fireflyWindows(), 0);
    // A spot's sparkle window in the location has the spot's id plus 5000, so 149 gives 5149. It
    // must not be made while the spot is disabled.
    EXPECT_EQ(CountInGroup(kGuid, 5149), 0);
    LeaveScene();

    // The energy ball found and the battery not: the swarm behind 142 and the way to scene 69.
    Profile().Found(S::kEnergyBall);
    EnterScene();
    ExpectSpot(kGuid, 149, 107663, EVT_CURSOR_ZOOM);
    EXPECT_TRUE(Interest(S::kInterestScene69));
    EXPECT_EQ(fireflyWindows(), 20);
    ASSERT_NE(m_scene.GetFireflies(), nullptr);
    EXPECT_EQ(m_scene.GetFireflies()->GetFireflyCount(), 20);
    // The swarm fills the 20 places just before 142, in the order of its ids: with 142 at index
    // 50, the fireflies are at 30 to 49. Without 142 this is -1 and the expected places run from
    // -21 to -2, which IndexInGroup cannot return, so the check fails.
    const int behind = IndexInGroup(kGuid, 142);
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(IndexInGroup(kGuid, S::kFirstFireflyWindow + k), behind - 20 + k) << k;
    EXPECT_EQ(CountInGroup(kGuid, 5149), 1);
    LeaveScene();

    // The battery found too.
    Profile().Found(S::kBattery);
    EnterScene();
    ExpectDisabled(kGuid, 149);
    EXPECT_EQ(fireflyWindows(), 0);
}

// --- The workshop ---

TEST_F(cScene23Test, TheDoorPartGoesIntoTheDoorAndAnEmptyHandHearsTheHint)
{
    OpenSound();
    EnterScene();
    OpenCloseUp(S::kOpenWorkshop, kWorkshop);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kWorkshopLoop));
    ExpectSpot(kWorkshop, 202, S::kUseDoorSpot, EVT_CURSOR_GEARS);
    EXPECT_EQ(Find(kWorkshop, 202)->GetEventTag(), kItemTargetTag) << "the door takes the mouse while the part is held";
    EXPECT_TRUE(Interest(S::kInterestDoor));

    // Nothing held: the comment.
    Click(kWorkshop, 202);
    EXPECT_EQ(LastText(), L"The door is missing a part. It will not close or open like this.");
    EXPECT_FALSE(Bit(S::kBitDoorPart));

    // Another object: nothing here, the HUD returns it.
    Profile().Held(S::kMagicBean);
    // The comment from the empty-handed click is still in the recorder; without clearing it, the
    // count of texts below would be 1 and not 0.
    Recorder().Clear();
    Click(kWorkshop, 202);
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);

    // The door part.
    Profile().Held(S::kDoorPart);
    Click(kWorkshop, 202);
    // Exactly one use since the recorder was cleared, which also shows that the other object did
    // not count as one.
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_TRUE(Bit(S::kBitDoorPart));
    EXPECT_TRUE(Record(24).IsOnMap()) << "scene 24 revealed";
    EXPECT_TRUE(m_scene.IsActionRunning(107));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kDoorPartSound));
    // The spots change with the click itself: 202 goes off and 203 can be clicked while action 107
    // still runs. Only the look of window 161 waits for the refresh.
    ExpectDisabled(kWorkshop, 202);
    EXPECT_FALSE(Find(kWorkshop, 161)->IsVisible()) << "not while the part goes in";
    ExpectSpot(kWorkshop, 203, S::kOpenDoor, EVT_CURSOR_FINGER);

    // The action ends into the close-up's refresh.
    Profile().Held(-1).Used(S::kDoorPart);
    // Long enough for action 107 to end. Window 161 comes back through the refresh that follows
    // the action, so a run that stopped earlier would still find it hidden.
    Run(1.3);
    EXPECT_TRUE(Find(kWorkshop, 161)->IsVisible());
}

TEST_F(cScene23Test, TheWorkshopInOrderLeadsToScene24)
{
    OpenSound();
    HearSoundEvents();
    EnterScene();
    ExpectSpot(kGuid, 147, S::kOpenWorkshop, EVT_CURSOR_ZOOM);
    OpenCloseUp(S::kOpenWorkshop, kWorkshop);

    // The mechanism brings out the recipe part once it has run.
    ExpectSpot(kWorkshop, 201, S::kStartMechanism, EVT_CURSOR_FINGER);
    ExpectDisabled(kWorkshop, 208);
    Click(kWorkshop, 201);
    EXPECT_TRUE(Bit(S::kBitMechanism));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kMechanismSound));
    ExpectDisabled(kWorkshop, 201);
    // The mechanism's bit is set at the click, but the recipe part can be taken only after the
    // action has ended and the close-up has refreshed.
    ExpectDisabled(kWorkshop, 208);
    Run(1.7);
    ExpectSpot(kWorkshop, 208, S::kTakeRecipePart, EVT_CURSOR_HAND);
    // Cleared so that the event read below can come only from taking the recipe part.
    Recorder().Clear();
    Click(kWorkshop, 208);
    EXPECT_TRUE(Bit(S::kBitRecipePart));
    const sRecordedEvent* part = Recorder().Last(EVT_RECIPE_PART_FOUND);
    ASSERT_NE(part, nullptr);
    // Must stop the test here: building a std::wstring from a null pointer is undefined.
    ASSERT_NE(part->data, nullptr);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(part->data)), L"data/Bag/magic_bush.png");
    EXPECT_TRUE(Find(kWorkshop, 168)->IsVisible());
    EXPECT_FLOAT_EQ(Find(kWorkshop, 209)->GetAlpha(), 0.0f);
    EXPECT_FALSE(Interest(S::kInterestRecipePart));

    // The door part, then the door.
    Profile().Held(S::kDoorPart);
    Click(kWorkshop, 202);
    Profile().Held(-1).Used(S::kDoorPart);
    Run(1.3);
    Click(kWorkshop, 203);
    EXPECT_TRUE(Bit(S::kBitDoorOpen));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kDoorSound));
    ExpectDisabled(kWorkshop, 203);
    // While the door opens the way already leads on but keeps its enabled state.
    EXPECT_EQ(Find(kWorkshop, 204)->GetClickEvent(0.0f, 0.0f), SceneNumberToTravelEvent(24));
    // The exit's click event and its enabled state are set at different times. The event changes
    // with the click on the door, the state only with the refresh after the action, so both are
    // checked before and after the run.
    ExpectDisabled(kWorkshop, 204);
    EXPECT_TRUE(Find(kWorkshop, 159)->IsVisible());
    Run(1.7);
    // 110108 is the travel event to scene 24 again, this time written as a number: the same window
    // was compared with SceneNumberToTravelEvent(24) above.
    ExpectSpot(kWorkshop, 204, 110108, EVT_CURSOR_NORTH);
    for (int id : {154, 159, 160, 161, 163})
        EXPECT_FALSE(Find(kWorkshop, id)->IsVisible()) << id;
    EXPECT_TRUE(Find(kGuid, 106)->IsVisible());
    EXPECT_FALSE(Interest(S::kInterestDoor));
    // The bean is still there.
    ExpectSpot(kGuid, 147, S::kOpenWorkshop, EVT_CURSOR_ZOOM);

    // The bean: the close-up and the location at once; 147 becomes the exit to scene 24.
    ExpectSpot(kWorkshop, 229, S::kTakeBean, EVT_CURSOR_HAND);
    Recorder().Clear();
    // Has to come before the click, because the refresh that the click brings reads from the
    // profile whether the bean was found. Marked afterwards, the checks below would still see the
    // bean in its place.
    Profile().Found(S::kMagicBean); // as the HUD marks it on EVT_COLLECT_ITEM
    Click(kWorkshop, 229);
    // The event carries the location's window for the bean, although the click was on a spot of
    // the close-up.
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Find(kGuid, S::kMagicBean));
    ExpectDisabled(kWorkshop, 229);
    EXPECT_FALSE(Find(kWorkshop, 228)->IsVisible());
    ExpectSpot(kGuid, 147, 110108, EVT_CURSOR_NORTHWEST);
    ExpectDisabled(kGuid, 207);
    EXPECT_FALSE(Interest(S::kInterestBean));

    // Any close stops the loop with a short fade.
    ASSERT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kWorkshopLoop));
    Post(EVT_ZOOM_CLOSE);
    // Twice the 0.1 s of the fade, so the loop has to be silent by now.
    RunWithSound(0.2);
    EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(S::kWorkshopLoop));
}

// --- The kids ---

TEST_F(cScene23Test, TheKidsCloseUpFinishesOnTheBackButtonWithBothItemsUnlessTheTalkRuns)
{
    EnterScene();
    EXPECT_TRUE(m_scene.IsActionRunning(2006));
    EXPECT_TRUE(m_scene.IsActionRunning(2007));
    EXPECT_TRUE(m_scene.IsActionRunning(106));
    ExpectSpot(kGuid, 151, S::kOpenKids, EVT_CURSOR_ZOOM);
    OpenCloseUp(S::kOpenKids, kKids);
    ExpectSpot(kKids, 205, S::kTakeBugToy, EVT_CURSOR_HAND);
    ExpectSpot(kKids, 215, S::kTakeBook, EVT_CURSOR_HAND);

    // The bug toy flies from the location's window.
    Click(kKids, 205);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Find(kGuid, S::kBugToy));
    EXPECT_TRUE(Bit(S::kBitBugToy));
    EXPECT_FALSE(m_scene.IsActionRunning(106));
    ExpectDisabled(kKids, 205);
    for (int id = 183; id <= 190; ++id)
        EXPECT_FALSE(Find(kKids, id)->IsVisible()) << id;
    EXPECT_FALSE(Find(kGuid, 145)->IsVisible());
    ExpectDisabled(kGuid, 206);
    // The toy can be marked this late because its own bit already hid its windows. The profile
    // entry is needed for the back button, which finishes the close-up only when both items are
    // found.
    Profile().Found(S::kBugToy);

    // Back with the book still there: nothing here.
    Recorder().Clear();
    Post(EVT_BACK);
    EXPECT_FALSE(Bit(S::kBitKidsFinished));
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 0);

    Click(kKids, 215);
    // Unlike the bug toy, the book flies from the close-up's own window.
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Find(kKids, S::kBook));
    Profile().Found(S::kBook);
    // The book was marked as found after its click, so both views are refreshed by hand. The
    // close-up and the location refresh separately: the first disables 215, the second disables
    // 151.
    m_scene.GetKids()->Refresh();
    m_scene.RefreshScene();
    ExpectDisabled(kKids, 215);
    ExpectDisabled(kGuid, 151); // both items found
    EXPECT_FALSE(Find(kGuid, 213)->IsVisible());

    // The talk still runs: the bit, but no close.
    ASSERT_TRUE(m_scene.IsActionRunning(2001));
    Recorder().Clear();
    Post(EVT_BACK);
    // The bit does not wait for the talk, only the close does. The player has to press back once
    // more after the talk to leave the close-up.
    EXPECT_TRUE(Bit(S::kBitKidsFinished));
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 0);

    // Over: the back button closes it.
    Run(2.1);
    // 2.1 s outlast the talk, which is the one thing that changed since the last press of the back
    // button.
    ASSERT_FALSE(m_scene.IsActionRunning(2001));
    Recorder().Clear();
    Post(EVT_BACK);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    LeaveScene();

    // Finished: the kids' loops stay still.
    EnterScene();
    EXPECT_FALSE(m_scene.IsActionRunning(2006));
    EXPECT_FALSE(m_scene.IsActionRunning(2007));
    EXPECT_FALSE(m_scene.IsActionRunning(106));
    ExpectDisabled(kGuid, 151);
}

TEST_F(cScene23Test, AnyCloseStopsTheWorkshopLoopAndCancelsTheKidsTalk)
{
    OpenSound();
    HearSoundEvents();
    EnterScene();
    // The workshop's loop plays on while the kids' close-up opens over it.
    OpenCloseUp(S::kOpenWorkshop, kWorkshop);
    OpenCloseUp(S::kOpenKids, kKids);
    ASSERT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kWorkshopLoop));
    ASSERT_TRUE(m_scene.IsActionRunning(2001));
    Post(EVT_ZOOM_CLOSE);
    // No time has run since the close: the talk is cancelled at once, while the loop is left to
    // fade.
    EXPECT_FALSE(m_scene.IsActionRunning(2001));
    RunWithSound(0.05);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kWorkshopLoop)) << "fading out over 0.1 s";
    // Now 0.15 s after the close, past the end of the 0.1 s fade; the check before was at 0.05 s,
    // halfway through it.
    RunWithSound(0.1);
    EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(S::kWorkshopLoop));
}

// Opening either close-up with an object held does not also drop the object on the spot.
TEST_F(cScene23Test, OpeningACloseUpWithAnObjectHeldCancelsTheDrop)
{
    Profile().Found(S::kDoorPart).Held(S::kDoorPart);
    EnterScene();
    for (const auto& [spot, group] : {std::pair{151, kKids}, std::pair{147, kWorkshop}}) {
        SCOPED_TRACE(group);
        EXPECT_EQ(Find(kGuid, spot)->GetEventTag(), kItemTargetTag);
        Recorder().Clear();
        // Plays the HUD's part: a drop waiting to arrive 0.05 s later, which opening the close-up
        // has to cancel.
        cEventQueue::Instance().Post(EVT_HELD_ITEM_DROPPED, nullptr, -1, 0.05f);
        Click(kGuid, spot);
        const sRecordedEvent* open = Recorder().Last(EVT_OPEN_ZOOM);
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->Payload<ZoomRequest>()->groupId, group);
        // Twice the delay of the drop, so a drop that was not cancelled would have arrived and
        // been recorded.
        Run(0.1);
        EXPECT_EQ(Recorder().Count(EVT_HELD_ITEM_DROPPED), 0);
    }
}

// --- Refreshes, sparkles, comments, hints ---

TEST_F(cScene23Test, RefreshesMakeEachSparkleWindowOncePerVisitAndReuseTheMarkers)
{
    EnterScene();
    EXPECT_EQ(SparkleWindows(206), std::vector<int>{5206});
    EXPECT_EQ(SparkleWindows(207), std::vector<int>{5207});
    EXPECT_EQ(SparkleWindows(216), std::vector<int>{5216});
    EXPECT_EQ(SparkleWindows(149), std::vector<int>{5149});
    const Vec2 at = ToScenePoint(171, 396);
    for (const sRecordedEvent& e : Recorder().All())
        if (e.id == EVT_SHOW_SPARKLE && e.Payload<cSparkleRecord>()->target->GetId() == 216) {
            EXPECT_FLOAT_EQ(e.Payload<cSparkleRecord>()->x, at.x);
            EXPECT_FLOAT_EQ(e.Payload<cSparkleRecord>()->y, at.y);
        }
    m_scene.RefreshScene();
    m_scene.RefreshScene();
    // Still one window for each spot after entry and two more refreshes; a refresh that made new
    // ones would give 3.
    for (int id : {5149, 5206, 5207, 5216})
        EXPECT_EQ(CountInGroup(kGuid, id), 1) << id;

    OpenCloseUp(S::kOpenWorkshop, kWorkshop);
    m_scene.GetWorkshop()->Refresh();
    m_scene.GetWorkshop()->Refresh();
    // The list has an entry for each time the marker was posted, so equal ids throughout mean that
    // later refreshes reused the first window. These ids are counted up from kFirstMarkerId and
    // not derived from the spot, as they are in the location.
    const std::vector<int> markers = SparkleWindows(201);
    ASSERT_FALSE(markers.empty());
    for (int id : markers)
        EXPECT_EQ(id, markers.front());
    EXPECT_GE(markers.front(), cCloseUpObject::kFirstMarkerId);
    EXPECT_EQ(CountInGroup(kWorkshop, markers.front()), 1);

    // The next visit's first marker comes after this one's: the counter is never reset.
    const int last = markers.front();
    LeaveScene();
    // Without clearing, the first entry for 201 would still be the old visit's marker, and the
    // last check would compare that id with itself.
    Recorder().Clear();
    EnterScene();
    OpenCloseUp(S::kOpenWorkshop, kWorkshop);
    ASSERT_FALSE(SparkleWindows(201).empty());
    EXPECT_GT(SparkleWindows(201).front(), last);
}

// The comment spot by the story: scene 22's water, then scene 25's lake.
TEST_F(cScene23Test, TheCommentSpotsFollowTheWaterAndTheLake)
{
    struct sCase {
        bool water;
        bool lake;
        // Pairs of a comment spot and the text key its click must show. The lake makes a
        // difference only once the water runs, so the first two rows expect the same.
        std::vector<std::pair<int, const wchar_t*>> active;
        std::vector<int> disabled;
    };
    const sCase cases[] = {
        {false, false, {{219, L"hint2"}}, {218}},
        {false, true, {{219, L"hint2"}}, {218}},
        {true, false, {{218, L"hint1"}, {220, L"hint3"}}, {219}},
        {true, true, {{218, L"hint1"}, {227, L"hint4a"}}, {219, 220}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "water " << c.water << ", lake " << c.lake);
        Record(22).SetBit(0, c.water);
        Record(25).SetBit(0, c.lake);
        EnterScene();
        for (const auto& [id, key] : c.active) {
            // The spots' events are consecutive but their ids are not, hence the chain: 218 gives
            // 16015, 219 gives 16016, 220 gives 16017 and 227 gives 16018.
            ExpectSpot(kGuid, id, 16015 + (id == 218 ? 0 : id == 219 ? 1 : id == 220 ? 2 : 3), EVT_CURSOR_ZOOM);
            Click(kGuid, id);
            EXPECT_EQ(LastText(), m_scene.GetTextTable().Get(key)) << id;
        }
        for (int id : c.disabled)
            ExpectDisabled(kGuid, id);
        LeaveScene();
    }
}

TEST_F(cScene23Test, HintsFollowTheProgressAndWhichGroupIsInFront)
{
    EnterScene();
    AskHint();
    ExpectHintAnswer(Recorder(), HintKeptOn(kGuid, 151)); // the kids

    struct sCase {
        const char* what;
        // The steps add up: each builds on the progress of the rows before it, so the rows cannot
        // be reordered. The name in a row is what the hint points to after its step.
        std::function<void()> step;
        int spot;
    };
    const sCase location[] = {
        {"the pinwheel", [this] { Profile().Bit(kScene, S::kBitBugToy); }, 216},
        {"the book", [this] { Profile().Found(S::kPinwheel1); }, 213},
        {"scene 69", [this] { Profile().Found(S::kBook); }, 149},
        {"the recipe part", [this] { Profile().Found(S::kPinwheel2); }, 147},
        {"the door with its part", [this] { Profile().Bit(kScene, S::kBitRecipePart).Found(S::kDoorPart); }, 147},
        {"the bean", [this] { Profile().Bit(kScene, S::kBitDoorOpen); }, 147},
    };
    for (const sCase& c : location) {
        SCOPED_TRACE(c.what);
        c.step();
        // No refresh comes between the step and the question, so the answer has to be worked out
        // from the record and the profile when it is asked, not from the state of the windows.
        AskHint();
        ExpectHintAnswer(Recorder(), HintOn(kGuid, c.spot));
    }
    Profile().Found(S::kMagicBean);
    AskHint();
    ExpectHintAnswer(Recorder(), NoHint(kScene));

    // The kids' close-up in front, finished: through to the workshop, not in front: nothing.
    Gui().ShowGroup(kKids, false, false);
    AskHint();
    ExpectHintAnswer(Recorder(), NoHint(kScene));
    // All the progress is made by now, so from here on one thing at a time is taken back to give
    // the group in front something to hint at.
    Profile().Get().RemoveItem(S::kBook);
    AskHint();
    ExpectHintAnswer(Recorder(), HintOn(kKids, 215));
    Gui().HideGroup(kKids);

    // The workshop in front.
    Gui().ShowGroup(kWorkshop, false, false);
    Record().SetBit(S::kBitRecipePart, false);
    AskHint();
    // The mechanism's bit was not set in this test, so the hint is on starting it (201) and not
    // yet on the recipe part it brings out (208).
    ExpectHintAnswer(Recorder(), HintOn(kWorkshop, 201));
    Record().SetBit(S::kBitRecipePart, true);
    Record().SetBit(S::kBitDoorOpen, false);
    AskHint();
    // The door part is in the profile but its bit is not set, so the next step is the door's
    // missing place, 202, and not opening the door at 203.
    ExpectHintAnswer(Recorder(), HintOn(kWorkshop, 202));
    Record().SetBit(S::kBitDoorOpen, true);
    Profile().Get().RemoveItem(S::kMagicBean);
    AskHint();
    ExpectHintAnswer(Recorder(), HintOn(kWorkshop, 229));
}

// --- Collectibles and hidden figures ---

TEST_F(cScene23Test, FiguresAndCollectiblesAreFoundOnceAndStayFound)
{
    EnterScene();
    EXPECT_TRUE(Find(kGuid, 230)->IsVisible());
    EXPECT_EQ(Find(kGuid, 230)->GetClickEvent(0.0f, 0.0f), S::kCollectible1);
    EXPECT_TRUE(Find(kGuid, 231)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, 232)->IsVisible());

    struct sFind {
        int window;
        int event;
        int bit;
        const wchar_t* picture;
    };
    const sFind finds[] = {
        {230, S::kCollectible1, S::kBitCollectible1, L"data/Scene23/1_f.png"},
        {231, S::kCollectible2, S::kBitCollectible2, L"data/Scene23/2_f.png"},
        {240, S::kFirstFigure, S::kBitFirstFigure, L"data/Scene23/zodod_2.png"},
        {241, S::kSecondFigure, S::kBitSecondFigure, L"data/Scene23/zodod1b.png"},
    };
    for (const sFind& f : finds) {
        SCOPED_TRACE(f.window);
        // The figures' scripts make a press on them the scene's event.
        iGUIComponent* window = Find(kGuid, f.window);
        // Splits the table by id: 230 and 231 answer to a click, 240 and 241 to a press.
        const bool figure = f.window >= 240;
        ASSERT_EQ(figure ? window->GetPressEvent(0.0f, 0.0f) : window->GetClickEvent(0.0f, 0.0f), f.event);
        Recorder().Clear();
        Post(f.event, window, window->GetEventTag());
        EXPECT_TRUE(Bit(f.bit));
        const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->Payload<CollectibleFound>()->window, Find(kGuid, f.window));
        // Without this stop, a picture that failed to load would make the comparison below one of
        // two null pointers, which would pass.
        ASSERT_NE(FindTexture(f.picture), nullptr);
        EXPECT_EQ(found->Payload<CollectibleFound>()->texture, FindTexture(f.picture));
        EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 40);
    }
    EXPECT_FALSE(Find(kGuid, 231)->IsVisible());
    EXPECT_FALSE(m_scene.IsActionRunning(102));
    EXPECT_FALSE(m_scene.IsActionRunning(109));
    LeaveScene();

    EnterScene();
    EXPECT_FALSE(Find(kGuid, 230)->IsVisible());
    // Both collectibles stay away on the next visit and 232, hidden before the finds, now shows.
    // This state comes from the record, since the windows were made anew.
    EXPECT_FALSE(Find(kGuid, 231)->IsVisible());
    EXPECT_TRUE(Find(kGuid, 232)->IsVisible()) << "the shade as the files give it";
}

// --- A second visit and leaving ---

TEST_F(cScene23Test, ASecondVisitIsRestoredFromTheRecord)
{
    // The state of a player who finished both close-ups, written straight into the profile and the
    // record. No action or click has run, so whatever the windows show was set up on entry.
    Profile()
        .Bit(kScene, S::kBitBugToy)
        .Bit(kScene, S::kBitMechanism)
        .Bit(kScene, S::kBitRecipePart)
        .Bit(kScene, S::kBitDoorPart)
        .Bit(kScene, S::kBitDoorOpen)
        .Bit(kScene, S::kBitFirstMelody)
        .Found(S::kBugToy)
        .Found(S::kBook)
        .Found(S::kPinwheel1)
        .Found(S::kMagicBean)
        .Found(S::kPinwheel2);
    EnterScene();
    ExpectDisabled(kGuid, 151);
    ExpectDisabled(kGuid, 206);
    EXPECT_FALSE(Find(kGuid, 145)->IsVisible());
    ExpectDisabled(kGuid, 216);
    EXPECT_FALSE(Find(kGuid, 212)->IsVisible());
    EXPECT_FALSE(Find(kGuid, 213)->IsVisible());
    // Leads on to scene 24 from the start, because the door is open and the bean is taken. With
    // the bean still there, 147 would open the workshop.
    ExpectSpot(kGuid, 147, 110108, EVT_CURSOR_NORTHWEST);
    EXPECT_TRUE(Find(kGuid, 106)->IsVisible());
    ExpectDisabled(kGuid, 207);
    ExpectDisabled(kGuid, 149);
    ExpectSpot(kGuid, 148, 110112, EVT_CURSOR_NORTH);
    ExpectSpot(kGuid, 150, 110110, EVT_CURSOR_NORTHEAST);
    // Nothing is left to do in the scene, so all seven interest bits, 0 to 6, have to be clear.
    for (int n = 0; n <= 6; ++n)
        EXPECT_FALSE(Interest(n)) << n;
    EXPECT_FALSE(m_scene.IsActionRunning(106));

    // The close-ups restore too.
    OpenCloseUp(S::kOpenWorkshop, kWorkshop);
    for (int id : {201, 208, 202, 203, 229})
        ExpectDisabled(kWorkshop, id);
    ExpectSpot(kWorkshop, 204, 110108, EVT_CURSOR_NORTH);
    EXPECT_TRUE(Find(kWorkshop, 168)->IsVisible());
    for (int id : {154, 159, 160, 161, 163, 228})
        EXPECT_FALSE(Find(kWorkshop, id)->IsVisible()) << id;
    OpenCloseUp(S::kOpenKids, kKids);
    ExpectDisabled(kKids, 205);
    ExpectDisabled(kKids, 215);
    EXPECT_FALSE(Find(kKids, 214)->IsVisible());
}

TEST_F(cScene23Test, LeavingMidVisitLeavesNothingPending)
{
    OpenSound();
    HearSoundEvents();
    Profile().Found(S::kDoorPart);
    EnterScene();
    // Makes sure there is a swarm to clean up; otherwise the later check that it is gone would
    // prove nothing.
    ASSERT_NE(m_scene.GetFireflies(), nullptr);
    Run(0.5); // the fireflies fly
    OpenCloseUp(S::kOpenWorkshop, kWorkshop);
    Click(kWorkshop, 201); // the mechanism's action and its refresh to come
    Profile().Held(S::kDoorPart);
    Click(kWorkshop, 202); // the door part's action
    Profile().Held(-1);
    OpenCloseUp(S::kOpenKids, kKids); // the kids' melody and talk
    // A refresh still 2 s away when the scene is left. The 3 s run at the end outlasts it, so it
    // would be counted if leaving had not cancelled it.
    cEventQueue::Instance().Post(S::kRefreshBoth, nullptr, -1, 2.0f);
    // Both melodies hold the music down here, as neither was heard before, so leaving has two
    // owners to release.
    ASSERT_FLOAT_EQ(Music(), 0.0f);
    LeaveScene();
    ExpectNothingPending();
    EXPECT_FLOAT_EQ(Music(), 1.0f);
    EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(S::kWorkshopLoop));
    EXPECT_FALSE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kFirstMelody));
    EXPECT_FALSE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kKidsMelody));
    // Drops what was recorded during the visit, so the counts below cover only events that arrive
    // after leaving.
    Recorder().Clear();
    Run(3.0);
    EXPECT_EQ(Recorder().Count(S::kRefreshBoth), 0);
    EXPECT_EQ(Recorder().Count(S::kRefreshWorkshop), 0);
    EXPECT_FLOAT_EQ(Music(), 1.0f);
}

} // namespace
