#pragma once
#include "Engine/dev/core/vectors.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene92/cHatBoard.h"

#include <array>

class cSceneBuilder;

// One tile of the hat board: its pair and its four windows (base, glow, overlay, overlay glow).
struct HatTile {
    int shape = 0;
    int colour = 0;
    iGUIComponent* base = nullptr;
    iGUIComponent* glow = nullptr;
    iGUIComponent* overlay = nullptr;
    iGUIComponent* overlayGlow = nullptr;
};

struct HatTileSelection {
    int row = -1;
    int column = -1;
    HatTile tile;
    bool IsSet() const { return row >= 0; }
};

// The hat-tile puzzle beside the snowy camp (scene 81): two tiles of the 5 x 5 board are
// missing until the player brings them; then the tiles are swapped two at a time until no side
// neighbours share a hat shape or colour. The board is saved after every move.
class cScene92 : public cHandBuiltScene {
public:
    static constexpr int kBoard = 0;
    static constexpr int kParentScene = 81;
    static constexpr int kParentMapInterest = 0;

    // Private steps (ScenePrivateEvent(92, k)).
    enum : int {
        kExit = 0,
        kHoverIn = 1,
        kHoverOut = 2,
        kSelectedHoverIn = 3,
        kSelectedHoverOut = 4,
        kLight = 5,
        kDim = 6,
        kEnableTiles = 7,
        kDisableTiles = 8,
        kTileClick = 9,
        kMark = 10,
        kUnmark = 11,
        kShrink = 12,
        kGrow = 13,
        kExchange = 14,
        kWinTest = 15,
        kAfterTest = 16,
        kDrop = 17,
        kShowRed = 18,
        kShowGreen = 19,
        kMissingMessage = 20,
        kEnterPuzzle = 21,
        kRipple = 22,
        kMessageDone = 23,
        kPutBack = 24,
        kGrowAll = 25,
        kResetDone = 26,
        kFinish = 28,
        kLastFade = 29,
        kShowWindow = 30,
    };

    // Windows of group 212900.
    static constexpr int kRedSlot = 104;
    static constexpr int kGreenSlot = 105;
    static constexpr int kFirstTileWindow = 106;
    static constexpr int kSunLight = 206;
    static constexpr int kDropTarget = 4800;
    static constexpr int kRedAnchor = 4801;
    static constexpr int kGreenAnchor = 4802;

    static constexpr int kRedTile = 500203;
    static constexpr int kGreenTile = 500205;
    static constexpr int kRedCell = 0;
    static constexpr int kGreenCell = 3 * cHatBoard::kSide + 1;
    static constexpr int kCentreCell = 12;

    static constexpr int kSoundMissing = 536;
    static constexpr int kSoundPlaced = 537;
    static constexpr int kSoundLit = 538;
    static constexpr int kSoundSelect = 539;
    static constexpr int kSoundSwap = 540;
    static constexpr int kSoundFinished = 541;

    // Bits of the record: 0 finished (solved or skipped), 1 red tile placed, 2 green tile placed.
    static constexpr int kBitFinished = 0;
    static constexpr int kBitRedPlaced = 1;
    static constexpr int kBitGreenPlaced = 2;
    // The two cells whose tiles the last swap of a check from outside trades.
    static constexpr int kSolvingCells[2] = {6, 18};


    cScene92();

    void Init() override;
    void Start() override;
    void Update() override {}
    void Release() override;

    const std::array<HatTile, cHatBoard::kCells>& Board() const { return m_board; }
    cHatBoard::Cells Pairs() const;
    bool AreTilesEnabled() const { return m_tilesEnabled; }
    const HatTileSelection& SelectionA() const { return m_selA; }
    // The top-left corner of cell (row, column), and the centre tiles are put back on.
    static Vec2 CellCorner(int row, int column);
    Vec2 CellCentre(int row, int column) const;

    // Read by scene 81, which shows the solved puzzle and the tiles placed.
    static bool IsPuzzleFinished() { return SceneRecordBit(92, kBitFinished); }
    static bool IsRedTilePlaced() { return SceneRecordBit(92, kBitRedPlaced); }
    static bool IsGreenTilePlaced() { return SceneRecordBit(92, kBitGreenPlaced); }

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnPuzzleSkipped() override { EndPuzzle(); }
    void OnPuzzleReset() override { Reset(); }

private:
    // cScene92Board.cpp
    void LoadBoardState();
    void SaveBoardState();
    void BuildTiles(cSceneBuilder& b);
    void EnableTiles(bool on);
    void ClickTile(int cell);
    // The overlay glow of the selected tile: yellow with its own hover events, or back to white.
    void Mark(iGUIComponent* overlayGlow, bool on);
    void Shrink(const HatTile& t);
    void Grow(const HatTile& t);
    void Exchange();
    void WinTest();
    void Ripple(int cell);
    void Reset();
    void PutBack();
    void Finish(int a);
    void LastFade();
    HatTile* TileAt(int cell) { return &m_board[static_cast<std::size_t>(cell)]; }

    void Drop(int item);
    void ShowPlaced(int cell, int slot, int anchor);
    void EnterPuzzle();
    void MissingMessage();
    void EndPuzzle();
    // Scene 81's travel-map mark: the puzzle is still open.
    void SetParentInterest(bool on);
    // The swap's run, the solved test, the board and the texts the soak reads.
    void DefinePuzzle();

    bool m_solvedByPlay = false;
    bool m_exitPosted = false;
    // Two tiles chosen whose places have not been traded yet.
    bool m_exchangePending = false;
    bool m_tilesEnabled = false;
    bool m_resetRunning = false;
    bool m_messageBusy = false;
    int m_swapRun = -1;
    cSparkleInfo m_greenSparkle{1.0f, 0.0f, 0.0f, 0, nullptr, nullptr, 0.9f, 1.0f};
    cSparkleInfo m_redSparkle{1.0f, 0.0f, 0.0f, 0, nullptr, nullptr, 0.9f, 1.0f};
    iGUIComponent* m_lastTweened = nullptr;
    std::array<HatTile, cHatBoard::kCells> m_board{};
    std::array<HatTile, cHatBoard::kCells> m_start{};
    // By shape x 5 + colour.
    std::array<HatTile, cHatBoard::kCells> m_index{};
    HatTileSelection m_selA;
    HatTileSelection m_selB;
    Vec2 m_tileSize{};
};
