#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/gui/cMeshGrid16.h"
#include "Engine/dev/video/cVideo.h"
#include "Engine/dev/vfx/cFloatingParticleArray.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/Ragdoll.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenes/scene02/cScene2Glints.h"

#include <optional>

class cHotlink;
class cMesh;
class cWindow;

// The river: a carnivorous plant rises out of its pit and guards the two upper exits until the
// weed killer withers it; a phoenix on the branch over a nest flies into a cage baited with
// seed; a ferret dozes on the bank until the net catches it; a knife in the grass and the first
// part of the weed-killer recipe under a rock. Four close-ups: the nest, the knife, the ferret
// and the paper. Every window is made directly with the GUI manager's factories, on layer 0
// in drawing order (the three videos on their own layer).
class cScene2 : public cHandBuiltScene {
public:
    // Views (group 122900 + k).
    static constexpr int kLocation = 0;
    static constexpr int kNestView = 1;
    static constexpr int kKnifeView = 2;
    static constexpr int kFerretView = 3;
    static constexpr int kPaperView = 4;

    // Private events, 122000 + k.
    enum : int {
        kStopCutscene = 0,
        kExitNorthWest = 1,
        kExitNorthEast = 2,
        kPlantClick = 4,
        kBreathStart = 5,
        kBreathStop = 6,
        kPhoenixClick = 7,
        kTailSwingStart = 8,
        kTailSwingStep = 9,
        kHeadTurned = 10,
        kHeadBack = 11,
        kOpenNest = 12,
        kOpenKnife = 13,
        kOpenFerret = 14,
        kOpenPaper = 15,
        kKnifeTake = 16,
        kEarLoop = 17,
        kFerretClick = 19,
        kPaperTake = 20,
        kBlinkLoop = 21,
        kEyesShut = 22,
        kEyesOpen = 23,
        kBreatheIn = 24,
        kBreatheOut = 25,
        kTwitchLeft = 26,
        kTwitchRight = 27,
        kStopTwitchLeft = 28,
        kStopTwitchRight = 29,
        kHandleTake = 30,
        kCageSpot = 31,
        kCageClick = 32,
        kLidShut = 33,
        kFlashFade = 34,
        kSeedVanish = 35,
        kCageOffered = 36,
        kCloseKnife = 37,
        kCloseNest = 38,
        kComment = 40,
        kFigure1 = 41,
        kFigure2 = 42,
        kDialogue = 43,
        kCutsceneBegin = 44,
        kCutsceneIn = 45,
        kCutsceneOut = 46,
        kCurtainIn = 47,
        kCurtainOut = 48,
        kHidePicture = 49,
    };

    // Bits of the scene record.
    static constexpr int kBitVisited = 0;
    static constexpr int kBitPlantWithered = 1;
    static constexpr int kBitKnifeTaken = 2;
    static constexpr int kBitFerretCaught = 3;
    static constexpr int kBitHandleTaken = 4;
    static constexpr int kBitPaperTaken = 5;
    static constexpr int kBitCagePlaced = 6;
    static constexpr int kBitSeedInCage = 7;
    static constexpr int kBitPhoenixCaught = 8;

    // Inventory objects.
    static constexpr int kNet = 500001;
    static constexpr int kKnife = 500008;
    static constexpr int kHandle = 500009;
    static constexpr int kFerret = 500016;
    static constexpr int kWeedKiller = 500020;
    static constexpr int kBirdCage = 500022;
    static constexpr int kBirdSeed = 500023;
    static constexpr int kCagedPhoenix = 500024;

    static constexpr int kDialogueId = 5014;
    static constexpr int kMelody = 2001;
    static constexpr int kTutorialShow = 108066;
    static constexpr int kTutorialDoneBit = 11;

    // The cage windows each list of ShowCage brings in (zero-terminated).
    static const int kOpenCage[5];
    static const int kShutCage[6];
    static const int kNoCage[1];

    // The carnivorous plant: 13 segments (stem 0-2, living head 3-7, withered head 8-12) whose
    // angles live in holder windows 35-47.
    class Plant : public Ragdoll {
    public:
        static constexpr int kSegments = 13;
        static constexpr int kFirstHolder = 35;

        explicit Plant(cScene2& scene) : m_scene(scene) {}

        // Init: the base's defaults, its own values, the segment count, holders and pose table.
        void Setup(int groupId);
        // Once every window of the plant exists.
        void BindSegments();
        void OnCallback(int param) override;
        void Update(float t) override;

        // A click on an upper exit, or on the plant with anything but the weed killer: a lunge,
        // unless the last one was too recent.
        void Threaten();
        // A click on the plant.
        void UseItem();
        // The pose at once, with the state.
        void Pose(const float* values, int state) { SetSegmentOffsets(values, state); }
        void SetSway(float amplitude) { m_sway = amplitude; }
        float GetSway() const { return m_sway; }
        int GetState() const { return m_pendingEvent; }

        static const float* Rest();
        static const float* Buried();

    private:
        void Step();
        void FadeIn();
        void Rise();
        void EnableHotlink();
        void StartBite();
        void Wither();

        cScene2& m_scene;
        float m_periodFactor = 4.0f;
        float m_sway = -1.0f;
        float m_lastLunge = 0.0f;
        bool m_hasLunged = false;
    };

    // The flying phoenix: body, two three-piece wings and the tail (holders 49-56), carried
    // along its flight by the invisible window 80.
    class Bird : public Ragdoll {
    public:
        static constexpr int kSegments = 8;
        static constexpr int kFirstHolder = 49;
        static constexpr int kCarrier = 80;

        explicit Bird(cScene2& scene) : m_scene(scene) {}

        void Setup(int groupId);
        void BindSegments();
        void OnCallback(int param) override;
        void Update(float t) override;
        void NudgePose(float degrees) override;

        // The perched pictures take no clicks for a moment (they are enabled again by
        // callback 10).
        void RefreshPerched();
        // "need_bird_seed_1" and "need_bird_seed_2" in turn.
        void ShowSeedComment();
        int GetState() const { return m_pendingEvent; }
        float GetTailDamping() const { return m_tailDamping; }
        void SetTailDamping(float damping) { m_tailDamping = damping; }

    private:
        void Step();
        void TakeOff();
        void ShowNest();
        void LandInCage();
        void DropIntoCage();
        void EnablePerched(bool on);

        cScene2& m_scene;
        float m_tailDamping = -1.0f;
        int m_seedToggle = 0;
    };

    cScene2();
    ~cScene2() override;

    void Init() override;
    void Start() override;
    void Update() override;

    Plant& GetPlant() { return *m_plant; }
    Bird& GetBird() { return *m_bird; }
    const cScene2Glints& GetGlints() const { return *m_glints; }
    const TutorialStepParams& GetTutorialRecord() const { return m_step; }

    // Every cage window to alpha 0, then those of the list to 1: at once, or fading from the
    // current alpha over 0.5 s.
    void ShowCage(const int* ids, bool instant);
    // The centre of a location window along a Bezier curve from where it is through the
    // logical points (the first three make the curve, the others extend it), easing 100.
    void FlyAlong(int windowId, const Vec2* points, int count, float seconds);

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    // What a visit makes for the river's ambience, ended with the visit.
    struct sAmbience {
        cMeshRipple ripples[3];
        sFloatingParticleIds dustIds;
        cFloatingParticleArray dustA;
        cFloatingParticleArray dustB;
        cFloatingParticleArray dustC;
        // Feathers, the paper in the location and in its close-up.
        cMeshGrid16 windGrids[8];
    };

    // The width of that many logical pixels in world units.
    static float PixelWidth(float pixels);
    void Reorder(int id, int otherId, bool after);
    // Shows only a pixel rectangle of the picture of view k's window id.
    void ShowSourceRect(int k, int id, int left, int top, int right, int bottom);

    void LoadTextures();
    void BuildDust();
    void BuildWater();
    void BuildScenery();
    void BuildPlant();
    void BuildFerretOnBank();
    void BuildPhoenix();
    void BuildCage();
    void BuildKnifeView();
    void BuildFerretView();
    void BuildNestView();
    void BuildPaperView();
    void BuildExits();
    void BuildVideos();
    void FillTutorialStep();

    void StartFromRecord(bool wasVisited);
    void StartFirstVisit();
    void OpenView(int k, int interest);
    void SwingTail(float degrees);
    void CatchFerret(int param);
    void TakePaper();
    void PlaceCage();
    void PutSeedInCage();
    void UseCage();
    // What a solved step leaves behind, when it is solved and on the visits after.
    void ShowCagePlaced(bool instant);
    void ShowCageTaken();
    void SetHintTable();

    void UpdateFerret(float t);
    void UpdateSways(float t);
    void UpdateWind(float t);

    TutorialStepParams m_step;
    cVideo m_smoke;
    cVideo m_dialogue;
    cVideo m_cutscene;
    cTimer m_clock;
    // Made for every visit.
    sAmbience* m_ambience = nullptr;
    cScene2Glints* m_glints = nullptr;
    Plant* m_plant = nullptr;
    Bird* m_bird = nullptr;
    // The ferret close-up's rest centres, taken on the first frame of the run: the windows are
    // built at the same places on every visit.
    std::optional<Vec2> m_ferretCentres[8];
    // The ferret close-up's animated windows, found once a visit.
    iGUIComponent* m_ferretParts[8] = {};
    // The tree and the knife close-up's flowers.
    iGUIComponent* m_swaying[6] = {};
    HudRect m_ignoreRect;
};
