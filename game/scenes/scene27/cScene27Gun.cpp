// The gun of scene 27 (close-up 20100).
#include "game/scenes/scene27/cScene27.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/sceneCoords.h"
#include "game/framework/sceneobjects/cSOEarthQuake.h"

namespace {

constexpr int kBatterySlot = 208;
constexpr int kLeverSpot = 215;
constexpr int kCommentSpot = 1415;
constexpr int kTrigger = 209;
constexpr int kFlash = 216;

constexpr int kBatteryClick = 16003;
constexpr int kTriggerPress = 16004;
constexpr int kAfterShot = 16005;
constexpr int kLeverClick = 16006;
constexpr int kLeverOff = 16007;
constexpr int kLeverOn = 16008;
constexpr int kNoPowerComment = 16009;
constexpr int kRefreshGun = 16010;
constexpr int kShotEffect = 16011;
constexpr int kFirstFlight = 16020;
constexpr int kFlight = 16021;
constexpr int kFadeOut = 16022;
constexpr int kGunComment = 16026;

constexpr int kBatteryAction = 120;
// Start replays these whenever the battery is in; the last one, 201, is also kGlowAction, which
// Fire cancels.
constexpr int kChargedActions[] = {121, 122, 200, 201};
constexpr int kGlowAction = 201;
constexpr int kShotAction = 123;
constexpr int kLeverAction = 125;

} // namespace

void cScene27::Gun::Start()
{
    cScene27* scene = Owner();
    if (!scene)
        return;
    if (scene->IsBatteryUsed())
        for (int action : kChargedActions)
            scene->PlayAction(action);
    if (iGUIComponent* c = Component(180))
        c->SetRotation(0.09f);
    // The angle is pi/6, thirty degrees in radians, and the turn is made about the given scene
    // point.
    if (iGUIComponent* c = Component(184))
        c->SetRotationAboutPivot(0.5235988f, ToScenePoint(521, 316));
}

void cScene27::Gun::OpenZoom()
{
    cScene27* scene = Owner();
    if (!scene)
        return;
    cSoundEngine& sound = cSoundEngine::Instance();
    if (scene->IsBatteryUsed())
        sound.PlaySfx(kHumSound, 1.0f, 0.0f, 0.0f, 0, true);
    if (sound.IsSfxPlaying(kBirdsSound))
        sound.SetSfxSoundVolume(kBirdsSound, 0.25f);
    Open();
}

// Sets the close-up's spots for one of three states: no battery yet, battery in but trigger
// blocked, and ready to fire. It works from the scene's current state alone, so it can run after a
// change; PutBatteryIn, Fire and kRefreshGun do so.
void cScene27::Gun::Refresh()
{
    cScene27* scene = Owner();
    if (!scene)
        return;
    if (!scene->IsBatteryUsed()) {
        SetSpot(kBatterySlot, kBatteryClick, EVT_CURSOR_GEARS);
        SparkleSpot(kBatterySlot, 699, 495);
        SetSpot(kLeverSpot, kLeverClick, EVT_CURSOR_FINGER);
        SetSpot(kCommentSpot, kGunComment, EVT_CURSOR_ZOOM);
        EnableSpot(kTrigger, false);
        return;
    }
    EnableSpot(kCommentSpot, false);
    EnableSpot(kBatterySlot, false);
    EnableSpot(kLeverSpot, false);
    // The trigger stays off while the battery's action still runs, and nothing here waits for its
    // end. Another Refresh, such as the one behind kRefreshGun, is needed afterwards to arm the
    // trigger.
    if (scene->IsGunFired() || scene->IsActionRunning(kBatteryAction)) {
        EnableSpot(kTrigger, false);
        return;
    }
    if (iGUIComponent* trigger = Component(kTrigger)) {
        trigger->SetEnabled(true);
        trigger->SetPressEvent(kTriggerPress);
        trigger->SetHoverEvent(EVT_CURSOR_FINGER);
        trigger->SetDragOverEvent(EVT_CURSOR_FINGER);
    }
    SparkleSpot(kTrigger, 842, 265);
}

// The result goes straight out through OnCloseUpEvent and is true for the flat battery alone. An
// empty hand, shown by a negative id, earns a comment, and an item other than the two batteries is
// ignored without a word.
bool cScene27::Gun::PutBatteryIn()
{
    cScene27* scene = Owner();
    const int held = scene->HeldItemId();
    if (held < 0) {
        scene->ShowComment(L"hint2");
        return false;
    }
    if (held == kBattery) {
        cEventQueue::Instance().Post(EVT_HELD_ITEM_RETURN, nullptr, -1, 0.0f);
        scene->ShowComment(L"hint4");
        return true;
    }
    if (held != kBatteryCharged)
        return false;
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.PlaySfx(kBatterySound, 1.0f, 0.0f, 0.0f, 0, false);
    sound.PlaySfx(kHumSound, 1.0f, 0.0f, 0.0f, 0, true);
    // Using the item and starting the action come before Refresh, which asks about both. Run
    // earlier, it would arm the battery slot again.
    scene->UseHeldItem();
    scene->PlayAction(kBatteryAction);
    Refresh();
    scene->RefreshScene();
    return false;
}

// The fired bit is set before Refresh so that the trigger is switched off at once and cannot be
// pressed a second time. The glow is cancelled before the shot's action starts, and the flash goes
// to the front last.
void cScene27::Gun::Fire()
{
    cScene27* scene = Owner();
    scene->RestartSound(kShotSound);
    cSoundEngine::Instance().StopSfx(kHumSound, 2.0f);
    SetSceneBit(kBitGunFired, true);
    scene->CancelAction(kGlowAction);
    scene->PlayAction(kShotAction);
    Refresh();
    scene->RefreshScene();
    if (cGUIManager* gui = cGUIManager::Instance())
        if (cGUIMenu* menu = gui->FindGroup(GetGroupId()))
            menu->MoveComponentToFront(kFlash);
}

void cScene27::Gun::AfterShot()
{
    cScene27* scene = Owner();
    scene->RefreshScene();
    // 1409 to 1414 are hidden in this close-up, 1402 to 1408 in the location's own group, kGuid.
    // Both loops include their end values and come after the refresh, so the hiding has the last
    // word.
    for (int id = 1409; id <= 1414; ++id)
        Show(id, false);
    for (int id = 1402; id <= 1408; ++id)
        scene->Show(kGuid, id, false);
    Close();
}

void cScene27::Gun::ShotEffect()
{
    cScene27* scene = Owner();
    scene->MarkRevealed(29);
    scene->MarkRevealed(31);
    if (cGUIManager* gui = cGUIManager::Instance())
        if (cGUIMenu* menu = gui->FindGroup(GetGroupId()))
            for (int i = 0; i < menu->GetComponentCount(); ++i)
                menu->GetComponentAt(i)->SetLayer(2);
    StartEarthQuake(7.0f, 20.0f, 2.5f, 1, 2);
    // The fade comes 2.15 seconds later, and its handler asks again whether the birds are playing,
    // since the sound may have ended by then.
    cEventQueue::Instance().Post(kBirdsSoundFadeEvent, nullptr, 0, 2.15f);
}

bool cScene27::Gun::OnCloseUpEvent(int eventId, void* data, int param)
{
    // Owner is checked here once for the handlers below: PutBatteryIn, Fire, AfterShot and
    // ShotEffect use their scene pointer without a test of their own.
    cScene27* scene = Owner();
    if (!scene)
        return false;
    cSoundEngine& sound = cSoundEngine::Instance();
    switch (eventId) {
    case kBatteryClick:
        // The flat battery goes back to the bag, and no other object hears the click.
        return PutBatteryIn();
    case kTriggerPress:
        Fire();
        break;
    case kAfterShot:
        AfterShot();
        break;
    case kLeverClick:
        scene->RestartSound(kLeverSound);
        scene->PlayAction(kLeverAction, true);
        break;
    case kLeverOff:
        EnableSpot(kLeverSpot, false);
        break;
    case kLeverOn:
        EnableSpot(kLeverSpot, true);
        break;
    case kNoPowerComment:
        scene->ShowComment(L"hint2");
        break;
    case kRefreshGun:
        Refresh();
        scene->RefreshScene();
        break;
    case kShotEffect:
        ShotEffect();
        break;
    case kBirdsSoundFadeEvent:
        if (sound.IsSfxPlaying(kBirdsSound))
            sound.StopSfx(kBirdsSound, 3.0f);
        break;
    case kFirstFlight:
        StartFirstFlight(data, param);
        break;
    case kFlight:
        StartFlight(data, param);
        break;
    case kFadeOut:
        scene->FadeOutBird(kGunGroup, param);
        break;
    case kGunComment:
        scene->ShowComment(L"hint7");
        break;
    default:
        break;
    }
    return false;
}
