#pragma once
#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/vectors.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/cSceneBuilder.h"

#include <cstdint>
#include <string>

class cLibtheoraPlayer;
class cSceneBuilder;
class cUVScroller;
class cVFXFireflySwarm;

// The observatory hall: a rock temple under a drifting sky, with a telescope, three small
// figures circling in lightning, a stone cube holding a bottle, a closed gate, a sun clock, a
// relief and two hidden figures. The cube, the telescope, the runes, the sun clock and the
// relief open as close-ups; the gate leads on to scene 32, the back button to scene 29.
class cScene31 : public cHandBuiltScene {
public:
    // Views: the hall and its five close-ups.
    static constexpr int kHall = 0;
    static constexpr int kCube = 1;
    static constexpr int kTelescope = 2;
    static constexpr int kRunes = 3;
    static constexpr int kSunClock = 4;
    static constexpr int kRelief = 5;

    // Private steps (ScenePrivateEvent(31, k)).
    enum : int {
        kBack = 0,
        kCubeClick = 1,
        kLockTry = 2,
        kSnakeClimbs = 3,
        kLightsOut = 4,
        kPiecesSlide = 5,
        kBreathe = 6,
        kBreathingResumes = 7,
        kLightCycle = 8,
        kFlicker = 9,
        kPotionTaken = 10,
        kPotionReady = 11,
        kTelescopeClick = 12,
        kEyepieceTry = 13,
        kSpyglassInPlace = 14,
        kBookReady = 15,
        kBookTaken = 16,
        kRunesClick = 17,
        kSideLightPulse = 18,
        kRunesTry = 19,
        kCompassInPlace = 20,
        kSecondLight = 21,
        kThirdLight = 22,
        kRunesClose = 23,
        kFiguresFall = 24,
        kFirefliesGather = 28,
        kSunClockClick = 29,
        kSlotsTry = 30,
        kFirstHandShown = 31,
        kSecondHandShown = 32,
        kBothHandsPlaced = 33,
        kTurnHand = 34,
        kBeamOn = 36,
        kGlowsOn = 37,
        kGripsEnabled = 38,
        kDragStart = 39,
        kSunClockClose = 40,
        kWheel502Turn = 41,
        kWheel501Turn = 42,
        kCuckooDialogue = 43,
        kFiguresDialogue = 44,
        kZoomKeysStart = 45,
        kZoomKeyBegin = 46,
        kZoomKeyEnd = 47,
        kReliefClick = 48,
        kFormTry = 49,
        kPlateInPlace = 50,
        kReliefClose = 51,
        kBookFalls = 52,
        kZoomInStart = 53,
        kZoomInputBack = 54,
        kPieceTaken = 55,
        kGateClosedFades = 56,
        kGateOpenFades = 57,
        kGateReady = 58,
        kFirstFigure = 59,
        kSecondFigure = 60,
        kBlink = 61,
        kToScene49 = 62,
    };
    static constexpr int kLastStep = kToScene49;

    // Inventory objects.
    static constexpr int kCuckoo = 500165;        // metalic_cockoo1
    static constexpr int kHookAndString = 500182; // hook_and_string
    static constexpr int kMetalSnake = 500099;
    static constexpr int kFertilityPotion = 500147;
    static constexpr int kSpyglass = 500148;
    static constexpr int kCompass = 500126;
    static constexpr int kSunClockPiece = 500101;
    static constexpr int kFormulaPlate = 500138;
    static constexpr int kBook = 500115; // book_5
    static constexpr int kClockHand1 = 500139;
    static constexpr int kClockHand2 = 500150;
    static constexpr int kEmeraldPyramid = 500019;

    // Bits of the scene record.
    static constexpr int kBitSnakePlaced = 0;
    static constexpr int kBitPotionTaken = 1;
    static constexpr int kBitSpyglassPlaced = 2;
    static constexpr int kBitEyepieceDone = 3; // set by nothing of this scene
    static constexpr int kBitPlatePlaced = 4;
    static constexpr int kBitBookTaken = 5;
    static constexpr int kBitCompassPlaced = 6;
    static constexpr int kBitFirstHand = 7;
    static constexpr int kBitSecondHand = 8;
    static constexpr int kBitGateOpen = 9;
    static constexpr int kBitPieceTaken = 10;
    static constexpr int kBitZoomShown = 11;
    static constexpr int kBitFirstFigure = 12;

    // Map interests.
    static constexpr int kInterestCube = 0;
    static constexpr int kInterestTelescope = 1;
    static constexpr int kInterestRunes = 2;
    static constexpr int kInterestSunClock = 3;
    static constexpr int kInterestRelief = 4;
    static constexpr int kInterestRound = 5;

    // Hall windows and hotlinks the steps drive.
    static constexpr int kGateClosed = 108;
    static constexpr int kGateOpened = 109;
    static constexpr int kSnakeOnCube = 111;
    static constexpr int kCubeClosed = 112;
    static constexpr int kCubeNoBottle = 113;
    static constexpr int kCubeBottle = 114;
    static constexpr int kFirstRay = 115;
    static constexpr int kPlanet = 124;
    static constexpr int kBrokenFigures = 125;
    static constexpr int kFigureCube = 126;
    static constexpr int kFigurePyramid = 127;
    static constexpr int kFigureIcosahedron = 128;
    static constexpr int kFallingFigures = 129;
    static constexpr int kFallenBook = 136;
    static constexpr int kFirstFigureWindow = 139;
    static constexpr int kEyelids = 140;
    static constexpr int kSecondFigureWindow = 141;
    static constexpr int kCubeSpot = 4800;
    static constexpr int kTelescopeSpot = 4802;
    static constexpr int kRunesSpot = 4805;
    static constexpr int kBrokenFiguresSpot = 4807;
    static constexpr int kSunClockSpot = 4808;
    static constexpr int kGateSpot = 4810;
    static constexpr int kReliefSpot = 4811;

    // Sounds 477-485 of the scene folder and the dialogue videos' sounds.
    static constexpr int kFirstSound = 477;
    static constexpr int kLastSound = 485;
    static constexpr int kCuckooDialogueId = 3026;
    static constexpr int kFiguresDialogueId = 3064;

    // The centre the three floating figures circle, their radius and speed.
    static constexpr float kOrbitX = -0.3646f;
    static constexpr float kOrbitY = 0.2383f;
    static constexpr float kOrbitRadius = 0.035f;
    static constexpr float kOrbitSpeed = 0.35f;

    // The two clock hands' sectors (1-25), shared by every visit; Start sets them to 8 and 2
    // before it reads the record's text.
    struct sHands {
        std::uint16_t first = 8;
        std::uint16_t second = 2;
    };
    static sHands& Hands();
    // The light cycle's window fading out and the one fading in; shared by every visit.
    struct sLightCycle {
        int fadingOut = 0;
        int fadingIn = 0;
    };
    static sLightCycle& LightCycle();
    // One row of the lightning flicker: its window, fade, repeat delay and first delay.
    struct sFlickerRow {
        int window;
        float fade;
        float repeat;
        float first;
    };
    static const sFlickerRow kFlickerRows[3];

    // The hands read from the record's text: "13|1" gives 13 and 1. An empty text changes
    // nothing; a number that does not parse, or names no sector of the dial (1-25), stops the
    // reading there.
    static void ReadSunClock(const std::wstring& text, sHands& hands);
    static std::wstring WriteSunClock(const sHands& hands);
    // One hand at 1 and the other at 13.
    static bool AreHandsSolved(const sHands& hands);

    // The sun clock: the dial's sectors, 1 straight up and clockwise through 7, 13 and 19, with
    // 25 a narrow strip just anticlockwise of up; a hand at sector n stands (n - 1) x 15 degrees
    // clockwise of up.
    static constexpr int kFirstSector = 1;
    static constexpr int kLastSector = 25;
    static constexpr Vec2 kDialCentre{-0.0158f, 0.109f};
    static constexpr Vec2 kHandPivot{0.0413f, 0.2699f};
    static constexpr float kSectorAngle = 0.2617994f;
    // The sector under a point in world units.
    static int SectorOf(Vec2 point);
    // The sun clock's windows: the beam, the two hands (each after its glow and shadow) and
    // their grips, the wheels and the hand slots.
    static constexpr int kDialBack = 500;
    static constexpr int kWheel1 = 501;
    static constexpr int kWheel2 = 502;
    static constexpr int kDialFrame = 503;
    static constexpr int kBeam = 504;
    static constexpr int kFirstGlow = 505;
    static constexpr int kFirstHandWindow = 507;
    static constexpr int kSecondGlow = 508;
    static constexpr int kSecondHandWindow = 510;
    static constexpr int kHandSlots = 4809;
    static constexpr int kFirstGrip = 4813;
    static constexpr int kSecondGrip = 4814;
    // The layer the sun clock's dial is drawn in, which the zoom-in moves.
    static constexpr int kDialLayer = 20;
    // Where the zoom-in leaves the dial's layer: its zoom and offset in pixels.
    static constexpr float kZoomedIn = 0.5812f;
    static constexpr int kZoomedInX = -34;
    static constexpr int kZoomedInY = -137;

    // Close-up windows the steps drive.
    static constexpr int kCubeSky = 200;
    static constexpr int kSnakeStill = 201;
    static constexpr int kCubeLights = 211;
    static constexpr int kLockLight = 212;
    static constexpr int kSnakeVideo = 3024;
    static constexpr int kCubeLock = 4801;
    static constexpr int kSmallTelescope = 301;
    static constexpr int kEyepiece = 4803;
    static constexpr int kLookThrough = 4804;
    static constexpr int kRunesCompass = 401;
    static constexpr int kRunesLight1 = 402;
    static constexpr int kRunesLight2 = 403;
    static constexpr int kRunesLight3 = 404;
    static constexpr int kSideLight = 406;
    static constexpr int kCompassSlot = 4806;
    static constexpr int kFormStone = 601;
    static constexpr int kForm = 4812;
    static constexpr int kHallCompass = 122;
    static constexpr int kHallTelescope = 123;
    static constexpr int kTablet = 135;
    static constexpr int kLoweredHand = 119;

    cScene31();
    ~cScene31() override;

    void Init() override;
    void Start() override;
    void Update() override;

    // The hands into the record's text, and back.
    void SaveSunClock();
    void RestoreSunClock();

    bool AreFiguresFallen() const { return m_figuresFallen; }
    bool IsDragging() const { return m_dragging; }
    bool IsZoomRunning() const { return m_zoomRunning; }
    const cLibtheoraPlayer* GetSnakePlayer() const { return m_snakePlayer; }
    bool IsBreathing() const { return m_breathing; }
    iGUIComponent* GetCubeSide() const { return m_cubeSide; }
    const cVFXFireflySwarm* GetFireflies() const { return m_fireflies; }
    cSceneBuilder* GetBuilder(int k) const { return k >= 0 && k <= kRelief ? m_builders[k] : nullptr; }

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    // Building (Init).
    void BuildHall(cSceneBuilder* b);
    void BuildHallHotlinks(cSceneBuilder* b);
    void BuildEmitters();
    void BuildCloseUps();
    cHotlink* AddCloseUpSpot(cSceneBuilder* b, const sHotlinkDesc& desc, int step, cSparkleInfo* sparkle, Vec2 point);
    cSceneBuilder* MakeCloseUp(int k, int firstId);
    void BuildCube(cSceneBuilder* b);
    void BuildTelescope(cSceneBuilder* b);
    void BuildRunes(cSceneBuilder* b);
    void BuildSunClock(cSceneBuilder* b);
    void BuildRelief(cSceneBuilder* b);
    cLibtheoraPlayer* AddDialogueVideo(int id, const wchar_t* sound, const wchar_t* video, const wchar_t* texture);

    // Start.
    void StartSwaying();
    void RestoreFromBits();
    void MakeFireflies();

    // The hall's loops and finds.
    void Breathe(int param);
    void StepLightCycle(int current);
    void Flicker(const sFlickerRow* row);
    void Blink();
    void FindFirstFigure(void* data);
    void FindSecondFigure(void* data);
    void GiveHookLater(float delay);
    void SetupHints();

    // The cube close-up and the potion.
    bool OnCubeStep(int k, void* data, int param);
    void PlaceSnake();
    void SnakeClimbs(int param);
    void LightsOut(int param);
    void PiecesSlide(int param);
    void PotionReady(int param);
    void TakePotion(void* data, int param);
    void SwapCubeSide(int id);

    // The telescope, the runes and the relief.
    bool OnCloseUpStep(int k, void* data, int param);
    void SpyglassInPlace(int param);
    void CompassInPlace(int param);
    void RunesLight(int id, float fade, int next, float delay, int param);
    void CloseRunes(int param);
    void FiguresFall();
    void FirefliesGather();
    void TakePiece(void* data, int param);
    void PlateInPlace();
    void TakeBook(int param);

    // The sun clock.
    bool OnSunClockStep(int k, void* data, int param);
    void OpenSunClock();
    void StartZoomIn();
    void BeginZoomKey();
    void EndZoomKey();
    void EndZoomIn();
    void UpdateCameraZoom();
    bool PlaceHand(int item);
    void ShowHand(int window, int value);
    void TurnHand(iGUIComponent* hand, int sector);
    void BothHandsPlaced(int param);
    void TurnWheel(int step);
    void StartDrag(void* data);
    // The dragged hand follows the pointer to the sector.
    void UpdateDrag(int sector);
    void EndDrag();
    // The dragged hand is let go where it stands: it and both grips take presses again.
    void LetGoOfHand();
    void Win();
    // What opening the gate writes: the solved bit, the scenes beyond on the map, the mark cleared.
    void OpenGateInRecord();
    void DefinePuzzle();

    bool Found(int item) const { return IsItemFound(item); }
    bool Used(int item) const { return IsItemUsed(item); }
    bool InBag(int item) const { return Found(item) && !Used(item); }
    void FadeTo(int k, int id, float to, float seconds, int easing);
    // Shows the window clear and fades it in to `to`.
    void FadeInFromClear(int k, int id, float to, float seconds, int easing);
    void MoveBy(int k, int id, Vec2 delta, float seconds);

    // Sparkle records, by the spot they mark.
    cSparkleInfo m_pieceSparkle{};
    cSparkleInfo m_cubeSparkle{};
    cSparkleInfo m_lockSparkle{};
    cSparkleInfo m_potionSparkle{};
    cSparkleInfo m_telescopeSparkle{};
    cSparkleInfo m_eyepieceSparkle{};
    cSparkleInfo m_bookSparkle{};
    cSparkleInfo m_runesSparkle{};
    cSparkleInfo m_compassSlotSparkle{};
    cSparkleInfo m_brokenFiguresSparkle{};
    cSparkleInfo m_sunClockSparkle{};
    cSparkleInfo m_handSlotsSparkle{};
    cSparkleInfo m_reliefSparkle{};
    cSparkleInfo m_formSparkle{};
    cSparkleInfo m_cuckooSparkle{};

    bool m_introPlayed = false;
    bool m_formulaZoom = false;
    cUVScroller* m_croppers[3] = {nullptr, nullptr, nullptr};
    cEventTimer m_cameraTimer;
    float m_zoomDuration = 3.0f;
    iGUIComponent* m_cubeSide = nullptr;
    cVFXFireflySwarm* m_fireflies = nullptr;
    cTimer m_frameClock;
    bool m_dragging = false;
    iGUIComponent* m_draggedHand = nullptr;
    int m_dragRun = -1;
    Vec2 m_shadowOffset;
    cLibtheoraPlayer* m_snakePlayer = nullptr;
    cLibtheoraPlayer* m_cuckooPlayer = nullptr;
    cLibtheoraPlayer* m_figuresPlayer = nullptr;
    Vec2 m_flickerPositions[3];
    bool m_breathing = false;
    bool m_runesPulseStarted = false;
    bool m_figuresFallen = false;
    bool m_hookPending = false;
    cSceneBuilder* m_builders[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

    // The zoom-in's keys: where the dial's layer starts, where it ends, and the end of the list.
    struct sZoomValue {
        int x;
        int y;
        float zoom;
    };
    struct sZoomKey {
        float delay;
        const sZoomValue* value;
        float duration;
    };
    static constexpr sZoomValue kZoomFrom{0, 0, 1.0f};
    static constexpr sZoomValue kZoomTo{kZoomedInX, kZoomedInY, kZoomedIn};
    sZoomKey m_zoomKeys[3] = {{0.0f, &kZoomFrom, 0.0f}, {0.0f, &kZoomTo, 3.0f}, {-1.0f, nullptr, -1.0f}};
    const sZoomKey* m_currentKey = nullptr;
    const sZoomKey* m_nextKey = nullptr;
    bool m_zoomRunning = false;
    // The hand last dragged (0 the first, 1 the second) and the wheel 502 turns about.
    int m_lastHand = 0;
    Vec2 m_wheelCentre;
    bool m_wheelCentreTaken = false;
};
