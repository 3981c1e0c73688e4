#pragma once
#include "Engine/dev/core/vectors.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene68/cBookshelfLayout.h"

class cEmitter;
class cSceneBuilder;

// The bookshelf beside the painting of scene 34: ten places in one row, four books standing
// and six to bring. The books found elsewhere go on the shelf one at a time (the k-th book in
// is always the same one, whichever object it was); then two books picked one after the other
// swap places until books 1 to 10 stand in order, and the game returns to scene 34. Above the
// shelf a spider lets itself down on its thread now and then; the pointer on the thread cuts
// it.
class cScene68 : public cHandBuiltScene {
public:
    static constexpr int kScene = 68;
    static constexpr int kShelf = 0;
    static constexpr int kParentScene = 34;
    // Scene 34's map mark while the shelf waits.
    static constexpr int kParentInterest = 5;

    // Private steps (ScenePrivateEvent(68, k)).
    enum : int {
        kBack = 0,
        kShelfClick = 1,
        kShelfText = 2,
        kTextFree = 3,
        kPutBookIn = 4,
        kBookArrives = 5,
        kBookSettles = 6,
        kStraightenLate = 7,
        kHighlightsGlow = 8,
        kPuzzleMode = 9,
        kBookClick = 10,
        kBookEnter = 11,
        kBookLeave = 12,
        kBooksPickable = 13,
        kRaiseOrLower = 14,
        kSwapOut = 15,
        kSwapIn = 16,
        kSwapSettled = 17,
        kPointerCheck = 18,
        kPlaceSparkleOff = 19,
        kSolved = 20,
        kBooksOff = 21,
        kShelfSparkleOn = 22,
        kSwapEnded = 23,
        kResetFadeOut = 24,
        kResetLayOut = 25,
        kResetDone = 26,
        kSkipFadeOut = 27,
        kSkipLayOut = 28,
        kSpiderDown = 30,
        kSpiderUp = 31,
        kSpiderBob = 32,
        kThreadFade = 33,
        kSpiderGone = 34,
        kShadowsFade = 35,
        kLeave = 36,
        kLastStep = 36,
    };

    // Param of kRaiseOrLower.
    static constexpr int kRaise = -1;
    static constexpr int kLower = 1;

    // The six books found elsewhere ("book_1" .. "book_6").
    static constexpr int kFirstBookItem = 500111;
    static constexpr int kLastBookItem = 500116;

    // Bits of the scene record. Scene 34 reads bit 0 and bits 1-6 through the readers below.
    static constexpr int kBitSorted = 0;
    static constexpr int kBitFirstBookIn = 1; // bits 1-6: the first .. sixth book put in
    static constexpr int kBitThreadCut = 7;
    static constexpr int kBitSpiderGone = 8;

    // Components of group 188900.
    static constexpr int kShadowFirst = 102; // shadow of book b: b - 10
    static constexpr int kBookFirst = cBookshelfLayout::kFirstBook;
    static constexpr int kBookLast = cBookshelfLayout::kLastBook;
    static constexpr int kHighlightFirst = 122; // highlight of book b: b + 10
    static constexpr int kWebA = 135;
    static constexpr int kWebB = 136;
    static constexpr int kThreadShadow = 137;
    static constexpr int kThreadShadowTop = 138;
    static constexpr int kFirstLeg = 139;
    static constexpr int kSpider = 147;
    static constexpr int kThreadTop = 148;
    static constexpr int kGlow = 149;
    static constexpr int kShelfSpot = 5500;
    static constexpr int kFirstPawDriver = 5501;
    static constexpr int kLegs = 8;
    static constexpr int kPlaceMotes = 11500;
    static constexpr int kPlaceSparkles = 11501;
    static constexpr int kShelfMotes = 11502;
    static constexpr int kShelfSparkles = 11503;

    // Sounds.
    enum : int {
        kSoundNoBook = 273,
        kSoundFirstBookIn = 274, // 274-279: the first .. sixth book
        kSoundSpider = 280,
        kSoundPicked = 281,
        kSoundPutBack = 282,
        kSoundSwap = 283,
        kSoundSorted = 284,
        kSoundThreadCut = 28000000,
    };

    // What scene 34 reads: the books sorted, and every one of the six books on the shelf.
    static bool IsPuzzleSolved() { return SceneRecordBit(kScene, kBitSorted); }
    static bool AllBooksPlaced()
    {
        for (int bit = kBitFirstBookIn; bit < kBitFirstBookIn + 6; ++bit)
            if (!SceneRecordBit(kScene, bit))
                return false;
        return true;
    }

    cScene68();

    void Init() override;
    void Start() override;
    void Update() override;

    const cBookshelfLayout& GetShelf() const { return m_shelf; }
    int GetSelectedBook() const { return m_selected; }
    bool IsResetPending() const { return m_resetPending; }
    bool IsSwapRunning() const { return m_swapRunning; }
    float GetStraighteningTime() const { return m_straightenTime; }
    // The spider's horizontal offset, drop height and move time of its last descent, the bob
    // time, and whether the next descent is the quick first one.
    float GetSpiderX() const { return m_spiderX; }
    float GetDropHeight() const { return m_dropHeight; }
    float GetMoveTime() const { return m_moveTime; }
    float GetBobTime() const { return m_bobTime; }
    bool IsFirstDescent() const { return m_firstDescent; }
    Vec2 GetPawPivotOffset() const { return m_pawPivotOffset; }
    // The spider's windows in the order they move, and each one's offset from window 147.
    static constexpr int kAssemblySize = 11;
    static const int kAssembly[kAssemblySize];
    static Vec2 AssemblyOffset(int index);

protected:
    void OnStep(int k, void* data, int param) override;
    void OnPuzzleSkipped() override { Skip(); }
    void OnPuzzleReset() override { Reset(); }

private:
    // Building (Init).
    void BuildShelf(cSceneBuilder& b);
    void BuildSpider(cSceneBuilder& b);
    void BuildEmitters();
    // The solved test, the board, the texts the soak reads, and the swap's and the reset's runs.
    void DefinePuzzle();

    // Putting the books in.
    void ShelfClick();
    void ShelfText();
    void PutBookIn(int step);
    void Straighten(int book);
    void BookArrives(int book);
    void BookSettles(int book);
    void Lean(int place);
    void LayOutPlaces();

    // Sorting.
    void HighlightsGlow();
    void MakeBooksPickable();
    void BookClick(iGUIComponent* book);
    void RaiseOrLower(iGUIComponent* book, int param);
    void SwapOut(iGUIComponent* a, int b);
    void SwapIn(iGUIComponent* a, int b);
    void SwapSettled(iGUIComponent* a, int b);
    void PointerCheck(iGUIComponent* book);
    void SparklePlace(int place);
    void Solve();
    void Skip();
    void Reset();
    void ResetLayOut();
    void SkipLayOut();
    void WriteShelf();
    void EnableBooks(bool on);
    void FadeBooks(float to);
    void StartEmitters(int first, bool on);
    void SetParentMark(bool on);

    // The spider.
    void PlaceSpider();
    void SpiderDown();
    void SpiderUp();
    void SpiderBob();
    void CutThread(const Vec2& pointer);
    // Every assembly window from (its offset + x, its y) by dy over the seconds.
    void MoveSpider(float dy, float seconds, int easing);

    iGUIComponent* C(int id) { return Component(kShelf, id); }
    cEmitter* Emitter(int id);
    bool IsSolved() const { return GetBit(kBitSorted); }
    // The shelf a reset lays out, and the sorted one: every book in and upright.
    static cBookshelfLayout ResetShelf();
    static cBookshelfLayout SortedShelf();

    cBookshelfLayout m_shelf;
    cSparkleInfo m_shelfSparkle{};
    cMeshRipple m_webRippleA;
    cMeshRipple m_webRippleB;
    int m_selected = -1;
    int m_sparkledPlace = -1;
    bool m_resetPending = false;
    bool m_swapRunning = false;
    int m_swapRun = -1;
    int m_resetRun = -1;
    bool m_textBusy = false;
    float m_straightenTime = 0.0f;

    bool m_firstDescent = true;
    Vec2 m_pawPivotOffset{};
    // Kept for the whole run.
    float m_spiderX = 0.0f;
    float m_dropHeight = 0.0f;
    float m_moveTime = 0.0f;
    float m_bobTime = 0.0f;
};
