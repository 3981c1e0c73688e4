#pragma once
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/cLayerCameraPath.h"
#include "game/scenekit/cShakeWindow.h"
#include "game/scenekit/sceneUtils.h"
#include "Engine/dev/vfx/cVFXRoamingCreature.h"

#include <array>
#include <vector>

class cLibtheoraPlayer;
class cSceneBuilder;

// The ice cave with the portal (bonus chapter): an ice wall closes the cave until the xylophone
// and the tuning fork sit in its niches; then a hammer plays the melody, the wall shatters and
// the camera sweeps over the cave. Behind it lie the ice prison (close-up) with the frozen
// pixies, the portal gap and three hidden figures; the ice crystal shows once the prison's ice is
// broken. The only exit leads back to scene 85.
class cScene86 : public cHandBuiltScene {
public:
    // A pixie: a roaming body with two flapping wings that follow it. While halted it ignores
    // its callbacks, so its current move is its last; the scene's flags give it its escape
    // and flight paths.
    class Pixie : public cVFXRoamingCreature {
    public:
        void Bind(cScene86* scene) { m_scene = scene; }
        void OnCallback(int param) override;
        Pixie& Reset() override;
        void BuildPath() override;
        bool IsHalted() const { return m_halted; }
        int GetId() const { return m_id; }

    private:
        cScene86* m_scene = nullptr;
        bool m_halted = false;
    };
    static constexpr int kIcePixies = 6;
    static constexpr int kFairies = 7;
    static constexpr int kPortalPixie = 6;

    // Views (groups 206900, 206901).
    static constexpr int kLocation = 0;
    static constexpr int kIcePrison = 1;

    // Private steps (ScenePrivateEvent(86, k)); the whole block 0-82 is the scene's.
    enum : int {
        kBack = 0,
        kPortalIdle = 1,
        kCrystalReveal = 2,
        kCrystalShown = 3,
        kCloseUpClick = 4,
        kIceClick = 5,
        kPickAxeStep = 6,
        kIcePixieFlapFirst = 7, // .. 12
        kSwing = 13,
        kCrack = 14,
        kSwingBack = 15,
        kIceBreaks = 16,
        kDoubleBlink = 17,
        kEyeOpen = 18,
        kEyeClose = 19,
        kPieceFlies = 20,
        kPieceFades = 21,
        kEyeLoop = 22,
        kPixiesFree = 23,
        kEscapeFade = 24,
        kEscapeInFront = 25,
        kEscapeGrow = 26,
        kJaneLine = 27,
        kPortalGapClick = 28,
        kBagKeyClick = 29,
        kCloseUpCheck = 30,
        kIceLosesPolygon = 31,
        kVentilatorClick = 32,
        kVentilatorTakeable = 33,
        kCloseUpDialogue = 34,
        kFlight = 35,
        kSmallShake = 36,
        kFigure1Press = 37,
        kFigure2Press = 38,
        kFigure3Press = 39,
        kCrystalClick = 40,
        kLocationClosed = 41,
        kLocationOpens = 42,
        kWallClick = 43,
        kWallHints = 44,
        kXylophoneShown = 45,
        kForkShown = 46,
        kBothInstruments = 47,
        kHammerComes = 48,
        kMelody = 49,
        kForkRings = 50,
        kMelodyEnds = 51,
        kWallShatters = 52,
        kPiecesFly = 53,
        kWallLightsFade = 54,
        kWallPieceFlies = 55,
        kForkCoverFades = 56,
        kWallSparklesFade = 57,
        kWallSparklesStop = 58,
        kFairyFlapFirst = 59, // .. 64
        kDustOn = 65,
        kDustOff = 66,
        kFlightEnd = 67,
        kIdleVideoEnds = 68,
        kPortalDust = 69,
        kPortalCloses = 70,
        kFairiesFade = 71,
        kFairiesGone = 72,
        kCrystalGlow = 73,
        kCameraStart = 74,
        kCameraNext = 75,
        kCameraEnd = 76,
        kCameraSweep = 77,
        kLocationInputOff = 78,
        kLocationInputOn = 79,
        kRingIn = 80,
        kRingOut = 81,
        kForkRing = 82,
    };

    // Inventory objects.
    static constexpr int kHack = 500123; // the pick axe
    static constexpr int kVentilatorButton = 500178;
    static constexpr int kXylophone = 500181;
    static constexpr int kTuningFork = 500185;
    static constexpr int kBagKey = 500190;
    static constexpr int kIceCrystal = 500198;

    // Bits of record 86.
    static constexpr int kBitIceBroken = 0;
    static constexpr int kBitIcePrisonBroken = kBitIceBroken;
    static constexpr int kBitBagKeyTaken = 1;
    static constexpr int kBitVentilatorTaken = 2;
    static constexpr int kBitDialogueSeen = 3;
    static constexpr int kBitFigure1Taken = 4;
    static constexpr int kBitFlightPlayed = 5;
    static constexpr int kBitCrystalTaken = 6;
    static constexpr int kBitWallBroken = 7;
    static constexpr int kBitXylophoneIn = 8;
    static constexpr int kBitForkIn = 9;
    // Map interests of record 86.
    static constexpr int kInterestCloseUp = 0;
    static constexpr int kInterestWall = 1;
    static constexpr int kInterestIce = 2;
    // Read by scene 85: the prison's ice is broken, which moves it into its second phase.
    static bool IsIcePrisonBroken() { return SceneRecordBit(86, kBitIceBroken); }

    // Sounds and dialogues.
    enum : int {
        kXylophoneSound = 610,
        kForkSound = 611,
        kBothInPlaceSound = 612,
        kDustSound = 613,
        kIceSound = 614,
        kPickAxeSound = 615,
        kFlightSound = 616,
        kPortalGapSound = 617,
        kCrystalSound = 635000,
        kShatterTheme = 86000,
        kFlightTheme = 86001,
        kGapVoice = 3065,
        kIdleVideo = 3067,
        kDialogueVideo = 3068,
        kClosingVideo = 3069,
    };

    // Windows of the location.
    static constexpr int kDoor = 102;
    static constexpr int kDoorLight = 103;
    static constexpr int kShard = 106;
    static constexpr int kShardGlow = 107;
    static constexpr int kFigure1Part = 108;
    static constexpr int kFigure1 = 109;
    static constexpr int kFigure2 = 110;
    static constexpr int kFigure3 = 111;
    static constexpr int kEyeLid = 112;
    static constexpr int kEye = 113;
    static constexpr int kFirstFairyWindow = 114; // .. 134: seven fairies, three windows each
    static constexpr int kCrystalRing1 = 135;
    static constexpr int kCrystalRing2 = 136;
    static constexpr int kCloseUpSpot = 4800;
    static constexpr int kPortalGap = 4803;
    static constexpr int kPortalSparklesA = 11500;
    static constexpr int kPortalSparklesB = 11501;
    static constexpr int kDoorSparkles = 11502;
    static constexpr int kPortalSparklesC = 11503;
    static constexpr int kPortalPixieDust = 11606;

    // Windows of the ice wall (built while it stands).
    static constexpr int kFirstWallPiece = 137;
    static constexpr int kWallLight1 = 150;
    static constexpr int kXylophoneWindow = 158;
    static constexpr int kXylophoneCover = 159;
    static constexpr int kHammer = 160;
    static constexpr int kForkWindow = 161;
    static constexpr int kForkCover = 162;
    static constexpr int kForkRing1 = 163;
    static constexpr int kForkRing2 = 164;
    static constexpr int kWallLight2 = 165;
    static constexpr int kWallLight3 = 166;
    static constexpr int kWallSpot = 4804;
    static constexpr int kWallSparkles = 11510;

    // Windows of the ice prison.
    static constexpr int kPrisonBack = 200;
    static constexpr int kButtonPicture = 201;
    static constexpr int kFirstIcePiece = 202; // .. 209
    static constexpr int kFirstIcePixieWindow = 210; // .. 227: six pixies, three windows each
    static constexpr int kIceOutline = 228;
    static constexpr int kFirstCrack = 229; // .. 231
    static constexpr int kPrisonFrame = 232;
    static constexpr int kPickAxe = 233;
    static constexpr int kBagKeyPicture = 234;
    static constexpr int kBagKeyMask = 235;
    static constexpr int kPickAxeMask = 238;
    static constexpr int kIceSpot = 4801;
    static constexpr int kFirstIceTrail = 11504; // .. 11509
    static constexpr int kFirstFairyTrail = 11511; // .. 11517
    static constexpr int kFirstFairyDust = 11600; // .. 11606

    static constexpr int kLayer = 10;
    static constexpr int kMelodyLength = 7;

    cScene86();
    ~cScene86() override;

    void Init() override;
    void Start() override;
    void Update() override;

    cLibtheoraPlayer* GetVideo(int dialogueId) const;
    const cLayerCameraPath& GetCamera() const { return m_camera; }
    const cShakeWindow& GetBigShake() const { return m_bigShake; }
    const cShakeWindow& GetSmallShake() const { return m_smallShake; }
    bool IsLocationOpen() const { return m_locationOpen; }
    bool IsCloseUpOpen() const { return m_closeUpOpen; }
    Pixie& GetIcePixie(int k) { return m_icePixies[static_cast<std::size_t>(k)]; }
    Pixie& GetFairy(int k) { return m_fairies[static_cast<std::size_t>(k)]; }
    int GetEscapedCount() const { return m_escaped; }
    bool AreFairiesShown() const { return m_fairiesShown; }
    bool AreFairiesFlying() const { return m_fairiesFlying; }
    bool WasPickAxeUsedThisVisit() const { return m_pickAxeUsed; }
    int GetPickAxeStep() const { return m_pickAxeStep; }
    // The volume the last dust burst was played at.
    float GetLastDustVolume() const { return m_lastDustVolume; }
    // The note the hammer strikes or last struck (0-7 the bars, 8 the fork; -1 before the first).
    int GetCurrentNote() const { return m_note; }
    int GetMelodyIndex() const { return m_melodyIndex; }

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void SetReleaseResets();
    void SetHintRows();
    void BuildLocation();
    void BuildIcePrison();
    void BuildWall();
    void AddSparkleEmitter(int k, int id, const int* points, int count);
    void Replay();

    void PortalGapClick();
    void FigurePress(int k, void* data);
    void TakeCrystal(void* data, int param);
    void CrystalReveal(int param);
    void CrystalShown();
    void RingPulse(int k, void* data);
    void EyeLoop();
    void LocationOpens();
    void LocationInput(bool on);

    void WallHints();
    void BothInstruments();
    void HammerComes();
    void Melody(int param);
    void ForkRings();
    void ForkRingPulse(void* data, int param);
    void MelodyEnds();
    void WallShatters();
    void PiecesFly();
    void WallPieceFlies(int row);
    void CameraSweep();

    void BuildIcePrisonParts();
    void BuildPixie(int k, bool fairy);
    void AddPixieEmitter(int k, int id, bool dust, int pathNumber);
    void StartFlaps(int k, bool fairy);
    void Flap(int k, void* data, int param);
    void PickAxeStep(int param);
    void Swing(int r, bool back);
    void IceBreaks();
    void PieceFlies(void* data, int param);
    void IceClick();
    bool OnIceItem(int item);
    void BagKeyClick(void* data, int param);
    void VentilatorClick(void* data, int param);
    void CloseUpCheck();
    void VentilatorTakeable();
    void Crack(int window);
    void SparkleIn(int id, const Vec2& point);
    void EscapeGrow(void* data, int param);
    void EscapeInFront(int param);
    void EscapeFade(void* data, int param);
    void Flight();
    void FlightEnd();
    void PortalCloses();
    void FairiesFade();
    void DustOn(void* data);
    void PlacePixie(const Pixie& pixie, int k, bool fairy);
    void StepOwnTransforms();

    iGUIComponent* Location(int id) { return Component(kLocation, id); }
    iGUIComponent* Prison(int id) { return Component(kIcePrison, id); }
    // The sparkle of a hot spot at a world point; the HUD keeps it while the spot is enabled.
    void SparkleAt(int id, float x, float y);

    cLayerCameraPath m_camera;
    cShakeWindow m_smallShake;
    cShakeWindow m_bigShake;
    cLibtheoraPlayer* m_idleVideo = nullptr;
    cLibtheoraPlayer* m_closingVideo = nullptr;
    cLibtheoraPlayer* m_dialogueVideo = nullptr;
    cSceneBuilder* m_locationBuilder = nullptr;
    cSceneBuilder* m_closeUpBuilder = nullptr;

    bool m_ringsEnabled = true;
    bool m_locationOpen = false;
    bool m_wallHintToggle = false;
    bool m_gapToggle = true;
    bool m_closeUpOpen = false;
    bool m_eyeOpensNext = true;
    bool m_doubleBlinkNext = true;
    bool m_crystalShown = false;
    // The hidden figures that lost their input for the flight (109, 110, 111).
    bool m_figureHeld[3] = {false, false, false};

    std::array<Pixie, kIcePixies> m_icePixies;
    // Per pixie (six ice pixies, then seven fairies): its wings and its trail; the fairies' dust.
    iGUIComponent* m_wings[kIcePixies + kFairies][2] = {};
    iGUIComponent* m_trails[kIcePixies + kFairies] = {};
    std::array<Pixie, kFairies> m_fairies;
    // Components whose transforms the scene steps itself (the growing pixies).
    std::vector<iGUIComponent*> m_ownStepped;
    bool m_fairiesShown = true;
    bool m_fairiesFlying = false;
    int m_escaped = 0;
    // For the whole run, as the pixies' paths read them.
    bool m_iceFree = false;
    bool m_flightMode = false;
    bool m_flightEndPosted = false;
    bool m_pickAxeUsed = false;
    int m_pickAxeStep = 0;
    float m_stepDelay = 0.0f;
    float m_crackAlpha = 0.5f;
    float m_burstLength = 2.5f;
    float m_lastDustVolume = 0.0f;
    Vec2 m_pickAxePivot;

    int m_melodyIndex = 0;
    int m_note = -1;
    float m_noteTime = 0.0f;
};
