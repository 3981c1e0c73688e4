#pragma once
#include "Engine/dev/core/vectors.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene58/cScene58Discs.h"

class cEmitter;
class cSceneBuilder;

// The circular lock in scene 9's fountain garden: six discs, each turned 60 degrees by every
// weight on its rim. The player drags the twenty-one weights from disc to disc; when every
// piece stands upright (or, for three of them, upside down) the lock splits into three sectors
// that slide apart and the ring behind it can be taken. Back leads to scene 9.
class cScene58 : public cHandBuiltScene {
public:
    static constexpr int kLock = 0;
    static constexpr int kParentScene = 9;
    // Map-interest bit of scene 9's record while the ring waits here.
    static constexpr int kParentMapInterest = 5;

    // Private steps (ScenePrivateEvent(58, k)).
    enum : int {
        kLeave = 0,
        kPickUp = 1,         // data: the pressed weight
        kWeightsInput = 2,   // param 1: weights enabled
        kDiscsInput = 3,     // param 1: discs with room enabled
        kSave = 4,
        kFlyBack = 5,        // param: the weight's id
        kLand = 6,           // data: the weight
        kTurnEnded = 7,
        kOpening = 8,
        kSlideCentre2 = 9,
        kSlideCentre3 = 10,
        kRevealRing = 11,
        kSlideSector = 12,   // param: the metal part of the sector
        kSlidePart = 13,     // data: the component; param: its sector's metal part
        kTakeRing = 14,
        kResetPlace = 15,
        kResetSettle = 16,
        kResetDone = 17,
        kShowOpened = 18,
        kEmitterStop = 19,   // data: the emitter
        kEmitterStart = 20,  // data: the emitter
        kGlowOn = 21,        // data: the disc
        kGlowOff = 22,       // data: the disc
    };

    // Windows of group 178900.
    static constexpr int kBackground = 100;
    static constexpr int kCentre1 = 101;
    static constexpr int kCentre2 = 102;
    static constexpr int kCentre3 = 103;
    static constexpr int kMetal3 = 104;
    static constexpr int kMetal2 = 105;
    static constexpr int kMetal1 = 106;
    static constexpr int kFrameLeft = 107;
    static constexpr int kFrameRight = 108;
    static constexpr int kDiscFirst = cScene58Discs::kFirstDiscWindow;
    static constexpr int kGlowFirst = 115;
    static constexpr int kWeightFirst = cScene58Discs::kFirstWeightWindow;
    static constexpr int kShadow = 142;
    static constexpr int kShadowSolved = 143;
    static constexpr int kDarkPatch = 4300;
    static constexpr int kSparkleEmitter = 0;
    static constexpr int kDustEmitterFirst = 1;
    static constexpr int kMouseEmitter = 4;

    static constexpr int kRing = 500124;

    static constexpr int kSoundPickUp = 288;
    static constexpr int kSoundPlaced = 289;
    static constexpr int kSoundSentBack = 289000000;
    static constexpr int kSoundSolved = 290;

    // Bits of the scene record: 0 the lock open, 1 the ring taken. Scene 9 reads both.
    static constexpr int kBitLockOpen = 0;
    static constexpr int kBitRingTaken = 1;

    // What scene 9 reads of its record: the lock was opened (bit 0), the ring in it taken
    // (bit 1).
    static bool IsLockOpen() { return SceneRecordBit(58, kBitLockOpen); }
    static bool IsRingTaken() { return SceneRecordBit(58, kBitRingTaken); }

    cScene58();

    void Init() override;
    void Start() override;
    void Update() override;

    // The puzzle's records; they keep their values from visit to visit.
    const cScene58Discs& Discs() const { return m_discs; }
    int CountWeights(int disc) const { return m_discs.CountWeights(disc); }
    bool IsSolved() const { return m_discs.IsSolved(); }
    bool IsBusy() const { return m_busy; }
    bool IsDragging() const { return m_dragging; }
    iGUIComponent* GetHeldWeight() const { return m_held; }
    float GetTurningDuration() const { return m_turning; }
    // The disc window under the mouse by its pixels, as a disc index, or -1.
    int DiscUnderMouse();
    bool AnyWeightMoving();

protected:
    void OnStep(int k, void* data, int param) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;
    void OnPuzzleSkipped() override;
    void OnPuzzleReset() override { Reset(); }

private:
    // cScene58Build.cpp
    void BuildWindows();
    // Both go on with the builder's running ids (109-120, then 121-141).
    void BuildDiscs(cSceneBuilder& b);
    void BuildWeights(cSceneBuilder& b);
    void BuildEmitters();
    cEmitter* AddPathEmitter(int id, int path);

    iGUIComponent* DiscWindow(int disc) { return Component(kLock, kDiscFirst + disc); }
    iGUIComponent* WeightWindow(int id) { return Component(kLock, id); }
    // The weight the event names, or null when it is none of this scene's weights.
    iGUIComponent* WeightOf(void* data);
    int DiscOf(void* data) const;

    void TurnDisc(int disc);
    float SettleDisc(int disc);
    bool AddWeight(int disc, iGUIComponent* weight);
    bool RemoveWeight(int disc, iGUIComponent* weight);
    void PlaceWeights();
    void PositionWeights();
    void PositionWeightsOf(int disc);
    // Where slot s of the disc puts its weight at the disc's present rotation: centre and
    // rotation.
    void SlotPlace(int disc, int slot, Vec2& centre, float& rotation);
    void LoadState();
    void SaveState();

    void PickUp(void* data);
    // The held weight let go over the disc (-1: over none).
    void Drop(int param, int disc);
    void FlyWeightBack(int weightId);
    void EnableWeights(bool on);
    void EnableDiscs(bool on);
    void FadeGlow(void* data, float to);
    void Reset();
    void ResetPlace();
    void ResetSettle();
    // The runs a skip ends first, the solved test, the board and the texts the soak reads.
    void DefinePuzzle();
    // No weight held or flying home.
    bool WeightsSettled() const;
    void StandDiscs();
    void SettleWeightsAtOnce();
    void FinishReset();

    void Open();
    void SlideSector(int part);
    void SlidePart(iGUIComponent* component, int part);
    void RevealRing();
    void TakeRing(void* data, int param);
    void ShowOpened();
    void MoveFrontWindowsForward();

    cScene58Discs m_discs;
    float m_turning = 0.8f;
    int m_lastTurned = 0;
    bool m_busy = false;
    bool m_dragging = false;
    iGUIComponent* m_held = nullptr;
    // The opening runs once a visit, however it was asked for (the last weight, the skip).
    bool m_opening = false;
    int m_weightRun = -1;
    int m_resetRun = -1;
    cSparkleInfo m_ringSparkle;
};
