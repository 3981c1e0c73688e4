#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/sceneUtils.h"

#include <array>

class cSOCursorHelper;

// Scene 42: the fruit recipe close-up of scene 24, drawn from its "scene.mis" and
// "animations.anim". The magic fruits used on the table lay out nine fruits of three kinds;
// six recipes in a row are dragged onto the bowl and pressed; after the sixth the magic seeds
// are taken. Only the solved bit lasts: a puzzle left half-way starts again at the first
// recipe with every fruit back.
class cScene42 : public cDataDrivenScene {
public:
    static constexpr int kGuid = 162900;
    static constexpr int kParentScene = 24;
    static constexpr int kBitSolved = 0;
    // Scene 24's marker on the travel map.
    static constexpr int kParentMapInterest = 0;
    static bool IsSolved() { return SceneRecordBit(42, kBitSolved); }

    static constexpr int kMagicFruits = 500055;
    static constexpr int kMagicSeeds = 500069;

    // Object events (the components' and the actions').
    enum : int {
        kSolved = 16001,
        kFruitPressed = 16002,
        kFlownHome = 16003,
        kDropOnBowl = 16004,
        kStartLevel = 16005,
        kNextLevel = 16006,
        kSayNoMore = 16007,
        kSayWrongFruit = 16008,
        kRecipeComplete = 16009,
        kPressDone = 16010,
        kPressPulled = 16011,
        kLastPressDone = 16012,
        kTakeSeeds = 16013,
        kRemarkClick = 16014,
        kFlyBackDone = 16015,
        kSolvedShown = 16016,
        kAskForFruits = 16017,
        kSayNeedFruits = 16018,
        kSayNeedOneMore = 16019,
        kAskDone = 16020,
        kPulse = 16021,
        kUseFruits = 16022,
        kNothing = 16023,
        kLastObjectEvent = 16024,
    };
    // Private steps (ScenePrivateEvent(42, k)): delayed posts to the HUD and the travel, so that
    // leaving cancels them.
    enum : int {
        kClearIgnoreRectsStep = 1,
        kGoBackStep = 2,
    };

    // Components of the group.
    static constexpr int kFirstFruit = 109;
    static constexpr int kFruitCount = 9;
    static constexpr int kCopyOffset = 100;
    static constexpr int kPlacedPictureFirst = 2027;
    static constexpr int kBowl = 128;
    static constexpr int kBowlFront = 318;
    static constexpr int kPress = 319;
    static constexpr int kRemarkSpot = 2035;
    static constexpr int kAskSpot = 2036;
    static constexpr int kUseSpot = 2045;
    static constexpr int kSeedsPicture = 108;
    static constexpr int kSeedsSpot = 127;
    static constexpr int kSeedsWindow = kMagicSeeds;
    static constexpr int kUseSpotSparkle = 7045;
    static constexpr int kSeedsSparkle = 5127;
    static constexpr int kLevelCount = 6;
    static constexpr int kIndicators[kLevelCount] = {2042, 2041, 2040, 2039, 2038, 2037};
    static constexpr int kRecipe[kLevelCount][2] = {{0, -1}, {2, -1}, {1, -1}, {0, 1}, {1, 2}, {0, 2}};
    // Fruit kinds by fruit 109 + i.
    static constexpr int kFruitKinds[kFruitCount] = {2, 2, 0, 1, 1, 1, 2, 0, 0};

    // Actions of "animations.anim".
    static constexpr int kSolvedAction = 100;
    static constexpr int kSeedsIdleAction = 101;
    static constexpr int kAskAction = 200;
    static constexpr int kUseSpotAction = 300;
    static constexpr int kPressAction = 2020;
    static constexpr int kLevelActionFirst = 2021;
    static constexpr int kLevelEndActionFirst = 2027;

    // Sounds.
    static constexpr int kSoundUseSpot = 459;
    static constexpr int kSoundFruitsUsed = 460;
    static constexpr int kSoundRemark = 461;
    static constexpr int kSoundFruitPressed = 462;
    static constexpr int kSoundRecipeComplete = 463;
    static constexpr int kSoundPress = 464;
    static constexpr int kSoundSolved = 466;

    // TryPlaceFruit's answers.
    static constexpr int kNoMore = -1;
    static constexpr int kWrongKind = -2;
    static constexpr int kPlacedOne = 0;
    static constexpr int kRecipeDone = 1;

    cScene42();

    void Init() override;
    void Start() override;

    void EnterPuzzleMode(const wchar_t* key, bool reset);
    int TryPlaceFruit(int fruit);
    void UpdateView();

    int GetLevel() const { return m_level; }
    int GetPlacedCount() const { return m_placedCount; }
    cSOCursorHelper* GetDragObject() const { return m_drag; }

protected:
    void OnStep(int k, void* data, int param) override;
    void OnBack() override;
    void OnSharedEvent(int eventId, void* data, int param) override;

private:
    bool IsPuzzleRunning() const;
    void StartPuzzle();
    void WriteFruitKinds();
    void UseFruits();
    void StartLevel(int level);
    void Pulse(int indicator);
    void BeginFruitDrag(int fruit);
    void DropOnBowl();
    void FlyCopyHome(int fruit);
    void AskForFruits();
    void PullPress();
    void Solve(int param);
    void TakeSeeds();
    void SetParentMark(bool on);
    void ShowPuzzleView();
    void ShowUnusedView();
    void ShowSolvedView();
    void ForEachVisibleFruit(bool enable);
    // The runs a skip or leaving ends, the solved test and the board the soak reads.
    void DefinePuzzle();
    // A fruit dragged, flying back or refused and flying home: its copy goes, its drag ends.
    void AbandonFruit(ePuzzleCut cut);
    // A press under way: its animations and the next recipe it would start are dropped.
    void AbandonPress(ePuzzleCut cut);

    cSOCursorHelper* m_drag = nullptr;
    int m_level = 0;
    int m_placedCount = 0;
    // The sixth recipe pressed (or the puzzle skipped): the puzzle is solved once it is judged.
    bool m_allPressed = false;
    std::array<int, 2> m_placedKinds{-1, -1};
    std::array<Vec2, kFruitCount> m_copyOffsets{};
    // Where the file puts the placed-fruit pictures: each press moves them down.
    std::array<Vec2, 3> m_placedHomes{};
    int m_fruitRun = -1;
    int m_pressRun = -1;
};
