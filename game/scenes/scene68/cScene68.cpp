/*
 * Runs a bookshelf puzzle in two stages: held books are put in one by one, then, with all of them
 * standing, pairs are swapped until the order is right. Control runs through PostStep, which
 * brings a step back to OnStep after a delay, so an animation is a chain of timed steps whose
 * delays must match the fades and moves they wait for. m_shelf is the model from which the
 * components are placed, and its text is written to the record while the animation is still to
 * come. Swap and reset are registered as runs, so that a skip or a leave can drop their
 * outstanding steps.
 */
#include "game/scenes/scene68/cScene68.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenekit/cPuzzleMode.h"
#include "game/scenekit/sRenderStates.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"

#include <algorithm>
#include <string>
#include <utility>

using L = cBookshelfLayout;

namespace {

constexpr int kLinear = 2;
constexpr float kRaiseHeight = 0.03f;
// Time for the full raise height. The 0.3 second delays before kSwapOut and kResetFadeOut wait for
// exactly this movement.
constexpr float kRaiseSeconds = 0.3f;
// BookArrives adds this height and BookSettles takes it off again, so both must use the same
// value.
constexpr float kArrivalLift = 0.05f;

// The k-th book put on the shelf, whichever object it was: its bit, the leaning book that
// straightens (-1: none) and the book that arrives.
struct sInsertStep {
    int bit;
    int straightens;
    int arrives;
};
// PutBookIn indexes the rows by step less kFirstBookItem, so their order is the order of arrival.
// Start goes through them again to find out which books already stand.
constexpr sInsertStep kInsertSteps[6] = {{1, 116, 112}, {2, 115, 113}, {3, -1, 114},
                                         {4, 115, 117}, {5, 116, 118}, {6, 115, 121}};
// The last step also straightens book 120, at once or after book 115.
constexpr int kLateStraightened = 120;
// Book 115 starts with lean kind 3, which takes 0.825 seconds to straighten, so book 120 begins to
// move just as 115 comes to rest.
constexpr float kLateDelay = 0.825f;
// Book 120 has lean kind 1, which takes 0.6 seconds. With book 115 before it, the arriving book
// waits 0.825 + 0.6 = 1.425 seconds.
constexpr float kLateExtra = 0.6f;

void Fade(iGUIComponent* c, float to, float seconds, int easing = 0)
{
    FadeComponent(c, -1.0f, to, seconds, -1, easing);
}

void StopTweens(iGUIComponent* c)
{
    if (cGUITransform* t = TransformOf(c))
        t->StopAll();
}

void MoveTo(iGUIComponent* c, const Vec2& to, float seconds, int easing)
{
    if (cGUITransform* t = TransformOf(c))
        t->Move(*c->GetPosition(), to, seconds, -1, easing, false, 0.0f);
}

// A sorted shelf is closed: the visit only leaves again.
constexpr sRestore kRestore[] = {
    {cScene68::kBitSorted, cScene68::kShelf, cScene68::kShelfSpot, -1, 0},
};

} // namespace

cScene68::cScene68() : cHandBuiltScene(kScene, L"data/scene68/")
{
    SetRestoreRows(kRestore);
    SetFootstepSurface(3);
    ResetOnRelease(m_webRippleA);
    ResetOnRelease(m_webRippleB);
    ResetOnRelease(m_selected, -1);
    ResetOnRelease(m_sparkledPlace, -1);
    DefinePuzzle();
    SetHints({{sHint::kAnyView,
               [this] {
                   // True as soon as one book item is held, so the shelf is pointed out only while
                   // there is something to put in it.
                   for (int item = kFirstBookItem; item <= kLastBookItem; ++item)
                       if (HasItem(item))
                           return true;
                   return false;
               },
               sHintReply::World(0.0038f, 0.0895f)},
              {sHint::kAnyView, nullptr, sHintReply::NoneFrom(kParentScene)}});
}

void cScene68::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    puzzle.SetSolvedTest([this] { return IsSolved(); });
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        for (int b = kBookFirst; b <= kBookLast; ++b)
            if (iGUIComponent* c = C(b))
                out.push_back(c);
    });
    puzzle.SetMoveSteps({kBookClick});
    // A reset with every book in lays out the initial order, each book upright.
    puzzle.SetLayoutTexts([] { return ResetShelf().Write(); },
                          [this] { return Record() ? Record()->extrainfo : std::wstring(); });
    puzzle.SetSolvedLayoutText([] { return SortedShelf().Write(); });
    // The swap writes the shelf as it starts: the order read is the one the player made.
    puzzle.SetJudgement([this] { return m_shelf.IsSorted(); }, [this] {
        SetBit(kBitSorted);
        SetParentMark(false);
    });
    const unsigned skipOrLeave = static_cast<unsigned>(ePuzzleCut::kSkip) | static_cast<unsigned>(ePuzzleCut::kLeave);
    // A skip drops the swap under way (the skip lays every book out) and the reset waiting for it.
    m_swapRun = puzzle.DefineRun({{kSwapOut, kSwapIn, kSwapSettled, kSwapEnded, kPlaceSparkleOff},
                                  cPuzzleLifecycle::eEnding::kAbandon,
                                  [this](ePuzzleCut) {
                                      // kSwapEnded normally clears these two flags, but it belongs
                                      // to the dropped steps. Left set, either of them would make
                                      // Reset return early from then on.
                                      m_swapRunning = false;
                                      m_resetPending = false;
                                  },
                                  skipOrLeave});
    // A skip drops the reset under way, whose lay-out would put the initial order back.
    m_resetRun = puzzle.DefineRun({{kResetFadeOut, kResetLayOut, kResetDone}, cPuzzleLifecycle::eEnding::kAbandon,
                                   [this](ePuzzleCut) {
                                       // Does the part of kResetDone that must still happen: the
                                       // flag is released and the motes stop.
                                       m_resetPending = false;
                                       StartEmitters(kShelfMotes, false);
                                   },
                                   skipOrLeave});
    // Every book in and the shelf sorted but for the first two, each in the other's place: the
    // one clicked, then the other.
    puzzle.SetSolvingMove(
        [this] {
            // The items, the scene bits and the layout text are set together, because the scene
            // reads its progress from all three.
            if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
                for (int item = kFirstBookItem; item <= kLastBookItem; ++item) {
                    profile->MarkItemFound(item);
                    profile->MarkItemUsed(item);
                }
            for (int bit = 1; bit <= 6; ++bit)
                SetBit(bit);
            cBookshelfLayout shelf = SortedShelf();
            std::swap(shelf[0].book, shelf[1].book);
            if (cSceneRecord* record = Record())
                record->extrainfo = shelf.Write();
        },
        [this] {
            // With nothing selected this clicks book 112 and returns false; with a book selected
            // it clicks book 113 and returns true. That swap puts places 0 and 1 right and
            // completes the order. Nothing is posted while a swap is running.
            const cBookshelfLayout sorted = SortedShelf();
            const bool second = m_selected >= 0;
            if (m_swapRunning || !cPuzzleLifecycle::PostClick(C(sorted[second ? 0 : 1].book)))
                return false;
            return second;
        });
}

// --- Start and Update ---

void cScene68::Start()
{
    PlaySceneSoundSet(105090);
    ShowSceneGroup();
    PostBackTarget(GetPrivateEvent(kBack));
    PostNormalMode();
    PostEvent(EVT_SCENE_STATE_CHANGED, 0.0f, kParentScene);
    const cSceneRecord* record = Record();
    const std::wstring text = record ? record->extrainfo : std::wstring();
    // Read would take an empty text as the initial layout, but the books already put in would then
    // be missing. An empty text therefore goes the same way as an unreadable one, only without the
    // report.
    if (text.empty() || !m_shelf.Read(text)) {
        if (!text.empty())
            ReportMissingData(__LINE__);
        // The initial layout, with the books the record counts as put in standing in it.
        m_shelf.SetInitial();
        // With bits 1 and 2 set, books 112 and 113 are added to the four that stand there from the
        // beginning.
        for (const sInsertStep& s : kInsertSteps)
            if (GetBit(s.bit))
                m_shelf[m_shelf.PlaceOf(s.arrives)].present = true;
    }
    // A sorted shelf whose solving a leave cut short is solved now; a solved one stands sorted,
    // whatever its text, and sends the player back.
    PuzzleLifecycle().Judge();
    // Has to follow Judge, which may only now set kBitSorted, the bit the restore row depends on.
    RestoreFromRecord();
    if (IsSolved()) {
        // Comparing the texts covers presence and leans as well as the order, which IsSorted alone
        // would not.
        if (m_shelf.Write() != SortedShelf().Write()) {
            m_shelf = SortedShelf();
            WriteShelf();
        }
        LayOutPlaces();
        EnableBooks(false);
        PostStep(kLeave, 0.5f);
        return;
    }
    m_textBusy = false;
    m_selected = -1;
    m_sparkledPlace = -1;
    m_resetPending = false;
    m_swapRunning = false;
    m_firstDescent = true;
    struct sCleared {
        int bit;
        int book;
    };
    // The bits decide here, not the text: PutBookIn writes the shelf before kStraightenLate has
    // cleared book 120, and the fallback above brings back the initial leans. Clearing the kind is
    // enough, since LayOutPlaces leans a book only when its kind is above 0.
    constexpr sCleared kCleared[] = {{1, 116}, {2, 115}, {4, 115}, {5, 116}, {6, 115}, {6, 120}};
    for (const sCleared& c : kCleared)
        if (GetBit(c.bit))
            m_shelf[m_shelf.PlaceOf(c.book)].leanKind = 0;

    if (AllBooksPlaced()) {
        PostStep(kPuzzleMode);
        PostStep(kBooksPickable);
        // The parameter -1 removes the shadows at once; PutBookIn passes 1 for a fade of one
        // second.
        PostStep(kShadowsFade, 0.0f, -1);
        for (int b = kBookFirst; b <= kBookLast; ++b)
            if (iGUIComponent* h = C(b + 10)) {
                ApplyRenderStates(*h, kRenderAddedClamped);
                h->SetFilter(kLinear);
            }
        for (int k = 0; k < L::kPlaces; ++k)
            m_shelf[k].leanKind = 0;
    }
    // Must come after the leans are cleared, because it applies whatever lean is still in m_shelf
    // to the components.
    LayOutPlaces();
    PlaceSpider();
    SetParentMark(true);
}

void cScene68::Update()
{
    if (m_webRippleA.GetMesh())
        m_webRippleA.UpdateLongWave();
    if (m_webRippleB.GetMesh())
        m_webRippleB.UpdateLongWave();
    iGUIComponent* spider = C(kSpider);
    if (!spider)
        return;
    if (!GetBit(kBitSpiderGone)) {
        // The spider moves, so the point its legs turn about is worked out from its position in
        // every update.
        const Vec2 pivot{spider->GetPosition()->x + m_pawPivotOffset.x, spider->GetPosition()->y + m_pawPivotOffset.y};
        for (int k = 0; k < kLegs; ++k) {
            iGUIComponent* leg = C(kFirstLeg + k);
            iGUIComponent* driver = C(kFirstPawDriver + k);
            if (leg && driver)
                leg->SetRotationAboutPivot(driver->GetRotation(), pivot);
        }
    }
    if (!GetBit(kBitThreadCut)) {
        const Vec2 pointer = getMouseWorldPos();
        // World y grows upwards, so the pointer counts only down to 810 pixels' worth below the
        // spider's position.
        const float reach = pixelSizeToWorld(0, 810).y;
        if (spider->IsMouseOver(pointer.x, pointer.y) && pointer.y > spider->GetPosition()->y - reach)
            CutThread(pointer);
    }
}

// --- Events ---

void cScene68::OnStep(int k, void* data, int param)
{
    // The steps about one book carry it as data: one of the scene's own books, or nothing.
    iGUIComponent* book = nullptr;
    // The pointer is only compared with the scene's books, never used itself. One that matches
    // none of them leaves book null.
    if (data)
        for (int b = kBookFirst; b <= kBookLast && !book; ++b)
            if (C(b) == data)
                book = C(b);
    // These tests rely on the numeric order of the step ids. A step placed inside either range is
    // refused unless it carries a book; kBooksPickable, posted without one, has to stay outside.
    const bool needsBook = (k >= kBookClick && k <= kBookLeave) || (k >= kRaiseOrLower && k <= kPointerCheck);
    if (needsBook && !book) {
        ReportMissingData(__LINE__);
        return;
    }
    switch (k) {
    case kBack:
    case kLeave:
        GoToScene(kParentScene);
        break;
    case kShelfClick:
        ShelfClick();
        break;
    case kShelfText:
        ShelfText();
        break;
    case kTextFree:
        m_textBusy = false;
        break;
    case kPutBookIn:
        PutBookIn(param);
        break;
    case kBookArrives:
        BookArrives(param);
        break;
    case kBookSettles:
        BookSettles(param);
        break;
    case kStraightenLate:
        // This overwrites m_straightenTime, which does no harm: PutBookIn has already posted the
        // arrival with its full delay. The lean is cleared afterwards because Straighten reads it.
        Straighten(param);
        m_shelf.ClearLean(m_shelf.PlaceOf(param));
        break;
    case kHighlightsGlow:
        HighlightsGlow();
        break;
    case kPuzzleMode:
        EnterPuzzleMode(L"help", 0);
        Enable(kShelf, kShelfSpot, false);
        break;
    case kBookClick:
        BookClick(book);
        break;
    case kBookEnter:
        if (!IsSolved())
            Fade(C(book->GetId() + 10), 0.5f, 0.15f);
        break;
    case kBookLeave:
        // The selected book keeps its glow when the pointer moves off. BookClick resets m_selected
        // before lowering a book, so the leave step at the end of the lowering does fade it.
        if (book->GetId() != m_selected)
            Fade(C(book->GetId() + 10), 0.0f, 0.15f);
        break;
    case kBooksPickable:
        MakeBooksPickable();
        break;
    case kRaiseOrLower:
        RaiseOrLower(book, param);
        break;
    case kSwapOut:
        SwapOut(book, param);
        break;
    case kSwapIn:
        SwapIn(book, param);
        break;
    case kSwapSettled:
        SwapSettled(book, param);
        break;
    case kPointerCheck:
        PointerCheck(book);
        break;
    case kPlaceSparkleOff:
        // Another click may have moved the motes to a different place during the delay. The
        // numbers then differ, and the newer sparkle goes on.
        if (param == m_sparkledPlace)
            StartEmitters(kPlaceMotes, false);
        break;
    case kSolved:
        SetBit(kBitSorted);
        PostStep(kBooksOff);
        // The last swap ends its lowering at 1.05 seconds, and the highlights take 0.15 more to
        // fade out. The glow therefore starts at 1.2, when they are dark.
        PostStep(kHighlightsGlow, 1.2f);
        PostStep(kShelfSparkleOn);
        PostStep(kLeave, 2.9f);
        break;
    case kBooksOff:
        EnableBooks(false);
        break;
    case kShelfSparkleOn:
        StartEmitters(kShelfMotes, true);
        break;
    case kSwapEnded:
        PuzzleLifecycle().Done(m_swapRun);
        m_swapRunning = false;
        // Both flags have to be down before the reset is asked for again, since Reset returns
        // early on either of them.
        if (m_resetPending) {
            m_resetPending = false;
            PostEvent(EVT_PUZZLE_RESET);
        }
        break;
    case kResetFadeOut:
        FadeBooks(0.0f);
        // 0.225 seconds is the length of the fade in FadeBooks, so the books change places while
        // they can't be seen.
        PostStep(kResetLayOut, 0.225f);
        break;
    case kResetLayOut:
        ResetLayOut();
        break;
    case kResetDone:
        PuzzleLifecycle().Done(m_resetRun);
        if (!IsSolved())
            EnableBooks(true);
        m_resetPending = false;
        StartEmitters(kShelfMotes, false);
        break;
    case kSkipFadeOut:
        FadeBooks(0.0f);
        PostStep(kSkipLayOut, 0.225f);
        break;
    case kSkipLayOut:
        SkipLayOut();
        break;
    case kSpiderDown:
        SpiderDown();
        break;
    case kSpiderUp:
        SpiderUp();
        break;
    case kSpiderBob:
        SpiderBob();
        break;
    case kThreadFade:
        Fade(C(kThreadTop), 0.0f, 4.0f, 104);
        Fade(C(kThreadShadowTop), 0.0f, 4.0f, 104);
        break;
    case kSpiderGone:
        SetBit(kBitSpiderGone);
        break;
    case kShadowsFade:
        for (int b = kBookFirst; b <= kBookLast; ++b)
            Fade(C(b - 10), 0.0f, param == -1 ? 0.0f : 1.0f);
        break;
    default:
        break;
    }
}

// --- Putting the books in ---

void cScene68::ShelfClick()
{
    const int held = HeldItemId();
    if (held < kFirstBookItem || held > kLastBookItem) {
        RestartSound(kSoundNoBook);
        PostStep(kShelfText);
        return;
    }
    // The bag marks the book used during the post, so the count includes it.
    UseHeldItem();
    int used = 0;
    for (int item = kFirstBookItem; item <= kLastBookItem; ++item)
        used += IsItemUsed(item) ? 1 : 0;
    // The number of used books chooses the step, not the item held. With three used, the step is
    // kFirstBookItem + 2, the third row of kInsertSteps, and book 114 arrives.
    const int step = used == 0 ? kFirstBookItem : kFirstBookItem - 1 + used;
    // The sounds of the steps have consecutive ids, beginning with the first book's.
    RestartSound(kSoundFirstBookIn + (step - kFirstBookItem));
    PostStep(kPutBookIn, 0.0f, step);
}

void cScene68::ShelfText()
{
    if (m_textBusy)
        return;
    m_textBusy = true;
    const int missing = m_shelf.MissingCount();
    // Six missing books give hint 1 and one missing book gives hint 6. A count outside 1 to 6
    // falls back to hint 1.
    const int hint = missing >= 1 && missing <= 6 ? 7 - missing : 1;
    ShowComment((L"insert_book_hint" + std::to_wstring(hint)).c_str());
    for (int b = kBookFirst; b <= kBookLast; ++b)
        FadeComponent(C(b + 10), 0.0f, 1.0f, 1.0f, -1, 125);
    // As long as the highlight fade above, so further clicks can't start the text or the fade
    // again before it is over.
    PostStep(kTextFree, 1.0f);
}

void cScene68::PutBookIn(int step)
{
    if (step < kFirstBookItem || step > kLastBookItem) {
        ReportMissingData(__LINE__);
        return;
    }
    const bool last = step == kLastBookItem;
    const sInsertStep& s = kInsertSteps[step - kFirstBookItem];
    // Straighten sets this only if the book really leans. Zero afterwards means that the new book
    // need not wait.
    m_straightenTime = 0.0f;
    SetBit(s.bit);
    if (s.straightens > 0) {
        // Straighten takes side and kind from m_shelf, so the lean may be cleared only after it. A
        // book named in a later row again, such as 116, is upright by then and costs no time.
        Straighten(s.straightens);
        m_shelf.ClearLean(m_shelf.PlaceOf(s.straightens));
    }
    if (last) {
        // A time above zero means book 115 is moving now, so book 120 waits its turn and the
        // arrival is put off until both stand.
        if (m_straightenTime > 0.0f) {
            m_straightenTime += kLateExtra;
            PostStep(kStraightenLate, kLateDelay, kLateStraightened);
        } else {
            Straighten(kLateStraightened);
        }
    }
    m_shelf[m_shelf.PlaceOf(s.arrives)].present = true;
    // Written before the arrival is animated, so a later Start finds the book standing even if the
    // player leaves in between.
    WriteShelf();
    PostStep(kBookArrives, m_straightenTime, s.arrives);
    if (AllBooksPlaced()) {
        // The arriving book starts sinking after 0.225 seconds and needs 0.6 to come down. It
        // rests at 0.825, and the glow follows at 1.1.
        PostStep(kHighlightsGlow, m_straightenTime + 1.1f);
        PostStep(kPuzzleMode);
        PostStep(kShadowsFade, m_straightenTime + 1.1f, 1);
    }
}

void cScene68::Straighten(int book)
{
    const int place = m_shelf.PlaceOf(book);
    // Leaves m_straightenTime untouched, which PutBookIn reads as no wait.
    if (place < 0 || m_shelf[place].leanSide == L::kUpright)
        return;
    const L::sLean lean = L::LeanOf(m_shelf[place].leanKind, m_shelf[place].leanSide);
    const Vec2 point = L::LeanPoint(place, m_shelf[place].leanSide);
    // The same pivot as in Lean: the turning point moved by the offset. Using any other would
    // leave the book off its upright position at the end.
    const Vec2 pivot{point.x + lean.offset.x, point.y + lean.offset.y};
    for (iGUIComponent* w : {C(book), C(book - 10)}) {
        cGUITransform* t = TransformOf(w);
        if (!t)
            continue;
        const Vec2 at = *w->GetPosition();
        t->Move(at, {at.x - lean.offset.x, at.y - lean.offset.y}, lean.seconds, -1, 103, false, 0.0f);
        // Turns from the lean angle back to zero in the same time and with the same easing as the
        // move, so both finish together.
        t->RotateAboutPivot(pivot, lean.angle, 0.0f, lean.seconds, -1, 103, 0.0f);
    }
    m_straightenTime = lean.seconds;
}

void cScene68::BookArrives(int book)
{
    if (book < kBookFirst || book > kBookLast) {
        ReportMissingData(__LINE__);
        return;
    }
    if (iGUIComponent* w = C(book)) {
        w->SetPosition({w->GetPosition()->x, w->GetPosition()->y + kArrivalLift});
        w->SetAlpha(0.0f);
        w->SetVisible(true);
        FadeComponent(w, 0.0f, 1.0f, 0.375f, -1, 104);
    }
    if (iGUIComponent* shadow = C(book - 10)) {
        // The shadow has an alpha of its own, which must be read before it is set to zero so that
        // the fade can return to it.
        const float alpha = shadow->GetAlpha();
        shadow->SetPosition({shadow->GetPosition()->x, shadow->GetPosition()->y + kArrivalLift});
        shadow->SetAlpha(0.0f);
        shadow->SetVisible(true);
        FadeComponent(shadow, 0.0f, alpha, 0.375f, -1, 104);
    }
    // The fade takes 0.375 seconds, so the book begins to sink while it is still fading in.
    PostStep(kBookSettles, 0.225f, book);
}

void cScene68::BookSettles(int book)
{
    if (book < kBookFirst || book > kBookLast)
        return;
    // The target is relative to the present position, so this must run exactly once for each
    // arrival; a second run would sink the book below its place.
    for (iGUIComponent* w : {C(book), C(book - 10)})
        if (w)
            MoveTo(w, {w->GetPosition()->x, w->GetPosition()->y - kArrivalLift}, 0.6f, 104);
}

void cScene68::Lean(int place)
{
    const L::sPlace& p = m_shelf[place];
    const L::sLean lean = L::LeanOf(p.leanKind, p.leanSide);
    const Vec2 point = L::LeanPoint(place, p.leanSide);
    const Vec2 pivot{point.x + lean.offset.x, point.y + lean.offset.y};
    for (iGUIComponent* w : {C(p.book), C(p.book - 10)}) {
        if (!w)
            continue;
        // Adds to the present position, so the book and shadow must have been put at their upright
        // places first, as LayOutPlaces does just before.
        w->SetPosition({w->GetPosition()->x + lean.offset.x, w->GetPosition()->y + lean.offset.y});
        w->SetRotationAboutPivot(lean.angle, pivot);
    }
}

void cScene68::LayOutPlaces()
{
    for (int k = 0; k < L::kPlaces; ++k) {
        const L::sPlace& p = m_shelf[k];
        iGUIComponent* book = C(p.book);
        iGUIComponent* shadow = C(p.book - 10);
        if (book)
            book->SetPosition(L::BookPosition(k));
        if (shadow)
            shadow->SetPosition(L::ShadowPosition(k));
        // An upright book that is present needs nothing more. Nothing here shows a hidden book
        // again or turns a leaning one back.
        if (p.present && p.leanKind > 0) {
            Lean(k);
        } else if (!p.present) {
            HideComponent(book);
            DisableComponent(book);
            HideComponent(shadow);
        }
        // Highlights are placed upright even for leaning or absent books, as they mark the place a
        // book takes once it stands straight.
        if (iGUIComponent* highlight = C(p.book + 10))
            highlight->SetPosition(L::BookPosition(k));
    }
}

// --- Sorting ---

void cScene68::HighlightsGlow()
{
    const bool solved = IsSolved();
    for (int b = kBookFirst; b <= kBookLast; ++b) {
        iGUIComponent* h = C(b + 10);
        if (!h)
            continue;
        // A tween still running, such as the one ShelfText starts, would work against the new
        // fade.
        StopTweens(h);
        if (!solved) {
            ApplyRenderStates(*h, kRenderAddedClamped);
            h->SetFilter(kLinear);
        }
        Fade(h, 0.5f, 1.2f, 125);
    }
    // The books become clickable only when the glow has reached its full strength.
    if (!solved)
        PostStep(kBooksPickable, 1.2f);
}

void cScene68::MakeBooksPickable()
{
    for (int b = kBookFirst; b <= kBookLast; ++b) {
        iGUIComponent* book = C(b);
        if (!book)
            continue;
        book->SetHoverEvent(EVT_CURSOR_FINGER);
        book->SetDragOverEvent(EVT_CURSOR_FINGER);
        book->SetClickEvent(GetPrivateEvent(kBookClick));
        book->SetEnterEvent(GetPrivateEvent(kBookEnter));
        book->SetLeaveEvent(GetPrivateEvent(kBookLeave));
        book->SetEnabled(true);
    }
}

void cScene68::BookClick(iGUIComponent* book)
{
    const int id = book->GetId();
    // There are three cases: with nothing selected the book is picked up, the selected book itself
    // is put back, and a different book is swapped with the selected one.
    if (m_selected < 0) {
        RestartSound(kSoundPicked);
        m_selected = id;
        PostStep(kRaiseOrLower, 0.0f, kRaise, book);
        PostStep(kBookEnter, 0.0f, -1, book);
        SparklePlace(m_shelf.PlaceOf(id));
        return;
    }
    if (m_selected == id) {
        RestartSound(kSoundPutBack);
        m_selected = -1;
        PostStep(kRaiseOrLower, 0.0f, kLower, book);
        StartEmitters(kPlaceMotes, false);
        return;
    }
    iGUIComponent* selected = C(m_selected);
    if (!selected)
        return;
    RestartSound(kSoundSwap);
    const int place = m_shelf.PlaceOf(id);
    SparklePlace(place);
    PostStep(kPlaceSparkleOff, 0.525f, place);
    // Both stay disabled until SwapSettled, so neither can be clicked while it changes places.
    selected->SetEnabled(false);
    book->SetEnabled(false);
    PostStep(kRaiseOrLower, 0.0f, kRaise, book);
    PostStep(kSwapOut, 0.3f, id, selected);
    // Needs m_selected, so the selection is cleared only afterwards. From here on PlaceOf gives
    // the new places, though the books on screen still stand in the old ones.
    m_shelf.SwapBooks(m_shelf.PlaceOf(m_selected), place);
    m_selected = -1;
    WriteShelf();
    if (m_shelf.IsSorted()) {
        RestartSound(kSoundSorted);
        SetParentMark(false);
        PostPuzzleOver(false);
        PostEvent(EVT_SKIP_DISABLE);
        PostStep(kSolved);
    }
    m_swapRunning = true;
    PuzzleLifecycle().Begin(m_swapRun);
    // Raising takes 0.3 seconds, fading out 0.225, and fading in with lowering 0.525. The swap has
    // settled at 1.05, and its run ends shortly after that.
    PostStep(kSwapEnded, 1.2f);
}

void cScene68::RaiseOrLower(iGUIComponent* book, int param)
{
    const int id = book->GetId();
    const Vec2 place = L::BookPosition(m_shelf.PlaceOf(id));
    const Vec2 at = *book->GetPosition();
    Vec2 target = place;
    float seconds = 0.0f;
    if (param == kRaise) {
        target.y += kRaiseHeight;
        // The time follows the distance left, which keeps the speed constant. A book already 0.015
        // up has half the way to go and takes 0.15 seconds.
        seconds = (target.y - at.y) / kRaiseHeight * kRaiseSeconds;
    } else {
        seconds = (at.y - place.y) / kRaiseHeight * kRaiseSeconds;
    }
    // A book already beyond its target would give a negative time.
    seconds = std::max(seconds, 0.0f);
    // Posted for the end of the lowering, so the highlight fades only when the book is down.
    if (param != kRaise)
        PostStep(kBookLeave, seconds, -1, book);
    StopTweens(book);
    if (cGUITransform* t = TransformOf(book))
        t->Move(at, target, seconds, -1, 103, false, 0.0f);
    iGUIComponent* highlight = C(id + 10);
    StopTweens(highlight);
    // Starts from the book's position rather than the highlight's own, so the two travel together.
    if (cGUITransform* t = TransformOf(highlight))
        t->Move(at, target, seconds, -1, 103, false, 0.0f);
}

void cScene68::SwapOut(iGUIComponent* a, int b)
{
    for (iGUIComponent* w : {a, C(b), C(a->GetId() + 10), C(b + 10)})
        Fade(w, 0.0f, 0.225f);
    // A step carries one component and one number, so the pair travels as a pointer and an id.
    PostStep(kSwapIn, 0.225f, b, a);
}

void cScene68::SwapIn(iGUIComponent* a, int b)
{
    iGUIComponent* other = C(b);
    if (!other)
        return;
    // A raise still running would carry the books on from their old places after the exchange.
    StopTweens(a);
    StopTweens(other);
    // Both positions are read before either is set; otherwise the two books would end up in the
    // same place.
    const Vec2 atA = *a->GetPosition();
    const Vec2 atB = *other->GetPosition();
    a->SetPosition(atB);
    other->SetPosition(atA);
    iGUIComponent* highlightA = C(a->GetId() + 10);
    iGUIComponent* highlightB = C(b + 10);
    if (highlightA)
        highlightA->SetPosition(atB);
    if (highlightB)
        highlightB->SetPosition(atA);
    Fade(a, 1.0f, 0.225f);
    Fade(other, 1.0f, 0.225f);
    Fade(highlightA, 0.5f, 0.225f);
    Fade(highlightB, 0.5f, 0.225f);
    // m_shelf already has the new order, so the lowering finds each book's new place.
    PostStep(kRaiseOrLower, 0.225f, kLower, a);
    PostStep(kRaiseOrLower, 0.225f, kLower, other);
    // 0.225 seconds for the fade in and 0.3 for the lowering.
    PostStep(kSwapSettled, 0.525f, b, a);
}

void cScene68::SwapSettled(iGUIComponent* a, int b)
{
    iGUIComponent* other = C(b);
    // After the solving swap, or with a reset waiting, the books must stay disabled; enabling them
    // here would undo what kBooksOff or Reset did.
    if (!IsSolved() && !m_resetPending) {
        a->SetEnabled(true);
        if (other)
            other->SetEnabled(true);
    }
    // The books have moved under a pointer that may have stood still, so the hover state is
    // checked afresh.
    PostStep(kPointerCheck, 0.0f, -1, a);
    if (other)
        PostStep(kPointerCheck, 0.0f, -1, other);
}

void cScene68::PointerCheck(iGUIComponent* book)
{
    const Vec2 pointer = getMouseWorldPos();
    if (!book->IsMouseOver(pointer.x, pointer.y) || IsSolved())
        PostStep(kBookLeave, 0.0f, -1, book);
}

void cScene68::SparklePlace(int place)
{
    const Vec2 at = L::BookPosition(place);
    const Vec2 inset = pixelSizeToWorld(15, 512);
    const float left = at.x + inset.x;
    // The area starts at the raised height, where the top of a picked book ends up: 0.4623 + 0.03
    // = 0.4923.
    const float top = at.y + kRaiseHeight;
    const float right = left + 0.14f;
    const float bottom = top - inset.y;
    for (int id : {kPlaceMotes, kPlaceSparkles}) {
        cEmitter* e = Emitter(id);
        if (!e)
            continue;
        // Without this the corners of the previous place would remain in the polygon.
        e->ClearSpawnPolygon();
        for (const Vec2& p : {Vec2{left, top}, Vec2{right, top}, Vec2{right, bottom}, Vec2{left, bottom}})
            e->AddSpawnPolygonPoint(p);
        e->SetCentre({(left + right) / 2.0f, (top + bottom) / 2.0f});
        e->SetSize({right - left, top - bottom});
        e->Start();
    }
    // kPlaceSparkleOff compares its own place with this before it stops the motes.
    m_sparkledPlace = place;
}

void cScene68::Skip()
{
    // A second skip would lead back to scene 34 twice.
    if (IsSolved())
        return;
    SetBit(kBitSorted);
    // Either of these steps, if still waiting, would light the highlights or enable the books
    // again after the skip.
    CancelStep(kBooksPickable);
    CancelStep(kHighlightsGlow);
    SetParentMark(false);
    PostPuzzleOver(false);
    StartEmitters(kPlaceMotes, false);
    m_shelf.SetSorted();
    EnableBooks(false);
    for (int b = kBookFirst; b <= kBookLast; ++b) {
        iGUIComponent* h = C(b + 10);
        StopTweens(h);
        Fade(h, 0.0f, 0.15f);
    }
    WriteShelf();
    // Leaves time for the highlights to go dark before the books fade, move and reappear in order.
    PostStep(kSkipFadeOut, 0.3f);
}

void cScene68::SkipLayOut()
{
    for (int b = kBookFirst; b <= kBookLast; ++b) {
        iGUIComponent* book = C(b);
        if (!book)
            continue;
        book->SetPosition(L::BookPosition(m_shelf.PlaceOf(b)));
        Fade(book, 1.0f, 0.225f);
        // The book already stands at its lowered height, so the move takes no time. What counts is
        // that the step brings the highlight along and ends with kBookLeave.
        PostStep(kRaiseOrLower, 0.225f, kLower, book);
    }
    PostStep(kBack, 1.525f);
}

void cScene68::Reset()
{
    // A reset asked for during a swap waits for the swap's end (kSwapEnded asks again).
    if (m_resetPending)
        return;
    m_resetPending = true;
    // Done before the test for a running swap, so that no further book can be clicked while the
    // reset waits.
    EnableBooks(false);
    if (m_swapRunning)
        return;
    m_selected = -1;
    for (int b = kBookFirst; b <= kBookLast; ++b) {
        // The books are lifted first because ResetLayOut puts them back at the raised height and
        // lowers them from there.
        PostStep(kRaiseOrLower, 0.0f, kRaise, C(b));
        iGUIComponent* h = C(b + 10);
        StopTweens(h);
        Fade(h, 0.0f, 0.15f);
    }
    StartEmitters(kPlaceMotes, false);
    PuzzleLifecycle().Begin(m_resetRun);
    PostStep(kResetFadeOut, 0.3f);
    StartEmitters(kShelfMotes, true);
}

cBookshelfLayout cScene68::SortedShelf()
{
    // SetSorted changes only the order, so the start must be a shelf with every book present and
    // upright.
    cBookshelfLayout shelf = ResetShelf();
    shelf.SetSorted();
    return shelf;
}

cBookshelfLayout cScene68::ResetShelf()
{
    // Every book is in by then, and no book leans once all are.
    cBookshelfLayout shelf;
    for (int k = 0; k < L::kPlaces; ++k)
        shelf[k] = {L::InitialBook(k), k, true, L::kUpright, 0};
    return shelf;
}

void cScene68::ResetLayOut()
{
    // Replaced before the lowering steps are posted, because they look up each book's place in
    // m_shelf.
    m_shelf = ResetShelf();
    for (int k = 0; k < L::kPlaces; ++k) {
        const int b = L::InitialBook(k);
        iGUIComponent* book = C(b);
        if (!book)
            continue;
        const Vec2 at = L::BookPosition(k);
        book->SetPosition({at.x, at.y + kRaiseHeight});
        Fade(book, 1.0f, 0.225f);
    }
    WriteShelf();
    for (int k = 0; k < L::kPlaces; ++k)
        if (iGUIComponent* book = C(L::InitialBook(k)))
            PostStep(kRaiseOrLower, 0.225f, kLower, book);
    // 0.225 seconds of fading in and 0.3 of lowering, after which the books may be clicked again.
    PostStep(kResetDone, 0.525f);
}

void cScene68::WriteShelf()
{
    // Without a record nothing is stored, and the shelf lives on in m_shelf alone.
    if (cSceneRecord* record = Record())
        record->extrainfo = m_shelf.Write();
}

void cScene68::EnableBooks(bool on)
{
    for (int b = kBookFirst; b <= kBookLast; ++b)
        Enable(kShelf, b, on);
}

void cScene68::FadeBooks(float to)
{
    for (int b = kBookFirst; b <= kBookLast; ++b)
        Fade(C(b), to, 0.225f);
}

void cScene68::StartEmitters(int first, bool on)
{
    // Emitters come in pairs with neighbouring ids, and the caller names the lower one.
    for (int id : {first, first + 1})
        if (cEmitter* e = Emitter(id)) {
            if (on)
                e->Start();
            else
                e->Stop();
        }
}

cEmitter* cScene68::Emitter(int id)
{
    iGUIComponent* c = C(id);
    // Null when the scene has no such component, so callers test the result before using it.
    return c ? c->AsEmitter() : nullptr;
}

void cScene68::SetParentMark(bool on)
{
    // Start turns the mark on for an unsolved shelf; solving and skipping turn it off.
    SetSceneMapMark(kParentScene, kParentInterest, on);
}
