/*
 * Drives scene 47's melody puzzle frame by frame through the real event queue, GUI and sound
 * engine, and checks what the scene posts, shows and stores. A test enters the scene, lets the
 * introduction end, clicks the play button, presses notes by tone and then reads the event
 * recorder, component states and scene records. The fixture's helpers build on one another, from
 * waiting for the play button up to reaching a given round. Clearing the recorder just before the
 * action under test matters, because counts and frame numbers are read relative to it. Times are
 * given in seconds and checked in frames, 60 to the second, so half a second is 30 frames.
 */
#include "support/scenekit/DataDrivenSceneTest.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/cSoundSet.h"
#include "game/framework/sceneobjects/cSOEarthQuake.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "game/scenekit/sceneLeaveSteps.h"
#include "game/scenes/scene37/cScene37.h"
#include "game/scenes/scene47/cScene47.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kScene = cScene47::kScene;
constexpr int kGuid = cScene47::kGuid;
constexpr int kGotoScene51 = 110162;
// Waited for and counted as an event in its own right, whereas the scene 51 id above is compared
// only as the parameter of a back target.
constexpr int kGotoScene37 = 110134;
// The clickable components stand three ids apart because each note's glow and mark follow it: note
// 106 has glow 107 and mark 108.
constexpr int kNotes[] = {106, 109, 112, 115, 118, 121, 124};

// The last EVT_EARTHQUAKE's values, copied as it was dispatched.
std::optional<sEarthQuakeParams>& LastQuake()
{
    // A function-local static, because the listener is a free function with no fixture to write
    // to. It outlives each test, so the fixture has to reset it.
    static std::optional<sEarthQuakeParams> quake;
    return quake;
}
void RecordQuake(int eventId, void* data, int)
{
    // An event without a payload leaves the previous value in place, so a test that needs a fresh
    // quake relies on the reset in the fixture's setup.
    if (eventId == EVT_EARTHQUAKE && data)
        LastQuake() = *static_cast<const sEarthQuakeParams*>(data);
}

// A demo note as the scene posted it: when (recorder frame), its demo sound and its tone.
struct sDemo {
    int frame;
    // The first demo sound's id plus the note's index, or -1 when the event carried no note.
    int sound;
    int tone;
};

// The helpers assert inside their own functions, and a fatal failure there returns only from the
// helper. Tests therefore check HasFatalFailure() after a helper whose outcome the following steps
// depend on.
class cScene47Test : public DataDrivenSceneTest<cScene47> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene47>::SetUp();
        InstallGameParts(kGameObjects | kFlowgraphs);
        LastQuake().reset();
        cEventQueue::Instance().AddListener(&RecordQuake);
        // A fatal failure in setup keeps the test body from running, so no test enters the scene
        // without its data files.
        ASSERT_GT(WriteSceneFiles(), 0);
    }
    void TearDown() override
    {
        // The base teardown goes first, so a quake recorded while it runs is still wiped before
        // the next test.
        DataDrivenSceneTest<cScene47>::TearDown();
        LastQuake().reset();
    }

    cSpriteRenderEngine& Batch() { return *Gui().GetSpriteBatch(); }
    // Turns a tone of the melody tables into the component to click. The two orders differ: tone 1
    // belongs to the third note, component 112. An unknown tone gives -1.
    int NoteOfTone(int tone)
    {
        const cScene47::sNote* n = m_scene.FindNoteByTone(tone);
        return n ? n->note : -1;
    }
    int EnabledNotes()
    {
        int n = 0;
        // Adds each enabled state as 0 or 1, so 0 means the board takes no note and 7 means the
        // player's turn.
        for (int id : kNotes)
            n += Enabled(id);
        return n;
    }
    // Gives the frame of the latest such event. An event that never came gives -1000, far enough
    // from real frames that a nearness check fails instead of matching by chance.
    int FrameOf(int eventId)
    {
        const sRecordedEvent* e = Recorder().Last(eventId);
        return e ? e->frame : -1000;
    }
    // Lists the demo notes recorded since the last clear, in order. It reads each note through the
    // recorded pointer, so the note must still exist when this is called.
    std::vector<sDemo> Demos()
    {
        std::vector<sDemo> out;
        for (const sRecordedEvent& e : Recorder().All()) {
            if (e.id != cScene47::kEvtDemoNote)
                continue;
            const auto* note = static_cast<const cScene47::sNote*>(e.data);
            // Demo sounds follow the note's index, not its tone: tone 7 is index 4 and sounds as
            // 1516 + 4 = 1520.
            out.push_back({e.frame, note ? cScene47::kDemoNoteFirst + note->index : -1, e.param});
        }
        return out;
    }
    // The introduction ends and the play button waits.
    void EnterAndWaitForPlay()
    {
        EnterScene();
        // RunUntil gives the time it took, and a negative value when the event did not come within
        // the limit, hence the comparison with zero.
        ASSERT_GE(RunUntil(cScene47::kEvtIntroOver, 5.0), 0.0);
        // The button is checked a little after the event, not on the same frame.
        Run(0.3);
        ASSERT_TRUE(Enabled(cScene47::kPlayButton));
    }
    // The play button starts the first melody, which ends with the notes enabled.
    void PlayFirstMelody()
    {
        Click(kGuid, cScene47::kPlayButton);
        ASSERT_GE(RunUntil(cScene47::kEvtNotesOn, 5.0), 0.0);
    }
    void PressTone(int tone)
    {
        // The note must be enabled before the click. Otherwise a press that the scene ignores
        // would surface later as a puzzling timeout.
        const int id = NoteOfTone(tone);
        ASSERT_TRUE(Enabled(id)) << "tone " << tone;
        Click(kGuid, id);
    }
    // Plays the round's melody back, then waits for the next melody's notes (or the end).
    void SolveRound()
    {
        // Read before any note is pressed, because completing the melody raises the scene's round
        // and the loop would then index the next melody.
        const int round = m_scene.GetRound();
        ASSERT_LT(round, cScene47::kRounds);
        for (int i = 0; i < cScene47::kMelodyLengths[round]; ++i)
            PressTone(cScene47::kMelodies[round][i]);
        ASSERT_GE(RunUntil(cScene47::kEvtRoundComplete, 2.0), 0.0);
        // After the last round no further melody follows, so waiting for its notes would time out.
        if (round + 1 < cScene47::kRounds) {
            ASSERT_GE(RunUntil(cScene47::kEvtNotesOn, 6.0), 0.0);
        }
    }
    // A clear record, then the rounds up to the given one played.
    void ReachRound(int round)
    {
        // ReachRound(0) plays just the first melody and stops with its notes enabled. Higher
        // values solve the rounds before the wanted one and stop at the same point of that round.
        EnterAndWaitForPlay();
        PlayFirstMelody();
        while (m_scene.GetRound() < round) {
            SolveRound();
            // Without this way out, a round that fails to advance would keep the loop running
            // forever.
            if (HasFatalFailure())
                return;
        }
    }
    // Call this once the solved event has been recorded, with the recorder cleared before the
    // solving action, since it expects exactly one travel and one closing of the panels in the
    // whole recording.
    void ExpectSolvedEnd()
    {
        EXPECT_TRUE(Recorder().Saw(EVT_HUD_PANELS_CLOSE));
        EXPECT_TRUE(Bit(cScene47::kBitSolved));
        for (int bit : {0, 1, 2, 4, 5})
            EXPECT_TRUE(Record(37).GetBit(bit)) << bit;
        // Bit 3 must stay clear: solving here sets scene 37's bits 0, 1, 2, 4 and 5 and no blanket
        // mask.
        EXPECT_FALSE(Record(37).GetBit(3));
        // Taken before time runs on, because the solved event can arrive again and FrameOf would
        // then report the later one.
        const int solved = FrameOf(cScene47::kEvtSolved);
        ASSERT_GE(RunUntil(kGotoScene37, 1.0), 0.0);
        EXPECT_NEAR(FrameOf(kGotoScene37) - solved, 30, 1);
        // Another second goes by so that a second travel or closing event would show up in the
        // counts.
        Run(1.0);
        EXPECT_EQ(Recorder().Count(kGotoScene37), 1);
        EXPECT_EQ(Recorder().Count(EVT_HUD_PANELS_CLOSE), 1);
    }
    void ExpectNothingPending()
    {
        // Cancelled events leave the queue only at its next update, so one frame has to pass
        // before asking what is pending.
        Frame(kFrameStep);
        cEventQueue& queue = cEventQueue::Instance();
        for (int id = 16000; id <= 16027; ++id)
            EXPECT_FALSE(queue.IsPending(id)) << id;
        // Covers the ids Step(0) to Step(999) as well as the scene's own range above.
        for (int k = 0; k < 1000; ++k)
            EXPECT_FALSE(queue.IsPending(Step(k))) << k;
        EXPECT_FALSE(queue.IsPending(kGotoScene37));
        EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
        EXPECT_FALSE(Actions::ActionList::Exists());
        EXPECT_TRUE(sceneLeave::IsNeutral(Batch()));
    }
};

// --- Entry ---

TEST_F(cScene47Test, StartEntersPuzzleModeWithTheNotesHiddenAndDisabled)
{
    OpenSound();
    // The solved bit is set before entry on purpose: the checks below show that such a record
    // still starts at round 0 with nothing pressed.
    Profile().Bit(kScene, cScene47::kBitSolved);
    EnterScene();

    const cSoundSet* set = cSoundEngine::Instance().GetCurrentSoundSet();
    ASSERT_NE(set, nullptr);
    for (int track : set->tracks)
        EXPECT_EQ(track, cScene47::kMusic);
    EXPECT_EQ(set->ambience, 105120);

    // Back to scene 51 twice, the state of 47, then of 37 (the framework's start tells it too),
    // the skip with the instruction and no reset button; no location mode.
    EXPECT_EQ(Recorder().Ids({EVT_SET_BACK_TARGET, EVT_SCENE_STATE_CHANGED, EVT_SKIP_ENABLE, EVT_RESET_BUTTON,
                              EVT_SKIP_DISABLE, EVT_PUZZLE_MODE_OFF}),
              (std::vector<int>{EVT_SET_BACK_TARGET, EVT_SCENE_STATE_CHANGED, EVT_SCENE_STATE_CHANGED,
                                EVT_SCENE_STATE_CHANGED, EVT_SET_BACK_TARGET, EVT_SKIP_ENABLE, EVT_RESET_BUTTON}));
    // Collects the parameters of the same sequence without the skip event, which is checked by its
    // payload below. Seven events minus that one leave six values, in posting order.
    std::vector<int> params;
    for (const sRecordedEvent& e : Recorder().All())
        if (e.id == EVT_SET_BACK_TARGET || e.id == EVT_SCENE_STATE_CHANGED || e.id == EVT_RESET_BUTTON)
            params.push_back(e.param);
    EXPECT_EQ(params, (std::vector<int>{kGotoScene51, 47, 37, 37, kGotoScene51, 0}));
    const sPuzzleRecord* puzzle = Recorder().Last(EVT_SKIP_ENABLE)->Payload<sPuzzleRecord>();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->sceneNumber, 47);
    EXPECT_FLOAT_EQ(puzzle->skipLockTime, 60.0f);
    EXPECT_EQ(puzzle->instruction, L"Listen to the melody, then play it back on the notes in the same order.");
    EXPECT_FLOAT_EQ(puzzle->textX, -0.6593f);
    EXPECT_FLOAT_EQ(puzzle->textY, 0.4999f);

    // A solved record still begins at round 0.
    EXPECT_EQ(m_scene.GetRound(), 0);
    EXPECT_EQ(m_scene.GetStep(), 0);
    EXPECT_FALSE(m_scene.IsMelodyStarted());
    for (int i = 0; i < cScene47::kNoteCount; ++i) {
        const cScene47::sNote& n = m_scene.GetNote(i);
        EXPECT_EQ(n.note, kNotes[i]);
        EXPECT_EQ(n.glow, kNotes[i] + 1);
        EXPECT_EQ(n.mark, kNotes[i] + 2);
        EXPECT_EQ(n.number, i + 1);
        EXPECT_EQ(n.index, i);
        EXPECT_EQ(n.pressed, 0);
        iGUIComponent* note = Find(kGuid, n.note);
        ASSERT_NE(note, nullptr);
        EXPECT_FALSE(note->IsEnabled());
        // The notes count as visible while their alpha is 0, so it is the alpha that hides them
        // and the enabled flag that blocks clicks.
        EXPECT_TRUE(note->IsVisible());
        EXPECT_FLOAT_EQ(note->GetAlpha(), 0.0f);
        EXPECT_TRUE(note->IsPixelHitTest());
        EXPECT_EQ(note->GetClickEvent(0.0f, 0.0f), cScene47::kEvtNoteClick);
        EXPECT_EQ(note->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_FINGER);
        // Tag and user flags both carry the index from 0, while the note's number counts from 1.
        EXPECT_EQ(note->GetEventTag(), i);
        EXPECT_EQ(note->GetUserFlags(), i);
        EXPECT_NEAR(note->GetColour().x, 200.0f / 255.0f, 1e-6);
        EXPECT_NEAR(note->GetColour().y, 200.0f / 255.0f, 1e-6);
        EXPECT_NEAR(note->GetColour().z, 1.0f, 1e-6);
        for (int id : {n.glow, n.mark}) {
            EXPECT_FALSE(Enabled(id)) << id;
            EXPECT_FLOAT_EQ(Alpha(id), 0.0f) << id;
        }
    }
    // The tones in order of note index. The melody tests rest on this table: tone 2 is note 106,
    // tone 1 is 112 and tone 7 is 118.
    const int tones[] = {2, 6, 1, 5, 7, 3, 4};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(m_scene.GetNote(i).tone, tones[i]);
    EXPECT_FALSE(Enabled(cScene47::kPlayButton));
}

TEST_F(cScene47Test, TheIntroductionShowsTheStripAndOffersThePlayButtonWhileTheFigureWobbles)
{
    OpenSound();
    HearSoundEvents();
    EnterScene();
    cSoundEngine& sound = cSoundEngine::Instance();
    RunWithSound(0.2);
    ASSERT_TRUE(m_scene.IsActionRunning(cScene47::kActionIntro));
    EXPECT_TRUE(sound.IsSfxPlaying(cScene47::kIntroLoop));
    // 16023: the figure takes 512 x 512 pixels about its centre.
    const Vec2 size = pixelSizeToWorld(512, 512);
    iGUIComponent* figure = Find(kGuid, cScene47::kFigure);
    ASSERT_NE(figure, nullptr);
    EXPECT_FLOAT_EQ(figure->GetSize()->x, size.x);
    EXPECT_FLOAT_EQ(figure->GetSize()->y, size.y);
    EXPECT_FALSE(Find(kGuid, cScene47::kStrip)->IsVisible());

    ASSERT_GE(RunUntil(cScene47::kEvtIntroOver, 5.0), 0.0);
    EXPECT_TRUE(Bit(cScene47::kBitIntroRun));
    for (int id : {cScene47::kStrip, cScene47::kStripFrame})
        EXPECT_TRUE(Find(kGuid, id)->IsVisible()) << id;
    // Already true when the introduction ends, although no demo note has sounded and the button
    // still waits. It does not mean that a melody is playing.
    EXPECT_TRUE(m_scene.IsMelodyStarted());
    ExpectSpot(kGuid, cScene47::kPlayButton, cScene47::kEvtPlayMelody, EVT_CURSOR_HAND);
    EXPECT_EQ(Find(kGuid, cScene47::kPlayButton)->GetDragOverEvent(0.0f, 0.0f), EVT_CURSOR_HAND);
    // The strip becomes visible with the event but is still fading in, so its full alpha is
    // checked only after this wait.
    RunWithSound(1.2);
    for (int id : {cScene47::kStrip, cScene47::kStripFrame})
        EXPECT_FLOAT_EQ(Alpha(id), 1.0f) << id;
    EXPECT_FALSE(m_scene.IsActionRunning(cScene47::kActionIntro));
    EXPECT_FALSE(sound.IsSfxPlaying(cScene47::kIntroLoop)) << "the loop ends with the introduction";

    // No melody plays by itself: the figure wobbles every 2 s until the button is clicked.
    Recorder().Clear();
    // The window is one wobble period long, so exactly one wobble fits in it, and a melody that
    // started by itself would show as a demo note.
    Run(2.0);
    EXPECT_EQ(Recorder().Count(cScene47::kEvtWobble), 1);
    EXPECT_EQ(Recorder().Count(cScene47::kEvtDemoNote), 0);
    EXPECT_EQ(EnabledNotes(), 0);
    Click(kGuid, cScene47::kPlayButton);
    EXPECT_FALSE(Enabled(cScene47::kPlayButton));
    Frame(kFrameStep); // cancelled events go at the queue's next update
    EXPECT_FALSE(cEventQueue::Instance().IsPending(cScene47::kEvtWobble));
}

// --- The melodies ---

TEST_F(cScene47Test, RoundTwoPlaysItsDemoNotesHalfASecondApartAndStartsByItself)
{
    ReachRound(1);
    ASSERT_FALSE(HasFatalFailure());
    Recorder().Clear();
    // Round 1's melody is tones 2 and 5. The second press completes it and leads to round 2, whose
    // timing is measured below.
    PressTone(2);
    PressTone(5);
    ASSERT_GE(RunUntil(cScene47::kEvtPrepareRound, 3.0), 0.0);
    ASSERT_GE(RunUntil(cScene47::kEvtNotesOn, 3.0), 0.0);
    ASSERT_EQ(m_scene.GetRound(), 2);

    // Later melodies start 0.15 s after the round is prepared, without the play button.
    const int prepared = FrameOf(cScene47::kEvtPrepareRound);
    const int played = FrameOf(cScene47::kEvtPlayMelody);
    // 0.15 s at 60 frames a second is 9 frames, with one frame of tolerance.
    EXPECT_NEAR(played - prepared, 9, 1);
    EXPECT_FALSE(Enabled(cScene47::kPlayButton));

    // Tones 3, 7, 4: demo sounds 1521, 1520, 1522 at 0, 0.5 and 1.0 s; the notes at 1.5 s.
    std::vector<sDemo> demos = Demos();
    ASSERT_EQ(demos.size(), 3u);
    const int sounds[] = {1521, 1520, 1522};
    const int tones[] = {3, 7, 4};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(demos[static_cast<std::size_t>(i)].sound, sounds[i]);
        EXPECT_EQ(demos[static_cast<std::size_t>(i)].tone, tones[i]);
        EXPECT_NEAR(demos[static_cast<std::size_t>(i)].frame - played, 30 * i, 1);
    }
    // Three notes of 30 frames each put the notes' release at frame 90 after the melody starts.
    EXPECT_NEAR(FrameOf(cScene47::kEvtNotesOn) - played, 90, 1);
    EXPECT_EQ(EnabledNotes(), 7);
}

TEST_F(cScene47Test, DemoNotesSoundAndLightTheirNotesWhileTheNotesWait)
{
    OpenSound();
    EnterAndWaitForPlay();
    Click(kGuid, cScene47::kPlayButton);
    EXPECT_EQ(EnabledNotes(), 0);
    // One frame lets the queue dispatch the first demo note that the click scheduled.
    Frame(kFrameStep);
    // Round 0 is tones 1 and 7: notes 112 and 118, demo sounds 1518 and 1520.
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(1518));
    // This moment serves two checks: the second demo note has just started, and the first note's
    // one-second glow is at its peak.
    Run(0.5);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(1520));
    // The glow rises to full at half its second and falls back; the note at its middle too.
    EXPECT_GT(Alpha(113), 0.9f) << "the glow of the first demo note";
    EXPECT_GT(Alpha(112), 0.5f);
    EXPECT_EQ(EnabledNotes(), 0);
    ASSERT_GE(RunUntil(cScene47::kEvtNotesOn, 1.0), 0.0);
    EXPECT_EQ(EnabledNotes(), 7);
}

TEST_F(cScene47Test, AWrongNoteStopsTheRoundAndTheSameMelodyComesBackAfterTheData)
{
    OpenSound();
    ReachRound(0);
    ASSERT_FALSE(HasFatalFailure());
    Recorder().Clear();
    PressTone(1);
    // The player's sounds also follow the note index: tone 1 sits at index 2, hence the offset.
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(cScene47::kPlayerNoteFirst + 2));
    EXPECT_EQ(m_scene.GetStep(), 1);
    PressTone(2); // the melody's second tone is 7
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(cScene47::kWrongNote));
    EXPECT_EQ(EnabledNotes(), 0) << "the rest are disabled at once";

    ASSERT_GE(RunUntil(cScene47::kEvtWrongMelody, 1.0), 0.0);
    // Compared with 30 directly, as the recorder was cleared just before the presses: the verdict
    // comes half a second after the wrong note.
    EXPECT_NEAR(FrameOf(cScene47::kEvtWrongMelody), 30, 1);
    EXPECT_EQ(Recorder().Count(cScene47::kEvtRoundComplete), 0);
    // Both the right note (index 2, tone 1) and the wrong one (index 0, tone 2) lose their pressed
    // state, so the repeated melody starts with a fresh board.
    EXPECT_EQ(m_scene.GetNote(2).pressed, 0);
    EXPECT_EQ(m_scene.GetNote(0).pressed, 0);
    EXPECT_TRUE(m_scene.IsActionRunning(cScene47::kActionFail));
    EXPECT_FALSE(m_scene.IsActionRunning(cScene47::kActionIdle1));

    // The data's 16013 prepares the same round; its melody plays by itself.
    const int demosBefore = Recorder().Count(cScene47::kEvtDemoNote);
    ASSERT_GE(RunUntil(cScene47::kEvtNextRound, 3.0), 0.0);
    ASSERT_GE(RunUntil(cScene47::kEvtNotesOn, 3.0), 0.0);
    EXPECT_EQ(m_scene.GetRound(), 0);
    std::vector<sDemo> demos = Demos();
    ASSERT_EQ(demos.size() - static_cast<std::size_t>(demosBefore), 2u);
    EXPECT_EQ(demos[demos.size() - 2].tone, 1);
    EXPECT_EQ(demos[demos.size() - 1].tone, 7);
    EXPECT_EQ(EnabledNotes(), 7);
    EXPECT_EQ(m_scene.GetStep(), 0);
}

TEST_F(cScene47Test, ACompletedRoundLightsItsMarksAndEndsOnceWhateverTheDataCounts)
{
    OpenSound();
    ReachRound(0);
    ASSERT_FALSE(HasFatalFailure());
    Recorder().Clear();
    PressTone(1);
    // The data's word of a note counts nothing of its own.
    Post(cScene47::kEvtNoteCounted);
    EXPECT_EQ(m_scene.GetStep(), 1);
    PressTone(7);
    Post(cScene47::kEvtNoteCounted);
    // Nothing completes on the press itself, even with the extra posted events; the judgement
    // follows half a second later.
    EXPECT_EQ(Recorder().Count(cScene47::kEvtRoundComplete), 0);
    ASSERT_GE(RunUntil(cScene47::kEvtRoundComplete, 1.0), 0.0);
    EXPECT_NEAR(FrameOf(cScene47::kEvtRoundComplete), 30, 1);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(cScene47::kRoundComplete));
    EXPECT_TRUE(Recorder().Saw(cScene47::kEvtRoundCheered));
    EXPECT_EQ(m_scene.GetRound(), 1);
    EXPECT_EQ(EnabledNotes(), 0);
    // The marks of the pressed notes light up for the half second.
    Run(0.25);
    EXPECT_GT(Alpha(114), 0.9f) << "the mark of tone 1";
    EXPECT_GT(Alpha(120), 0.9f) << "the mark of tone 7";
    // Mark 108 belongs to note 106, tone 2, which round 0 does not use.
    EXPECT_FLOAT_EQ(Alpha(108), 0.0f) << "a note not in the melody";

    ASSERT_GE(RunUntil(cScene47::kEvtNotesOn, 4.0), 0.0);
    // Counted again only after the next melody has played, so a late second completion would be
    // caught, as would a round raised twice.
    EXPECT_EQ(Recorder().Count(cScene47::kEvtRoundComplete), 1);
    EXPECT_EQ(m_scene.GetRound(), 1);
    EXPECT_EQ(Recorder().Count(cScene47::kEvtProgress), 1);
}

// --- The end ---

TEST_F(cScene47Test, SevenRoundsSolveThePuzzleOnceAndOpenScene37)
{
    ReachRound(6);
    ASSERT_FALSE(HasFatalFailure());
    Recorder().Clear();
    SolveRound();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GE(RunUntil(cScene47::kEvtSolved, 3.0), 0.0);
    // The round now equals the number of rounds, one past the last valid melody index, so it must
    // no longer be used to look up a melody.
    EXPECT_EQ(m_scene.GetRound(), 7);
    ExpectSolvedEnd();
    // Both the strip and the data's next-round word asked for the end.
    EXPECT_EQ(Recorder().Count(cScene47::kEvtSolved), 2);
    for (int id : {cScene47::kStrip, cScene47::kStripFrame})
        EXPECT_FLOAT_EQ(Alpha(id), 0.0f) << id;
}

TEST_F(cScene47Test, SkippingSolvesAtOnceAndScene37ThenRevealsScene38)
{
    EnterAndWaitForPlay();
    ASSERT_FALSE(HasFatalFailure());
    Recorder().Clear();
    Post(EVT_PUZZLE_SKIPPED);
    EXPECT_FALSE(Enabled(cScene47::kPlayButton));
    EXPECT_EQ(EnabledNotes(), 0);
    ExpectSolvedEnd();
    LeaveScene();
    EXPECT_EQ(Recorder().Count(EVT_FOOTSTEPS), 0) << "solved, the way goes on to scene 37";

    // Scene 37's entry: the Ent steps aside and scene 38 shows on the map.
    WriteManifestFiles("data/Scene37/");
    Profile().Bit(37, cScene37::kBitFirstVisit);
    cScene37 ent;
    Enter(ent);
    EXPECT_TRUE((Record(38).map_sceneDiscoveredFlag >> cSceneRecord::kMapRevealedBit) & 1);
    EXPECT_TRUE(ent.IsActionRunning(cScene37::kActionWayOpens));
    EXPECT_TRUE(Record(37).GetBit(cScene37::kBitWayOpened));
    // The second scene is a local object and has to be left before it goes out of scope.
    Leave(ent);
}

// A skip during the introduction, one frame into the demo melody or into a round's judgement ends
// them: no round is prepared or counted and no demo note sounds after it, and the solved puzzle's
// play button and notes stay off until it travels.
TEST_F(cScene47Test, ASkipDuringTheIntroTheMelodyOrTheJudgementEndsThem)
{
    enum eAt { kIntro, kMelody, kJudgement };
    const struct {
        const char* what;
        eAt at;
    } cases[] = {{"the introduction", kIntro}, {"the melody", kMelody}, {"the judgement", kJudgement}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before this one solved the puzzle, so each case starts from an empty record.
        Profile().Get().GetSceneRecord(kScene).bits = 0;
        if (c.at == kIntro) {
            EnterScene();
        } else {
            EnterAndWaitForPlay();
            ASSERT_FALSE(HasFatalFailure());
        }
        if (c.at == kJudgement) {
            PlayFirstMelody();
            ASSERT_FALSE(HasFatalFailure());
            // Completes round 0's melody, leaving its judgement due in half a second. The skip
            // arrives one frame into that wait.
            for (int i = 0; i < cScene47::kMelodyLengths[0]; ++i)
                PressTone(cScene47::kMelodies[0][i]);
        } else if (c.at == kMelody) {
            Click(kGuid, cScene47::kPlayButton);
        }
        Frame(kFrameStep);
        Recorder().Clear();
        Post(EVT_PUZZLE_SKIPPED);
        // 360 frames are six seconds, longer than the limits allowed elsewhere for the
        // introduction or a melody. Checking on every frame catches a button or note that is
        // enabled only briefly.
        for (int i = 0; i < 360; ++i) {
            Frame(kFrameStep);
            ASSERT_EQ(EnabledNotes(), 0) << i;
            ASSERT_FALSE(Enabled(cScene47::kPlayButton)) << i;
        }
        EXPECT_EQ(Recorder().Count(cScene47::kEvtDemoNote), 0);
        EXPECT_EQ(Recorder().Count(cScene47::kEvtRoundComplete), 0);
        // The skip moves the round straight to the end value, as solving all rounds would.
        EXPECT_EQ(m_scene.GetRound(), cScene47::kRounds);
        EXPECT_EQ(Recorder().Count(kGotoScene37), 1);
        LeaveScene();
    }
}

TEST_F(cScene47Test, AnEarthquakeFromTheDataShakesLayersZeroToOneAndLeavingPutsThemBack)
{
    EnterScene();
    Post(cScene47::kEvtQuake, nullptr, 3);
    ASSERT_TRUE(LastQuake().has_value());
    EXPECT_FLOAT_EQ(LastQuake()->duration, 5.0f);
    EXPECT_FLOAT_EQ(LastQuake()->amplitude, 2.0f);
    EXPECT_FLOAT_EQ(LastQuake()->frequency, 3.0f);
    EXPECT_EQ(LastQuake()->firstLayer, 0);
    EXPECT_EQ(LastQuake()->lastLayer, 1);
    bool moved = false;
    // Stops at the first frame on which the batch is displaced, so the test does not depend on the
    // exact phase of the shaking.
    for (int i = 0; i < 120 && !moved; ++i) {
        Frame(kFrameStep);
        moved = !sceneLeave::IsNeutral(Batch());
    }
    ASSERT_TRUE(moved);
    EXPECT_EQ(Batch().GetLayerTransformFirst(), 0);
    EXPECT_EQ(Batch().GetLayerTransformLast(), 1);
    // At most two of the quake's five seconds have passed, so it is the leave that has to restore
    // the layers, not the quake's own end.
    LeaveScene();
    EXPECT_TRUE(sceneLeave::IsNeutral(Batch()));
}

TEST_F(cScene47Test, TheHintIsTheInstruction)
{
    EnterScene();
    AskHint();
    EXPECT_EQ(LastText(), L"Listen to the melody, then play it back on the notes in the same order.");
    // The instruction must be the whole answer, with neither a position on the screen nor a "no
    // hint" event beside it.
    EXPECT_FALSE(Recorder().Saw(EVT_HINT_SHOW_POS));
    EXPECT_FALSE(Recorder().Saw(EVT_HINT_NONE));
    EXPECT_FALSE(Recorder().Saw(EVT_HINT_NONE_REDIRECT));
}

// --- Visits ---

TEST_F(cScene47Test, ASecondVisitBeginsAgainAtRoundZeroWithThePlayButton)
{
    ReachRound(2);
    ASSERT_FALSE(HasFatalFailure());
    LeaveScene();
    // The visit keeps that the introduction has run but not the round reached, and the
    // introduction still plays again below.
    EXPECT_TRUE(Bit(cScene47::kBitIntroRun));
    EXPECT_FALSE(Bit(cScene47::kBitSolved));

    Recorder().Clear();
    EnterScene();
    EXPECT_EQ(m_scene.GetRound(), 0);
    EXPECT_FALSE(m_scene.IsMelodyStarted());
    for (int id : kNotes) {
        EXPECT_FLOAT_EQ(Alpha(id), 0.0f) << id;
        EXPECT_FALSE(Enabled(id)) << id;
    }
    EXPECT_FALSE(Find(kGuid, cScene47::kStrip)->IsVisible());
    ASSERT_GE(RunUntil(cScene47::kEvtIntroOver, 5.0), 0.0);
    Run(2.0);
    EXPECT_TRUE(Enabled(cScene47::kPlayButton));
    EXPECT_EQ(Recorder().Count(cScene47::kEvtDemoNote), 0) << "the first melody waits again";
    PlayFirstMelody();
    ASSERT_FALSE(HasFatalFailure());
    PressTone(1);
    PressTone(7);
    ASSERT_GE(RunUntil(cScene47::kEvtRoundComplete, 1.0), 0.0);
    EXPECT_EQ(m_scene.GetRound(), 1);
}

// While the first melody of a visit waits for the play button, the notes take no press: the play
// button is what the player can change the puzzle with, so the board holds it and the puzzle is
// not stuck, also on a visit after one left during the melody. A visit to the solved puzzle
// offers no play, and its board takes no press once the introduction is over.
TEST_F(cScene47Test, ThePlayButtonIsOnTheBoardWhileItWaitsAndASolvedPuzzleOffersNoPlay)
{
    cPuzzleLifecycle& puzzle = m_scene.PuzzleLifecycle();
    const struct {
        const char* what;
        bool leftDuringTheMelody;
        bool solved;
    } cases[] = {
        {"a new visit", false, false},
        {"back after a visit left during the melody", true, false},
        {"a visit to the solved puzzle", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Record().bits = 0;
        if (c.leftDuringTheMelody) {
            EnterAndWaitForPlay();
            ASSERT_FALSE(HasFatalFailure());
            Click(kGuid, cScene47::kPlayButton);
            // The second demo note is due at 0.5 s, so the visit is left while the melody is under
            // way.
            Run(0.3);
            ASSERT_TRUE(puzzle.IsAnyRunning()) << "the melody plays";
            LeaveScene();
        }
        // Set after the optional first visit, so the bit describes the record exactly as the visit
        // under test finds it.
        Record().SetBit(cScene47::kBitSolved, c.solved);
        EnterScene();
        ASSERT_GE(RunUntil(cScene47::kEvtIntroOver, 5.0), 0.0);
        // A long idle stretch shows that the waiting button is a lasting state and that nothing
        // starts or enables by itself later.
        Run(10.0);
        std::vector<iGUIComponent*> board;
        puzzle.GetBoard(board);
        // The board lists the button in the solved case too; there it is merely disabled, as the
        // next check tells.
        EXPECT_NE(std::find(board.begin(), board.end(), Find(kGuid, cScene47::kPlayButton)), board.end());
        EXPECT_EQ(Enabled(cScene47::kPlayButton), !c.solved);
        EXPECT_EQ(EnabledNotes(), 0);
        EXPECT_FALSE(puzzle.IsStuck(true));
        if (c.solved) {
            ExpectNoBoardPress(puzzle);
        } else {
            PlayFirstMelody();
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(EnabledNotes(), 7);
        }
        LeaveScene();
    }
}

TEST_F(cScene47Test, ReleaseLeavesNothingOfTheScenePending)
{
    OpenSound();
    HearSoundEvents();
    const struct {
        const char* what;
        double seconds;
        bool solve;
    } cases[] = {
        {"in the introduction", 0.5, false},
        {"during the melody", -1.0, false},
        {"right after solving", 0.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Profile().Get().GetSceneRecord(kScene).SetBit(cScene47::kBitSolved, false);
        if (c.seconds >= 0.0) {
            EnterScene();
            Run(c.seconds);
        } else {
            EnterAndWaitForPlay();
            Click(kGuid, cScene47::kPlayButton);
            Run(0.3);
            // Proves the case is meaningful: a demo note really is queued at the moment of
            // leaving.
            ASSERT_TRUE(cEventQueue::Instance().IsPending(cScene47::kEvtDemoNote));
        }
        if (c.solve) {
            Post(EVT_PUZZLE_SKIPPED);
            // The quake is added so that leaving has to end a running shake as well as the travel,
            // which is due 0.5 s after solving and still pending after 0.2 s.
            Post(cScene47::kEvtQuake, nullptr, 4);
            Run(0.2);
        }
        Recorder().Clear();
        LeaveScene();
        // Footsteps sound only when the puzzle is left unsolved; a solved puzzle leads on to scene
        // 37 without them.
        EXPECT_EQ(Recorder().Count(EVT_FOOTSTEPS), c.solve ? 0 : 1);
        if (!c.solve) {
            ASSERT_NE(Recorder().Last(EVT_FOOTSTEPS), nullptr);
            EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 3);
        }
        ExpectNothingPending();
        Recorder().Clear();
        // A second of updates gives a surviving travel event time to fire, and the sounds are
        // checked as unloaded only afterwards.
        RunWithSound(1.0);
        EXPECT_EQ(Recorder().Count(kGotoScene37), 0);
        for (int id : std::initializer_list<int>{515, 516, 522, 524, 525, 1516, 1522, cScene47::kMusic})
            EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(id)) << id;
    }
}

} // namespace

// The last round's last note solves the puzzle once the judgement, the cheer and the progress
// strip have run: a leave at any moment in between solves it there, and scene 37 hears of it.
TEST_F(cScene47Test, ALeaveAfterTheLastRoundsLastNoteSolvesThePuzzle)
{
    struct sMoment {
        const char* name;
        // Returns nothing, as a fatal assertion inside the lambdas requires. Such a failure leaves
        // only the lambda, not the test.
        std::function<void()> wait;
    };
    const sMoment moments[] = {
        {"a frame after the note", [this] { Frame(kFrameStep); }},
        {"the judgement", [this] { ASSERT_GE(RunUntil(cScene47::kEvtRoundComplete, 2.0), 0.0); }},
        {"the cheer", [this] { Run(1.0); }},
    };
    for (const sMoment& m : moments) {
        SCOPED_TRACE(m.name);
        Record().bits = 0;
        ReachRound(6);
        ASSERT_FALSE(HasFatalFailure());
        const int last = cScene47::kRounds - 1;
        for (int i = 0; i < cScene47::kMelodyLengths[last]; ++i)
            PressTone(cScene47::kMelodies[last][i]);
        m.wait();
        // Confirms that the bit is still clear, so the check after leaving proves that the leave
        // itself solved the puzzle.
        ASSERT_FALSE(Bit(cScene47::kBitSolved)) << "not yet judged";
        LeaveScene();
        EXPECT_TRUE(Bit(cScene47::kBitSolved));
        for (int bit : cScene37::kBitsOfSolvedPuzzle)
            EXPECT_TRUE(Record(37).GetBit(bit)) << bit;
        // Entering again shows that the solved state was stored and that the board then takes no
        // press.
        EnterScene();
        Frame(kFrameStep);
        EXPECT_TRUE(m_scene.PuzzleLifecycle().IsSolved());
        ExpectNoBoardPress(m_scene.PuzzleLifecycle());
        LeaveScene();
    }
}
