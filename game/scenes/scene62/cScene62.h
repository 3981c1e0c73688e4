#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/scenekit/cCellGrid.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/sceneUtils.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class cSceneBuilder;
class iGUIComponent;

// The water-bed jigsaw beside scene 14's magic tree: a board of 12 x 18 cells that seventeen
// rectangular pieces fill exactly. Two pieces start in their places; the player drags the
// other fifteen from around the board onto it, where they snap to whole cells. Two pieces of
// one kind may not share an edge. A full board sparkles, sets the solved bit that scene 14
// reads and sends the player back there. The board is kept in the record's text after every
// drop.
class cScene62 : public cHandBuiltScene {
public:
    static constexpr int kScene = 62;
    static constexpr int kBoard = 0; // the only view, group 182900
    static constexpr int kParentScene = 14;
    // Scene 14's map mark while the jigsaw waits.
    static constexpr int kParentMapInterest = 0;
    static constexpr int kGotoParent = 110088;

    static constexpr int kRows = 12;
    static constexpr int kColumns = 18;
    static constexpr int kCells = kRows * kColumns;
    static constexpr int kPieces = 17;
    static constexpr int kCellPixels = 28;
    static constexpr int kFirstCell = 3000;
    static constexpr int kLastCell = kFirstCell + kCells - 1;
    // The pressed piece's param when it comes up from the board.
    static constexpr int kFromBoard = 5;
    // A drop posted by the carry below the drop limit has param piece index + this.
    static constexpr int kDropLimitParam = 3;
    static constexpr float kFlashTime = 0.7f;

    // Private steps (ScenePrivateEvent(62, k)).
    enum : int {
        kPickUp = 0,           // data: a loose window, or a placed one with param kFromBoard
        kBackToSide = 1,       // data: the placed window that flew home
        kCellPress = 2,        // data: the cell
        kCellHover = 3,        // data: the cell
        kWin = 4,
        kLeave = 5,            // the back target: to scene 14
        kFlash = 6,            // param: the placed window id
        kFlyHome = 7,          // param: the piece index
        kFlashFade = 8,        // param: the placed window id
        kFlashOver = 9,        // param: the placed window id
        kHideLoose = 10,       // data: the loose window
        kBackToSideLater = 11, // data: the placed window
        kStopSparkle = 12,
        kSideGlowOn = 13,      // data: the loose window
        kSideGlowOff = 14,     // data: the loose window
        kBoardGlowOffFromCell = 16,
        kBoardGlowOff = 17,
        kSnap = 18,            // data: a fixed piece's placed window
        kSnapNextFrame = 19,   // data: the same
    };

    // Windows of group 182900.
    enum : int {
        kBack1 = 100,
        kBack2 = 101,
        kWaterBed = 13102,
        kBoardArea = 780,
        kPiece4Area = 781,
        kPiece14Area = 782,
        kFirstPieceWindow = 102,
        kLastPieceWindow = 135,
        kShadow = 136,
        kBackShadow1 = 137,
        kBackShadow2 = 138,
        kSparkle = 11500,
        kFirstDust = 1450,
    };

    // Sounds of the folder.
    enum : int {
        kSoundPickUp = 134,
        kSoundFlyBack = 135,
        kSoundPlaced = 136,
        kSoundSameKind = 137,
        kSoundBoardFull = 138,
    };

    // Piece k (1..17): its size in cells, its kind, where it waits beside the board and where
    // it lies in the solution (world units).
    struct sPiece {
        int width;
        int height;
        int kind;
        Vec2 loose;
        Vec2 solved;
    };
    static const std::array<sPiece, kPieces> kPieceTable;
    // The two pieces that start on the board, and where Init puts them before the snap.
    static constexpr int kFixedPieces[2] = {4, 14};
    static const std::array<Vec2, 2> kFixedStart;
    // The board's top-left corner (world units).
    static const Vec2 kBoardOrigin;

    static constexpr int LooseId(int k) { return 100 + 2 * k; }
    static constexpr int PlacedId(int k) { return 101 + 2 * k; }
    static constexpr int PlacedGlowId(int k) { return 138 + k; }
    static constexpr int LooseGlowId(int k) { return 299 + k; }
    // The piece 1..17 of a loose or placed window id, 0 for any other id.
    static int PieceOf(int windowId);
    static bool IsFixed(int k) { return k == kFixedPieces[0] || k == kFixedPieces[1]; }

    // Bits of the scene record.
    static constexpr int kBitSolved = 0;
    // What other scenes read of its record: scene 14's tree opens once the jigsaw is solved.
    static bool ArePotsSolved() { return SceneRecordBit(kScene, kBitSolved); }

    // The puzzle-state text: the 216 cells row by row, each "value|", then "p<id>c<x>,<y>" for
    // every piece lying on the board, x and y in the stream's default notation.
    struct sBoardText {
        struct sEntry {
            int id;
            float x;
            float y;
        };
        std::array<int, kCells> cells{};
        std::vector<sEntry> entries;
    };
    static std::wstring FormatBoard(const sBoardText& board);
    // The board of the text, or nothing when the text is not a whole board: every cell 0 or a
    // placed window id, the cells of each id exactly its piece's rectangle, and entries only
    // for ids that lie on the board, once each.
    static std::optional<sBoardText> ParseBoard(const std::wstring& text);
    // The solution: every piece on its cells, at its solved centre.
    static sBoardText SolvedBoard();

    cScene62();

    void Init() override;
    void Start() override;
    void Update() override;

    // For tests and the play-through's checks.
    const cCellGrid* GetGrid() const { return m_grid; }
    bool IsDragging() const { return m_dragging; }
    bool IsPieceHeld() const { return m_pieceHeld; }
    int GetHighlightedGlow() const { return m_highlightedGlow; }
    bool IsBoardFull() const;

protected:
    void OnStep(int k, void* data, int param) override;
    void OnSharedEvent(int eventId, void* data, int param) override;
    void OnPuzzleSkipped() override { Skip(); }
    void OnPuzzleReset() override { Reset(); }

private:
    iGUIComponent* Window(int id) { return Component(kBoard, id); }
    // The component of the step's data when its id lies in [first, last], else null with an
    // error line.
    iGUIComponent* DataWindow(void* data, int first, int last, int line);

    // --- Building (cScene62.cpp) ---
    void BuildPieces(cSceneBuilder* b);
    void PlaceFixedPieces();
    void BuildGlows(cSceneBuilder* b, const wchar_t* pattern);
    void BuildSparkle();
    void LoadBoard();
    void SaveBoard();
    void ShowLoose(int k);

    // --- The drag (cScene62Drag.cpp) ---
    void PickUp(iGUIComponent* window, int param);
    void FollowMouse();
    void Drop(int param);
    void DropPiece(int index, iGUIComponent* placed, int param);
    bool FindSameKindNeighbours(int k);
    void FlyHome(int k);
    void BackToSide(iGUIComponent* placed, bool testTween);
    void PickUpFromBoard(iGUIComponent* cell);
    void Flash(int placedId);
    void FlashFade(int placedId);
    void SideGlow(iGUIComponent* loose, bool on);
    void BoardHighlight(iGUIComponent* cell, int param);
    void BoardGlowOff();
    void Snap(iGUIComponent* placed);

    // --- Win, skip and reset (cScene62.cpp) ---
    void Win();
    void Skip();
    void Reset();
    void ReturnFixedPiece(int k);
    void LockPieces();
    void CancelFlights();
    // The solved test, the board, the texts the soak reads and the fixed pieces' way back.
    void DefinePuzzle();
    // A fixed piece still on its way back after a reset: snapped into its place at once.
    void FinishFixedReturns();
    bool IsOnBoard(int placedId) const;

    // Of the visit: the board and the builders, made by Init and gone with Release.
    cCellGrid* m_grid = nullptr;
    cSceneBuilder* m_pieces = nullptr;

    int m_highlightedGlow = -1;
    Vec2 m_grabOffset{};
    bool m_dragging = false;
    bool m_pieceHeld = false;
    // Per piece index: its placed window while it follows the mouse.
    std::array<iGUIComponent*, kPieces> m_dragged{};
    float m_flashTime = kFlashTime;
    int m_returnRun = -1;
    // Fixed pieces on their way back whose snap has not come.
    int m_returning = 0;
};
