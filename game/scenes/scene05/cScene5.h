#pragma once
#include "Engine/dev/gui/cMeshGrid32.h"
#include "Engine/dev/vfx/cFloatingParticleArray.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "Engine/dev/vfx/cVFXFloatingParticle.h"
#include "Engine/dev/video/cVideo.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene05/cSparrowFlock.h"

#include <vector>

class cGUIMenu;
class cMesh;
class iGUIComponent;

// One window of a perched bird that hops along its branch. A forward hop moves the window by
// (last point - first point) along the little arc the points (logical pixels) describe; the
// counter says how many hops it stands away from its start, and so which way the next goes.
struct cHopRecord {
    int id = -1;
    float baseX = 0.0f;
    float baseY = 0.0f;
    const Vec2* points = nullptr;
    int count = 0;
    float duration = 0.0f;
    int counter = 0;
};

// One turn of the perched phoenix about its grip: degrees, then seconds.
struct sPhoenixTurn {
    float degrees;
    float seconds;
};
struct sPhoenixTurns {
    const sPhoenixTurn* entries;
    int count;
};

// The phoenix on its perch: when it last fluttered (seconds of the game clock) and whether it
// is busy (0 idle, 1 fluttering, 2 swishing its tail).
struct cPhoenixIdle {
    float lastFlutter = 0.0f;
    int busy = 0;
};

// The forest with the gnome who keeps birds and wants a phoenix: the greeting on the first
// visit, the coal, the metal star traded for the phoenix, the vents whose puff knocks the rust
// remover down, the incubator and feeder close-ups, the sparrow flocks, five perched birds, the
// phoenix on its perch and the per-frame sways, waves and shimmer. Every window is made
// directly with the GUI manager's factories, on layer 0, in drawing order.
class cScene5 : public cHandBuiltScene {
public:
    // Views (group 125900 + k).
    static constexpr int kLocation = 0;
    static constexpr int kIncubatorView = 1;
    static constexpr int kFeederView = 2;

    // Private events, 125000 + k.
    enum : int {
        kGreetingClip = 0,
        kGreetingOver = 1,
        kStarOffer = 2,
        kPhoenixTalkOver = 3,
        kWhistleTalkOver = 4,
        kInputBack = 5,
        kStarReward = 6,
        kWhistleTalk = 7,
        kWhistleReward = 8,
        kIdleBack = 9,
        kOvenGlowUp = 10,
        kOvenGlowDown = 11,
        kPhoenixIdle = 13,
        kPhoenixLookAway = 14,
        kPhoenixLookBack = 15,
        kPhoenixFlutter = 16,
        kPhoenixSwish = 17,
        kPhoenixTurns = 18,
        kPhoenixTurn = 19,
        kPhoenixGlowUp = 20,
        kPhoenixGlowDown = 21,
        kPhoenixRest = 22,
        // Bird A pecks, tilts its head and wags its tail with a dying swing.
        kBirdAStart = 23,
        kBirdAChoose = 24,
        kBirdATail = 25,
        kBirdATilt = 26,
        kBirdATiltBack = 27,
        kBirdAPeck = 28,
        kBirdAPeckUp = 29,
        // Bird B switches postures, nods and hops to and fro.
        kBirdBChoose = 30,
        kBirdBPosture = 31,
        kBirdBPostureBack = 32,
        kBirdBNod = 33,
        kBirdBHop = 34,
        // Bird D nods, turns its head and hops three steps, facing the way it goes.
        kBirdDChoose = 35,
        kBirdDFacing = 36,
        kBirdDNod = 37,
        kBirdDNodBack = 38,
        kBirdDLook = 39,
        kBirdDLookBack = 40,
        kBirdDHop = 41,
        // Bird E pecks, wags and shuffles.
        kBirdEChoose = 42,
        kBirdEPeck = 43,
        kBirdEPeckUp = 44,
        kBirdEWag = 45,
        kBirdEHop = 46,
        // Bird F nods.
        kBirdFStart = 47,
        kBirdFNod = 48,
        kBirdFNodBack = 49,
        kHop = 50,
        kCoal = 51,
        kStar = 53,
        kGnome = 54,
        kCollectible = 55,
        kFlock = 56,
        kSparrow = 57,
        kSparrowFade = 58,
        kRustFalls = 59,
        kRustFrame = 60,
        kDrip = 61,
        kDripMove = 62,
        kDripEnd = 63,
        kRustTaken = 64,
        kVentChoose = 65,
        kVentPuff = 66,
        kVentQuiet = 67,
        kVentPause = 68,
        kVentResume = 69,
        kIncubator = 70,
        kFeeder = 71,
        kValveSeat = 72,
        kValveTurn = 73,
        kGasFills = 74,
        kPlatesVanish = 75,
        kIncubatorOpens = 76,
        kFeatherReady = 77,
        kBookReady = 78,
        kBookTaken = 79,
        kEggSlotReady = 80,
        kFeatherTaken = 81,
        kEggSlot = 82,
        kSeed = 83,
        kSlide = 84,
        kFeederEmpty = 85,
        kDialogue = 86,
    };
    // Bits of the scene record.
    static constexpr int kBitGreetingStarted = 0;
    static constexpr int kBitCoalTaken = 1;
    static constexpr int kBitValveTurned = 3;
    static constexpr int kBitIncubatorOpened = 4;
    static constexpr int kBitGreetingOver = 5;
    static constexpr int kBitRustFallen = 6;
    static constexpr int kBitAskedAboutStar = 7;
    static constexpr int kBitPhoenixGiven = 8;
    static constexpr int kBitEggPlaced = 9;

    // Inventory objects.
    static constexpr int kValveHandle = 500021;
    static constexpr int kBirdSeed = 500023;
    static constexpr int kCapturedPhoenix = 500024;
    static constexpr int kRustRemover = 500029;
    static constexpr int kPictureSlide = 500033;
    static constexpr int kRainbowCoal = 500036;
    static constexpr int kMetalStar = 500052;
    static constexpr int kFeather = 500056;
    static constexpr int kEgg = 500096;
    static constexpr int kBook = 500111;
    static constexpr int kBirdWhistle = 500118;

    static constexpr int kGreetingMelody = 7000;
    static constexpr int kGreetingDialogue = 5021;
    static constexpr int kStarDialogue = 5023;
    static constexpr int kPhoenixDialogue = 5020;
    static constexpr int kWhistleDialogue = 5025;
    static constexpr int kIdleDialogue = 5026;
    static constexpr int kEggDialogue = 5024;
    static constexpr int kRustFrames = 16;
    static constexpr int kHopRecords = 15;
    static constexpr int kLeaves = 12;
    // The videos, in member order.
    enum eVideo : int {
        kGreetingAvatar,
        kGreetingClipVideo,
        kStarAvatar,
        kPhoenixAvatar,
        kEggAvatar,
        kWhistleAvatar,
        kIdleLoop,
        kVideoCount
    };
    static const sPhoenixTurns kFlutter;
    static const sPhoenixTurns kGentleSwish;
    static const sPhoenixTurns kStrongSwish;
    // Seconds each frame of the rust remover's fall stays (the last frame stays).
    static const float kRustFrameTimes[kRustFrames - 1];

    cScene5();
    ~cScene5() override;

    void Init() override;
    void Start() override;
    void Update() override;

    // What other scenes read of its record: scene 2's phoenix remarks change once the player
    // has asked the gnome about the metal star.
    static bool WasAskedAboutStar() { return SceneRecordBit(5, kBitAskedAboutStar); }

    cSparrowFlock& Sparrows() { return m_sparrows; }
    // Null for a window that does not hop.
    const cHopRecord* FindHopRecord(int id) const;
    int GetBirdDFacing() const { return m_birdDFacing; }
    // Bird A's tail loses this share of its swing each time; a choosing step draws a new one.
    void SetBirdADamping(float damping) { m_birdADamping = damping; }
    const cPhoenixIdle& GetPhoenixIdle() const { return m_phoenix; }
    cVideo& GetVideo(eVideo v) { return m_videos[v]; }
    // The vent the next puff takes, given the one that puffed last.
    int ChooseVent(int lastVent) const;

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    // What a visit makes for the ambience, ended with the visit: the dust, the leaves and their
    // spawn polygon, the oven's ripple and the rest shapes of the waving meshes.
    struct sAmbience {
        sFloatingParticleIds dustIds;
        cFloatingParticleArray largeDust;
        cFloatingParticleArray smallDust;
        std::vector<Vec2> leafPolygon;
        cVFXFloatingParticle leaves[kLeaves];
        cMeshRipple ovenRipple;
        cMeshGrid32 phoenixTail;
        cMeshGrid32 birdFTails[3];
        cMeshGrid32 gnomeGrid;
    };

    void BuildLocation();
    void BuildIncubator();
    void BuildFeeder();
    // A window with no picture at the origin: what a pick-up made from nothing flies from.
    void AddPickupWindow(int k, int id);
    // A picture sized to four times its texture.
    iGUIComponent* AddGlow(int k, int id, const wchar_t* file, int x, int y);
    void BuildFogAndDust();
    void BuildLeaves();
    void BuildBirds();
    void BuildVideos();
    void BuildVideo(eVideo v, int id, const wchar_t* file, const wchar_t* textureName, int x, int y, bool asVideo);

    void StartFromRecord();
    void StartBirds();
    // The cover slides aside and the gas clears; immediate on the visits after the first.
    void OpenIncubator(bool immediate);
    void GiveThePhoenix();
    void SeatTheValve();
    void PlaceTheEgg();
    // What a step solved by an object leaves behind, when it is solved and on the visits after.
    void ShowValveSeated();
    void ShowSeedTaken();
    void ShowSlideTaken();
    void ShowEggPlaced();
    void OnStar();
    void LaunchSparrow(int kind);
    void StartFlock();
    void SetHintTable();

    // The perched birds; true when the private event k was one of theirs.
    bool OnBirdEvent(int k, void* data, int param);
    void ResetBirds();
    void Hop(cHopRecord& record, bool forward);
    cHopRecord* HopRecordOf(void* data);
    // Turns a window about a pixel pivot, angles in degrees.
    void TurnAbout(int id, float px, float py, float fromDegrees, float toDegrees, float seconds, int easing,
                   int endEvent = -1);
    void TurnAboutBy(int id, float px, float py, float degrees, float seconds, int easing, int endEvent = -1);
    Vec2 BirdDNodPivot();

    // The glows and the phoenix on its perch; true when the private event k was one of theirs.
    bool OnAmbientEvent(int k, void* data, int param);
    void GlowTo(int id, float minAlpha, float maxAlpha, float minSeconds, float maxSeconds, int endStep);
    // The flutter test of the look steps: the delay of the flutter it posts, or -1.
    float PhoenixMayFlutter();
    void WaveTails(float t);

    cSparrowFlock m_sparrows;
    bool m_starToggle = false;
    bool m_ventsPaused = false;

    cVideo m_videos[kVideoCount];
    cPhoenixIdle m_phoenix;
    sAmbience* m_ambience = nullptr;

    cHopRecord m_hops[kHopRecords];
    float m_birdADamping = -1.0f;
    int m_birdDFacing = 1;
};
