#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/sceneUtils.h"

#include <array>

class iGUIComponent;

// Scene 95, the fragment lock off the fan hall (scene 90), drawn from its "scene.mis" and
// "animations.anim". Three lock fragments from the bag complete the board; then the board is a
// puzzle of two overlapping wheels of hexagons whose 23 link bars must all light in their own
// colour. Solving or skipping it leads back to scene 90. The layout is built anew every visit.
class cScene95 : public cDataDrivenScene {
public:
    static constexpr int kScene = 95;
    static constexpr int kGuid = 215900;
    static constexpr int kParentScene = 90;
    static constexpr int kPieces = 12;
    // The ring piece whose last turn a check from outside makes.
    static constexpr int kSolvingPiece = 3;
    static constexpr int kLinks = 23;
    static constexpr int kCentre = 6;

    // Bit 0 of the record: solved (or skipped).
    static constexpr int kBitSolved = 0;
    // Scene 90's map interest while this lock still has work.
    static constexpr int kParentMapInterest = 4;
    static bool IsSolved() { return SceneRecordBit(kScene, kBitSolved); }

    // The scene's events (its components' clicks and its own steps).
    enum : int {
        kPieceClick = 16001,
        kPieceTurnEnd = 16002,
        kCentreClick = 16003,
        kWheelTurnEnd = 16004,
        kResetFadeOut = 16005,
        kResetFadeIn = 16006,
        kResetDone = 16007,
        kSkipFadeOut = 16008,
        kSkipFadeIn = 16009,
        kSkipDone = 16010,
        kPieceRightClick = 16011,
        kSolved = 16012,
        kBoardClick = 16013,
        kReminder = 16014,
        kReminderAgain = 16015,
        kReminderEnd = 16016,
        kReminderDone = 16017,
        kPlaced = 16018,
        kPlace = 16019,
        kShimmer = 16021,
    };

    enum eState : int { kIdle = 0, kReminding = 1, kResetting = 2, kSkipping = 3, kDone = 4, kPlacing = 5 };

    static constexpr int kSoundPlaced = 486;
    static constexpr int kSoundAllPlaced = 487;
    static constexpr int kSoundPieceTurn = 488;
    static constexpr int kSoundWheelTurn = 489;
    static constexpr int kSoundSolved = 490;
    static constexpr int kSoundNeedFragment = 491;

    static constexpr int kBoardArea = 143;
    static constexpr int kResetLock = 275;
    static constexpr int kFirstBar = 243;
    static constexpr int kSparkleOffset = 5000;

    // The fragments, in the order the refresh walks them.
    static constexpr int kFragmentCount = 3;
    struct sFragment {
        int item;
        int piece;
        int marker;
        int x, y; // hint point, scene pixels
    };
    static constexpr sFragment kFragments[kFragmentCount] = {
        {500186, 8, 273, 640, 409},
        {500187, 2, 272, 325, 408},
        {500046, 5, 274, 800, 136},
    };

    struct Piece {
        int mainId = -1, secondId = -1, highlightId = -1, thirdId = -1, capId = -1, glowId = -1;
        int home = -1; // 6: centre, else the ring position in its home wheel
        int index = -1;
        int kind = -1;
        int turns = 0;
        iGUIComponent* main = nullptr;
        iGUIComponent* second = nullptr;
        iGUIComponent* highlight = nullptr;
        iGUIComponent* third = nullptr;
        iGUIComponent* cap = nullptr;
        iGUIComponent* glow = nullptr;

        // The colour of edge e (0-5) at the current turn count.
        int EdgeColour(int edge) const;
        bool IsCentre() const { return home == kCentre; }
        void StartTurn();
        void EndTurn();
        void TurnInstantly();
        void SetCentre(float x, float y);
        void SetAngle(float angle);
    };

    struct Wheel {
        int centre = -1; // piece index
        int other = -1;  // 0 A, 1 B
        bool turning = false;
        std::array<int, 6> slots{};
        std::array<float, 6> markerAngle{};
        std::array<Vec2, 6> markerHome{};
        std::array<iGUIComponent*, 6> markers{};
    };

    struct Link {
        int bar = -1;
        int colour = 0;
        int wheel = 0;
        int cellA = 0, cellB = 0;
        int edgeA = 0, edgeB = 0;
        iGUIComponent* component = nullptr;
    };

    cScene95();
    ~cScene95() override;

    void Init() override;
    void Start() override;
    void Update() override;

    // The HUD protocol: the puzzle with its help text and reset button, and the way back to
    // scene 90 as a location's (also used by scene 91).
    void EnterPuzzleMode(const wchar_t* key, bool showReset);
    static void SetBackTarget();

    // --- The board ---
    void BuildBoard();
    void Scramble();
    // Places every bar, lights those whose edges agree (shown over the seconds when showLit),
    // hides the others (when hideUnlit); all right: sound 490 and the solved step. Answers the
    // number of right links.
    int EvaluateLinks(float seconds, bool showLit, bool hideUnlit);
    Piece* FindPiece(int index);
    // Position 0-5 of the wheel (0 A, 1 B), or 6 for the centre: the piece index there.
    int PieceAt(int wheel, int position) const;
    void TurnWheelInstantly(int wheel);
    void StartWheelTurn(int wheel);
    void FinishWheelTurn(int wheel);
    void FollowMarkers(int wheel, bool force);
    void SyncSharedCells(int wheel);
    void HomeLayout();
    bool IsLinkLit(int link, int* colour = nullptr) const;
    bool IsLinkRight(int link) const;
    // Every link lit in its own colour: the board is solved.
    bool AllLinksRight() const;
    // The colour of the link's edge on its first (or second) cell.
    int EdgeOf(const Link& link, bool first) const;

    void RefreshBoard();
    bool AllFragmentsPlaced() const;

    const Piece& GetPiece(int index) const { return m_pieces[static_cast<std::size_t>(index)]; }
    const Wheel& GetWheel(int w) const { return m_wheels[static_cast<std::size_t>(w)]; }
    const Link& GetLink(int i) const { return m_links[static_cast<std::size_t>(i)]; }
    Vec2 HomeCentre(int index) const { return m_homeCentres[static_cast<std::size_t>(index)]; }
    int GetState() const { return m_state; }
    static int TurnsInProgress() { return s_turnsInProgress; }

protected:
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    void OnBoardClick();
    void OnReminder();
    void OnPlace(int item);
    void OnPlaced();
    void OnPieceClick(int index);
    void OnPieceTurnEnd(int index);
    void OnCentreClick(int wheel);
    void OnWheelTurnEnd(int centreIndex);
    void OnReset();
    void OnResetFadeIn();
    void OnSkipFadeOut();
    void OnSkipFadeIn();
    void OnSolvedStep();
    void Shimmer(int bar);
    void StopTurns();
    // The turns under way counted at once, as their ends would (leaving).
    void LandTurns();
    // The turns' rotations stopped where they stand.
    void StopTurnTweens();
    // The solved test, the board, and the turns' and the reset's runs.
    void DefinePuzzle();
    bool TurnsLandSolved();
    void FadePiecesOut();
    void FadePiecesIn();
    void FadeBarsOut(float seconds);
    // The bar's window with its shimmer cancelled and its tweens stopped (null without one).
    iGUIComponent* StillBar(Link& link);
    void ShowBar(Link& link, float seconds);
    void HideBar(Link& link, float seconds);
    void UpdateHover();
    void ShowPiece(const Piece& piece, bool on);
    void FlashPiece(const Piece& piece);
    void FlashMissing();
    const sFragment* FragmentOf(int item) const;
    void SetupPieces();
    void MakeMarkers(int wheel);
    Vec2 MainCentre(const Piece& piece) const;
    static Vec2 Turned(Vec2 point, Vec2 pivot, float angle);
    iGUIComponent* Part(int id) const;

    std::array<Piece, kPieces> m_pieces{};
    std::array<Wheel, 2> m_wheels{};
    std::array<Link, kLinks> m_links{};
    std::array<Vec2, kPieces> m_homeCentres{};
    int m_state = kIdle;
    int m_turnRun = -1;
    int m_resetRun = -1;
    // One counter for the whole program: turns whose animation has not ended.
    static int s_turnsInProgress;
};
