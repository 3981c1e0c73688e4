#pragma once
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/sceneUtils.h"

#include <array>

class iGUIComponent;

// Scene 93: the ship-channel puzzle, a close-up of scene 85 drawn from its "scene.mis" and
// "animations.anim". Two control parts (from scenes 81 and 88) go into the panel; then four
// arrows move both ships one cell at a time through their channels. With both ships on their
// docks the panel lifts away (action 100) and the snowshoe frames can be taken. The ships'
// cells are not kept: every unsolved visit starts from the start cells. The back button and
// the way out lead to scene 85.
class cScene93 : public cDataDrivenScene {
public:
    static constexpr int kScene = 93;
    static constexpr int kGuid = 213900;
    static constexpr int kParentScene = 85;
    static constexpr int kGotoScene85 = 107697;

    static constexpr int kColumns = 17;
    static constexpr int kRows = 9;
    static constexpr int kCellPixels = 60;

    // Cell values of the grid.
    enum : int {
        kWater = 0,
        kBlocked = 1,
        kDockA = 2,
        kDockB = 3,
    };

    // Directions, as 16008 carries them.
    enum : int {
        kLeft = 0,
        kRight = 1,
        kUp = 2,
        kDown = 3,
    };

    // Bits of record 93; bit 0 of record 85's map interests is the puzzle's marker there.
    enum : int {
        kBitSolved = 0,
        kBitPart1Fitted = 1,
        kBitPart2Fitted = 2,
        kBitFramesTaken = 3,
    };
    static constexpr int kParentInterest = 0;
    // The two-ship puzzle is solved (or skipped), which scene 85 reads.
    static bool IsPuzzleSolved() { return SceneRecordBit(kScene, kBitSolved); }
    static bool WereFramesTaken() { return SceneRecordBit(kScene, kBitFramesTaken); }

    // Inventory objects.
    static constexpr int kPart1 = 500176;
    static constexpr int kPart2 = 500177;
    static constexpr int kFrames = 500189;

    // Components of group 213900.
    enum : int {
        kFramesInBox = 102,
        kShipA = 112,
        kShipB = 113,
        kPart2Second = 114,
        kPart1Second = 115,
        kPart2Main = 116,
        kPart1Main = 117,
        kArrowRight = 118,
        kArrowDown = 119,
        kArrowLeft = 120,
        kArrowUp = 121,
        kPart1Slot = 132,
        kPart2Slot = 133,
        kFramesSpot = 134,
        kDropArea = 222,
        kMarkB = 223,
        kMarkA = 224,
        kGlowOffset = 100,
    };

    // Events of the scene and its files (the data sends 16010 after action 100).
    enum : int {
        kEvtSolution = 16001,
        kEvtShipDebug = 16002,
        kEvtDropArea = 16003,
        kEvtArrowDown = 16004,
        kEvtArrowUp = 16005,
        kEvtArrowLeft = 16006,
        kEvtArrowRight = 16007,
        kEvtMove = 16008,
        kEvtMoveDone = 16009,
        kEvtRefresh = 16010,
        kEvtTakeFrames = 16011,
        kEvtFlashPart = 16012,
    };
    static constexpr int kActionSolved = 100;

    // Sounds.
    enum : int {
        kSoundNothingHeld = 566,
        kSoundOnePart = 566000,
        kSoundBothParts = 567,
        kSoundSideways = 568,
        kSoundUpDown = 569,
        kSoundSolved = 570,
    };

    // Where the windows stand, in scene pixels: the ships' start and their docked places.
    static constexpr int kShipAStartX = 458;
    static constexpr int kShipAStartY = 41;
    static constexpr int kShipBStartX = 710;
    static constexpr int kShipBStartY = 43;
    static constexpr int kShipADockedX = 522;
    static constexpr int kShipBDockedX = 638;
    static constexpr int kShipsDockedY = 458;

    struct sCell {
        int column = 0;
        int row = 0;
    };

    cScene93();

    void Init() override;
    void Start() override;
    void Update() override;
    // The scene's own events end here; the rest go on to the actions and the framework.
    void OnEvent(int eventId, void* data, int param) override;

    // The back target to scene 85 with puzzle mode off, skip off and the HUD's normal layout;
    // scene 87's Start calls it too.
    static void SetBackTarget();
    // The back target to scene 85, then the HUD's puzzle mode with the key's text.
    void EnterPuzzleMode(const wchar_t* key, bool showReset);

    void RefreshView();
    void ResetBoard();
    void ResetShips();
    // The ships on their docks, as a solved board lies.
    void DockShips();
    // The grid value, kBlocked outside the grid.
    int CellValue(int column, int row) const;
    // Starts the move of both ships; answers its seconds (0 when neither moved).
    float MoveShips(int direction);
    void UpdateDockMarks(bool show, bool hide);
    bool IsSolved() const;

    bool IsInputReady() const { return m_inputReady; }
    sCell ShipA() const { return {m_shipAColumn, m_shipARow}; }
    sCell ShipB() const { return {m_shipBColumn, m_shipBRow}; }

protected:
    void OnBack() override;

private:
    bool HandleOwnEvent(int eventId, void* data, int param);
    // The solved test, the board and the move's run.
    void DefinePuzzle();
    void FitPart();
    void FlashMissingPart(int param);
    void PressArrow(int arrow, int direction);
    void AfterMove();
    void Solve();
    void Skip();
    void Reset();
    void TakeFrames();
    void WriteShipLine(int param) const;
    void UpdateGlows();
    bool BothPartsFitted() const;

    iGUIComponent* Part(int id) const { return Component(kGuid, id); }
    void SetParentInterest(bool on) const;

    bool m_inputReady = false;
    std::array<int, kRows * kColumns> m_grid{};
    int m_shipAColumn = 0;
    int m_shipARow = 0;
    int m_shipBColumn = 0;
    int m_shipBRow = 0;
    // A move's tweens run until its 16009; a reset meanwhile waits for it.
    bool m_moving = false;
    bool m_resetWaiting = false;
    int m_moveRun = -1;
};
