#pragma once
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/cSceneCloseUp.h"
#include "game/scenekit/sceneUtils.h"

// Scene 37: the tree creature (the Ent) that bars the way to the cut-scene place (scene 38),
// drawn from its "scene.mis" and "animations.anim". The crystal star and the arbalet lie in the
// location; in the Ent's close-up (group 20201) the eye of truth wakes it and it gives the third
// crystal star. The power stick used on the Ent sends the player on to scene 47; once the way may
// open (bit 2, which scene 47 sets) the Ent steps aside on the next visit and the exit to scene
// 38 shows. The back button leads to scene 51.
//
// Everything shown is derived from the record, the bag and the running actions by the refresh
// routines, so running them again changes nothing that is right.
class cScene37 : public cDataDrivenScene {
public:
    static constexpr int kGuid = 157900;
    static constexpr int kCloseUpGroup = 20201;
    static constexpr int kParentScene = 51;

    // Bits of record 37.
    enum : int {
        kBitOpeningPlayed = 0, // set by the scene files
        kBitWayMayOpen = 2,    // set by 16012 and by scene 47
        kBitWayOpened = 3,
        kBitStickUsed = 4,
        kBitSecondAnswer = 5, // set by the scene files
        kBitWayFadedIn = 6,
        kBitPiece1 = 13,
        kBitPiece2 = 14,
        kBitFirstVisit = 20,
    };

    // Map interests of record 37.
    enum : int {
        kInterestStar3 = 0,
        kInterestStar1 = 1,
        kInterestArbalet = 2,
        kInterestEnt = 3,
    };

    // Inventory objects.
    static constexpr int kCrystalStar1 = 500151;
    static constexpr int kCrystalStar3 = 500153;
    static constexpr int kArbalet = 500076;
    static constexpr int kEyeOfTruth = 500018;
    static constexpr int kPowerStick = 500154;

    // Sounds: the pick-up, the first-visit chord, the Ent waiting (looped), the eye, the Ent's
    // answer, the stick, the way opening; the melody of the first visit.
    enum : int {
        kPickUpSound = 508,
        kGreetingSound = 509,
        kWaitingSound = 510,
        kEyeSound = 511,
        kAnswerSound = 512,
        kStickSound = 513,
        kWayOpensSound = 514,
        kMelody = 37000,
    };

    // Object events of the spots and of the scene files.
    enum : int {
        kEvtOpenCloseUp = 16001,
        kEvtTakeStar1 = 16002,
        kEvtTakeStar3 = 16003,
        kEvtEyeTarget = 16004,
        kEvtRefreshEnt = 16005,
        kEvtTakeArbalet = 16006,
        kEvtSecondAnswerSeen = 16007,
        kEvtRefresh1 = 16008,
        kEvtTryEnt = 16009,
        kEvtEntTarget = 16010,
        kEvtRefresh2 = 16011,
        kEvtWayMayOpen = 16012,
        kEvtRefresh3 = 16013,
        kEvtRefresh4 = 16014,
        kEvtPassEnt = 16015,
        kEvtOnToScene47 = 16016,
        kEvtOpeningPlayed = 16017,
        kEvtInputOn = 16018,
        kEvtInputOff = 16019,
        kEvtRefresh5 = 16020,
        kEvtBranchBehind = 16021,
        kEvtBranchInFront = 16022,
        kEvtPiece1 = 172300,
        kEvtPiece2 = 172301,
    };

    // Actions of "animations.anim".
    enum : int {
        kActionEye = 100,
        kActionEntAwake = 101,
        kActionFirstAnswer = 301,
        kActionStick = 400,
        kActionOpening = 1000,
        kActionWaiting = 1001,
        kActionSecondAnswer = 1002,
        kActionWayOpens = 1003,
        kActionToScene47 = 1004,
    };

    // The Ent's close-up: the eye of truth goes on 130, then the third crystal star (131) can be
    // taken.
    class Ent : public cSceneCloseUp<cScene37> {
    public:
        Ent() : cSceneCloseUp(kCloseUpGroup) {}
        // Made in code, never from the scene file.
        void Start() override;
        void Refresh() override;

    protected:
        // Never consumes: every object behind it sees the event too.
        bool OnCloseUpEvent(int eventId, void* data, int param) override;

    private:
        void UseItemOnEye();
    };

    cScene37();

    void Init() override;
    void Start() override;
    void Update() override;
    // The scene's own events end here; the rest go on to the actions, the Ent and the files'
    // objects.
    void OnEvent(int eventId, void* data, int param) override;

    void RefreshScene();
    void ShowCollectibles();
    void OnCollectibleClick(int eventId, void* data);

    Ent* GetEnt() const { return m_ent; }
    bool IsFootstepsOff() const { return m_noFootsteps; }

    // Written by scene 47 when it is solved, in this order: read on entry to go on past the Ent.
    static constexpr int kBitsOfSolvedPuzzle[] = {2, 1, 0, 4, 5};
    static void SetPuzzleSolved()
    {
        for (int bit : kBitsOfSolvedPuzzle)
            SetSceneRecordBit(37, bit, true);
    }

protected:
    void CreateObjects() override;
    void OnSharedEvent(int eventId, void* data, int param) override;
    void OnBack() override;

private:
    // True for the events that the scene handles and keeps from the actions and objects.
    bool HandleOwnEvent(int eventId);
    void RestoreProgress();
    void TryEnt();
    void UseItemOnEnt();
    void OnToScene47();
    void ReorderBranch(bool inFront);

    Ent* m_ent = nullptr;
    bool m_noFootsteps = false;
};
