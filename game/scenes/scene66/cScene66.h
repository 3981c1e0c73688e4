#pragma once
#include "Engine/dev/core/vectors.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene66/cScene66Chips.h"

class cEmitter;
class cSceneBuilder;

// The stone niche beside the gnome cave (scene 19). The sun symbol on its socket lets a disc of
// twenty picture chips fade in; the player swaps them two at a time (press one, click another)
// until each quarter holds the five chips of its season. Then the disc splits and slides away
// and the second maze-stone part can be taken. Back and close lead to scene 19.
class cScene66 : public cHandBuiltScene {
public:
    static constexpr int kNiche = 0;
    static constexpr int kParentScene = 19;
    // Map-interest bit of scene 19's record while the reward waits here.
    static constexpr int kParentMapInterest = 0;

    // Private steps (ScenePrivateEvent(66, k)).
    enum : int {
        kSocketClick = 0,
        kUncover = 1,
        kChipsInput = 2,       // param 1: chips and copies enabled, else disabled
        kGlowOn = 3,           // data: the copy
        kGlowOff = 4,          // data: the copy
        kChipClick = 5,        // data: the chip
        kChipPress = 6,        // data: the chip
        kSwapGrow = 7,         // data: the clicked chip
        kSwapEnd = 8,          // data: the clicked chip
        kSwapPlaces = 9,       // data: the clicked chip
        kChipsInputAll = 10,   // param 0: chips and copies disabled, else enabled
        kChipMarked = 11,
        kOpenDisc = 12,
        kDiscDustStop = 13,
        kRewardReady = 14,
        kLeave = 15,
        kResetPlace = 16,
        kResetUncover = 17,
        kTakeReward = 18,
        kResetDone = 19,
    };

    // Windows of group 186900.
    static constexpr int kNicheWall = 100;
    static constexpr int kInnerShadow = 101;
    static constexpr int kUpperRim = 102;
    static constexpr int kLowerRim = 103;
    static constexpr int kShadowFirst = 104;
    static constexpr int kChipFirst = cScene66Chips::kFirstChip;
    static constexpr int kCoverFirst = 144;
    static constexpr int kCopyFirst = 164;
    static constexpr int kSocketShadow = 184;
    static constexpr int kCentrePiece = 185;
    static constexpr int kHighlightFirst = 188;
    static constexpr int kSocket = 400;
    static constexpr int kOpeningDust = 194;
    static constexpr int kDiscDust = 195;
    static constexpr int kMotes = 196;
    static constexpr int kHaze = 197;
    // Its chip's partners are this far from its id.
    static constexpr int kShadowOffset = -20;
    static constexpr int kCoverOffset = 20;
    static constexpr int kCopyOffset = 40;

    static constexpr int kSunSymbol = 500049;
    static constexpr int kMazeStonePart = 500059;

    static constexpr int kSoundSunPlaced = 146;
    static constexpr int kSoundMarked = 147;
    static constexpr int kSoundSwap = 148;
    static constexpr int kSoundSetDone = 149;
    static constexpr int kSoundDiscOpens = 150;

    // Bits of the record: 0 the sun symbol placed, 1 solved or skipped, 2 the reward taken.
    static constexpr int kBitOpen = 0;
    static constexpr int kBitSolved = 1;
    static constexpr int kBitRewardTaken = 2;

    // What the gnome cave (scene 19) reads: the four-seasons puzzle was solved or skipped, and
    // its reward taken.
    static bool IsSolved() { return SceneRecordBit(66, kBitSolved); }
    static bool IsRewardTaken() { return SceneRecordBit(66, kBitRewardTaken); }

    // The shadow stands this far from its chip's place (world units).
    static Vec2 ShadowShift() { return {0.0045f, -0.007f}; }

    cScene66();

    void Init() override;
    void Start() override;
    void Update() override {}

    const cScene66Chips& Chips() const { return m_chips; }
    // The marked chip, null when none is.
    iGUIComponent* GetSelected() const { return m_selected; }
    bool IsBusy() const { return m_busy; }
    bool IsResetLocked() const { return m_resetLock; }
    // The top-left corners of chips 124..143 as they stand now.
    cScene66Chips::Corners ChipCorners();
    // The set of the chip is complete (chip id 124..143).
    bool CheckSeasonComplete(int chipId);

protected:
    void OnStep(int k, void* data, int param) override;
    void OnBack() override;
    void OnPuzzleSkipped() override { Skip(); }
    void OnPuzzleReset() override;

private:
    // cScene66Build.cpp
    void BuildWindows();
    void BuildChips(cSceneBuilder& b);
    void BuildSocket(cSceneBuilder& b);
    cEmitter* AddPathEmitter(int id, int path);

    iGUIComponent* At(int id) { return Component(kNiche, id); }
    // The chip the event names, or null when it is none of this scene's chips.
    iGUIComponent* ChipOf(void* data);

    void UseSocket();
    void OpenPuzzle(bool animated);
    void Uncover();
    void EnableChips(bool on);
    void Glow(void* data, bool on);
    void Mark(iGUIComponent* chip);
    void Unmark();
    void Swap(iGUIComponent* chip);
    void SwapPlaces(iGUIComponent* chip);
    void SwapGrow(iGUIComponent* chip);
    void SwapEnd(iGUIComponent* chip);
    void CheckSeason(int chipId);
    void SaveState();
    void RestoreState();
    void PlaceChips(const cScene66Chips::Arrangement& slots);
    void Reset();
    void ResetPlace();
    void ResetUncover();
    void Skip();
    // A skip or a reset during a swap: its chips shown whole where they stand and its steps dropped.
    void AbandonSwap();
    // A leave during a swap: its chips trade places at once and stand whole, for the judgement.
    void LandSwap();
    // The record's text of every chip in its season.
    static std::wstring SolvedLayoutText();
    // The swap's run, the solved test, the board and the texts the soak reads.
    void DefinePuzzle();
    bool SwapLandsSolved();
    void OpenDisc();
    void ShowSolvedState();
    void RewardReady();
    void TakeReward(void* data, int param);
    void FadeHighlightsUp();

    cSparkleInfo m_nicheSparkle;
    cSparkleInfo m_rewardSparkle;
    bool m_busy = false;
    int m_swapRun = -1;
    bool m_resetLock = false;
    iGUIComponent* m_selected = nullptr;
    // The swap under way: the chip clicked second, and whether the two have traded places yet.
    iGUIComponent* m_swapTarget = nullptr;
    bool m_swapPlaced = false;
    cScene66Chips m_chips;
};
