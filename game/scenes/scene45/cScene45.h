#pragma once
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene45/cScene45Board.h"

#include <vector>

class iGUIComponent;

// The rune-stone wall beside scene 27: a squirrel guards a wall of sixty carved tiles in five
// layers. Once the three rune pebbles are set into its gaps, the player takes free tiles in
// pairs of equal ornaments; with the wall gone the squirrel's statue key goes to the bag.
class cScene45 : public cHandBuiltScene {
public:
    static constexpr int kBoard = 0;
    static constexpr int kParentScene = 27;
    // Map interest of scene 27's record kept while the wall stands.
    static constexpr int kParentMapInterest = 7;

    // Private steps (ScenePrivateEvent(45, k)).
    enum : int {
        kBackTarget = 0,      // the HUD's back target: to scene 27
        kRockEnter = 1,       // data: the rock
        kRockLeave = 2,       // data: the rock
        kRockClick = 4,       // data: the rock
        kHighlightClick = 5,  // data: the highlight; param 1 from the reset
        kEnableRock = 6,      // data: the highlight; param 1 keeps the rock disabled
        kWobble = 7,          // data: the selected rock
        kRemovePair = 8,
        kGestureNod = 9,      // param 1: part of kGestureBoth
        kGestureWave = 10,    // param 1: part of kGestureBoth
        kGestureBoth = 11,
        kSquirrelFree = 12,
        kPaws = 13,           // param 1: quick
        kNod = 14,
        kNodBack = 15,
        kSway = 17,
        kSolvedTest = 18,
        kSquirrelClick = 19,
        kBlockedFeedback = 20, // data: the rock
        kShake = 21,          // data: the rock
        kShakeAgain = 22,     // data: the rock
        kFeedbackOver = 23,
        kBlink = 24,
        kLockTiles = 25,
        kPuzzleMode = 26,
        kPebblePlaceClick = 27,
        kPebbleCount = 28,
        kShowPebbleTile = 29, // data: the rock; param 1 at once
        kGlimpseAll = 30,
        kGlimpse = 31,        // data: the rock; param 1 at once
        kAllPebbles = 32,
        kPreviewOver = 33,
        kPlayable = 34,
        kRefresh = 35,
    };

    // Windows of the board's group (165900).
    static constexpr int kTail = 102;
    static constexpr int kSquirrelKey = 104;
    static constexpr int kRightPaw = 105;
    static constexpr int kLeftPaw = 106;
    static constexpr int kHead = 108;
    static constexpr int kEyelids = 109;
    // Tile k: its rock 110 + 3k, the highlight after it and its ornament after that.
    static constexpr int kRockFirst = 110;
    static constexpr int kSquirrelArea = 4800;
    static constexpr int kFlashDriver = 4801;
    static constexpr int kPebblePlace = 4802;
    static constexpr int kEmitterFirst = 11500;
    static constexpr int kEmitters = 4;

    static constexpr int kRunePebble1 = 500160;
    static constexpr int kRunePebble2 = 500171;
    static constexpr int kRunePebble3 = 500172;
    static constexpr int kStatueKey2 = 500105;

    // Bits of the scene record; its extra-info text holds the wall (cScene45Board::Save).
    static constexpr int kBitSolved = 0;
    static constexpr int kBitPebble1 = 1; // 2 and 3 follow
    static constexpr int kBitPlayable = 4;

    // What other scenes read of its record: scene 27's way to it stays open until it is solved.
    static bool IsSolved() { return SceneRecordBit(45, kBitSolved); }

    // The rock window of the cell, -1 where the layout has no tile.
    static int RockOfCell(int cell);
    // The cell of a rock window, -1 for any other id.
    static int CellOfRock(int rockId);
    // The cell of pebble p (0..2), whose tile shows only once the pebble is set.
    static int PebbleCell(int p);
    // The wall with every tile taken: the solved one.
    static cScene45Board EmptyWall();

    cScene45();

    void Init() override;
    void Start() override;
    void Update() override;

    const cScene45Board& GetBoard() const { return m_board; }
    int GetSelected() const { return m_selected; }
    int GetHovered() const { return m_hovered; }
    const std::vector<int>& GetBlockedList() const { return m_blocked; }
    bool IsSquirrelBusy() const { return m_squirrelBusy; }
    bool IsFeedbackBusy() const { return m_feedbackBusy; }
    int GetNextEmitter() const { return m_nextEmitter; }

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;
    void OnPuzzleSkipped() override;
    void OnPuzzleReset() override { Reset(); }

private:
    // --- Building (cScene45.cpp) ---
    void BuildTiles(cSceneBuilder* b);
    void BuildAreas(cSceneBuilder* b);

    // --- The wall (cScene45.cpp) ---
    // The rock a step's data names (the component's id less the offset: 0 rock, 1 highlight),
    // or -1 with an error line.
    int RockFrom(void* data, int offset, int line) const;
    iGUIComponent* Rock(int rockId) { return Component(kBoard, rockId); }
    void Enter(int rock);
    void Leave(int rock);
    void SelectOrMatch(int rock);
    void Deselect(int highlight, int param);
    void Wobble(int rock, float seconds, int nextStep);
    void RemovePair();
    void UncoverTileBelow(int cell);
    void FreeSideNeighbours(int cell);
    void EnableRock(int cell, bool on);
    void RemoveFromBlocked(int rock);
    void AddToBlocked(int rock);
    void SolvedTest();
    void RunSolvedSteps();
    // What a solved wall keeps past the visit: the bit, scene 27's mark cleared, and the key
    // handed out once.
    void MarkSolved();
    // The pair's judgement as a run, the wall's judgement, the solved test, the board and the
    // texts the soak reads.
    void DefinePuzzle();
    // A skip meets a selection: it ends, and its highlight goes out.
    void DropSelection();
    void BlockedTest();
    void BlockedFeedback(int rock);
    void LockTiles();
    void Refresh();
    void Reset();
    void SaveBoardState();
    void LoadBoardState();
    // Moves the next burst emitter to the window's centre and answers its id.
    int PlaceSparkleEmitter(iGUIComponent* window);
    void Burst(iGUIComponent* window);

    // --- The squirrel and the pebbles (cScene45Squirrel.cpp) ---
    void StartSquirrel();
    void Gesture(int k, int param);
    void Paws(bool quick);
    void Nod();
    void NodBack();
    void Sway();
    void Blink();
    void SetPebble();
    void PebbleCount();
    void GlimpseAll();
    void FadeInTile(int rock, float seconds, int easing);
    void AllPebbles();
    bool AllPebblesSet() const;
    int PebblesSet() const;

    // Run-long: the wall, the pair being removed and the next burst emitter.
    cScene45Board m_board;
    int m_pairFirst = -1;
    int m_pairSecond = -1;
    int m_nextEmitter = kEmitterFirst;

    // Of the visit (Start resets them).
    std::vector<int> m_blocked;
    int m_selected = -1;
    int m_hovered = -1;
    int m_previousHovered = -1;
    bool m_previewBusy = false;
    bool m_squirrelBusy = false;
    bool m_feedbackBusy = false;
    int m_matchRun = -1;
    int m_selectRun = -1;
    iGUIComponent* m_flashTile = nullptr;
    iGUIComponent* m_flashDriver = nullptr;
    bool m_flashing = false;
    cSparkleInfo m_pebbleSparkle{};
    Vec2 m_tailPivot;
    Vec2 m_leftPawPivot;
    Vec2 m_rightPawPivot;
    Vec2 m_headPivot;
};
