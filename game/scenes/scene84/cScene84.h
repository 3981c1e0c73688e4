#pragma once
#include "Engine/dev/gui/cGridFalloff.h"
#include "Engine/dev/gui/cMeshGrid16.h"
#include "Engine/dev/video/cVideo.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "game/scenekit/FloatingParticleSets.h"
#include "game/scenekit/Ragdoll.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/sceneUtils.h"

#include <array>
#include <span>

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
        kDrawerClick = 37,
        kDrawerOpens = 38,
        kForkClick = 39,
        kFragmentClick = 40,
        kSnowshoesClick = 41,
        kBenchClick = 42,
        kInstructionsClick = 43,
        kInstructionsEnlarged = 44,
        kStrapPress = 45,
        kAwlPress = 46,
        kAwlBack = 47,
        kAwlHome = 48,
        kScissorsPress = 49,
        kScissorsBack = 50,
        kScissorsHome = 51,
        kNeedlePress = 52,
        kNeedleBack = 53,
        kNeedleHome = 54,
        kNeedleReshown = 55,
        kAwlTarget = 56,
        kNeedleTarget = 57,
        kScissorsTarget = 58,
        kStrapTarget = 59,
        kStrapFastened = 60,
        kStrapBack = 61,
        kStrapHome = 62,
        kPunch = 63,
        kAwlAbove = 64,
        kAwlIn = 65,
        kHolePunched = 66,
        kPunchDone = 67,
        kAwlReturns = 68,
        kLacingStarts = 69,
        kLacingDone = 70,
        kNeedleReturns = 71,
        kCut = 72,
        kCutSwing = 73,
        kCutDone = 74,
        kScissorsReturn = 75,
        kLaceEndFlies = 76,
        kBigInstructionsClick = 77,
        kInstructionsShrink = 78,
        kInstructionsShrunk = 79,
        kInstructionsClosed = 80,
        kTableRefresh = 81,
        kBenchSpotOn = 82,
        kLacePiece = 83,
        kPutBackCheck = 84,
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
    // The bench: holes, lace, cut lace of shoe A then B; straps taken from the pile; straps on A, B.
    static constexpr int kBitHolesA = 1;
    static constexpr int kBitHolesB = 2;
    static constexpr int kBitLacedA = 3;
    static constexpr int kBitLacedB = 4;
    static constexpr int kBitCutA = 5;
    static constexpr int kBitCutB = 6;
    static constexpr int kBitFirstStrapTaken = 7;
    static constexpr int kBitSecondStrapTaken = 8;
    static constexpr int kBitStrapA = 9;
    static constexpr int kBitStrapB = 10;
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
    static constexpr int kSoundHorseshoe = 553;
    static constexpr int kSoundInstructions = 554;
    static constexpr int kSoundFrames = 555;
    static constexpr int kSoundStraps = 556;
    static constexpr int kSoundStrapTaken = 557;
    static constexpr int kSoundStrapFastened = 558;
    static constexpr int kSoundAwlTaken = 559;
    static constexpr int kSoundPunch = 560;
    static constexpr int kSoundNeedleTaken = 561;
    static constexpr int kSoundLacing = 562;
    static constexpr int kSoundScissorsTaken = 563;
    static constexpr int kSoundCut = 564;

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
    // The worktable close-up: its tool spots, the bench, the shoe spots (A even, B odd).
    static constexpr int kDrawerSpot = 116;
    static constexpr int kBenchSpot = 117;
    static constexpr int kInstructionsSpot = 118;
    static constexpr int kBigInstructionsSpot = 119;
    static constexpr int kStrapSpot = 120;
    static constexpr int kAwlSpot = 121;
    static constexpr int kScissorsSpot = 122;
    static constexpr int kNeedleSpot = 123;
    static constexpr int kAwlTargetA = 124;
    static constexpr int kNeedleTargetA = 126;
    static constexpr int kScissorsTargetA = 128;
    static constexpr int kStrapTargetA = 130;
    // The held tool's picture (-1: none).
    static constexpr int kAwl = 109;
    static constexpr int kScissors = 78;
    static constexpr int kNeedle = 88;
    static constexpr int kStrap = 110;
    static constexpr int kCombAtWork = 42;

    // Snail states.
    static constexpr int kAwake = 0;
    static constexpr int kCrawling = 1;
    static constexpr int kEating = 2;
    static constexpr int kSleeping = 3;

    static constexpr int kStepPixels = 67;

    // Scene 83 reads it: the bolt is pulled and the door stands open.
    static bool DoorIsOpen() { return SceneRecordBit(84, kBitDoorOpen); }

    // What the bench's refresh reads.
    struct sBench {
        bool handsFree = true; // no tool held
        bool framesUsed = false;
        bool strapsUsed = false;
        bool horseshoeUsed = false;
        bool forkFound = false;
        bool fragmentFound = false;
        bool snowshoesFound = false;
        bool bigInstructionsShown = false;
        unsigned bits = 0; // bit n of the record at 1 << n
        bool B(int n) const { return (bits >> n) & 1u; }
        bool WorkDone() const;
    };
    // A spot of the close-up as the refresh leaves it; cursor -2: left as it is.
    struct sSpotState {
        bool enabled = false;
        int cursor = -2;
    };
    static sSpotState BenchSpot(int id, const sBench& bench);
    static bool IsSnowshoeWorkDone();

    // The worktable's hint: event 0 for none; kind 2 goes from the first point to the second.
    struct sTableHint {
        int event = 0;
        int kind = 1;
        int x = 0, y = 0, x2 = 0, y2 = 0;
    };
    sTableHint FindTableHint() const;

    static int HeldTool() { return s_heldTool; }
    static bool ToolBusy() { return s_toolBusy; }
    static int HoveredTool() { return s_hoveredTool; }

    // The needle on its thread: a two-segment ragdoll whose lacing swings follow the pointer's
    // shoe, eight swings in two passes.
    class Needle : public Ragdoll {
    public:
        explicit Needle(cScene84& scene) : m_scene(scene) {}
        void Setup(int groupId);
        void RestPose();
        // Shoe 0 (A) or 1 (B).
        void StartLacing(int shoe);
        // The swings stop where they are; no end step follows.
        void StopLacing();
        void OnCallback(int param) override;
        void Update(float t) override;
        Vec2 PassOffset() const { return m_offsets[m_pass]; }

    private:
        void Step();
        void SwingToStart(int path, int next);
        void SwingAlongCurve(int path, int next);

        cScene84& m_scene;
        Vec2 m_offsets[2]{};
        int m_pass = 0;
    };
    const Needle& GetNeedle() const { return m_needle; }

    static int SnailState() { return s_snailState; }
    static int SnailSteps() { return s_steps; }
    static const cMeshGrid16& WobbleGrid(int row) { return s_wobbleGrids[static_cast<std::size_t>(row)]; }
    const cVFXFireflySwarm* Fireflies() const { return m_fireflies; }

    cScene84();

    void Init() override;
    void Start() override;
    void Update() override;

protected:
    void OnStep(int k, void* data, int param) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void BuildLocation();
    void BuildSnail();
    void BuildLocationSpots();
    void BuildDoor();
    void BuildVideos();
    void MakeEmitters(int k, int firstRow, int lastRow);

    void RestoreSnail();
    void RestoreDoor();

    void BuildWorktable();
    void BuildInstructions();
    void RestoreWorktable();
    // The holes, laces and cut ends the bits say, on the frames laid.
    void ShowShoeWork();
    // The snowshoe work on the lifecycle, and the tools' runs on a shoe, which closing the
    // worktable finishes at once.
    void DefinePuzzle();
    // A run's end at the close: its steps are gone, the shoe shows what its bits say.
    void FinishToolRun(int tool);
    sBench ReadBench() const;
    void RefreshBench();
    void OnWorktableStep(int k, void* data, int param);
    void OnDrawer();
    void OpenDrawer(bool atOnce);
    void OnBench();
    void TakeTool(int tool, int sound);
    void PutBack(int tool);
    void UseOnShoe(int k, int shoe);
    void EnlargeInstructions();
    void ShrinkInstructions();
    void OnLeftRelease();
    void FollowPointer(float t);
    void UpdateWorktableLights(float t);
    bool JustTaken() const;
    bool CanLace() const;
    bool CanCut() const;
    static sHintReply TableHintReply(const sTableHint& hint);
    void SetHintRows();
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

    void StartEmitter(int k, int id, bool on);

    void UpdateLights(float t);
    void UpdateRibbons(float t);
    void UpdateWobble(float t);
    void UpdateBreathing(float t);

    FloatingParticleSets m_snow;
    std::array<cMeshGrid16, 3> m_ribbons;
    // The snail's wobble, strongest at each table row's vertex.
    cGridFalloff m_wobbleFalloff{6.0f};
    cMeshRipple m_canopy;
    cMeshRipple m_body;
    cVFXFireflySwarm* m_fireflies = nullptr;
    cVideo m_jane;
    cVideo m_fey;
    Vec2 m_combSize{};
    Vec2 m_bigInstructionsSize{};
    Needle m_needle{*this};
    // The runs of the awl, the needle and the scissors on a shoe.
    int m_punchRun = -1;
    int m_lacingRun = -1;
    int m_cutRun = -1;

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
    static std::array<Vec2, 8> s_instructionsOutline;
};
