/*
 * Runs the two linked close-ups behind the mirror room's door: the door view and the lock view.
 * Progress lives in the scene's bits: using the lilly sets one, clicking the latch sets the next,
 * and the Refresh methods lay out their windows from them. The latch click starts the opening
 * action, and kDoorSwitch then moves control on: param 0 closes the lock view and opens the door
 * view, param 1 makes the door view refresh itself and the room.
 */
#include "game/scenes/scene33/cScene33.h"

#include "Engine/dev/core/eventIds.h"

namespace {

// The door close-up.
constexpr int kLockSpot = 200;
constexpr int kDoorLocked = 176;
constexpr int kDoorUnlocked = 177;
constexpr int kExit35 = 365;

// The lock close-up.
constexpr int kLock = 201;
constexpr int kLatch = 364;
constexpr int kOpenedLockFirst = 192;
constexpr int kOpenedLockLast = 198;

constexpr int kLillyAction = 200;
constexpr int kDoorOpensAction = 201;
constexpr int kLockTriedAction = 202;

constexpr int kLockTriedSound = 533;
constexpr int kLillySound = 534;
constexpr int kLatchSound = 535;

} // namespace

// --- The door close-up ---

void cScene33::Door::Refresh()
{
    cScene33* scene = Owner();
    if (!scene)
        return;
    if (!scene->GetBit(kBitDoorOpen)) {
        SetSpot(kLockSpot, kOpenLock, EVT_CURSOR_ZOOM);
        SparkleSpot(kLockSpot, 638, 466);
        const bool unlocked = scene->GetBit(kBitLillyUsed);
        Show(kDoorLocked, !unlocked);
        Show(kDoorUnlocked, unlocked);
        return;
    }
    EnableSpot(kLockSpot, false);
    // The exit to scene 35 is held back while the opening action runs. The refresh on kDoorSwitch
    // with param 1 gives it another chance to appear.
    if (scene->IsActionRunning(kDoorOpensAction))
        return;
    SetSpot(kExit35, GotoSceneEvent(35), EVT_CURSOR_NORTH);
    SparkleSpot(kExit35, 637, 378);
}

bool cScene33::Door::OnCloseUpEvent(int eventId, void*, int param)
{
    if (eventId == kDoorSwitch && param == 1) {
        Refresh();
        if (cScene33* scene = Owner())
            scene->RefreshScene();
    }
    return false;
}

// --- The lock close-up ---

void cScene33::Lock::OpenZoom()
{
    cScene33* scene = Owner();
    if (!scene)
        return;
    // Opened once, the location's door spot leads here directly.
    scene->SetBit(kBitLockSeen);
    Open();
    scene->RefreshScene();
}

void cScene33::Lock::Refresh()
{
    cScene33* scene = Owner();
    if (!scene)
        return;
    if (scene->GetBit(kBitDoorOpen)) {
        EnableSpot(kLatch, true);
        EnableSpot(kLock, false);
        return;
    }
    if (scene->GetBit(kBitLillyUsed)) {
        EnableSpot(kLock, false);
        // Windows 192 to 198 are left alone while the lilly action runs and shown by a refresh
        // outside it, for instance on a later visit.
        if (!scene->IsActionRunning(kLillyAction))
            for (int id = kOpenedLockFirst; id <= kOpenedLockLast; ++id)
                Show(id, true);
        SetSpot(kLatch, kLatchClick, EVT_CURSOR_HAND);
        SparkleSpot(kLatch, 636, 281);
        return;
    }
    Show(kLock, true);
    SetSpot(kLock, kLockClick, EVT_CURSOR_GEARS);
    SparkleSpot(kLock, 636, 281);
}

void cScene33::Lock::ClickLock()
{
    cScene33* scene = Owner();
    if (!scene)
        return;
    const int held = scene->HeldItemId();
    // A negative id means an empty hand. The spot goes off with the action and comes back when
    // kLockRefresh or kLockRefreshLater runs Refresh.
    if (held < 0) {
        scene->RestartSound(kLockTriedSound);
        scene->PlayAction(kLockTriedAction);
        EnableSpot(kLock, false);
        scene->ShowComment(L"hint0");
        return;
    }
    // Another item in hand has no effect and is not used up.
    if (held != kLilly)
        return;
    scene->RestartSound(kLillySound);
    scene->MarkRevealed(35);
    scene->UseHeldItem();
    EnableSpot(kLock, false);
    // Must be set before the door's Refresh below, which picks the unlocked picture from this bit.
    scene->SetBit(kBitLillyUsed);
    scene->PlayAction(kLillyAction);
    if (Door* door = scene->GetDoor())
        door->Refresh();
}

void cScene33::Lock::ClickLatch()
{
    cScene33* scene = Owner();
    if (!scene)
        return;
    scene->RestartSound(kLatchSound);
    EnableSpot(kLatch, false);
    // Set before the action starts, so a refresh during it already treats the door as open.
    scene->SetBit(kBitDoorOpen);
    scene->PlayAction(kDoorOpensAction);
}

bool cScene33::Lock::OnCloseUpEvent(int eventId, void*, int param)
{
    cScene33* scene = Owner();
    if (!scene)
        return false;
    switch (eventId) {
    case kLockClick:
        ClickLock();
        break;
    case kLockRefresh:
    case kLockRefreshLater:
        Refresh();
        break;
    case kLatchClick:
        ClickLatch();
        break;
    case kDoorSwitch:
        if (param != 0)
            break;
        Close();
        scene->RefreshScene();
        if (Door* door = scene->GetDoor())
            door->Open();
        break;
    default:
        break;
    }
    return false;
}
