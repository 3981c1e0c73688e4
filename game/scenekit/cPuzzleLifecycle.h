#pragma once
#include <functional>
#include <string>
#include <vector>

class iFrameworkCartridge;
class iGUIComponent;

// What cuts into a running move: the HUD's skip, its reset, a close-up's close, or leaving.
enum class ePuzzleCut : unsigned { kSkip = 1u, kReset = 2u, kClose = 4u, kLeave = 8u };

// A scene's puzzle from start to reward, the part every scene base shares: the moves and
// sequences the scene runs that a skip, a reset, a close or leaving must end before it acts,
// the rule that a solved puzzle takes no move, and rewards handed out once per profile.
//
// The scene names each run in its constructor (DefineRun): the private steps only that run posts
// and what ending it means, abandon (the move is undone) or finish (its end state shows at once);
// the end also stops what the run started outside the queue (tweens with end events, callbacks).
// It calls Begin when the run starts and Done when it ends by itself. The base ends the running
// runs (their pending steps cancelled, then the scene's end called) before a skip, a reset or a
// close reaches the scene, and when it leaves.
//
// The move that solves the board and the judgement are one thing, whatever ends the visit: the
// scene names its judgement (SetJudgement), leaving judges once the runs have landed, and the
// scene judges the layout it restored on entering (Judge), so a solved layout with the bit clear
// is solved, with its reward once. Nor does a cut in the visit throw a solve away: while the
// solve is under way (a running move whose landing solves the board, or a board laid out solved
// that the judgement has not reached yet) a reset is refused as for a solved puzzle, and a close
// ends no run, so the move lands and is judged as it would have been.
//
// The queries at the end are what checks from outside read (the soak): whether the puzzle is
// solved, which components are its board (disabled once solved), its start layout text against
// the text it saved, and whether it is stuck: in front, not solved, and nothing of it the player
// can still change.
class cPuzzleLifecycle {
public:
    enum class eEnding { kAbandon, kFinish };
    static constexpr unsigned kEveryCut = 15u;

    struct sRun {
        // Private steps k (ScenePrivateEvent(N, k)) that only this run posts.
        std::vector<int> steps;
        eEnding ending = eEnding::kAbandon;
        // Called once the steps are cancelled: undo the move, or show its end state at once. The
        // cut says why (a leave need not tidy pictures that go with the visit).
        std::function<void(ePuzzleCut)> end;
        // The cuts that end it (ePuzzleCut bits); by default every one.
        unsigned cuts = kEveryCut;
    };

    explicit cPuzzleLifecycle(int sceneNumber);

    // --- Declared by the scene (constructor) ---
    // Answers the run's handle for Begin, Done and IsRunning.
    int DefineRun(sRun run);
    // For a run whose move changes the layout the judgement reads only as it lands: whether the
    // board is solved once it has landed. While the run runs and says so, the solve is under way.
    void SetLandsSolved(int run, std::function<bool()> landsSolved);
    // Whether the puzzle is solved (a bit of the record, most often). None: the scene has no puzzle.
    void SetSolvedTest(std::function<bool()> solved);
    // Adds the components of the board, those that take the puzzle's moves.
    void SetBoard(std::function<void(std::vector<iGUIComponent*>&)> board);
    // For a board: appends component id of the group when the group holds it (nothing, and no
    // report, before the scene has built it).
    static void AddBoardComponent(int group, int id, std::vector<iGUIComponent*>& out);
    // The text a new puzzle starts from and the text the record holds now, for scenes that save
    // their layout.
    void SetLayoutTexts(std::function<std::wstring()> start, std::function<std::wstring()> saved);
    // The board judged as it lies: whether its layout (in memory, as the scene shows it) is a solved
    // one, and what solving it does at once, with no animation: the solved bit, the reward through
    // HandOutOnce, the marks the record keeps. It may run while the visit ends.
    void SetJudgement(std::function<bool()> layoutSolved, std::function<void()> solve);
    // For a scene that saves its layout: a text of a solved layout (what a check from outside
    // writes to see that entering judges it).
    void SetSolvedLayoutText(std::function<std::wstring()> solved) { m_solvedText = std::move(solved); }
    // The private steps that start a move (a click on the board): dropped once the puzzle is solved.
    void SetMoveSteps(std::vector<int> steps) { m_moveSteps = std::move(steps); }
    // For checks from outside (the board table test): the move that solves the board, from one
    // move short. Prepare writes the record before the scene is entered, as a player leaves the
    // board one move short of solved (its bits, its layout text, what the puzzle needs found or
    // used). Make runs in the visit: it lays out whatever the record does not restore (a board
    // new on every visit), brings the board in front and makes the move as the player's presses
    // do; false while the board cannot take it yet (a view still opening, a piece still rising):
    // the check runs a frame and asks again.
    void SetSolvingMove(std::function<void()> prepare, std::function<bool()> make)
    {
        m_prepareSolvingMove = std::move(prepare);
        m_solvingMove = std::move(make);
    }
    // For a solving move: a press or a click of the component as the GUI posts it, when the GUI
    // would give it one (TakesPress, and it posts an event); false otherwise.
    static bool PostPress(iGUIComponent* component);
    static bool PostClick(iGUIComponent* component);
    // Whether the board is in front, for a puzzle that the HUD's puzzle mode does not announce
    // (no skip): its close-up open, its pieces laid out. Otherwise the puzzle mode tells.
    void SetShownTest(std::function<bool()> shown) { m_shown = std::move(shown); }

    // --- Running ---
    // The run starts (again).
    void Begin(int run);
    // The run came to its end by itself.
    void Done(int run);
    bool IsRunning(int run) const;
    bool IsAnyRunning() const;
    // Every running run the cut ends, in the order they began: its pending steps cancelled, then
    // its end. Answers how many ended.
    int EndRunning(ePuzzleCut cut);
    // The scene kit's dispatch, before the scene sees the event: a skip, a reset or a close ends
    // the runs first. False for what the scene must not see: a skip or a reset of a solved
    // puzzle, a reset while the solve is under way, and a step that starts a move (SetMoveSteps)
    // once it is solved. A close while the solve is under way ends no run.
    bool Admit(int eventId);
    // Not solved yet, but a running move lands it solved (SetLandsSolved) or the board lies
    // solved already: what is left is the landing and the judgement, which no cut may undo.
    bool IsSolveUnderWay() const;
    // A solved puzzle takes no move.
    bool TakesMove() const { return !IsSolved(); }
    // A board laid out solved while the solved test says not is solved now (the judgement's solve).
    // The scene calls it on entering, once its layout is restored; leaving calls it. Answers
    // whether it solved the board.
    bool Judge();
    // The scene leaves: the runs leaving ends are ended (a move that leaving ends lands, so that
    // the judgement reads the board it made), the board judged, the other runs forgotten, and so
    // are the rewards of the visit (the profile's found list keeps them from then on).
    void Leave();

    // --- Rewards ---
    // True the first time the item is asked for while the current profile has not found it; then
    // false for that profile, whatever asks late (a relayed hand-out, a second end step).
    bool HandOutOnce(int item);

    // --- Queries (stable: checks from outside read them) ---
    bool HasPuzzle() const { return static_cast<bool>(m_solved); }
    bool IsSolved() const { return m_solved && m_solved(); }
    // The board's components (appended); none without a board, and none whose group is gone.
    void GetBoard(std::vector<iGUIComponent*>& out) const;
    bool HasBoard() const { return static_cast<bool>(m_board); }
    // The shown test's answer; false without one.
    bool HasShownTest() const { return static_cast<bool>(m_shown); }
    bool IsShown() const { return m_shown && m_shown(); }
    // The puzzle is in front (puzzleMode: the HUD's puzzle mode is on for the scene; or the shown
    // test says so), not solved, no run is running, and no component of its board takes a press:
    // the player can no longer change it. Between two moves a board may be so for a moment; a
    // check from outside waits before it calls the puzzle stuck.
    bool IsStuck(bool puzzleMode) const;
    // Enabled, in a group that is shown, visible and enabled: the GUI gives it presses, hidden or
    // not (a hit copy over a picture is hidden).
    static bool TakesPress(iGUIComponent* component);
    bool HasJudgement() const { return m_layoutSolved && m_solve; }
    // The judgement's reading of the board now; false without one.
    bool IsLayoutSolved() const { return m_layoutSolved && m_layoutSolved(); }
    bool HasLayoutText() const { return m_startText && m_savedText; }
    bool HasSolvedLayoutText() const { return static_cast<bool>(m_solvedText); }
    bool HasSolvingMove() const { return static_cast<bool>(m_solvingMove); }
    void PrepareSolvingMove()
    {
        if (m_prepareSolvingMove)
            m_prepareSolvingMove();
    }
    bool MakeSolvingMove() { return m_solvingMove && m_solvingMove(); }
    std::wstring GetSolvedLayoutText() const { return m_solvedText ? m_solvedText() : std::wstring(); }
    std::wstring GetStartLayoutText() const;
    std::wstring GetSavedLayoutText() const;
    int GetSceneNumber() const { return m_sceneNumber; }

    // The lifecycle of a scene object, or null when its class has none.
    static cPuzzleLifecycle* Of(iFrameworkCartridge* scene);
    // That of scene N's cartridge (the scene table's id), or null.
    static cPuzzleLifecycle* OfScene(int sceneNumber);

private:
    struct sState {
        sRun run;
        std::function<bool()> landsSolved = nullptr;
        bool running = false;
        unsigned order = 0;
    };

    int m_sceneNumber;
    int m_eventBase;
    unsigned m_nextOrder = 0;
    std::vector<sState> m_runs;
    std::vector<int> m_moveSteps;
    std::function<bool()> m_solved;
    std::function<void(std::vector<iGUIComponent*>&)> m_board;
    std::function<bool()> m_shown;
    // IsStuck's copy of the board, kept so that asking every frame allocates nothing.
    mutable std::vector<iGUIComponent*> m_boardNow;
    std::function<std::wstring()> m_startText;
    std::function<std::wstring()> m_savedText;
    std::function<std::wstring()> m_solvedText;
    std::function<bool()> m_layoutSolved;
    std::function<void()> m_solve;
    std::function<void()> m_prepareSolvingMove;
    std::function<bool()> m_solvingMove;
    const void* m_rewardProfile = nullptr;
    std::wstring m_rewardProfileName;
    std::vector<int> m_handedOut;
};

// What the scene bases implement, so that a scene object answers with its lifecycle.
class iPuzzleLifecycleOwner {
public:
    virtual cPuzzleLifecycle& PuzzleLifecycle() = 0;

protected:
    ~iPuzzleLifecycleOwner() = default;
};
