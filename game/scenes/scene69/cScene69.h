#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/sceneUtils.h"

#include <string>

class cSOCursorHelper;

// Scene 69: a close-up of scene 23 with two rows of nine pieces. One row plays at a time:
// the player drags each piece of it onto its own target; a full row plays its animation and
// shows its reward (row 0 the pinwheel, row 1 the battery). Row 1 becomes playable at the
// next entry after row 0 is solved. The back button leads to scene 23.
//
// Progress lives in the record alone: bits 1 and 2 choose the row, the puzzle-state text
// the placed pieces, the bag the rewards. Start rebuilds the table on every visit.
class cScene69 : public cDataDrivenScene {
public:
    static constexpr int kGuid = 189900;
    static constexpr int kParentScene = 23;
    static constexpr int kRows = 2;
    static constexpr int kColumns = 9;
    // The current row once both rows are solved.
    static constexpr int kNoRow = 2;

    static constexpr int kBitBothSolved = 0;
    static constexpr int kBitRow0Solved = 1;
    static constexpr int kBitRow1Solved = 2;

    // Scene 23's map mark for this close-up.
    static constexpr int kScene23Mark = 10;

    static constexpr int kPinwheel = 500119; // row 0's reward
    static constexpr int kBattery = 500140;  // row 1's reward

    // The scene's events. They lie in scene 40's private band, beside the flowgraph's
    // 160000, as the scene's files name them; Release cancels these and no others.
    enum : int {
        kEvtTakeReward0 = 160001,
        kEvtTakeReward1 = 160002,
        kEvtPickUp = 160003, // param: the column
        kEvtPlace = 160004,
        kEvtUnused = 160005,
        kEvtRowSolved = 160006, // param: the row
        kEvtFlewHome = 108077,
    };

    // Components of group 189900 besides the cell table.
    enum : int {
        kMarker = 1123,
        kReward0Picture = 164,
        kReward0Frame = 165,
        kReward0Glow = 161,
        kReward0Spot = 167,
        kReward1Picture = 163,
        kReward1Frame = 166,
        kReward1Glow = 162,
        kReward1Spot = 168,
        kSparkle0 = 5167,
        kSparkle1 = 5168,
    };
    static constexpr int kGlowOffset = 1000;

    // Sounds of the folder.
    enum : int {
        kSoundPickUp = 346,
        kSoundFlewHome = 347,
        kSoundPlaced = 348,
        kSoundRowSolved = 349,
    };

    // Actions of "animations.anim".
    enum : int {
        kActionStart = 100,
        kActionPlaced = 101,
        kActionRow1Solved = 102,
        kActionRow0Solved = 103,
    };

    // Error lines of a missing task text: at entry and after a placement.
    static constexpr int kEntryBubbleLine = 149;
    static constexpr int kPlacedBubbleLine = 174;

    // The rewards' places in scene pixels (sparkles and hints).
    static constexpr int kReward0X = 694;
    static constexpr int kReward0Y = 546;
    static constexpr int kReward1X = 575;
    static constexpr int kReward1Y = 546;

    struct Cell {
        int row = 0;
        int column = 0;
        int copy = -1;   // carried under the pointer
        int piece = -1;  // where it lies; a press starts the drag
        int target = -1; // where it belongs
        int glow = -1;   // target + 1000
        Vec2 home{};
        int placed = 0;
    };

    cScene69();

    // What other scenes may ask of this record.
    static bool IsRow0Solved() { return SceneRecordBit(69, kBitRow0Solved); }
    static bool AreBothRowsSolved() { return SceneRecordBit(69, kBitBothSolved); }

    void Init() override;
    void Start() override;

    virtual void SetupPuzzle();
    void RestoreCells();
    void UpdateView();
    bool CheckRowSolved();
    bool IsPuzzleOpen() const;
    void ShowHint();
    void SetBackTarget();
    void SaveState();
    std::wstring StateText() const;

    // 0, 1, or kNoRow once both are solved.
    int CurrentRow() const;
    int PlacedInRow(int row) const;
    // The row in play has all its pieces placed (both rows, once both are solved).
    bool IsRowInPlayFull() const;
    const Cell& GetCell(int row, int column) const { return m_cells[row][column]; }
    const cSOCursorHelper* GetDragObject() const { return m_drag; }

    // Scene 41 opens the puzzle again once it hands over the energy ball.
    static void ForgetVisit() { ForgetSceneVisit(69); }

    // The row Start laid out to play; kNoRow before the first Start and once both are solved.
    int GetVisitRow() const { return m_visitRow; }

protected:
    // No hint rows: while the puzzle is open the hint follows the open row's next piece, and with
    // none it gets no answer at all, which rows cannot say.
    void OnHintRequest() override { ShowHint(); }
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void DefinePuzzle();
    void BuildCells();
    void PickUp(int column);
    void Place();
    void RowSolved(int row);
    void TakeReward(int item);
    void ShowTaskBubble(int param);
    void ShowReward(int item, int spot, int picture, int frame, int glow, int action, int click, int x, int y);
    void SetScene23Mark(bool on);
    Cell* CellOf(int row, int column);

    Cell m_cells[kRows][kColumns];
    cSOCursorHelper* m_drag = nullptr; // owned by the object manager
    int m_visitRow = kNoRow;
    int m_dragRun = -1;
};
