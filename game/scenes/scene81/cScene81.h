#pragma once
#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/core/cTimer.h"
#include "game/scenekit/FloatingParticleSets.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/cLayerCameraPath.h"
#include "game/scenekit/cShakeGroup.h"
#include "game/scenekit/sceneUtils.h"

class cLibtheoraPlayer;
class cSceneBuilder;

// The snowy camp, second scene of the bonus chapter: the shivering fey wants a blanket, the
// carriage opens with the lever from scene 82 and gives two objects, the hamster's house is dug
// free with the shovel and its puzzle board leads to the hat-tile puzzle (scene 92). The exit
// leads to scene 82.
class cScene81 : public cHandBuiltScene {
public:
    // Views (groups 201900-201902).
    static constexpr int kCamp = 0;
    static constexpr int kCarriage = 1;
    static constexpr int kHouse = 2;

    // Private steps (ScenePrivateEvent(81, k)).
    enum : int {
        kWaitingFey = 1,
        kFeyWell = 2,
        kFeyArrives = 3,
        kShiverA = 4,
        kShiverB = 5,
        kOpenCarriage = 6,
        kSocketClick = 7,
        kLeverPlaced = 8,
        kLeverPulled = 9,
        kMechanismClick = 10,
        kControlClick = 11,
        kCarriageTaken = 12,
        kOpenHouse = 13,
        kBoardClick = 14,
        kSnowClick = 15,
        kHamsterOut = 16,
        kCampBlink = 17,
        kExitClick = 18,
        kFeyClick = 19,
        kBlanketGiven = 20,
        kJaneLine = 21,
        kClosetShown = 22,
        kCombClick = 23,
        kHouseTaken = 24,
        kCarriageLight = 25,
        kCollectibleClick = 26,
        kBlanketFades = 27,
        kDig = 28,
        kDigPhase = 29,
        kHouseBlink = 30,
        kLampPulse = 31,
        kExitOn = 32,
        kFigurineClick = 33,
        kHamsterClick = 34,
        kClosetOpens = 35,
        kSkip = 36,
        kCameraStart = 37,
        kCameraNext = 38,
        kCameraEnd = 39,
        kCameraReturn = 40,
        kSmokeFades = 41,
    };

    // Inventory objects.
    static constexpr int kTurningMechanism = 500102;
    static constexpr int kComb = 500145;
    static constexpr int kControlElement = 500176;
    static constexpr int kLever = 500199;
    static constexpr int kShovel = 500200;
    static constexpr int kBlanket = 500202;
    static constexpr int kHatPart = 500203;
    static constexpr int kHatPart2 = 500205;
    static constexpr int kShovelOfSnow = 500204;

    // Bits of record 81.
    static constexpr int kBitLever = 0;
    static constexpr int kBitRoofOpen = 1;
    static constexpr int kBitMechanismTaken = 2;
    static constexpr int kBitControlTaken = 3;
    static constexpr int kBitDug = 4;
    static constexpr int kBitBlanket = 5;
    static constexpr int kBitOpeningSeen = 6;
    static constexpr int kBitCombTaken = 7;
    static constexpr int kBitHatTaken = 8;
    static constexpr int kBitClosetOpened = 9;
    static constexpr int kBitBackFromPuzzle = 10;
    // Map interests of record 81 (0 is the hat-tile puzzle's).
    static constexpr int kInterestCarriage = 1;
    static constexpr int kInterestHouse = 2;
    static constexpr int kInterestFey = 3;

    // Sounds and dialogues.
    enum : int {
        kFeySound = 598,
        kBlanketSound = 599,
        kLeverSound = 600,
        kHandleSound = 601,
        kSnowSound = 602,
        kShovelSound = 603,
        kSnowGivenSound = 6030,
        kHamsterSound = 604,
        kClosetSound = 605,
        kOpeningSfx = 604000,
        kOpeningMusic = 81000,
        kJaneSound = 3073,
        kFeyArriving = 3070,
        kFeyWaiting = 3071,
        kFeyRecovering = 3072,
        kSmoke = 3074,
    };

    // Windows of the camp.
    static constexpr int kTileGreen = 104;
    static constexpr int kTileRed = 105;
    static constexpr int kCampComb = 106;
    static constexpr int kClosetClosed = 107;
    static constexpr int kClosetOpen = 108;
    static constexpr int kRoofClosed = 109;
    static constexpr int kRoofOpen = 110;
    static constexpr int kCampMechanism = 111;
    static constexpr int kCampControl = 112;
    static constexpr int kCampLever = 113;
    static constexpr int kLadder = 114;
    static constexpr int kCollectible = 115;
    static constexpr int kLampLight = 124;
    static constexpr int kSnowHeap = 125;
    static constexpr int kHamsterSad = 126;
    static constexpr int kSadEyes = 127;
    static constexpr int kHamsterHappy = 128;
    static constexpr int kHappyEyes = 129;
    static constexpr int kHamsterHat = 130;
    static constexpr int kFeyBody = 131;
    static constexpr int kFeyHandRight = 132;
    static constexpr int kFeyHandLeft = 133;
    static constexpr int kFeyMask = 134;
    static constexpr int kFeyShoulderLeft = 135;
    static constexpr int kFeyShoulderRight = 136;
    static constexpr int kFeyBlanket = 137;
    static constexpr int kFeySnow = 138;
    static constexpr int kFirstSnowId = 1138;
    static constexpr int kExit = 4806;
    static constexpr int kFey = 4807;
    static constexpr int kFeySmoke = 11500;
    static constexpr int kCarriageSpot = 4800;
    static constexpr int kHouseSpot = 4803;

    // Windows of the carriage close-up.
    static constexpr int kRoofClosedUp = 207;
    static constexpr int kHandle = 209;
    static constexpr int kCarriageGlow = 211;
    static constexpr int kSocket = 4801;
    static constexpr int kPull = 4802;
    static constexpr int kCarriageSparkles = 11501;

    // Windows of the hamster-house close-up.
    static constexpr int kPuzzleGreen = 302;
    static constexpr int kPuzzleRed = 303;
    static constexpr int kHouseSad = 305;
    static constexpr int kInEyelids = 306;
    static constexpr int kHouseHappy = 307;
    static constexpr int kAnimIn = 308;
    static constexpr int kAnimOut = 309;
    static constexpr int kHatMask = 310;
    static constexpr int kOutEyelids = 311;
    static constexpr int kClosetMask = 312;
    static constexpr int kDoorLeft = 313;
    static constexpr int kDoorRight = 314;
    static constexpr int kClosetComb = 315;
    static constexpr int kFirstSnowPiece = 318;
    static constexpr int kShovelWindow = 323;
    static constexpr int kShovelLoad = 324;
    static constexpr int kLampLight1 = 327;
    static constexpr int kLampLight2 = 328;
    static constexpr int kBoard = 4804;
    static constexpr int kSnow = 4805;
    static constexpr int kFigurine = 4810;
    static constexpr int kHamsterAfter = 4811;

    static constexpr int kLayer = 10;

    cScene81();
    ~cScene81() override;

    void Init() override;
    void Start() override;
    void Update() override;

    // Read by scene 92: the hat-tile puzzle sets it when it is left.
    static bool CameBackFromPuzzle() { return SceneRecordBit(81, kBitBackFromPuzzle); }
    // Read by scenes 82 and 83: the fey, warmed by the blanket, has sent the gnome on.
    static bool GnomeSent() { return SceneRecordBit(81, kBitBlanket); }

    cLibtheoraPlayer* GetVideo(int dialogueId) const;
    const cLayerCameraPath& GetCamera() const { return m_camera; }
    const LayerCameraNode* GetReturnPath() const { return m_returnPath; }
    const FloatingParticleSets& GetSnowfall() const { return m_snowfall; }
    const cShakeGroup& GetShiver(int i) const { return m_shiver[i]; }
    int GetDigStep() const { return m_digStep; }
    bool HasShovelOfSnowPending() const { return m_shovelOfSnow; }

    // Written by scene 92 when it is left.
    static void SetBackFromPuzzle() { SetSceneRecordBit(81, kBitBackFromPuzzle, true); }

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void BuildCamp();
    void BuildCarriage();
    void BuildHouse();
    void StartShivers();
    void StartSways();
    void Replay();
    void StopShivers();

    void FeyWell(int param);
    void GiveBlanket();
    void PlaceLever(int param);
    void PullLever(int param);
    void TakeCarriageObject(int item, int param, void* data);
    void CarriageLight();
    void Dig(int param);
    void HamsterOut(int param);
    void ClosetShown();
    void TakeComb(void* data, int param);
    void TakeFigurine();
    void HouseTaken();
    void ClosetOpens(int param);
    void Blink(int k, void* data, float period);
    void CameraReturn();
    void SetHintRows();

    iGUIComponent* Camp(int id) { return Component(kCamp, id); }
    iGUIComponent* Carriage(int id) { return Component(kCarriage, id); }
    iGUIComponent* House(int id) { return Component(kHouse, id); }

    bool m_skipRequest = false;
    bool m_shovelOfSnow = false;
    bool m_carriageLight = false;
    cLayerCameraPath m_camera;
    FloatingParticleSets m_snowfall;
    cLibtheoraPlayer* m_smokeVideo = nullptr;
    cLibtheoraPlayer* m_arrivingVideo = nullptr;
    cLibtheoraPlayer* m_waitingVideo = nullptr;
    cLibtheoraPlayer* m_recoveringVideo = nullptr;
    bool m_puzzleSolved = false;
    bool m_nextSnowClickSpeaks = true;
    cShakeGroup m_shiver[2];
    cEventTimer m_shiverTimer[2];
    cTimer m_lampTimer;
    iGUIComponent* m_flicker = nullptr;
    Vec2 m_loadOffset;
    int m_digStep = 0;
    LayerCameraView m_returnStart;
    LayerCameraNode m_returnPath[3];
    cSceneBuilder* m_campBuilder = nullptr;
    cSceneBuilder* m_carriageBuilder = nullptr;
    cSceneBuilder* m_houseBuilder = nullptr;
};
