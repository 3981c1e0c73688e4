#pragma once
#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/video/cVideo.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/sceneUtils.h"

#include <array>

class cMeshRipple;
class cVFXFireflySwarm;

// The waterfall: a water wheel held by a rake, a gutter fed from a floodgate, and a gnome with
// a lamp who wants a potion. In the floodgate's close-up two pinwheels complete a gear train and
// a lever opens the gate; the wheel then turns, the lights come on and the rake comes loose.
// Back to scene 21, east to scene 23, and through the door to scene 44 once the gnome has come.
// Components of the main group come through the kit's cache, GetSceneComponent (cScene22Map).
class cScene22 : public cHandBuiltScene {
public:
    static constexpr int kLocation = 0;
    static constexpr int kFloodgate = 1;

    // Private steps (ScenePrivateEvent(22, k)).
    enum : int {
        kFirstWords = 0,
        kFirstWordsEnded = 1,
        kDrinkPotion = 2,
        kPotionWordsEnded = 3,
        kWheelWordsEnded = 4,
        kFigure7 = 5,
        kFigure0 = 6,
        kHandOverGlue = 7,
        kRefresh = 8,
        kWheelClick = 9,
        kGnomeClick = 10,
        kDoorClick = 11,
        kOpenFloodgate = 12,
        kWheelStarts = 13,
        kWaterArrives = 14,
        kWheelTurns = 15,
        kRakeTurns = 16,
        kRakeInFront = 17,
        kSplash = 18,
        kSplashFades = 19,
        kRodUp = 20,
        kRodDown = 21,
        kPinwheelsFree = 23,
        kLightsOn = 24,
        kLightFades = 25,
        kRakeLoose = 26,
        kRakeClick = 27,
        kGearTrainClick = 28,
        kLeverClick = 29,
        kLeverJams = 30,
        kSayWhatIsMissing = 31,
        kGearsTurn = 32,
        kGateRises = 33,
        kCameraStart = 34,
        kCameraLeg = 35,
        kCameraLegEnded = 36,
    };

    // Inventory objects.
    static constexpr int kPinwheel1 = 500163;
    static constexpr int kPinwheel2 = 500119;
    static constexpr int kPotion = 500147;
    static constexpr int kRake = 500120;
    static constexpr int kGrassGlue = 500183;

    // The idle video and the talking heads, by dialogue id.
    static constexpr int kIdleVideo = 5034;
    static constexpr int kFirstDialogue = 5035;
    static constexpr int kPotionDialogue = 5036;
    static constexpr int kWheelDialogue = 5037;
    static constexpr int kTune = 22000;

    // Bits of the scene record.
    static constexpr int kBitWaterRuns = 0;
    static constexpr int kBitFirstWords = 1;
    static constexpr int kBitPotionDrunk = 2;
    static constexpr int kBitWheelWords = 3;

    // Sounds.
    static constexpr int kLeverJammed = 397;
    static constexpr int kPinwheelSetIn = 398;
    static constexpr int kLeverPulled = 399;
    static constexpr int kFlowingWater = 400;
    static constexpr int kPotionGiven = 401;

    // Windows of the main group that tests and other code name.
    static constexpr int kGutterWater = 15;
    static constexpr int kGutterFoam = 16;
    static constexpr int kWheelStart = 21;
    static constexpr int kWheelLooped = 22;
    static constexpr int kRakeAnimation = 23;
    static constexpr int kWheelMask = 24;
    static constexpr int kWheelWaterStart = 18;
    static constexpr int kWheelWaterLooped = 19;
    static constexpr int kFloodgateSpot = 0;
    static constexpr int kEastExit = 1;
    static constexpr int kDoorSpot = 2;
    static constexpr int kGnomeSpot = 3;
    static constexpr int kWheelSpot = 4;
    static constexpr int kGnomeLamp = 40;
    // Windows of the close-up.
    static constexpr int kGearTrainA = 1047;
    static constexpr int kGearTrainB = 1048;
    static constexpr int kLever = 1074;
    static constexpr int kLeverSpot = 1049;

    // One leg of the camera path: the wait before it, where it goes (logical pixels and zoom)
    // and how long it takes; the path ends with a leg that goes nowhere.
    struct sCameraLeg {
        float wait;
        bool hasTarget;
        float x, y, zoom;
        float duration;
    };
    static const sCameraLeg kCameraPath[4];
    // The sum of the path's waits and durations.
    static float CameraPathSeconds();

    // The water runs again: scene 21's mill race flows, its wheel turns and its lamps are lit.
    static bool IsWaterRunning() { return SceneRecordBit(22, kBitWaterRuns); }

    cScene22();
    ~cScene22() override;

    void Init() override;
    void Start() override;
    void Update() override;

    const sCameraLeg* GetCameraLeg() const { return m_cameraLeg; }
    const sCameraLeg* GetCameraTarget() const { return m_cameraTarget; }
    cVideo& GetVideo(int dialogueId) { return m_videos[static_cast<size_t>(dialogueId - kIdleVideo)]; }
    const cVFXFireflySwarm* GetFireflies() const { return m_fireflies; }

protected:
    void OnStep(int k, void* data, int param) override;

private:
    void SetHintRows();
    void LoadTextures();
    void BuildLocation();
    void BuildFloodgate();
    void BuildVideos();
    cWindow* AddStrip(int id, const wchar_t* file, int x, int y, float seconds, bool loop, bool hidden);

    void ShowWaterRunning();
    void SetPinwheelIn();
    void PullLever();
    void TurnGears(float lever0, float lever1, float seconds, int leverEasing, float turnFactor, int gearEasing);
    void OpenGate();
    void StartWater();
    void LightsOn();
    void Refresh();
    void WheelClicked();
    void GnomeClicked();
    void FlickerRod(iGUIComponent* rod, bool up);
    void ShowIdleVideo(bool on);
    void PlayStrip(int id);
    void CutToLastFrame(int id, const wchar_t* file);
    void PlayWaterLoop(float fadeIn);

    void UpdatePlants(float t);
    void UpdateLamp();
    void UpdateReflection();
    void UpdateCamera();

    std::array<cVideo, 4> m_videos;
    std::array<cMeshRipple*, 2> m_ripples{};
    cVFXFireflySwarm* m_fireflies = nullptr;

    bool m_wheelSaid = false;
    bool m_pinwheelBusy = false;
    // The leg the view stands on and the one it moves to (none between legs).
    const sCameraLeg* m_cameraLeg = nullptr;
    const sCameraLeg* m_cameraTarget = nullptr;
    // cScene22EventTimer: the time of each leg.
    cEventTimer m_cameraTimer;
    // The lamp's flicker: the step clock and the wave clock; they run for the whole game.
    cTimer m_lampStep;
    cTimer m_lampWave;
};
