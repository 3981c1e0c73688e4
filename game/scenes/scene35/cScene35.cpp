/*
 * Turns the item states and scene 48's solved state into spots, pictures, sparkles and map
 * interests. Start sets up the location and then runs RefreshScene and ShowCollectibles; later
 * events arrive in OnEvent, which handles four of them itself and passes the rest by the pieces to
 * the base class. The Eye close-up changes the item states and then refreshes both itself and the
 * location, so the two views agree. An action has to be started before the refresh that follows
 * it, because the refresh asks whether that action is running.
 */
#include "game/scenes/scene35/cScene35.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenes/scene48/cScene48.h"
#include "game/scenekit/sceneHintPixels.h"

#include <numbers>

namespace {

constexpr int kGuid = cScene35::kGuid;
constexpr int kEyeGroup = cScene35::kEyeGroup;
constexpr int kParentScene = 33;

// Components of the location.
constexpr int kWayTo48Pictures[] = {114, 145};
constexpr int kTurnedWindow = 116;
constexpr int kPyramidPicture = 121;
constexpr int kEyePicture = 122;
constexpr int kEyeSpot = 131;
constexpr int kWayTo48 = 132;
constexpr int kExitTo36 = 133;
constexpr int kWayTo48Again = 143;
constexpr int kPiece2Cover = 148;

// Components of the eye close-up.
constexpr int kPyramidPlaced = 126;
constexpr int kEyeInCloseUp = 127;
constexpr int kLids[] = {129, 130};
constexpr int kPyramidSpot = 138;
constexpr int kCommentSpot = 139;
constexpr int kTakeEyeSpot = 140;

// Map interests of record 35.
constexpr int kInterestWayOn = 0;
constexpr int kInterestEye = 1;

// The scenes the map shows once the way to scene 36 is open, in this order.
constexpr int kRevealed[] = {36, 51, 37};

// The two sound areas' hit rectangles in world units (left, top, right, bottom).
constexpr struct {
    int id;
    float left, top, right, bottom;
} kSoundAreaRects[] = {
    {cScene35::kSoundAreas[0], 0.303f, -0.1045f, 0.7254f, -0.2518f},
    {cScene35::kSoundAreas[1], -0.9465f, -0.1571f, -0.2624f, -0.3285f},
};

// One row ties together what a piece needs: the click event it sends, its component, the record
// bit that remembers it and the picture handed over when it is found. ShowCollectibles reads the
// rows by bit, OnCollectibleClick by click event.
struct sPiece {
    int click;
    int window;
    int bit;
    const char* picture;
};
constexpr sPiece kPieces[] = {
    {172300, 146, cScene35::kBitPiece1, "1_f.png"},
    {172301, 147, cScene35::kBitPiece2, "2_f.png"},
    {172302, 149, cScene35::kBitPiece3, "3_f.png"},
};

} // namespace

cScene35::cScene35() : cDataDrivenScene(35, kGuid, kParentScene, "data/Scene35/")
{
    SetSceneSounds(kSoundArea, kSoundEye);
    SetAmbience(105092);
    SetFootstepSurface(0);
    // The object events of its files and spots.
    CancelRangeOnRelease(16000, 16007);
    // The object manager deletes the eye with the other objects.
    ResetOnRelease(m_eye);
    SetHintRows();
}

void cScene35::Init()
{
    cDataDrivenScene::Init();
    cGUIManager* gui = cGUIManager::Instance();
    // Each hotlink starts with zero position and size and gets its area from the table's rectangle
    // instead. Without a GUI manager or a new link the row is skipped, and the location works
    // without that area.
    for (const auto& area : kSoundAreaRects) {
        cHotlink* link = gui ? gui->AddHotlink(kGuid) : nullptr;
        if (!link)
            continue;
        link->Init(0, area.id, {0.0f, 0.0f}, {0.0f, 0.0f});
        link->SetHitRect({area.left, area.top, area.right, area.bottom}, false);
        // Both areas send the same event, so either one leads to PlayAreaSound and the one sound.
        link->SetClickEvent(kEvtSoundArea);
    }
}

void cScene35::CreateObjects()
{
    m_eye = AddObject<Eye>();
}

void cScene35::Start()
{
    cDataDrivenScene::Start();
    EnterLocationMode();
    // Pi / 4 turns the window by 45 degrees. It is set once per start, since no refresh touches
    // the rotation.
    if (iGUIComponent* window = Component(kTurnedWindow))
        window->SetRotation(std::numbers::pi_v<float> / 4.0f);
    RefreshScene();
    ShowCollectibles();
}

void cScene35::EnterLocationMode()
{
    PostLocationMode(SceneNumberToTravelEvent(kParentScene));
}

// The eye's spot, the way to scene 48 and, once its puzzle is solved and the pendulum found,
// the exit to scene 36.
void cScene35::RefreshScene()
{
    // Three states are told apart: eye found, pyramid used but eye still there, and neither. In
    // the middle state the pyramid's picture is shown while the eye's spot stays open, because the
    // eye has yet to be taken in the close-up.
    if (IsItemFound(kEyeOfTruth)) {
        Show(kGuid, kPyramidPicture, true);
        Show(kGuid, kEyePicture, false);
        ClearMapInterest(kInterestEye);
        EnableSpot(kGuid, kEyeSpot, false);
    } else {
        if (IsItemUsed(kEmeraldPyramid))
            Show(kGuid, kPyramidPicture, true);
        SetSpot(kGuid, kEyeSpot, kEvtOpenEye, EVT_CURSOR_ZOOM);
        SparkleSpot(kGuid, kEyeSpot, 530, 386);
        SetMapInterest(kInterestEye);
        Show(kGuid, kEyePicture, true);
    }

    const bool solved48 = cScene48::IsVinePuzzleSolved();
    for (int id : kWayTo48Pictures)
        Show(kGuid, id, !solved48);

    // While the vine puzzle is unsolved only the first way to scene 48 is offered, and the early
    // return keeps the later stages from touching the spots.
    if (!solved48) {
        SetSpot(kGuid, kWayTo48, SceneNumberToTravelEvent(48), EVT_CURSOR_ZOOM);
        SparkleSpot(kGuid, kWayTo48, 774, 315);
        SetMapInterest(kInterestWayOn);
        return;
    }
    // With both conditions met the two spots to scene 48 are switched off and the exit to scene 36
    // takes over. The order of the tests matters: a pendulum found does not open the exit while
    // the puzzle is unsolved.
    if (IsItemFound(kClockPendulum)) {
        for (int scene : kRevealed)
            MarkRevealed(scene);
        ClearMapInterest(kInterestWayOn);
        EnableSpot(kGuid, kWayTo48, false);
        EnableSpot(kGuid, kWayTo48Again, false);
        SetSpot(kGuid, kExitTo36, SceneNumberToTravelEvent(36), EVT_CURSOR_NORTH);
        return;
    }
    // Puzzle solved, pendulum still missing: a second spot replaces the first, since the pictures
    // of the way are hidden by now. It sends the same travel event and sparkles at the same pixel,
    // 774, 315.
    EnableSpot(kGuid, kWayTo48, false);
    SetSpot(kGuid, kWayTo48Again, SceneNumberToTravelEvent(48), EVT_CURSOR_ZOOM);
    SparkleSpot(kGuid, kWayTo48Again, 774, 315);
    SetMapInterest(kInterestWayOn);
}

void cScene35::ShowCollectibles()
{
    // Pieces whose bit is set are left as the scene files show them. For the others the component
    // is made visible and enabled, and gets the click event that OnCollectibleClick looks up.
    for (const sPiece& p : kPieces) {
        if (GetSceneBit(p.bit))
            continue;
        // The second piece has a cover picture, which is hidden so that the piece can be seen.
        if (p.bit == kBitPiece2)
            Show(kGuid, kPiece2Cover, false);
        Show(kGuid, p.window, true);
        EnableSpot(kGuid, p.window, true);
        if (iGUIComponent* c = Component(p.window))
            c->SetClickEvent(p.click);
    }
}

void cScene35::OnCollectibleClick(int eventId, void* data, int)
{
    for (const sPiece& p : kPieces) {
        if (p.click != eventId)
            continue;
        // The HUD needs the clicked window; without it nothing is found.
        if (!data)
            return;
        // For example, 172301 matches the second row, so bit 14 is set and "2_f.png" goes with the
        // clicked window. With the bit set, the next ShowCollectibles passes the piece over.
        SetSceneBit(p.bit, true);
        PostCollectibleFound(static_cast<iGUIComponent*>(data), p.picture, 40);
        return;
    }
}

void cScene35::FindFigure(void* data)
{
    // Without the clicked window neither the action nor the bit is touched, so the figure can
    // still be found later.
    if (!data)
        return;
    CancelAction(kActionFigure);
    SetSceneBit(kBitFigure, true);
    PostCollectibleFound(static_cast<iGUIComponent*>(data), "zodod1b.png", 40);
}

void cScene35::PlayAreaSound()
{
    // A click while it plays does not start it again.
    if (!cSoundEngine::Instance().IsSfxPlaying(kSoundArea))
        RestartSound(kSoundArea);
}

// The eye's opening, the hidden figure, the hint and the sound areas reach neither the actions
// nor the close-up object; every other event goes the framework's way after the pieces.
void cScene35::OnEvent(int eventId, void* data, int param)
{
    // Keyboard events go to the base class with null data and are not compared with the scene's
    // own event numbers or the piece clicks.
    if (IsKeyboardEvent(param)) {
        cDataDrivenScene::OnEvent(eventId, nullptr, param);
        return;
    }
    switch (eventId) {
    case kEvtOpenEye:
        if (m_eye)
            m_eye->Open();
        return;
    case kEvtHiddenFigure:
        FindFigure(data);
        return;
    case EVT_HINT_REQUEST:
        OnHintRequest();
        return;
    case kEvtSoundArea:
        PlayAreaSound();
        return;
    default:
        break;
    }
    // An event that matches no row leaves this call without effect, and one that does match still
    // goes on to the base class.
    OnCollectibleClick(eventId, data, param);
    cDataDrivenScene::OnEvent(eventId, data, param);
}

// --- Hints ---

void cScene35::SetHintRows()
{
    // The conditions are stored and asked later, so the first row copies the small lambdas with
    // [=] instead of referring to locals that are gone by then. Each of them holds only the scene
    // pointer.
    auto pyramidHeld = [this] { return HasItem(kEmeraldPyramid); };
    auto pyramidUsed = [this] { return IsItemUsed(kEmeraldPyramid); };
    auto eyeFound = [this] { return IsItemFound(kEyeOfTruth); };
    SetHints({
        {kGuid, [=] { return !eyeFound() && (pyramidHeld() || pyramidUsed()); }, ScenePixelHint(530, 388)},
        {kGuid, [this] { return !cScene48::IsVinePuzzleSolved() || !IsItemFound(kClockPendulum); },
         ScenePixelHint(777, 317)},
        {kGuid, nullptr, sHintReply::None()},
        {kEyeGroup, eyeFound, sHintReply::None()},
        {kEyeGroup, pyramidHeld, ScenePixelHint(707, 454)},
        {kEyeGroup, pyramidUsed, ScenePixelHint(680, 195)},
    });
}

// --- The eye close-up ---

void cScene35::Eye::Start()
{
    cScene35* scene = Owner();
    // The idle animation belongs to the middle state alone: pyramid placed, eye not yet taken.
    if (scene && !scene->IsItemFound(kEyeOfTruth) && scene->IsItemUsed(kEmeraldPyramid))
        scene->PlayAction(kActionPyramidIdle);
}

void cScene35::Eye::Refresh()
{
    cScene35* scene = Owner();
    if (!scene)
        return;
    if (scene->IsItemFound(kEyeOfTruth)) {
        Show(kPyramidPlaced, true);
        for (int id : {kPyramidSpot, kTakeEyeSpot, kCommentSpot})
            EnableSpot(id, false);
        for (int id : kLids)
            Show(id, false);
        Show(kEyeInCloseUp, false);
        return;
    }
    // Here the early return leaves the eye's spot unset while the animation runs. A later Refresh,
    // through kEvtRefresh or the back button, finds the action finished, hides the lids and offers
    // the eye.
    if (scene->IsItemUsed(kEmeraldPyramid)) {
        EnableSpot(kPyramidSpot, false);
        EnableSpot(kCommentSpot, false);
        Show(kPyramidPlaced, true);
        // The lids open while the pyramid's animation runs; the eye is offered after it.
        if (scene->IsActionRunning(kActionPyramid))
            return;
        for (int id : kLids)
            Show(id, false);
        SetSpot(kTakeEyeSpot, kEvtTakeEye, EVT_CURSOR_HAND);
        SparkleSpot(kTakeEyeSpot, 681, 195);
        return;
    }
    SetSpot(kPyramidSpot, kEvtPyramidSpot, EVT_CURSOR_GEARS);
    SparkleSpot(kPyramidSpot, 708, 439);
    SetSpot(kCommentSpot, kEvtEyeComment, EVT_CURSOR_ZOOM);
}

void cScene35::Eye::UsePyramidSpot()
{
    cScene35* scene = Owner();
    if (!scene)
        return;
    // Any other item goes back to the bag.
    if (!UseHeldItemHere(kEmeraldPyramid, kSoundPyramid, L"hint0"))
        return;
    // The action starts before Refresh so that Refresh sees it running. The other way round, the
    // eye would be offered at once, before the lids have opened.
    scene->PlayAction(kActionPyramid);
    Refresh();
    scene->RefreshScene();
}

void cScene35::Eye::TakeEye()
{
    cScene35* scene = Owner();
    if (!scene)
        return;
    scene->RestartSound(kSoundEye);
    // Both refreshes below test whether the eye is found, so they come after it has been
    // collected.
    scene->CollectItem(Component(kEyeOfTruth));
    Refresh();
    scene->RefreshScene();
}

void cScene35::Eye::OnBack()
{
    cScene35* scene = Owner();
    if (!scene)
        return;
    Refresh();
    scene->RefreshScene();
    Close();
}

bool cScene35::Eye::OnCloseUpEvent(int eventId, void*, int)
{
    cScene35* scene = Owner();
    if (!scene)
        return false;
    // Pyramid, eye and refresh events end with both views redrawn; the comment changes no state
    // and needs no refresh.
    switch (eventId) {
    case kEvtPyramidSpot:
        UsePyramidSpot();
        break;
    case kEvtTakeEye:
        TakeEye();
        break;
    case kEvtEyeComment:
        scene->ShowComment(L"hint1");
        break;
    case kEvtRefresh:
        Refresh();
        scene->RefreshScene();
        break;
    default:
        break;
    }
    // Every object behind it sees the event too.
    return false;
}
