#pragma once
#include "Engine/dev/gui/cMeshGrid16.h"
#include "Engine/dev/video/cVideo.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "game/scenekit/FloatingParticleSets.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/sceneUtils.h"

#include <array>
#include <span>

class cEmitter;
class cVFXFireflySwarm;

// Workshop of the bonus chapter: a giant snail lies before the worktable until it has been fed
// a carrot and combed, then crawls aside and sleeps; the bowl on the floor can then be taken.
// The door at the right is frozen and bolted: boiled water thaws the ice, the bolt is pulled and
// the open door leads to the hidden-object round of scene 96.
class cScene84 : public cHandBuiltScene {
public:
    static constexpr int kLocation = 0;
    static constexpr int kWorktable = 1;
    static constexpr int kDoor = 2;
    static constexpr int kInstructions = 3;

    // Private steps (ScenePrivateEvent(84, k)).
    enum : int {
        kTableClick = 0,
        kDoorClick = 1,
        kFigure1Press = 2,
        kFigure2Press = 3,
        kClearSnailGuard = 4,
        kBowlClick = 5,
        kTableReachable = 6,
        kJaneRemark = 7,
        kSnailOutline = 8,
        kFrontView = 9,
        kBackView = 10,
        kTidyView = 11,
        kEyesOut = 12,
        kEyesBack = 13,
        kEyesReset = 14,
        kSnailClick = 15,
        kCarrotPlaceClick = 16,
        kSleepingClick = 17,
        kFeedBegins = 18,
        kChew = 19,
        kEatingSparkleOn = 20,
        kEatingSparkleOff = 21,
        kCarrotsFade = 22,
        kCombBegins = 23,
        kTreatDone = 24,
        kCrawl = 25,
        kCrawlPart = 26,
        kCrawlDone = 27,
        kFallAsleep = 28,
        kAsleep = 29,
        kCombToStroke = 30,
        kCombStroke = 31,
        kCombTidies = 32,
        kCombAway = 33,
        // The worktable close-up's steps (kCloseCheck .. kToolBack) belong to its bench.
        kCloseCheck = 34,
        kToolSpotEnter = 35,
        kToolSpotLeave = 36,
        kInstructionsEnlarged = 44,
        kTableRefresh = 81,
        kToolBack = 85,
        kIceClick = 86,
        kIceMelted = 87,
        kBoltClick = 88,
        kSteamGone = 89,
        kDoorOpens = 90,
    };

    static constexpr int kComb = 500145;
    static constexpr int kCarrot = 500173;
    static constexpr int kBowl = 500174;
    static constexpr int kBoiledWater = 500175;
    static constexpr int kHorseshoe = 500184;
    static constexpr int kTuningFork = 500185;
    static constexpr int kLockFragment = 500186;
    static constexpr int kLeatherStraps = 500188;
    static constexpr int kSnowshoeFrames = 500189;
    static constexpr int kSnowshoes = 500195;

    static constexpr int kBitJaneRemark = 0;
    static constexpr int kBitDoorOpen = 11;

    static constexpr int kInterestWayTo96 = 0;
    static constexpr int kInterestSnowshoes = 1;
    static constexpr int kInterestTuningFork = 2;
    static constexpr int kInterestLockFragment = 3;
    static constexpr int kInterestComb = 4;
    static constexpr int kInterestCarrot = 5;
    static constexpr int kInterestDoor = 6;

    static constexpr int kJaneDialogue = 5100;
    static constexpr int kFeyDialogue = 5101;
    static constexpr int kSoundSnailNo = 546;
    static constexpr int kSoundComb = 547;
    static constexpr int kSoundCarrot = 548;
    static constexpr int kSoundSnailLeaves = 549;
    static constexpr int kSoundIce = 550;
    static constexpr int kSoundWater = 551;
    static constexpr int kSoundBolt = 552;

    // Hot spots and windows the tests and the play-through reach.
    static constexpr int kTableSpot = 0;
    static constexpr int kDoorSpot = 1;
    static constexpr int kSnailSpot = 2;
    static constexpr int kCarrotPlaceSpot = 3;
    static constexpr int kSleepingSpot = 4;
    static constexpr int kExitSpot = 5;
    static constexpr int kIceSpot = 132;
    static constexpr int kBoltSpot = 133;
    static constexpr int kBreathControl = 35;
    static constexpr int kCombAtWork = 42;

    // Snail states.
    static constexpr int kAwake = 0;
    static constexpr int kCrawling = 1;
    static constexpr int kEating = 2;
    static constexpr int kSleeping = 3;

    static constexpr int kStepPixels = 67;

    // Scene 83 reads it: the bolt is pulled and the door stands open.
    static bool DoorIsOpen() { return SceneRecordBit(84, kBitDoorOpen); }

    static int SnailState() { return s_snailState; }
    static int SnailSteps() { return s_steps; }
    static const cMeshGrid16& WobbleGrid(int row) { return s_wobbleGrids[static_cast<std::size_t>(row)]; }
    const cVFXFireflySwarm* Fireflies() const { return m_fireflies; }

    cScene84();

    void Init() override;
    void Start() override;
    void Update() override;
    void Release() override;

protected:
    void OnStep(int k, void* data, int param) override;
    void OnHintRequest() override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    static bool Scene96Visited() { return WasSceneVisited(96); }

    void BuildLocation();
    void BuildSnail();
    void BuildLocationSpots();
    void BuildDoor();
    void BuildVideos();
    void MakeEmitters(int k, int firstRow, int lastRow);

    void RestoreSnail();
    void RestoreDoor();

    // The worktable close-up's own hint; false while it has nothing to show.
    bool FindTableHint(int& px, int& py) const;
    // Exit 5, the fireflies and map interest 0, while scene 96 is unvisited.
    void OpenWayToScene96();
    void OpenCloseUpHolding(int k);

    void OnTableClick();
    void OnIce();
    void OnSnailClick(bool fromCarrotPlace);
    void Feed();
    void Crawl(int steps);
    void FallAsleep(bool atOnce);
    void TreatDone();
    void Chew(int left);
    void CombStroke(int k);
    void OpenDoor(bool atOnce);

    void RotateEyes(bool out, float seconds, bool fromCurrent);
    void SetPartsShown(std::span<const int> ids, bool on);

    cEmitter* Emitter(int k, int id);
    void StartEmitter(int k, int id, bool on);

    void UpdateLights(float t);
    void UpdateRibbons(float t);
    void UpdateWobble(float t);
    void UpdateBreathing(float t);

    FloatingParticleSets m_snow;
    std::array<cMeshGrid16, 3> m_ribbons;
    cMeshRipple m_canopy;
    cMeshRipple m_body;
    cVFXFireflySwarm* m_fireflies = nullptr;
    cVideo m_jane;
    cVideo m_fey;
    Vec2 m_combSize{};

    static std::array<cMeshGrid16, 20> s_wobbleGrids;
    static bool s_snailGuard;
    static int s_steps;
    static int s_snailState;
    static bool s_doorToggle;
    // The worktable's tool statics; its bench reads and writes them.
    static int s_hoveredTool;
    static float s_pickUpTime;
    static int s_heldTool;
    static bool s_toolBusy;
    static bool s_instructionsAnimating;
};
