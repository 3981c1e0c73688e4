#pragma once
#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/scenekit/cHandBuiltScene.h"

class cAnimatedWindowUV2;
class cSceneBuilder;

// The cable-car station: a cabin hangs on its rail above a stormy landscape and lacks three
// parts. The handle goes on the lever mount, the gauge on the dashboard and the fuel into the
// tank (with a pouring); with all three in, a fairy speaks once, and the handle takes the
// cabin down the rail to scene 28. The back button leads to scene 20; a rune pebble lies in
// the cabin and a figure hides on the left.
class cScene70 : public cHandBuiltScene {
public:
    // Views: the station and the black overlay of the ride.
    static constexpr int kStation = 0;
    static constexpr int kFade = 1;

    // Private steps (ScenePrivateEvent(70, k)).
    enum : int {
        kBack = 0,
        kHandlePlaceClick = 1,
        kHandleShown = 2,
        kGaugeShown = 3,
        kGaugePlaceClick = 4,
        kHandleClick = 5,
        kFuelPlaceClick = 6,
        kHandleReady = 8,
        kPourStart = 10,
        kStreamOn = 11,
        kPourEnd = 12,
        kOpenCapOut = 13,
        kCapClosed = 14,
        kFuelPoured = 15,
        kRide = 16,
        kRideTick = 17,
        kFadeOut = 19,
        kFairy = 20,
        kArrive = 21,
        kLookRight = 22,
        kLookLeft = 23,
        kLookSky = 24,
        kLookTower = 25,
        kRocking = 26,
        kLampsOn = 27,
        kLampsOff = 28,
        kLampsFree = 29,
        kLightningA = 30,
        kLightningB = 31,
        kLookCabin = 32,
        kPartsCheck = 33,
        kCrossFadeOut = 34,
        kCrossFadeIn = 35,
        kFigure = 36,
    };

    // Inventory objects.
    static constexpr int kHandleItem = 500159;
    static constexpr int kRune = 500160;
    static constexpr int kGauge = 500161;
    static constexpr int kFuel = 500162;

    // Bits of the scene record.
    static constexpr int kBitHandle = 0;
    static constexpr int kBitGauge = 1;
    static constexpr int kBitFuel = 2;
    static constexpr int kBitRidden = 3;
    static constexpr int kBitFairy = 4;

    // Components of the station.
    static constexpr int kSky = 100;
    static constexpr int kLightningFirst = 107;
    static constexpr int kRail = 109;
    static constexpr int kFuelNeedle = 111;
    static constexpr int kFuelNeedleFull = 112;
    static constexpr int kGreenLampFirst = 114;
    static constexpr int kHandle = 117;
    static constexpr int kGaugeNeedle = 119;
    static constexpr int kGaugeNeedleMoving = 120;
    static constexpr int kRedFuelLamp = 122;
    static constexpr int kRedGaugeLamp = 123;
    static constexpr int kRedHandleLamp = 124;
    static constexpr int kCan = 125;
    static constexpr int kStream = 126;
    static constexpr int kCanFront = 127;
    static constexpr int kClosedCap = 129;
    static constexpr int kOpenCap = 130;
    static constexpr int kFigureWindow = 131;
    static constexpr int kHandlePlace = 4800;
    static constexpr int kGaugePlace = 4801;
    static constexpr int kFuelPlace = 4802;
    static constexpr int kOverlay = 4803;
    static constexpr int kRideAgain = 4808;
    static constexpr int kCabinLook = 4809;
    static constexpr int kFirstDust = 5250;

    // The fairy's dialogue and its video window; the ride melody; the layer the ride zooms.
    static constexpr int kFairyDialogue = 3025;
    static constexpr int kMelody = 70000;
    static constexpr int kRideLayer = 11000;
    static constexpr float kRideSeconds = 8.0f;
    static constexpr float kRideZoom = 0.78f;
    static constexpr int kRideEasing = 122;

    cScene70();

    void Init() override;
    void Start() override;
    void Update() override;

    bool IsShaking() const { return m_shaking; }
    bool IsFuelReady() const { return m_fuelReady; }
    bool AreLampsBusy() const { return m_lampsBusy; }
    const cEventTimer& GetRideTimer() const { return m_rideTimer; }
    // The zoom of the rail layer at the ride's progress p (0..1).
    static float RideZoom(float p);

protected:
    void OnStep(int k, void* data, int param) override;

private:
    // Building (Init).
    void BuildLandscape(cSceneBuilder& b);
    void BuildCabin(cSceneBuilder& b);
    void BuildHotlinks(cSceneBuilder& b);
    void BuildOverlay();

    // Parts.
    void PlaceHandle();
    void PlaceGauge();
    void PlaceFuel();
    void ShowHandle(bool instant);
    void ShowGauge(bool instant);
    void TestCompletion(int otherBit);
    void StartFairy();
    bool AllPartsIn() const;

    // The pouring.
    void PourStart();
    void StreamOn();
    void PourEnd();
    void CapClosed();
    void FuelPoured();

    // The handle and the ride.
    void HandleClick();
    void Ride();
    void RideTick();
    void Shake();
    void FadeToBlack();
    void Arrive();
    void FlashLamps(bool on);
    template <class F>
    void ForEachMissingLamp(F&& f);

    // Looks.
    void Rock();
    void Lightning(int k);
    void CrossFadeOut(void* data, int param);
    void CrossFadeIn(void* data, int param);

    iGUIComponent* Station(int id) { return Component(kStation, id); }

    cSceneBuilder* m_builder = nullptr;
    cAnimatedWindowUV2* m_handle = nullptr;
    iGUIComponent* m_stream = nullptr;
    iGUIComponent* m_fadeTarget = nullptr;
    cMeshRipple m_ripple;
    cTimer m_shakeTimer;
    cEventTimer m_rideTimer;
    int m_lastShakeTick = 0;
    bool m_lampsBusy = false;
    bool m_shaking = false;
    bool m_fuelReady = false;

    cSparkleInfo m_handlePlaceSparkle{};
    cSparkleInfo m_gaugePlaceSparkle{};
    cSparkleInfo m_fuelPlaceSparkle{};
    cSparkleInfo m_runeSparkle{};
    cSparkleInfo m_handleSparkle{};
};
