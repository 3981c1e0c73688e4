#pragma once
#include "Engine/dev/core/cTimer.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/cHandBuiltScene.h"

#include <optional>

class cLibtheoraPlayer;
class cMesh;
class cMeshRipple;
class cSceneBuilder;
class cSceneDust;

// The fountain garden: the location with its opening, the kings table close-up (crowns,
// flying rings, the machete on the branch) and the golden panel close-up that leads to
// scene 58.
class cScene9 : public cHandBuiltScene {
public:
    // Private events, ScenePrivateEvent(9, k).
    enum {
        kBack = 0, kDialoguePicture = 1, kScepterReady = 2, kRays = 6, kTwoRingsHandedOver = 3, kRedFlight = 4, kBlueFlight = 5,
        kTableHotspot = 7, kPanelHotspot = 8, kFitHeart = 9, kFitFeather = 10, kPanelSolved = 11,
        kFeatherShown = 12, kHeartShown = 13, kTriangleSlide = 14, kOpeningReady = 15, kTremble = 16,
        kPanelClick = 17, kPanelComment = 18, kBranch = 19, kSwing1 = 20, kSwing2 = 21, kSwing3 = 22,
        kSwing4 = 23, kBlow = 24, kBranchFalls = 25, kBranchFades = 26, kThreadHanded = 27,
        kBronzeStand = 28, kGoldenStand = 29, kBronzePlaced = 30, kGoldenPlaced = 31, kScepterTaken = 32,
        kTableDone = 33, kTableRays = 34, kLittleStone = 35, kBigStone = 36, kGreenBob = 37,
        kRedBob = 38, kBlueBob = 39, kStartBobbing = 40, kStandComment = 41, kFairy = 42,
        kFlashSlots = 43, kFlashDone = 44, kRingsClick = 45, kTwoRingsRed = 46, kRedIdleDone = 47,
        kTwoRingsBlue = 48, kBlueIdleDone = 49, kFairyDone = 50, kFlare = 51, kFlareStep = 52,
        kFlareDone = 53, kGlowPulse = 54, kFirstFigure = 55, kSecondFigure = 56,
    };
    // Record bits.
    enum {
        kBitHeart = 0,         // the golden heart sits in the panel
        kBitFeather = 1,       // the golden feather sits in the panel
        kBitBranchCut = 2,     // the machete cut the branch
        kBitThreadHanded = 3,  // the web thread flew to the bag
        kBitBronzePlaced = 4,  // the bronze crown is on its stand (the red ring flew)
        kBitGoldenPlaced = 5,  // the golden crown is on its stand (the blue ring flew)
        kBitScepterTaken = 6,  // the scepter ball was taken
        kBitOpeningSeen = 7,   // the first visit's opening played
        kBitFirstFigure = 8,   // the collectible figures were found
        kBitSecondFigure = 9,
    };
    static constexpr int kMelody = 9000;
    static constexpr int kFairyDialogue = 3039;
    static constexpr int kFountainFire = 3065;
    static constexpr int kLampFire = 3038;
    static constexpr int kSmoke = 3023;
    static constexpr int kTwoRingsIdle = 3016;
    static constexpr int kRedIdle = 3022;
    static constexpr int kBlueIdle = 3021;
    static constexpr int kFlareSteps = 6;
    static constexpr int kRedFlightClip = 3019;
    static constexpr int kBlueFlightClip = 3020;
    // Component ids of the particle emitters: the location's, the panel's sparks and the kings
    // table's.
    static constexpr int kLocationEmitters[2] = {0, 1};
    static constexpr int kPanelEmitters[2] = {2, 3};
    static constexpr int kTableEmitters[2] = {4, 5};
    // The meshes that ripple, in the order Update advances them.
    static constexpr int kRippleMeshes[5] = {115, 116, 119, 118, 123};
    static constexpr int kFirstDustWindow = 5250;
    // Every clip the scene plays as a dialogue.
    static constexpr int kSceneDialogues[14] = {3015, 3016, 3017, 3018, 3019, 3020, 3021,
                                                3022, 3023, 3036, 3037, 3038, 3039, 3065};

    // One corner tween of the fountain fire's flare.
    struct sFlareStep {
        float delay;
        int corner;
        Vec2 from, to;
    };
    static const sFlareStep kFlareTable[kFlareSteps];
    static constexpr float kFlareStepSeconds = 1.0f;
    static constexpr int kFlareEasing = 104;

    cScene9();
    ~cScene9() override;

    void Init() override;
    void Start() override;
    void Update() override;

    // The player of a dialogue's video made in this visit, or null.
    cLibtheoraPlayer* Player(int dialogueId) const;
    iGUIComponent* AddLocationVideo(cSceneBuilder* b, int id, const wchar_t* clip, const wchar_t* texture, Vec2 at,
                                    bool alpha, int pixels);

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void BuildLocation();
    void BuildKingsTable();
    void BuildPanel();
    void RestoreKingsTable();
    void StartRingDialogues();

    void OnCrownStand(bool bronze);
    void OnCrownPlaced(bool bronze);
    void HandOver(int idleDialogue, int event);
    void OnTwoRingsHandedOver();
    void OnPanelClick();
    void OnPanelSolved(void* data, int param);
    void OnTriangleSlide(void* data, int param);
    void OnFlashSlots();
    void OnMachete(int k, int param);
    void OnScepterTaken(void* data, int param);
    void OnTableDone();
    void SetUpHints();
    void UpdateFlare();
    void UpdateTremble();

    // The location's and the kings table's idle life (cScene9Ambience.cpp).
    void PrepareDust();
    void AddLocationEmitters();
    void AddTableEmitters();
    void AddPanelEmitters();
    void StartSways();
    void OnRays(int param);
    void OnTableRays(int param);
    void OnBob(int k);
    void OnStartBobbing(int param);
    cMesh* AddRippleMesh(int slot, const wchar_t* file, float px, float py, int width, int height, int resolution);

    void Show(int k, int id, bool visible = true);
    void Enable(int k, int id, bool enabled = true);
    void Fade(int k, int id, float to, float seconds, int easing = 0);

    cSceneBuilder* m_location = nullptr;
    cSceneBuilder* m_table = nullptr;
    cSceneBuilder* m_panel = nullptr;

    cSparkleInfo m_sparkles[12] = {};
    cTimer m_trembleClock;
    Vec2 m_trembleStep;
    bool m_trembling = false;
    bool m_flashing = false;

    // Dust layers C, B, A in the order they are spawned.
    cSceneDust* m_dust = nullptr;
    cMeshRipple* m_ripples[5] = {};
    // The green ring keeps the rest position it had when it first bobbed in the run.
    std::optional<Vec2> m_greenRest;
    bool m_redBobbing = false;
    bool m_blueBobbing = false;

    cTimer m_flareTimers[kFlareSteps];
    bool m_flareRunning = false;
    bool m_flareStepRunning[kFlareSteps] = {};
};
