#pragma once
#include "Engine/dev/core/cTimer.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/cHandBuiltScene.h"

class cLibtheoraPlayer;
class cSceneBuilder;

// The fountain garden: the location with its opening, the kings table close-up (crowns,
// flying rings, the machete on the branch) and the golden panel close-up that leads to
// scene 58.
class cScene9 : public cHandBuiltScene {
public:
    // Private events, ScenePrivateEvent(9, k).
    enum {
        kBack = 0, kScepterReady = 2, kTwoRingsHandedOver = 3, kRedFlight = 4, kBlueFlight = 5,
        kTableHotspot = 7, kPanelHotspot = 8, kFitHeart = 9, kFitFeather = 10, kPanelSolved = 11,
        kFeatherShown = 12, kHeartShown = 13, kTriangleSlide = 14, kOpeningReady = 15, kTremble = 16,
        kPanelClick = 17, kPanelComment = 18, kBranch = 19, kSwing1 = 20, kSwing2 = 21, kSwing3 = 22,
        kSwing4 = 23, kBlow = 24, kBranchFalls = 25, kBranchFades = 26, kThreadHanded = 27,
        kBronzeStand = 28, kGoldenStand = 29, kBronzePlaced = 30, kGoldenPlaced = 31, kScepterTaken = 32,
        kTableDone = 33, kLittleStone = 35, kBigStone = 36, kStandComment = 41, kFairy = 42,
        kFlashSlots = 43, kFlashDone = 44, kRingsClick = 45, kTwoRingsRed = 46, kRedIdleDone = 47,
        kTwoRingsBlue = 48, kBlueIdleDone = 49, kFairyDone = 50, kFlare = 51, kFlareStep = 52,
        kFlareDone = 53, kGlowPulse = 54, kFirstFigure = 55, kSecondFigure = 56,
    };
    static constexpr int kFairyDialogue = 3039;
    static constexpr int kFountainFire = 3065;
    static constexpr int kLampFire = 3038;
    static constexpr int kSmoke = 3023;
    static constexpr int kTwoRingsIdle = 3016;
    static constexpr int kRedIdle = 3022;
    static constexpr int kBlueIdle = 3021;
    static constexpr int kFlareSteps = 6;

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
    void Release() override;
    void OnEvent(int eventId, void* data, int param) override;

    // The player of a dialogue's video made in this visit, or null.
    cLibtheoraPlayer* Player(int dialogueId) const;
    iGUIComponent* AddLocationVideo(cSceneBuilder* b, int id, const wchar_t* clip, const wchar_t* texture, Vec2 at,
                                    bool alpha, int pixels);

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
    void OnPanelClick(void* data, int param);
    void OnPanelSolved(void* data, int param);
    void OnTriangleSlide(void* data, int param);
    void OnFlashSlots();
    void OnMachete(int k, int param);
    void OnScepterTaken(void* data, int param);
    void OnTableDone();
    void OnHint();
    void UpdateFlare();
    void UpdateTremble();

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

    cTimer m_flareTimers[kFlareSteps];
    bool m_flareRunning = false;
    bool m_flareStepRunning[kFlareSteps] = {};
};
