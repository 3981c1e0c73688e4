#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/scenekit/CollectiblePieces.h"
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/cSceneCloseUp.h"

// Scene 90: the fan hall of the bonus chapter, drawn from its "scene.mis" and
// "animations.anim". A vane lies in the open. In the fan close-up (group 20200) the circuit
// plate and the fan button go in, the button stops the fan and the second lock fragment is
// taken; in the wrench close-up (group 20100) the energy disk frees the wrench. Beside the
// closed gate a spot leads into the fragment lock of scene 95; on the first entry after it is
// solved the gate opens, and from then on it leads to scene 91. The back button leads to
// scene 89.
//
// What shows is derived from the record, the bag and the running actions by the refresh
// routines, so running them again changes nothing that is right.
class cScene90 : public cDataDrivenScene {
public:
    static constexpr int kScene = 90;
    static constexpr int kGuid = 210900;
    static constexpr int kFanGroup = 20200;
    static constexpr int kWrenchGroup = 20100;
    static constexpr int kParentScene = 89;

    // Bits of record 90.
    enum : int {
        kBitGateOpen = 0,
        kBitFanStopped = 1,
        kBitDoubleTurnShown = 3,
        kBitPiece1 = 13,
        kBitPiece2 = 14,
    };

    // Map interests of record 90.
    enum : int {
        kInterestWrench = 0,
        kInterestFan = 1,
        kInterestVane = 3,
        kInterestEntrance = 4,
    };

    // Inventory objects.
    enum : int {
        kLockFragment3 = 500046,
        kWrench = 500074,
        kCircuitPlate = 500143,
        kFanButton = 500178,
        kLockFragment1 = 500186,
        kLockFragment2 = 500187,
        kVane = 500196,
        kEnergyDisk = 500197,
    };

    // Sounds.
    enum : int {
        kSoundFanLoop = 588,
        kSoundPlate = 589,
        kSoundButton = 590,
        kSoundFanStops = 591,
        kSoundButtonInVain = 592,
        kSoundDisk = 593,
        kSoundGate = 594,
    };

    // Object events of the spots, the gate and the scene files.
    enum : int {
        kEvtOpenFan = 16001,
        kEvtOpenWrench = 16002,
        kEvtGateMoveTop = 16003,
        kEvtGateMoved = 16004,
        kEvtWingsOpen = 16005,
        kEvtWingsOpened = 16006,
        kEvtGateSwing = 16007,
        kEvtGateSwung = 16008,
        kEvtGateExit = 16009,
        kEvtDiskSlot = 16010,
        kEvtTakeWrench = 16011,
        kEvtRefresh = 16012, // the end of actions 103, 105 and 107 and of the button's swing
        kEvtWrenchLook = 16013,
        kEvtFanLook = 16014,
        kEvtPlateSlot = 16015,
        kEvtStopFan = 16016,
        kEvtTakeFragment = 16017,
        kEvtButtonSlot = 16018,
        kEvtButtonInVain = 16019,
        kEvtGateRemark = 16020,
        kEvtTakeVane = 16021,
        kEvtFanTurn = 16023,       // from action 100
        kEvtFanDoubleTurn = 16024, // from action 100, once per profile
        kEvtLast = 16025,
        kEvtPiece1 = 172300,
        kEvtPiece2 = 172301,
    };

    // Actions of "animations.anim".
    enum : int {
        kActionFanRuns = 100,
        kActionDisk = 103,
        kActionDiskDone = 104,
        kActionFanStops = 105,
        kActionPlate = 107,
        kActionPlateMissing = 108,
    };

    // Components of the location.
    enum : int {
        kGateMoving = 106,
        kGateShade = 108,
        kWingRight = 109,
        kWingLeft = 110,
        kGateTop = 111,
        kGateExit = 154,
        kWrenchSpot = 155,
        kFanSpot = 156,
        kGateRemark = 157,
        kEntrance = 171,
        kFragmentsMissing = 178,
        kVaneSpot = 175,
    };

    // The gate: closed beside the puzzle entrance, opened once on the first entry after the
    // puzzle of scene 95 is solved, open with the exit to scene 91 from then on.
    class Gate {
    public:
        explicit Gate(cScene90& scene) : m_scene(scene) {}
        void Start();
        // Acts on 16003-16009 and 16020; true for those.
        bool OnEvent(int eventId);
        bool IsRaised() const { return m_raised != 0; }

    private:
        void OpenWings(float seconds);
        void ArmExit();
        Vec2 Found(int i) const { return m_found[i]; }

        cScene90& m_scene;
        // Sizes of 106, 111, 110 and 109 as Start found them.
        Vec2 m_found[4] = {};
        int m_raised = 1;
    };

    // The fan close-up: the circuit plate, the fan button, the fan stopped, the second lock
    // fragment.
    class Ventilator : public cSceneCloseUp<cScene90> {
    public:
        Ventilator()
            : cSceneCloseUp(kFanGroup)
        {
        }
        // Made in code, never from the scene file.
        void Start() override;
        void Refresh() override;
        // The fan loop back at full volume (or started while the fan runs), then the close-up.
        void OpenZoom();

    protected:
        // Never consumes: the scene and the other close-up see every event too.
        bool OnCloseUpEvent(int eventId, void* data, int param) override;

    private:
        const wchar_t* PlateHint() const;
        void ShowPlateHint();
        void ClickPlateSlot();
        void ClickButtonSlot();
        void StopFan();
        void PressInVain();
        void Turn(float turns, float seconds, int easing);
    };

    // The wrench close-up: the energy disk frees the wrench.
    class Wrench : public cSceneCloseUp<cScene90> {
    public:
        Wrench()
            : cSceneCloseUp(kWrenchGroup)
        {
        }
        void Start() override;
        void Refresh() override;

    protected:
        bool OnCloseUpEvent(int eventId, void* data, int param) override;

    private:
        void ClickDiskSlot();
        void HoldDiskFrame();
    };

    cScene90();
    ~cScene90() override;

    void Init() override;
    void Start() override;

    void RefreshLocation();
    // The location mode with scene 89 as the way back.
    static void SetBackTarget();

    Ventilator* GetVentilator() const { return m_ventilator; }
    Wrench* GetWrench() const { return m_wrench; }
    const Gate& GetGate() const { return m_gate; }

protected:
    void CreateObjects() override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    std::vector<sHint> HintRows();
    bool FragmentsAllUsed() const;

    Ventilator* m_ventilator = nullptr;
    Wrench* m_wrench = nullptr;
    Gate m_gate;
    CollectiblePieces m_pieces;
};
