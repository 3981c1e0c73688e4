/*
 * Plays scene 37 through its states: the opening, the waiting Ent, the power stick, the journey to
 * scene 47 and the way north. The fixture installs the scene's files and two listeners that act
 * for the HUD, so clicks change the bag as in the game. Tests choose a starting state with record
 * bits and bag contents, enter, then drive the scene by clicks, posted events and elapsed time.
 * Delivered events are read from the recorder, undelivered ones from the queue. Many tests enter a
 * second time to check what the record and the bag restore.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/ProbeObject.h"
#include "support/scenekit/HintAnswer.h"
#include "support/scenekit/HudStandIns.h"

#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/sound/cFMODPlayer.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/cSoundEntry.h"
#include "Engine/dev/sound/soundEventIds.h"
#include "game/framework/flowgraph/sceneGraphFactory.h"
#include "game/framework/gameobjects/cSOGameObject.h"
#include "game/framework/sceneCoords.h"
#include "game/hud/hudRecords.h"
#include "game/scenes/scene37/cScene37.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"
#include "game/state/cSceneTable.h"
#include "platform/audio/SoundSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kScene = 37;
constexpr int kGuid = cScene37::kGuid;
constexpr int kCloseUp = cScene37::kCloseUpGroup;
// Events that send the player on to another scene; the tests look for these ids instead of an
// actual change of scene.
constexpr int kGotoScene47 = 110154;
constexpr int kGotoScene38 = 110136;

constexpr int kExit38 = 125;
constexpr int kCloseUpSpot = 126;
constexpr int kStar1Spot = 128;
constexpr int kEntSpot = 129;
constexpr int kArbaletSpot = 137;
constexpr int kWayPastEnt = 147;
// The eye and the third star are spots of the close-up group; the ids above belong to the location
// group.
constexpr int kEyeSpot = 130;
constexpr int kStar3Spot = 131;

// Extends the shared fixture with readers for scene 37's record, actions, queue and mouse state.
class cScene37Test : public DataDrivenSceneTest<cScene37> {
protected:
    // The listeners are added after the base set-up and before a test enters the scene. They carry
    // out using and collecting an item, so a later refresh or visit finds the bag changed without
    // the test editing it.
    void SetUp() override
    {
        DataDrivenSceneTest<cScene37>::SetUp();
        InstallGameParts(kFlowgraphs | kGameObjects);
        cEventQueue::Instance().AddListener(&UseHeldItemAsTheHudDoes);
        cEventQueue::Instance().AddListener(&CollectAsTheHudDoes);
        ASSERT_GT(WriteSceneFiles(), 0);
    }

    bool Interest(int n) { return (Record().map_sceneDiscoveredInterests >> n) & 1; }
    bool Revealed(int scene) { return (Record(scene).map_sceneDiscoveredFlag >> cSceneRecord::kMapRevealedBit) & 1; }
    // False when there is no action list, as after LeaveScene, so the scene is not asked about
    // actions that can no longer exist.
    bool Running(int action) { return Actions::ActionList::Exists() && m_scene.IsActionRunning(action); }
    // Tests the middle of the screen. Where the extent of the open area matters, tests also try
    // points near the corners, at 0.99.
    bool InputOpen() { return Gui().IsPointInInputRects(0.0f, 0.0f); }
    // Hides the base class's function of the same name, calls it, then adds the check that
    // dragging an item over the spot shows the same cursor as pointing at it.
    void ExpectSpot(int group, int id, int click, int cursor)
    {
        DataDrivenSceneTest<cScene37>::ExpectSpot(group, id, click, cursor);
        // A missing component skips the added check instead of dereferencing null.
        if (iGUIComponent* c = Find(group, id)) {
            EXPECT_EQ(c->GetDragOverEvent(0.0f, 0.0f), cursor) << id;
        }
    }
    // Counts events still waiting in the queue. The recorder knows about delivered ones, so the
    // two together tell "sent at once" from "due later".
    int PendingCount(int id)
    {
        int n = 0;
        cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) { n += e.id == id; });
        return n;
    }
    std::vector<int> SparkleWindows(int spot)
    {
        std::vector<int> ids;
        for (const sRecordedEvent& e : Recorder().All()) {
            // Only sparkle events are read as sparkle records; for other events s is null and the
            // condition below drops them.
            const cSparkleRecord* s = e.id == EVT_SHOW_SPARKLE ? e.Payload<cSparkleRecord>() : nullptr;
            if (s && s->target && s->target->GetId() == spot)
                ids.push_back(s->sparkleWindow->GetId());
        }
        return ids;
    }
    // The opening has played: the Ent waits, as on every visit after the first.
    void AfterTheOpening() { Profile().Bit(kScene, cScene37::kBitOpeningPlayed).Bit(kScene, cScene37::kBitFirstVisit); }
    // The close-up opened as the HUD shows it.
    void OpenCloseUp()
    {
        Click(kGuid, kCloseUpSpot);
        Gui().ShowGroup(kCloseUp, false, false);
    }
    // Reaches the effect's entry so that its fade can be inspected, which IsSfxPlaying does not
    // reveal. The result can be null, so check it before use.
    const cSoundEntry* Effect(int id) { return cSoundEngine::Instance().GetEffectsPlayer()->FindEntry(id); }
};

// --- Entry ---

TEST_F(cScene37Test, StartRestoresTheEntsStateFromTheRecordBits)
{
    const int b0 = cScene37::kBitOpeningPlayed;
    const int b2 = cScene37::kBitWayMayOpen;
    const int b3 = cScene37::kBitWayOpened;
    const int b4 = cScene37::kBitStickUsed;
    // Each row gives the record bits before entry and what the scene must show directly after it.
    // The rows follow the story, from no bits at all to the way fully open.
    const struct {
        const char* what;
        std::vector<int> bits;
        int action; // running after Start, -1 none of the four
        bool toScene47;
        bool waitingShown;
        bool wayShown;
    } cases[] = {
        {"first visit", {}, cScene37::kActionOpening, false, false, false},
        {"the Ent waits", {b0}, cScene37::kActionWaiting, false, true, false},
        {"stick used, the way not yet free", {b0, b4}, -1, true, true, false},
        {"the way may open", {b0, b4, b2}, cScene37::kActionWayOpens, false, false, true},
        {"the way open", {b0, b4, b2, b3}, -1, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the whole record of this scene, including bits an earlier row's visit set. Scene
        // 38's map flag goes too, because the row where the way may open reveals that scene.
        Record().bits = 0;
        Record(38).map_sceneDiscoveredFlag = 0;
        for (int bit : c.bits)
            Profile().Bit(kScene, bit);
        // This row needs the stick in the used list as well as the bit, since entry must then send
        // the player back towards scene 47.
        if (c.toScene47)
            Profile().Used(cScene37::kPowerStick);
        Recorder().Clear();
        EnterScene();
        // Checks the named action is running and the others are not; with -1 all of them must be
        // idle.
        for (int action : {cScene37::kActionOpening, cScene37::kActionWaiting, cScene37::kActionWayOpens})
            EXPECT_EQ(Running(action), action == c.action) << action;
        EXPECT_EQ(Recorder().Count(kGotoScene47), c.toScene47 ? 1 : 0);
        EXPECT_EQ(PendingCount(kGotoScene47), 0) << "at once, never later";
        if (c.waitingShown) {
            EXPECT_TRUE(Visible(kGuid, 144));
            EXPECT_FLOAT_EQ(Find(kGuid, 144)->GetAlpha(), 1.0f);
        }
        // Window 143 shows while the way is opening. In the last row the way is already open and
        // it stays hidden.
        EXPECT_EQ(Visible(kGuid, 143), c.wayShown);
        if (c.wayShown) {
            EXPECT_FLOAT_EQ(Find(kGuid, 143)->GetAlpha(), 1.0f);
        }
        EXPECT_EQ(Revealed(38), c.wayShown);
        // The bit is expected in two rows. With three bits given, entry itself sets it as the
        // opening starts; with four, it was there beforehand.
        EXPECT_EQ(Bit(b3), c.wayShown || c.bits.size() == 4);
        LeaveScene();
        // The bits are reset at the top of the loop, but the used list is not, so the stick is
        // removed here.
        Profile().Get().usedInvObjects.clear();
    }
}

TEST_F(cScene37Test, TheWayOpensOnceAndTheExitWaitsForItsAction)
{
    // The state after scene 47 has been dealt with: stick used and the way allowed to open, but
    // not opened yet.
    Profile().Bit(kScene, cScene37::kBitOpeningPlayed).Bit(kScene, cScene37::kBitStickUsed);
    Profile().Bit(kScene, cScene37::kBitWayMayOpen).Used(cScene37::kPowerStick);
    EnterScene();
    ASSERT_TRUE(Running(cScene37::kActionWayOpens));
    // The exit north stays shut while the way is still opening, though the way past the Ent can
    // already be clicked.
    EXPECT_FALSE(Enabled(kGuid, kExit38));
    EXPECT_TRUE(Enabled(kGuid, kWayPastEnt));
    EXPECT_FALSE(Enabled(kGuid, kEntSpot));
    EXPECT_FALSE(Interest(cScene37::kInterestEnt));

    // The action's end asks for a refresh, which opens the exit north.
    ASSERT_GE(RunUntil(cScene37::kEvtRefresh3, 4.0), 0.0);
    // The refresh event comes from the end of the action, so by now the action must have stopped
    // and the exit must be live.
    EXPECT_FALSE(Running(cScene37::kActionWayOpens));
    ExpectSpot(kGuid, kExit38, kGotoScene38, EVT_CURSOR_NORTH);
    LeaveScene();

    // A second visit restored from the record: the exit at once, nothing played again.
    Recorder().Clear();
    // The opened bit was stored on the first visit, so this one skips the action and enables the
    // exit during entry.
    EnterScene();
    EXPECT_FALSE(Running(cScene37::kActionWayOpens));
    ExpectSpot(kGuid, kExit38, kGotoScene38, EVT_CURSOR_NORTH);
    Click(kGuid, kExit38);
    EXPECT_EQ(Recorder().Count(kGotoScene38), 1);
}

TEST_F(cScene37Test, TheFirstVisitPlaysTheMelodyWithTheChordAndTheOpeningMarksItselfPlayed)
{
    // No bits are set here, which makes this a true first visit.
    OpenSound();
    HearSoundEvents();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    // The first-visit bit is set on entry, whereas the opening's own bit waits until the opening
    // has played to its end.
    EXPECT_TRUE(Bit(cScene37::kBitFirstVisit));
    EXPECT_TRUE(sound.IsSceneMusicPlaying(cScene37::kMelody));
    EXPECT_TRUE(sound.IsSfxPlaying(cScene37::kGreetingSound));
    EXPECT_EQ(sound.GetModifierProduct(0), 0.0f);
    // The opening takes the mouse while it plays and the Ent cannot be tried.
    EXPECT_FALSE(InputOpen());
    EXPECT_FALSE(Enabled(kGuid, kEntSpot));
    EXPECT_TRUE(SparkleWindows(kEntSpot).empty()) << "no sparkle on a disabled Ent";

    // RunUntil gives the time it took and a negative value if the event does not come within the
    // limit, here 5 s.
    ASSERT_GE(RunUntil(cScene37::kEvtOpeningPlayed, 5.0), 0.0);
    EXPECT_TRUE(InputOpen());
    EXPECT_TRUE(Bit(cScene37::kBitOpeningPlayed));
    // The opening ends with the Ent's first answer, which makes the later ones the second kind.
    ASSERT_GE(RunUntil(cScene37::kEvtTryEnt, 1.0), 0.0);
    // The opening goes straight into the Ent's first answer, so a player who then tries the Ent
    // gets the second kind.
    EXPECT_TRUE(Running(cScene37::kActionFirstAnswer));
    ASSERT_GE(RunUntil(cScene37::kEvtRefresh1, 3.0), 0.0);
    EXPECT_TRUE(Bit(cScene37::kBitSecondAnswer));
    // A short run lets the refresh take effect and the waiting action start.
    Run(0.1);
    EXPECT_TRUE(Running(cScene37::kActionWaiting));
    ExpectSpot(kGuid, kEntSpot, cScene37::kEvtEntTarget, EVT_CURSOR_GEARS);
    // Looks at the latest sparkle, since refreshes may post several for one spot. The id is 5000
    // plus the spot: 5000 + 129 = 5129.
    EXPECT_EQ(SparkleWindows(kEntSpot).back(), 5000 + kEntSpot);

    // Another sound's stop leaves the music alone; the melody's end brings it back over a second.
    Post(EVT_SCENE_SOUND_STOPPED, nullptr, 28000);
    // The stop named sound 28000, not the melody, so the soundtrack has to stay silent.
    RunWithSound(0.5);
    EXPECT_EQ(sound.GetModifierProduct(0), 0.0f);
    // Stopped with no fade, so the 1 s return begins straight away: about 0.5 after half a second,
    // and 1 after 1.05 s.
    sound.StopSceneMusic(cScene37::kMelody, 0.0f);
    RunWithSound(0.5);
    EXPECT_NEAR(sound.GetModifierProduct(0), 0.5f, 0.05f);
    RunWithSound(0.55);
    EXPECT_NEAR(sound.GetModifierProduct(0), 1.0f, 1e-3);
    LeaveScene();

    // A second visit: no melody, no chord, no opening.
    RunWithSound(0.1);
    // Cleared so that nothing recorded during the opening is taken for part of the second visit.
    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(sound.IsLoaded(cScene37::kMelody));
    EXPECT_FALSE(sound.IsSfxPlaying(cScene37::kGreetingSound));
    EXPECT_FALSE(Running(cScene37::kActionOpening));
    EXPECT_TRUE(Running(cScene37::kActionWaiting));
    EXPECT_TRUE(InputOpen());
}

TEST_F(cScene37Test, TheEntWaitingLoopsItsSoundAndItFadesOutWhenTheWaitEnds)
{
    AfterTheOpening();
    OpenSound();
    HearSoundEvents();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    ASSERT_TRUE(Running(cScene37::kActionWaiting));
    RunWithSound(0.1);
    ASSERT_TRUE(sound.IsSfxPlaying(cScene37::kWaitingSound));
    // Longer than the 2 s sound: it loops instead of ending.
    RunWithSound(3.0);
    // After 3.1 s a sound of 2 s could not still be playing unless it looped, and no stop event
    // may have been reported between rounds.
    EXPECT_TRUE(sound.IsSfxPlaying(cScene37::kWaitingSound));
    EXPECT_EQ(Recorder().Count(EVT_SFX_STOPPED), 0);

    // Tried without the stick: the wait ends and the sound fades over a quarter second.
    Click(kGuid, kEntSpot);
    ASSERT_FALSE(Running(cScene37::kActionWaiting));
    // One frame lets the scene notice that the waiting action has ended and begin the fade; the
    // entry is then inspected while the fade is still under way.
    RunWithSound(1.0 / 60.0);
    const cSoundEntry* waiting = Effect(cScene37::kWaitingSound);
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(waiting->fading);
    EXPECT_FLOAT_EQ(waiting->fadeDuration, 0.25f);
    EXPECT_FLOAT_EQ(waiting->fadeTo, 0.0f);
    // A further 0.3 s goes past the 0.25 s fade, after which the sound must have stopped.
    RunWithSound(0.3);
    EXPECT_FALSE(sound.IsSfxPlaying(cScene37::kWaitingSound));
}

// --- The Ent without the stick ---

TEST_F(cScene37Test, TryingTheEntEmptyHandedGivesTheFirstAnswerThenTheSecondWithAText)
{
    AfterTheOpening();
    OpenSound();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    // With an empty hand the click on the target is turned into the event for trying the Ent. The
    // first answer has no text.
    Click(kGuid, kEntSpot);
    EXPECT_EQ(Recorder().Count(cScene37::kEvtTryEnt), 1);
    EXPECT_TRUE(Running(cScene37::kActionFirstAnswer));
    EXPECT_FALSE(Running(cScene37::kActionSecondAnswer));
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);
    ASSERT_GE(RunUntil(cScene37::kEvtRefresh1, 3.0), 0.0);
    // The end of the first answer sets this bit, and the bit selects the second answer from then
    // on.
    ASSERT_TRUE(Bit(cScene37::kBitSecondAnswer));

    std::vector<std::wstring> texts;
    // The Ent has two texts, and twelve rounds give both a chance to turn up. The checks after the
    // loop ask that each was seen and that nothing else was, without relying on an order.
    for (int i = 0; i < 12; ++i) {
        // Leaves a pause between rounds so the scene has settled back before the Ent is tried
        // again.
        Run(0.2);
        Recorder().Clear();
        Post(cScene37::kEvtTryEnt);
        EXPECT_TRUE(Running(cScene37::kActionSecondAnswer));
        EXPECT_TRUE(sound.IsSfxPlaying(cScene37::kAnswerSound));
        EXPECT_FALSE(Enabled(kGuid, kEntSpot)) << "the Ent rests while it answers";
        texts.push_back(LastText());
        // The spot comes back with the refresh at the end of the answer, so each round has to wait
        // for it before starting the next.
        ASSERT_GE(RunUntil(cScene37::kEvtRefresh4, 3.0), 0.0);
        EXPECT_TRUE(Enabled(kGuid, kEntSpot));
    }
    const std::wstring a = L"The Ent will not let me pass without a sign of power.";
    const std::wstring b = L"It blocks the way. I need something it will respect.";
    EXPECT_NE(std::find(texts.begin(), texts.end(), a), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), b), texts.end());
    for (const std::wstring& t : texts)
        EXPECT_TRUE(t == a || t == b);

    // A wrong item does nothing; with the stick used the Ent answers no more.
    Recorder().Clear();
    // The star is an item the Ent does not accept. It must neither be used up nor count as trying
    // the Ent with an empty hand.
    Profile().Held(cScene37::kCrystalStar1);
    Click(kGuid, kEntSpot);
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
    EXPECT_EQ(Recorder().Count(cScene37::kEvtTryEnt), 0);
    // Here the stick is entered as used without the scene's own bit, and the Ent still falls
    // silent, so the used list is enough.
    Profile().Held(-1).Used(cScene37::kPowerStick);
    // Two seconds let any answer that is still running finish, so the next check cannot mistake it
    // for a new one.
    Run(2.0);
    Post(cScene37::kEvtTryEnt);
    EXPECT_FALSE(Running(cScene37::kActionSecondAnswer));
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);
}

// --- The power stick ---

TEST_F(cScene37Test, ThePowerStickOnTheEntSendsThePlayerOnToScene47WithoutFootsteps)
{
    AfterTheOpening();
    OpenSound();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    // The stick is handed over after entry, so the scene must look at the held item at the moment
    // of the click.
    Profile().Found(cScene37::kPowerStick).Held(cScene37::kPowerStick);
    Recorder().Clear();
    Click(kGuid, kEntSpot);
    EXPECT_TRUE(sound.IsSfxPlaying(cScene37::kStickSound));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_TRUE(Running(cScene37::kActionStick));
    EXPECT_TRUE(Bit(cScene37::kBitStickUsed));
    // The click also sends the player past the Ent: the scene posts this event itself and the
    // action leading to scene 47 starts.
    EXPECT_EQ(Recorder().Count(cScene37::kEvtPassEnt), 1);
    EXPECT_TRUE(Running(cScene37::kActionToScene47));
    EXPECT_FALSE(Enabled(kGuid, kEntSpot));
    // With footsteps off, LeaveScene posts none; the next test covers the usual case, in which it
    // does.
    EXPECT_TRUE(m_scene.IsFootstepsOff());

    // The files take the mouse and send the player on.
    EXPECT_FALSE(InputOpen());
    ASSERT_GE(RunUntil(cScene37::kEvtOnToScene47, 2.0), 0.0);
    ASSERT_GE(RunUntil(kGotoScene47, 1.0), 0.0);
    // Cleared just before leaving, so the count below covers the footsteps of LeaveScene alone.
    Recorder().Clear();
    LeaveScene();
    EXPECT_EQ(Recorder().Count(EVT_FOOTSTEPS), 0);
    EXPECT_TRUE(InputOpen());
}

TEST_F(cScene37Test, LeavingBeforeTheStickPostsFootstepsOfSurface3)
{
    AfterTheOpening();
    EnterScene();
    Recorder().Clear();
    LeaveScene();
    const sRecordedEvent* steps = Recorder().Last(EVT_FOOTSTEPS);
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->param, 3);
    // A single event is expected, so leaving must not post the footsteps twice.
    EXPECT_EQ(Recorder().Count(EVT_FOOTSTEPS), 1);
}

TEST_F(cScene37Test, AfterTheStickTheWayPastTheEntWaitsForItsAction)
{
    AfterTheOpening();
    EnterScene();
    Profile().Found(cScene37::kPowerStick).Held(cScene37::kPowerStick);
    Click(kGuid, kEntSpot);
    EXPECT_FALSE(Enabled(kGuid, kWayPastEnt)) << "not while action 400 runs";
    ASSERT_GE(RunUntil(cScene37::kEvtRefresh2, 3.0), 0.0);
    // Once the action has ended, the spot past the Ent opens and sends the same event the stick
    // sent, so the player can go on again later.
    ExpectSpot(kGuid, kWayPastEnt, cScene37::kEvtPassEnt, EVT_CURSOR_ZOOM);
    EXPECT_TRUE(Interest(cScene37::kInterestEnt));
    // Same rule as for the other spots: 5000 + 147 = 5147.
    EXPECT_EQ(SparkleWindows(kWayPastEnt).back(), 5000 + kWayPastEnt);
}

// --- Input, the way to scene 47 and leaving ---

TEST_F(cScene37Test, TheInputLockOfTheFilesAndTheDelayedTravelEndWithTheVisit)
{
    AfterTheOpening();
    EnterScene();
    Post(cScene37::kEvtInputOff);
    EXPECT_FALSE(InputOpen());
    // A second point away from the middle shows that the lock covers more than the centre.
    EXPECT_FALSE(Gui().IsPointInInputRects(-0.5f, 0.3f));
    Post(cScene37::kEvtInputOn);
    // Two opposite corners, just inside the edge, show that the whole screen takes input again.
    EXPECT_TRUE(Gui().IsPointInInputRects(-0.99f, 0.99f));
    EXPECT_TRUE(Gui().IsPointInInputRects(0.99f, -0.99f));

    // While the scene is up the travel follows 16016 after half a second, and 148 fades in once.
    Recorder().Clear();
    Post(cScene37::kEvtOnToScene47);
    // The bit is set when the fade starts, and it is what keeps window 148 from fading in a second
    // time.
    EXPECT_TRUE(Bit(cScene37::kBitWayFadedIn));
    EXPECT_TRUE(Visible(kGuid, 148));
    // Already visible but still fully transparent, the starting point of the fade.
    EXPECT_FLOAT_EQ(Find(kGuid, 148)->GetAlpha(), 0.0f);
    // Here the elapsed time matters and not just the arrival: the travel must come 0.5 s after the
    // event, give or take 0.03. By then window 148 should be nearly opaque.
    EXPECT_NEAR(RunUntil(kGotoScene47, 1.0), 0.5, 0.03);
    EXPECT_NEAR(Find(kGuid, 148)->GetAlpha(), 1.0f, 0.15f);
    // Set to a value the fade would not leave alone. If the fade started over, alpha would drop to
    // 0, so an unchanged 0.5 proves that it did not.
    Find(kGuid, 148)->SetAlpha(0.5f);
    Post(cScene37::kEvtOnToScene47);
    EXPECT_FLOAT_EQ(Find(kGuid, 148)->GetAlpha(), 0.5f) << "faded in once";
    // Lets the travel queued by the second event come due, so it cannot be confused with the one
    // tested next.
    Run(1.0);

    // Locked, then sent on and left at once: the mouse is back and nothing follows the player.
    Post(cScene37::kEvtInputOff);
    Recorder().Clear();
    Post(cScene37::kEvtOnToScene47);
    LeaveScene();
    EXPECT_TRUE(Gui().IsPointInInputRects(-0.99f, 0.99f));
    EXPECT_TRUE(Gui().IsPointInInputRects(0.99f, -0.99f));
    // The travel was still half a second away when the scene was left. It must be gone from the
    // queue at once, and the 1 s run confirms that it is not delivered later.
    EXPECT_EQ(PendingCount(kGotoScene47), 0);
    Run(1.0);
    EXPECT_EQ(Recorder().Count(kGotoScene47), 0);
}

TEST_F(cScene37Test, ReleaseLeavesNothingOfTheScenePending)
{
    OpenSound();
    HearSoundEvents();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    // Half a second in, the opening is still playing; the two ASSERTs below confirm that the mouse
    // is locked and the soundtrack silenced, so there is something to undo.
    Run(0.5);
    ASSERT_FALSE(InputOpen()) << "the opening holds the mouse";
    ASSERT_EQ(sound.GetModifierProduct(0), 0.0f);
    OpenCloseUp();
    // The list type is written out because it mixes the scene's constants with a plain number, for
    // which a bare braced list may not find one common type.
    for (int id : std::initializer_list<int>{cScene37::kEvtRefresh1, cScene37::kEvtTryEnt, cScene37::kEvtRefreshEnt, 16023})
        cEventQueue::Instance().Post(id, nullptr, -1, 0.5f);
    cEventQueue::Instance().Post(cScene37::kEvtPiece1, nullptr, -1, 0.5f);
    LeaveScene();

    // These checks come before any further frame, so LeaveScene itself has to release the mouse,
    // restore the music and remove both groups.
    EXPECT_TRUE(InputOpen());
    EXPECT_EQ(sound.GetModifierProduct(0), 1.0f);
    EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
    EXPECT_EQ(Gui().FindGroup(kCloseUp), nullptr);
    EXPECT_FALSE(Actions::ActionList::Exists());
    Recorder().Clear();
    // Far longer than the 0.5 s delay of the queued events, and it also gives the sound engine
    // time to unload.
    RunWithSound(6.0);
    for (int id : std::initializer_list<int>{508, 509, 510, 511, 512, 513, 514, cScene37::kMelody})
        EXPECT_FALSE(sound.IsLoaded(id)) << id;
    // Covers the whole range of scene events and not just the ones queued above, so events from
    // the files' own actions are caught as well.
    for (int id = 16000; id <= 16023; ++id)
        EXPECT_EQ(Recorder().Count(id), 0) << id;
    EXPECT_EQ(Recorder().Count(cScene37::kEvtPiece1), 0);
    EXPECT_EQ(Recorder().Count(kGotoScene47), 0);
    EXPECT_TRUE(InputOpen());
    EXPECT_FALSE(Bit(cScene37::kBitOpeningPlayed)) << "the opening plays again next time";
}

// --- The pick-ups and the collectibles ---

TEST_F(cScene37Test, TheCrystalStarAndTheArbaletGoToTheBagAndTheirPartsGo)
{
    AfterTheOpening();
    OpenSound();
    EnterScene();
    ExpectSpot(kGuid, kStar1Spot, cScene37::kEvtTakeStar1, EVT_CURSOR_HAND);
    ExpectSpot(kGuid, kArbaletSpot, cScene37::kEvtTakeArbalet, EVT_CURSOR_HAND);
    ExpectSpot(kGuid, kCloseUpSpot, cScene37::kEvtOpenCloseUp, EVT_CURSOR_ZOOM);
    for (int n : {0, 1, 2, 3})
        EXPECT_TRUE(Interest(n)) << n;
    // Each row lists what one pick-up must change: the parts that vanish, the interest that ends,
    // whether a sound plays, and the game objects told to switch off.
    const struct {
        int spot;
        int item;
        std::vector<int> parts;
        int interest;
        bool sound;
        std::vector<int> disabledGameObjects;
    } cases[] = {
        {kStar1Spot, cScene37::kCrystalStar1, {106, 107}, cScene37::kInterestStar1, true, {107, 106}},
        // The refresh tells the star's parts again.
        {kArbaletSpot, cScene37::kArbalet, {108, 109, 110, 134, 138}, cScene37::kInterestArbalet, false, {107, 106}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Silences the sound left over from the row before. Otherwise the arbalet, which has no
        // pick-up sound, would seem to play one.
        cSoundEngine::Instance().StopSfx(cScene37::kPickUpSound, 0.0f);
        Recorder().Clear();
        Click(kGuid, c.spot);
        const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
        ASSERT_NE(collect, nullptr);
        // The item window is handed over as the event's data, and it is a different component from
        // the spot that was clicked.
        EXPECT_EQ(collect->data, Find(kGuid, c.item));
        EXPECT_EQ(collect->param, -1);
        EXPECT_EQ(cSoundEngine::Instance().IsSfxPlaying(cScene37::kPickUpSound), c.sound);
        EXPECT_FALSE(Enabled(kGuid, c.spot));
        for (int id : c.parts)
            EXPECT_FALSE(Visible(kGuid, id)) << id;
        EXPECT_FALSE(Interest(c.interest));
        // Gathers the ids in the order they were posted. The lists are compared as they stand, so
        // 107 has to come before 106.
        std::vector<int> disabled;
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == EVT_GO_DISABLE)
                disabled.push_back(e.param);
        EXPECT_EQ(disabled, c.disabledGameObjects);
    }
    LeaveScene();

    // A second visit restored from the bag.
    Recorder().Clear();
    // The test has set no bit for these two items. What the scene restores comes from the bag,
    // filled by the collecting listener.
    EnterScene();
    EXPECT_FALSE(Enabled(kGuid, kStar1Spot));
    EXPECT_FALSE(Enabled(kGuid, kArbaletSpot));
    // One part of each item stands for the rest here; the loop above has checked them all.
    EXPECT_FALSE(Visible(kGuid, 107));
    EXPECT_FALSE(Visible(kGuid, 108));
    EXPECT_TRUE(SparkleWindows(kStar1Spot).empty());
    EXPECT_TRUE(SparkleWindows(kArbaletSpot).empty());
}

TEST_F(cScene37Test, ThePiecesAreClickableOnlyUntilFound)
{
    AfterTheOpening();
    EnterScene();
    EXPECT_TRUE(Visible(kGuid, 156));
    EXPECT_TRUE(Visible(kGuid, 155));
    EXPECT_FALSE(Visible(kGuid, 154)) << "the place shows only after piece 2 is found";
    EXPECT_EQ(Find(kGuid, 156)->GetClickEvent(0.0f, 0.0f), 172300);
    EXPECT_EQ(Find(kGuid, 155)->GetClickEvent(0.0f, 0.0f), 172301);
    Click(kGuid, 156);
    EXPECT_TRUE(Bit(cScene37::kBitPiece1));
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->window, Find(kGuid, 156));
    // Makes sure the texture exists, as two null pointers would otherwise compare equal in the
    // next check.
    ASSERT_NE(FindTexture(L"data/Scene37/1_f.png"), nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->texture, FindTexture(L"data/Scene37/1_f.png"));
    EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 40);
    EXPECT_EQ(found->Payload<CollectibleFound>()->variant, -1);
    LeaveScene();

    // A second visit restored from the record: piece 1 stays as the file has it.
    EnterScene();
    EXPECT_FALSE(Visible(kGuid, 156));
    EXPECT_FALSE(Enabled(kGuid, 156));
    // Piece 2 is still there after piece 1 has been found and the scene re-entered, so the two are
    // stored apart.
    Click(kGuid, 155);
    EXPECT_TRUE(Bit(cScene37::kBitPiece2));
    EXPECT_EQ(Recorder().Last(EVT_COLLECTIBLE_FOUND)->Payload<CollectibleFound>()->texture,
              FindTexture(L"data/Scene37/2_f.png"));
    LeaveScene();
    EnterScene();
    // The place and the piece swap on the visit after piece 2 is found: 154 appears and 155 is
    // gone.
    EXPECT_TRUE(Visible(kGuid, 154));
    EXPECT_FALSE(Visible(kGuid, 155));
}

// --- The close-up ---

TEST_F(cScene37Test, TheEyeOfTruthWakesTheEntAndItsStarCanThenBeTaken)
{
    AfterTheOpening();
    OpenSound();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    Recorder().Clear();
    OpenCloseUp();
    const sRecordedEvent* zoom = Recorder().Last(EVT_OPEN_ZOOM);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->Payload<ZoomRequest>()->groupId, kCloseUp);
    ExpectSpot(kCloseUp, kEyeSpot, cScene37::kEvtEyeTarget, EVT_CURSOR_GEARS);
    EXPECT_EQ(Find(kCloseUp, kEyeSpot)->GetEventTag(), 107475);
    // The star lies in the same close-up but stays locked until the eye has been placed and its
    // action has ended.
    EXPECT_FALSE(Enabled(kCloseUp, kStar3Spot));
    // Windows of the close-up are numbered by a counter starting at 179100, unlike the location's,
    // which follow from the spot's id.
    EXPECT_EQ(SparkleWindows(kEyeSpot), std::vector<int>{179100});

    // Empty-handed: the comment.
    Click(kCloseUp, kEyeSpot);
    EXPECT_EQ(LastText(), L"Those eyes... something is missing in that empty socket.");

    // The eye: the sound, the item used, action 100; the star only after it.
    Profile().Found(cScene37::kEyeOfTruth).Held(cScene37::kEyeOfTruth);
    Recorder().Clear();
    Click(kCloseUp, kEyeSpot);
    EXPECT_TRUE(sound.IsSfxPlaying(cScene37::kEyeSound));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_TRUE(Running(cScene37::kActionEye));
    // The eye's spot closes immediately so that the eye cannot be placed twice. The star's spot is
    // still shut too, so for the length of the action neither can be clicked.
    EXPECT_FALSE(Enabled(kCloseUp, kEyeSpot));
    EXPECT_FALSE(Enabled(kCloseUp, kStar3Spot));
    for (int id : {120, 123})
        EXPECT_TRUE(Visible(kCloseUp, id)) << id;
    // Placing the eye in the close-up also changes the location behind it, so the scene matches
    // when the player steps back.
    for (int id : {102, 152, 153})
        EXPECT_TRUE(Visible(kGuid, id)) << id;
    ASSERT_GE(RunUntil(cScene37::kEvtRefreshEnt, 3.0), 0.0);
    EXPECT_FALSE(Running(cScene37::kActionEye));
    ExpectSpot(kCloseUp, kStar3Spot, cScene37::kEvtTakeStar3, EVT_CURSOR_HAND);
    // The second window of this visit takes the next number, 179101. The recorder was cleared
    // after the first one, so this list holds the star's alone.
    EXPECT_EQ(SparkleWindows(kStar3Spot), std::vector<int>{179101});

    // The star goes to the bag from the close-up's window.
    Recorder().Clear();
    Click(kCloseUp, kStar3Spot);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    // Collected from the close-up's group, while the first star and the arbalet come from the
    // location's.
    EXPECT_EQ(collect->data, Find(kCloseUp, cScene37::kCrystalStar3));
    EXPECT_EQ(collect->param, -1);
    EXPECT_TRUE(sound.IsSfxPlaying(cScene37::kPickUpSound));
    EXPECT_FALSE(Enabled(kCloseUp, kStar3Spot));
    EXPECT_FALSE(Visible(kCloseUp, 117));
    EXPECT_FALSE(Visible(kCloseUp, 118));

    // The HUD's close button closes the close-up; the location no longer leads into it.
    Recorder().Clear();
    Post(EVT_BACK);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    // With the star taken the close-up has nothing more to offer, so its spot and its interest on
    // the map are withdrawn.
    EXPECT_FALSE(Enabled(kGuid, kCloseUpSpot));
    EXPECT_FALSE(Visible(kGuid, 153));
    EXPECT_FALSE(Interest(cScene37::kInterestStar3));
    LeaveScene();

    // A second visit: the Ent is awake (101) and its close-up stays closed.
    Recorder().Clear();
    EnterScene();
    // The awake state is rebuilt from the bag and the record: the Ent's awake action runs in place
    // of the one that placed the eye.
    EXPECT_TRUE(Running(cScene37::kActionEntAwake));
    EXPECT_FALSE(Enabled(kGuid, kCloseUpSpot));
    EXPECT_TRUE(Visible(kGuid, 102));
    EXPECT_FALSE(Visible(kGuid, 153));
}

TEST_F(cScene37Test, AWrongItemOnTheEyeDoesNothingAndSparkleWindowsAreMadeOncePerVisit)
{
    AfterTheOpening();
    EnterScene();
    OpenCloseUp();
    Profile().Found(cScene37::kArbalet).Held(cScene37::kArbalet);
    Recorder().Clear();
    Click(kCloseUp, kEyeSpot);
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
    // A wrong item is met with silence, whereas an empty hand gets the comment about the socket.
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);
    EXPECT_FALSE(Running(cScene37::kActionEye));
    EXPECT_TRUE(Enabled(kCloseUp, kEyeSpot));
    Profile().Held(-1);

    // Refreshes reuse this visit's windows.
    for (int i = 0; i < 3; ++i) {
        // The location and the Ent are refreshed separately, as each may ask for sparkles of its
        // own. Three rounds would leave extra windows if a refresh made new ones.
        m_scene.RefreshScene();
        m_scene.GetEnt()->Refresh();
    }
    // The ids expected are 5126, 5128, 5129 and 5137, each present once.
    for (int spot : {kCloseUpSpot, kStar1Spot, kEntSpot, kArbaletSpot})
        EXPECT_EQ(CountInGroup(kGuid, 5000 + spot), 1) << spot;
    EXPECT_EQ(CountInGroup(kCloseUp, 179100), 1);
    LeaveScene();

    // The close-up's counter runs on across visits.
    Recorder().Clear();
    EnterScene();
    OpenCloseUp();
    // The first visit used 179100. Getting 179101 here shows that the counter belongs to the scene
    // object and is not reset on entry.
    EXPECT_EQ(SparkleWindows(kEyeSpot), std::vector<int>{179101});
}

// --- Events of the files ---

TEST_F(cScene37Test, TheScenesOwnEventsStopAtTheSceneAndTheEntsGoOnToTheObjects)
{
    AfterTheOpening();
    EnterScene();
    // The probe notes which events get through the scene to its objects; seen[id] is how often an
    // id arrived.
    auto* probe = new ProbeObject;
    m_scene.Add(probe, 8);
    for (int id : {cScene37::kEvtOpenCloseUp, cScene37::kEvtTakeStar1, cScene37::kEvtTakeArbalet,
                   cScene37::kEvtRefresh1, cScene37::kEvtRefresh2, cScene37::kEvtRefresh3, cScene37::kEvtRefresh4,
                   cScene37::kEvtRefresh5, cScene37::kEvtTryEnt, cScene37::kEvtEntTarget, cScene37::kEvtInputOn,
                   cScene37::kEvtInputOff, cScene37::kEvtBranchBehind, cScene37::kEvtBranchInFront})
        Post(id);
    for (int id : std::initializer_list<int>{cScene37::kEvtTakeStar3, cScene37::kEvtEyeTarget,
                                             cScene37::kEvtRefreshEnt, cScene37::kEvtSecondAnswerSeen,
                                             cScene37::kEvtOpeningPlayed, 16023})
        Post(id);
    // 16007 and 16017 go to the files' flowgraph first, which may keep them.
    for (int id = 16001; id <= 16022; ++id) {
        // The first two are left out for the reason given above. 16012 and 16016 are not posted by
        // the loops here, as they would set off the opening of the way or the journey.
        if (id == 16007 || id == 16017 || id == 16012 || id == 16015 || id == 16016)
            continue;
        // These three are passed on to the objects and must arrive exactly once; for the remaining
        // ids the scene is the last stop.
        const bool passed = id == 16003 || id == 16004 || id == 16005;
        EXPECT_EQ(probe->seen[id], passed ? 1 : 0) << id;
    }
    // Checked by itself because the loop ends at 16022.
    EXPECT_EQ(probe->seen[16023], 1);
}

TEST_F(cScene37Test, TheBranchIsDrawnJustBehindOrInFrontOfTheEnt)
{
    AfterTheOpening();
    EnterScene();
    cGUIMenu* group = Gui().FindGroup(kGuid);
    ASSERT_NE(group, nullptr);
    // Draw position within the group, or -1 when the id is not there.
    auto indexOf = [group](int id) {
        for (int i = 0; i < group->GetComponentCount(); ++i)
            if (group->GetComponentAt(i)->GetId() == id)
                return i;
        return -1;
    };
    Post(cScene37::kEvtBranchBehind);
    // Not just behind but directly behind: with 104 at index 7, 141 has to be at 8. If both were
    // missing, -1 + 1 = 0 would not equal -1, so the check would fail.
    EXPECT_EQ(indexOf(104) + 1, indexOf(141));
    Post(cScene37::kEvtBranchInFront);
    EXPECT_EQ(indexOf(104), indexOf(141) + 1);
}

TEST_F(cScene37Test, TheWayMayOpenFrom16012AndFromScene47Solved)
{
    AfterTheOpening();
    // The stick is used but the way is not free, so this entry sends the player to scene 47; the
    // recorder is cleared afterwards to drop that event.
    Profile().Bit(kScene, cScene37::kBitStickUsed).Used(cScene37::kPowerStick);
    EnterScene();
    Run(0.1);
    Recorder().Clear();
    Post(cScene37::kEvtWayMayOpen);
    EXPECT_TRUE(Bit(cScene37::kBitWayMayOpen));
    EXPECT_TRUE(Running(cScene37::kActionWayOpens));
    LeaveScene();

    // Scene 47 solved but this record's bit lost: the files open the way on entry.
    Record().SetBit(cScene37::kBitWayMayOpen, false);
    // Both of this scene's bits are taken back, so the solved state of scene 47 is all that is
    // left to go by.
    Record().SetBit(cScene37::kBitWayOpened, false);
    Profile().Bit(47, 0);
    Recorder().Clear();
    EnterScene();
    // The event comes once, during entry, and it restores both lost bits.
    EXPECT_EQ(Recorder().Count(cScene37::kEvtWayMayOpen), 1);
    EXPECT_TRUE(Bit(cScene37::kBitWayMayOpen));
    EXPECT_TRUE(Bit(cScene37::kBitWayOpened));
    // The stick is used, which would normally send the player back to scene 47. That must not
    // happen when the way is found to be free.
    EXPECT_EQ(Recorder().Count(kGotoScene47), 0);
    EXPECT_TRUE(Running(cScene37::kActionWayOpens));
    LeaveScene();

    // Once open, nothing replays.
    Recorder().Clear();
    EnterScene();
    // With both bits stored again, scene 47's bit no longer triggers the event.
    EXPECT_EQ(Recorder().Count(cScene37::kEvtWayMayOpen), 0);
    EXPECT_FALSE(Running(cScene37::kActionWayOpens));
}

// --- Hints ---

TEST_F(cScene37Test, TheHintFollowsTheGroupInFrontTheBagAndTheRecord)
{
    AfterTheOpening();
    EnterScene();
    enum Answer { kAtCloseUpSpot, kAtStar1, kAtArbalet, kAtEnt, kAtEye, kAtStar3, kNone };
    const int star1 = cScene37::kCrystalStar1;
    const int arbalet = cScene37::kArbalet;
    const int star3 = cScene37::kCrystalStar3;
    const int eye = cScene37::kEyeOfTruth;
    const int stick = cScene37::kPowerStick;
    // The rows also fix which hint wins. An eye in the bag beats the untaken star; the star comes
    // before the arbalet, which is missing in that row as well; the Ent follows once both are
    // found.
    const struct {
        const char* what;
        bool closeUp;
        std::function<void(ProfileBuilder&)> setUp;
        Answer answer;
    } cases[] = {
        {"eye in the bag", false, [=](ProfileBuilder& p) { p.Found(eye); }, kAtCloseUpSpot},
        {"eye used, star not taken", false, [=](ProfileBuilder& p) { p.Used(eye); }, kAtCloseUpSpot},
        {"nothing yet: the star", false, [](ProfileBuilder&) {}, kAtStar1},
        {"arbalet not found", false, [=](ProfileBuilder& p) { p.Found(star1); }, kAtArbalet},
        {"stick in the bag", false, [=](ProfileBuilder& p) { p.Found(star1).Found(arbalet).Found(stick); }, kAtEnt},
        {"stick used, way not free", false,
         [=](ProfileBuilder& p) { p.Found(star1).Found(arbalet).Bit(kScene, cScene37::kBitStickUsed); }, kAtEnt},
        {"stick used, way free", false,
         [=](ProfileBuilder& p) {
             p.Found(star1).Found(arbalet).Bit(kScene, cScene37::kBitStickUsed).Bit(kScene, cScene37::kBitWayMayOpen);
         },
         kNone},
        {"nothing to do", false, [=](ProfileBuilder& p) { p.Found(star1).Found(arbalet); }, kNone},
        {"close-up, eye in the bag", true, [=](ProfileBuilder& p) { p.Found(eye); }, kAtEye},
        {"close-up, eye used", true, [=](ProfileBuilder& p) { p.Used(eye); }, kAtStar3},
        {"close-up, star taken", true, [=](ProfileBuilder& p) { p.Used(eye).Found(star3); }, kNone},
        {"close-up, no eye", true, [](ProfileBuilder&) {}, kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row runs in the same visit, so the bag, the used list and the two bits have to be
        // emptied before its set-up is applied.
        cPlayerProfile& profile = Profile().Get();
        profile.foundInvObjects.clear();
        profile.usedInvObjects.clear();
        Record().SetBit(cScene37::kBitStickUsed, false);
        Record().SetBit(cScene37::kBitWayMayOpen, false);
        c.setUp(Profile());
        // The group in front decides which set of hints applies, so the close-up is shown or
        // hidden explicitly for each row.
        if (c.closeUp)
            Gui().ShowGroup(kCloseUp, false, false);
        else
            Gui().HideGroup(kCloseUp);
        AskHint();
        switch (c.answer) {
        case kAtCloseUpSpot: ExpectHintAnswer(Recorder(), HintOn(kGuid, kCloseUpSpot)); break;
        case kAtStar1: ExpectHintAnswer(Recorder(), HintOn(kGuid, kStar1Spot)); break;
        case kAtArbalet: ExpectHintAnswer(Recorder(), HintOn(kGuid, kArbaletSpot)); break;
        case kAtEnt: ExpectHintAnswer(Recorder(), HintOn(kGuid, kEntSpot)); break;
        case kAtEye: ExpectHintAnswer(Recorder(), HintOn(kCloseUp, kEyeSpot)); break;
        case kAtStar3: ExpectHintAnswer(Recorder(), HintOn(kCloseUp, kStar3Spot)); break;
        // Having no hint is also an answer that must be sent, naming the scene; silence would not
        // pass.
        case kNone: ExpectHintAnswer(Recorder(), NoHint(kScene)); break;
        }
    }
}

// While the way opens its sound plays, not looped, and is started again whenever it is not
// playing; once the action is over it ends and is not started again.
TEST_F(cScene37Test, TheWayOpeningSoundsOnlyWhileItsActionRuns)
{
    Profile().Bit(kScene, cScene37::kBitOpeningPlayed).Bit(kScene, cScene37::kBitStickUsed);
    Profile().Bit(kScene, cScene37::kBitWayMayOpen).Used(cScene37::kPowerStick);
    OpenSound();
    HearSoundEvents();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    ASSERT_TRUE(Running(cScene37::kActionWayOpens));
    // One frame, since the sound is started from the scene's update while the action runs.
    RunWithSound(1.0 / 60.0);
    EXPECT_TRUE(sound.IsSfxPlaying(cScene37::kWayOpensSound));
    EXPECT_FALSE(sound.IsSfxPlaying(cScene37::kWaitingSound));
    // Stopped by hand in mid-action. The next frame has to notice and start it again, which shows
    // that the scene keeps checking instead of starting the sound once.
    sound.StopSfx(cScene37::kWayOpensSound);
    ASSERT_FALSE(sound.IsSfxPlaying(cScene37::kWayOpensSound));
    RunWithSound(1.0 / 60.0);
    EXPECT_TRUE(sound.IsSfxPlaying(cScene37::kWayOpensSound)) << "started again while the way opens";

    ASSERT_GE(RunUntil(cScene37::kEvtRefresh3, 4.0), 0.0);
    // From here on the scene must not start the sound again; what is already playing may run out.
    ASSERT_FALSE(Running(cScene37::kActionWayOpens));
    // The mixer plays 3.2 s: the 3 s sound ends, it is not looped and not started again.
    std::vector<float> mix(2 * 441);
    // Number of blocks of 441 frames that make up 3.2 s. At an output rate of 44100 a block lasts
    // 10 ms, which gives about 320.
    const int steps = static_cast<int>(3.2 * plat::sound::OutputRate() / 441.0);
    for (int i = 0; i < steps; ++i) {
        plat::sound::MixManual(mix.data(), 441);
        // The scene is updated now and then between blocks, so a wrong restart would have the
        // chance to happen while the sound runs out.
        if (i % 7 == 0)
            RunWithSound(1.0 / 60.0);
    }
    RunWithSound(1.0 / 60.0);
    EXPECT_FALSE(sound.IsSfxPlaying(cScene37::kWayOpensSound)) << "the 3 s sound is not looped";
    // Another half second of updates after the end confirms that the silence lasts.
    RunWithSound(0.5);
    EXPECT_FALSE(sound.IsSfxPlaying(cScene37::kWayOpensSound));
}

} // namespace
