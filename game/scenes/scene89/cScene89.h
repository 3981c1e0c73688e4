#pragma once
#include "Engine/dev/vfx/cMeshRipple.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/scenekit/FloatingParticleSets.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/sceneUtils.h"

#include <array>

class cLibtheoraPlayer;
class cSceneBuilder;

// The tower gate (bonus chapter): a chained gate to the tunnel, a shelter with a bag, a compass
// and a fish frozen in ice, and a wind-driven mechanism with a compartment, under a stormy sky.
// The nippers from the bag cut the chain and the tunnel leads to scene 90; the vane drives the
// mechanism and its compartment leads to the link puzzle of scene 94. The back target is scene 87.
class cScene89 : public cHandBuiltScene {
public:
    // Views (groups 209900-209903).
    static constexpr int kLocation = 0;
    static constexpr int kShelter = 1;
    static constexpr int kMechanism = 2;
    static constexpr int kTunnel = 3;

    // Private steps (ScenePrivateEvent(89, k)).
    enum : int {
        kBack = 0,
        kShelterClick = 1,
        kMechanismClick = 2,
        kTunnelClick = 3,
        kFlashStep = 4,
        kLightning = 5,
        kFeyDialogue = 6,
        kJaneRemark = 7,
        kLockClick = 8,
        kBagOpens = 9,
        kNippersClick = 10,
        kShelterCheck = 11,
        kCompassClick = 12,
        kIceClick = 13,
        kMelting = 14,
        kFishClick = 15,
        kSphereSpin = 16,
        kChainClick = 17,
        kCutting = 18,
        kRocking = 19,
        kChainFalls = 20,
        kGateOpens = 21,
        kThroughGate = 22,
        kEnableSpot = 23,
        kVaneClick = 24,
        kStartUp = 25,
        kWingSpin = 26,
        kIdleStops = 27,
        kCompartmentOpens = 28,
        kCompartmentOpen = 29,
        kToPuzzle = 30,
        kPaddleSpin = 31,
        kCloudLanded = 32,
        kCloudLaunch = 33,
        kFigurePress = 34,
        kTowerClick = 35,
        kLeftLight = 36,
        kRightLight = 37,
        kBigLights = 38,
        kBurnerFlame = 39,
        kChainHandOut = 40,
    };

    // Inventory objects.
    static constexpr int kBagRingKey = 500190;
    static constexpr int kNippers = 500191;
    static constexpr int kCompass = 500192;
    static constexpr int kFish = 500194;
    static constexpr int kGasBurner = 500179;
    static constexpr int kVane = 500196;
    static constexpr int kEnergyDisk = 500197;
    static constexpr int kChain = 500092;

    // Bits of record 89.
    static constexpr int kBitFeyTalked = 0;
    static constexpr int kBitJaneRemarked = 1;
    static constexpr int kBitBagOpen = 2;
    static constexpr int kBitNippersTaken = 3;
    static constexpr int kBitCompassTaken = 4;
    static constexpr int kBitFishTaken = 5;
    static constexpr int kBitIceMelted = 6;
    static constexpr int kBitChainCut = 7;
    static constexpr int kBitVaneIn = 8;
    // Map interests of record 89 (3 is the link puzzle's).
    static constexpr int kInterestShelter = 0;
    static constexpr int kInterestMechanism = 1;
    static constexpr int kInterestTunnel = 2;

    // Read by scene 94 and the travel map: the vane drives the mechanism, its compartment is open.
    static bool IsCompartmentOpen() { return SceneRecordBit(89, kBitVaneIn); }
    // The chain is cut: the tunnel to scene 90 is open once the gate has swung.
    static bool IsChainCut() { return SceneRecordBit(89, kBitChainCut); }

    // Sounds and dialogues.
    enum : int {
        kThunderFirst = 578, // 578-580 in turn
        kKeySound = 581,
        kIceSound = 582,
        kBurnerSound = 583,
        kChainSound = 584,
        kNippersSound = 585,
        kRunningSound = 586,
        kVaneSound = 587,
        kFeyDialogueId = 3062,
        kJaneLine = 3063,
    };

    // Windows of the location.
    static constexpr int kSkyA = 100;
    static constexpr int kFirstCloud = 102;
    static constexpr int kCloudCount = 60;
    static constexpr int kCompartmentBack = 164;
    static constexpr int kFarFish = 165;
    static constexpr int kFarIce = 166;
    static constexpr int kFarBagOpen = 167;
    static constexpr int kFarNippers = 168;
    static constexpr int kFarCompass = 169;
    static constexpr int kFigure = 170;
    static constexpr int kFarCompartmentOpen = 172;
    static constexpr int kFarEnergyDisk = 173;
    static constexpr int kPaddlesSpinning = 174;
    static constexpr int kPaddleIdle = 175;
    static constexpr int kGateClosed = 176;
    static constexpr int kGateOpened = 177;
    static constexpr int kChainOnGate = 178;
    static constexpr int kLightRight = 179;
    static constexpr int kLightLeft = 180;
    static constexpr int kLight1 = 181; // .. 184
    static constexpr int kFirstSnow = 185;
    static constexpr int kFeyVideo = 3062;
    static constexpr int kTowerSpot = 4809;
    static constexpr int kShelterSpot = 4800;
    static constexpr int kMechanismSpot = 4801;
    static constexpr int kTunnelSpot = 4802;

    // Windows of the shelter.
    static constexpr int kShelterBack = 200;
    static constexpr int kCompassPicture = 201;
    static constexpr int kNeedle = 202;
    static constexpr int kFishPicture = 203;
    static constexpr int kIceOverFish = 204;
    static constexpr int kLockUpper = 206;
    static constexpr int kLockLower = 207;
    static constexpr int kKeyInLock = 208;
    static constexpr int kBagOpened = 209;
    static constexpr int kBagNippers = 210;
    static constexpr int kBurner = 212;
    static constexpr int kFlame = 213;
    static constexpr int kHeatHaze = 214;
    static constexpr int kLockSpot = 4803;
    static constexpr int kIceSpot = 4804;
    static constexpr int kSteam = 11500;

    // Windows of the mechanism.
    static constexpr int kCompartmentDoor = 301;
    static constexpr int kWingShadow = 303;
    static constexpr int kSpareShadow = 304;
    static constexpr int kCentreLight = 305;
    static constexpr int kPointer = 307;
    static constexpr int kSphere1 = 308;
    static constexpr int kSphere2 = 310;
    static constexpr int kRunningWing1 = 312;
    static constexpr int kIdleWing = 313;
    static constexpr int kRunningWing2 = 314;
    static constexpr int kWingsMask = 315;
    static constexpr int kVaneSpot = 4807;
    static constexpr int kCompartmentSpot = 4808;

    // Windows of the tunnel.
    static constexpr int kTunnelLight = 401;
    static constexpr int kTunnelGateOpened = 402;
    static constexpr int kTunnelGateClosed = 403;
    static constexpr int kTunnelChain = 405;
    static constexpr int kChainCutPicture = 406;
    static constexpr int kLowerBlade = 407;
    static constexpr int kUpperBlade = 408;
    static constexpr int kChainSpot = 4805;
    static constexpr int kWayThrough = 4806;

    // The sky's clouds: heights and times of a flight, made by Start for the visit; the
    // self-re-posting launch event carries it, so it must outlive Start.
    struct CloudFlightParams {
        float startYMin, startYMax;
        float endYMin, endYMax;
        float midYMin, midYMax;
        float timeFactorMin, timeFactorMax;
        float intervalBase, intervalJitter;
        float startX;
        float endX;
        float timeScale;
    };
    // One light of a lightning pattern: its window (0: none), delay and fade time.
    struct FlashStep {
        int window;
        float delay;
        float fade;
    };

    cScene89();
    ~cScene89() override;

    void Init() override;
    void Start() override;
    void Update() override;

    // Progress p (0..1) already flown: a free cloud from the back of the queue starts part-way.
    void LaunchCloud(float p);
    void StartClouds(const CloudFlightParams& params);

    int GetFreeCloudCount() const { return m_freeCount; }
    int GetThunderCounter() const { return m_thunder; }
    int GetLastPattern() const { return m_lastPattern; }
    bool IsBurnerLit() const { return m_burnerLit; }
    bool IsMechanismRunning() const { return m_running; }
    bool IsChainCutting() const { return m_cutting; }
    bool IsGatePending() const { return m_gatePending; }
    const CloudFlightParams& GetCloudParams() const { return m_cloudParams; }
    cLibtheoraPlayer* GetFeyVideo() const { return m_feyVideo; }
    const FloatingParticleSets& GetSnowfall() const { return m_snowfall; }

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    // The eleven sparkling spots, in the order of their records.
    enum SparkleSlot : int {
        kSparkCompartment,
        kSparkVane,
        kSparkChain,
        kSparkFish,
        kSparkIce,
        kSparkCompass,
        kSparkNippers,
        kSparkLock,
        kSparkShelter,
        kSparkMechanism,
        kSparkTunnel,
        kSparkCount
    };

    std::vector<sHint> HintRows();
    void BuildLocation();
    void BuildShelter();
    void BuildMechanism();
    void BuildTunnel();
    void Replay();

    // The sky.
    void CloudLanded(void* data);
    void CloudLaunch();
    void Lightning();
    void Flash(int window, float fade);

    // The shelter.
    void OpenShelter();
    void BagOpens(int param);
    void TakeFromShelter(int k);
    void ShelterCheck();
    void IceClicked(int item);
    void Melting(int param);
    void BurnerFlame(int param);

    // The mechanism.
    void OpenMechanism();
    void StartUp(int param);
    void SphereSpin(void* data, int param);
    void WingSpin(void* data);
    void PaddleSpin();
    void CompartmentOpen();
    void MechanismClosed();

    // The tunnel.
    void ChainClicked(int item);
    void Cutting(int param);
    void Rocking(int param);
    void ChainFalls(int param);
    void GateOpens(int param);
    void TunnelClosed();
    // The cut, from the nippers to the chain in the bag: a close finishes it at once.
    void DefineCutRun();
    void GiveChain();

    iGUIComponent* Location(int id) { return Component(kLocation, id); }
    iGUIComponent* Shelter(int id) { return Component(kShelter, id); }
    iGUIComponent* Mechanism(int id) { return Component(kMechanism, id); }
    iGUIComponent* Tunnel(int id) { return Component(kTunnel, id); }
    void PostSparkle(SparkleSlot slot);
    // A fade from the component's alpha; the time is the step's (0 while replaying).
    void FadeTo(iGUIComponent* c, float to, float seconds, int easing = 0);
    // Alpha 0, shown, then faded in to the alpha.
    void FadeIn(iGUIComponent* c, float to, float seconds, int easing = 0);
    void Turn(iGUIComponent* c, const Vec2& pivot, float from, float to, float seconds, int easing);
    void MoveTo(iGUIComponent* c, const Vec2& to, float seconds, int easing);

    int m_thunder = 0;
    cMeshRipple m_flameRipple;
    cMeshRipple m_hazeRipple;
    bool m_burnerLit = false;
    bool m_running = false;
    bool m_cutting = false;
    FloatingParticleSets m_snowfall;
    iGUIComponent* m_lastAnimated = nullptr;
    int m_lastPattern = 0;
    bool m_gatePending = false;
    int m_cutRun = -1;
    cLibtheoraPlayer* m_feyVideo = nullptr;
    std::array<cSparkleInfo, kSparkCount> m_sparkles {};
    cSceneBuilder* m_tunnelBuilder = nullptr;
    cSceneBuilder* m_mechanismBuilder = nullptr;
    cSceneBuilder* m_shelterBuilder = nullptr;
    cSceneBuilder* m_locationBuilder = nullptr;

    CloudFlightParams m_cloudParams {};
    // Clouds not in flight: taken from the back, given back at the front, so windows are reused
    // in the order they landed. A ring over the sixty windows, so that no launch allocates.
    std::array<iGUIComponent*, kCloudCount> m_freeClouds {};
    int m_freeHead = 0;
    int m_freeCount = 0;
    // The lower blade's offset from the upper one, measured the first time a cut starts in the run.
    bool m_bladeOffsetKnown = false;
    Vec2 m_bladeOffset;
    Vec2 m_hingeOffset;
    Vec2 m_upperBladeHome;
};
