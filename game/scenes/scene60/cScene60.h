#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/vectors.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/cSequencePlayer.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene60/cScene60Rows.h"

#include <array>

class cSceneBuilder;

// The wooden slide box in the room of scene 12. The crank handle fits its socket and opens
// the lid on two belts of picture cards; with the three missing slides in, the belts turn and
// cards pass between the middle slots until the lower belt reads 1 to 7 round, forwards or
// backwards. The compartment then opens on the garden key's second half; a recipe part lies
// beside the box. Back leads to scene 12.
class cScene60 : public cHandBuiltScene {
public:
    static constexpr int kBox = 0;
    static constexpr int kParentScene = 12;

    // Private steps (ScenePrivateEvent(60, k)).
    enum : int {
        kSocketClick = 0,
        kCrankPress = 1,
        kTurnLeftKnob = 2,
        kTurnRightKnob = 3,
        kPuzzleStart = 4,
        kCrankLift = 5,
        kRockHandleRight = 6,
        kRockHandleLeft = 7,
        kButtonEnter = 8,   // data: the button
        kButtonLeave = 9,   // data: the button
        kFlashArrows = 10,
        kArrowsReady = 11,
        kLowerButton = 12,  // param: the tag
        kLowerTurnEnd = 13,
        kUpperTurn = 14,    // param: the tag
        kNotBusy = 15,
        kSettle = 16,       // param 10 after an upper turn, -1 otherwise
        kUpperButton = 17,  // param: the tag
        kMoveDown = 18,
        kMoveUp = 19,
        kNudgeLower = 20,
        kNudgeUpper = 21,
        kWinTest = 22,
        kLeave = 23,
        kWrapIn = 24,       // param: the target cell, + 10 in the upper row
        kDeal = 25,
        kDealCard = 26,     // param: the card
        kKeyReady = 27,
        kTakeKey = 28,
        kDealt = 29,
        kResetShrink = 30,
        kResetGather = 31,
        kSkipGather = 32,
        kSkipDeal = 33,
        kGlowNext = 35,
        kSlideAway = 36,
        kIssueMoves = 37,   // param 1: one move of each row first
        kClosing = 38,
        kSkipShown = 39,
        kShowOpened = 40,
        kTrayClick = 41,
        kSettleNextFrame = 42,
        kRecipeClick = 43,
        kWidenSocket = 44,
    };

    // Windows of group 180900.
    enum : int {
        kBoxLeft = 102,
        kBoxRight = 103,
        kKnobRight = 104,
        kKnobLeft = 105,
        kGuards = 106,
        kShine = 108,
        kHandle = 109,
        kOpenedLeft = 110,
        kRowBackLower = 111,
        kRowBackUpper = 112,
        kCompartment = 113,
        kFirstCard = 114, // card k is 113 + k
        kMaskLower = 123,
        kMaskUpper = 124,
        kOrnaments = 125,
        kOpenedShine = 126,
        kFirstArrow = 127,
        kFirstButton = 133,
        kLastButton = 138,
        kRecipe = 139,
        kRoomLight = 140,
        kFirstCornerMask = 226,
        kLastCornerMask = 229,
        kKnobPlate = 307,
        kKnobMask = 308,
        kFirstGlow = 423, // the glow of card k is 422 + k
        kKnobShadowRight = 604,
        kKnobShadowLeft = 605,
        kSocket = 800,
        kTray = 1270,
        kTraySparkle = 2270,
        kAdvisorVideo = 3002,
        kOpenedRight = 4411,
    };

    // Inventory objects.
    static constexpr int kSlideHandle = 500009;
    static constexpr int kSlide1 = 500032;
    static constexpr int kSlide2 = 500033;
    static constexpr int kSlide3 = 500034;
    static constexpr int kKeyHalf = 500042;

    enum : int {
        kSoundHandle = 126,
        kSoundCrank = 127,
        kSoundSlide = 128,
        kSoundLastSlide = 129,
        kSoundCardMoves = 130,
        kSoundBump = 131,
        kSoundRowTurns = 132,
        kSoundSolved = 133,
        kSoundSkipped = 1330,
        kAdvisorDialogue = 3001,
    };

    // Bits of the scene record.
    static constexpr int kBitHandle = 0;
    static constexpr int kBitLive = 1;
    static constexpr int kBitSlide1 = 2;
    static constexpr int kBitSlide2 = 3;
    static constexpr int kBitSlide3 = 4;
    static constexpr int kBitSlideBoxOpen = 5;
    static constexpr int kBitSolved = 6;
    static constexpr int kBitAdvisor = 8;
    static constexpr int kBitKeyTaken = 9;
    static constexpr int kBitRecipe = 10;

    // What other scenes read of its record: scene 12 shows the slide box open once its crank
    // has opened the lid.
    static bool IsSlideBoxOpen() { return SceneRecordBit(60, kBitSlideBoxOpen); }

    cScene60();

    void Init() override;
    void Start() override;
    void Update() override;

    const cScene60Rows& Rows() const { return m_rows; }
    bool IsBusy() const { return m_busy; }
    bool IsEnlarged() const { return m_enlarged; }
    bool IsResetting() const { return m_resetting; }
    bool IsAligning() const { return m_aligning; }
    // Pending moves of a row and direction (kRight or kLeft): 0 to 3.
    int Pending(bool upper, int tag) const { return *Queue(upper, tag) + 1; }
    int GetShineId() const { return m_shineId; }
    const cSequencePlayer& RoomLight() const { return m_roomLight; }
    // Top-left of the card window at the cell of the row, world units.
    Vec2 CellPoint(bool upper, int cell) const;

protected:
    void OnStep(int k, void* data, int param) override;
    bool OnItemUsed(int target, int item) override;
    void OnBack() override;
    void OnPuzzleSkipped() override { Skip(); }
    void OnPuzzleReset() override { Reset(); }

private:
    // cScene60Build.cpp
    void BuildWindows();
    void BuildBox(cSceneBuilder& b);
    void BuildCards(cSceneBuilder& b);
    void BuildArrows(cSceneBuilder& b);
    void BuildRoomLight();

    iGUIComponent* At(int id) { return Component(kBox, id); }
    iGUIComponent* CardWindow(int card) { return card >= 1 && card <= cScene60Rows::kCards ? At(113 + card) : nullptr; }
    // A card's window and its cell in the layout; the window is null when either is missing.
    struct sPlacedCard {
        iGUIComponent* window = nullptr;
        bool upper = false;
        int cell = 0;
    };
    sPlacedCard PlacedCard(int card);
    void ShowRange(int first, int last, bool on);
    void EnableRange(int first, int last, bool on);

    // The box.
    void ShowHandle();
    void ShowOpenedBox(bool onEntry);
    void CrankLift();
    void TurnKnob(int shadow, int knob, float shadowAngle, float knobAngle, Vec2 shadowPivot, Vec2 knobPivot);
    void RockHandle(float angle);
    void PlaceSlide(int item);
    void SayCardsMissing();
    void TakeRecipe();
    void TakeKey(void* data, int param);

    // The rows (cScene60Cards.cpp).
    void StartCardPuzzle(bool instant);
    void LoadLayout();
    void SaveLayout();
    void PlaceCards();
    void SlideCard(iGUIComponent* card, Vec2 to, float seconds, int easing = 0);
    void ScaleCardTo(int card, float factor, float seconds);
    int UpperMiddle() const { return m_rows.Upper()[cScene60Rows::kMiddle]; }
    // The upper middle card in the gap below it, as its fall leaves the rows.
    cScene60Rows RowsAfterTheFall() const;
    int LowerMiddle() const { return m_rows.Lower()[cScene60Rows::kMiddle]; }
    int* Queue(bool upper, int tag);
    const int* Queue(bool upper, int tag) const;
    bool AnyPending(bool upper) const;
    void QueueMove(bool upper, int tag);
    void IssueMove(bool upper);
    void TurnRow(bool upper, int tag);
    void LowerButton(int tag);
    void UpperButton(int tag);
    void MoveDown();
    void MoveUp();
    void Nudge(bool upperCard);
    void Settle(int param);
    void IssueMoves(int param);
    void WinTest();
    void Closing();
    void GlowNext();
    void SlideAway();
    void WrapIn(int param);
    void Highlight(void* data, float alpha);
    void Reset();
    void Skip();
    // Every card to the outer point right of its row; the longest time.
    float GatherCards();
    // The deal of the current layout, k x spacing apart; the larger count of the two rows.
    int DealCards(float spacing);
    void DealCard(int card);
    void Dealt();
    void FadeOutCards();
    // What a skip or a reset ends first (cPuzzleLifecycle runs).
    void DefinePuzzle();
    void StopCards();
    void EndFlash();
    void StandCards();
    void FinishReset();

    cScene60Rows m_rows;
    std::array<Vec2, cScene60Rows::kSlots> m_slots{};
    std::array<Vec2, cScene60Rows::kCards + 1> m_cardSize{};
    float m_rowOffset = 0.0f;
    bool m_busy = false;
    // Down pressed over the gap: the card shrinks before it falls.
    bool m_cardGoingDown = false;
    bool m_enlarged = false;
    int m_upperRight = -1;
    int m_upperLeft = -1;
    int m_lowerRight = -1;
    int m_lowerLeft = -1;
    bool m_aligning = false;
    bool m_arrowsFlashing = false;
    int m_glowIndex = 0;
    bool m_resetting = false;
    int m_flashRun = -1;
    int m_moveRun = -1;
    int m_resetRun = -1;
    bool m_crankToggle = false;
    // The shine that pulses: the closed box's until the box has been opened once in the run.
    int m_shineId = kShine;
    cTimer m_pulse;
    cTimer m_closedPulse;
    // Runs the whole run, from step to step across visits.
    cSequencePlayer m_roomLight{true, -1};
    bool m_roomLightBuilt = false;
    std::array<cSparkleInfo, 5> m_sparkles{};
};
