#pragma once
#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/video/cVideo.h"
#include "game/scenekit/Ragdoll.h"
#include "game/scenekit/cHandBuiltScene.h"

#include <optional>

class cHotlink;
class cMeshRipple;
class cSceneDust;
class cVFXFireflySwarm;
class cWindow;

// Scene 8, the jungle clearing: a cobweb blocks the path north until it is burnt, vines
// block the gate to the north-east until the machete hacks them away, a door waits for three
// element disks, an emerald lies in the grass and three figures hide in the clearing. Leaves
// sway, a light pulse runs over the sun rays and the figures doze, blink and twitch. The
// first visit opens with smoke, a pan and zoom over the clearing, a spoken line with its
// melody and a full-screen video.
class cScene8 : public cHandBuiltScene {
public:
    // Private events, 128000 + k.
    enum : int {
        kCutsceneAway = 0,
        kCutsceneIn = 1,
        kCameraStart = 2,
        kCameraNext = 3,
        kCameraEnded = 4,
        kOpening = 5,
        kNothing = 6,
        kCutsceneOut = 7,
        kCoverOut = 8,
        kCobwebTalk = 9,
        kBrighten = 10,
        kDim = 11,
        kCobwebClick = 12,
        kCobwebFade = 13,
        kBurningIn = 14,
        kBurningOut = 15,
        kCloseUpOpen = 16,
        kDoorOpen = 17,
        kSparksOn = 18,
        kSparksOff = 19,
        kVinesClick = 20,
        kEmerald = 21,
        kVinePiece = 22,
        kCobwebReshape = 23,
        kDozeCheck = 24,
        kWake = 25,
        kDozeOff = 26,
        kEyesOpen = 27,
        kEyesShut = 28,
        kBlink = 29,
        kBlinkEnd = 30,
        kEarsPricked = 31,
        kEarsRelaxed = 32,
        kFigureCheck = 33,
        kLidsUp = 34,
        kLidsDown = 35,
        kLidBlink = 36,
        kEarChoice = 37,
        kEarTilt = 38,
        kEarStraighten = 39,
        kTwitchOut = 40,
        kTwitchBack = 41,
        kFlowerUp = 42,
        kFlowerDown = 43,
        kDozingFigure = 44,
        kSecondFigure = 45,
        kThirdFigure = 46,
    };

    // The pointer entered the door.
    static constexpr int kDoorEnter = 108094;

    // Components of group 128900.
    static constexpr int kCobwebHotspot = 1097;
    static constexpr int kExitNine = 1098;
    static constexpr int kExitTen = 1099;
    static constexpr int kCloseUp = 1100;
    static constexpr int kDoor = 1101;
    static constexpr int kVinesHotspot = 1102;
    static constexpr int kCover = 56;
    static constexpr int kSmokeVideo = 54;
    static constexpr int kCutsceneVideo = 55;

    // Inventory objects.
    static constexpr int kEmeraldItem = 500002;
    static constexpr int kKnife = 500008;
    static constexpr int kCloseUpItem = 500015;
    static constexpr int kFlame = 500027;
    static constexpr int kMachete = 500090;
    static constexpr int kFireDisk = 500070;
    static constexpr int kWaterDisk = 500128;
    static constexpr int kAirDisk = 500170;

    static constexpr int kOpeningDialogue = 5018;
    static constexpr int kCobwebDialogue = 5019;
    static constexpr int kMelody = 8001;

    // Record bits.
    enum : int {
        kBitOpening = 0, // the opening cut-scene has played
        kBitCobweb = 1,  // the cobweb is burnt
        kBitVines = 2,   // the vines are hacked away
    };

    // Scene 9 points the travel map back here once the scepter ball for scene 57 is taken.
    static void MarkScene57Due();

    // One camera target: offset in logical pixels and zoom.
    struct sCameraTarget {
        int x;
        int y;
        float zoom;
    };
    // One keyframe: the wait before the move to it, its target (null ends the list) and how
    // long the move takes.
    struct sCameraKeyframe {
        float wait;
        const sCameraTarget* target;
        float duration;
    };
    static const sCameraKeyframe kCameraKeys[6];

    // A logical pixel of a vine piece's path; (0, 0) ends a path.
    struct sPathPoint {
        float x;
        float y;
    };

    // The machete that hacks the vines: a two-segment ragdoll (arm 79, which stays invisible,
    // and blade 80) driven by its own callbacks, four strokes in all.
    class Machete : public Ragdoll {
    public:
        explicit Machete(cScene8& scene) : m_scene(scene) {}

        // Init: the ragdoll's defaults, two segments with their carriers 84 and 85.
        void Setup(int groupId);
        // Once windows 79 and 80 exist.
        void BindSegments();
        // The first raise.
        void Start();
        void OnCallback(int param) override;
        void Update(float seconds) override;

        int GetSwingIndex() const { return m_swing; }
        int GetState() const { return m_pendingEvent; }

    private:
        void Step();
        void LaunchFragments();

        cScene8& m_scene;
        int m_swing = -1;
    };

    cScene8();
    ~cScene8() override;

    void Init() override;
    void Start() override;
    void Update() override;

    Machete& GetMachete() { return m_machete; }
    cVideo& GetSmokeVideo() { return m_smoke; }
    cVideo& GetCutsceneVideo() { return m_cutscene; }
    cVideo& GetOpeningHead() { return m_openingHead; }
    cVideo& GetCobwebHead() { return m_cobwebHead; }
    // The fireflies over the open door this visit.
    int GetFireflyCount() const;
    // The camera's running move, or null.
    const sCameraKeyframe* GetCameraTarget() const { return m_cameraTo; }

    // The arm positions of the four strokes, logical pixels.
    static const sPathPoint kArmPositions[4];

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    friend class Machete;

    void Fade(int id, float from, float to, float seconds, int easing = 0);
    void Fade(iGUIComponent* c, float from, float to, float seconds, int easing = 0);
    void SparkleAt(int id, Vec2 world);

    void LoadTextures();
    void BuildBackground();
    void BuildCobweb();
    void BuildSparkEmitter(int id, int n, int r, int g, int b, float lifeMin, float lifeMax, float riseMin,
                           float riseMax, const int (*polygon)[2], int count);
    void BuildForeground();
    void BuildFigures();
    void BuildTrees();
    void BuildHotlinks();
    void BuildLightPulse();
    void BuildCutscene(bool firstVisit);
    void SetUpHints();
    bool AllDisksUsed() const;

    void BurnCobweb();
    void CutVines();
    void OnVinesClick();
    void FlyVineFragment(const sPathPoint* path, int k);
    void OnDialogueEnded(void* data, int param);
    void PulseRays(int row, bool brighten);
    void TiltEars(float seconds, bool out);

    void UpdateSway(float t);
    void UpdateGlows();
    void UpdateDozingFigure(float t);
    void UpdateCamera();

    cMeshRipple* m_ripples[3] = {};
    cSceneDust* m_dust = nullptr;
    cVideo m_smoke;
    cVideo m_cutscene;
    cVideo m_openingHead;
    cVideo m_cobwebHead;
    Machete m_machete;
    cEventTimer m_cameraTimer;
    const sCameraKeyframe* m_cameraFrom = nullptr;
    const sCameraKeyframe* m_cameraTo = nullptr;
    cVFXFireflySwarm* m_fireflies = nullptr;
    // Kept for the run once taken: the rest positions of the rays and shadows that follow the
    // left tree's lowest leaves, and the blade's drawn width.
    std::optional<Vec2> m_followerRest[5];
    float m_bladeWidth = -1.0f;
};
