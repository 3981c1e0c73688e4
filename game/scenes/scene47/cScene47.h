#pragma once
#include "game/scenekit/cDataDrivenScene.h"

#include <array>
#include <vector>

// Scene 47: the melody memory puzzle behind the tree creature of scene 37, drawn from its
// "scene.mis" and "animations.anim". In each of seven rounds the scene plays a melody on seven
// notes and the player repeats it; a wrong note replays the round, the seventh round solves the
// puzzle, opens the way in scene 37 and travels there. The first melody of a visit waits for the
// play button (on the board with the notes); the puzzle keeps nothing between visits but its
// solved bit, and once solved offers no play. The back button leads to scene 51.
class cScene47 : public cDataDrivenScene {
public:
    static constexpr int kScene = 47;
    static constexpr int kGuid = 167900;
    static constexpr int kParentScene = 37;
    static constexpr int kRounds = 7;
    static constexpr int kNoteCount = 7;

    // Bits of record 47.
    enum : int {
        kBitSolved = 0,
        kBitIntroRun = 1,
    };

    // Components of group 167900 besides the notes.
    enum : int {
        kPlayButton = 548,
        kFigure = 550,
        kStrip = 551,
        kStripFrame = 552,
    };

    // Sounds: the loop of the introduction, the player's notes (516 + index), the wrong note,
    // the round complete, the demo notes (1516 + index) and the music.
    enum : int {
        kIntroLoop = 515,
        kPlayerNoteFirst = 516,
        kWrongNote = 524,
        kRoundComplete = 525,
        kDemoNoteFirst = 1516,
        kMusic = 47000,
    };

    // Events of the scene and of its files (the data sends 16001, 16010, 16013, 16014, 16017,
    // 16022, 16023 and 16026).
    enum : int {
        kEvtIntroOver = 16001,
        kEvtPrepareRound = 16002,
        kEvtRoundComplete = 16004,
        kEvtWrongMelody = 16005,
        kEvtDemoNote = 16007,
        kEvtNoteClick = 16009,
        kEvtNoteCounted = 16010,
        kEvtRoundCheered = 16012,
        kEvtNextRound = 16013,
        kEvtQuake = 16014,
        kEvtRoundFailed = 16015,
        kEvtSolved = 16016,
        kEvtReplayRound = 16017,
        kEvtNotePressed = 16018,
        kEvtPlayMelody = 16020,
        kEvtNotesOn = 16021,
        kEvtFigureStill = 16022,
        kEvtFigureShown = 16023,
        kEvtWobble = 16024,
        kEvtWobbleOff = 16025,
        kEvtProgress = 16026,
    };

    // Actions of "animations.anim".
    enum : int {
        kActionIdle1 = 101,
        kActionIdle2 = 102,
        kActionCheer = 105,
        kActionFail = 106,
        kActionFigure = 667,
        kActionIntro = 1001,
    };

    struct sNote {
        int note = -1;
        int glow = -1;
        int mark = -1;
        int number = -1;
        int tone = -1;
        int index = -1;
        int pressed = 0;
    };

    // The melodies by round, as tones; 0 after the melody's end.
    static constexpr int kMelodies[kRounds][kNoteCount] = {
        {1, 7, 0, 0, 0, 0, 0},       {2, 5, 0, 0, 0, 0, 0},       {3, 7, 4, 0, 0, 0, 0},
        {1, 6, 2, 5, 0, 0, 0},       {2, 3, 4, 7, 1, 0, 0},       {7, 1, 2, 6, 5, 3, 0},
        {6, 3, 4, 2, 7, 1, 5},
    };
    static constexpr int kMelodyLengths[kRounds] = {2, 2, 3, 4, 5, 6, 7};

    cScene47();

    void Init() override;
    void Start() override;
    void Stop() override;
    void Update() override;
    // The scene's own events end here; the rest go on to the actions, the objects and the
    // framework.
    void OnEvent(int eventId, void* data, int param) override;

    int GetRound() const { return m_round; }
    int GetStep() const { return m_step; }
    bool IsMelodyStarted() const { return m_melodyStarted; }
    const sNote& GetNote(int index) const { return m_notes[static_cast<std::size_t>(index)]; }
    // The note of the tone, or null.
    const sNote* FindNoteByTone(int tone) const;

protected:
    // No hint rows: the hint is the framework's, from the objectives of the scene's files.
    void OnHintRequest() override { ShowObjectiveHint(); }

private:
    bool HandleOwnEvent(int eventId, void* data, int param);
    void EnterPuzzleMode(const wchar_t* key, bool showReset);
    void InitNotes();
    void SetupNote(int index, int number, int noteId, int tone);
    // The record the event's data names, or null when it is none of the scene's notes.
    sNote* NoteOf(void* data);
    void LoadNoteSound(int soundId, const char* file);

    void PrepareRound();
    void PlayMelody();
    void PlayDemoNote(sNote& note);
    void PressNote(sNote& note);
    void CompleteRound();
    void FailMelody();
    void Wobble();
    void Progress();
    void Solve();
    // What solving writes: the bit, scene 37's word, every round counted.
    void SolveInRecord();

    iGUIComponent* Part(int id) const;
    void EnableNote(const sNote& note, bool on) const;
    void DisableNotesNotPressed() const;
    int MelodyLength() const;
    int MelodyTone(int position) const;
    // The melody and the judgement as runs a skip ends, the solved test and the board.
    void DefinePuzzle();

    int m_round = 0;
    int m_step = 0;
    std::array<sNote, kNoteCount> m_notes{};
    bool m_melodyStarted = false;
    bool m_solvedThisVisit = false;
    int m_melodyRun = -1;
    int m_judgeRun = -1;
};
