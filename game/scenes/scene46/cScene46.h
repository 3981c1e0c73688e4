#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/sceneUtils.h"

class iGUIComponent;

// Scene 46: the battery charger, a close-up of scene 28 drawn from its "scene.mis" and
// "animations.anim". Under a cover goes the energy ball, into the slots the battery; with both
// in and the cover closed, six valves balance two gauges (levels 0-23). Both at exactly 20 charge
// the battery, which the player takes; above 20 the gauges fall back to 3. Back leads to scene 28.
class cScene46 : public cDataDrivenScene {
public:
    static constexpr int kGuid = 166900;
    static constexpr int kParent = 28;

    // Bits of its record.
    static constexpr int kBitSolved = 0;
    static constexpr int kBitBatteryPlaced = 1;
    static constexpr int kBitBallPlaced = 2;
    static constexpr int kBitCoverOpen = 3;
    // Its own marker on the travel map, while the charged battery waits.
    static constexpr int kMapInterestBattery = 0;

    // What scene 28 reads of its record: the puzzle solved, the battery placed, the ball placed.
    static bool IsTaskDone() { return SceneRecordBit(46, kBitSolved); }
    static bool ShowsFirstResult() { return SceneRecordBit(46, kBitBatteryPlaced); }
    static bool ShowsLaterResult() { return SceneRecordBit(46, kBitBallPlaced); }

    static constexpr int kEnergyBall = 500085;
    static constexpr int kBattery = 500140;
    static constexpr int kBatteryCharged = 500142;

    // The scene's events: the clicks of its spots, its own timed steps and those its actions send.
    enum : int {
        kBatterySlotClick = 16001,
        kBallSlotClick = 16002,
        kMoveLeft = 16003,  // param: the amount the left gauge rises
        kMoveRight = 16004, // param: the amount the right gauge rises
        kMoveEnded = 16005,
        kValveFirst = 16006, // 16006-16011, param 0 or 1 (with the click feedback)
        kValveLast = 16011,
        kSolvedSequence = 16012,
        kSolvedViewDone = 16013,
        kOverflow = 16014,
        kResetEnded = 16015,
        kReset = 16016,
        kTakeLeft = 16017,
        kTakeRight = 16018,
        kCoverClick = 16019,
        kCloseCover = 16020,
        kRefreshView = 16021,
        kCoverClosed = 16022,
        kSparkTick = 16023, // param: the side
        kPuzzleStart = 16024,
        kSpark = 16025,          // param: the side
        kHighlightRelease = 16026, // param: the highlight overlay
    };

    enum eSide : int { kLeft = 0, kRight = 1 };

    // 0 idle, 1 resetting, 2 overflow shown, 3 skip move, 4 valve move, 5 solved sequence.
    enum ePhase : int {
        kIdle = 0,
        kResetting = 1,
        kOverflowShown = 2,
        kSkipMove = 3,
        kValveMove = 4,
        kSolvedShown = 5,
    };

    // Components of group 166900.
    static constexpr int kRightGauge = 102;
    static constexpr int kLeftGauge = 103;
    static constexpr int kOverflowFlash = 132;
    static constexpr int kBallSlot = 148;
    static constexpr int kBatterySlotLeft = 154;
    static constexpr int kBatterySlotRight = 155;
    static constexpr int kChargedLeft = 158;
    static constexpr int kChargedRight = 159;
    static constexpr int kCover = 185;
    static constexpr int kCoverClosedSpot = 186;
    static constexpr int kCoverOpenSpot = 187;
    static constexpr int kChargedWindow = kBatteryCharged;
    static constexpr int kFirstLeftSpark = 173;
    static constexpr int kFirstRightSpark = 168;
    static constexpr int kSparkCount = 5;
    static constexpr int kFirstHighlight = 188;
    static constexpr int kLastHighlight = 193;

    struct sValve {
        int event;
        int spot;
        eSide side; // the gauge that rises
        int amount;
        int flash;
        int highlight;
    };
    static constexpr sValve kValves[] = {
        {16006, 149, kLeft, 3, 131, 191},  {16007, 152, kLeft, 5, 130, 192},  {16008, 153, kLeft, 7, 129, 193},
        {16009, 151, kRight, 3, 126, 190}, {16010, 150, kRight, 5, 127, 189}, {16011, 147, kRight, 7, 128, 188},
    };

    static constexpr int kMaxLevel = 23;
    static constexpr int kTargetLevel = 20;
    static constexpr int kStartLevel = 3;

    // Sounds, from the files of the folder named after them.
    static constexpr int kSoundBattery = 255;
    static constexpr int kSoundCover = 256;
    static constexpr int kSoundBall = 257;
    static constexpr int kSoundPuzzleStart = 258;
    static constexpr int kSoundValve = 259;
    static constexpr int kSoundOverflow = 260;
    static constexpr int kSoundSolved = 261; // looped
    static constexpr int kSoundHum = 262;    // looped

    // Scene pixels of the slots, for their sparkles and the hints.
    static constexpr int kLeftSlotX = 259;
    static constexpr int kLeftSlotY = 360;
    static constexpr int kRightSlotX = 1027;
    static constexpr int kRightSlotY = 321;
    static constexpr int kBallSlotX = 640;
    static constexpr int kBallSlotY = 181;

    // The top-left corner of a gauge picture at the level, in scene pixels and in world units.
    static int GaugeY(eSide side, int level);
    static Vec2 GaugePosition(eSide side, int level);
    // What a valve of the amount takes from the other gauge: 2 for 7, 1 for 5, 0 for 3.
    static int Taken(int amount);

    cScene46();

    void Start() override;
    void Stop() override;
    void Update() override;

    void UpdateView();
    void ShowHint();

    int GetPhase() const { return m_phase; }
    int GetLevel(eSide side) const { return side == kLeft ? m_left : m_right; }
    int GetSettledLevel(eSide side) const { return side == kLeft ? m_settledLeft : m_settledRight; }

protected:
    // No hint rows: a slot is picked at random, and with nothing to hint here the search goes on
    // in the parent's location.
    void OnHintRequest() override { ShowHint(); }
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    // Posted only when the id is neither pending nor already dispatched this frame.
    static void PostOnce(int eventId, void* data = nullptr, int param = -1, float delay = 0.0f);
    void EnterPuzzleMode(const wchar_t* key, bool resetButton);
    void ShowText(const wchar_t* key);
    void ArmValves();
    void EnableValves(bool on);
    void Sparkle(int spot, int x, int y);
    void PlaySound(int soundId, bool looped = false);

    void ClickBatterySlot();
    void ClickBallSlot();
    void ClickCover();
    void OnValve(const sValve& valve, int param);
    void ClickFeedback(const sValve& valve);
    void Move(eSide rising, int amount);
    void MoveEnded();
    void ShowOverflow();
    void Reset();
    void EndReset();
    void RunSolvedSequence();
    void Skip();
    // The runs a skip ends, the solved test and the board the soak reads.
    void DefinePuzzle();
    // An overflow's flash and fall back to three, met by a skip.
    void AbandonFall();
    void TakeBattery();
    void StartPuzzle();
    void SparkTick(int side);
    void Spark(int side);
    void ReleaseHighlight(int id);

    void PlaceGauges(int level);
    void MoveGauge(eSide side, Vec2 from, int toLevel, float seconds);
    // Both gauges from the old levels to the current ones; the run ends with endEvent.
    void MoveGauges(int oldLeft, int oldRight, float seconds, int endEvent, int run, int phase);
    void UpdateHighlights();
    bool GetBit(int bit) const { return GetSceneBit(bit); }
    bool BothPlaced() const { return GetBit(kBitBatteryPlaced) && GetBit(kBitBallPlaced); }

    int m_phase = kIdle;
    int m_moveRun = -1;
    int m_fallRun = -1;
    int m_settledLeft = 0;
    int m_settledRight = 0;
    int m_left = 0;
    int m_right = 0;
};
