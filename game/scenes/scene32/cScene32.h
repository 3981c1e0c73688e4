#pragma once
#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/sceneUtils.h"

#include <array>
#include <initializer_list>
#include <memory>

class cHotlink;
class cSceneBuilder;
struct sHotlinkDesc;
class cUVScroller;

// The rock garden under an open sky: two levitating rocks with their glows, a broken right
// column and a left one, bushes, a broken clock in the rock face, a hidden compartment and,
// later, the griffon on the roof at the right. Four close-ups: the pendulum-clock wall, the
// sun-clock wall, the spiked bush that hides a lens, and the griffon. The back button leads to
// the observatory (scene 31), two north hotspots to the mirror room (scene 33).
class cScene32 : public cHandBuiltScene {
public:
    // Views (groups 152900-152904).
    static constexpr int kLocation = 0;
    static constexpr int kPendulumWall = 1;
    static constexpr int kSunWall = 2;
    static constexpr int kBush = 3;
    static constexpr int kGriffon = 4;

    // Private steps (ScenePrivateEvent(32, k)).
    enum : int {
        kBackClick = 0,
        kPendulumSwingA = 1,
        kPendulumSwingB = 2,
        kRightRockDown = 3,
        kRightRockUp = 4,
        kLeftRockDown = 5,
        kLeftRockUp = 6,
        kOpenPendulumWall = 7,
        kOpenSunWall = 8,
        kOpenBush = 9,
        kSunLightUp = 10,
        kSunLightDown = 11,
        kSunLight2Up = 12,
        kSunLight2Down = 13,
        kSunGearsClick = 14,
        kSunClockDone = 15,
        kSunWallLeaves = 16,
        kRightRockBobDown = 17,
        kRightRockBobUp = 18,
        kLeftRockBobDown = 19,
        kLeftRockBobUp = 20,
        kSunRay = 21,
        kRightBranchFalls = 22,
        kRightBranchFades = 23,
        kMiddleBranchFalls = 24,
        kMiddleBranchFades = 25,
        kLeftBranchFalls = 26,
        kLeftBranchFades = 27,
        kBushGearsClick = 28,
        kShardAppears = 29, // 29-36: the legs of the shard's flight
        kShardLastLeg = 36,
        kShardFades = 37,
        kLensClick = 38,
        kLensTakeable = 39,
        kPendulumLightUp = 40,
        kPendulumLightDown = 41,
        kPendulumGearsClick = 42,
        kPendulumHung = 43,
        kRockMaskSinks = 44,
        kCompartmentShown = 45,
        kFigurineClick = 46,
        kFigurineTakeable = 47,
        kPendulumRevealOn = 49,
        kPendulumRevealOff = 50,
        kSunLightRevealOn = 51,
        kSunLightRevealOff = 52,
        kBushOpens = 53,
        kBushGlowUp = 54,
        kBushGlowDown = 55,
        kLeverClick = 56,
        kOpenGriffon = 57,
        kGriffonArrival = 58,
        kGriffonLands = 59,
        kGriffonIdles = 60,
        kJaneLine = 61,
        kKickWaits = 62,
        kKick = 63,
        kKickEnds = 64,
        kStarFalls = 65,
        kStarOrder = 66,
        kStarClick = 67,
        kStarTakeable = 68,
        kCameraPath = 70, // data: the path's first node
        kCameraLeg = 71,
        kCameraLegEnded = 72,
        kJaneLineEnded = 74,
        kSnakeClick = 75,
        kFigurePress = 76,
        kLastStep = 76,
    };

    // Inventory objects.
    static constexpr int kMetalSnake = 500099;
    static constexpr int kClockPendulum = 500100;
    static constexpr int kSunClockPiece = 500101;
    static constexpr int kLens = 500103;
    static constexpr int kSaturnFigurine = 500106;
    static constexpr int kCrystalStar = 500152;
    static constexpr int kGlassShard = 500156;

    // Bits of the scene record.
    static constexpr int kBitStarTaken = 0;
    static constexpr int kBitGriffonOpened = 1;
    static constexpr int kBitGriffonArrived = 2;
    static constexpr int kBitSunClockDone = 3;
    static constexpr int kBitBushCut = 4;
    static constexpr int kBitLensTaken = 5;
    static constexpr int kBitPendulumHung = 6;
    static constexpr int kBitFigurineTaken = 7;
    static constexpr int kBitLeverPulled = 8;

    static constexpr int kMelody = 32000;
    static constexpr int kVoiceLine = 3041;
    static constexpr int kDialogue = 3040;
    static constexpr int kFirstDustId = 5250;
    static constexpr int kCameraLayer = 1000;
    // The griffon's kick is heard through this shared id (param 0).
    static constexpr int kKickSoundEvent = 108087;

    // A camera path: the points are pixel offsets and a scale; each node waits, then moves
    // to its point over its duration; the last node has no point.
    struct sCameraPoint {
        int x;
        int y;
        float scale;
    };
    struct sCameraNode {
        float wait;
        const sCameraPoint* point;
        float duration;
    };
    static const sCameraNode kArrivalPath[5];

    // The sparkle records, by the spot they mark.
    enum eSparkle : int {
        kSparkleLever,
        kSparkleFigurine,
        kSparklePendulumGears,
        kSparkleLens,
        kSparkleBushGears,
        kSparkleSunGears,
        kSparkleBushZoom,
        kSparkleSunZoom,
        kSparklePendulumZoom,
        kSparkleSnake,
        kSparkleGriffonZoom,
        kSparkleStar,
        kSparkleCount
    };

    cScene32();
    ~cScene32() override;

    void Init() override;
    void Start() override;
    void Update() override;

    // Moves the nine rocks of the sun-clock wall by this frame's share of their sine.
    void WobbleSunWallRocks(float t);
    // One step of the griffon's camera path; nothing while no leg moves.
    void UpdateCameraPath();

    // The grown griffon has arrived here, so it is no longer in scene 20's nest.
    static bool HasGriffonArrived() { return SceneRecordBit(32, kBitGriffonArrived); }

    bool IsStarHintEnabled() const { return m_starHintEnabled; }
    bool IsJaneLineRunning() const { return m_janeLineRunning; }
    const sCameraNode* GetCameraFrom() const { return m_cameraFrom; }
    const sCameraNode* GetCameraTo() const { return m_cameraTo; }
    bool IsSunClockDone() const { return m_sunClockDone; }
    bool IsPendulumClockDone() const { return m_pendulumClockDone; }
    int GetCropCount() const;
    cSparkleInfo& Sparkle(eSparkle s) { return m_sparkles[static_cast<size_t>(s)]; }

protected:
    void OnStep(int k, void* data, int param) override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void SetHintRows();
    // Building (Init).
    void BuildLocation();
    void BuildLocationHotspots();
    void BuildPendulumWall();
    void BuildSunWall();
    void BuildBush();
    void BuildGriffon();
    void BuildEmitters();
    void BuildDialogueAnchor();
    void AddPolygonEmitter(int id, int view, const wchar_t* texture, std::initializer_list<Vec2> points, float interval,
                           int rate, int count, int max, float alpha, bool started);
    void StartSparkle(cSceneBuilder* b, eSparkle s, int windowId, float x, float y);
    // A hot spot of the builder's group that takes items: the step k with the item target tag,
    // and its sparkle at (x, y); null without a builder or a hot spot.
    cHotlink* AddItemSpot(cSceneBuilder* b, const sHotlinkDesc& desc, int k, eSparkle s, float x, float y);

    // Start.
    void StartSways();
    void RestoreBush();
    void RestoreLens();
    void RestoreLever();
    void RestoreGriffon();
    void RestoreStar();
    void MakeCrops();

    // The ambient loops; false for a step they do not own.
    bool OnAmbientStep(int k, int param);
    void SunRay(int r);
    void MoveBy(int k, int id, float dy, float seconds, int easing);
    void FadeTo(int k, int id, float to, float seconds, int easing, int doneStep = -1);
    void FadeEmitterTo(int k, int id, float to, float seconds, int easing);
    void RotateAbout(int k, int id, float x, float y, float from, float to, float seconds, int easing, int doneStep);

    // The restored or live ends of the two clock walls.
    void SunClockDone(int param);
    void PendulumHung(int param);

    // The two clock walls and the bush (false for a step they do not own).
    bool OnWallStep(int k, void* data, int param);
    void SunGearsClicked();
    void PendulumGearsClicked();
    void LeverPulled();
    void BushGearsClicked();
    void ShardLeg(int k);
    void BranchFalls(int branch, std::initializer_list<int> leaves, float dx, Vec2 pivot, float turn, int fades,
                     float fadeDelay);
    void FadeOut(int k, std::initializer_list<int> ids, float seconds);
    void OnCloseUpClosed();

    // The griffon: its arrival, the camera, the close-up and the star (false for a step they
    // do not own).
    bool OnGriffonStep(int k, void* data, int param);
    void GriffonArrives();
    void KickWaits();
    void StarFalls();

    // Navigation and pick-ups.
    void OpenView(int k, int mapInterest);

    bool m_janeLineRunning = false;
    cEventTimer m_cameraTimer;
    const sCameraNode* m_cameraFrom = nullptr;
    const sCameraNode* m_cameraTo = nullptr;
    bool m_starHintEnabled = false;
    std::unique_ptr<cUVScroller> m_brokenGlowCrop;
    cTimer m_brokenGlowTimer;
    bool m_brokenGlowRevealing = false;
    std::unique_ptr<cUVScroller> m_sunLightCrop;
    cTimer m_sunLightTimer;
    bool m_sunLightRevealing = false;
    std::unique_ptr<cUVScroller> m_pendulumLightCrop;
    std::unique_ptr<cUVScroller> m_pendulumLight2Crop;
    cTimer m_pendulumLightTimer;
    bool m_pendulumLightRevealing = false;
    std::unique_ptr<cUVScroller> m_rockMaskCrop;
    float m_rockMaskTop = 0.0f;
    bool m_rockMaskSinking = false;
    bool m_sunClockDone = false;
    bool m_pendulumClockDone = false;
    std::array<cSparkleInfo, kSparkleCount> m_sparkles;
    std::array<cSceneBuilder*, 5> m_builders{};
};
