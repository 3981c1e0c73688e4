#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/vfx/cSwingEffect.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/sceneUtils.h"

// The four-wheel gem lock in scene 3's grove: four gems go into the sockets of four wheels,
// each click turns a wheel a quarter and drags two others half a turn; with all four wheels lit
// the mechanism sinks and slides away and the pitcher behind it can be taken. Back leads to 3.
class cScene53 : public cHandBuiltScene {
public:
    static constexpr int kLock = 0;
    static constexpr int kParentScene = 3;

    // Private steps (ScenePrivateEvent(53, k)).
    enum : int {
        kPlaceGem = 0,     // click on a wheel without its gem (data: the wheel)
        kTurnWheel = 1,    // click on a wheel that holds its gem (data: the wheel)
        kSpinGears = 2,
        kGearSpinDone = 3,
        kWobble = 4,       // param: the wheel
        kTurnEnded = 5,
        kGlowIn = 6,       // param: the wheel
        kGlowOut = 7,      // param: the wheel
        kLightGem = 8,     // param: the wheel
        kUnlightGem = 9,   // param: the wheel
        kOpenLock = 10,    // param 1 animated, 0 at once
        kSinkMechanism = 11,
        kSlideMechanism = 12,
        kShakeOn = 13,
        kShakeOff = 14,
        kDropDust = 15,    // param: the cloud
        kEnablePitcher = 16,
        kPitcherClick = 17,
        kLeave = 18,
    };

    // Windows of the lock's group.
    static constexpr int kWheelFirst = 13;
    static constexpr int kGlowFirst = 17;
    static constexpr int kMaskFirst = 21;
    static constexpr int kLitGemFirst = 26;
    static constexpr int kLitSegmentFirst = 30;
    static constexpr int kGearFirst = 6;
    static constexpr int kGearShadowFirst = 9;
    static constexpr int kDustFirst = 40;
    static constexpr int kPitcherShadow = 5;

    // The gems the sockets take (wheel k takes kEmerald + k) and the pitcher behind the lock.
    static constexpr int kEmerald = 500002;
    static constexpr int kAmethyst = 500003;
    static constexpr int kRuby = 500004;
    static constexpr int kTopaz = 500005;
    static constexpr int kPitcher = 500006;

    // Bits of the scene record: 0-3 the gem of wheel k placed, 4 the gears spun after the last
    // gem, 5-12 the wheel positions (two bits a wheel, low first), 13 positions saved, 14 the
    // lock open, 15 the pitcher taken. Scene 3 reads 14 and 15.
    static constexpr int kBitGemFirst = 0;
    static constexpr int kBitActivated = 4;
    static constexpr int kBitWheelFirst = 5;
    static constexpr int kBitWheelsSaved = 13;
    static constexpr int kBitLockOpen = 14;
    static constexpr int kBitContentTaken = 15;
    // Map-interest bit of scene 3's record that the pitcher's lock keeps.
    static constexpr int kParentMapInterest = 4;

    static constexpr int kWheels = 4;
    static constexpr int kGears = 3;

    // What scene 3 reads of the record: its niche shows the lock open, then empty.
    static bool IsLockOpen() { return SceneRecordBit(53, kBitLockOpen); }
    static bool IsLockContentTaken() { return SceneRecordBit(53, kBitContentTaken); }

    // One pair of a coupling or gear text: an index and a value.
    struct sTurn {
        int index = 0;
        int value = 0;
    };
    // Reads "i:v" pairs separated by blanks, tabs or commas into out; the count read.
    static int ReadTurns(const char* text, sTurn* out, int capacity);

    cScene53();

    void Init() override;
    void Start() override;
    void Update() override;

    int GetWheelPosition(int k) const { return m_wheels[k]; }
    int GetGearAngle(int g) const { return m_gears[g]; }
    bool IsBusy() const { return m_busy; }
    bool IsShaking() const { return m_shake; }

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    // The wheel a click came from (its window), or -1.
    int WheelOf(void* data) const;
    bool AllGemsPlaced() const;
    void LoadWheels();
    void SaveWheels();
    void PlaceGem(int k);
    void TurnWheel(int k);
    void Wobble(int k);
    // A skip during a turn: the wheels at the turn's end at once, and saved.
    void FinishTurn();
    // The turn's run, the solved test, the board and the wheel clicks a solved lock drops.
    void DefinePuzzle();
    void RefreshWheels(bool animated);
    void CheckWin(bool animated);
    void SpinGears();
    void RotateGear(int g, int degrees, float seconds);
    void RotateWheel(int k, int quarters, int doneEvent);
    void LightGem(int k, bool animated);
    void UnlightGem(int k);
    void EnableWheels(bool on);
    void OpenLock(bool animated);
    void SinkMechanism(bool animated);
    void SlideMechanism(bool animated);
    void EnablePitcher();
    void TakePitcher(void* data, int param);
    void DropDust(int k);
    void HidePitcher();
    void UpdateRays();
    void UpdateLeaves();

    int m_wheels[kWheels] = {};
    int m_gears[kGears] = {};
    bool m_busy = false;
    bool m_shake = false;
    // The opening runs once a visit, however it was asked for (the winning turn, the skip).
    bool m_opening = false;
    int m_turnRun = -1;
    Vec2 m_gemPoints[kWheels];
    Vec2 m_leafPivots[4];
    cSwingEffect m_leaves[4];
    cTimer m_rayTimer;
    cTimer m_leafTimer;
    cTimer m_windTimer;
    HudRect m_ignoreRect;
};
