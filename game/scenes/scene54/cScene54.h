#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/sceneUtils.h"

#include <set>
#include <string>

class cAnimatedWindowUV2;

// The latch grid on the gate in scene 5's forest: a cross is dragged from its rest onto one of
// the open sockets of a 5 x 5 grid and steered with four arrows; it slides until the next socket
// is blocked, passed or off the grid, lighting dots, springing latches and drawing a red track.
// With every open socket passed the rods and gears open the gate and the player goes back to
// scene 5; a dead end flashes the track and resets the grid. The track is kept as text: the
// start cell's column and row digits, then one letter (L, R, U, D) per move.
// No hint rows: nothing of the latch grid is hinted; the hint button says there is nothing here.
class cScene54 : public cHandBuiltScene {
public:
    static constexpr int kScene = 54;
    static constexpr int kParentScene = 5;
    static constexpr int kView = 0;
    static constexpr int kColumns = 5;
    static constexpr int kRows = 5;
    static constexpr int kCells = kColumns * kRows;

    // Private steps (ScenePrivateEvent(54, k)).
    enum : int {
        kCrossEnter = 0,
        kCrossLeave = 1,
        kCrossPress = 2,
        kCrossClick = 3,
        kPlaceArrows = 4,
        kReturnToRest = 5,
        kCrossAtRest = 6,
        kSlideEnded = 7,
        kEnableArrows = 8,
        kDisableArrows = 9,
        kPulse = 10,          // param: a window id
        kArrowEnter = 11,     // data: the arrow
        kArrowLeave = 12,     // data: the arrow
        kArrowClick = 13,     // data: the arrow
        kPassCell = 14,       // param: the cell's window number
        kLightHorizontal = 15, // param: the segment's number
        kLightVertical = 16,  // param: the segment's number
        kShowWindow = 17,     // param: a window id
        kHideWindow = 18,     // param: a window id
        kOpenGate = 19,
        kIgnoreRects = 20,
        kLeave = 21,
    };

    // Windows of group 174900; per-cell windows add the cell's window number 5 x row + column.
    enum : int {
        kFirstBack = 0,
        kFirstFore = 4,
        kRodTop = 8,
        kRodBottom = 9,
        kGearTop = 10,
        kGearBottom = 11,
        kRest = 12,
        kCross = 13,
        kGlow = 14,
        kArrowLeft = 15,
        kArrowRight = 16,
        kArrowUp = 17,
        kArrowDown = 18,
        kSegmentH = 19,
        kSegmentV = 45,
        kDent = 71,
        kDot = 97,
        kLatchA = 123,
        kLatchB = 149,
        kLatchC = 175,
        kLatchD = 201,
    };

    // What the cross is doing.
    enum eCross : int {
        kCrossIdle = 0,
        kCrossDragged = 1,
        kCrossOnGrid = 2,
        kCrossReturning = 3,
    };

    // Sounds of "data/scene54/".
    enum : int {
        kSoundPickUp = 153,
        kSoundRest = 154,
        kSoundPlace = 155,
        kSoundSlide = 156,
        kSoundSlideEnd = 157,
        kSoundDeadEnd = 158,
        kSoundGate = 159,
    };

    // Bits of the scene record: 0 the cross stands on the grid, 1 the gate is open.
    static constexpr int kBitOnGrid = 0;
    static constexpr int kBitLatchSolved = 1;
    // A track that passes every open cell: dropped on column 1, row 2, then the slides.
    static constexpr const wchar_t* kSolvedTrack = L"12DLURDRDLURD";

    // Lowest point the carried cross may reach (logical y 690), world units.
    static constexpr float kLowestCarry = -0.46f;

    cScene54();

    void Init() override;
    void Start() override;
    void Update() override;

    // What other scenes read of its record: scene 5's incubator opens once the latch is solved.
    static bool IsLatchSolved() { return SceneRecordBit(kScene, kBitLatchSolved); }

    // The window number of the cell and the cell's centre (logical pixels, then world units).
    static int CellNumber(int column, int row) { return kColumns * row + column; }
    static int CellCentreX(int column) { return 376 + 106 * column; }
    static int CellCentreY(int row) { return 171 + 106 * row; }
    static Vec2 CellCentre(int column, int row);
    // The five blocked cells.
    static bool IsBlocked(int column, int row);

    bool IsOpen(int column, int row) const;
    bool IsPassed(int column, int row) const;
    // The cross's cell as its window number, -1 for none.
    int GetCurrentCell() const;
    eCross GetCrossState() const { return m_cross; }
    const std::set<int>& GetLitTrack() const { return m_litTrack; }
    float GetSnapDistance() const { return m_snap; }
    // The record's track text.
    std::wstring GetTrackText() const;

protected:
    void OnStep(int k, void* data, int param) override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    enum : unsigned char {
        kFlagOpen = 1,
        kFlagPassed = 2,
    };
    struct sCell {
        int column = 0;
        int row = 0;
        unsigned char flags = 0;
    };

    void BuildGrid();
    // The dead end's run, the solved test, the board and the track text the soak reads.
    void DefinePuzzle();
    void BuildWindows();
    // The cell at column and row, null off the grid.
    sCell* CellAt(int column, int row);
    const sCell* CellAt(int column, int row) const;
    static bool IsFree(const sCell* cell) { return cell && (cell->flags & kFlagOpen) && !(cell->flags & kFlagPassed); }
    bool HasFreeNeighbour(const sCell& cell) const;
    bool AnyCellFree() const;

    void StartDrag();
    void Drop();
    void ReturnToRest(bool animated);
    void CrossAtRest();
    void SetDragging(bool on);
    void MoveCrossTo(const Vec2& centre, float seconds, int easing, int doneStep);
    void PlaceArrows();
    void EnableArrows();
    void DisableArrows();
    void Move(wchar_t letter, bool animated);
    void LightSegment(const sCell& from, const sCell& to, bool animated, float delay);
    void PassCell(int k, bool animated);
    void UnpassCell(int k, bool animated);
    void MoveLatches(int k, bool passed, bool animated);
    void FlashTrack();
    bool WinCheck();
    void DeadEndCheck();
    void Reset(bool animated);
    void OpenGate(bool animated);
    void Replay();
    void AppendTrack(wchar_t c);

    cAnimatedWindowUV2* Dot(int k);
    iGUIComponent* Part(int id) { return Component(kView, id); }

    sCell m_cells[kCells]; // column by column: index 5 x column + row
    sCell* m_current = nullptr;
    eCross m_cross = kCrossIdle;
    Vec2 m_grab{};
    std::set<int> m_litTrack;
    float m_snap = 0.0f;
    bool m_restoring = false;
    // Carried too low: the return is on its way for the next frame.
    bool m_returnQueued = false;
    // The gate opens once a visit, however it was asked for (the last slide, the skip).
    bool m_gateOpening = false;
    int m_deadEndRun = -1;
    HudRect m_dragRect;
    HudRect m_boardRect;
};
