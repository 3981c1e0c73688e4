#pragma once
#include "game/scenekit/CollectiblePieces.h"
#include "game/scenekit/FloatingParticleSets.h"
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/cSceneCloseUp.h"

#include <memory>

class cVFXFireflySwarm;

// Scene 88: the mechanism valley of the bonus chapter, drawn from its "scene.mis" and
// "animations.anim". The chain and then the turning mechanism complete a mechanism whose hand
// spot, once it has run, frees the hack; a control element lies in the open. In the
// Illuminator close-up (group 17000) the wrench frees the third lock fragment. The magnetic
// compass stops the idle machine, which then fades away and opens the entrance to the
// hidden-object round of scene 97, marked by fireflies: open until the gas burner is found,
// and again, once the lock fragment is taken, until the circuit plate is found. The back
// button leads to scene 87.
//
// Everything shown is derived from the record, the bag and the running actions by the refresh
// routines, so running them again changes nothing that is right.
class cScene88 : public cDataDrivenScene {
public:
    static constexpr int kScene = 88;
    static constexpr int kGuid = 208900;
    static constexpr int kCloseUpGroup = 17000;
    static constexpr int kParentScene = 87;

    // Bits of record 88.
    enum : int {
        kBitHandSpotClicked = 3,
        kBitCompassUsed = 4, // the machine stopped; set when its closing begins
        kBitPiece1 = 13,
        kBitPiece2 = 14,
        kBitPiece3 = 15,
        kBitPiece4 = 16,
    };

    // Map interests of record 88.
    enum : int {
        kInterestCloseUp = 0,
        kInterestMechanism = 1,
        kInterestControlElement = 2,
        kInterestCompass = 3,
        kInterestEntrance = 4,
    };

    // Inventory objects.
    enum : int {
        kLockFragment3 = 500046,
        kWrench = 500074,
        kChain = 500092,
        kTurningMechanism = 500102,
        kHack = 500123,
        kCircuitPlate = 500143,
        kControlElement = 500177,
        kGasBurner = 500179,
        kMagneticCompass = 500192,
    };

    // Sounds.
    enum : int {
        kSoundCompassEmpty = 572,
        kSoundCompass = 573,
        kSoundWrench = 574,
        kSoundChain = 575,
        kSoundTurningMechanism = 576,
        kSoundHandSpot = 577,
    };

    // Object events of the spots, the machine and the scene files.
    enum : int {
        kEvtOpenCloseUp = 16001,
        kEvtWrenchSpot = 16002,
        kEvtWrenchDone = 16003, // the end of action 100
        kEvtTakeFragment = 16004,
        kEvtMechanism = 16005,
        kEvtTakeHack = 16006,
        kEvtRefresh = 16007, // the end of actions 101, 102 and 103
        kEvtStopAction104 = 16008,
        kEvtMachineState = 16009,
        kEvtIdleBob = 16010,
        kEvtIdleDraw = 16011,
        kEvtLightOff = 16012,
        kEvtLightPulse = 16013,
        kEvtLightWait = 16014,
        kEvtLightOn = 16015,
        kEvtSwingOut = 16016,
        kEvtSwingShake = 16017,
        kEvtSwingBack = 16018,
        kEvtClosing = 16019,
        kEvtClosingRock = 16020, // the first one with its count comes from action 105
        kEvtClosingDone = 16021,
        kEvtFadeAway = 16022,
        kEvtEntranceDecision = 16023,
        kEvtTakeControlElement = 16024,
        kEvtCompassSpot = 16025,
        kEvtHandSpot = 16026,
        kEvtLookSpot = 16027,
        kEvtLast = 16028,
        kEvtPiece1 = 1172300,
        kEvtPiece4 = 1172303,
    };

    // Actions of "animations.anim".
    enum : int {
        kActionWrench = 100,
        kActionChain = 101,
        kActionTurningMechanism = 102,
        kActionMechanismRuns = 103,
        kActionMechanismIdle = 104,
        kActionMachineCloses = 105,
    };

    // Components of the location that the machine's entrance uses.
    enum : int {
        kCompassSpot = 150,
        kEntrance = 151,
    };

    // The machine: seventeen pictures (200-216) in an endless idle animation until the compass
    // stops it; then it fades away and the entrance to scene 97 decides whether it is open.
    class Machine {
    public:
        enum : int { kNone = -1, kIdle = 0, kLight = 1, kSwing = 2, kClosing = 3, kFading = 4 };
        static constexpr int kFireflyCount = 40;
        static constexpr int kFirstFireflyId = 10001;

        explicit Machine(cScene88& scene);
        ~Machine();
        Machine(const Machine&) = delete;
        Machine& operator=(const Machine&) = delete;

        // Leaves the current state (its queued steps dropped), then enters the new one, which
        // posts its first step at once.
        void SetState(int state);
        int GetState() const { return m_state; }
        // Everything the scene does not handle itself; acts on 16004 and 16009-16023.
        void OnEvent(int eventId, void* data, int param);
        // The pictures, the compass spot and the entrance from the record and the bag.
        void Refresh();
        // The swarm for this visit, not yet flying; Release ends it.
        void StartVisit();
        void EndVisit();
        // Open until the gas burner is found; then open only while the lock fragment is found
        // and the circuit plate is not.
        bool EntranceShouldOpen() const;
        const cVFXFireflySwarm* GetSwarm() const { return m_swarm.get(); }

    private:
        void Enter(int state);
        void Leave(int state);
        void ApplyEntranceRule();
        void OpenEntrance();
        void CloseEntrance();

        cScene88& m_scene;
        int m_state = kNone;
        std::unique_ptr<cVFXFireflySwarm> m_swarm;
    };

    // The Illuminator close-up: the wrench frees the third lock fragment.
    class Illuminator : public cSceneCloseUp<cScene88> {
    public:
        Illuminator()
            : cSceneCloseUp(kCloseUpGroup)
        {
        }
        // Made in code, never from the scene file.
        void Refresh() override;
        // The back button: the close-up shuts and the location shows what changed.
        void OnBack() override;

    protected:
        // Never consumes: the collectibles and the machine see every event too.
        bool OnCloseUpEvent(int eventId, void* data, int param) override;

    private:
        void ClickWrenchSpot();
    };

    cScene88();
    ~cScene88() override;

    void Init() override;
    void Start() override;
    void Update() override;

    void RefreshLocation();

    Illuminator* GetIlluminator() const { return m_illuminator; }
    Machine& GetMachine() { return m_machine; }
    FloatingParticleSets& GetSnowfall() { return m_snow; }

protected:
    void CreateObjects() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void FillSnowfall();
    void ClickMechanism();
    void ClickCompassSpot();
    void ClickHandSpot();
    void RefreshMechanism();

    Illuminator* m_illuminator = nullptr;
    Machine m_machine;
    FloatingParticleSets m_snow;
    CollectiblePieces m_pieces;
};
