#pragma once
#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/core/vectors.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/scenekit/cHandBuiltScene.h"

#include <array>

class cLibtheoraPlayer;
class cSceneBuilder;

// The tavern garden: an open-air bar under old trees, red awnings rippling in the wind, light
// beams and drifting dust. Four views: the main view with the book, the barrel and two hidden
// figures; the garden close-up (mortar and pestle, the bug, the planting hole, the pot and the
// magic tree); the box close-up with its three-armed lock and the sickle; the bar close-up
// with the tap handle. The only way out is back to the hub.
class cScene26 : public cHandBuiltScene {
public:
    // Views.
    static constexpr int kMain = 0;
    static constexpr int kGarden = 1;
    static constexpr int kBox = 2;
    static constexpr int kBar = 3;

    // Private steps (ScenePrivateEvent(26, k)). The main view's steps, the bed's and the
    // cut-scene's are named here for the clicks and the replay that post them.
    enum : int {
        kBackClick = 0,
        kLightCycle = 2,
        kLightToggle = 3,
        kGardenClick = 4,
        kWalkFirst = 5,
        kWalkSecond = 6,
        kMortarClick = 7,
        kBugSpotClick = 8,
        kCoralInMortar = 9,
        kBugToyOnBed = 10,
        kPestleTaken = 11,
        kPestleToMortar = 13,
        kGrindStart = 14,
        kStrokePair = 15,
        kStrokeOut = 16,
        kStrokeBack = 17,
        kCoralFadeStep = 18,
        kCoralFadeIn = 19,
        kPestleAway = 20,
        kCoralDustReady = 21,
        kCoralDustTaken = 22,
        kBugNoRakeClick = 23,
        kRakeOnBug = 24,
        kBugNoRakeReady = 25,
        kBugStartClick = 26,
        kBugStartAnimation = 27,
        kWalkBegins = 28,
        kWalkTimeline = 29,
        kTrace1In = 30,
        kTrace1Out = 31,
        kTrace1Move = 32,
        kTrace1Target = 33,
        kTrace2In = 34,
        kTrace2Target = 35,
        kTrace2Move = 36,
        kTrace2Out = 37,
        kTrace1SecondTarget = 38,
        kTrace1Jump = 39,
        kTrace2Jump = 40,
        kTrace2SecondTarget = 41,
        kBugWalked = 42,
        kWingTaken = 43,
        kHoleClick = 44,
        kBeanSpotReady = 45,
        kBeanSpotClick = 46,
        kBeanPlanted = 47,
        kBedSpotCheck = 48,
        kBedSpotClick = 49,
        kBedSpotReady = 50,
        kBedWatered = 51,
        kTreeFrame = 52,
        kTreeGrows = 53,
        kBedDusted = 54,
        kMagicDust = 55,
        kDustPathB = 56,
        kDustStops = 57,
        kDustPathA = 58,
        kFruitsClick = 59,
        kFruitsTaken = 60,
        kFruitsReady = 61,
        kEarthFades = 62,
        kBoxClick = 63,
        kSickleTaken = 64,
        kLockClick = 65,
        kFlowerIn = 66,
        kLockTest = 67,
        kArmSlide = 68,
        kDoorOpenedIn = 69,
        kGaugeReady = 70,
        kGaugeTaken = 71,
        kBoxLightUp = 72,
        kBoxLightDown = 73,
        kBarrel1 = 74,
        kBarrel2 = 75,
        kBarrel3 = 76,
        kBarrel4 = 77,
        kBarrelDone = 78,
        kBarClick = 79,
        kTapHandleTaken = 80,
        kFeyTalks = 81,
        kCutScene = 82,
        kBookTaken = 83,
        kOpenRecipe = 84,
        kCommentCloth = 85,
        kCommentTrees = 86,
        kDoorOpens = 87,
        kFlowersGlow = 88,
        kPotPress = 89,
        kPotHome = 90,
        kPotReady = 91,
        kPotPour = 92,
        kPotPouring = 93,
        kPotFades = 94,
        kBedSpotToggle = 95,
        kRecipeArea = 96,
        kFeyPictureOut = 97,
        kSmokeTrail = 99,
        kFirstFigure = 100,
        kSecondFigure = 101,
    };

    // Inventory objects.
    static constexpr int kBook = 500114;
    static constexpr int kTapHandle = 500167;
    static constexpr int kWing = 500122;
    static constexpr int kCoralDust = 500168;
    static constexpr int kMagicFruits = 500055;
    static constexpr int kSickle = 500078;
    static constexpr int kGauge = 500161;
    static constexpr int kCoral = 500082;
    static constexpr int kBugToy = 500121;
    static constexpr int kRake = 500120;
    static constexpr int kMagicBean = 500169;
    static constexpr int kMetalTulip = 500081;
    static constexpr int kWagonKey = 500095;
    static constexpr int kWoodenRose = 500166;

    // Bits of the scene record.
    static constexpr int kBitCoralInMortar = 0;
    static constexpr int kBitBugToy = 1;
    static constexpr int kBitCoralGround = 2;
    static constexpr int kBitCoralDustTaken = 3;
    static constexpr int kBitRake = 4;
    static constexpr int kBitWingTaken = 5;
    static constexpr int kBitBugWalked = 6;
    static constexpr int kBitHoleOpen = 7;
    static constexpr int kBitBeanPlanted = 8;
    static constexpr int kBitWatered = 9;
    static constexpr int kBitDusted = 10;
    static constexpr int kBitFruitsTaken = 11;
    static constexpr int kBitSickleTaken = 12;
    static constexpr int kBitTulipIn = 13;
    static constexpr int kBitWagonKeyIn = 14;
    static constexpr int kBitRoseIn = 15;
    static constexpr int kBitGaugeTaken = 16;
    static constexpr int kBitCutScenePlayed = 17;
    static constexpr int kBitTapHandleTaken = 18;
    static constexpr int kBitBookTaken = 19;
    static constexpr int kBitSecondFigure = 20;

    // Map interests of record 26.
    static constexpr int kInterestGarden = 0;
    static constexpr int kInterestBox = 1;
    static constexpr int kInterestBar = 2;

    static constexpr int kRecipe = 4000;
    static constexpr int kMelody = 26000;
    static constexpr int kShadowDialogue = 3045;
    static constexpr int kFeyDialogue = 3046;
    static constexpr int kFeyEffects = 422000;

    // The sparkle records, by the spot they mark.
    enum eSparkle : int {
        kSparkleGardenSpot,
        kSparkleMortar,
        kSparkleBug,
        kSparklePestle,
        kSparkleCoralDust,
        kSparkleBugNoRake,
        kSparkleBugStart,
        kSparkleWing,
        kSparkleHole,
        kSparkleBeanSpot,
        kSparkleBedSpot,
        kSparkleFruits,
        kSparkleBoxSpot,
        kSparkleSickle,
        kSparkleSlotA,
        kSparkleSlotB,
        kSparkleSlotC,
        kSparkleGauge,
        kSparkleBook,
        kSparkleBarSpot,
        kSparkleTapHandle,
        kSparklePot,
        kSparkleCount
    };

    // What the handler keeps from visit to visit; each counter is reset by the first step of
    // its sequence (param 1), never by Init.
    struct sHandlerState {
        int grindCount = 0;
        int coralWindow = 215;
        bool recipeOpens = true;
        // The light cycle: the light it was last called with and the one it passes on.
        int light = 122;
        int nextLight = 124;
        int bugStarts = 0;
        // The length of the whole walk, taken once from the two walk animations.
        float groundFadeTotal = -1.0f;
        Vec2 trace1Target{};
        Vec2 trace2Target{};
        int treeFrame = 0;
        bool bedSpotOn = false;
    };
    static sHandlerState& HandlerState();

    cScene26();
    ~cScene26() override;

    void Init() override;
    void Start() override;
    void Update() override;

    // wagon_key, metal_tulip and wooden_rose all found: the cut-scene can be prepared.
    static bool HasLockKeys();
    // Seconds of a frame count in the bug's walks (windows 228 and 229), else 0.
    static float BugFrameTime(float frames, int windowId);

    cLibtheoraPlayer* GetShadowVideo() const { return m_shadowVideo; }
    cLibtheoraPlayer* GetFeyVideo() const { return m_feyVideo; }
    const Vec2& GetArmStep() const { return m_armStep; }
    const Vec2& GetPotHome() const { return m_potHome; }
    cSparkleInfo& Sparkle(eSparkle s) { return m_sparkles[static_cast<size_t>(s)]; }

protected:
    void OnStep(int k, void* data, int param) override;
    void OnBack() override;

private:
    // Building (Init).
    void BuildMain();
    void BuildMainHotlinks();
    void BuildCutSceneVideos();
    void BuildGarden();
    void BuildGardenBug(cSceneBuilder* b);
    void BuildGardenHotlinks(cSceneBuilder* b);
    void BuildGardenEmitters();
    void BuildBox();
    void BuildBar();
    float AnimationSeconds(int k, int id);
    void PlayAnimation(int k, int id);
    void ShowFaded(int k, int id, float seconds, int easing);
    void PostSparkle(eSparkle s);
    // No object held: the comment; a wrong object held: the comment only while the garden
    // recipe is unknown, since once it is known the recipe area answers the click.
    void CommentUnlessRecipe(const wchar_t* key);
    void StartSparkle(cSceneBuilder* b, eSparkle s, int windowId, float x, float y);

    // The main view, the bar and the cut-scene.
    bool OnMainStep(int k, void* data, int param);
    void LightCycle(int light);
    void LightToggle();
    void StartCutScene();
    void BarrelStep(int shown, int next);
    void FindFigure(int window, int lift);
    void OnSharedEvent(int eventId, void* data, int param) override;
    void SetHintRows();

    // The garden bed.
    bool OnBedStep(int k, void* data, int param);
    void UseBugSpot();
    void BugNoRakeClick();
    void RakeOnBug();
    void BugStartAnimation(void* data, int param);
    void WalkTimeline();
    void TraceStep(int k, void* data, int param);
    void SmokeTrail(int p);
    void EarthFades();
    void WingTaken(void* data, int param);
    void HoleClick(void* data, int param);
    void BeanSpotClick();
    void BeanPlanted(int param);
    void BedSpotClick(void* data, int param);
    void BedDusted(int param);
    void MagicDust();
    void DustAlong(const Vec2 (&path)[4]);
    void PotPress();
    void PotDropped(int param);
    void PotHome();
    void PotPour();
    void PotPouring();
    void BedWatered(int param);
    void TreeGrows();
    void TreeFrame();
    void FruitsTaken(void* data, int param);

    // Start.
    void StartSways();
    void ReplayGarden();
    void ReplayBox();
    void ReplayMain();

    // The mortar and the recipe shortcut.
    bool OnGardenStep(int k, void* data, int param);
    void UseMortar();
    void PutCoralInMortar(bool replay);
    void TakePestle();
    void MovePestleToMortar();
    void StrokePair(int param);
    void Stroke(const Vec2 (&curve)[4], float angle);
    void CoralFadeStep(int param);
    void CoralFadeIn(void* data);
    bool RecipeWouldOpen() const;
    bool RecipeKnown() const;
    void RecipeArea();

    // The box.
    bool OnBoxStep(int k, void* data, int param);
    void UseLock();
    void FlowerIn(void* data, bool replay);
    void SlideArm(void* data, bool replay);
    void TestLock(void* data, int param);
    void OpenDoor(void* data, int param);
    void DoorOpenedIn(int param);
    void GaugeReady();
    void BoxLight(bool up);

    iGUIComponent* m_smokeWindow = nullptr;
    bool m_potSpotWasEnabled = false;
    bool m_potRippleOn = false;
    cMeshRipple m_potRipple;
    bool m_bookTakenThisVisit = false;
    cMeshRipple m_clothRipple1;
    cMeshRipple m_clothRipple2;
    cLibtheoraPlayer* m_shadowVideo = nullptr;
    cLibtheoraPlayer* m_feyVideo = nullptr;
    Vec2 m_armStep{};
    cEventTimer m_treeTimer;
    iGUIComponent* m_draggedWindow = nullptr;
    Vec2 m_potHome{};
    bool m_sickleTakenThisVisit = false;
    bool m_dragging = false;
    // The lock has opened this visit: a second test finds nothing to do.
    bool m_boxOpened = false;
    std::array<cSparkleInfo, kSparkleCount> m_sparkles;
    std::array<cSceneBuilder*, 4> m_builders{};
};
