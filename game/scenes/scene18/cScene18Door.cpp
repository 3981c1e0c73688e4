/*
 * Runs the door's close-up: a click without the handle shakes the door, a click with it fits the
 * handle, and pulling the fitted handle opens the door. Refresh derives the spots and the places
 * of the parts from the used item and kBitDoorOpen, so the handlers change those first and call it
 * afterwards. The leaves' closed places, taken in Start, are the base for the open position, so
 * Start has to run before the leaves are moved.
 */
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/sceneCoords.h"
#include "game/scenes/scene18/cScene18.h"

namespace {

constexpr int kLowerLeaf = 133;
constexpr int kUpperLeaf = 134;
constexpr int kHandle = 138;
constexpr int kBolt = 139;
constexpr int kDoorSpot = 141;
constexpr int kHandleSpot = 203;
constexpr int kMainHandle = 146;
constexpr int kDoorShake = 117;
constexpr int kDoorOpening = 118;
constexpr int kOpenShift = 35; // pixels the leaves move apart

} // namespace

void cScene18::Door::Start()
{
    // The leaves' closed places, as the scene file put them in this visit.
    for (int i = 0; i < 2; ++i) {
        // Index 0 is the upper leaf and 1 the lower; Refresh counts on this order.
        iGUIComponent* leaf = Component(i == 0 ? kUpperLeaf : kLowerLeaf);
        m_closedCentre[i] = leaf ? leaf->GetCentre() : Vec2{};
    }
}

void cScene18::Door::Refresh()
{
    cScene18* scene = Owner();
    if (!scene)
        return;
    if (!scene->IsItemUsed(kDoorHandle)) {
        SetSpot(kDoorSpot, kDoorClick, EVT_CURSOR_GEARS);
        if (iGUIComponent* door = Component(kDoorSpot))
            SparkleAt(kDoorGroup, door, door->GetCentre());
        return;
    }
    Show(kHandle, true);
    EnableSpot(kDoorSpot, false);
    if (GetSceneBit(kBitDoorOpen)) {
        // The parts are left to the running action; placing them here would show the door fully
        // open at once.
        if (scene->IsActionRunning(kDoorOpening))
            return;
        // The leaves move in opposite directions by this shift, so they end up 70 pixels further
        // apart.
        const Vec2 shift = pixelSizeToWorld(0, kOpenShift);
        if (iGUIComponent* bolt = Component(kBolt))
            bolt->SetRotationAboutPivot(0.8f, ToScenePoint(669, 305));
        // From the closed places, so that a second refresh leaves the door where it is.
        if (iGUIComponent* upper = Component(kUpperLeaf))
            upper->SetCentre({m_closedCentre[0].x, m_closedCentre[0].y + shift.y});
        if (iGUIComponent* handle = Component(kHandle))
            handle->SetRotationAboutPivot(-0.45f, ToScenePoint(669, 350));
        if (iGUIComponent* lower = Component(kLowerLeaf))
            lower->SetCentre({m_closedCentre[1].x, m_closedCentre[1].y - shift.y});
        return;
    }
    SetSpot(kHandleSpot, kHandlePulled, EVT_CURSOR_HAND);
    if (iGUIComponent* handle = Component(kHandleSpot))
        SparkleAt(kDoorGroup, handle, handle->GetCentre());
}

void cScene18::Door::ClickDoor()
{
    cScene18* scene = Owner();
    const int held = scene->HeldItemId();
    // A negative id means an empty hand. A held item other than the door handle matches neither
    // branch, and the click does nothing.
    if (held < 0) {
        // Clicks during a shake are dropped, so neither the sound nor the comment starts over.
        if (scene->IsActionRunning(kDoorShake))
            return;
        scene->RestartSound(kSoundDoor);
        scene->ShowComment(L"hint2");
        scene->PlayAction(kDoorShake, true);
    } else if (held == kDoorHandle) {
        scene->UseHeldItem();
        Show(kHandle, true);
        scene->Show(kGuid, kMainHandle, true);
        // Has to follow UseHeldItem: with the handle used, Refresh turns the door spot off and
        // sets up the handle spot.
        Refresh();
        scene->RestartSound(kSoundHandle);
    }
}

void cScene18::Door::PullHandle()
{
    cScene18* scene = Owner();
    scene->RestartSound(kSoundDoorOpens);
    SetSceneBit(kBitDoorOpen, true);
    EnableSpot(kDoorSpot, false);
    EnableSpot(kHandleSpot, false);
    // Started before Refresh, which looks for this action and leaves the parts alone while it
    // runs.
    scene->PlayAction(kDoorOpening);
    Refresh();
    scene->RefreshLocation();
}

bool cScene18::Door::OnCloseUpEvent(int eventId, void*, int)
{
    cScene18* scene = Owner();
    if (!scene)
        return false;
    switch (eventId) {
    case kDoorClick:
        ClickDoor();
        break;
    case kDoorShakeStarts:
        EnableSpot(kDoorSpot, false);
        break;
    case kDoorShakeEnds:
        // The door may have been opened while the shake was still running. The popup then closes
        // and the view is brought up to date instead of the door spot coming back.
        if (GetSceneBit(kBitDoorOpen)) {
            scene->PostPopupClose();
            Refresh();
            scene->RefreshLocation();
        } else if (!scene->IsItemUsed(kDoorHandle)) {
            // A handle fitted meanwhile keeps the door spot off.
            EnableSpot(kDoorSpot, true);
        }
        break;
    case kHandlePulled:
        PullHandle();
        break;
    default:
        break;
    }
    return false;
}
