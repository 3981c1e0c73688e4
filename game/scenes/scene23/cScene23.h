#pragma once
#include "Engine/dev/core/eventIds.h"
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/cDialogueIntro.h"
#include "game/scenekit/cHiddenObjectScene.h"
#include "game/scenekit/cSceneCloseUp.h"
#include "game/scenekit/sceneUtils.h"
#include "game/state/cSoundHolds.h"

#include <memory>

class cVFXFireflySwarm;

// Scene 23, the hub, drawn from its "scene.mis" and "animations.anim": exits to scenes 25 and
// 26, the workshop that later leads to scene 24, the fireflies over the way to scene 69 while
// that scene has work left, and back to scene 22. Its arrival depends on the story so far
// (scene 22's water); a melody greets the first visit and another the first look at the kids.
// Two close-ups: the kids (bug toy, book) and the workshop (mechanism, recipe part, door part,
// door, magic bean). Everything shown is derived from the record and the bag by the refresh
// routines, so running them again changes nothing that is right.
class cScene23 : public cDataDrivenScene {
public:
    static constexpr int kGuid = 143900;
    static constexpr int kKidsGroup = 17000;
    static constexpr int kWorkshopGroup = 18000;

    // Bits of record 23.
    enum : int {
        kBitFirstFigure = 0,
        kBitSecondArrival = 1,
        kBitRecipePart = 2,
        kBitBugToy = 3,
        kBitDoorOpen = 4,
        kBitDoorPart = 5,
        kBitSecondFigure = 6,
        kBitMechanism = 10,
        kBitKidsFinished = 11,
        kBitFirstMelody = 12,
        kBitKidsMelody = 13,
        kBitCollectible1 = 20,
        kBitCollectible2 = 21,
    };

    // Map interests of record 23.
    enum : int {
        kInterestBugToy = 0,
        kInterestRecipePart = 1,
        kInterestDoor = 2,
        kInterestBook = 3,
        kInterestPinwheel = 4,
        kInterestScene69 = 5,
        kInterestBean = 6,
    };

    // Items.
    enum : int {
        kPinwheel1 = 500163,
        kPinwheel2 = 500119,
        kMagicBean = 500169,
        kBugToy = 500121,
        kBook = 500112,
        kDoorPart = 500122,
        kEnergyBall = 500085,
        kBattery = 500140,
    };

    // Object events of the scene files and the close-ups.
    enum : int {
        kOpenKids = 16001,
        kOpenWorkshop = 16002,
        kFirstFigure = 16003,
        kTakeBean = 16005,
        kTakeRecipePart = 16006,
        kTakePinwheel = 16007,
        kTakeBook = 16008,
        kStartMechanism = 16009,
        kUseDoorSpot = 16010,
        kFireflies = 16011,
        kOpenDoor = 16012,
        kSecondFigure = 16013,
        kRefreshBoth = 16014,
        kComment1 = 16015,
        kComment4 = 16018,
        kRefreshWorkshop = 16019,
        kTakeBugToy = 170000,
        kCollectible1 = 172300,
        kCollectible2 = 172301,
    };

    // Sounds: the two melodies and the workshop's effects.
    enum : int {
        kFirstMelody = 23000,
        kKidsMelody = 23001,
        kWorkshopLoop = 418,
        kDoorPartSound = 419,
        kDoorSound = 420,
        kMechanismSound = 421,
    };

    // The owner of the music modifier while the kids' melody plays.
    static constexpr int kKidsMelodyOwner = cSoundHolds::kSecondMelodyOwner;
    // The first of the swarm's windows and how many the swarm makes.
    static constexpr int kFirstFireflyWindow = 100001;
    static constexpr int kFireflyCount = 20;

    class Kids : public cSceneCloseUp<cScene23> {
    public:
        Kids() : cSceneCloseUp(kKidsGroup) {}
        void Start() override;
        void Refresh() override;
        void OpenZoom();
        void ShowZoom();
        void CancelDialog();

    protected:
        bool OnCloseUpEvent(int eventId, void* data, int param) override;
        void OnBack() override;

    private:
    };

    class Workshop : public cSceneCloseUp<cScene23> {
    public:
        Workshop() : cSceneCloseUp(kWorkshopGroup) {}
        void Start() override { Refresh(); }
        void Refresh() override;
        void OpenZoom();

    protected:
        bool OnCloseUpEvent(int eventId, void* data, int param) override;

    private:
        void UseDoorSpot();
    };

    cScene23();
    ~cScene23() override;

    void Init() override;
    void Start() override;

    void RefreshScene();
    void ShowCollectibles();
    void OnCollectibleClick(int eventId, void* data);
    // Scene 69 still has work left: its spot and the fireflies are there.
    static bool IsScene69Pending();
    // What scene 22 reads of this record: bit 8, which no part of this scene sets, opens the
    // wheel's dialogue there; bit 12, set with the first-visit melody, makes its stuck wheel
    // worth a hint.
    static bool IsWheelTalkOpen() { return SceneRecordBit(23, 8); }
    static bool IsWheelWorthAHint() { return SceneRecordBit(23, kBitFirstMelody); }
    // The location mode with the back button on scene 22 (its go-to event); scene 44 calls it
    // once both its rounds are done.
    static void SetBackTarget() { cHiddenObjectScene::PostLocationMode(GotoSceneEvent(22)); }

    Kids* GetKids() const { return m_kids; }
    Workshop* GetWorkshop() const { return m_workshop; }
    // This visit's swarm (null before Start and after Release).
    const cVFXFireflySwarm* GetFireflies() const { return m_fireflies.get(); }
    cDialogueIntro& KidsMelody() { return m_kidsMelody; }

    // Read by scene 41, whose gnomes' cry then speaks of their waiting children.
    static constexpr int kBitChildrenWaiting = 9;
    static bool AreChildrenWaiting() { return SceneRecordBit(23, kBitChildrenWaiting); }

protected:
    void CreateObjects() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void Arrive();
    void MakeFireflies();
    void StopMelodies();
    void SetCommentSpots();
    void SetHintRows();

    Kids* m_kids = nullptr;
    Workshop* m_workshop = nullptr;
    std::unique_ptr<cVFXFireflySwarm> m_fireflies;
    cDialogueIntro m_kidsMelody{kKidsMelodyOwner};
};
