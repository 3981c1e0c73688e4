// The statue of scene 30 (close-up 20000).
#include "game/scenes/scene30/cScene30.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"

namespace {

constexpr int kGuid = cScene30::kGuid;

// Window and spot ids of the close-up. The cover at 224 is hidden in TakeStick.
constexpr int kBody = 199;
constexpr int kStickSpot = 198;
constexpr int kStickPictures[] = {184, 185};
constexpr int kStickCover = 224;
constexpr int kStickX = 636;
constexpr int kStickY = 277;
// Pictures of the close-up hidden once the statue is whole.
constexpr int kWholeHides[] = {193, 194};

// Action 107 starts while a star is still missing and is cancelled once all three are used. Action
// 108 then plays beside 109 or 106, and TakeStick cancels it.
constexpr int kWaitingAction = 107;
constexpr int kAwakeAction = 106;
constexpr int kActivationAction = 108;
constexpr int kFirstActivationAction = 109;

// One socket: its spot and click event, the picture of the star sitting in it, its record bit, the
// actions for empty and filled, and the sparkle's position. The star picture belongs to the
// socket, whichever star item was put in.
struct sSocket {
    int spot;
    int click;
    int star;
    int bit;
    int idleAction;
    int filledAction;
    int x;
    int y;
    // The empty-socket pictures: two of the close-up, two of the location.
    int closeUpPictures[2];
    int locationPictures[2];
};
// The rows must stay in the order of kEvtSocket1 to kEvtSocket3, because PutStar receives the
// event's distance from the first as its index.
constexpr sSocket kSockets[] = {
    {195, cScene30::kEvtSocket1, 176, cScene30::kBitSocket1, 392, 492, 459, 217, {192, 187}, {222, 221}},
    {196, cScene30::kEvtSocket2, 174, cScene30::kBitSocket2, 390, 490, 448, 401, {190, 189}, {220, 219}},
    {197, cScene30::kEvtSocket3, 175, cScene30::kBitSocket3, 388, 488, 845, 303, {188, 191}, {218, 217}},
};

// The location's statue pictures: 216-222 go once the statue is whole, 217-222 (the empty
// sockets) once the stick is taken.
constexpr int kLocationStatueFirst = 216;
constexpr int kLocationSocketsFirst = 217;
constexpr int kLocationStatueLast = 222;

} // namespace

// Sets the entry pictures and looping state in three exclusive cases, tested from the latest
// progress back: stick taken, all stars used, sockets still open. Spots and star pictures are left
// to Refresh.
void cScene30::Statue::Start()
{
    cScene30* scene = Owner();
    if (!scene)
        return;
    // Only 217-222 are hidden here, so this branch leaves picture 216 alone, unlike the one for a
    // whole statue. Returning early also keeps the waiting and awake actions from starting.
    if (scene->IsItemFound(kPowerStick)) {
        for (int id = kLocationSocketsFirst; id <= kLocationStatueLast; ++id)
            scene->Show(kGuid, id, false);
        return;
    }
    if (scene->AreAllStarsUsed()) {
        scene->PlayAction(kAwakeAction, true);
        for (const sSocket& s : kSockets)
            for (int id : s.closeUpPictures)
                Show(id, false);
        for (int id : kWholeHides)
            Show(id, false);
        for (int id = kLocationStatueFirst; id <= kLocationStatueLast; ++id)
            scene->Show(kGuid, id, false);
        return;
    }
    scene->PlayAction(kWaitingAction);
    for (const sSocket& s : kSockets) {
        // A filled socket loses its empty pictures in both views; an open one gets its idle action
        // instead.
        if (GetSceneBit(s.bit)) {
            for (int id : s.closeUpPictures)
                Show(id, false);
            for (int id : s.locationPictures)
                scene->Show(kGuid, id, false);
        } else {
            scene->PlayAction(s.idleAction);
        }
    }
}

// Works out spots, stars and stick from the bag and the record bits, so it can be called after any
// change. As in Start, the stick is tested first, since the stars remain used after it is taken.
void cScene30::Statue::Refresh()
{
    cScene30* scene = Owner();
    if (!scene)
        return;
    if (scene->IsItemFound(kPowerStick)) {
        for (int id : kStickPictures)
            Show(id, false);
        EnableSpot(kBody, false);
        EnableSpot(kStickSpot, false);
        return;
    }
    for (int id : kStickPictures)
        Show(id, true);
    if (scene->AreAllStarsUsed()) {
        EnableSpot(kBody, false);
        scene->CancelAction(kWaitingAction);
        scene->PlayAction(kActivationAction, true);
        // The bit is set in the same pass that plays the sound, so a later Refresh takes the other
        // branch and plays the awake action instead of the first activation.
        if (!GetSceneBit(kBitActivated)) {
            scene->RestartSound(kActivationSound);
            SetSceneBit(kBitActivated, true);
            scene->PlayAction(kFirstActivationAction, true);
        } else {
            scene->PlayAction(kAwakeAction, true);
        }
        for (const sSocket& s : kSockets)
            Show(s.star, true);
        SetSpot(kStickSpot, kEvtTakeStick, EVT_CURSOR_HAND);
        SparkleSpot(kStickSpot, kStickX, kStickY);
        return;
    }
    SetSpot(kBody, kEvtStatueBody, EVT_CURSOR_ZOOM);
    EnableSpot(kStickSpot, false);
    // Sockets are judged one by one by their own bit: a filled one shows its star and stops taking
    // clicks, an open one hides it and sparkles.
    for (const sSocket& s : kSockets) {
        if (GetSceneBit(s.bit)) {
            EnableSpot(s.spot, false);
            Show(s.star, true);
        } else {
            Show(s.star, false);
            SetSpot(s.spot, s.click, EVT_CURSOR_GEARS);
            SparkleSpot(s.spot, s.x, s.y);
        }
    }
}

// Takes a socket index from 0 to 2. Empty hands bring up a hint; an item that is not a star is
// ignored and not used up.
void cScene30::Statue::PutStar(int socket)
{
    cScene30* scene = Owner();
    const int held = scene->HeldItemId();
    if (held < 0) {
        scene->ShowComment(L"hint1");
        return;
    }
    bool star = false;
    for (int id : kStars)
        star = star || held == id;
    if (!star)
        return;
    const sSocket& s = kSockets[socket];
    scene->RestartSound(kStarSound);
    // The star is used and the bit written before Refresh, which reads both: the third star must
    // already count as used for the activation to start.
    scene->UseHeldItem();
    SetSceneBit(s.bit, true);
    EnableSpot(s.spot, false);
    Show(s.star, true);
    scene->CancelAction(s.idleAction);
    scene->PlayAction(s.filledAction);
    Refresh();
    scene->RefreshScene();
}

// The stick is collected first because Refresh looks at its found state to hide the pictures and
// switch off the spots.
void cScene30::Statue::TakeStick()
{
    cScene30* scene = Owner();
    scene->CollectItem(Component(kPowerStick));
    scene->CancelAction(kActivationAction);
    Show(kStickCover, false);
    Refresh();
    scene->RefreshScene();
}

void cScene30::Statue::OnBack()
{
    cScene30* scene = Owner();
    if (!scene)
        return;
    Close();
    scene->RefreshScene();
}

bool cScene30::Statue::OnCloseUpEvent(int eventId, void*, int)
{
    cScene30* scene = Owner();
    if (!scene)
        return false;
    switch (eventId) {
    case kEvtSocket1:
    case kEvtSocket2:
    case kEvtSocket3:
        // Turns the event into a row index: 16014 - 16012 = 2 picks the third socket.
        PutStar(eventId - kEvtSocket1);
        break;
    case kEvtStatueBody:
        scene->RestartSound(kStatueSound);
        scene->ShowComment(L"hint3");
        break;
    case kEvtTakeStick:
        TakeStick();
        break;
    default:
        break;
    }
    // The result is false for handled and unhandled events alike.
    return false;
}
