/*
 * Drives cScene85 through whole visits: a test seeds the profile, enters the scene, posts events,
 * clicks windows or lets time run, and then compares windows, timed actions, light trails, sounds
 * and recorded events with what is expected. Bit 0 of scene 86 selects what the tests call phase
 * B, and bit 0 of scene 93 marks the ships puzzle as solved; the scene notices either one at its
 * next entry or refresh. Progress stays in the profile across LeaveScene and EnterScene, so
 * several tests go in twice within one body to check what is restored. Tests that listen for sound
 * open it before they enter, because the entry itself starts melodies.
 */
#include "support/scenekit/DataDrivenLocationTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitterB.h"
#include "game/framework/sceneCoords.h"
#include "game/hud/hudRecords.h"
#include "game/scenes/scene85/cScene85.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene85;
// Short names for the three window groups of the scene: the location itself and its two close-ups.
// Window ids are looked up within a group, so a check has to name the right one.
constexpr int kGuid = S::kGuid;
constexpr int kGremlin = S::kGremlinGroup;
constexpr int kShips = S::kShipsGroup;
// The event expected from both ship spots, 177 before the puzzle is solved and 178 after it.
constexpr int kGotoScene93 = 107721;

// Adds the scene's own shorthand to the data-driven fixture: how to choose the phase, how to ask
// for delayed events, and one shared check that a finished visit left nothing behind.
class cScene85Test : public DataDrivenLocationTest<cScene85> {
protected:
    void SetUp() override
    {
        // The test framework calls just the most derived SetUp, so the base version has to be
        // called by hand.
        DataDrivenLocationTest<cScene85>::SetUp();
        WriteManifestFiles("data/Common/");
    }

    // Call this before EnterScene: the entry decides which trails are made and which actions
    // start, and a bit set later would not change those choices.
    void EnterPhaseB() { Profile().Bit(86, 0); }
    // A live delayed record of the id (a cancelled one leaves the list only with the next frame).
    bool Pending(int id) { return PendingCount(id) > 0; }
    // The product of the volume modifiers on sound category 0. It reads 0 while a melody holds the
    // background music silent and 1 once no hold is left.
    float MusicModifier() { return cSoundEngine::Instance().GetSettledModifierProduct(0); }
    // Right after leaving, and again once a frame has dropped the cancelled records.
    void ExpectNothingOfTheVisitLeft()
    {
        // The range includes both ends. The id is streamed into the message so that a failure
        // names the event that survived.
        for (int id = 16000; id <= S::kLastObjectEvent; ++id)
            EXPECT_FALSE(Pending(id)) << id;
        Run(kFrameStep);
        EXPECT_TRUE(NothingOfTheScenePending(16000, S::kLastObjectEvent));
        // The close-up groups are checked even when the test never opened them, since they belong
        // to the visit as much as the location does.
        for (int group : {kGuid, kGremlin, kShips})
            EXPECT_EQ(Gui().FindGroup(group), nullptr) << group;
        // A trail slot that still exists here would keep pointing at an emitter of the visit that
        // has ended.
        for (int k = 0; k < S::kTrailCount; ++k)
            EXPECT_FALSE(m_scene.Trail(k).Exists()) << k;
        // This is a general engine event rather than one of the scene's numbers from 16000 up, so
        // it gets a check of its own.
        EXPECT_FALSE(Pending(EVT_CALLBACK)) << "the snow's relaunches go with the visit";
    }
};

// --- Phase A ---

TEST_F(cScene85Test, PhaseAFirstVisitPlaysTheIntroAndLightsTheRedTrailAfterItsDelay)
{
    // Sound is opened first because the intro melody starts during the entry, and the next check
    // looks for it at once.
    OpenSound();
    EnterScene();
    EXPECT_TRUE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kIntroMelody));
    EXPECT_FLOAT_EQ(MusicModifier(), 0.0f) << "modifier 0 for owner 1 while the melody plays";
    // Window 193 is hidden on this first visit. The test of the second visit expects it visible
    // and animated.
    EXPECT_FALSE(Visible(kGuid, 193));
    EXPECT_TRUE(m_scene.IsActionRunning(111));
    EXPECT_TRUE(m_scene.IsActionRunning(2026));
    EXPECT_EQ(Find(kGuid, 2035)->GetLayer(), 3);
    EXPECT_EQ(Find(kGuid, 2038)->GetLayer(), 3);
    // The trail is created with the entry but stays switched off until the delayed event arrives,
    // so existing and being enabled are checked apart.
    ASSERT_TRUE(m_scene.Trail(0).Exists());
    EXPECT_EQ(m_scene.Trail(0).GetEmitter()->GetId(), 1000101);
    EXPECT_FALSE(m_scene.Trail(0).IsEnabled());
    EXPECT_TRUE(Pending(S::kLightRedTrail));

    // The two runs bracket the delay: nothing is lit at 87.0 s, and by 87.3 s the event must have
    // come.
    Run(87.0);
    EXPECT_FALSE(Bit(S::kBitRedTrailLit));
    EXPECT_FALSE(m_scene.Trail(0).IsEnabled());
    Run(0.3);
    EXPECT_TRUE(Bit(S::kBitRedTrailLit));
    EXPECT_TRUE(m_scene.Trail(0).IsEnabled());
    // Enabled does not yet mean emitting. A newly lit trail rests until its countdown has run out.
    EXPECT_TRUE(m_scene.Trail(0).IsResting());
    // Lighting the trail swaps the looping action: 111 stops and 110 takes over.
    EXPECT_FALSE(m_scene.IsActionRunning(111));
    EXPECT_TRUE(m_scene.IsActionRunning(110));

    // One second later the trail emits, with its sound at full volume.
    cSoundEngine::Instance().StopSfx(S::kSoundTrail, 0.0f);
    // 88.05 s have now passed since the entry and the trail still rests. The next 0.2 s lead to
    // 88.25 s, where it emits. With a countdown of 1 s, the lighting therefore fell between 87.05
    // and 87.25 s.
    Run(0.75);
    EXPECT_TRUE(m_scene.Trail(0).IsResting());
    Run(0.2);
    EXPECT_FALSE(m_scene.Trail(0).IsResting());
    EXPECT_TRUE(m_scene.Trail(0).GetEmitter()->IsStarted());
    // The sound was stopped just before these runs, so hearing it now shows that the start of the
    // emission played it.
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundTrail));
    EXPECT_FLOAT_EQ(m_scene.TrailSoundVolume(), 1.0f);
}

TEST_F(cScene85Test, AnEarlier16010LightsTheTrailOnceAndDropsThePendingOne)
{
    EnterScene();
    // Posting the event by hand makes it arrive ahead of its schedule. The handler has to cancel
    // the scheduled one, or it would come a second time about 87 s into the visit.
    Post(S::kLightRedTrail);
    EXPECT_FALSE(Pending(S::kLightRedTrail));
    EXPECT_TRUE(m_scene.Trail(0).IsEnabled());
    // The first lighting uses a fixed countdown of one second, while a later visit draws its start
    // from 0.5 to 1.5 s.
    EXPECT_FLOAT_EQ(m_scene.Trail(0).GetCountdown(), 1.0f);
}

TEST_F(cScene85Test, TheTrailSoundIsQuietWhileACloseUpIsInFront)
{
    EnterScene();
    EXPECT_FLOAT_EQ(m_scene.TrailSoundVolume(), 1.0f);
    Post(S::kOpenGremlin);
    // The posted event opens the close-up object, and this call puts its group in front as the HUD
    // would. The volume depends on what is in front.
    Gui().ShowGroup(kGremlin, false, false);
    EXPECT_FLOAT_EQ(m_scene.TrailSoundVolume(), 0.1f);
}

TEST_F(cScene85Test, LeavingDuringTheIntroCancelsTheTrailAndTheNextVisitLightsItAtOnce)
{
    OpenSound();
    EnterScene();
    // Ten seconds is far short of the 87 s delay, so the visit ends with the trail unlit and its
    // event still waiting.
    Run(10.0);
    LeaveScene();
    EXPECT_TRUE(Bit(S::kBitLeftOnce));
    // The trail was not lit in this visit, yet the next entry enables it at once. That entry
    // therefore cannot depend on this bit.
    EXPECT_FALSE(Bit(S::kBitRedTrailLit));
    EXPECT_FALSE(Pending(S::kLightRedTrail));
    EXPECT_FLOAT_EQ(MusicModifier(), 1.0f) << "the melody's hold on the music goes with the visit";
    ExpectNothingOfTheVisitLeft();

    // The second visit, restored from the record: the later-visit branch.
    Run(0.1);
    EnterScene();
    EXPECT_FALSE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kIntroMelody));
    EXPECT_FLOAT_EQ(MusicModifier(), 1.0f);
    EXPECT_FALSE(Pending(S::kLightRedTrail));
    EXPECT_TRUE(Visible(kGuid, 193));
    // A later visit runs action 2035 where the first one ran 2026.
    EXPECT_TRUE(m_scene.IsActionRunning(2035));
    EXPECT_FALSE(m_scene.IsActionRunning(2026));
    ASSERT_TRUE(m_scene.Trail(0).Exists());
    EXPECT_TRUE(m_scene.Trail(0).IsEnabled());
    const cAnimatedWindowUV2* glow = Find(kGuid, 193)->AsAnimatedWindowUV2();
    // The assertion ends the test here if the window is of another kind, before the pointer is
    // used.
    ASSERT_NE(glow, nullptr);
    const int frame = glow->GetCurrentFrame();
    // RunUntilTrue gives a negative time when the limit passes, so a result above zero means that
    // the frame number did change.
    EXPECT_GT(RunUntilTrue([&] { return glow->GetCurrentFrame() != frame; }, 1.5), 0.0) << "193's animation runs";
    // The trail starts within 0.5-1.5 s.
    Run(1.6);
    EXPECT_FALSE(m_scene.Trail(0).IsResting());
}

TEST_F(cScene85Test, TheIntroMelodyFadesWhenDialogue2026Ends)
{
    OpenSound();
    HearSoundEvents();
    EnterScene();
    // Two dialogues differ in nothing but their id. The event carries a pointer to the dialogue,
    // and the melody may react to kIntroDialogue alone.
    cNPCDialog other;
    other.id = 2000;
    cNPCDialog intro;
    intro.id = S::kIntroDialogue;
    Post(EVT_DIALOG_ENDED, &other);
    RunWithSound(1.0);
    EXPECT_TRUE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kIntroMelody));
    Post(EVT_DIALOG_ENDED, &intro);
    // One second is enough for the melody to fade out and stop.
    RunWithSound(1.0);
    EXPECT_FALSE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kIntroMelody));
    RunWithSound(1.2);
    // This reads the current product, not the settled one that MusicModifier returns. The extra
    // 1.2 s give the music time to climb all the way back to full volume.
    EXPECT_FLOAT_EQ(cSoundEngine::Instance().GetModifierProduct(0), 1.0f);
}

TEST_F(cScene85Test, AFairyAndAnEvilGremlinGiveAdviceInPhaseA)
{
    OpenSound();
    EnterScene();
    // Both characters are spots of the location itself, so they answer without any close-up being
    // opened.
    ExpectSpot(kGuid, 306, S::kFairyClick, EVT_CURSOR_ZOOM);
    ExpectSpot(kGuid, 307, S::kEvilClick, EVT_CURSOR_ZOOM_FLIP);
    Click(kGuid, 306);
    EXPECT_EQ(LastText(), L"Free me from the ice cave, and the lights will show you the way!");
    Click(kGuid, 307);
    EXPECT_EQ(LastText(), L"Hee hee! Nobody gets past my ships without paying!");
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundEvil));

    // The files ask for 2027 once.
    Post(S::kPlay2027);
    EXPECT_TRUE(Bit(S::kBitAction2027Played));
    EXPECT_TRUE(m_scene.IsActionRunning(2027));
    // The action is cancelled by hand so that the last check has a clear meaning: if it runs
    // again, the second post started it, not the first.
    m_scene.CancelAction(2027);
    Post(S::kPlay2027);
    EXPECT_FALSE(m_scene.IsActionRunning(2027));
}

// --- Phase B ---

TEST_F(cScene85Test, PhaseBFirstVisitPlaysTheLightShowAndALightThatFadesEndsItsTrailForGood)
{
    OpenSound();
    EnterPhaseB();
    EnterScene();
    // The bit is set as the show begins, not when it ends. A visit broken off halfway therefore
    // counts as having shown it.
    EXPECT_TRUE(Bit(S::kBitLightShowPlayed));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundLightShow));
    EXPECT_TRUE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kLightShowMelody));
    EXPECT_FLOAT_EQ(MusicModifier(), 0.0f);
    EXPECT_TRUE(m_scene.IsActionRunning(109));
    EXPECT_FALSE(Visible(kGuid, 193));
    EXPECT_EQ(Find(kGuid, 2037)->GetLayer(), 3);
    for (int k = 0; k < S::kTrailCount; ++k) {
        ASSERT_TRUE(m_scene.Trail(k).Exists()) << k;
        EXPECT_TRUE(m_scene.Trail(k).IsEnabled()) << k;
        // The emitter ids step by 10000: trail 0 has 1010101, trail 1 has 1020101. In phase A the
        // same slot 0 holds emitter 1000101. Trail k belongs to the light in window 300 + k.
        EXPECT_EQ(m_scene.Trail(k).GetEmitter()->GetId(), 1010101 + 10000 * k);
        EXPECT_TRUE(Visible(kGuid, 300 + k));
    }

    // Light 300 fades from 4 s on; at alpha 0.5 its trail ends and stays off.
    const auto trailOffAt = RunUntilTrue([&] { return !m_scene.Trail(0).IsEnabled(); }, 6.0);
    ASSERT_GT(trailOffAt, 0.0);
    // Alpha moves in frame steps and may land slightly under the threshold, hence a comparison
    // instead of equality.
    EXPECT_LE(Find(kGuid, 300)->GetAlpha(), 0.5f);
    EXPECT_TRUE(m_scene.Trail(1).IsEnabled());
    EXPECT_FALSE(m_scene.Trail(0).GetEmitter()->IsStarted());
    // The light is set back to full by hand. The trail has to stay off, so the end of a trail is
    // final and not a test of alpha repeated in each frame.
    Find(kGuid, 300)->SetAlpha(1.0f);
    Run(0.5);
    EXPECT_FALSE(m_scene.Trail(0).IsEnabled()) << "a light that brightens again brings no trail back";

    // No trail makes a sound in phase B.
    cSoundEngine::Instance().StopSfx(S::kSoundTrail, 0.0f);
    // The trail sound was stopped first, so the enabled trails that remain have half a second in
    // which a wrong start would be noticed.
    Run(0.5);
    EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundTrail));
}

TEST_F(cScene85Test, LeftMidShowTheNextVisitTouchesNoTrail)
{
    EnterPhaseB();
    EnterScene();
    // Two seconds is before light 300 starts to fade at 4 s, so the visit ends while the trails
    // are still enabled.
    Run(2.0);
    LeaveScene();
    ExpectNothingOfTheVisitLeft();
    Run(0.1);

    EnterScene();
    // The first entry already marked the show as played, so this one creates no trails although
    // phase B still holds.
    for (int k = 0; k < S::kTrailCount; ++k)
        EXPECT_FALSE(m_scene.Trail(k).Exists()) << k;
    EXPECT_FALSE(m_scene.IsActionRunning(109));
    // Even with the lights shown and bright, the records of the last visit are left alone
    // (under ASan a touch of the old emitters fails here).
    for (int k = 0; k < S::kTrailCount; ++k)
        Find(kGuid, 300 + k)->SetVisible(true);
    Run(1.0);
    // Alpha 0.2 is below the 0.5 at which a trail ends. If the scene still watched the lights,
    // this would send it to trails that no longer exist.
    Find(kGuid, 300)->SetAlpha(0.2f);
    Run(0.5);
    for (int k = 0; k < S::kTrailCount; ++k)
        EXPECT_FALSE(m_scene.Trail(k).Exists()) << k;
}

TEST_F(cScene85Test, TheCrystalCanBeTakenOnceItsAppearanceEnds)
{
    OpenSound();
    EnterPhaseB();
    EnterScene();
    EXPECT_TRUE(m_scene.IsActionRunning(112));
    EXPECT_TRUE(Bit(S::kBitCrystalShown));
    EXPECT_FALSE(Enabled(kGuid, 194)) << "not while the crystal appears";
    // The click event is in place while the spot is still disabled, so the end of the appearance
    // has nothing to do but enable it.
    EXPECT_EQ(Find(kGuid, 194)->GetClickEvent(0.0f, 0.0f), S::kCrystalClick);
    EXPECT_FALSE(Enabled(kGuid, 306));
    EXPECT_FALSE(Enabled(kGuid, 307));
    EXPECT_TRUE(Interest(S::kInterestCrystal));

    // The spot becomes usable through the event posted at the end of action 112. A limit of 4 s
    // keeps the test from waiting forever if the event does not come.
    ASSERT_GT(RunUntil(S::kCrystalReady, 4.0), 0.0) << "action 112 ends by posting 16015";
    EXPECT_TRUE(Enabled(kGuid, 194));
    Click(kGuid, 194);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundCrystal));
    // The event's data is the item's own window in the location, not the spot 194 that was
    // clicked.
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Find(kGuid, S::kIceCrystal));
    EXPECT_FALSE(m_scene.IsActionRunning(112));
    EXPECT_FALSE(Enabled(kGuid, 194));
    EXPECT_FALSE(Visible(kGuid, 188));
    EXPECT_FALSE(Visible(kGuid, 308));
    EXPECT_FALSE(Interest(S::kInterestCrystal));
    // The rest of the test goes in again with the same profile, where the show, the appearance and
    // the item found are all recorded.
    LeaveScene();

    // Later visits: no show, no appearance, the crystal stays gone.
    Run(0.1);
    EnterScene();
    EXPECT_FALSE(m_scene.IsActionRunning(109));
    EXPECT_FALSE(m_scene.IsActionRunning(112));
    EXPECT_FALSE(m_scene.IsActionRunning(113));
    EXPECT_FALSE(Enabled(kGuid, 194));
    EXPECT_FALSE(Visible(kGuid, 189));
}

TEST_F(cScene85Test, ALaterPhaseBVisitBeforeTheCrystalIsTakenPlaysItsGlow)
{
    EnterPhaseB();
    // Both bits are set by hand to describe a player who saw the show and the appearance but left
    // without the crystal. Action 113 then replaces 112.
    Profile().Bit(S::kSceneNumber, S::kBitLightShowPlayed).Bit(S::kSceneNumber, S::kBitCrystalShown);
    EnterScene();
    EXPECT_TRUE(m_scene.IsActionRunning(113));
    EXPECT_FALSE(m_scene.IsActionRunning(112));
    ExpectSpot(kGuid, 194, S::kCrystalClick, EVT_CURSOR_HAND);
    EXPECT_TRUE(Visible(kGuid, 188));
    // The sparkle's window id is the target's id plus 5000, so spot 194 gives 5194.
    EXPECT_EQ(SparkleWindows(194), std::vector<int>{5194});
}

// --- The close-ups ---

TEST_F(cScene85Test, TheGremlinTakesTheFishAndGivesTheHorseshoe)
{
    OpenSound();
    EnterScene();
    Post(S::kOpenGremlin);
    // An assertion and not an expectation, since the rest of the test works inside this close-up.
    ASSERT_TRUE(m_scene.GetGremlin()->IsOpen());
    ExpectSpot(kGremlin, 158, S::kGremlinClick, EVT_CURSOR_GEARS);
    EXPECT_TRUE(Interest(S::kInterestGremlin));

    // With nothing held: a word of the gremlin.
    Click(kGremlin, 158);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundGremlin));
    EXPECT_EQ(LastText(), L"The gremlin clutches something shiny and will not let go for nothing.");
    // Another item: nothing.
    Recorder().Clear();
    // The id has to differ from the fish's for this step to mean anything. It is marked as found
    // and as held, like an item really taken from the bag.
    Profile().Found(S::kHorseshoe - 10).Held(S::kHorseshoe - 10);
    Click(kGremlin, 158);
    // A wrong item is neither used up nor answered with a text, and the spot stays enabled for
    // another try.
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);
    EXPECT_TRUE(Enabled(kGremlin, 158));

    // The fish.
    Profile().Found(S::kFish).Held(S::kFish);
    Click(kGremlin, 158);
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_TRUE(m_scene.IsActionRunning(102));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundFish));
    // The two spots change places: 158 has done its work once the fish is given, and 165 offers
    // the horseshoe.
    EXPECT_FALSE(Enabled(kGremlin, 158));
    ExpectSpot(kGremlin, 165, S::kHorseshoeClick, EVT_CURSOR_HAND);
    // The location's picture of the gremlin follows the close-up in the same step: 126 goes, while
    // 179 and 166 appear.
    EXPECT_FALSE(Visible(kGuid, 126));
    EXPECT_TRUE(Visible(kGuid, 179));
    EXPECT_TRUE(Visible(kGuid, 166));

    // The horseshoe flies from the location's window.
    Click(kGremlin, 165);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Find(kGuid, S::kHorseshoe));
    EXPECT_FALSE(Enabled(kGremlin, 165));
    EXPECT_FALSE(Visible(kGremlin, 164));
    EXPECT_FALSE(Interest(S::kInterestGremlin));

    // The reward window's close button: the close-up closes, its spot goes.
    Gui().ShowGroup(kGremlin, false, false);
    // The recorder is cleared here so that the count of closings covers the back button alone.
    Recorder().Clear();
    Post(EVT_BACK);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    // The finished gremlin loses its spot 152 and picture 179 in the location, while 166 stays as
    // the lasting trace of the trade.
    EXPECT_FALSE(Enabled(kGuid, 152));
    EXPECT_FALSE(Visible(kGuid, 179));
    EXPECT_TRUE(Visible(kGuid, 166));
}

TEST_F(cScene85Test, TheBackButtonLeavesTheGremlinOpenUntilTheHorseshoeIsTaken)
{
    EnterScene();
    Post(S::kOpenGremlin);
    Gui().ShowGroup(kGremlin, false, false);
    Recorder().Clear();
    Post(EVT_BACK);
    // The horseshoe has not been taken, so the scene sends no closing of its own and spot 152
    // keeps leading back to the gremlin.
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 0);
    EXPECT_TRUE(Enabled(kGuid, 152));
}

TEST_F(cScene85Test, ASecondVisitAfterTheGremlinRestoresItFromTheRecord)
{
    // The fish is found and used, which means given away, and the horseshoe is found but not used,
    // which means it lies in the bag. Together they describe a finished gremlin.
    Profile().Bit(S::kSceneNumber, S::kBitLeftOnce).Found(S::kFish).Used(S::kFish).Found(S::kHorseshoe);
    EnterScene();
    EXPECT_FALSE(Enabled(kGuid, 152));
    EXPECT_FALSE(Visible(kGuid, 126));
    EXPECT_FALSE(Visible(kGuid, 179));
    EXPECT_TRUE(Visible(kGuid, 166));
    // No time has run since the entry, so these alphas must be set directly. A replayed fade would
    // still be on its way here.
    EXPECT_FLOAT_EQ(Find(kGremlin, 146)->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(Find(kGremlin, 142)->GetAlpha(), 0.0f);
    EXPECT_TRUE(Visible(kGremlin, 163));
    EXPECT_FLOAT_EQ(Find(kGremlin, 163)->GetAlpha(), 1.0f);
    Post(S::kOpenGremlin);
    EXPECT_FALSE(Enabled(kGremlin, 158));
    EXPECT_FALSE(Enabled(kGremlin, 165));
    EXPECT_FALSE(Visible(kGremlin, 164));
    EXPECT_TRUE(SparkleWindows(158).empty());
    EXPECT_TRUE(SparkleWindows(165).empty());
}

TEST_F(cScene85Test, TheShipsLeadToThePuzzleUntilItIsSolvedThenUntilTheFramesAreFound)
{
    EnterScene();
    Post(S::kOpenShips);
    ASSERT_TRUE(m_scene.GetShips()->IsOpen());
    ExpectSpot(kShips, 177, kGotoScene93, EVT_CURSOR_ZOOM);
    EXPECT_FALSE(Enabled(kShips, 178));
    EXPECT_FALSE(Visible(kShips, 169));
    EXPECT_TRUE(Interest(S::kInterestShips));

    // Control elements used: they show in place.
    Profile().Found(S::kControlPart1).Used(S::kControlPart1);
    // Changing the profile does not redraw anything. The close-up has to be told to read it again.
    m_scene.GetShips()->Refresh();
    EXPECT_TRUE(Visible(kShips, 169));
    EXPECT_FALSE(Visible(kShips, 168));
    // The location and the close-up keep separate windows for the same ships, so each needs its
    // own refresh.
    m_scene.RefreshLocation();
    EXPECT_FALSE(Visible(kGuid, 309));
    EXPECT_TRUE(Visible(kGuid, 310));

    // The puzzle solved: 178 until the frames are found.
    Profile().Bit(93, 0);
    m_scene.GetShips()->Refresh();
    // Solving the puzzle moves the player from spot 177 to spot 178 with the same target event.
    // The single control elements give way to the finished parts.
    EXPECT_FALSE(Enabled(kShips, 177));
    ExpectSpot(kShips, 178, kGotoScene93, EVT_CURSOR_ZOOM);
    for (int id : {175, 170, 172, 171})
        EXPECT_TRUE(Visible(kShips, id)) << id;
    EXPECT_FALSE(Visible(kShips, 169));
    m_scene.RefreshLocation();
    EXPECT_TRUE(Visible(kGuid, 180));
    EXPECT_FALSE(Visible(kGuid, 310));

    Profile().Found(S::kSnowshoeFrames);
    m_scene.GetShips()->Refresh();
    // With the puzzle solved and the frames found, the close-up has no way on to the puzzle any
    // more.
    EXPECT_FALSE(Enabled(kShips, 178));
    EXPECT_FALSE(Visible(kShips, 171));
    EXPECT_FALSE(Interest(S::kInterestShips));
    EXPECT_TRUE(Enabled(kGuid, 157)) << "the straps are still there";
}

TEST_F(cScene85Test, TheStrapsAreTakenAndTheBackButtonClosesTheShipsOnlyOnceThePuzzleIsSolved)
{
    EnterScene();
    Post(S::kOpenShips);
    // The group is brought to the front because the back button is answered by the close-up that
    // the player is looking at.
    Gui().ShowGroup(kShips, false, false);
    ExpectSpot(kShips, 183, S::kStrapsClick, EVT_CURSOR_HAND);
    EXPECT_TRUE(Interest(S::kInterestStraps));
    Click(kShips, 183);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Find(kGuid, S::kLeatherStraps));
    EXPECT_FALSE(Enabled(kShips, 183));
    EXPECT_FALSE(Visible(kShips, 182));
    EXPECT_FALSE(Interest(S::kInterestStraps));

    Recorder().Clear();
    Post(EVT_BACK);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 0) << "the puzzle is not solved yet";

    // Solved, frames still there: the back button closes it and the ships stay armed.
    Profile().Bit(93, 0);
    // The same button now works because the puzzle bit is set. Missing frames do not hold the
    // close-up open, but they do keep spot 157 enabled.
    Post(EVT_BACK);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    EXPECT_TRUE(Enabled(kGuid, 157));

    // All done: the ships spot goes.
    Profile().Found(S::kSnowshoeFrames);
    // Spot 157 goes when the puzzle is solved and both the straps and the frames are found. The
    // straps were taken by the click above.
    m_scene.RefreshLocation();
    EXPECT_FALSE(Enabled(kGuid, 157));
    EXPECT_FALSE(Interest(S::kInterestShips));
}

// --- Refreshes and sparkles ---

TEST_F(cScene85Test, RefreshesReuseOneSparkleWindowAndOpeningsOneMarker)
{
    EnterScene();
    m_scene.RefreshLocation();
    m_scene.RefreshLocation();
    // Three sparkle events were sent, one from the entry and one from each refresh, but they share
    // a single window. A new window each time would pile up in the group.
    EXPECT_EQ(CountInGroup(kGuid, 5152), 1);
    EXPECT_EQ(SparkleWindows(152), (std::vector<int>{5152, 5152, 5152}));
    const Vec2 at = ToScenePoint(268, 474);
    const cSparkleRecord* last = nullptr;
    // Other targets send the same event, so the search filters by target 152 and keeps the last
    // match, whose position is then compared.
    for (const sRecordedEvent& e : Recorder().All())
        if (e.id == EVT_SHOW_SPARKLE && e.Payload<cSparkleRecord>()->target->GetId() == 152)
            last = e.Payload<cSparkleRecord>();
    ASSERT_NE(last, nullptr);
    EXPECT_FLOAT_EQ(last->x, at.x);
    EXPECT_FLOAT_EQ(last->y, at.y);
    EXPECT_EQ(SparkleWindows(157), (std::vector<int>{5157, 5157, 5157}));

    // Opening a close-up marks its spot again each time. Three openings must reuse the first
    // marker id instead of counting upwards.
    for (int i = 0; i < 3; ++i) {
        Post(S::kOpenGremlin);
        Post(EVT_ZOOM_CLOSE);
    }
    const std::vector<int> markers = SparkleWindows(158);
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers[0], cCloseUpObject::kFirstMarkerId);
    EXPECT_EQ(markers[1], markers[0]);
    EXPECT_EQ(markers[2], markers[0]);
    EXPECT_EQ(CountInGroup(kGremlin, cCloseUpObject::kFirstMarkerId), 1);
}

TEST_F(cScene85Test, DecorFollowsTheXelophoneAndTheTuningFork)
{
    struct sCase {
        bool xelophone;
        bool fork;
        bool shown186;
        bool shown187;
    };
    // Window 186 disappears when both items are used. Window 187 shows while the xelophone is used
    // and the fork is not. The fork alone changes nothing.
    const sCase cases[] = {
        {false, false, true, false},
        {false, true, true, false},
        {true, false, true, true},
        {true, true, false, false},
    };
    EnterScene();
    for (const sCase& c : cases) {
        // The used list is emptied so that one row does not leak into the next. The found list may
        // keep growing, as what changes between the rows is which items are used.
        Profile().Get().usedInvObjects.clear();
        if (c.xelophone)
            Profile().Found(S::kXelophone).Used(S::kXelophone);
        if (c.fork)
            Profile().Found(S::kTuningFork).Used(S::kTuningFork);
        m_scene.RefreshLocation();
        EXPECT_EQ(Visible(kGuid, 186), c.shown186) << c.xelophone << c.fork;
        EXPECT_EQ(Visible(kGuid, 187), c.shown187) << c.xelophone << c.fork;
    }
}

// --- Hints ---

TEST_F(cScene85Test, HintRulesInOrder)
{
    // One row is a complete player state together with the window that the hint must point to. The
    // number in a row's name is the rank of the rule it exercises.
    struct sCase {
        const char* name;
        int open;                 // close-up group shown in front, or 0
        std::vector<int> found;
        std::vector<int> used;
        bool puzzleDone;
        bool phaseB;
        int spot;                 // in the group in front; -1: nothing to hint
    };
    const int fish = S::kFish, shoe = S::kHorseshoe, p1 = S::kControlPart1, p2 = S::kControlPart2;
    const int frames = S::kSnowshoeFrames, straps = S::kLeatherStraps, crystal = S::kIceCrystal;
    // Several rows satisfy more than one rule, which is what tests the order. With just the fish
    // found, the straps are untaken too, yet the hint goes to 152 by rule 4 and not to 157 by rule
    // 6.
    const std::vector<sCase> cases = {
        {"1 gremlin: fish in the bag", kGremlin, {fish}, {}, false, false, 158},
        {"1 gremlin: fish given", kGremlin, {fish}, {fish}, false, false, 165},
        {"1 gremlin: done, location not in front", kGremlin, {fish, shoe, straps}, {fish}, false, false, -1},
        {"2 ships: a control element in the bag", kShips, {p1}, {}, false, false, 177},
        {"2 ships: both used", kShips, {p1, p2}, {p1, p2}, false, false, 177},
        {"2 ships: puzzle done, frames there", kShips, {straps}, {}, true, false, 178},
        {"2 ships: straps there", kShips, {}, {}, false, false, 183},
        {"3 ships: nothing left, location behind", kShips, {straps, frames}, {}, true, false, -1},
        {"4 location: fish in the bag", 0, {fish}, {}, false, false, 152},
        {"4 location: horseshoe waiting", 0, {fish, straps}, {fish}, false, false, 152},
        {"5 location: control element in the bag", 0, {fish, shoe, p2, straps}, {fish}, false, false, 157},
        {"5 location: frames after the puzzle", 0, {fish, shoe, straps}, {fish}, true, false, 157},
        {"6 location: straps", 0, {}, {}, false, false, 157},
        {"7 location: the crystal in phase B", 0, {straps}, {}, false, true, 194},
        {"8 nothing in phase A", 0, {straps}, {}, false, false, -1},
        {"8 nothing once the crystal is taken", 0, {straps, crystal}, {}, false, true, -1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Profile().Get().foundInvObjects.clear();
        Profile().Get().usedInvObjects.clear();
        // Bit takes the value as its last argument, so a row with false also clears what an
        // earlier row had set.
        Profile().Bit(93, 0, c.puzzleDone).Bit(86, 0, c.phaseB);
        for (int id : c.found)
            Profile().Found(id);
        for (int id : c.used)
            Profile().Used(id);
        EnterScene();
        if (c.open)
            Gui().ShowGroup(c.open, false, false);
        AskHint();
        if (c.spot < 0) {
            const sRecordedEvent* none = Recorder().Last(EVT_HINT_NONE);
            ASSERT_NE(none, nullptr);
            // The answer that there is nothing to hint carries the scene's number, 85.
            EXPECT_EQ(none->param, 85);
            EXPECT_EQ(Recorder().Count(EVT_HINT_SHOW_POS), 0);
        } else {
            ExpectHintAnswer(Recorder(), HintOn(c.open ? c.open : kGuid, c.spot));
        }
        LeaveScene();
        // A short run lets the cancelled events of this visit drop out before the next row enters.
        Run(0.05);
    }
}

// --- Collectible pieces ---

TEST_F(cScene85Test, CollectiblePiecesShowWhileTheirBitIsClearAndFlyToTheBook)
{
    // Bit 13 belongs to piece 159 and bit 14 to piece 160, as the click further down shows.
    Profile().Bit(S::kSceneNumber, 13);
    EnterScene();
    EXPECT_FALSE(Visible(kGuid, 159)) << "a piece already taken stays as the file made it";
    EXPECT_FALSE(Enabled(kGuid, 159));
    EXPECT_TRUE(Visible(kGuid, 160));
    EXPECT_EQ(Find(kGuid, 160)->GetClickEvent(0.0f, 0.0f), 172301);
    EXPECT_EQ(Find(kGuid, 161)->GetClickEvent(0.0f, 0.0f), 172302);

    Click(kGuid, 160);
    EXPECT_TRUE(Bit(14));
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    const CollectibleFound* record = found->Payload<CollectibleFound>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->window, Find(kGuid, 160));
    EXPECT_EQ(record->texture, FindTexture(L"data/CE/Scene85/2_f.png"));
    // Two failed lookups would compare as equal above, so this line makes sure that a picture was
    // really loaded.
    EXPECT_NE(record->texture, nullptr);
    EXPECT_EQ(record->lift, 40);
    EXPECT_EQ(record->variant, -1);
}

// --- Snow and the visit's end ---

TEST_F(cScene85Test, SnowFallsOnEveryVisitFromItsWindowIds)
{
    EnterScene();
    // The snow is already complete right after the entry. Its 280 windows take consecutive ids,
    // from kFirstSnowWindow to kFirstSnowWindow + 279.
    EXPECT_EQ(m_scene.Snowfall().GetParticleCount(), 280);
    EXPECT_EQ(m_scene.Snowfall().SpawnTarget().nextId, S::kFirstSnowWindow + 280);
    EXPECT_NE(Find(kGuid, S::kFirstSnowWindow), nullptr);
    EXPECT_NE(Find(kGuid, S::kFirstSnowWindow + 279), nullptr);
    EXPECT_EQ(m_scene.Snowfall().SpawnTarget().layer, 3);
    LeaveScene();
    Run(0.1);
    EnterScene();
    // The ids start from the beginning again on the second visit. Exactly one window has the first
    // id, so none of the old flakes remained.
    EXPECT_EQ(CountInGroup(kGuid, S::kFirstSnowWindow), 1);
    EXPECT_EQ(m_scene.Snowfall().SpawnTarget().nextId, S::kFirstSnowWindow + 280);
}

TEST_F(cScene85Test, ReleaseLeavesNothingOfTheVisitPending)
{
    OpenSound();
    EnterPhaseB();
    EnterScene();
    // Both close-ups are opened while the light show is running, so the release meets as much
    // unfinished work as possible.
    Post(S::kOpenGremlin);
    Post(S::kOpenShips);
    Run(1.0);
    Recorder().Clear();
    LeaveScene();
    ExpectNothingOfTheVisitLeft();
    EXPECT_TRUE(Bit(S::kBitLeftOnce));
    EXPECT_FLOAT_EQ(MusicModifier(), 1.0f);
    const sRecordedEvent* steps = Recorder().Last(EVT_FOOTSTEPS);
    ASSERT_NE(steps, nullptr);
    // The recorder was cleared before leaving, so this footstep setting comes from the release.
    EXPECT_EQ(steps->param, 9);
    // An id does not tell whether it plays as an effect or as scene music, so both are asked.
    for (int id : {630, 631, 632, 633, 634, 635, 636, S::kLightShowMelody})
        EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(id) || cSoundEngine::Instance().IsSceneMusicPlaying(id))
            << id;
}

} // namespace
