#pragma once
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/sceneUtils.h"

#include <array>
#include <string>
#include <utility>

class cGUITransform;
class iGUIComponent;

// Scene 64: a close-up of scene 17 with an 8 x 8 board in perspective, five carved pieces,
// six obstacles and five goal marks, drawn from its "scene.mis" (no action file). The player
// picks up a piece, sees where it may go and clicks one of those squares; the pieces move like
// a bishop, a pawn stepping away from the viewer, a rook, a queen and a knight. Every piece on
// its own goal solves the board. The positions live in the record's text between visits.
class cScene64 : public cDataDrivenScene {
public:
    static constexpr int kScene = 64;
    static constexpr int kGuid = 184900;
    static constexpr int kParentScene = 17;
    static constexpr int kSize = 8;
    static constexpr int kKinds = 5;

    // The chess board is solved: scene 17's chamber opens on its next refresh.
    static constexpr int kBitBoardSolved = 4;
    // Scene 17's map mark while the board waits.
    static constexpr int kParentInterest = 10;

    // Cell values of the board.
    enum : int {
        kNoSquare = -1,
        kFree = 0,
        kObstacle = 9,
        kGoalFirst = 11,
    };

    // Events of the scene and of its file.
    enum : int {
        kEvtEnable = 16001,
        kEvtDisable = 16002,
        kEvtShow = 16003,
        kEvtHide = 16004,
        kEvtAdditive = 16005,
        kEvtNormalBlend = 16006,
        kEvtFadeOut = 16007,
        kEvtHighlightSquare = 16008,
        kEvtFadeDone = 16009,
        kEvtPickUp = 16010,
        kEvtLift = 16011,
        kEvtBobDown = 16012,
        kEvtPutBack = 16013,
        kEvtMove = 16014,
        kEvtHighlight = 16015,
        kEvtSolvedNotice = 16016,
        kEvtReset = 16017,
        kEvtSolve = 16018,
        kEvtStartPlay = 16019,
        kEvtShimmer = 16020,
        kEvtSolvedBoard = 16021,
        kEvtPlace = 16022,
        kEvtBobUp = 16023,
        kEvtBobDownAgain = 16024,
        kEvtReward = 16025,
        kEvtFadeIn = 16026,
        kEvtFlashOut = 16027,
    };

    // The parameter of 16013 that ends a put-back.
    static constexpr int kPutBackDone = -1000;

    // Sounds.
    enum : int {
        kSoundPickUp = 120,
        kSoundPutBack = 121,
        kSoundMove = 122,
        kSoundReward = 123,
    };

    struct sSquare {
        int x = 0;
        int y = 0;
    };
    struct sMoves {
        std::array<sSquare, 32> squares{};
        int count = 0;
        bool Has(int x, int y) const;
    };

    // Body windows by kind 1-5, their start squares and goals, and the goal marks.
    static constexpr int kBodies[kKinds] = {173, 164, 170, 176, 167};
    static constexpr sSquare kStarts[kKinds] = {{0, 2}, {1, 6}, {4, 6}, {5, 7}, {6, 2}};
    static constexpr sSquare kGoals[kKinds] = {{4, 2}, {1, 5}, {3, 3}, {5, 1}, {2, 4}};
    // Where the fifth piece stands one move short of the goals (the others on theirs).
    static constexpr sSquare kOneShort = {3, 6};
    static constexpr int kGoalMarks[kKinds] = {104, 102, 105, 106, 103};
    static constexpr int kObstacles[6] = {153, 154, 155, 156, 157, 158};
    static constexpr int kFirstSquare = 110;
    static constexpr int kLastSquare = 152;

    // The square window at (x, y), or -1.
    static int SquareId(int x, int y);
    // (x, y) of a square window; false for any other id.
    static bool SquareOf(int id, int& x, int& y);
    // Kind 1-5 of a body window, 0 for any other.
    static int KindOfBody(int bodyId);

    cScene64();

    void Init() override;
    void Start() override;
    void Stop() override;
    void Update() override;

    static bool IsBoardSolved() { return SceneRecordBit(kScene, kBitBoardSolved); }
    // The record's text of the pieces at their starts, and on their goals.
    static std::wstring StartLayoutText();
    static std::wstring GoalLayoutText();

    // The board, clamped to 0..7.
    int Cell(int x, int y) const;
    void SetCell(int x, int y, int value);
    bool IsFree(int x, int y) const;
    // Where a piece of the kind may go from (x, y) on the current board.
    sMoves MovesOf(int kind, int x, int y) const;
    bool IsGoalReached(int kind) const { return m_goal[Index(kind)] != 0; }
    // Every piece on its goal square of the board.
    bool AllOnGoals() const;
    bool IsSelected() const { return m_selected != 0; }
    bool IsBusy() const { return m_busy != 0; }
    int SelectedBody() const { return m_selectedBody; }
    // The first cell holding the kind, in x-then-y order; false when the kind is off the board.
    bool FindKind(int kind, int& x, int& y) const;
    // The centre a piece takes on the square.
    Vec2 PieceCentreOn(int x, int y) const;

protected:
    // No hint rows: the hint is the objective of its scene file.
    void OnHintRequest() override { ShowObjectiveHint(); }
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    static int Index(int kind) { return kind < 1 ? 0 : (kind > kKinds ? kKinds - 1 : kind - 1); }

    void DefinePuzzle();
    // The last of the solution's moves, for checks from outside: the fifth piece picked up from
    // one square short, then sent to its goal.
    bool MakeSolvingMove();
    bool HandleOwnEvent(int eventId, void* data, int param);
    iGUIComponent* Part(int id) const;
    void Sound(int soundId);
    void PostEach(int eventId);
    void LocationMode();

    void WriteInitialBoard();
    void PrepareSquares();
    void ClearSelection();
    void EndHighlight();
    bool SquareUnder(const Vec2& point, int& x, int& y) const;

    void PickUp(int bodyId);
    void Highlight(void* data, int param);
    void Lift(int bodyId);
    void Bob(int eventId);
    void ClickWhileHeld();
    void PutBack(int param);
    void SetDown(ePuzzleCut cut);
    // The three windows a lift moves and the centres they had before it: body, overlay, shadow.
    std::array<std::pair<int, Vec2>, 3> LiftHomes(int bodyId) const;
    void StopPieceTweens(int bodyId, bool overlayToo);
    void RemoveAnimationEvents();
    void MovePiece(iGUIComponent* body, int param, bool animated);
    void EndMove(int eventId);
    void LandMove(ePuzzleCut cut);
    void SettleBoard(bool notice);
    void ShowWhole(int bodyId);
    void SettleOverlay(int kind);
    void CentrePiece(int bodyId, const Vec2& centre);
    void GoalTest(int kind, int x, int y, bool animated);
    void StartPlay();
    // The squares of the record's text; false (and the starts) when it names no board.
    static bool ReadSaved(std::array<sSquare, kKinds>& read);
    void LayOutSaved();
    void Restore();
    void Reset(int param);
    void Solve();
    void SetSolvedBoard();
    void Shimmer(int sign);
    void Reward();
    // What solving keeps past the visit: bit 4, which opens scene 17's chamber, and scene 17's
    // mark cleared.
    void MarkBoardSolved();

    void OrderDepth();
    void Rescale();
    void WriteState();
    float ScreenY(int componentId) const;

    std::array<std::array<int, kSize>, kSize> m_board{};
    int m_selX = 0;
    int m_selY = 0;
    int m_selectedBody = -1;
    Vec2 m_liftBody{};
    Vec2 m_liftOverlay{};
    Vec2 m_liftShadow{};
    unsigned char m_selected = 0;
    unsigned char m_busy = 0;
    std::array<unsigned char, kKinds> m_goal{};
    // 16016 went out for the current five goals.
    bool m_solvedNoticed = false;
    // The squares the held piece may reach.
    sMoves m_highlighted{};
    std::array<std::array<Vec2, 3>, kKinds> m_baseSizes{};
    std::array<float, kKinds> m_scale{};
    std::array<cGUITransform*, 3 * kKinds> m_tweens{};
    Vec2 m_offset{};
    std::array<int, 11> m_depthOrdered{};
    // From the pick-up to the put-back's end or the move's start.
    int m_holdRun = -1;
    // From the move's start to its end 0.4 s later.
    int m_moveRun = -1;
};
