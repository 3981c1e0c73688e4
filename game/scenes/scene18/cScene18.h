#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/vfx/cVFXRoamingCreature.h"
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/cSceneCloseUp.h"

#include <memory>
#include <vector>

class CSOGuide;
class cTexture;
class cVFXFireflySwarm;

// Scene 18: the grindstone glade, drawn from its "scene.mis" and "animations.anim". Exits lead
// back to scene 2, on to scene 19 and, once the hideout door is open, into scene 65. Three
// close-ups: the grindstone (the dull machete sharpened by dragging the crank), the door (the
// handle fitted and pulled) and the fireflies (the pod placed, the syrup poured, the fireflies
// caught). Crystal fireflies roam the main view and the fireflies close-up; the followers fly
// to the syrup once it has drawn them.
// Everything shown is derived from the record, the bag and the running actions by the refresh
// routines, so running them again changes nothing that is right.
class cScene18 : public cDataDrivenScene {
public:
    static constexpr int kScene = 18;
    static constexpr int kGuid = 138900;
    static constexpr int kStoneGroup = 170000;
    static constexpr int kDoorGroup = 180000;
    static constexpr int kFirefliesGroup = 19000;

    // Scene-record bits.
    enum : int {
        kBitSharpened = 0,
        kBitDoorOpen = 3,
        kBitSporesTaken = 4,
        kBitGathered = 5, // the syrup has drawn the fireflies
        kBitPodPlaced = 6,
        kBitEggGiven = 9,
        kBitPiece1 = 13,
        kBitPiece2 = 14,
        kBitFigure = 21,
    };

    // Inventory objects.
    enum : int {
        kDullMachete = 500025,
        kMachete = 500090,
        kDoorHandle = 500091,
        kWebThread = 500132,
        kFireflyPod = 500072,
        kSweetSyrup = 500058,
        kSpores = 500044,
        kPhoenixEgg = 500096,
        kFigureHideout = 500128,
        kCapturedFireflies = 500097,
        kWire = 500051,
    };

    // Events of the scene's files and of the scene itself.
    enum : int {
        kRefresh = 16022,
        kFigureCollectible = 16023,
        kOpenStone = 16100,
        kOpenDoor = 16101,
        kTakeSpores = 16102,
        kWebClick = 16103,
        kGiveEgg = 16107,
        kOpenFireflies = 16200,
        kGathered = 16201,
        kTakeFigure = 16202,
        kPiece1 = 172300,
        kPiece2 = 172301,
    };

    // The close-ups' object events.
    enum : int {
        kDoorClick = 170500,
        kDoorShakeStarts = 170501,
        kDoorShakeEnds = 170502,
        kHandlePulled = 170505,
        kMachetePlace = 180010,
        kCrankPressed = 180011,
        kCrankReleased = 180012,
        kMacheteSharp = 180013,
        kDragStart = 180014,
        kDragStep = 180015,
        kDragEnd = 180016,
        kPodPlace = 16500,
        kSyrupPlace = 16501,
        kFullPod = 16502,
    };

    // Sounds.
    enum : int {
        kSoundStone = 383,
        kSoundMacheteLaid = 384,
        kSoundGrinding = 385,
        kSoundSpores = 386,
        kSoundWeb = 387,
        kSoundDoor = 388,
        kSoundHandle = 389,
        kSoundDoorOpens = 390,
        kSoundPod = 391,
        kSoundBuzzing = 391000,
        kSoundSyrup = 392,
    };

    // Whether the syrup has drawn the fireflies (scene 18's bit 5), read by the fireflies.
    static bool FirefliesGathered();
    // While the spot is enabled: EVT_SHOW_SPARKLE at a world point, drawn on the spot's marker
    // window (5000 + its id in the group).
    static void SparkleAt(int group, iGUIComponent* spot, Vec2 world);

    // A glowing mote or a firefly that roams a small circle around its cluster; a follower flies
    // to the syrup once the fireflies are gathered, circles there, then settles at the pod.
    class CrystalFirefly : public cVFXRoamingCreature {
    public:
        enum : int { kRoaming = 0, kToFirst = 1, kCircling = 2, kToSecond = 3, kSettled = 4 };

        // A move ended (1): the next state, then the next move; other params go to the base.
        void OnCallback(int param) override;
        // The base reset, then settled, started now, the second wait term 1.0.
        CrystalFirefly& Reset() override;
        // A straight flight to the first or the second target, else the base path.
        void BuildPath() override;

        // The roaming polygon: ten points of a circle around a scene-pixel centre.
        void SetCircle(float x, float y, float radius);

        // How one firefly starts (scene pixels, seconds).
        struct sLaunch {
            int group = 0;
            int id = 0;
            int indexInRow = 0;
            cTexture* texture = nullptr;
            float scale = 1.0f;
            float circleX = 0.0f;
            float circleY = 0.0f;
            float radius = 0.0f;
            float moveTime = 0.0f;
            int state = kRoaming;
            float wait = 0.0f;
            float clusterX = 0.0f;
            float clusterY = 0.0f;
        };
        // Reset, its window, its circle, a random place in it, and the first move; follower,
        // targets and wide flag are kept.
        void Launch(const sLaunch& launch);

        int GetState() const { return m_state; }
        void SetState(int state) { m_state = state; }
        float GetWait() const { return m_wait; }
        void SetWait(float seconds) { m_wait = seconds; }
        float GetStartTime() const { return m_startTime; }
        void SetStartTime(float seconds) { m_startTime = seconds; }
        void SetClusterCentre(float x, float y);
        void SetTargets(float firstX, float firstY, float secondX, float secondY);
        bool IsWide() const { return m_wide; }
        void SetWide(bool wide) { m_wide = wide; }
        bool IsFollower() const { return m_follower; }
        void SetFollower(bool follower) { m_follower = follower; }

    private:
        // From the window's centre along the line a..b (scene pixels), jittered in the middle.
        void BuildStraightPath(float ax, float ay, float bx, float by, float jitter);

        int m_state = kSettled;
        float m_wait = 0.0f;
        float m_secondWait = 1.0f;
        float m_clusterX = 0.0f;
        float m_clusterY = 0.0f;
        float m_startTime = 0.0f;
        bool m_wide = false;
        float m_firstX = 0.0f;
        float m_firstY = 0.0f;
        float m_secondX = 0.0f;
        float m_secondY = 0.0f;
        bool m_follower = false;
    };

    // The grindstone close-up: the dull machete laid on the stone, the crank dragged until the
    // blade is sharp.
    class Stone : public cSceneCloseUp<cScene18> {
    public:
        static constexpr float kFullProgress = 100.0f;

        Stone() : cSceneCloseUp(kStoneGroup) {}
        void Start() override;
        void Refresh() override;
        // The grinding sound's countdown: its elapsed value is the volume of sound 385.
        cTimer& SoundCountdown() { return m_soundCountdown; }
        float GetProgress() const { return m_progress; }
        // One drag step of a radians.
        void DragStep(CSOGuide* guide, float a);
        void DragEnd(CSOGuide* guide, int param);

    protected:
        bool OnCloseUpEvent(int eventId, void* data, int param) override;
        void OnBack() override;

    private:
        void ClickMachetePlace();
        void HandOutMachete();

        cTimer m_soundCountdown;
        float m_progress = 0.01f;
        // The step that reached 100 ends the grinding; the rest of the press changes nothing.
        bool m_sharpened = false;
        bool m_handedOut = false;
    };

    // The door close-up: the handle fitted, then pulled; the door opens the way into scene 65.
    class Door : public cSceneCloseUp<cScene18> {
    public:
        Door() : cSceneCloseUp(kDoorGroup) {}
        void Start() override;
        void Refresh() override;

    protected:
        bool OnCloseUpEvent(int eventId, void* data, int param) override;

    private:
        void ClickDoor();
        void PullHandle();

        // The upper and the lower leaf where the scene file put them.
        Vec2 m_closedCentre[2];
    };

    // The fireflies close-up (spelt so): the pod placed, the syrup poured, the full pod taken.
    class Fireflyes : public cSceneCloseUp<cScene18> {
    public:
        static constexpr int kCount = 14;
        static constexpr int kFirstId = 1020;

        Fireflyes() : cSceneCloseUp(kFirefliesGroup) {}
        void Start() override;
        void Update() override;
        void Refresh() override;
        const std::vector<CrystalFirefly>& GetFireflies() const { return m_fireflies; }

    protected:
        bool OnCloseUpEvent(int eventId, void* data, int param) override;

    private:
        void MakeFireflies();
        void Gather();
        void ClickPodPlace();
        void ClickSyrupPlace();
        void TakeFullPod();

        // Sized once per start; their callbacks carry their addresses.
        std::vector<CrystalFirefly> m_fireflies;
    };

    static constexpr int kMainFireflyCount = 31;

    cScene18();
    ~cScene18() override;

    void Init() override;
    void Start() override;
    void Update() override;
    void Release() override;

    void RefreshLocation();

    Stone* GetStone() const { return m_stone; }
    Door* GetDoor() const { return m_door; }
    Fireflyes* GetFireflyes() const { return m_fireflyes; }
    CSOGuide* GetGuide() const { return m_guide; }
    const std::vector<CrystalFirefly>& GetFireflies() const { return m_fireflies; }
    // The swarm at the open door (null until the way into scene 65 opens in this visit).
    const cVFXFireflySwarm* GetSwarm() const;
    int GetSwarmCreations() const { return m_swarmCreations; }

protected:
    void CreateObjects() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void MakeFireflies();
    void CancelFireflyCallbacks();
    void Shimmer();
    void RefreshDoor();
    void RefreshWeb();
    void RefreshFireflies();
    void RefreshFigure();
    void ClickWeb();
    void RestoreCollectibles();
    void SetHintRows();

    Stone* m_stone = nullptr;
    Door* m_door = nullptr;
    Fireflyes* m_fireflyes = nullptr;
    CSOGuide* m_guide = nullptr;
    std::vector<CrystalFirefly> m_fireflies;
    std::unique_ptr<cVFXFireflySwarm> m_swarm;
    int m_swarmCreations = 0;
    cTimer m_shimmer;
};
