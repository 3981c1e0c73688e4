/*
 * Runs a fruit-pressing puzzle in which each recipe asks for one or two kinds of fruit in a bowl
 * and then a pull of the press. Clicks and timers post events to the shared queue, OnSharedEvent
 * hands them to the methods here, and those post what follows, which leads from recipe to press to
 * next level. The solved bit and the used state of the fruits choose among three views; level and
 * placed kinds last for one attempt. Drags and presses are bracketed by Begin and Done on the
 * puzzle lifecycle, so that a skip or a leave can cut them short.
 */
#include "game/scenes/scene42/cScene42.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/iScene.h"
#include "game/framework/sceneCoords.h"
#include "game/framework/sceneobjects/cSOCursorHelper.h"
#include "game/scenekit/sceneHintPixels.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

#include <cmath>

namespace {

constexpr int kGuid = cScene42::kGuid;
constexpr int kGotoParent = 110108;
constexpr int kAmbience = 105032;
constexpr int kFootsteps = 2;

constexpr float kDragAreaLowestY = -0.4097f;
constexpr float kSecondsPerUnit = 0.5f;
constexpr int kFlyEasing = 103;
constexpr int kPulseEasing = 125;
constexpr float kPulseSeconds = 0.5f;
constexpr float kIgnoreRectsClearDelay = 0.25f;
constexpr float kGoBackDelay = 0.5f;
constexpr int kPressSinkPixels = 20;
constexpr float kPressSinkSeconds = 2.0f;
constexpr float kPressFadeSeconds = 1.0f;

// The pictures that show while the puzzle is over.
constexpr int kSolvedHidden[] = {2021, 2022, 2023, 2024, 2025, 2026};
constexpr int kSeedsDish = 107;
constexpr int kSeedsGlow = 2043;

constexpr int kSeedsHintX = 989;
constexpr int kSeedsHintY = 566;
constexpr int kUseSpotHintX = 527;
constexpr int kUseSpotHintY = 491;
constexpr int kSeedsPictureX = 862;
constexpr int kSeedsPictureY = 527;

int FruitId(int i) { return cScene42::kFirstFruit + i; }
bool IsFruit(int id) { return id >= cScene42::kFirstFruit && id < cScene42::kFirstFruit + cScene42::kFruitCount; }

void CancelPulses()
{
    // One pass per pulse that may be queued at once.
    for (int pass = 0; pass < 3; ++pass)
        cEventQueue::Instance().CancelPending(cScene42::kPulse);
}

} // namespace

cScene42::cScene42() : cDataDrivenScene(42, kGuid, kParentScene, "data/Scene42/")
{
    SetSceneSounds(kSoundUseSpot, kSoundPress);
    SetAmbience(kAmbience);
    SetFootstepSurface(kFootsteps);
    CancelRangeOnRelease(16000, kLastObjectEvent);
    // The scene-object manager frees the drag object with the others.
    ResetOnRelease(m_drag);
    DefinePuzzle();
    // Three cases: solved with the seeds still to take, unsolved with the fruits in the bag, and,
    // with no condition, a pointer to the parent scene.
    SetHints({{sHint::kAnyView, [this] { return GetSceneBit(kBitSolved) && !IsItemFound(kMagicSeeds); },
               ScenePixelHint(kSeedsHintX, kSeedsHintY)},
              {sHint::kAnyView, [this] { return !GetSceneBit(kBitSolved) && HasItem(kMagicFruits); },
               ScenePixelHint(kUseSpotHintX, kUseSpotHintY)},
              {sHint::kAnyView, nullptr, sHintReply::NoneFrom(kParentScene)}});
}

void cScene42::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    puzzle.SetSolvedTest([this] { return GetSceneBit(kBitSolved); });
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        for (int i = 0; i < kFruitCount; ++i)
            if (iGUIComponent* fruit = Component(FruitId(i)))
                out.push_back(fruit);
    });
    // A skip shows the solved view at once: a fruit on its way and a press under way end there.
    m_fruitRun = puzzle.DefineRun({{}, cPuzzleLifecycle::eEnding::kAbandon, [this](ePuzzleCut cut) { AbandonFruit(cut); }});
    m_pressRun = puzzle.DefineRun({{}, cPuzzleLifecycle::eEnding::kAbandon, [this](ePuzzleCut cut) { AbandonPress(cut); }});
    // The sixth press solves: from the pull to the press's end and the solved step, a leave
    // lands it and solves the puzzle there.
    puzzle.SetJudgement([this] { return m_allPressed; }, [this] { SetSceneBit(kBitSolved, true); });
    // Levels count from 0, so this is the last press. A leave during an earlier press solves
    // nothing, and the next visit starts at the first recipe.
    puzzle.SetLandsSolved(m_pressRun, [this] { return m_level == kLevelCount - 1; });
    // The fruits given, five recipes pressed and the last one's fruits in the bowl: the press
    // pulled.
    puzzle.SetSolvingMove(
        [] {
            if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile()) {
                profile->MarkItemFound(kMagicFruits);
                profile->MarkItemUsed(kMagicFruits);
            }
        },
        [this] {
            // Moves one stage per call and returns false until the press itself can be posted:
            // wait for a run to end, switch to the last level, fill the bowl and ready the press,
            // then press.
            constexpr int kLast = kLevelCount - 1;
            if (PuzzleLifecycle().IsAnyRunning())
                return false;
            if (m_level != kLast) {
                StartLevel(kLast);
                return false;
            }
            iGUIComponent* press = Component(kPress);
            if (!cPuzzleLifecycle::TakesPress(press) || press->GetPressEvent(0.0f, 0.0f) != kPressPulled) {
                // The bowl is filled just when it is empty, so a repeated call doesn't place the
                // kinds twice; -1 marks the unused place of a one-fruit recipe.
                if (m_placedCount == 0)
                    for (int kind : kRecipe[kLast])
                        if (kind >= 0) {
                            m_placedKinds[static_cast<std::size_t>(m_placedCount++)] = kind;
                            Show(kGuid, kPlacedPictureFirst + kind, true);
                        }
                // kRecipeComplete gives the press its kPressPulled event, which lets a later call
                // past the test above; one queued copy is enough.
                if (!cEventQueue::Instance().IsPending(kRecipeComplete))
                    cEventQueue::Instance().Post(kRecipeComplete, nullptr, -1, 0.0f);
                return false;
            }
            return cPuzzleLifecycle::PostPress(press);
        });
}

void cScene42::AbandonFruit(ePuzzleCut cut)
{
    if (m_drag)
        m_drag->Cancel();
    // The drop and both kinds of flight home report through these events; one left in the queue
    // would act on a fruit whose run has already ended.
    cEventQueue& queue = cEventQueue::Instance();
    for (int id : {kDropOnBowl, kFlownHome, kFlyBackDone})
        queue.CancelPending(id);
    // A leave needs no more than this; otherwise the scene stays on screen and the copies must be
    // stopped and hidden.
    if (cut == ePuzzleCut::kLeave)
        return;
    for (int i = 0; i < kFruitCount; ++i)
        if (iGUIComponent* copy = Component(FruitId(i) + kCopyOffset)) {
            if (cGUITransform* t = copy->GetTransformIfMade())
                t->StopAll();
            copy->SetVisible(false);
        }
    // The drag kept every release from the back area until its end.
    ClearHudIgnoreRects();
}

void cScene42::AbandonPress(ePuzzleCut cut)
{
    // A leave during the last press counts as that press finished: the judgement reads this flag
    // and sets the solved bit.
    if (cut == ePuzzleCut::kLeave && m_level == kLevelCount - 1)
        m_allPressed = true;
    // These are the three actions PullPress starts, so the level must still be the one it was
    // pulled at.
    for (int action : {kPressAction, kLevelActionFirst + m_level, kLevelEndActionFirst + m_level})
        CancelAction(action);
    // The press's end posts kNextLevel, which posts kStartLevel; the whole chain is cancelled so
    // that no new level opens after the cut.
    cEventQueue& queue = cEventQueue::Instance();
    for (int id : {kPressDone, kLastPressDone, kNextLevel, kStartLevel})
        queue.CancelPending(id);
    if (cut == ePuzzleCut::kLeave)
        return;
    for (int k = 0; k < 3; ++k)
        if (iGUIComponent* picture = Component(kPlacedPictureFirst + k)) {
            if (cGUITransform* t = picture->GetTransformIfMade())
                t->StopAll();
            picture->SetVisible(false);
        }
}

void cScene42::Init()
{
    LoadSceneSound(kSoundSolved);
    cDataDrivenScene::Init();
    // Kept after the base class's Init and before a press has moved the pictures; StartLevel puts
    // them back here.
    for (int k = 0; k < 3; ++k)
        if (iGUIComponent* picture = Component(kPlacedPictureFirst + k))
            m_placedHomes[static_cast<std::size_t>(k)] = *picture->GetPosition();
}

void cScene42::Start()
{
    cDataDrivenScene::Start();
    // Cleared before judging, because the judgement takes a set flag as a solved puzzle.
    m_allPressed = false;
    PuzzleLifecycle().Judge();
    cEventQueue& queue = cEventQueue::Instance();
    queue.Post(EVT_SCENE_STATE_CHANGED, nullptr, kParentScene, 0.0f);
    if (GetSceneBit(kBitSolved)) {
        PostLocationMode(kGotoParent);
        // With the seeds already taken nothing is left to do here, so the scene goes back by
        // itself after half a second.
        if (IsItemFound(kMagicSeeds))
            PostStep(kGoBackStep, kGoBackDelay);
        else
            PlayAction(kSeedsIdleAction);
    } else if (IsItemUsed(kMagicFruits)) {
        // A puzzle left half-way starts again at the first recipe.
        StartPuzzle();
    } else {
        PostLocationMode(kGotoParent);
    }
    UpdateView();
}

// --- Puzzle mode -----------------------------------------------------------------------------

void cScene42::EnterPuzzleMode(const wchar_t* key, bool reset)
{
    cEventQueue::Instance().Post(EVT_SET_BACK_TARGET, nullptr, kGotoParent, 0.0f);
    cDataDrivenScene::EnterPuzzleMode(key, reset ? -1 : 0);
}

// Derived from the solved bit and the fruits' used state rather than kept in a flag, so it can't
// fall out of step with the view UpdateView picks.
bool cScene42::IsPuzzleRunning() const
{
    return !GetSceneBit(kBitSolved) && IsItemUsed(kMagicFruits);
}

// Puzzle mode, a drag object among the scene's objects (so that drags work on every visit),
// the first recipe.
void cScene42::StartPuzzle()
{
    EnterPuzzleMode(L"help1", false);
    // Created once and reused while the pointer is set; after Add it belongs to the scene's
    // objects, so it is not deleted here.
    if (!m_drag) {
        m_drag = new cSOCursorHelper();
        Add(m_drag, 15);
    }
    m_level = 0;
    m_placedCount = 0;
    m_allPressed = false;
    WriteFruitKinds();
    cEventQueue::Instance().Post(kStartLevel, nullptr, 0, 0.0f);
}

// TryPlaceFruit reads the kind back from the window's user flags, so this must run before the
// first drag.
void cScene42::WriteFruitKinds()
{
    for (int i = 0; i < kFruitCount; ++i)
        if (iGUIComponent* fruit = Component(FruitId(i)))
            fruit->SetUserFlags(static_cast<unsigned>(kFruitKinds[i]));
}

// --- Events ----------------------------------------------------------------------------------

void cScene42::OnStep(int k, void*, int)
{
    if (k == kClearIgnoreRectsStep)
        ClearHudIgnoreRects();
    else if (k == kGoBackStep)
        PostEvent(kGotoParent);
}

void cScene42::OnBack()
{
    PostStep(kGoBackStep, kGoBackDelay);
}

void cScene42::OnSharedEvent(int eventId, void*, int param)
{
    cEventQueue& queue = cEventQueue::Instance();
    switch (eventId) {
    case EVT_PUZZLE_SKIPPED:
        // A skip posts kSolved with 0 where the last press posts -1; Solve tells the two apart by
        // that number.
        m_allPressed = true;
        PostLocationMode(kGotoParent);
        queue.Post(kSolved, nullptr, 0, 0.0f);
        break;
    case kSolved:
        Solve(param);
        break;
    case kFruitPressed:
        BeginFruitDrag(param);
        break;
    case kFlownHome:
        PuzzleLifecycle().Done(m_fruitRun);
        if (IsFruit(param)) {
            Show(kGuid, param + kCopyOffset, false);
            Show(kGuid, param, true);
            EnableSpot(kGuid, param, true);
        }
        break;
    case kDropOnBowl:
        DropOnBowl();
        break;
    case kStartLevel:
        StartLevel(param);
        break;
    case kNextLevel:
        // A next level equal to kLevelCount passes this test too: StartLevel then clears the bowl
        // and opens no recipe.
        if (m_level + 1 <= kLevelCount)
            queue.Post(kStartLevel, nullptr, m_level + 1, 0.0f);
        break;
    case kSayNoMore:
        ShowComment(L"hint_no_more");
        break;
    case kSayWrongFruit:
        ShowComment(L"hint_wrong_apple");
        break;
    case kSayNeedFruits:
        ShowComment(L"hint_need_fruits");
        break;
    case kSayNeedOneMore:
        ShowComment(L"hint_need_one_more_fruit");
        break;
    case kRecipeComplete:
        // The press becomes live here, once the recipe is full; if a skip has solved the puzzle
        // meanwhile, the late event is ignored.
        if (!GetSceneBit(kBitSolved)) {
            if (iGUIComponent* press = Component(kPress)) {
                press->SetEnabled(true);
                press->SetHoverEvent(EVT_CURSOR_HAND);
                press->SetPressEvent(kPressPulled);
            }
            EnableSpot(kGuid, kAskSpot, false);
        }
        break;
    case kPressDone:
        PuzzleLifecycle().Done(m_pressRun);
        queue.Post(kNextLevel, nullptr, -1, 0.0f);
        break;
    case kPressPulled:
        PullPress();
        break;
    case kLastPressDone:
        PuzzleLifecycle().Done(m_pressRun);
        m_allPressed = true;
        queue.Post(kSolved, nullptr, -1, 0.0f);
        break;
    case kTakeSeeds:
        TakeSeeds();
        break;
    case kRemarkClick:
        RestartSound(kSoundRemark);
        ShowComment(L"hint1");
        break;
    case kFlyBackDone:
        PuzzleLifecycle().Done(m_fruitRun);
        PostStep(kClearIgnoreRectsStep, kIgnoreRectsClearDelay);
        break;
    case kSolvedShown:
        PostLocationMode(kGotoParent);
        UpdateView();
        break;
    case kAskForFruits:
        AskForFruits();
        break;
    case kAskDone:
        if (!GetSceneBit(kBitSolved)) {
            EnableSpot(kGuid, kAskSpot, true);
            queue.Post(kSayNeedFruits, nullptr, -1, 0.0f);
            ForEachVisibleFruit(true);
        }
        break;
    case kPulse:
        Pulse(param);
        break;
    case kUseFruits:
        UseFruits();
        break;
    default:
        break;
    }
}

// --- Using the fruits ------------------------------------------------------------------------

void cScene42::UseFruits()
{
    // A wrong item in hand does nothing at all; an empty hand gets the remark and the action
    // below.
    if (HeldItemId() >= 0) {
        if (!IsHolding(kMagicFruits))
            return;
        // The item has to be used before UpdateView, which picks the puzzle view by the fruits'
        // used state.
        UseHeldItem();
        StartPuzzle();
        CancelAction(kUseSpotAction);
        UpdateView();
        RestartSound(kSoundFruitsUsed);
        return;
    }
    if (IsActionRunning(kUseSpotAction))
        return;
    RestartSound(kSoundUseSpot);
    ShowComment(L"hint2");
    PlayAction(kUseSpotAction);
}

// --- Levels ----------------------------------------------------------------------------------

void cScene42::StartLevel(int level)
{
    if (level < 0)
        return;
    m_level = level;
    m_placedCount = 0;
    m_placedKinds = {-1, -1};
    for (int k = 0; k < 3; ++k)
        if (iGUIComponent* picture = Component(kPlacedPictureFirst + k)) {
            // A press's sink or fade still running would overwrite the position and alpha set
            // below.
            if (cGUITransform* t = picture->GetTransform())
                t->StopAll();
            picture->SetVisible(false);
            picture->SetAlpha(1.0f);
            // Each press moved it down; the next recipe shows it in the bowl again.
            picture->SetPosition(m_placedHomes[static_cast<std::size_t>(k)]);
        }
    if (!GetSceneBit(kBitSolved))
        EnableSpot(kGuid, kAskSpot, true);
    if (level >= kLevelCount)
        return;
    if (level > 0) {
        // The finished level's indicator stops pulsing and fades to full, so the steadily lit ones
        // count the recipes done.
        CancelPulses();
        if (iGUIComponent* previous = Component(kIndicators[level - 1])) {
            cGUITransform* t = previous->GetTransform();
            t->StopAll();
            t->Fade(-1.0f, 1.0f, 0.25f, -1, 0, 0.0f, false);
        }
    }
    if (iGUIComponent* indicator = Component(kIndicators[level])) {
        indicator->SetAlpha(0.0f);
        indicator->SetVisible(true);
        // The indicator stays transparent for this half second, until the first pulse.
        cEventQueue::Instance().Post(kPulse, nullptr, kIndicators[level], kPulseSeconds);
    }
}

// Runs itself: each pulse queues the next for the moment its own half-second fade ends, until
// CancelPulses removes it. A parameter that isn't an indicator's id ends the chain.
void cScene42::Pulse(int indicator)
{
    bool known = false;
    for (int id : kIndicators)
        known = known || id == indicator;
    iGUIComponent* c = known ? Component(indicator) : nullptr;
    if (!c)
        return;
    c->GetTransform()->Fade(0.0f, 1.0f, kPulseSeconds, -1, kPulseEasing, 0.0f, false);
    cEventQueue::Instance().Post(kPulse, nullptr, indicator, kPulseSeconds);
}

// --- Dragging and placing --------------------------------------------------------------------

void cScene42::BeginFruitDrag(int fruit)
{
    // One drag at a time, and a fruit still flying back counts as one, since both share the single
    // drag object and run.
    if (!IsFruit(fruit) || !m_drag || m_drag->IsDragging() || m_drag->IsReturning())
        return;
    iGUIComponent* copy = Component(fruit + kCopyOffset);
    iGUIComponent* source = Component(fruit);
    iGUIComponent* bowl = Component(kBowl);
    if (!copy || !source || !bowl)
        return;
    RestartSound(kSoundFruitPressed);
    // While the drag lasts a release is never taken for the back area.
    AddHudIgnoreRect(0, 0, 1280, 768);
    CursorDragInfo info;
    info.Reset();
    info.dragged = copy;
    info.source = source;
    info.target = bowl;
    // Keeps the point of the copy that was grabbed under the cursor; without it the centre would
    // jump there.
    info.grabOffset = copy->GetCentre() - getMouseWorldPos();
    info.home = copy->GetCentre();
    info.dropEvent = kDropOnBowl;
    info.areaLowestY = kDragAreaLowestY;
    info.noFlyBack = false;
    info.flyBackEvent = kFlyBackDone;
    info.reserved2 = fruit;
    info.owner = m_drag;
    BeginCursorDrag(&info);
    PuzzleLifecycle().Begin(m_fruitRun);
}

// Tests in order for an open recipe, room in the bowl and the right kind, then places the fruit.
// Nothing is changed on a refusal, so the caller just has to send the copy home.
int cScene42::TryPlaceFruit(int fruit)
{
    iGUIComponent* c = IsFruit(fruit) ? Component(fruit) : nullptr;
    if (!c || m_level < 0 || m_level >= kLevelCount)
        return kNoMore;
    const int kind = static_cast<int>(c->GetUserFlags());
    const int* recipe = kRecipe[m_level];
    const int needed = recipe[1] == -1 ? 1 : 2;
    if (m_placedCount >= needed)
        return kNoMore;
    // A kind already in the bowl is refused as well. With a recipe of 0 and 2 and a 0 placed,
    // another 0 and a 1 are wrong, and a 2 completes it.
    if (kind == m_placedKinds[0] || kind == m_placedKinds[1] || (kind != recipe[0] && kind != recipe[1]))
        return kWrongKind;
    m_placedKinds[static_cast<std::size_t>(m_placedCount)] = kind;
    if (cGUIMenu* group = cGUIManager::Instance() ? cGUIManager::Instance()->FindGroup(kGuid) : nullptr)
        group->MoveComponentToFront(kBowlFront);
    if (iGUIComponent* picture = Component(kPlacedPictureFirst + kind)) {
        picture->SetVisible(true);
        picture->SetAlpha(1.0f);
    }
    Show(kGuid, fruit + kCopyOffset, false);
    ++m_placedCount;
    // The count is already raised: 2 fills a two-fruit recipe, and a one-fruit recipe is done at
    // once.
    return m_placedCount == 2 || needed == 1 ? kRecipeDone : kPlacedOne;
}

void cScene42::DropOnBowl()
{
    const int fruit = m_drag ? m_drag->GetInfo().reserved2 : -1;
    if (IsFruit(fruit)) {
        switch (const int placed = TryPlaceFruit(fruit)) {
        case kNoMore:
        case kWrongKind:
            // The run stays open until kFlownHome, so that a skip can cut the flight too.
            FlyCopyHome(fruit);
            cEventQueue::Instance().Post(placed == kNoMore ? kSayNoMore : kSayWrongFruit, nullptr, -1, 0.0f);
            break;
        case kRecipeDone:
            PuzzleLifecycle().Done(m_fruitRun);
            RestartSound(kSoundRecipeComplete);
            cEventQueue::Instance().Post(kRecipeComplete, nullptr, -1, 0.0f);
            break;
        default:
            PuzzleLifecycle().Done(m_fruitRun);
            break;
        }
    }
    // Posted for each outcome; the delay keeps the release that dropped the fruit from counting as
    // a click on the back area.
    PostStep(kClearIgnoreRectsStep, kIgnoreRectsClearDelay);
}

void cScene42::FlyCopyHome(int fruit)
{
    iGUIComponent* copy = Component(fruit + kCopyOffset);
    iGUIComponent* source = Component(fruit);
    if (!copy || !source)
        return;
    // The source's centre less the offset stored by ShowPuzzleView is where the copy first lay. At
    // 0.5 seconds a unit, a flight of 0.3 across and 0.4 up is 0.5 long and takes 0.25 seconds.
    const Vec2 home = source->GetCentre() - m_copyOffsets[static_cast<std::size_t>(fruit - kFirstFruit)];
    const Vec2 from = copy->GetCentre();
    const Vec2 d = home - from;
    const float seconds = std::sqrt(d.x * d.x + d.y * d.y) * kSecondsPerUnit;
    copy->GetTransform()->Move(from, home, seconds, -1, kFlyEasing, true, 0.0f);
    cEventQueue::Instance().Post(kFlownHome, nullptr, fruit, seconds);
}

void cScene42::AskForFruits()
{
    // The level can equal kLevelCount once the recipes are over; level 0 then stands in to keep
    // the index in range.
    const int needed = kRecipe[m_level < kLevelCount ? m_level : 0][1] == -1 ? 1 : 2;
    // With the bowl empty the fruits can't be pressed until kAskDone; with one of two placed a
    // short remark is enough, and a full bowl gets no answer.
    if (m_placedCount == 0) {
        EnableSpot(kGuid, kAskSpot, false);
        PlayAction(kAskAction);
        ForEachVisibleFruit(false);
    } else if (m_placedCount == 1 && needed == 2) {
        cEventQueue::Instance().Post(kSayNeedOneMore, nullptr, -1, 0.0f);
    }
}

void cScene42::ForEachVisibleFruit(bool enable)
{
    for (int i = 0; i < kFruitCount; ++i)
        if (iGUIComponent* fruit = Component(FruitId(i)); fruit && fruit->IsVisible())
            fruit->SetEnabled(enable);
}

void cScene42::PullPress()
{
    if (m_level < 0 || m_level >= kLevelCount)
        return;
    RestartSound(kSoundPress);
    // Keeps the press from being pulled again while it works; the spot stays off until the next
    // kRecipeComplete enables it.
    EnableSpot(kGuid, kPress, false);
    PuzzleLifecycle().Begin(m_pressRun);
    PlayAction(kPressAction);
    PlayAction(kLevelActionFirst + m_level);
    PlayAction(kLevelEndActionFirst + m_level);
    for (int kind : m_placedKinds) {
        if (kind < 0)
            continue;
        iGUIComponent* picture = Component(kPlacedPictureFirst + kind);
        if (!picture)
            continue;
        const Vec2 from = *picture->GetPosition();
        const Vec2 to = from - Vec2{0.0f, pixelSizeToWorld(0, kPressSinkPixels).y};
        // The fade lasts one of the move's two seconds, so the picture is invisible for the second
        // half of the move.
        cGUITransform* t = picture->GetTransform();
        t->Move(from, to, kPressSinkSeconds, -1, kPulseEasing, false, 0.0f);
        t->Fade(1.0f, 0.0f, kPressFadeSeconds, -1, 0, 0.0f, false);
    }
}

// --- Solved and the seeds --------------------------------------------------------------------

void cScene42::Solve(int param)
{
    cEventQueue::Instance().Post(EVT_SKIP_DISABLE, nullptr, -1, 0.0f);
    SetSceneBit(kBitSolved, true);
    // -1 comes from the last press and earns the sound and the closing action; 0 comes from a
    // skip.
    if (param == -1) {
        RestartSound(kSoundSolved);
        PlayAction(kSolvedAction, true);
    } else {
        // A skip: the seeds go straight to the bag.
        cEventQueue::Instance().Post(kTakeSeeds, nullptr, -1, 0.0f);
    }
    UpdateView();
}

void cScene42::TakeSeeds()
{
    // The request can come from a click or from a skip, perhaps both; collecting hangs on this
    // test so the seeds are given once.
    if (PuzzleLifecycle().HandOutOnce(kMagicSeeds))
        CollectItem(Component(kSeedsWindow), -1);
    UpdateView();
}

// --- The view --------------------------------------------------------------------------------

void cScene42::SetParentMark(bool on)
{
    SetSceneMapMark(kParentScene, kParentMapInterest, on);
}

void cScene42::UpdateView()
{
    // Set first and cleared at the end of ShowSolvedView once the seeds are found, so the mark
    // stays while something is left to do.
    SetParentMark(true);
    if (GetSceneBit(kBitSolved))
        ShowSolvedView();
    else if (IsItemUsed(kMagicFruits))
        ShowPuzzleView();
    else
        ShowUnusedView();
}

void cScene42::ShowPuzzleView()
{
    EnableSpot(kGuid, kUseSpot, false);
    for (int i = 0; i < kFruitCount; ++i) {
        iGUIComponent* fruit = Component(FruitId(i));
        if (!fruit)
            continue;
        fruit->SetAlpha(1.0f);
        fruit->SetVisible(true);
        fruit->SetEnabled(true);
        // The tag comes back as the parameter of kFruitPressed, from which BeginFruitDrag finds
        // the copy.
        fruit->SetEventTag(FruitId(i));
        fruit->SetHoverEvent(EVT_CURSOR_HAND);
        fruit->SetPressEvent(kFruitPressed);
        // Must be measured while copy and fruit are both at rest; FlyCopyHome needs it after the
        // drag has moved the copy.
        if (iGUIComponent* copy = Component(FruitId(i) + kCopyOffset))
            m_copyOffsets[static_cast<std::size_t>(i)] = fruit->GetCentre() - copy->GetCentre();
    }
    SetSpot(kGuid, kRemarkSpot, kRemarkClick, EVT_CURSOR_ZOOM_FLIP);
    if (iGUIComponent* ask = Component(kAskSpot)) {
        ask->SetEnabled(true);
        ask->SetPressEvent(kAskForFruits);
        ask->SetHoverEvent(EVT_CURSOR_ZOOM);
    }
}

void cScene42::ShowUnusedView()
{
    EnableSpot(kGuid, kRemarkSpot, false);
    EnableSpot(kGuid, kAskSpot, false);
    for (int i = 0; i < kFruitCount; ++i) {
        Show(kGuid, FruitId(i), false);
        EnableSpot(kGuid, FruitId(i), false);
    }
    SetSpot(kGuid, kUseSpot, kUseFruits, EVT_CURSOR_GEARS);
    PostSparkle(Component(kUseSpot), MarkerWindow(kGuid, kUseSpotSparkle), kUseSpotHintX, kUseSpotHintY);
}

void cScene42::ShowSolvedView()
{
    EnableSpot(kGuid, kRemarkSpot, false);
    // A pulse left in the queue would start fading an indicator again after it is set to full
    // below.
    CancelPulses();
    for (int id : {kPress, kBowl, kAskSpot})
        EnableSpot(kGuid, id, false);
    for (int id : kIndicators)
        if (iGUIComponent* indicator = Component(id)) {
            indicator->GetTransform()->StopAll();
            indicator->SetVisible(true);
            indicator->SetAlpha(1.0f);
        }
    for (int i = 0; i < kFruitCount; ++i) {
        EnableSpot(kGuid, FruitId(i), false);
        Show(kGuid, FruitId(i), false);
    }
    for (int id : kSolvedHidden)
        if (iGUIComponent* c = Component(id)) {
            c->SetVisible(false);
            c->SetAlpha(0.0f);
        }
    if (!IsItemFound(kMagicSeeds)) {
        Show(kGuid, kSeedsPicture, true);
        // While the closing action runs, the seeds show but their spot is not set; the UpdateView
        // on kSolvedShown comes back to this test.
        if (!IsActionRunning(kSolvedAction))
            SetSpot(kGuid, kSeedsSpot, kTakeSeeds, EVT_CURSOR_HAND);
        PostSparkle(Component(kSeedsSpot), MarkerWindow(kGuid, kSeedsSparkle), kSeedsHintX, kSeedsHintY);
        if (iGUIComponent* seeds = Component(kSeedsPicture))
            seeds->SetPosition(ToScenePoint(kSeedsPictureX, kSeedsPictureY));
        return;
    }
    CancelAction(kSolvedAction);
    CancelAction(kSeedsIdleAction);
    for (int id : {kSeedsDish, kSeedsGlow, kSeedsPicture})
        Show(kGuid, id, false);
    EnableSpot(kGuid, kSeedsSpot, false);
    SetParentMark(false);
}
