/*
 * Runs a repeat-the-melody puzzle: each round plays a tune on seven notes, then checks the
 * player's presses against it one at a time. Nearly every step is a queued event that
 * HandleOwnEvent turns into a method call: PrepareRound leads to PlayMelody, whose last event
 * unlocks the notes, and PressNote then leads to CompleteRound or FailMelody. m_round picks the
 * melody and m_step the position in it, and most methods read or move one of the two. The cheer
 * and fail animations run between rounds, and the next-round or replay event starts the following
 * one. The lifecycle object from DefinePuzzle tracks the melody and judgement under way, so that a
 * skip or a leave can cut them short.
 */
#include "game/scenes/scene47/cScene47.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/cSoundSet.h"
#include "game/framework/actions/ActionList.h"
#include "game/framework/sceneCoords.h"
#include "game/framework/sceneobjects/cSOEarthQuake.h"
#include "game/scenekit/cPuzzleMode.h"
#include "game/scenekit/sceneIds.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene37/cScene37.h"

#include <string>

namespace {

constexpr int kGuid = cScene47::kGuid;
constexpr int kGotoScene51 = 110162;
constexpr int kGotoScene37 = 110134;
constexpr int kAmbience = 105120;
constexpr int kSoundSetKey = 106003;
constexpr int kSurface = 3;

// The seven notes: number, note component (glow + 1, mark + 2) and tone, by index.
struct sNoteRow {
    int number;
    int note;
    int tone;
};
// The row index also selects a note's two sounds, while the melodies name notes by tone. Tone 2 in
// a melody therefore means index 0, component 106. Each tone from 1 to 7 occurs once and none is
// 0, which leaves 0 free to mean "no note".
constexpr sNoteRow kNoteRows[cScene47::kNoteCount] = {
    {1, 106, 2}, {2, 109, 6}, {3, 112, 1}, {4, 115, 5}, {5, 118, 7}, {6, 121, 3}, {7, 124, 4},
};

constexpr float kNoteRed = 200.0f / 255.0f;
constexpr float kNoteGreen = 200.0f / 255.0f;
constexpr float kNoteBlue = 1.0f;
constexpr float kNoteRest = 0.5f;
constexpr float kDemoStep = 0.5f;
constexpr float kRoundDelay = 0.15f;
constexpr float kJudgeDelay = 0.5f;
constexpr float kSolvedTravelDelay = 0.5f;
constexpr float kWobbleSeconds = 2.0f;
// Minus pi/3, a sixth of a turn.
constexpr float kWobbleTurn = -1.0471976f;
constexpr int kWobblePivotX = 660;
constexpr int kWobblePivotY = 338;
constexpr int kFigureSize = 512;
// One seventh, the distance the strip frame's texture scrolls for each progress event.
constexpr float kProgressStep = 0.14285715f;
constexpr float kIntroLoopFade = 0.25f;
constexpr float kQuakeSeconds = 5.0f;
constexpr float kQuakeAmplitude = 2.0f;

// Looks only for a transform that already exists, so stopping does not create one for a component
// that was never animated. A null component is accepted.
void StopTweens(iGUIComponent* c)
{
    if (cGUITransform* t = c ? c->GetTransformIfMade() : nullptr)
        t->StopAll();
}

} // namespace

cScene47::cScene47() : cDataDrivenScene(kScene, kGuid, kParentScene, "data/Scene47/")
{
    // Solved, the player goes on to scene 37, whose entry has its own step.
    SetFootstepSurface([this] { return GetSceneBit(kBitSolved) ? -1 : kSurface; });
    CancelRangeOnRelease(16000, 16027);
    // A player who leaves in the half second after solving is not taken back to scene 37.
    CancelOnRelease(kGotoScene37);
    DefinePuzzle();
}

// Tells the lifecycle object how to recognise the solved state, which components form the board,
// which timed runs can be cut and how to play the next right move. The callbacks read the members
// when they are called, so they follow the current round and step.
void cScene47::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    puzzle.SetSolvedTest([this] { return m_solvedThisVisit || GetSceneBit(kBitSolved); });
    // The play button is the first move of a visit: while it waits, the notes take no press.
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        if (iGUIComponent* play = Part(kPlayButton))
            out.push_back(play);
        for (const sNote& n : m_notes)
            if (iGUIComponent* c = Part(n.note))
                out.push_back(c);
    });
    // A skip solves at once: the melody on its way and the judgement due end unplayed.
    const unsigned skip = static_cast<unsigned>(ePuzzleCut::kSkip);
    // Captures nothing and is copied into both run callbacks below, which are called after this
    // method has returned. Capturing it by reference there would leave them with a dangling
    // reference.
    auto cancel = [](std::initializer_list<int> ids) {
        for (int id : ids)
            cEventQueue::Instance().CancelPending(id);
    };
    // Begun by PrepareRound or PlayMelody and ended by kEvtNotesOn. Cancelling that last event
    // along with the demo notes keeps the notes from being unlocked after a skip.
    m_melodyRun = puzzle.DefineRun({{}, cPuzzleLifecycle::eEnding::kAbandon,
                                    [cancel](ePuzzleCut) { cancel({kEvtPlayMelody, kEvtDemoNote, kEvtNotesOn}); }, skip});
    // Leaving ends the judgement due as well; the notes it would judge are counted already.
    m_judgeRun = puzzle.DefineRun({{}, cPuzzleLifecycle::eEnding::kAbandon,
                                   [cancel](ePuzzleCut) { cancel({kEvtRoundComplete, kEvtWrongMelody}); },
                                   skip | static_cast<unsigned>(ePuzzleCut::kLeave)});
    // The last round's last note solves: from that press through the cheer and the progress
    // strip to the solved step, a leave solves the puzzle there.
    puzzle.SetJudgement([this] { return m_round >= kRounds || (m_round == kRounds - 1 && m_step >= MelodyLength()); },
                        [this] { SolveInRecord(); });
    // The first melody heard and the rounds played up to the last one: its melody played back
    // to its last note.
    puzzle.SetSolvingMove(nullptr, [this] {
        constexpr int kLast = kRounds - 1;
        // Set by the first PrepareRound of the visit. Before that the play button has no click
        // event from this code, so there is no move to make yet.
        if (!m_melodyStarted)
            return false;
        // The first melody asked for with the play button.
        if (cPuzzleLifecycle::PostClick(Part(kPlayButton)))
            return false;
        // While a melody plays the notes are locked, and while a judgement is due the round is
        // already decided, so the move waits for a later call.
        if (PuzzleLifecycle().IsAnyRunning())
            return false;
        // Jumps over the rounds in between by changing the counter alone. PressNote compares with
        // the melody of m_round, so the presses that follow are checked against the last melody
        // whichever one was heard.
        if (m_round != kLast) {
            m_round = kLast;
            m_step = 0;
        }
        // A step outside the table gives tone 0, which no note has, so the lookup returns null and
        // no click is posted.
        const sNote* note = FindNoteByTone(MelodyTone(m_step));
        if (!note || !cPuzzleLifecycle::TakesPress(Part(note->note)))
            return false;
        // Worked out before the click, so it does not depend on when the press raises m_step. With
        // a melody of four notes it is true at m_step 3, since 3 + 1 >= 4.
        const bool last = m_step + 1 >= MelodyLength();
        cPuzzleLifecycle::PostClick(Part(note->note));
        return last;
    });
}

// --- Cartridge ---

void cScene47::LoadNoteSound(int soundId, const char* file)
{
    // The note sounds are in the folder as the scene spells it in lower case.
    const std::string path = std::string("data/scene47/") + file;
    // Widens the path character by character, which is correct only for plain ASCII names such as
    // those used here.
    cSoundEngine::Instance().LoadSound(std::wstring(path.begin(), path.end()).c_str(), soundId, false, 0);
    UnloadSoundOnRelease(soundId);
}

void cScene47::Init()
{
    LoadNoteSound(kIntroLoop, "515.ogg");
    // The file names are the sound ids themselves: the number alone for the player's note, and the
    // same number with an "a" for the demonstration note. Changing kPlayerNoteFirst therefore
    // changes which files are loaded.
    for (int i = 0; i < kNoteCount; ++i) {
        const std::string n = std::to_string(kPlayerNoteFirst + i);
        LoadNoteSound(kPlayerNoteFirst + i, (n + ".ogg").c_str());
        LoadNoteSound(kDemoNoteFirst + i, (n + "a.ogg").c_str());
    }
    LoadNoteSound(kWrongNote, "524.ogg");
    LoadNoteSound(kRoundComplete, "525.ogg");
    LoadSceneSound(kMusic, "melody31.ogg");
    cDataDrivenScene::Init();
    AddObject<cSOEarthQuake>();
}

void cScene47::Start()
{
    const cSoundSet set(kMusic, kMusic, kMusic, kMusic, kMusic, kMusic, kMusic, kMusic, kAmbience, kSoundSetKey, -1,
                        true);
    cSoundEngine::Instance().PlaySoundSet(&set);
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->ShowGroup(kGuid, false, false);
    PostEvent(EVT_SET_BACK_TARGET, 0.0f, kGotoScene51);
    PostEvent(EVT_SCENE_STATE_CHANGED, 0.0f, kScene);
    // The kit's prologue would enter location mode; a puzzle screen enters puzzle mode instead.
    iFrameworkScene::Start();
    PostEvent(EVT_SCENE_STATE_CHANGED, 0.0f, kParentScene);
    EnterPuzzleMode(L"help0", false);
    Actions::ActionList::Instance().AutoStart();
    m_round = 0;
    // Has to run before the Judge call below. After a solve m_round stays at kRounds, which meets
    // the condition given to SetJudgement, so stale counters would count a new visit as finished.
    InitNotes();
    // The rounds start again on every visit: there is no kept layout to judge.
    PuzzleLifecycle().Judge();
}

// Drops pending events with ids 16000 to 16026, both ends included, before the base class stops,
// so that a delayed step in that range does not arrive after the scene has ended.
void cScene47::Stop()
{
    cEventQueue& queue = cEventQueue::Instance();
    for (int id = 16000; id <= 16026; ++id)
        queue.CancelPending(id);
    cDataDrivenScene::Stop();
}

// Ties the looped sound to the introduction by polling on each update. The sound starts only if it
// is not already playing, and fades out over a quarter of a second once the action no longer runs,
// however it ended.
void cScene47::Update()
{
    cSoundEngine& sound = cSoundEngine::Instance();
    if (IsActionRunning(kActionIntro)) {
        if (!sound.IsSfxPlaying(kIntroLoop))
            sound.PlaySfx(kIntroLoop, 1.0f, 0.0f, 0.0f, 0, true);
    } else if (sound.IsSfxPlaying(kIntroLoop)) {
        sound.StopSfx(kIntroLoop, kIntroLoopFade);
    }
    cDataDrivenScene::Update();
}

// --- Events ---

void cScene47::OnEvent(int eventId, void* data, int param)
{
    // The puzzle's runs end before the scene's own handling hears a skip (the base admits again,
    // which finds nothing left to end).
    if (!IsKeyboardEvent(param) && !PuzzleLifecycle().Admit(eventId))
        return;
    // An event handled here does not reach the base class. Keyboard events skip both tests and go
    // straight to it.
    if (!IsKeyboardEvent(param) && HandleOwnEvent(eventId, data, param))
        return;
    cDataDrivenScene::OnEvent(eventId, data, param);
}

// Returns true when the event has been dealt with, even if its data was unusable, and false for
// ids this scene does not know.
bool cScene47::HandleOwnEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case kEvtIntroOver:
        SetSceneBit(kBitIntroRun, true);
        PostEvent(kEvtPrepareRound);
        for (int id : {kStrip, kStripFrame}) {
            iGUIComponent* c = Part(id);
            if (c)
                c->SetVisible(true);
            FadeComponent(c, 0.0f, 1.0f, 0.5f, -1, 0);
        }
        return true;
    case kEvtPrepareRound:
        PrepareRound();
        return true;
    case kEvtRoundComplete:
        // The run is closed before the round is completed, so the lifecycle no longer counts a
        // judgement as due while the results are shown.
        PuzzleLifecycle().Done(m_judgeRun);
        CompleteRound();
        return true;
    case kEvtWrongMelody:
        PuzzleLifecycle().Done(m_judgeRun);
        FailMelody();
        return true;
    case kEvtDemoNote:
        if (sNote* note = NoteOf(data))
            PlayDemoNote(*note);
        return true;
    case kEvtNoteClick:
        // The param is the index SetupNote stored on the component. The range check protects the
        // array access, and the press goes on as a pointer to the note, the form NoteOf expects.
        if (param >= 0 && param < kNoteCount)
            PostEvent(kEvtNotePressed, 0.0f, 0, &m_notes[static_cast<std::size_t>(param)]);
        return true;
    case kEvtNoteCounted:
        // The press that completes a note counts it and ends the round; the data's word of
        // the same note would count it twice.
        return true;
    case kEvtRoundCheered:
    case kEvtRoundFailed:
        // Both idle actions are cancelled first, so that neither runs on beside the cheer or the
        // failure animation.
        CancelAction(kActionIdle2);
        CancelAction(kActionIdle1);
        PlayAction(eventId == kEvtRoundCheered ? kActionCheer : kActionFail, true);
        PostEvent(kEvtWobbleOff);
        return true;
    case kEvtNextRound:
    case kEvtReplayRound:
        // CompleteRound has already raised m_round, while FailMelody leaves it alone. The same
        // line therefore starts the next melody, repeats the failed one or, once m_round reaches
        // kRounds, ends the puzzle.
        PostEvent(m_round >= kRounds ? kEvtSolved : kEvtPrepareRound);
        return true;
    case kEvtQuake:
        StartEarthQuake(kQuakeSeconds, kQuakeAmplitude, static_cast<float>(param), 0, 1);
        return true;
    case kEvtSolved:
        Solve();
        return true;
    case kEvtNotePressed:
        if (sNote* note = NoteOf(data))
            PressNote(*note);
        return true;
    case kEvtPlayMelody:
        PlayMelody();
        return true;
    case kEvtNotesOn:
        PuzzleLifecycle().Done(m_melodyRun);
        for (const sNote& note : m_notes)
            EnableNote(note, true);
        return true;
    case kEvtFigureStill:
        CancelAction(kActionFigure);
        StopTweens(Part(kFigure));
        return true;
    case kEvtFigureShown:
        if (iGUIComponent* figure = Part(kFigure))
            figure->SetSizeKeepCentre(pixelSizeToWorld(kFigureSize, kFigureSize));
        PlayAction(kActionFigure);
        return true;
    case kEvtWobble:
        Wobble();
        return true;
    case kEvtWobbleOff:
        // Only the next repeat is cancelled; a wobble already in motion plays to its end.
        cEventQueue::Instance().CancelPending(kEvtWobble);
        return true;
    case kEvtProgress:
        Progress();
        return true;
    case EVT_PUZZLE_SKIPPED:
        if (iGUIComponent* play = Part(kPlayButton))
            play->SetEnabled(false);
        // The notes are locked because the solved step is only queued here, and a press must not
        // be taken before it arrives.
        for (const sNote& note : m_notes)
            EnableNote(note, false);
        // Every round counts as played: a leave before the solved step solves there.
        m_round = kRounds;
        PostEvent(kEvtSolved);
        return true;
    default:
        return false;
    }
}

// --- Set-up ---

void cScene47::EnterPuzzleMode(const wchar_t* key, bool showReset)
{
    PostEvent(EVT_SET_BACK_TARGET, 0.0f, kGotoScene51);
    cDataDrivenScene::EnterPuzzleMode(key, showReset ? cPuzzleMode::kResetShown : cPuzzleMode::kNoReset);
}

// Clearing m_melodyStarted makes the first round wait for the play button again. Clearing
// m_solvedThisVisit lets Solve run once more, though the solved bit in the record stays as it is.
void cScene47::InitNotes()
{
    m_round = 0;
    m_step = 0;
    for (int i = 0; i < kNoteCount; ++i)
        SetupNote(i, kNoteRows[i].number, kNoteRows[i].note, kNoteRows[i].tone);
    m_melodyStarted = false;
    m_solvedThisVisit = false;
}

void cScene47::SetupNote(int index, int number, int noteId, int tone)
{
    sNote& n = m_notes[static_cast<std::size_t>(index)];
    // Index 0, for example, becomes components 106, 107 and 108, number 1, tone 2, index 0 and not
    // pressed.
    n = {noteId, noteId + 1, noteId + 2, number, tone, index, 0};
    if (iGUIComponent* c = Part(noteId)) {
        // Visible but fully transparent and disabled: later fades bring the note in, and presses
        // wait for kEvtNotesOn.
        c->SetEnabled(false);
        c->SetAlpha(0.0f);
        c->SetVisible(true);
        c->SetColour(kNoteRed, kNoteGreen, kNoteBlue);
        c->SetPixelHitTest(true, 0.0f);
        c->SetClickEvent(kEvtNoteClick);
        c->SetHoverEvent(EVT_CURSOR_FINGER);
        c->SetUserFlags(index);
        c->SetEventTag(index);
    }
    for (int id : {n.glow, n.mark}) {
        if (iGUIComponent* c = Part(id)) {
            c->SetEnabled(false);
            c->SetAlpha(0.0f);
            c->SetVisible(true);
        }
    }
}

// Returns null for tone 0, so callers can pass on whatever MelodyTone gives for an empty or
// invalid position, provided they test the result.
const cScene47::sNote* cScene47::FindNoteByTone(int tone) const
{
    for (const sNote& n : m_notes)
        if (n.tone == tone)
            return &n;
    return nullptr;
}

cScene47::sNote* cScene47::NoteOf(void* data)
{
    // The pointer from the event is only compared with the addresses of the notes, never followed,
    // so null or foreign data ends in a log entry and a null result.
    for (sNote& n : m_notes)
        if (&n == data)
            return &n;
    GetLogger().Log("cScene47: a note event without its note");
    return nullptr;
}

// --- The rounds ---

void cScene47::PrepareRound()
{
    // The introduction's end after a skip, or on a visit to the solved puzzle, prepares no round:
    // a solved puzzle offers no play.
    if (PuzzleLifecycle().IsSolved())
        return;
    // The one reset of m_step after a failed melody, since FailMelody leaves it where the mistake
    // was made.
    m_step = 0;
    iGUIComponent* play = Part(kPlayButton);
    if (play)
        play->SetEnabled(false);
    for (sNote& n : m_notes) {
        for (int id : {n.glow, n.mark}) {
            iGUIComponent* c = Part(id);
            // Running animations are stopped before the new fade, so that an unfinished glow does
            // not compete with it.
            StopTweens(c);
            FadeComponent(c, -1.0f, 0.0f, 0.15f, -1, 100);
        }
        FadeComponent(Part(n.note), -1.0f, kNoteRest, 0.15f, -1, 100);
        // PlayMelody passes over notes still marked as pressed, so a mark left from the last round
        // would drop that note from the demonstration.
        n.pressed = 0;
    }
    // The first round of a visit stops here with the play button enabled and the figure wobbling.
    // Later rounds fall through and start their melody by themselves.
    if (!m_melodyStarted) {
        m_melodyStarted = true;
        if (play) {
            play->SetEnabled(true);
            play->SetClickEvent(kEvtPlayMelody);
            play->SetHoverEvent(EVT_CURSOR_HAND);
            play->SetDragOverEvent(EVT_CURSOR_HAND);
        }
        PostEvent(kEvtWobble, kRoundDelay, -1);
        return;
    }
    PostEvent(kEvtPlayMelody, kRoundDelay, -1);
    // Begun already during the short delay before the melody, so that a skip in that gap cancels
    // the queued start too.
    PuzzleLifecycle().Begin(m_melodyRun);
}

// Queues the whole demonstration at once, as one delayed event per note and a final one that
// unlocks the notes. Reached from the play button or from PrepareRound, and only the latter has
// begun the run beforehand.
void cScene47::PlayMelody()
{
    PuzzleLifecycle().Begin(m_melodyRun);
    PostEvent(kEvtWobbleOff);
    if (iGUIComponent* play = Part(kPlayButton))
        play->SetEnabled(false);
    for (const sNote& n : m_notes)
        EnableNote(n, false);
    float t = 0.0f;
    for (int position = 0; position < kNoteCount; ++position) {
        const int tone = MelodyTone(position);
        // An empty position takes no time, because t moves on only after a note has been queued.
        if (tone == 0)
            continue;
        const sNote* found = FindNoteByTone(tone);
        if (!found || found->pressed)
            continue;
        // The lookup returns a pointer to const, so the note is addressed again through its index
        // to get one the event can carry.
        PostEvent(kEvtDemoNote, t, tone, &m_notes[static_cast<std::size_t>(found->index)]);
        t += kDemoStep;
    }
    // With four notes the demonstration events fall at 0, 0.5, 1.0 and 1.5 seconds, and the notes
    // unlock at 2.0.
    PostEvent(kEvtNotesOn, t, -1);
}

void cScene47::PlayDemoNote(sNote& note)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    const int id = kDemoNoteFirst + note.index;
    if (!sound.IsSfxPlaying(id))
        sound.PlaySfx(id, 1.0f, 0.0f, 0.0f, 0, false);
    // These fades last 1 and 1.5 seconds against a step of 0.5, so neighbouring notes overlap on
    // screen.
    FadeComponent(Part(note.glow), 0.0f, 1.0f, 1.0f, -1, 125);
    FadeComponent(Part(note.note), kNoteRest, 1.0f, 1.5f, -1, 125);
}

void cScene47::PressNote(sNote& note)
{
    // Marked and disabled before the check, so a note gives at most one press per round, right or
    // wrong.
    note.pressed = 1;
    EnableNote(note, false);
    FadeComponent(Part(note.glow), -1.0f, 1.0f, 0.5f, -1, 100);
    FadeComponent(Part(note.note), kNoteRest, 1.0f, 0.5f, -1, 100);
    // The press must match the tone at exactly the current step. If the melody starts with tone 2,
    // only index 0 is right at m_step 0; a correct note pressed out of turn fails the round.
    if (m_round < kRounds && m_step < MelodyLength() && note.tone == MelodyTone(m_step)) {
        cSoundEngine& sound = cSoundEngine::Instance();
        const int id = kPlayerNoteFirst + note.index;
        if (!sound.IsSfxPlaying(id))
            sound.PlaySfx(id, 1.0f, 0.0f, 0.0f, 0, false);
        ++m_step;
        if (m_step >= MelodyLength()) {
            // Locks the remaining notes for the half second until the judgement, so that an extra
            // press cannot turn a finished melody into a wrong one.
            DisableNotesNotPressed();
            PostEvent(kEvtRoundComplete, kJudgeDelay, -1);
            PuzzleLifecycle().Begin(m_judgeRun);
        }
    } else {
        cSoundEngine::Instance().PlaySfx(kWrongNote, 1.0f, 0.0f, 0.0f, 0, false);
        DisableNotesNotPressed();
        PostEvent(kEvtWrongMelody, kJudgeDelay, -1);
        PuzzleLifecycle().Begin(m_judgeRun);
    }
    if (iGUIComponent* play = Part(kPlayButton))
        play->SetEnabled(false);
}

void cScene47::CompleteRound()
{
    RestartSound(kRoundComplete);
    // Raised before the cheer is queued, because the next-round event and Progress both compare
    // m_round with kRounds to learn whether that was the last round.
    ++m_round;
    m_step = 0;
    if (iGUIComponent* play = Part(kPlayButton))
        play->SetEnabled(false);
    for (const sNote& n : m_notes) {
        // The pressed flags are only read here, to choose which notes show their mark;
        // PrepareRound clears them.
        if (n.pressed) {
            FadeComponent(Part(n.mark), -1.0f, 1.0f, 0.5f, -1, 125);
            FadeComponent(Part(n.glow), -1.0f, 0.0f, 0.5f, -1, 103);
            FadeComponent(Part(n.note), -1.0f, kNoteRest, 0.5f, -1, 100);
        }
        EnableNote(n, false);
    }
    PostEvent(kEvtRoundCheered);
}

void cScene47::FailMelody()
{
    if (iGUIComponent* play = Part(kPlayButton))
        play->SetEnabled(false);
    for (sNote& n : m_notes) {
        if (n.pressed) {
            n.pressed = 0;
            FadeComponent(Part(n.glow), -1.0f, 0.0f, 0.5f, -1, 100);
            FadeComponent(Part(n.note), -1.0f, kNoteRest, 0.5f, -1, 100);
        } else {
            // Only the unpressed notes need this, as PressNote has already disabled the others.
            EnableNote(n, false);
        }
    }
    PostEvent(kEvtRoundFailed);
}

// Keeps itself going by queuing its own event again every two seconds, even if the figure is
// absent, until kEvtWobbleOff removes the pending one.
void cScene47::Wobble()
{
    iGUIComponent* figure = Part(kFigure);
    cGUITransform* tween = TransformOf(figure);
    if (tween) {
        tween->StopAll();
        const Vec2 pivot = ToScenePoint(kWobblePivotX, kWobblePivotY);
        tween->RotateByAboutPivot(pivot, kWobbleTurn, kWobbleSeconds, -1, 131, 0.0f);
        tween->ScaleAboutPoint(pivot, {1.0f, 1.0f}, {0.5f, 0.5f}, kWobbleSeconds, -1, 126, 0.0f);
        tween->Fade(0.0f, 0.5f, kWobbleSeconds, -1, 126, 0.0f, false);
    }
    PostEvent(kEvtWobble, kWobbleSeconds, -1);
}

void cScene47::Progress()
{
    if (cGUITransform* tween = TransformOf(Part(kStripFrame)))
        tween->ScrollTexture({kProgressStep, 0.0f}, 0.5f, -1, 131, 0.0f);
    // Before the last round is complete only the strip moves. After it, the strip and its frame
    // fade out and the solved step is requested.
    if (m_round != kRounds)
        return;
    for (int id : {kStrip, kStripFrame})
        FadeComponent(Part(id), 1.0f, 0.0f, 0.5f, -1, 0);
    PostEvent(kEvtSolved);
}

void cScene47::Solve()
{
    // The data's next-round word after the last round and the progress strip both ask for
    // the end; the puzzle ends once a visit.
    if (m_solvedThisVisit)
        return;
    // Sets the flag tested above, so a second kEvtSolved neither closes the panels nor queues the
    // journey again.
    SolveInRecord();
    PostEvent(EVT_HUD_PANELS_CLOSE);
    PostEvent(kGotoScene37, kSolvedTravelDelay, -1);
}

// Shared by Solve and the lifecycle's judgement. It only records the result, here and in scene 37,
// and starts no journey, so a player who is leaving is not sent elsewhere.
void cScene47::SolveInRecord()
{
    m_solvedThisVisit = true;
    m_round = kRounds;
    SetSceneBit(kBitSolved, true);
    cScene37::SetPuzzleSolved();
}

// --- Helpers ---

iGUIComponent* cScene47::Part(int id) const
{
    // The result may be null, which is why callers test it before using the component directly.
    return Component(kGuid, id);
}

void cScene47::EnableNote(const sNote& note, bool on) const
{
    if (iGUIComponent* c = Part(note.note))
        c->SetEnabled(on);
}

void cScene47::DisableNotesNotPressed() const
{
    for (const sNote& n : m_notes)
        if (!n.pressed)
            EnableNote(n, false);
}

// Returns 0 once m_round has reached kRounds, which keeps the table from being read past its end
// after the last round.
int cScene47::MelodyLength() const
{
    return m_round >= 0 && m_round < kRounds ? kMelodyLengths[m_round] : 0;
}

int cScene47::MelodyTone(int position) const
{
    // Positions are checked against the table width, not the melody's length, so a caller can walk
    // a whole row and skip the zeros.
    if (m_round < 0 || m_round >= kRounds || position < 0 || position >= kNoteCount)
        return 0;
    return kMelodies[m_round][position];
}
