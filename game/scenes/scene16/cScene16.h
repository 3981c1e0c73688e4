#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/gui/cBezierCurve.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenes/scene16/cScene16Bug.h"

#include <array>

class cAnimatedWindowUV2;
class cSceneBuilder;
class cUVScroller;

// The griffon gate: a castle gate over a labyrinth and a lake, a stone lion on the left and a
// stone griffon on the right, each holding objects in its claws, and bugs and flies in the air
// until the bird whistle calls two birds across the sky. Then the statues' close-ups open (the
// crown frees the lion's claws, the ring the griffon's), the book can be taken, the castle and
// the labyrinth give comments and a figure can be found. The back button leads to scene 15.
class cScene16 : public cHandBuiltScene {
public:
    using Bug = cScene16Bug;

    // Views: the location and the statues' close-ups.
    static constexpr int kLocation = 0;
    static constexpr int kLion = 1;
    static constexpr int kGriffon = 2;

    // Private steps (ScenePrivateEvent(16, k)).
    enum : int {
        kBack = 0,
        kLightPulse = 1,
        kStoneRing = 2,
        kStoneDrift = 3,
        kStoneBob = 4,
        kLionClick = 5,
        kGriffonClick = 6,
        kCrownPlace = 7,
        kCrownShown = 8,
        kLionOpen = 9,
        kLionOpened = 10,
        kFigurineFree = 11,
        kLionSmokeOff = 12,
        kSkyClick = 14,
        kWhistleDone = 15,
        kFirstBird = 16,
        kFirstBirdLanded = 17,
        kFirstBirdWings = 18,
        kRingPlace = 19,
        kRingShown = 20,
        kGriffonOpen = 21,
        kGriffonOpened = 22,
        kGriffonSmokeOff = 23,
        kBirdsNext = 26,
        kSecondBird = 27,
        kFleeStart = 28,
        kSecondBirdWings = 29,
        kSecondBirdLanded = 30,
        kRays = 31,
        kFigurineTaken = 32,
        kHandleTaken = 33,
        kPebbleTaken = 34,
        kRivetTaken = 35,
        kGriffonFree = 36,
        kCastleClick = 37,
        kLabyrinthClick = 38,
        kLionClawsClick = 39,
        kGriffonClawsClick = 40,
        kBugsGone = 41,
        kLionTwitch = 42,
        kLionTwitchBack = 43,
        kLionTwitchEnd = 44,
        kGriffonTwitch = 45,
        kGriffonTwitchBack = 46,
        kGriffonTwitchEnd = 47,
        kFliesCircle = 48,
        kFliesFade = 49,
        kFliesStop = 50,
        kFigurePressed = 51,
    };

    // Inventory objects.
    static constexpr int kWhistle = 500118;
    static constexpr int kCrown = 500077;
    static constexpr int kRing = 500124;
    static constexpr int kBook = 500116;
    static constexpr int kFigurine = 500093;
    static constexpr int kHandle = 500061;
    static constexpr int kRivet = 500144;
    static constexpr int kPebble = 500172;

    // Bits of the scene record.
    static constexpr int kBitCrown = 0;
    static constexpr int kBitWhistle = 1;
    static constexpr int kBitRing = 2;
    static constexpr int kBitFigurine = 3;
    static constexpr int kBitHandle = 4;
    static constexpr int kBitRivet = 5;
    static constexpr int kBitPebble = 6;
    static constexpr int kBitThemePlayed = 7;

    // Map interests.
    static constexpr int kInterestLion = 0;
    static constexpr int kInterestGriffon = 1;
    static constexpr int kInterestWhistle = 2;

    static constexpr int kMelody = 16000;
    static constexpr int kBugCount = 65;
    static constexpr int kFirstBugWindow = 12200;

    // The floating stones, windows 125 on: logical pixel, drift direction (degrees), phase
    // (per cent) and bob period (seconds).
    struct sStoneRow {
        int x;
        int y;
        float degrees;
        float phase;
        float period;
    };
    static constexpr int kFirstStone = 125;
    static constexpr int kStoneCount = 18;
    static const sStoneRow kStones[kStoneCount];

    cScene16();
    ~cScene16() override;

    void Init() override;
    void Start() override;
    void Update() override;

    // Set 5 s after the whistle: every bug that starts a path from then on leaves to the right.
    // Program-wide and unsaved; Start clears it.
    static bool& FleeFlag();
    // Which labyrinth comment comes next; kept for the run, across visits.
    static bool& LabyrinthToggle();

    Bug* GetBug(int i) { return i >= 0 && i < static_cast<int>(m_bugs.size()) ? m_bugs[static_cast<size_t>(i)] : nullptr; }
    bool BugsCreated() const { return m_bugsCreated; }
    bool BugsUpdating() const { return m_bugsUpdate; }
    bool IsLionOpening() const { return m_lionOpening; }
    bool IsGriffonOpening() const { return m_griffonOpening; }
    // h(n): the world height of n logical pixels.
    static float H(float pixels);

protected:
    void OnStep(int k, void* data, int param) override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void SetHintRows();
    // Building (Init).
    void BuildLocation();
    void BuildLion();
    void BuildGriffon();
    void BuildStones(cSceneBuilder* b);
    void BuildMotes(int k, int id, float minSize, float maxSize, float rate, float alpha, const Vec2& centre,
                    const float* polygon, int points);
    void BuildSmoke(int k, int id, const wchar_t* pathName);
    void BuildBugs();

    // Start.
    void StartIdleTweens();
    void MakeCroppers();
    void FillCurves();
    void RestoreFromBits();

    // The whistle and the birds.
    void UseSky();
    void FlyBird(iGUIComponent* bird, const cBezierCurve& curve, float seconds);
    void StepBird(iGUIComponent* bird, cTimer& timer, const cBezierCurve& curve, float seconds, float tilt);
    void WhistleDone();
    void SetWings(int id, int param);

    // The statues.
    void PlaceCrown(int item);
    void PlaceRing(int item);
    void ShowPlaced(int k, int id, int claws, bool twitchBusy, bool& openPending, int openStep);
    void OpenLion();
    // e: half the seconds the claws have been opening.
    void CropLion(float e);
    void CropGriffon(float e);
    void OpenGriffon();
    void Twitch(int k, bool& busy, int smoke, int upper, float upperY, int lower, float lowerY, int nextStep);
    void TwitchBack(int k, int upper, float upperY, int lower, float lowerY, int nextStep);
    void TwitchEnd(bool& busy, int k, int smoke, const wchar_t* text, bool openPending, int openStep);
    void TakeFromClaws(int bit, int otherBit, int hotspot, int interest, int mainPicture, void* data, int param);
    void FreeGriffonClaws();
    void ClawsClick(int sound, int twitchStep);
    void SetSmoke(int k, int id, bool on);
    // The location's open statue fades in over the closed one, in the close-up's smoke.
    void RevealOpenStatue(int open, int closed, int k, int smoke, int smokeOff);

    // Ambience.
    void LightPulse();
    void StoneRing();
    void StoneDrift();
    void StoneBob(int window);
    void Rays(int ray);
    void FliesCircle(int row, void* data);
    void FliesFade();

    void Sparkle(cSparkleInfo& record, int k, int id, float x, float y);
    void MoveY(int k, int id, float y, float seconds, int easing = 0);
    void SetBuzzVolume(float volume);
    bool Found(int item) const { return IsItemFound(item); }
    bool Used(int item) const { return IsItemUsed(item); }

    std::array<cSceneBuilder*, 3> m_builders{};
    std::array<cMeshRipple, 3> m_ripples;
    std::array<Bug*, kBugCount> m_bugs{};
    bool m_bugsCreated = false;

    cTimer m_lionTimer;
    cTimer m_griffonTimer;
    cTimer m_firstBirdTimer;
    cTimer m_secondBirdTimer;
    cBezierCurve m_firstCurve;
    cBezierCurve m_secondCurve;
    iGUIComponent* m_firstBird = nullptr;
    iGUIComponent* m_secondBird = nullptr;

    cUVScroller* m_lionUpperCrop = nullptr;
    cUVScroller* m_lionLowerCrop = nullptr;
    cUVScroller* m_griffonUpperCrop = nullptr;
    cUVScroller* m_griffonLowerCrop = nullptr;

    cSparkleInfo m_lionSparkle{};
    cSparkleInfo m_griffonSparkle{};
    cSparkleInfo m_crownPlaceSparkle{};
    cSparkleInfo m_ringPlaceSparkle{};
    cSparkleInfo m_bookSparkle{};
    cSparkleInfo m_figurineSparkle{};
    cSparkleInfo m_handleSparkle{};
    cSparkleInfo m_rivetSparkle{};
    cSparkleInfo m_pebbleSparkle{};

    bool m_bugsUpdate = false;
    bool m_lionTwitchBusy = false;
    bool m_griffonTwitchBusy = false;
    bool m_lionOpenPending = false;
    bool m_griffonOpenPending = false;
    bool m_lionOpening = false;
    bool m_griffonOpening = false;
    bool m_firstBirdFlying = false;
    bool m_secondBirdFlying = false;
};
