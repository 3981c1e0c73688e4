/*
 * Runs the kids' close-up: loops its idle actions, opens with a one-time melody and the kids'
 * talk, and hands over the bug toy and the book. Each take first records its result, then calls
 * Refresh and the scene's RefreshScene so that both views follow the new state. Going back with
 * both items found sets the finished bit, and from then on Start no longer plays the loops.
 */
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenes/scene23/cScene23.h"

namespace {

constexpr int kGroup = cScene23::kKidsGroup;

constexpr int kBugToyWindows[] = {183, 184, 185, 186, 187, 188, 189, 190};
constexpr int kBugToySpot = 205;
constexpr int kBookThere = 214;
constexpr int kBookSpot = 215;

constexpr int kKidsIdle = 106;
constexpr int kKidsLoops[] = {2006, 2007};
constexpr int kDialog = 2001;
constexpr int kDialogFallback = 2008;

// Workshop::OpenZoom starts the loop this fades; the handler here stops it on EVT_ZOOM_CLOSE.
constexpr float kLoopFadeOut = 0.1f;

} // namespace

void cScene23::Kids::Start()
{
    cScene23* scene = Owner();
    if (!scene || GetSceneBit(kBitKidsFinished))
        return;
    for (int id : kKidsLoops)
        scene->PlayAction(id);
}

void cScene23::Kids::OpenZoom()
{
    Open();
    ShowZoom();
}

// What the opening adds to Open's refresh: the melody of the first look and the kids' talk.
void cScene23::Kids::ShowZoom()
{
    cScene23* scene = Owner();
    if (!scene)
        return;
    // The bit is set as the melody starts, so later openings skip it and go straight to the talk.
    if (!GetSceneBit(kBitKidsMelody)) {
        SetSceneBit(kBitKidsMelody, true);
        scene->KidsMelody().PlayMelody(kKidsMelody);
    }
    scene->PlayAction(kDialog);
    // The fallback plays when the talk is not running right after it was requested.
    if (!scene->IsActionRunning(kDialog))
        scene->PlayAction(kDialogFallback);
}

void cScene23::Kids::Refresh()
{
    cScene23* scene = Owner();
    if (!scene)
        return;
    // The toy's state comes from the scene bit, the book's from the bag; whichever changes must be
    // updated before Refresh is called.
    if (!GetSceneBit(kBitBugToy)) {
        for (int id : kBugToyWindows)
            Show(id, true);
        SetSpot(kBugToySpot, kTakeBugToy, EVT_CURSOR_HAND);
        SparkleSpot(kBugToySpot, 597, 433);
        scene->SetMapInterest(kInterestBugToy);
    } else {
        EnableSpot(kBugToySpot, false);
        for (int id : kBugToyWindows)
            Show(id, false);
        scene->ClearMapInterest(kInterestBugToy);
    }
    if (scene->IsItemFound(kBook)) {
        EnableSpot(kBookSpot, false);
        Show(kBookThere, false);
        scene->ClearMapInterest(kInterestBook);
    } else {
        SetSpot(kBookSpot, kTakeBook, EVT_CURSOR_HAND);
        SparkleSpot(kBookSpot, 901, 505);
        scene->SetMapInterest(kInterestBook);
    }
}

void cScene23::Kids::CancelDialog()
{
    if (cScene23* scene = Owner())
        scene->CancelAction(kDialog);
}

void cScene23::Kids::OnBack()
{
    cScene23* scene = Owner();
    if (!scene)
        return;
    cGUIManager* gui = cGUIManager::Instance();
    // With the toy found but not the book, this returns and the finished bit stays clear.
    if (!gui || !gui->IsGroupShown(kGroup) || !scene->IsItemFound(kBugToy) || !scene->IsItemFound(kBook))
        return;
    SetSceneBit(kBitKidsFinished, true);
    scene->RefreshScene();
    if (!scene->IsActionRunning(kDialog))
        scene->PostPopupClose();
}

bool cScene23::Kids::OnCloseUpEvent(int eventId, void*, int)
{
    cScene23* scene = Owner();
    if (!scene)
        return false;
    switch (eventId) {
    case kTakeBugToy:
        scene->CollectItem(scene->Component(kBugToy));
        // Set before Refresh, which would otherwise show the eight toy windows and their spot
        // again.
        SetSceneBit(kBitBugToy, true);
        scene->CancelAction(kKidsIdle);
        Refresh();
        scene->RefreshScene();
        break;
    case kTakeBook:
        scene->CollectItem(Component(kBook));
        Refresh();
        scene->RefreshScene();
        break;
    case EVT_ZOOM_CLOSE:
        // Whichever close-up closes.
        cSoundEngine::Instance().StopSfx(kWorkshopLoop, kLoopFadeOut);
        CancelDialog();
        break;
    default:
        break;
    }
    return false;
}
