#pragma once
#include "Engine/dev/vfx/cMeshRipple.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenes/scene56/WaterSparkle.h"

#include <array>
#include <string>
#include <utility>

// One cell of the channel board: its tile kind (a box-drawing code unit: single lines carry
// water, double lines fire, the two crossing kinds one of each), its tile window and the liquid
// windows the running fire or water lights up. A swap exchanges whole cells, so the windows
// travel with their kind.
struct ChannelCell {
    char16_t kind = u'?';
    iGUIComponent* tile = nullptr;
    iGUIComponent* fireLiquid = nullptr;
    iGUIComponent* waterLiquid = nullptr;
    bool movable = false;
};

// Where the running liquid of one element stands: the cell, the way it travels and whether it
// has stopped. Coordinates outside 0..8 mean it left the board.
struct ChannelTracer {
    int element = 0;
    int x = -1;
    int y = -1;
    int direction = -1;
    int stopped = -1;
};

// Scene 56, reached from the jungle clearing of scene 8: a board of 9 x 9 channel tiles between
// a bowl of fire and a bowl of water. Tiles of one element swap until a fire channel runs from
// the top-left to the bottom-right and a water channel from the top-right to the bottom-left;
// each bowl pours along its channel, and with both complete the spear rises in the basin.
// Back leads to scene 8.
class cScene56 : public cHandBuiltScene {
public:
    static constexpr int kBoard = 0;
    static constexpr int kParentScene = 8;
    static constexpr int kSize = 9;
    static constexpr int kCells = kSize * kSize;

    // Private steps (ScenePrivateEvent(56, k)).
    enum : int {
        kEntrySpotClick = 0,
        kPourFire = 1,
        kPourWater = 2,
        kFireRecedes = 3,
        kWaterRecedes = 4,
        kFadeFireLiquids = 5,  // param: seconds as float bits
        kFadeWaterLiquids = 6, // param: seconds as float bits
        kWaterArrived = 7,
        kWaterSettled = 8,
        kFireArrived = 9,
        kFireSettled = 10,
        kArrivalFaded = 11,
        kBasinSmokeOut = 12,
        kSpearReady = 13,
        kRefreshInput = 14,
        kTileClick = 15,  // data: the tile window
        kWobble = 16,     // param: the direction flag
        kMoveDone = 17,
        kFireFlow = 20,
        kWaterFlow = 21,
        kPuzzleModeOn = 22,
        kPuzzleModeOff = 23,
        kSpearClick = 24,
        kLeave = 25,
    };

    // Elements and the directions a tracer travels.
    enum : int { kFire = 0, kWater = 1 };
    enum : int { kNorth = 0, kSouth = 1, kEast = 2, kWest = 3 };

    // Windows of group 176900.
    enum : int {
        kEntrySpot = 0,
        kFireBowlSpot = 1,
        kWaterBowlSpot = 2,
        kShadows = 7,
        kFirstBridge = 8,
        kLastBridge = 12,
        kWaterLiquidBack = 14,
        kWaterLiquidFront = 15,
        kWaterPouring = 16,
        kWaterBowlFront = 17,
        kWaterBowlTipped = 18,
        kWaterBowlBack = 19,
        kFireLiquidBack = 20,
        kFireLiquidFront = 21,
        kFirePouring = 22,
        kFireBowlFront = 23,
        kFireBowlTipped = 24,
        kFireBowlBack = 25,
        kBowlSmoke = 1027,
        kBasinSmoke = 1028,
        kWaterArriving = 1029,
        kFireArriving = 1030,
        kBasinFire = 1031,
        kBasinFront = 1032,
        kBasinSpear = 1033,
        kBasinWater = 1034,
        kFireTileFirst = 1035,
        kWaterTileFirst = 1136,
        kFireLiquidFirst = 1237,
        kWaterLiquidFirst = 1338,
        kTreeShadowLeft = 1439,
        kTreeShadowRight = 1440,
    };

    // The spear, picked up in the basin; scene 3 opens its way on with it.
    static constexpr int kSpear = 500015;

    // Bits of the scene record.
    static constexpr int kBitEntered = 0;
    static constexpr int kBitWaterDone = 1;
    static constexpr int kBitFireDone = 2;
    static constexpr int kBitSolved = 3;
    // The tutorial bit of the profile this scene's step sets once shown and clicked away.
    static constexpr int kTutorialDoneBit = 12;
    static constexpr int kTutorialShow = 108068;
    // Map-interest bit of scene 8's record that the spear keeps.
    static constexpr int kParentMapInterest = 0;

    static constexpr int kBowlSparkles = 36;
    static constexpr int kBottomSparkles = 158;
    static constexpr int kSparkles = kBowlSparkles + kBottomSparkles;

    // The layout a new game starts with and the cells that never move, in cell order.
    // The initial layout with tiles swapped until both channels run through.
    static constexpr const char16_t* kSolvedLayout =
        u"═╗┌┐╝╗╗╗┌┌╫┘│║╚╝╔││╚╗└╫─┐╚│└┐╚╗╚╚└╫┘┌┘└╫│╔╗╚╚│┌┌╚╪╗╗╔╗└┐└┘│║╗║║┌┘││┘║║║║┘┐┌┐┘╚═╝╚";
    static constexpr const char16_t* kInitialLayout =
        u"═╗┐┌╚╚╔║┌┌╫┌│║╚╝╗││╝╔└╫┐┌║│┘│╚║╚╚└╫└┐┌└╫┘╗╗╚╚│┘┌╚╪╗╗╗╗┘┐└┘│╗╗║║┘└││┘╚║╔║┐┐┌─┘╚═╝╗";
    static constexpr const char* kImmovableMask =
        "............XX...............................X............X..XX..XX....X......X..";

    // --- Tile kinds ---
    // One of the fourteen kinds.
    static bool IsKnownKind(char16_t kind);
    static bool IsCrossing(char16_t kind);
    // 0 fire, 1 water, -1 a crossing or no kind.
    static int ElementOf(char16_t kind);
    // "data/Scene56/tile_<element>_<openings>.png"; crossings show the water tile. Empty for
    // no kind.
    static std::wstring GetTileImage(char16_t kind);
    // The fire and water liquid pictures of the kind (empty: none).
    static std::pair<std::wstring, std::wstring> GetLiquidImages(char16_t kind);
    // The way on from a cell of the kind entered while travelling: -1 when the kind has no
    // opening on the entry side.
    static int Turn(int direction, char16_t kind);
    // The stored layout when it is 81 known kinds with fire, water and crossings on the cells
    // where the initial layout has them; otherwise the initial layout.
    static std::u16string CheckedLayout(const std::wstring& stored);

    cScene56();

    void Init() override;
    void Start() override;
    void Update() override;
    void Release() override;

    // --- What tests read ---
    const ChannelCell& GetCell(int column, int row) const { return m_cells[Index(column, row)]; }
    const ChannelTracer& GetTracer(int element) const { return element == kFire ? m_fire : m_water; }
    std::pair<int, int> GetSelected() const { return {m_selectedColumn, m_selectedRow}; }
    bool IsInputAllowed() const { return m_inputAllowed; }
    // The layout of the cells in cell order.
    std::u16string GetLayout() const;
    const WaterSparkle& GetSparkle(int index) const { return m_sparkles[static_cast<std::size_t>(index)]; }
    const TutorialStepParams& GetTutorialRecord() const { return m_steps[0]; }
    // The cell whose tile window is the component, as (column, row); (-1, -1) for none.
    std::pair<int, int> FindCell(const iGUIComponent* window) const;
    // The tracer of the element run from its start over the present layout until it stops.
    ChannelTracer TraceFromStart(int element) const;
    // Both channels run through the cells' kinds from their bowls to the basin.
    bool AreBothChannelsComplete() const;
    void StepTracer(ChannelTracer& tracer) const;

protected:
    void OnStep(int k, void* data, int param) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    static int Index(int column, int row) { return row * kSize + column; }
    static Vec2 CellPosition(int column, int row);
    static bool IsComplete(const ChannelTracer& tracer);
    static ChannelTracer StartOf(int element);

    // --- Board ---
    void BuildBoard();
    void OnTileClick(iGUIComponent* window);
    void StartWobble(int flag);
    void DeselectTile();
    void SwapTiles(int ac, int ar, int bc, int br);
    void NudgeTiles(int ac, int ar, int bc, int br);
    void OnMoveDone();
    void SaveLayout();
    void FlowStep(int element);
    void RefreshInput();
    void SetTilesEnabled(int element, bool enabled);
    void DisableEveryTile();

    // --- Picture ---
    void BuildBowls();
    void BuildBridges();
    void BuildBasin();
    void BuildSparkles();
    void BuildHotspots();
    void FillTutorialStep();
    void MakeSmoke(int id, const Vec2* points, int count, float lifetimeMax, float velocityYMax, float fadeIn);
    void SwayTreeShadows(float t);
    void HideBowlSparkles();
    void ShowBowlSparkles();
    void ShowBottomSparkles();
    void HideBottomSparkles();

    // --- Flow of the scene ---
    void Pour(int element);
    void Recede(int element);
    void FadeLiquids(int element, float seconds);
    void WaterArrived();
    void WaterSettled();
    void FireArrived();
    void FireSettled();
    // data: the transform whose fade ended (null: the skip's).
    void OnArrivalFaded(const void* data);
    void Finale();
    void EnableSpear();
    void PuzzleModeOff();
    void TakeSpear(void* data, int param);
    void Skip();
    // The puzzle's runs (its two pours) and what the soak reads, named once.
    void DefinePuzzle();
    // A skip cut into the pour: its flow stops and its bowl stands as the element's bit says.
    void EndPour(int element);
    void StartTutorial();

    iGUIComponent* Part(int id) { return Component(kBoard, id); }
    void Fade(int id, float from, float to, float seconds, int doneEvent = -1);

    std::array<TutorialStepParams, 5> m_steps{};
    std::array<cMeshRipple, 6> m_ripples{};
    int m_selectedColumn = -1;
    int m_selectedRow = -1;
    std::array<ChannelCell, kCells> m_cells{};
    bool m_inputAllowed = false;
    ChannelTracer m_fire{kFire, -1, -1, -1, -1};
    ChannelTracer m_water{kWater, -1, -1, -1, -1};
    std::array<WaterSparkle, kSparkles> m_sparkles{};
    HudRect m_ignoreRect{};
    HudRect m_puzzleIgnoreRect{};
    // The pours' runs, by element.
    std::array<int, 2> m_pourRuns{-1, -1};
    // A swap on its way: the cells have changed, the record not yet.
    int m_swapRun = -1;
};
