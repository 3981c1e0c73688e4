/*
 * Runs the room with the bookshelf and the painting, entered from scene 33. The shelf leads to the
 * puzzle of scene 68; once that is solved, a refresh opens the passage to scene 30. The painting
 * is a close-up that yields the lilly, and its back button refreshes the room. Scene bits hold the
 * passage, the lilly and the collectibles, and RefreshScene and ShowCollectibles build the windows
 * from them. Events arrive in OnSharedEvent, which passes those it does not know to
 * OnCollectibleClick.
 */
#include "game/scenes/scene34/cScene34.h"

#include "Engine/dev/Vazaruvaru/cInventoryObjectManager.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/sceneCoords.h"
#include "game/scenes/scene68/cScene68.h"
#include "game/state/mathUtils.h"
#include "game/scenekit/sceneHintPixels.h"

namespace {

constexpr int kGuid = cScene34::kGuid;
constexpr int kParentScene = 33;
constexpr int kSceneToOpen = 30;

// Scene points of the sparkles and hints.
constexpr int kShelfX = 574;
constexpr int kShelfY = 553;
constexpr int kPaintingX = 422;
constexpr int kPaintingY = 460;
constexpr int kLillyX = 528;
constexpr int kLillyY = 187;
// Where the open passage's door rests.
constexpr int kDoorX = 868;
constexpr int kDoorY = 228;

constexpr int kFootstepSurface = 3;
constexpr int kFigureLift = 40;
constexpr float kGlintFade = 0.2f;

} // namespace

cScene34::cScene34() : cDataDrivenScene(34, kGuid, kParentScene, "data/Scene34/")
{
    SetAmbience(105090);
    SetFootstepSurface(kFootstepSurface);
    // The object events of the spots and files; the base already drops queued 172300-172303,
    // the glint among them, so that none reaches the next scene as a click on its piece.
    CancelRangeOnRelease(16000, 16006);
    SetHintRows();
}

void cScene34::Init()
{
    // Loaded ahead of the base Init; RefreshScene plays this sound when the passage opens.
    LoadSceneSound(kSound);
    cDataDrivenScene::Init();
}

void cScene34::CreateObjects()
{
    m_painting = AddObject<Painting>();
}

void cScene34::Start()
{
    cDataDrivenScene::Start();
    EnterLocationMode();
    PlayAction(kIdleAction);
    RefreshScene();
    ShowCollectibles();
}

void cScene34::EnterLocationMode()
{
    PostLocationMode(SceneNumberToTravelEvent(kParentScene));
}

void cScene34::RefreshScene()
{
    // The puzzle's outcome is asked of scene 68, not kept here. The passage bit only tells whether
    // the opening has been played.
    if (cScene68::IsPuzzleSolved()) {
        Show(kGuid, kShelfFull, false);
        Show(kGuid, kShelfPartial, false);
        EnableSpot(kGuid, kShelfSpot, false);
        ClearMapInterest(kInterestBookshelf);
        if (GetSceneBit(kBitPassageOpen)) {
            // The opening was played before, so the door is put straight at its resting place with
            // its shadow gone.
            if (iGUIComponent* door = Component(kPassageDoor))
                door->SetPosition(ToScenePoint(kDoorX, kDoorY));
            if (iGUIComponent* shadow = Component(kPassageShadow))
                shadow->SetAlpha(0.0f);
        } else {
            // First refresh after the puzzle was solved: the opening plays once, and the bit sends
            // later refreshes to the branch above.
            RestartSound(kSound);
            MarkRevealed(kSceneToOpen);
            SetSceneBit(kBitPassageOpen, true);
            PlayAction(kPassageAction);
        }
        SetSpot(kGuid, kExitTo30, SceneNumberToTravelEvent(kSceneToOpen), EVT_CURSOR_NORTHEAST);
    } else {
        // Exactly one of the two shelf pictures shows, the full one when all books are placed.
        const bool allPlaced = cScene68::AllBooksPlaced();
        Show(kGuid, kShelfFull, allPlaced);
        Show(kGuid, kShelfPartial, !allPlaced);
        SetSpot(kGuid, kShelfSpot, kEvtToScene68, EVT_CURSOR_ZOOM_FLIP);
        SparkleSpot(kGuid, kShelfSpot, kShelfX, kShelfY);
        SetMapInterest(kInterestBookshelf);
    }

    if (GetSceneBit(kBitLillyTaken)) {
        EnableSpot(kGuid, kPaintingSpot, false);
        Show(kGuid, kLillyInPainting, false);
        ClearMapInterest(kInterestLilly);
    } else {
        Show(kGuid, kLillyInPainting, true);
        SetSpot(kGuid, kPaintingSpot, kEvtOpenPainting, EVT_CURSOR_ZOOM);
        SparkleSpot(kGuid, kPaintingSpot, kPaintingX, kPaintingY);
        SetMapInterest(kInterestLilly);
    }

    SetSpot(kGuid, kCommentSpot, kEvtComment, EVT_CURSOR_ZOOM_FLIP);
}

void cScene34::ShowCollectibles()
{
    // Only pieces not yet found are set up here; for a found piece nothing is touched.
    if (!GetSceneBit(kBitPiece1)) {
        Show(kGuid, kPiece1Found, false);
        Show(kGuid, kPiece1Glint, true);
        if (iGUIComponent* glint = Component(kPiece1Glint))
            glint->SetAlpha(1.0f);
        // Starts the chain of glints with a delay of 1 to 2; each Glint then posts the next one
        // itself.
        cEventQueue::Instance().Post(kEvtGlint, nullptr, -1, RandomRange(1.0f, 2.0f));
        Show(kGuid, kPiece1, true);
        EnableSpot(kGuid, kPiece1, true);
        if (iGUIComponent* piece = Component(kPiece1))
            piece->SetClickEvent(kEvtPiece1);
    }
    if (!GetSceneBit(kBitPiece2)) {
        Show(kGuid, kPiece2Found, false);
        Show(kGuid, kPiece2, true);
        EnableSpot(kGuid, kPiece2, true);
        if (iGUIComponent* piece = Component(kPiece2))
            piece->SetClickEvent(kEvtPiece2);
    }
}

void cScene34::Glint()
{
    // Flashes from full alpha to nothing in 0.2 seconds. The next glint is posted even if the
    // window is absent.
    if (iGUIComponent* glint = Component(kPiece1Glint))
        if (cGUITransform* tween = glint->GetTransform())
            tween->Fade(1.0f, 0.0f, kGlintFade, -1, 0, 0.0f, false);
    cEventQueue::Instance().Post(kEvtGlint, nullptr, -1, RandomRange(1.0f, 3.0f));
}

void cScene34::OnCollectibleClick(int eventId, void* data)
{
    auto* window = static_cast<iGUIComponent*>(data);
    switch (eventId) {
    case kEvtPiece1:
        SetSceneBit(kBitPiece1, true);
        // Breaks the chain, since each glint would otherwise queue another.
        cEventQueue::Instance().CancelPending(kEvtGlint);
        Show(kGuid, kPiece1Glint, false);
        if (iGUIComponent* glint = Component(kPiece1Glint)) {
            // GetTransformIfMade is used because a glint that never faded may have no transform to
            // stop.
            if (cGUITransform* tween = glint->GetTransformIfMade())
                tween->StopAll();
            glint->SetAlpha(0.0f);
        }
        PostCollectibleFound(window, "1_f.png", kFigureLift);
        break;
    case kEvtPiece2:
        SetSceneBit(kBitPiece2, true);
        PostCollectibleFound(window, "2_f.png", kFigureLift);
        break;
    case kEvtGlint:
        // A glint is the scene's own, posted without data; piece 1 found, none is left queued.
        if (!window && !GetSceneBit(kBitPiece1))
            Glint();
        break;
    default:
        break;
    }
}

void cScene34::OnSharedEvent(int eventId, void* data, int)
{
    switch (eventId) {
    case kEvtToScene68:
        cEventQueue::Instance().Post(SceneNumberToTravelEvent(68), nullptr, -1, 0.0f);
        break;
    case kEvtOpenPainting:
        if (m_painting)
            m_painting->Open();
        break;
    case kEvtFromFiles:
        // Only the running actions hear it, and they already have.
        break;
    case kEvtComment:
        ShowComment(L"hint1");
        break;
    case kEvtHiddenFigure:
        // The figure's own action is cancelled before the find is recorded and posted.
        CancelAction(kFigureAction);
        SetSceneBit(kBitFigureFound, true);
        PostCollectibleFound(static_cast<iGUIComponent*>(data), "zodod1b.png", kFigureLift);
        break;
    default:
        OnCollectibleClick(eventId, data);
        break;
    }
}

// --- Hints ---

bool cScene34::ShouldVisitBookshelf() const
{
    // The shelf is worth a visit while its puzzle is unsolved and either every book has been used
    // or at least one is in hand. With some books used, none held and others still to be found,
    // the answer is false.
    if (cScene68::IsPuzzleSolved())
        return false;
    bool allUsed = true;
    for (int book = kFirstBook; book <= kLastBook; ++book)
        allUsed = allUsed && IsItemUsed(book);
    if (allUsed || HasItem(kFirstBook))
        return true;
    for (int book = kFirstBook + 1; book <= kLastBook; ++book)
        if (HasItem(book))
            return true;
    return false;
}

void cScene34::SetHintRows()
{
    // The rows are built once, in the constructor, so the conditions are callables that read the
    // bits when asked.
    auto lillyThere = [this] { return !GetSceneBit(kBitLillyTaken); };
    SetHints({
        {kGuid, [this] { return ShouldVisitBookshelf(); }, ScenePixelHint(kShelfX, kShelfY)},
        {kGuid, lillyThere, ScenePixelHint(kPaintingX, kPaintingY)},
        {kGuid, nullptr, sHintReply::None()},
        {kPaintingGroup, lillyThere, ScenePixelHint(kLillyX, kLillyY)},
    });
}

// Finds the window to collect: first in the group that the inventory object names as its owner,
// then in the scene's own group. An owner of -1 stands for no known item and skips the first
// search. The caller checks the result for null.
iGUIComponent* cScene34::LillyPickUp() const
{
    const cInventoryObject* item = cInventoryObjectManager::Instance().FindById(kLillyItem);
    const int owner = item ? item->GetOwnerGroup() : -1;
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui && owner >= 0 ? gui->FindGroup(owner) : nullptr;
    if (group && group->HasComponent(kLillyItem))
        return group->GetComponent(kLillyItem);
    return Component(kGuid, kLillyItem);
}

// --- The painting ---

void cScene34::Painting::Refresh()
{
    // The bit decides both the picture and the pick-up spot, so the lilly cannot be offered again
    // once taken.
    if (GetSceneBit(kBitLillyTaken)) {
        EnableSpot(kLillySpot, false);
        Show(kLilly, false);
    } else {
        Show(kLilly, true);
        SetSpot(kLillySpot, kEvtTakeLilly, EVT_CURSOR_HAND);
        SparkleSpot(kLillySpot, kLillyX, kLillyY);
    }
    SetSpot(kPaintingCommentSpot, kEvtPaintingComment, EVT_CURSOR_ZOOM);
}

void cScene34::Painting::OnBack()
{
    cScene34* scene = Owner();
    if (!scene)
        return;
    Close();
    // Taking the lilly refreshes only this close-up, so the room's painting spot, lilly picture
    // and map interest are brought up to date on the way out.
    scene->RefreshScene();
}

bool cScene34::Painting::OnCloseUpEvent(int eventId, void*, int)
{
    cScene34* scene = Owner();
    if (!scene)
        return false;
    switch (eventId) {
    case kEvtTakeLilly:
        // Without a window to collect, the bit stays clear and the lilly can still be taken later.
        if (iGUIComponent* lilly = scene->LillyPickUp()) {
            SetSceneBit(kBitLillyTaken, true);
            scene->CollectItem(lilly);
            Refresh();
        }
        break;
    case kEvtPaintingComment:
        scene->ShowComment(L"hint0");
        break;
    default:
        break;
    }
    return false;
}
