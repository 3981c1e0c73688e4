#pragma once
#include "Engine/dev/video/cVideo.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenes/scene11/cScene11Bug.h"

class cHotlink;
class cMeshGrid16;
class cSceneDust;
class cVFXFireflySwarm;
class cWindow;

// Scene 11, the garden before the parents' house: the door with its bell and lock, the
// garden gate with its key, the well with the glowing crystal, the ladder to the hatch, and
// the windmill, trees, rays, dust and bugs that keep it alive.
class cScene11 : public cHandBuiltScene {
public:
    using Bug = cScene11Bug;

    // Views (group 131900 + k).
    static constexpr int kGarden = 0;
    static constexpr int kGateView = 1;
    static constexpr int kDoorView = 2;
    static constexpr int kWellView = 3;

    // Private steps (ScenePrivateEvent(11, k)).
    enum : int {
        kRaysBrighten = 0,
        kRaysDim = 1,
        kFigure0 = 2,
        kFigure1 = 3,
        kFigure2 = 4,
        kOpeningDialogue = 5,
        kOpenGate = 6,
        kOpenDoor = 7,
        kOpenWell = 8,
        kHatch = 9,
        kBelowHatch = 10,
        kLadderShown = 11,
        kBellEnter = 12,
        kBellTake = 13,
        kBellSwing = 14,
        kDoorLock = 15,
        kDoorHandle = 16,
        kDoorOpened = 17,
        kStickyHand = 18,
        kPictureGone = 19,
        kHandGone = 20,
        kPictureCollect = 21,
        kWellKeyTake = 22,
        kCrystalPlace = 23,
        kSmokeFade = 24,
        kBackCheck = 25,
        kGateLock = 26,
        kGateKeyReady = 27,
        kGateKeyTurn = 28,
        kGateFlash = 29,
        kPlateFade = 30,
        kKeyGlowUp = 31,
        kKeyGlowDown = 32,
        kKeyFade = 33,
        kWingStretch = 34,
        kWingDone = 35,
        kEnableLater = 36,
        kStepCount = 37
    };

    // Record bits.
    enum : int {
        kBitGreeted = 0,   // the opening dialogue was heard
        kBitKeyInLock = 1, // the house key sits in the door's lock
        kBitDoorOpen = 2,
        kBitGateOpen = 3,
        kBitCrystal = 4,   // the glowing crystal sits in the well
        kBitLadder = 5,    // the ladder stands at the hatch
    };

    // Inventory objects.
    static constexpr int kBell = 500013;
    static constexpr int kHouseKey = 500031;
    static constexpr int kPictureSlide = 500034;
    static constexpr int kGlowingCrystal = 500035;
    static constexpr int kGateKeyHalf1 = 500041;
    static constexpr int kGateKeyHalf2 = 500042;
    static constexpr int kLadder = 500048;
    static constexpr int kStickyHandItem = 500053;
    static constexpr int kGardenKey = 500057;
    static constexpr int kAnimalNet = 500001;
    static constexpr int kOwlLock = 500088;

    static constexpr int kDialogue = 5011;

    // The bell's swing: the first angle (degrees), the damping and the angle it stops at.
    static constexpr float kBellFirstAngle = 3.0f;
    static constexpr float kBellDamping = -0.75f;
    static constexpr float kBellRest = 0.4f;

    cScene11();
    ~cScene11() override;

    void Init() override;
    void Start() override;
    void Update() override;

    // The angle after a swing step of the given angle, 0 when the swing ends there.
    static float NextBellAngle(float angle);

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void BuildGarden();
    void BuildGardenAreas();
    void BuildGateView();
    void BuildDoorView();
    void BuildWellView();
    void BuildBugs();
    void BuildDialogueVideo();

    void Fade(int k, int id, float to, float seconds, int doneStep = -1, int easing = 0);
    void ExitThrough(int k, int id, int hoverEvent, int travelEvent);

    void OpenView(int k);
    void RingBell();
    void SwingBell(float angle);
    void TakeBell(int param);
    void UseDoorLock();
    void TurnDoorHandle();
    void UseGateKey();
    void TurnGateKey();
    void UseCrystal();
    void UseStickyHand(int param);
    void UseLadder();
    void ClimbHatch();
    void CreateFireflies();
    void RayStep(bool brighten, int index);
    void SetUpHints();

    void UpdateSway(float t);
    void UpdateVine(float t);
    void UpdateWindmill(float t);
    void UpdateRays(float t);
    void UpdateGateWing();
    void UpdateWellView(float t);

    int Step(int k) const { return GetPrivateEvent(k); }

    // Rest positions taken once in the run: later visits keep the values of the first.
    struct sCaptured {
        bool shadowTaken = false;
        Vec2 shadowCentre;
        bool wellTaken = false;
        Vec2 well[3];
        float lastRing = 0.0f;
    };

    cSceneDust* m_dust = nullptr;
    cMeshGrid16* m_vine = nullptr;
    cVFXFireflySwarm* m_fireflies = nullptr;
    cVideo m_smoke;
    cVideo m_speaker;
    Bug m_bugs[3];
    sCaptured m_captured;
    int m_crystalText = 0;
    bool m_gateOpening = false;
};
