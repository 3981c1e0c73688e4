/*
 * Runs the workshop close-up, where a mechanism brings out a recipe part, a door is completed and
 * opened towards scene 24, and a magic bean can be taken. Click events set bits of the scene
 * record and start actions; Refresh then derives spots, windows and map interests from those bits,
 * the bag and the actions still running. Handlers therefore start the action and set the bit
 * before they call Refresh. What a running action holds back is put right by a later refresh.
 */
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenes/scene23/cScene23.h"

namespace {

constexpr int kMechanismSpot = 201;
constexpr int kRecipePartSpot = 208;
constexpr int kRecipePartTaken = 168;
constexpr int kRecipePartThere = 209;
constexpr int kDoorSpot = 202;
constexpr int kDoorPartInPlace = 161;
constexpr int kDoorOpeningSpot = 203;
// Includes 161, the placed door part, so an opened door hides the part together with the other
// windows.
constexpr int kClosedDoor[] = {159, 161, 154, 160, 163};
constexpr int kWayThrough = 204;
constexpr int kBean = 228;
constexpr int kBeanSpot = 229;
constexpr int kOpenWayWindow = 106;

constexpr int kMechanismAction = 105;
constexpr int kDoorPartAction = 107;
constexpr int kDoorAction = 108;

constexpr const wchar_t* kRecipePartPicture = L"data/Bag/magic_bush.png";

} // namespace

void cScene23::Workshop::OpenZoom()
{
    cSoundEngine& sound = cSoundEngine::Instance();
    // Stopped at once before it is played, so that opening the close-up again does not lay a
    // second loop over the first.
    sound.StopSfx(kWorkshopLoop, 0.0f);
    sound.PlaySfx(kWorkshopLoop, 1.0f, 0.0f, 0.0f, 0, true);
    Open();
}

void cScene23::Workshop::Refresh()
{
    cScene23* scene = Owner();
    if (!scene)
        return;

    // The mechanism, then the recipe part it brings out.
    if (!GetSceneBit(kBitMechanism)) {
        SetSpot(kMechanismSpot, kStartMechanism, EVT_CURSOR_FINGER);
        SparkleSpot(kMechanismSpot, 390, 251);
    } else {
        EnableSpot(kMechanismSpot, false);
        // While the mechanism still moves, the recipe part is left untouched. Once action 105 has
        // ended, a refresh such as kRefreshWorkshop offers it: with bit 10 set and bit 2 clear,
        // spot 208 takes kTakeRecipePart.
        if (!scene->IsActionRunning(kMechanismAction)) {
            if (GetSceneBit(kBitRecipePart)) {
                EnableSpot(kRecipePartSpot, false);
                Show(kRecipePartTaken, true);
                if (iGUIComponent* there = Component(kRecipePartThere))
                    there->SetAlpha(0.0f);
            } else {
                SetSpot(kRecipePartSpot, kTakeRecipePart, EVT_CURSOR_HAND);
                SparkleSpot(kRecipePartSpot, 390, 251);
            }
        }
    }

    // The door: the part in place, then open.
    if (GetSceneBit(kBitDoorOpen)) {
        // The open bit is tested before the door part's bit, which this class leaves set after
        // opening. In the other order an opened door would offer kOpenDoor again.
        EnableSpot(kDoorOpeningSpot, false);
        EnableSpot(kDoorSpot, false);
        // The closed door stays in view until its action ends; only then are its windows swapped
        // for the open way, which also shows in the main scene through window 106.
        if (!scene->IsActionRunning(kDoorAction)) {
            for (int id : kClosedDoor)
                Show(id, false);
            scene->Show(kGuid, kOpenWayWindow, true);
            EnableSpot(kWayThrough, true);
        }
        // While the door still opens the way keeps its enabled state, but already leads on.
        if (iGUIComponent* way = Component(kWayThrough)) {
            way->SetClickEvent(SceneNumberToTravelEvent(24));
            way->SetHoverEvent(EVT_CURSOR_NORTH);
            way->SetDragOverEvent(EVT_CURSOR_NORTH);
        }
        scene->ClearMapInterest(kInterestDoor);
    } else if (GetSceneBit(kBitDoorPart)) {
        EnableSpot(kDoorSpot, false);
        // The part's window waits for the placing action to end. The door's map interest is not
        // touched in this branch, so one set earlier lasts until the door is open.
        if (!scene->IsActionRunning(kDoorPartAction))
            Show(kDoorPartInPlace, true);
        SetSpot(kDoorOpeningSpot, kOpenDoor, EVT_CURSOR_FINGER);
        SparkleSpot(kDoorOpeningSpot, 762, 320);
    } else {
        SetSpot(kDoorSpot, kUseDoorSpot, EVT_CURSOR_GEARS);
        SparkleSpot(kDoorSpot, 647, 322);
        scene->SetMapInterest(kInterestDoor);
        Show(kDoorPartInPlace, false);
    }

    // The magic bean, there to take at any time.
    if (scene->IsItemFound(kMagicBean)) {
        Show(kBean, false);
        EnableSpot(kBeanSpot, false);
        scene->ClearMapInterest(kInterestBean);
    } else {
        Show(kBean, true);
        SetSpot(kBeanSpot, kTakeBean, EVT_CURSOR_HAND);
        SparkleSpot(kBeanSpot, 869, 310);
        scene->SetMapInterest(kInterestBean);
    }
}

// Needs a non-null owner, which OnCloseUpEvent has checked. An empty hand (a negative id) gets a
// hint comment, and only the door part changes the record.
void cScene23::Workshop::UseDoorSpot()
{
    cScene23* scene = Owner();
    const int held = scene->HeldItemId();
    if (held < 0) {
        scene->ShowComment(L"hint0");
        return;
    }
    // Another object: the HUD gives it back.
    if (held != kDoorPart)
        return;
    scene->RestartSound(kDoorPartSound);
    scene->MarkRevealed(24);
    scene->UseHeldItem();
    // Started before Refresh, which looks at whether this action runs to decide if window 161 may
    // show yet.
    scene->PlayAction(kDoorPartAction);
    SetSceneBit(kBitDoorPart, true);
    Refresh();
    scene->RefreshScene();
}

bool cScene23::Workshop::OnCloseUpEvent(int eventId, void*, int)
{
    cScene23* scene = Owner();
    if (!scene)
        return false;
    switch (eventId) {
    case kStartMechanism:
        scene->RestartSound(kMechanismSound);
        scene->PlayAction(kMechanismAction);
        SetSceneBit(kBitMechanism, true);
        Refresh();
        break;
    case kTakeRecipePart:
        SetSceneBit(kBitRecipePart, true);
        // The queue carries a plain pointer; the picture's path is a string literal, so it is
        // still valid whenever the event is handled.
        cEventQueue::Instance().Post(EVT_RECIPE_PART_FOUND, const_cast<wchar_t*>(kRecipePartPicture), -1, 0.0f);
        scene->RefreshScene();
        Refresh();
        break;
    case kUseDoorSpot:
        UseDoorSpot();
        break;
    case kOpenDoor:
        scene->RestartSound(kDoorSound);
        EnableSpot(kDoorOpeningSpot, false);
        SetSceneBit(kBitDoorOpen, true);
        scene->PlayAction(kDoorAction);
        Refresh();
        scene->RefreshScene();
        break;
    case kRefreshBoth:
        Refresh();
        scene->RefreshScene();
        break;
    case kRefreshWorkshop:
        Refresh();
        break;
    default:
        break;
    }
    return false;
}
