#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/vectors.h"
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/cSceneCloseUp.h"
#include "game/scenekit/sceneUtils.h"

#include <array>

// Scene 27: the gun location, drawn from its "scene.mis" and "animations.anim". A flock of 97
// birds circles over a ward that blocks the way north (scene 29). The cuckoo clock (close-up
// 20200) takes two metal cuckoos and then gives its clock hand; the gun (close-up 20100) takes
// the charged battery and fires: the screen shakes, the birds vanish for good, the ward
// dissolves and the way north opens. A spot leads to the close-up scene 45 until it is solved.
// The back button leads to scene 21.
//
// Everything shown is derived from the record and the bag by the refresh routines, so running
// them again changes nothing that is right.
class cScene27 : public cDataDrivenScene {
public:
    static constexpr int kGuid = 147900;
    static constexpr int kClockGroup = 20200;
    static constexpr int kGunGroup = 20100;

    // Scene-record bits.
    enum : int {
        kBitGunFired = 0,
        kBitCuckoo1 = 1,
        kBitCuckoo2 = 2,
        kBitHiddenFigure = 4,
        kBitMelody = 5,
        kBitPiece1 = 13,
        kBitPiece2 = 14,
        kBitPiece3 = 15,
    };

    // Inventory objects.
    static constexpr int kBatteryCharged = 500142;
    static constexpr int kBattery = 500140;
    static constexpr int kCuckoo = 500136;
    static constexpr int kCuckoo1 = 500165;
    static constexpr int kClockHand = 500150;
    static constexpr int kRunePebbles[] = {500160, 500171, 500172};

    // Sounds: the birds' loop, the signpost, the clock's tick while a cuckoo is missing, a
    // cuckoo back, both back, the lever, the battery in, the charged gun's hum, the shot; the
    // first-visit melody.
    enum : int {
        kBirdsSound = 467,
        kSignpostSound = 468,
        kClockTickSound = 469,
        kCuckooSound = 470,
        kBothCuckoosSound = 471,
        kLeverSound = 472,
        kBatterySound = 473,
        kHumSound = 474,
        kShotSound = 475,
        kMelody = 27000,
    };

    // The birds' sound fades out this long after the shot's effect.
    static constexpr int kBirdsSoundFadeEvent = 108088;

    // Flying birds: windows 303-399 of the location and, seen through the gun, the same ids
    // + 1000 of the gun's close-up.
    static constexpr int kFirstBird = 303;
    static constexpr int kLastBird = 399;
    static constexpr int kGunBirdOffset = 1000;
    static constexpr int kPathCount = 11;

    // The four kinds of flight, each with its own path table.
    enum eFlight : int {
        kFirstInScene = 0,   // 16017, table A
        kLaterInScene = 1,   // 16018, table B
        kLaterInCloseUp = 2, // 16021, table C
        kFirstInCloseUp = 3, // 16020, table D
    };

    // The cuckoo clock: two perches take the metal cuckoos in either order; with both back the
    // clock opens (action 300) and its hand can be taken.
    class Bird : public cSceneCloseUp<cScene27> {
    public:
        Bird() : cSceneCloseUp(kClockGroup) {}
        void Refresh() override;
        void OpenZoom();

    protected:
        bool OnCloseUpEvent(int eventId, void* data, int param) override;
        void OnBack() override;

    private:
        void PutCuckooBack(int bit, int otherBit);
    };

    // The gun: the charged battery goes in, the trigger fires; the flock is seen through it.
    class Gun : public cSceneCloseUp<cScene27> {
    public:
        Gun() : cSceneCloseUp(kGunGroup) {}
        void Start() override;
        void Refresh() override;
        void OpenZoom();
        void StartFirstFlight(void* pathIndex, int windowId);
        void StartFlight(void* pathIndex, int windowId);

    protected:
        bool OnCloseUpEvent(int eventId, void* data, int param) override;

    private:
        bool PutBatteryIn();
        void Fire();
        void AfterShot();
        void ShotEffect();
    };

    cScene27();

    void Init() override;
    void Start() override;
    void Stop() override;
    void Update() override;

    // Brings the location in line with the record, scene 45 and the bag.
    void RefreshScene();
    void ShowCollectibles();
    // The next of the four comments of spot 1400; the turn runs on across visits.
    const wchar_t* NextComment();

    // n = 0: the first cuckoo, 1: the second, any other: both.
    bool IsCuckooPlaced(int n) const;
    bool IsGunFired() const { return GetSceneBit(kBitGunFired); }
    bool IsBatteryUsed() const { return IsItemUsed(kBatteryCharged); }
    bool IsClockHandFound() const { return IsItemFound(kClockHand); }

    void StartFirstFlight(void* pathIndex, int windowId);
    void StartFlight(void* pathIndex, int windowId);
    // A flight of the kind for the window (path index in the event's data); nothing when the
    // window's tweens still run, which ends that bird's chain of flights.
    void Fly(eFlight kind, void* pathIndex, int windowId);
    // The fade-out 1.5 s before a flight ends.
    void FadeOutBird(int group, int windowId);

    void UpdateDissolve();
    void UpdateSink();
    bool IsDissolving() const { return m_dissolveActive; }
    bool IsSinking() const { return m_sinkActive; }

    Bird* GetBird() const { return m_bird; }
    Gun* GetGun() const { return m_gun; }

    // The gun has been fired: the shield over scene 20's nest is down.
    static bool IsShieldDown() { return SceneRecordBit(27, kBitGunFired); }

protected:
    void CreateObjects() override;
    void OnHintRequest() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void OnCollectibleClick(int eventId, void* data);
    void ScheduleFlights();
    void BirdsVanish();
    void CloseUpClosed();
    void SetHintRows();
    // A table's points in world units, converted the first time a flight of its kind starts.
    const std::array<Vec2, 4>& PathPoints(eFlight kind, int path);

    Bird* m_bird = nullptr;
    Gun* m_gun = nullptr;
    bool m_dissolveActive = false;
    cTimer m_dissolveTimer;
    bool m_sinkActive = false;
    cTimer m_sinkTimer;
    // Kept for the run: the world height of the doors' 40-pixel sink and the converted paths.
    float m_sinkDepth = 0.0f;
    bool m_sinkDepthKnown = false;
    std::array<std::array<std::array<Vec2, 4>, kPathCount>, 4> m_paths{};
    std::array<bool, 4> m_pathsConverted{};
    int m_commentTurn = 0;
};
