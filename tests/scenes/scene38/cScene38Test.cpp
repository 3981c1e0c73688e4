/*
 * Drives cScene38 through its visits in a hand-built harness: the entry dialogue, the hand-over of
 * the pendant, its placing in the close-up, the closing timeline and the return to the main menu.
 * A test first sets up the profile (scene bits, found, used and held items), because that decides
 * which path the entry takes. It then enters through EnterWithClip, advances simulated time, and
 * reads the results from the event recorder, the components and the profile. The profile and
 * m_scene outlive a single visit, so several tests leave and enter again to check what is
 * remembered. Expected times are in seconds, with a tolerance wider than the sampling step where
 * an exact moment is measured.
 */
#include "support/scenekit/HandBuiltSceneTest.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/sound/cFMODPlayer.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "game/scenes/scene38/cScene38.h"
#include "game/state/cHintTarget.h"
#include "platform/audio/SoundSystem.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene38;

constexpr int kLocation = SceneGroupId(38, 0);
constexpr int kCloseUp = SceneGroupId(38, 1);
constexpr int kCutscene = SceneGroupId(38, 2);
// Length given to the entry clip. The hand-over is expected this long after entry, so a test that
// wants to leave during the dialogue must run for less than this.
constexpr float kClip = 5.0f;

// Fixture that writes the scene's data and registers its dialogues before a test enters. Entering
// is left to the tests, since the profile must be prepared first.
class cScene38Test : public HandBuiltSceneTest<cScene38> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/scene38/");
        WriteTexts({"hint0=need the pendant", "hint1=rock", "hint2=keeper"});
        Dialogues().Add(S::kEntryDialogue);
        Dialogues().Add(S::kCutsceneDialogue);
    }
    void TearDown() override
    {
        // A test may already have left through LeaveAgain, so the scene is left here just when a
        // visit is still open. This happens before the base class tears down the harness.
        if (m_in && m_scene.IsActive())
            Leave(m_scene);
        m_in = false;
        HandBuiltSceneTest::TearDown();
    }
    // Writes the text table as UTF-16 little endian: a byte order mark, then each char followed by
    // a zero byte, with CR LF after each line. Widening char by char is correct for ASCII alone,
    // so keep the test texts plain.
    void WriteTexts(std::initializer_list<std::string> lines)
    {
        std::string bytes = "\xFF\xFE";
        for (const std::string& line : lines)
            for (char ch : line + "\r\n") {
                bytes += ch;
                bytes += '\0';
            }
        Tree().Write("data/scene38/text.txt", bytes);
    }
    // As the container enters it, with the entry clip given its length between Init and Start.
    void EnterWithClip()
    {
        Scene() = &m_scene;
        m_scene.Init();
        // There is no entry video once the entry was played, so the length is set just on a visit
        // that has one. It has to come after Init, which creates the clip, and before Start.
        if (m_scene.GetEntryVideo())
            Videos().Set(m_scene.GetEntryVideo(), kClip);
        m_scene.SetActive(true);
        m_scene.Start();
        m_in = true;
    }
    // Ends the visit in the middle of a test. Clearing m_in keeps TearDown from leaving a second
    // time, and the same scene object can then be entered again.
    void LeaveAgain()
    {
        Leave(m_scene);
        m_in = false;
    }
    // Uses one point, the origin, as a probe for whether the mouse is let through, so a scene-wide
    // block shows up as false.
    bool InputOpen() { return Gui().IsPointInInputRects(0.0f, 0.0f); }
    cSpriteRenderEngine& Batch() { return *Gui().GetSpriteBatch(); }
    // A missing component, or one that is not a particle emitter, counts as not started instead of
    // crashing the test.
    bool EmitterStarted(int id)
    {
        iGUIComponent* c = Component(kLocation, id);
        return c && c->AsParticleEmitter() && c->AsParticleEmitter()->IsStarted();
    }
    // The pendant in the hand on a finished hand-over, then placed in the close-up.
    void PlacePendant()
    {
        Profile().Bit(38, S::kBitEntryPlayed).Found(S::kPendant).Held(S::kPendant);
        EnterWithClip();
        Click(kCloseUp, S::kPendantTarget);
    }
    // Counts the live pending events whose id lies in first to last, both ends included. Passing
    // the same id twice asks about one event.
    int LivePending(int first, int last)
    {
        int n = 0;
        cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) { n += e.id >= first && e.id <= last; });
        return n;
    }
    // True from EnterWithClip until LeaveAgain or TearDown.
    bool m_in = false;
};

TEST_F(cScene38Test, TheFirstVisitPlaysTheEntryThenTheHandGivesThePendantBack)
{
    Profile().Used(S::kPendant); // as the story scene leaves it
    EnterWithClip();
    EXPECT_TRUE(Bit(S::kBitEntryPlayed));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kEntryDialogue));
    const sRecordedEvent* avatar = Recorder().Last(EVT_DIALOG_AVATAR);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->param, S::kEntryDialogue);
    ASSERT_NE(avatar->Payload<std::wstring>(), nullptr);
    EXPECT_EQ(*avatar->Payload<std::wstring>(), L"scene_38_entry");

    EXPECT_NEAR(RunUntil(Step(S::kHandOver), 6.0), kClip, 0.05);
    EXPECT_TRUE(m_scene.IsHandOverStarted());
    EXPECT_FALSE(InputOpen());
    EXPECT_TRUE(Component(kLocation, S::kHand)->IsVisible());

    // Input stays shut for the whole hand-over and the item is given at its end. The two runs
    // bracket that moment: nothing at 3.6 s, done by 3.75 s.
    Run(3.6);
    EXPECT_FALSE(InputOpen());
    EXPECT_FALSE(Recorder().Saw(EVT_GIVE_ITEM));
    Run(0.15);
    EXPECT_TRUE(InputOpen());
    const sRecordedEvent* given = Recorder().Last(EVT_GIVE_ITEM);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->param, S::kPendant);
    // Out of both lists: the HUD's 107933 puts it back as found.
    EXPECT_FALSE(Profile().Get().IsItemFound(S::kPendant));
    EXPECT_FALSE(Profile().Get().IsItemUsed(S::kPendant));
}

TEST_F(cScene38Test, LeavingDuringTheEntryDialogueHandsThePendantOverAtTheNextEntry)
{
    Profile().Used(S::kPendant);
    EnterWithClip();
    // Two seconds is inside the 5 s clip, so the hand-over is still waiting when the scene is
    // left. The check after it shows that leaving drops the wait.
    Run(2.0);
    LeaveAgain();
    EXPECT_EQ(LivePending(Step(S::kHandOver), Step(S::kHandOver)), 0);
    EXPECT_EQ(m_scene.GetEntryVideo(), nullptr);

    // Events of the first visit would satisfy the Saw checks below, so the recorder is emptied
    // before each new entry.
    Recorder().Clear();
    EnterWithClip();
    EXPECT_EQ(m_scene.GetEntryVideo(), nullptr); // no entry clip once it was played
    EXPECT_EQ(Component(kLocation, S::kEntryDialogue), nullptr);
    EXPECT_TRUE(Recorder().Saw(Step(S::kHandOver)));
    EXPECT_FALSE(Dialogues().IsPlaying(S::kEntryDialogue));
    Run(3.8);
    ASSERT_TRUE(Recorder().Saw(EVT_GIVE_ITEM));
    // What the HUD does with 107933: the pendant in the bag, found and not used.
    Profile().Found(S::kPendant);
    EXPECT_TRUE(Profile().Get().IsItemFound(S::kPendant));
    EXPECT_FALSE(Profile().Get().IsItemUsed(S::kPendant));
    LeaveAgain();

    Recorder().Clear();
    EnterWithClip();
    EXPECT_FALSE(Recorder().Saw(Step(S::kHandOver)));
}

// The hand-over runs again whenever the pendant is not in the bag: still in the story scene's
// lists (found and used) or in neither.
TEST_F(cScene38Test, AReturnHandsOverOnlyWhenThePendantIsNotInTheBag)
{
    // One row is a profile state at entry and whether a hand-over must follow. The used flag takes
    // precedence over found when the row is applied.
    struct sCase {
        bool found;
        bool used;
        bool placed;
        bool handOver;
    };
    // For example, the third row has the pendant found, unused and unplaced, so it is in the bag
    // and nothing is handed over. The fourth has the same lists as the first, but the placed bit
    // sends the entry to the ending instead.
    const sCase cases[] = {
        {true, true, false, true}, {false, false, false, true}, {true, false, false, false}, {true, true, true, false}};
    for (const sCase& c : cases) {
        // The rows share one profile, so the item is taken out of its lists and the placed bit is
        // written even when false. Otherwise a row would inherit the state of the row before.
        Profile().Get().RemoveItem(S::kPendant);
        Profile().Bit(38, S::kBitEntryPlayed).Bit(38, S::kBitPendantPlaced, c.placed);
        if (c.used)
            Profile().Used(S::kPendant);
        else if (c.found)
            Profile().Found(S::kPendant);
        Recorder().Clear();
        EnterWithClip();
        EXPECT_EQ(Recorder().Saw(Step(S::kHandOver)), c.handOver) << c.found << c.used << c.placed;
        LeaveAgain();
    }
}

TEST_F(cScene38Test, ASecondHandOverInOneVisitOnlyRestoresTheDialoguePicture)
{
    cWindow* picture = AddHudPicture();
    ASSERT_NE(picture, nullptr);
    Profile().Bit(38, S::kBitEntryPlayed);
    EnterWithClip();
    ASSERT_TRUE(m_scene.IsHandOverStarted());
    Run(1.0);
    EXPECT_LT(picture->GetAlpha(), 0.01f);
    // The effect is checked with no frame in between: the repeated step brings the faded picture
    // back at once.
    Post(Step(S::kHandOver));
    EXPECT_FLOAT_EQ(picture->GetAlpha(), 1.0f);
    // 1.0 + 3.0 = 4.0 s after entry, beyond the 3.75 s by which the first hand-over has given its
    // item. The counts of one show that the repeat added neither a fade nor a second pendant.
    Run(3.0);
    EXPECT_EQ(Recorder().Count(Step(S::kHandFades)), 1);
    EXPECT_EQ(Recorder().Count(EVT_GIVE_ITEM), 1);
}

TEST_F(cScene38Test, PlacingThePendantRecordsTheEndAndPlaysTheClosingTimeline)
{
    PlacePendant();
    EXPECT_TRUE(Bit(S::kBitPendantPlaced));
    EXPECT_TRUE(Recorder().Saw(EVT_USE_HELD_ITEM));
    EXPECT_EQ(Profile().Get().chapterindex, 1);
    EXPECT_FALSE(InputOpen());
    EXPECT_FALSE(Component(kCloseUp, S::kPendantTarget)->IsEnabled());
    EXPECT_FALSE(Component(kLocation, S::kCloseUpSpot)->IsEnabled());

    // Holds the first time each thing was seen, under keys 1 to 4 for the steps and under the
    // component id for the emitters. A key never noted reads as 0 below, which fails the check
    // because the earliest expected time is 1.7.
    std::map<int, double> firstSeen;
    auto note = [&](int key, bool now, double t) {
        if (now && !firstSeen.count(key))
            firstSeen[key] = t;
    };
    // Goes frame by frame because emitters and shake are states to be sampled, not recorded
    // events. The end at 12.0 leaves room after the last expected step at 11.7.
    for (double t = kFrameStep; t <= 12.0; t += kFrameStep) {
        Frame(kFrameStep);
        note(1, m_scene.GetShake() && m_scene.GetShake()->IsActive(), t);
        note(2, Recorder().Saw(EVT_ZOOM_CLOSE), t);
        note(3, Recorder().Saw(Step(S::kBlackFade)), t);
        note(4, Recorder().Saw(Step(S::kCutsceneStart)), t);
        for (int id = S::kFirstPathEmitter; id <= S::kLastPathEmitter; ++id)
            note(id, EmitterStarted(id), t);
    }
    EXPECT_NEAR(firstSeen[1], 1.7, 0.05);
    EXPECT_NEAR(firstSeen[2], 3.5, 0.05);
    EXPECT_NEAR(firstSeen[3], 8.7, 0.05);
    EXPECT_NEAR(firstSeen[4], 11.7, 0.05);
    // The emitters start from the highest id down, 0.2 s apart. The last id starts at 3.5, the one
    // below it at 3.7, and the next at 3.9.
    for (int id = S::kLastPathEmitter; id >= S::kFirstPathEmitter; --id)
        EXPECT_NEAR(firstSeen[id], 3.5 + 0.2 * (S::kLastPathEmitter - id), 0.05) << id;

    // The cut-scene plays over the black, the location hidden, the mouse free again.
    EXPECT_TRUE(Dialogues().IsPlaying(S::kCutsceneDialogue));
    EXPECT_FALSE(Gui().IsGroupShown(kLocation));
    EXPECT_TRUE(Gui().IsGroupShown(kCutscene));
    EXPECT_TRUE(InputOpen());
    EXPECT_NEAR(Component(kCutscene, S::kBlackCover)->GetAlpha(), 1.0f, 1e-3);
    // The shake ended where it began.
    EXPECT_FALSE(m_scene.GetShake()->IsActive());
    EXPECT_FLOAT_EQ(Batch().GetLayerTransformOffset().x, 0.0f);
    EXPECT_FLOAT_EQ(Batch().GetLayerTransformOffset().y, 0.0f);
}

TEST_F(cScene38Test, TheHandRisesInTheCloseUpForOneAndAHalfSeconds)
{
    PlacePendant();
    EXPECT_TRUE(m_scene.IsRevealRunning());
    EXPECT_TRUE(Component(kCloseUp, S::kRevealHand)->IsVisible());
    Run(0.7);
    EXPECT_FALSE(m_scene.IsEmittingCloseUp());
    // 0.7 + 0.9 = 1.6 s, just past the one and a half seconds the reveal lasts.
    Run(0.9);
    EXPECT_FALSE(m_scene.IsRevealRunning());
}

TEST_F(cScene38Test, WithoutThePendantTheTargetOnlyComments)
{
    // The pendant is in the bag but another item is in the hand. The target must go by the held
    // item, so owning the pendant is not enough.
    Profile().Bit(38, S::kBitEntryPlayed).Found(S::kPendant).Found(500001).Held(500001);
    EnterWithClip();
    Click(kCloseUp, S::kPendantTarget);
    EXPECT_EQ(LastText(), L"need the pendant");
    EXPECT_FALSE(Bit(S::kBitPendantPlaced));
    EXPECT_FALSE(Recorder().Saw(EVT_USE_HELD_ITEM));
    EXPECT_EQ(Profile().Get().chapterindex, 0);
}

TEST_F(cScene38Test, TheCutscenesEndFadesToBlackAndReturnsToTheMainMenuOnce)
{
    PlacePendant();
    // The cut-scene starts about 11.7 s after the placing, so it has just begun here. Its end is
    // then brought about by hand through the dialogue.
    Run(11.8);
    ASSERT_TRUE(Dialogues().IsPlaying(S::kCutsceneDialogue));
    EXPECT_FALSE(Recorder().Saw(EVT_STORY_END_1)); // the scene does not time the cut-scene
    Dialogues().End(S::kCutsceneDialogue);
    EXPECT_EQ(Recorder().Count(Step(S::kCutsceneEnded)), 1);
    EXPECT_EQ(Recorder().Count(EVT_STORY_END_1), 1);
    EXPECT_FALSE(Gui().IsGroupShown(kCutscene));
    EXPECT_TRUE(Gui().IsGroupShown(S::kFadeGroup));
    // A repeated end step must not announce the story's end again, so the count stays at one.
    Post(Step(S::kCutsceneEnded));
    EXPECT_EQ(Recorder().Count(EVT_STORY_END_1), 1);

    EXPECT_NEAR(RunUntil(EVT_RETURN_TO_MAIN_MENU, 2.0), 1.0, 0.05);
    EXPECT_EQ(Recorder().Count(EVT_RETURN_TO_MAIN_MENU), 1);
    LeaveAgain();
    EXPECT_FALSE(Recorder().Saw(EVT_FOOTSTEPS));
}

TEST_F(cScene38Test, EnteringAfterTheEndGoesStraightToTheMainMenuWithoutFootsteps)
{
    Profile().Bit(38, S::kBitEntryPlayed).Bit(38, S::kBitPendantPlaced).Found(S::kPendant);
    // Matches the chapter index that placing the pendant leaves behind, so the profile looks like
    // one from a finished game.
    Profile().Get().chapterindex = 1;
    EnterWithClip();
    EXPECT_EQ(Recorder().Count(EVT_STORY_END_1), 1);
    EXPECT_FALSE(Recorder().Saw(Step(S::kHandOver)));
    EXPECT_FALSE(Dialogues().IsPlaying(S::kCutsceneDialogue));
    EXPECT_NEAR(RunUntil(EVT_RETURN_TO_MAIN_MENU, 2.0), 1.0, 0.05);
    LeaveAgain();
    EXPECT_FALSE(Recorder().Saw(EVT_FOOTSTEPS));
}

TEST_F(cScene38Test, LeavingBeforeTheEndWalksAway)
{
    Profile().Bit(38, S::kBitEntryPlayed).Found(S::kPendant);
    EnterWithClip();
    LeaveAgain();
    const sRecordedEvent* steps = Recorder().Last(EVT_FOOTSTEPS);
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->param, 0);
}

TEST_F(cScene38Test, TheHintPointsAtTheCloseUpSpotOrAtThePendantTarget)
{
    Profile().Bit(38, S::kBitEntryPlayed).Found(S::kPendant);
    EnterWithClip();
    // With the close-up shut the hint points at the spot that opens it, using the event that keeps
    // the position. Once the group is shown, the same request gives the pendant target through
    // EVT_HINT_SHOW_POS.
    Post(EVT_HINT_REQUEST);
    const sRecordedEvent* keep = Recorder().Last(EVT_HINT_SHOW_POS_KEEP);
    ASSERT_NE(keep, nullptr);
    EXPECT_NEAR(keep->Payload<cHintTarget>()->x, -0.0098f, 1e-5);
    EXPECT_NEAR(keep->Payload<cHintTarget>()->y, -0.1451f, 1e-5);

    Click(kLocation, S::kCloseUpSpot);
    const sRecordedEvent* zoom = Recorder().Last(EVT_OPEN_ZOOM);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->Payload<ZoomRequest>()->groupId, kCloseUp);
    EXPECT_TRUE(Profile().Get().GetSceneRecord(38).map_sceneDiscoveredInterests & 1);
    Gui().ShowGroup(kCloseUp, false, false); // as the HUD opens it
    Post(EVT_HINT_REQUEST);
    const sRecordedEvent* pos = Recorder().Last(EVT_HINT_SHOW_POS);
    ASSERT_NE(pos, nullptr);
    EXPECT_NEAR(pos->Payload<cHintTarget>()->x, 0.0008f, 1e-5);
    EXPECT_NEAR(pos->Payload<cHintTarget>()->y, 0.2052f, 1e-5);
    EXPECT_FALSE(Recorder().Saw(EVT_HINT_NONE));
}

// 116 fades out as 117 comes up, then 119 out and 116 up, then 117 out and 119 up to 0.7.
TEST_F(cScene38Test, TheLightsCycleAndTheThirdComesUpToSevenTenths)
{
    Profile().Bit(38, S::kBitEntryPlayed).Found(S::kPendant);
    EnterWithClip();
    auto alpha = [this](int id) { return Component(kLocation, id)->GetAlpha(); };
    // Samples are taken at 4.6, 11.35 and 18.1 s, each once a cross-fade has settled. Each pair of
    // checks covers the two lights that have just changed.
    Run(4.6);
    EXPECT_NEAR(alpha(S::kLight2), 1.0f, 1e-3);
    EXPECT_NEAR(alpha(S::kLight1), 0.0f, 1e-3);
    Run(6.75);
    EXPECT_NEAR(alpha(S::kLight1), 1.0f, 1e-3);
    EXPECT_NEAR(alpha(S::kLight3), 0.0f, 1e-3);
    Run(6.75);
    EXPECT_NEAR(alpha(S::kLight3), 0.7f, 1e-3);
    EXPECT_NEAR(alpha(S::kLight2), 0.0f, 1e-3);
}

TEST_F(cScene38Test, TheCommentSpotsAndFiguresAnswer)
{
    Profile().Bit(38, S::kBitEntryPlayed).Found(S::kPendant);
    EnterWithClip();
    Click(kLocation, S::kRockSpot);
    EXPECT_EQ(LastText(), L"rock");
    Click(kLocation, S::kKeeperSpot);
    EXPECT_EQ(LastText(), L"keeper");
    iGUIComponent* figure = Component(kLocation, S::kFigure2);
    ASSERT_NE(figure, nullptr);
    // Posts the figure's own press event with the figure as its source, and the recorded find must
    // carry that same window.
    Post(figure->GetPressEvent(0.0f, 0.0f), figure);
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->window, figure);
    EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 6);
}

TEST_F(cScene38Test, ReleaseInTheMiddleOfTheTimelineLeavesNothingPending)
{
    PlacePendant();
    // Five seconds lies between the zoom closing at 3.5 and the black fade at 8.7. The two asserts
    // confirm that shake and input block are really active, so that leaving has something to undo.
    Run(5.0);
    ASSERT_TRUE(m_scene.GetShake()->IsActive());
    ASSERT_FALSE(InputOpen());
    LeaveAgain();
    // Covers the step range 0 to 999 of this scene, so a step left in the queue cannot fire into a
    // later visit.
    EXPECT_EQ(LivePending(Step(0), Step(999)), 0);
    EXPECT_TRUE(InputOpen());
    EXPECT_EQ(Batch().GetLayerTransformFirst(), -100);
    EXPECT_FLOAT_EQ(Batch().GetLayerTransformOffset().x, 0.0f);
    EXPECT_EQ(m_scene.GetShake(), nullptr);
    EXPECT_EQ(m_scene.GetVisitObjectCount(), 0);
    EXPECT_EQ(m_scene.GetCutsceneVideo(), nullptr);
    for (int group : {kLocation, kCloseUp, kCutscene, S::kFadeGroup})
        EXPECT_EQ(Gui().FindGroup(group), nullptr) << group;

    // Bit 1 is kept: the next entry goes straight to the ending.
    Recorder().Clear();
    EnterWithClip();
    EXPECT_EQ(Recorder().Count(EVT_STORY_END_1), 1);
}

// The close-up's loop: opened it plays looped at full volume, closed it goes on at 0.01, opened
// again it comes back to full volume where it is, not from its start.
TEST_F(cScene38Test, TheCloseUpLoopGoesQuietWhenClosedAndComesBackWithoutARestart)
{
    OpenSound();
    WriteTones("data/scene38/", {S::kCloseUpLoop}, 4);
    Profile().Bit(38, S::kBitEntryPlayed).Found(S::kPendant);
    EnterWithClip();
    cSoundEngine& sound = cSoundEngine::Instance();
    ASSERT_FALSE(sound.IsSfxPlaying(S::kCloseUpLoop));
    // Room for 11025 frames of two channels. Mixing by hand moves the sound on by a known amount,
    // so positions can be compared without real time passing.
    std::vector<float> mix(2 * 11025);
    const auto play = [&] { plat::sound::MixManual(mix.data(), 11025); };

    Click(kLocation, S::kCloseUpSpot);
    ASSERT_TRUE(sound.IsSfxPlaying(S::kCloseUpLoop));
    const int channel = sound.GetEffectsPlayer()->FindEntry(S::kCloseUpLoop)->channel;
    const int full = plat::sound::GetVolume(channel);
    // Full volume must be well above the quiet level, or the later checks could not tell them
    // apart. At 100, for instance, the closed loop would be near 1; the tolerance of 1.0 there
    // allows for whole-number volumes.
    EXPECT_GT(full, 50);
    play();
    const int64_t opened = plat::sound::GetMixer()->GetPosition(channel);
    EXPECT_GT(opened, 0);

    Post(EVT_ZOOM_CLOSE);
    EXPECT_TRUE(sound.IsSfxPlaying(S::kCloseUpLoop)) << "it goes on";
    EXPECT_NEAR(plat::sound::GetVolume(channel), full * 0.01, 1.0);
    play();
    const int64_t closed = plat::sound::GetMixer()->GetPosition(channel);
    EXPECT_GT(closed, opened);

    // The same channel and a position not behind the one taken while closed together show that the
    // running sound was raised, not started anew.
    Click(kLocation, S::kCloseUpSpot);
    EXPECT_TRUE(sound.IsSfxPlaying(S::kCloseUpLoop));
    EXPECT_EQ(sound.GetEffectsPlayer()->FindEntry(S::kCloseUpLoop)->channel, channel);
    EXPECT_EQ(plat::sound::GetVolume(channel), full);
    EXPECT_GE(plat::sound::GetMixer()->GetPosition(channel), closed) << "not started again";

    // Run past its end: it loops.
    for (int i = 0; i < 20; ++i)
        play();
    EXPECT_TRUE(sound.IsSfxPlaying(S::kCloseUpLoop));
}

// The close-up's sparkles: none while it is shut; opened, a pre-aged burst fills it at once and
// both emitters go on emitting every frame; shut, they stop; once the pendant's sparkles end, a
// new opening only gets the burst.
TEST_F(cScene38Test, TheCloseUpSparklesFillAtOnceAndFlowOnlyWhileItIsOpen)
{
    Profile().Bit(38, S::kBitEntryPlayed).Found(S::kPendant);
    EnterWithClip();
    const auto count = [this](int id) { return Component(kCloseUp, id)->AsEmitter()->GetParticleCount(); };
    // Particles older than a third of a second: only a pre-aged burst has them on its first frame.
    const auto aged = [this](int id) {
        const cEmitter* e = Component(kCloseUp, id)->AsEmitter();
        // The comparison binds more loosely than the plus, so each particle adds 1 when its age
        // and pending age together exceed the limit.
        int n = 0;
        for (int i = 0; i < e->GetParticleCount(); ++i)
            n += e->GetParticle(i).age + e->GetParticle(i).pendingAge > 0.33f;
        return n;
    };
    const int emitters[] = {13505, 13506};
    Run(1.0);
    for (int id : emitters)
        EXPECT_EQ(count(id), 0) << id;

    Click(kLocation, S::kCloseUpSpot);
    // The click asks for the close-up, but the test shows the group itself, as it does when hiding
    // it later.
    Gui().ShowGroup(kCloseUp);
    // A single frame is run on purpose: particles emitted normally would be no older than that
    // frame, so older ones must come from the burst.
    Frame(kFrameStep);
    for (int id : emitters) {
        EXPECT_GE(count(id), 20) << id;
        EXPECT_GE(aged(id), 10) << id << ": the burst is pre-aged";
    }
    Run(6.0);
    for (int id : emitters)
        EXPECT_GT(count(id), 0) << id << ": still flowing after the burst has died";

    Gui().HideGroup(kCloseUp);
    Post(EVT_ZOOM_CLOSE);
    // After closing, the counts may fall as particles die but must not grow during the next
    // second, which is how stopped emission shows.
    const int shut[] = {count(13505), count(13506)};
    Run(1.0);
    EXPECT_LE(count(13505), shut[0]);
    EXPECT_LE(count(13506), shut[1]);

    Post(Step(S::kCloseUpSparklesEnd));
    Click(kLocation, S::kCloseUpSpot);
    Gui().ShowGroup(kCloseUp);
    // Four seconds let the burst die out. Anything still alive then would have come from a
    // continuing flow.
    Run(4.0);
    for (int id : emitters)
        EXPECT_EQ(count(id), 0) << id << ": no more flow";
}

// The pendant's column of light is full from the first frame: each of its two emitters gets a
// pre-aged burst at the start and then runs.
TEST_F(cScene38Test, TheColumnOfLightIsFullFromTheFirstFrame)
{
    Profile().Bit(38, S::kBitEntryPlayed).Found(S::kPendant);
    EnterWithClip();
    for (int id : {13502, 13503}) {
        SCOPED_TRACE(id);
        // Looked at right after entry, before any frame is run, so particles older than 2 s can
        // come just from pre-ageing.
        const cEmitter* e = Component(kLocation, id)->AsEmitter();
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(EmitterStarted(id));
        ASSERT_GT(e->GetParticleCount(), 0);
        int aged = 0;
        for (int i = 0; i < e->GetParticleCount(); ++i)
            aged += e->GetParticle(i).age + e->GetParticle(i).pendingAge > 2.0f;
        // At least a quarter must be that old, rounded down: of 10 particles, 2 are enough. The
        // rest may be younger, as a column in steady flow has particles of mixed ages.
        EXPECT_GE(aged, e->GetParticleCount() / 4) << "pre-aged";
    }
}

} // namespace
