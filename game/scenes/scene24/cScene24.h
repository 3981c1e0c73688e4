#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/scenekit/cHandBuiltScene.h"

class cLibtheoraPlayer;
class cSceneBuilder;
class cUVScroller;

// The safe room: a wall safe, a fuel barrel with a tap, a stove whose front is a creature face,
// a pot of magic fruits, a candle and a small fire behind an opening, under coloured light from
// the windows. The safe_handle opens the safe (the wooden rose and the horse figurine inside),
// the tap_handle drains the barrel (the fuel canister), three figures hide in the room. The pot
// leads to its close-up (scene 42), the back button to the hub (scene 23).
class cScene24 : public cHandBuiltScene {
public:
    // Views: the room and its two close-ups.
    static constexpr int kRoom = 0;
    static constexpr int kSafe = 1;
    static constexpr int kBarrel = 2;

    // Private steps (ScenePrivateEvent(24, k)).
    enum : int {
        kBack = 0,
        kLightCycle = 1,
        kEyesOn = 2,
        kEyesOff = 3,
        kSafeClick = 4,
        kBarrelClick = 5,
        kBeam = 6,
        kSocketClick = 7,
        kHandleShown = 8,
        kWheelReady = 9,
        kTurn = 10,
        kDoorOpens = 11,
        kContentsReady = 12,
        kRoseTaken = 13,
        kFigurineTaken = 14,
        kSafeEmptied = 15,
        kJiggle = 16,
        kJiggleDone = 17,
        kTapSocketClick = 18,
        kRingShown = 19,
        kTapReady = 20,
        kTapOpen = 21,
        kFuelFlows = 22,
        kTapCloses = 23,
        kCanisterReady = 24,
        kCanisterTaken = 25,
        kCrankClick = 29,
        kFirstFigure = 30,
        kSecondFigure = 31,
        kThirdFigure = 32,
    };
    static constexpr int kLastStep = kThirdFigure;

    // Inventory objects.
    static constexpr int kSafeHandle = 500084;
    static constexpr int kWoodenRose = 500166;
    static constexpr int kHorseFigurine = 500094;
    static constexpr int kTapHandle = 500167;
    static constexpr int kFuelCanister = 500162;
    static constexpr int kMagicFruits = 500055;
    static constexpr int kMagicSeeds = 500069;

    // Bits of the scene record.
    static constexpr int kBitHandlePlaced = 0;
    static constexpr int kBitSafeOpen = 1;
    static constexpr int kBitRoseTaken = 2;
    static constexpr int kBitFigurineTaken = 3;
    static constexpr int kBitTapPlaced = 4;
    static constexpr int kBitDrained = 5;
    static constexpr int kBitCanisterTaken = 6;
    static constexpr int kBitSecondFigure = 7;
    static constexpr int kBitThirdFigure = 8;

    // Map interests.
    static constexpr int kInterestSafe = 1;
    static constexpr int kInterestBarrel = 2;

    // Sounds 350-356 of the scene folder.
    static constexpr int kCrankSound = 350;
    static constexpr int kWrongSound = 351;
    static constexpr int kHandleSound = 352;
    static constexpr int kTurnSound = 353;
    static constexpr int kTapHandleSound = 354;
    static constexpr int kTapOpenSound = 355;
    static constexpr int kFireVideo = 3028; // window, sound and dialogue id

    // The light cycle over windows 123, 127 and 128: the window fading out, the one fading in
    // and the one the next step fades out. Shared by every visit.
    struct sLightCycle {
        int fadingOut = 0;
        int fadingIn = 0;
        int next = 0;
    };
    static sLightCycle& LightCycle();
    // The alpha the safe's light beam fades to; shared by every visit.
    static float& BeamTarget();
    // The candle's last flicker value, 0..1; shared by every visit.
    static float& LastFlicker();
    // 0.5 x the weighted sines of the candle at t seconds, capped at 1.
    static float FlickerAt(float t);

    cScene24();
    ~cScene24() override;

    void Init() override;
    void Start() override;
    void Update() override;

    bool IsJiggling() const { return m_jiggleBusy; }
    cLibtheoraPlayer* GetFirePlayer() const { return m_firePlayer; }
    const cUVScroller* GetGasScroller() const { return m_gasScroller; }

protected:
    void OnStep(int k, void* data, int param) override;

private:
    // Building (Init).
    void BuildRoom(cSceneBuilder* b);
    void BuildSafe(cSceneBuilder* b);
    void BuildBarrel(cSceneBuilder* b);
    void BuildEmitters(int view);

    // Start.
    void StartIdleMotion();
    void RestoreFromBits();

    // The safe.
    void UseSocket();
    void Jiggle();
    void ShowHandle(int param);
    void Turn(void* data, int param);
    void OpenDoor(int param);
    void ReadyContents();
    void TakeFromSafe(int bit, int otherBit, int item, int roomWindow, void* data, int param);
    void EmptySafe();
    void Beam(int param);

    // The barrel.
    void UseTapSocket();
    void ShowRing(int param);
    void OpenTap();
    void FlowFuel();
    void CloseTap();
    void ReadyCanister();
    void TakeCanister(void* data, int param);

    // The room.
    void StepLightCycle(int fadingOut);
    void FindFigure(int bit, int picture, int window, int lift);

    bool Found(int item) const { return IsItemFound(item); }
    bool Used(int item) const { return IsItemUsed(item); }
    bool InBag(int item) const { return Found(item) && !Used(item); }
    void SetHintRows();
    // A fade from the component's current alpha.
    void FadeTo(int k, int id, float to, float seconds, int easing);
    // Alpha 0, shown, then faded to 1.
    void FadeIn(int k, int id, float seconds, int easing);
    void Sparkle(cSparkleInfo& record);

    bool m_jiggleBusy = false;
    cTimer m_flickerTimer;
    iGUIComponent* m_candleLight = nullptr;
    cLibtheoraPlayer* m_firePlayer = nullptr;
    cMeshRipple m_gasRipple;
    iGUIComponent* m_gasFlow = nullptr;
    cUVScroller* m_gasScroller = nullptr;

    cSparkleInfo m_tapSparkle{};
    cSparkleInfo m_wheelSparkle{};
    cSparkleInfo m_safeSparkle{};
    cSparkleInfo m_barrelSparkle{};
    cSparkleInfo m_socketSparkle{};
    cSparkleInfo m_roseSparkle{};
    cSparkleInfo m_figurineSparkle{};
    cSparkleInfo m_barrelTapSparkle{};
    cSparkleInfo m_canisterSparkle{};
    cSparkleInfo m_potSparkle{};

    cSceneBuilder* m_barrelBuilder = nullptr;
    cSceneBuilder* m_safeBuilder = nullptr;
    cSceneBuilder* m_roomBuilder = nullptr;
};
