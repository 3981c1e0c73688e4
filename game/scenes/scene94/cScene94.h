#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/vectors.h"
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene94/HexBoard.h"

#include <array>
#include <initializer_list>

class iGUIComponent;

// Scene 94: the hexagonal link puzzle, a close-up of the tower gate (scene 89) drawn from its
// "scene.mis" and "animations.anim". A click turns a cell of the board by a sixth; when all
// six chains run unbroken from end cell to end cell the mechanism above the board opens and
// offers the energy disk. The turned layout is kept in the record between visits. The back
// button leads to scene 89.
class cScene94 : public cDataDrivenScene {
public:
    static constexpr int kScene = 94;
    static constexpr int kGuid = 214900;
    static constexpr int kParentScene = 89;
    static constexpr int kGotoScene89 = 107709;

    // Bits of record 94; bit 3 of record 89's map interests marks the puzzle there.
    enum : int {
        kBitSolved = 0,
        kBitDiskTaken = 1,
    };
    static constexpr int kParentInterest = 3;
    static bool IsSolved() { return SceneRecordBit(kScene, kBitSolved); }
    static bool WasDiskTaken() { return SceneRecordBit(kScene, kBitDiskTaken); }

    static constexpr int kEnergyDisk = 500197;

    // Components of group 214900 besides the board's.
    enum : int {
        kCompartment = 207,
        kTray = 208,
        kDiskSpot = 446,
        kDiskOnTray = 447,
        kArm = 448,
        kLowerArm = 449,
        kDoorLeftTop = 450,
        kDoorLeftBottom = 451,
        kDoorRightTop = 452,
        kDoorRightBottom = 453,
        kWheel = 457,
        kDiskSparkle = 5446,
    };

    // Events of the scene, its cells and its files (the data sends 16010 after action 101).
    enum : int {
        kEvtSolution = 16001,
        kEvtOpeningDone = 16002,
        kEvtTurn = 16005,
        kEvtTurnDone = 16006,
        kEvtCellRightClick = 16007,
        kEvtPulse = HexCell::kEvtPulse,
        kEvtTakeDisk = 16009,
        kEvtRefresh = 16010,
        kEvtBlink = HexCell::kEvtBlink,
        kEvtOpening = 16012,
        kEvtOpeningFade = 16013,
        kEvtOpeningDrop = 16014,
        kEvtOpeningSlide = 16015,
        kEvtOpeningSettle = 16016,
        kEvtOpeningDoors = 16017,
        kEvtChainComplete = HexChain::kEvtCompleted,
    };
    static constexpr int kActionDiskTaken = 101;
    static constexpr int kActionDiskIdle = 102;

    enum : int {
        kSoundTurn = 595,
        kSoundChain = 596,
        kSoundSolved = 597,
    };

    // From the click to the end of a turn.
    static constexpr float kTurnDelay = HexCell::kTurnSeconds + 0.25f;
    // The cell whose last turn a check from outside makes.
    static constexpr int kSolvingCell = 35;
    static constexpr int kDiskX = 642;
    static constexpr int kDiskY = 350;

    cScene94();

    void Init() override;
    void Start() override;
    void Update() override;
    void OnEvent(int eventId, void* data, int param) override;

    // The back target to scene 89, then the HUD's puzzle mode with the key's text.
    void EnterPuzzleMode(const wchar_t* key, bool showReset);
    void RefreshView();

    HexBoard& Board() { return m_board; }
    bool IsOpeningRunning() const { return m_openingRunning; }

protected:
    void OnBack() override;

private:
    bool HandleOwnEvent(int eventId, void* data, int param);
    void Turn(int cell);
    void EndTurn(HexCell* cell);
    void Solve();
    void Skip();
    // The solved test, the board and the turns' run.
    void DefinePuzzle();
    bool TurnsLandSolved() const;
    bool AnyCellTurning() const;
    // Traces the chains (the ends and links light as they join); answers whether all are joined.
    bool Trace();
    void Reset();
    void TakeDisk();
    void Pulse(int id);
    void Blink(iGUIComponent* glow, int param);
    void OpeningStep(int eventId, int param);
    void MoveParts(std::initializer_list<int> ids, int step, float seconds, int easing);
    void SetEndCellsShown(bool shown, float alpha);
    void HideEndCells();
    void UpdateHover();
    void SetParentInterest(bool on) const;
    iGUIComponent* Part(int id) const { return Component(kGuid, id); }

    bool m_openingRunning = false;
    bool m_wheelTurning = false;
    cTimer m_wheelTimer;
    HexBoard m_board;
    bool m_chainSound = false;
    // Every chain joined, as the board was last traced.
    bool m_chainsJoined = false;
    int m_turnRun = -1;
    // Where the opening's moving parts stood at the visit's start (top-left corners).
    std::array<Vec2, 9> m_home {};
};
