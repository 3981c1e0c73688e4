// The cuckoo clock of scene 27 (close-up 20200).
#include "game/scenes/scene27/cScene27.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/sceneCoords.h"

namespace {

constexpr int kFirstSpot = 210;
constexpr int kSecondSpot = 211;
// Events 16013 to 16016 are handled by the clock close-up itself in OnCloseUpEvent.
constexpr int kFirstPlaced = 16013;
constexpr int kSecondPlaced = 16014;
constexpr int kRefreshClock = 16015;
constexpr int kTakeHand = 16016;
constexpr int kHandSpot = 212;
constexpr int kHandPicture = 159;
constexpr int kClockOpens = 300;

// Where the doors stand once the clock is open (top-left corners, scene pixels).
struct sDoor {
    int id;
    int x;
    int y;
};
constexpr sDoor kOpenDoors[] = {{164, 347, 237}, {163, 361, 202}, {161, 357, 257}};

} // namespace

void cScene27::Bird::OpenZoom()
{
    cScene27* scene = Owner();
    if (!scene)
        return;
    cSoundEngine& sound = cSoundEngine::Instance();
    // The flock drops to a quarter of its volume behind the clock; closing the close-up brings it
    // back to full.
    if (sound.IsSfxPlaying(kBirdsSound))
        sound.SetSfxSoundVolume(kBirdsSound, 0.25f);
    // The clock ticks until both cuckoos have been used. PutCuckooBack stops the sound when the
    // second one goes in, and closing the close-up stops it too.
    if (!scene->IsItemUsed(kCuckoo) || !scene->IsItemUsed(kCuckoo1))
        sound.PlaySfx(kClockTickSound, 1.0f, 0.0f, 0.0f, 0, true);
    Open();
}

void cScene27::Bird::Refresh()
{
    cScene27* scene = Owner();
    if (!scene)
        return;
    // An empty perch is clickable and sparkles; a filled one loses its spot and shows its two
    // pictures instead.
    if (!GetSceneBit(kBitCuckoo1)) {
        SetSpot(kFirstSpot, kFirstPlaced, EVT_CURSOR_GEARS);
        SparkleSpot(kFirstSpot, 440, 262);
    } else {
        EnableSpot(kFirstSpot, false);
        Show(167, true);
        Show(168, true);
    }
    if (!GetSceneBit(kBitCuckoo2)) {
        SetSpot(kSecondSpot, kSecondPlaced, EVT_CURSOR_GEARS);
        SparkleSpot(kSecondSpot, 777, 377);
    } else {
        EnableSpot(kSecondSpot, false);
        Show(171, true);
        Show(170, true);
    }
    // While the opening action runs it moves the doors, so the final layout is not forced on it; a
    // refresh after the action applies it.
    if (!scene->IsCuckooPlaced(2) || scene->IsActionRunning(kClockOpens))
        return;

    // Sets the open clock directly, so it looks right on a later visit without playing the action
    // again. Two of the five doors are hidden, the other three go to fixed places.
    Show(165, false);
    Show(162, false);
    for (const sDoor& door : kOpenDoors)
        if (iGUIComponent* c = Component(door.id)) {
            c->SetAlpha(0.5f);
            c->SetPosition(ToScenePoint(door.x, door.y));
        }
    // The two cuckoos lean by the same angle in opposite directions, each about its own pivot.
    if (iGUIComponent* c = Component(168))
        c->SetRotationAboutPivot(0.12f, ToScenePoint(442, 253));
    if (iGUIComponent* c = Component(171))
        c->SetRotationAboutPivot(-0.12f, ToScenePoint(778, 369));
    if (scene->IsClockHandFound()) {
        EnableSpot(kHandSpot, false);
        Show(kHandPicture, false);
    } else {
        SetSpot(kHandSpot, kTakeHand, EVT_CURSOR_HAND);
        SparkleSpot(kHandSpot, 538, 344);
    }
}

void cScene27::Bird::PutCuckooBack(int bit, int otherBit)
{
    cScene27* scene = Owner();
    if (!scene)
        return;
    const int held = scene->HeldItemId();
    // With nothing in hand the click only brings a comment, chosen by whether the other perch is
    // already filled.
    if (held < 0) {
        scene->ShowComment(GetSceneBit(otherBit) ? L"hint3" : L"hint_1");
        return;
    }
    // Either metal cuckoo fits either perch; any other item is ignored and stays in hand.
    if (held != kCuckoo && held != kCuckoo1)
        return;
    scene->RestartSound(kCuckooSound);
    scene->UseHeldItem();
    // The bit must be set before the check below, which reads both bits to learn whether this was
    // the second cuckoo.
    SetSceneBit(bit, true);
    if (scene->IsCuckooPlaced(2)) {
        scene->RestartSound(kBothCuckoosSound);
        cSoundEngine::Instance().StopSfx(kClockTickSound, 1.0f);
        // Started before Refresh, so that the refresh finds the action running and leaves the
        // doors to it.
        scene->PlayAction(kClockOpens);
    }
    Refresh();
    scene->RefreshScene();
}

void cScene27::Bird::OnBack()
{
    cScene27* scene = Owner();
    if (!scene)
        return;
    // The reward window's close says EVT_BACK too; only an open close-up closes on it.
    if (IsOpen() || (scene->GetGun() && scene->GetGun()->IsOpen()))
        Close();
}

bool cScene27::Bird::OnCloseUpEvent(int eventId, void*, int)
{
    cScene27* scene = Owner();
    if (!scene)
        return false;
    switch (eventId) {
    case kFirstPlaced:
        // The first bit belongs to the clicked perch, the second to the other one, which only
        // decides the comment for an empty hand.
        PutCuckooBack(kBitCuckoo1, kBitCuckoo2);
        break;
    case kSecondPlaced:
        PutCuckooBack(kBitCuckoo2, kBitCuckoo1);
        break;
    case kRefreshClock:
        Refresh();
        scene->RefreshScene();
        break;
    case kTakeHand:
        // The hand is collected first, because Refresh hides its picture and closes its spot only
        // once the item counts as found.
        scene->CollectItem(scene->Component(kClockGroup, kClockHand));
        Refresh();
        scene->RefreshScene();
        break;
    default:
        break;
    }
    return false;
}
