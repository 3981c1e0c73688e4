#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/scenekit/FloatingParticleSets.h"
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/sceneUtils.h"
#include "platform/os/SeededRandom.h"

#include <array>
#include <memory>
#include <vector>

class cEmitter;
class cEmitterB;
class iGUIComponent;

// Scene 98, the match-three puzzle off the golem hall (scene 91), drawn from its "scene.mis"
// and "animations.anim". Pieces removed by runs fill six colour meters; six full meters win and
// lead back to scene 91. Swaps without a run and the reset button cost energy; at none left the
// data's game-over animation restarts the game. Nothing of the board or the meters is saved.
class cScene98 : public cDataDrivenScene {
public:
    static constexpr int kScene = 98;
    static constexpr int kGuid = 218900;
    static constexpr int kParentScene = 91;
    static constexpr int kColours = 6;

    // Bits of the record: 0 solved (scene 91 reads it), 5 all meters were full (the win's guard).
    static constexpr int kBitSolved = 0;
    static constexpr int kBitAllFull = 5;
    // Scene 91's map interest: this puzzle still has work.
    static constexpr int kParentMapInterest = 0;
    // What scene 91 reads: the match-three puzzle is won (or skipped).
    static bool IsSolved() { return SceneRecordBit(kScene, kBitSolved); }

    // The scene's events (its object events and those its action file posts).
    enum : int {
        kEnd = 16001,
        kWon = 16002,
        kPieceRightClick = 16003,
        kPieceRemoved = 16004,
        kMeterGain = 16005,
        kMeterFlashDone = 16006,
        kMeterFull = 16008,
        kFullFlash = 16009,
        kAllFullCheck = 16010,
        kWobble = 16011,
        kMeterTrail = 16012,
        kMeterFadeOut = 16013,
        kMetersReset = 16018,
        kMiss = 16019,
        kUnlock = 16020,
        kNoRun = 16021,
        kEnergyLoss = 16022,
        kGameOver = 16023,
        kRestart = 16024,
        kGainTrail = 16025,
        kGainTrailEnd = 16026,
        kInputBack = 16027,
        kInputOn = 16028,
    };
    // The board's events.
    enum : int {
        kPieceClick = 170003,
        kSwap = 170006,
        kSwapTest = 170007,
        kRemove = 170008,
        kPark = 170009,
        kSettle = 170010,
        kLanded = 170012,
        kJumpEnd = 170013,
        kWiggle = 170016,
        kSparkleEnd = 170018,
    };

    // Private step (ScenePrivateEvent(98, k)): the way back to scene 91 after a delay, which
    // leaving first cancels.
    static constexpr int kBackStep = 1;

    // Actions of "animations.anim".
    static constexpr int kActionPenalty = 107;
    static constexpr int kActionGameOver = 201;
    static constexpr int kActionIdle = 2029;
    static constexpr int kActionPenaltyFirst = 2031; // 2031-2034, one at random
    static constexpr int kActionGain = 2036;

    // Components of group 218900 the code refers to.
    static constexpr int kParticlesBefore = 121;
    static constexpr int kPiecesAfter = 165;
    static constexpr int kCrown = 222;
    static constexpr int kWinGlow = 223;
    static constexpr int kShortfallBar = 226;
    static constexpr int kEnergyBar = 228;
    static constexpr int kFirstParticle = 40960;
    static constexpr int kParticleCount = 280;
    static constexpr int kFirstSparkle = 100000;

    static constexpr int kSoundMusic = 47000;
    static constexpr int kSoundSelect = 618;
    static constexpr int kSoundSwap = 619;
    static constexpr int kSoundNoRun = 620;
    static constexpr int kSoundRun = 6200;
    static constexpr int kSoundRemovedFirst = 621; // + colour
    static constexpr int kSoundFall = 627;
    static constexpr int kSoundPenalty = 628;
    static constexpr int kSoundWon = 629;

    static constexpr float kGainPerPiece = 0.06f;
    static constexpr float kEnergyPerPiece = 0.006f;
    static constexpr int kMissReload = 4;
    // The piece pictures by colour.
    static const wchar_t* const kPiecePictures[kColours];

    // One colour meter: seven windows a..a+6 and one more, b. a+5 is the fill bar, a+6 the flash,
    // a+1 and a+2 wobble about the centre of a+3.
    struct Meter {
        float level = 0.0f;
        float previous = 0.0f;
        std::array<iGUIComponent*, 8> parts{};
        Vec2 fullSize{};

        void Init(cScene98& scene, int a, int b);
        void Add(float amount);
        bool IsFull() const { return level >= 1.0f; }
        void UpdateFill();
        iGUIComponent* Part(int k) const { return parts[static_cast<std::size_t>(k)]; }
        iGUIComponent* Fill() const { return Part(5); }
        iGUIComponent* Flash() const { return Part(6); }
        iGUIComponent* Extra() const { return Part(7); }
    };

    // One piece: its picture and glow (id + 200), colour, cell and state. The picture's event tag
    // and user flags hold the piece's slot: the index of the cell it was made in.
    struct Piece {
        int mainId = 0;
        int glowId = 0;
        int slot = 0;
        int colour = 0;
        int col = 0;
        int row = 0;
        bool falling = false;
        bool selected = false;
        iGUIComponent* main = nullptr;
        iGUIComponent* glow = nullptr;

        void Init(int id, int pieceColour, int atCol, int atRow);
        void SetColour(int pieceColour);
        void PlaceAtCell(int atCol, int atRow, bool record, bool move);
        void StopTweens();
    };

    class Board {
    public:
        static constexpr int kCols = 12;
        static constexpr int kRows = 7;
        static constexpr int kCells = kCols * kRows;
        static constexpr int kFirstId = 1111111;
        static constexpr int kSparkles = 20;
        static constexpr float kDuration = 0.25f;

        explicit Board(cScene98& scene);
        ~Board();
        // Names the board's two sequences in the scene's puzzle lifecycle: a swap until its test,
        // which a skip or a reset takes back, and a cascade until the board is still, which a
        // skip brings to rest at once (a reset leaves a running cascade alone).
        void DefineRuns(cPuzzleLifecycle& puzzle);
        Board(const Board&) = delete;
        Board& operator=(const Board&) = delete;

        // 1 playable, 0 a hole inside the board, 2 outside it; outside the grid: 2.
        static int Kind(int col, int row);
        static bool IsPlayable(int col, int row) { return Kind(col, row) == 1; }
        static int TopRow(int col);
        static int BottomRow(int col);
        // Top-left corner of a piece's pictures in the cell (row -n parks n cells above row 0).
        static Vec2 CellPoint(int col, int row);

        void Build();
        void NewBoard();
        // false locks, true unlocks (not once the puzzle is solved).
        void SetInputEnabled(bool enable);
        void Deselect();
        void UpdateHover();
        // The board's events; false for others.
        bool HandleEvent(int eventId, void* data, int param);
        void Free();

        bool IsLocked() const { return m_locked; }
        // The colours of the pieces the swap waiting for its test takes off the board once it
        // lands (its two pieces traded); traded for good and its test dropped with land, else
        // traded back.
        void SwapTakes(std::vector<int>& colours, bool land);
        Piece* PieceAt(int col, int row) const;
        Piece* PieceOfSlot(int slot) const;
        Piece* First() const { return m_first; }
        Piece* Second() const { return m_second; }
        int MissCounter() const { return m_missCounter; }
        void SetMissCounter(int n) { m_missCounter = n; }
        int RecycleCount(int col) const;
        cEmitterB* Trail(int colour) const;
        cEmitter* Sparkle(int slot) const;
        bool IsSparkleUsed(int slot) const { return m_sparkleUsed[static_cast<std::size_t>(slot)]; }

        // A straight run through the piece (three or more): its pieces in the list.
        bool RunTest(Piece* piece, std::vector<Piece*>& list) const;
        int HorizontalRun(Piece* piece, std::vector<Piece*>& list) const;
        int VerticalRun(Piece* piece, std::vector<Piece*>& list) const;

    private:
        void Select(Piece* piece);
        bool IsNeighbour(const Piece* a, const Piece* b) const;
        void SwapCells(Piece* a, Piece* b);
        bool SwapMakesMatch(Piece* a, Piece* b);
        bool RemoveRun(Piece* piece);
        void RemovePiece(Piece* piece, float d);
        void ParkPiece(Piece* piece);
        void SpawnAtTop(int col, float d);
        void FallOne(Piece* piece, float d);
        void JumpDown(Piece* piece, int targetRow, float d);
        void FinishJump(Piece* piece);
        bool CollapseColumn(int col, float d);
        void Settle(float d);
        void StartSparkle(Piece* piece);
        void Wiggle(Piece* piece, int phase);
        void SwapAnimation();
        // The swaps not yet tested go back: their pieces on their own cells again.
        void AbandonSwap();
        // The cascade stops where the board would come to rest: each column's pieces drop to its
        // bottom, its removed pieces fill its top, nothing of the board stays pending.
        void RestAtOnce();
        void Still(Piece* piece);
        int DrawColourApartFrom(int col, int row);
        bool IsOnBoard(const Piece* piece) const;
        // The event's piece when it is one of this board's, else null.
        Piece* Owned(void* data) const;
        static int CellIndex(int col, int row) { return col + kCols * row; }
        Piece*& Cell(int col, int row) { return m_cells[static_cast<std::size_t>(CellIndex(col, row))]; }

        cScene98& m_scene;
        std::vector<std::unique_ptr<Piece>> m_pieces;
        std::array<Piece*, kCells> m_cells{};
        std::array<Piece*, kCells> m_slots{};
        Piece* m_first = nullptr;
        Piece* m_second = nullptr;
        // Swaps between their start and their test.
        int m_swaps = 0;
        int m_swapRun = -1;
        int m_cascadeRun = -1;
        std::vector<Piece*> m_matchQueue;
        std::array<std::vector<Piece*>, kCols> m_recycle;
        std::array<bool, kSparkles> m_sparkleUsed{};
        std::array<cEmitter*, kSparkles> m_sparkles{};
        std::array<cEmitterB*, kColours> m_trails{};
        // The colours' own sequence, seeded by Build: a player's from the clock, so each visit
        // deals a new board.
        plat::SeededRandom m_random;
        bool m_locked = false;
        int m_missCounter = 0;
        int m_missReload = kMissReload;
        // Run lists, kept so that the steps allocate nothing once warm.
        mutable std::vector<Piece*> m_run;
    };

    cScene98();
    ~cScene98() override;

    void Init() override;
    void Start() override;
    void Update() override;

    void EnterPuzzleMode(const wchar_t* key, bool showReset);
    void SetEnergy(float value);
    void SetShortfallBar(float value);
    cEmitterB* CreateMeterTrail(int emitterId, const Vec2 (&curve)[4], const char* colour, const char* white);
    // The trail of the colour's meter, from the meter table.
    cEmitterB* MakeMeterTrail(int colour);
    void InitFloatingParticles(int firstWindowId);

    Board& GetBoard() { return m_board; }
    const Meter& GetMeter(int colour) const { return m_meters[static_cast<std::size_t>(colour)]; }
    Meter& GetMeter(int colour) { return m_meters[static_cast<std::size_t>(colour)]; }
    float GetEnergy() const { return m_energy; }
    // 1 - the average meter level, within [0, 1].
    float AverageShortfall() const;
    int FullMeterCount() const;
    FloatingParticleSets& Snowfall() { return m_snow; }

protected:
    void OnStep(int k, void* data, int param) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void DefinePuzzle();
    // Whether the pieces the swap under way takes off fill every meter.
    bool SwapFillsEveryMeter();
    // The swap under way landed: its pieces counted into the meters at once.
    void LandSwap();
    bool HandleMeterEvent(int eventId, void* data, int param);
    void OnPieceRemoved(int colour);
    void OnMiss(int param);
    void OnEnergyLoss(int param);
    void OnGameOver();
    void OnRestart();
    void OnMetersReset();
    void OnWon();
    void OnEnd();
    void OnReset();
    void Wobble(void* data);
    void PlayPenaltyAnimation();
    void SetParentInterest(bool on);
    void ResizeCrown(float seconds);
    Meter* MeterOf(int colour);
    Meter* OwnedMeter(void* data);
    iGUIComponent* Part(int id) const { return Component(kGuid, id); }

    Board m_board;
    std::array<Meter, kColours> m_meters{};
    float m_energy = 1.0f;
    Vec2 m_crownSize{};
    FloatingParticleSets m_snow;
};
