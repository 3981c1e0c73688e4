/*
 * Keeps the gremlin and the ships close-ups in step with what the player has done. Progress is not
 * stored here: the scene knows which items are found or used, and scene 93 knows whether its
 * puzzle is solved. Refresh reads that state afresh and sets spots, sparkles, map interests and
 * pictures to match. A click event changes the item state first and then calls Refresh, while
 * OnBack leaves a close-up once its conditions are met.
 */
#include "game/scenes/scene85/cScene85.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/iScene.h"
#include "game/scenes/scene93/cScene93.h"

namespace {

// The gremlin close-up.
constexpr int kWaitingGremlin[] = {146, 142};
// Picture 164 is in this pair and is also kAfterFishLeft. Start shows it whenever the fish has
// been used, so a Refresh has to follow to hide it again once the horseshoe is found.
constexpr int kGremlinWithFish[] = {164, 163};
constexpr int kAfterFishLeft = 164;
constexpr int kFishPlace = 158;
constexpr int kHorseshoeSpot = 165;
constexpr int kActionFish = 102;

// The ships close-up.
constexpr int kControlPart2Placed = 168;
constexpr int kControlPart1Placed = 169;
constexpr int kPuzzleDoneDecor[] = {175, 170, 172};
constexpr int kFramesWaiting = 171;
constexpr int kWayToPuzzle = 177;
constexpr int kWayBackToPuzzle = 178;
constexpr int kStrapsPicture = 182;
constexpr int kStrapsSpot = 183;

bool IsShown(int group)
{
    cGUIManager* gui = cGUIManager::Instance();
    return gui && gui->IsGroupShown(group);
}

// The close-up's pick-up goes to the bag; the location and the close-up show it gone.
void CollectFromCloseUp(cScene85& scene, cCloseUpObject& closeUp, int component)
{
    // Collecting comes first because closeUp.Refresh tests IsItemFound and would otherwise set the
    // item's spot and sparkle up again.
    scene.CollectItem(scene.Component(component));
    scene.RefreshLocation();
    closeUp.Refresh();
}

} // namespace

// --- Gremlin ---

void cScene85::Gremlin::Start()
{
    cScene85* scene = Owner();
    if (!scene || !scene->IsItemUsed(kFish))
        return;
    for (int id : kWaitingGremlin)
        if (iGUIComponent* c = Component(id))
            c->SetAlpha(0.0f);
    for (int id : kGremlinWithFish)
        if (iGUIComponent* c = Component(id)) {
            // Opacity and visibility are separate switches, so a hidden component needs both calls
            // to appear.
            c->SetAlpha(1.0f);
            c->SetVisible(true);
        }
}

// Two flags give three stages: fish unused, only the fish place is live; fish used but horseshoe
// not found, only the horseshoe spot is live; both done, both spots are off and the map interest
// is cleared.
void cScene85::Gremlin::Refresh()
{
    cScene85* scene = Owner();
    if (!scene)
        return;
    if (!scene->IsItemUsed(kFish)) {
        SetSpot(kFishPlace, kGremlinClick, EVT_CURSOR_GEARS);
        SparkleSpot(kFishPlace, 630, 383);
        scene->SetMapInterest(kInterestGremlin);
        return;
    }
    EnableSpot(kFishPlace, false);
    if (!scene->IsItemFound(kHorseshoe)) {
        SetSpot(kHorseshoeSpot, kHorseshoeClick, EVT_CURSOR_HAND);
        SparkleSpot(kHorseshoeSpot, 650, 480);
        scene->SetMapInterest(kInterestGremlin);
    } else {
        scene->ClearMapInterest(kInterestGremlin);
        EnableSpot(kHorseshoeSpot, false);
        Show(kAfterFishLeft, false);
    }
}

void cScene85::Gremlin::ClickGremlin()
{
    // OnCloseUpEvent has already checked the owner, so it is used here without a test; a new
    // caller must check it too. A negative held id means an empty hand.
    cScene85* scene = Owner();
    const int held = scene->HeldItemId();
    if (held < 0) {
        scene->RestartSound(kSoundGremlin);
        scene->ShowComment(L"hint0");
        return;
    }
    // Any other item goes back to the bag by itself.
    if (held != kFish)
        return;
    // The fish must count as used before Refresh runs, or Refresh would take the first stage and
    // enable the fish place again.
    scene->UseHeldItem();
    scene->PlayAction(kActionFish);
    EnableSpot(kFishPlace, false);
    Refresh();
    scene->RefreshLocation();
    scene->RestartSound(kSoundFish);
}

void cScene85::Gremlin::OnBack()
{
    cScene85* scene = Owner();
    if (scene && scene->IsItemFound(kHorseshoe) && IsShown(kGremlinGroup)) {
        scene->RefreshLocation();
        Close();
    }
}

bool cScene85::Gremlin::OnCloseUpEvent(int eventId, void*, int)
{
    cScene85* scene = Owner();
    if (!scene)
        return false;
    switch (eventId) {
    case kGremlinClick:
        ClickGremlin();
        break;
    case kHorseshoeClick:
        CollectFromCloseUp(*scene, *this, kHorseshoe);
        break;
    default:
        break;
    }
    return false;
}

// --- Ships ---

void cScene85::Ships::Refresh()
{
    cScene85* scene = Owner();
    if (!scene)
        return;
    const int toPuzzle = SceneNumberToTravelEvent(93);
    if (!cScene93::IsPuzzleSolved()) {
        SetSpot(kWayToPuzzle, toPuzzle, EVT_CURSOR_ZOOM);
        SparkleSpot(kWayToPuzzle, 662, 231);
        scene->SetMapInterest(kInterestShips);
        // The parts may be placed in either order, so each picture has its own test.
        if (scene->IsItemUsed(kControlPart1))
            Show(kControlPart1Placed, true);
        if (scene->IsItemUsed(kControlPart2))
            Show(kControlPart2Placed, true);
    } else {
        // Once solved, the way to the puzzle moves from one spot to the other; both send the same
        // travel event.
        EnableSpot(kWayToPuzzle, false);
        for (int id : kPuzzleDoneDecor)
            Show(id, true);
        Show(kControlPart1Placed, false);
        Show(kControlPart2Placed, false);
        // A spot the frames have left is not sparkled on its way out.
        if (!scene->IsItemFound(kSnowshoeFrames)) {
            SetSpot(kWayBackToPuzzle, toPuzzle, EVT_CURSOR_ZOOM);
            SparkleSpot(kWayBackToPuzzle, 635, 277);
            scene->SetMapInterest(kInterestShips);
            Show(kFramesWaiting, true);
        } else {
            EnableSpot(kWayBackToPuzzle, false);
            scene->ClearMapInterest(kInterestShips);
            Show(kFramesWaiting, false);
        }
    }
    // The straps do not depend on the puzzle, so they are handled after both branches and have a
    // map interest of their own.
    if (!scene->IsItemFound(kLeatherStraps)) {
        SetSpot(kStrapsSpot, kStrapsClick, EVT_CURSOR_HAND);
        SparkleSpot(kStrapsSpot, 694, 497);
        scene->SetMapInterest(kInterestStraps);
    } else {
        EnableSpot(kStrapsSpot, false);
        scene->ClearMapInterest(kInterestStraps);
        Show(kStrapsPicture, false);
    }
}

void cScene85::Ships::OnBack()
{
    cScene85* scene = Owner();
    if (scene && IsShown(kShipsGroup) && cScene93::IsPuzzleSolved() && scene->IsItemFound(kLeatherStraps)) {
        scene->RefreshLocation();
        Close();
    }
}

bool cScene85::Ships::OnCloseUpEvent(int eventId, void*, int)
{
    cScene85* scene = Owner();
    if (!scene)
        return false;
    switch (eventId) {
    case kStrapsClick:
        CollectFromCloseUp(*scene, *this, kLeatherStraps);
        break;
    default:
        break;
    }
    return false;
}
