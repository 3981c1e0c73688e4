/*
 * Runs a location with two close-ups, a fan and a device holding a wrench, and a gate that opens
 * once scene 95 is solved. Progress is kept in item states and scene bits; RefreshLocation and the
 * Refresh of each close-up derive spots and pictures from them, so they are called after each
 * change. Location events arrive in OnSharedEvent, which passes what it does not handle to the
 * gate and then to the hidden figures, while clicks in the close-ups go to their OnCloseUpEvent.
 * The gate advances by posting itself events whose delays equal the length of the movement before.
 */
#include "game/scenes/scene90/cScene90.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/iScene.h"
#include "game/framework/sceneCoords.h"
#include "game/scenekit/cPuzzleMode.h"
#include "game/scenekit/sSceneSoundSet.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene95/cScene95.h"
#include "game/state/mathUtils.h"

namespace {

using S = cScene90;
constexpr int kGuid = S::kGuid;
constexpr int kAmbience = 105139;
constexpr int kSurface = 11;

// Components of the location.
constexpr int kFanPicture = 102;
constexpr int kPlatePicture = 105;
constexpr int kDevicePicture = 112;
constexpr int kDeviceOpen = 113;
constexpr int kVanePicture = 174;

// Components of the fan close-up.
constexpr int kFanCover = 133;
constexpr int kFanWheel = 134;
constexpr int kButtonBase = 136;
constexpr int kButton = 137;
constexpr int kPlateMissing = 138;
constexpr int kFanLook = 149;
constexpr int kPlateSlot = 150;
constexpr int kButtonSlot = 151;
constexpr int kButtonPress = 152;
constexpr int kFragmentSpot = 153;
constexpr int kPlateIn = 179;

// Components of the wrench close-up.
constexpr int kDeviceWorking = 143;
constexpr int kDeviceAnim = 145;
constexpr int kDiskSlot = 167;
constexpr int kWrenchTake = 168;
constexpr int kWrenchLook = 169;
// The one frame on which HoldDiskFrame freezes the device once the disk is in.
constexpr int kDiskFrame = 11;

// The gate's poses (scene pixels) and sizes.
constexpr int kLoweredX = 695, kLoweredY = 494;
// The lowered gate has the size measured in Gate::Start; the raised one is about 74% as wide and
// 73% as high. Position and size belong together and are always animated side by side.
constexpr int kRaisedX = 693, kRaisedY = 305;
constexpr float kRaisedW = 0.7421875f, kRaisedH = 0.728515625f;
constexpr int kTopFromX = 694, kTopFromY = 490;
constexpr int kTopToX = 690, kTopToY = 376;
constexpr float kTopW = 0.8125f, kTopH = 14523.0f / 16384.0f;
constexpr int kRightPivotX = 771, kRightPivotY = 489;
constexpr int kLeftPivotX = 614, kLeftPivotY = 489;
constexpr int kGatePointX = 691, kGatePointY = 485;
constexpr int kEaseGate = 113;
// A pose is set without visible motion by running the normal move with this tiny duration, so the
// jump and the animation share the same end values.
constexpr float kAtOnce = 0.01f;

// The fan's pivots (scene pixels) and turns.
constexpr int kWheelPivotX = 590, kWheelPivotY = 282;
constexpr int kButtonPivotX = 871, kButtonPivotY = 330;
constexpr float kButtonAngle = 1.0f;
// One full turn in radians, negative for the direction; Ventilator::Turn multiplies it by the
// number of turns.
constexpr float kTurn = -6.2831855f;
constexpr int kEaseSwing = 125;
constexpr int kEaseDoubleTurn = 111;
// Volume of the fan heard from the location; OpenZoom brings it back to full.
constexpr float kFanQuiet = 0.02f;

// The hidden figures: component, bit, click, picture that flies to the book, lift, companion.
constexpr sCollectiblePiece kPieces[] = {
    {181, S::kBitPiece1, S::kEvtPiece1, "1_f.png", 40, 182},
    {183, S::kBitPiece2, S::kEvtPiece2, "2_f.png"},
};

// A hint at a point of the scene file (logical pixels 128 to the right).
sHintReply ScenePixel(int x, int y)
{
    // A hint written for x 837 goes to 709, with y unchanged. Spots and sparkles are given the
    // unshifted numbers, so a hint and its sparkle can be written with the same pair.
    return sHintReply::Pixel(x - 128, y);
}

Vec2 Scaled(Vec2 size, float w, float h)
{
    return {size.x * w, size.y * h};
}

Vec2 SizeOf(iGUIComponent* c)
{
    // A missing component yields a zero size instead of a null access.
    return c ? *c->GetSize() : Vec2{};
}

} // namespace

// --- The scene ---

cScene90::cScene90()
    : cDataDrivenScene(kScene, kGuid, kParentScene, "data/CE/Scene90/"), m_gate(*this), m_pieces(kPieces)
{
    SetSceneSounds(kSoundFanLoop, kSoundGate);
    SetSoundSet(ChapterSoundSet(kAmbience));
    SetFootstepSurface(kSurface);
    // Drops the scene's own pending events on release. A new event has to lie between 16000 and
    // kEvtLast to be covered.
    CancelRangeOnRelease(16000, kEvtLast);
    // The close-up pointers are cleared on release, which is why the event handlers test them
    // before use.
    ResetOnRelease(m_ventilator);
    ResetOnRelease(m_wrench);
    SetHints(HintRows());
}

// The gate's exit posts this travel event with a delay of 0.5 s. It has a number of its own and so
// is registered for cancelling separately.
void cScene90::Init()
{
    cDataDrivenScene::Init();
    // The travel events are mapped once the game is up, not yet when the scene is made.
    CancelOnRelease(SceneNumberToTravelEvent(91));
}

cScene90::~cScene90() = default;

void cScene90::SetBackTarget()
{
    PostLocationMode(SceneNumberToTravelEvent(kParentScene));
}

void cScene90::CreateObjects()
{
    m_ventilator = AddObject<Ventilator>();
    m_wrench = AddObject<Wrench>();
}

// The base's prologue already posts the location mode with scene 89 as the way back
// (SetBackTarget's work) and auto-starts the actions.
void cScene90::Start()
{
    // The base goes first, because the gate measures components of the location as soon as it
    // starts.
    cDataDrivenScene::Start();
    m_gate.Start();
    m_pieces.Show(*this);
    RefreshLocation();
}

// Decides whether the gate still shows its missing fragments, and counts towards the hint that
// points at the gate.
bool cScene90::FragmentsAllUsed() const
{
    return IsItemUsed(kLockFragment1) && IsItemUsed(kLockFragment2) && IsItemUsed(kLockFragment3);
}

// --- Refresh of the location ---

void cScene90::RefreshLocation()
{
    // Each of the three places below has a branch for open and one for finished, chosen by whether
    // its item was found. Nothing depends on the previous call, so the method can be repeated at
    // will.
    if (!IsItemFound(kLockFragment2)) {
        SetSpot(kGuid, kFanSpot, kEvtOpenFan, EVT_CURSOR_ZOOM_FLIP);
        SparkleSpot(kGuid, kFanSpot, 923, 526);
        SetMapInterest(kInterestFan);
        // The plate shows in the location as soon as it is used, even though the fan stays open to
        // visit until the fragment is found.
        if (IsItemUsed(kCircuitPlate))
            Show(kGuid, kPlatePicture, true);
    } else {
        EnableSpot(kGuid, kFanSpot, false);
        Show(kGuid, kFanPicture, false);
        Show(kGuid, kPlatePicture, true);
        ClearMapInterest(kInterestFan);
    }

    if (!IsItemFound(kWrench)) {
        SetSpot(kGuid, kWrenchSpot, kEvtOpenWrench, EVT_CURSOR_ZOOM);
        SparkleSpot(kGuid, kWrenchSpot, 323, 181);
        SetMapInterest(kInterestWrench);
        // Inserting the disk already changes the device's picture; the spot stays active until the
        // wrench has been taken.
        if (IsItemUsed(kEnergyDisk)) {
            Show(kGuid, kDevicePicture, false);
            Show(kGuid, kDeviceOpen, true);
        }
    } else {
        EnableSpot(kGuid, kWrenchSpot, false);
        ClearMapInterest(kInterestWrench);
        Show(kGuid, kDevicePicture, false);
        Show(kGuid, kDeviceOpen, true);
    }

    if (!IsItemFound(kVane)) {
        SetSpot(kGuid, kVaneSpot, kEvtTakeVane, EVT_CURSOR_HAND);
        SparkleSpot(kGuid, kVaneSpot, 470, 446);
        SetMapInterest(kInterestVane);
    } else {
        EnableSpot(kGuid, kVaneSpot, false);
        Show(kGuid, kVanePicture, false);
        ClearMapInterest(kInterestVane);
    }
}

// --- Events ---

void cScene90::OnBack()
{
    // Only the close-up in front closes.
    for (cCloseUpObject* closeUp : {static_cast<cCloseUpObject*>(m_ventilator), static_cast<cCloseUpObject*>(m_wrench)})
        if (closeUp && closeUp->IsOpen()) {
            // The location is brought up to date before the close-up goes, so the player does not
            // see the old state behind it.
            RefreshLocation();
            closeUp->Close();
        }
}

// A case that returns ends the matter. What is left goes to the gate, whose OnEvent tells by its
// result whether the event was its own, and then to the hidden figures.
void cScene90::OnSharedEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case kEvtOpenFan:
        if (m_ventilator)
            m_ventilator->OpenZoom();
        return;
    case kEvtOpenWrench:
        if (m_wrench)
            m_wrench->Open();
        return;
    // Brings all three views in line at once; PressInVain posts it to arm the button again.
    case kEvtRefresh:
        RefreshLocation();
        if (m_ventilator)
            m_ventilator->Refresh();
        if (m_wrench)
            m_wrench->Refresh();
        return;
    case kEvtTakeVane:
        CollectItem(Component(kGuid, kVane));
        // The item has to be collected first, since the refresh reads whether it was found.
        RefreshLocation();
        return;
    case EVT_ZOOM_CLOSE: {
        // The fan keeps running behind the location, barely heard.
        cSoundEngine& sound = cSoundEngine::Instance();
        if (sound.IsSfxPlaying(kSoundFanLoop))
            sound.SetSfxSoundVolume(kSoundFanLoop, kFanQuiet);
        return;
    }
    default:
        break;
    }
    if (m_gate.OnEvent(eventId))
        return;
    m_pieces.OnEvent(*this, eventId, data, param);
}

// --- Hints ---

std::vector<sHint> cScene90::HintRows()
{
    // These helpers keep the scene pointer and ask for the state when a row is tested. That
    // matters because the rows are built in the constructor, before the game state of a visit
    // applies.
    auto used = [this](int item) { return IsItemUsed(item); };
    auto has = [this](int item) { return HasItem(item); };
    auto found = [this](int item) { return IsItemFound(item); };
    return {
        {kFanGroup, [=] { return found(kCircuitPlate) && !used(kCircuitPlate); }, ScenePixel(837, 464)},
        {kFanGroup, [=] { return !used(kFanButton) && has(kFanButton); }, ScenePixel(870, 329)},
        {kFanGroup, [=, this] { return used(kFanButton) && used(kCircuitPlate) && !GetSceneBit(kBitFanStopped); },
         ScenePixel(870, 329)},
        {kFanGroup, [=] { return used(kFanButton) && used(kCircuitPlate) && !found(kLockFragment2); },
         ScenePixel(652, 425)},
        {kWrenchGroup, [=] { return !used(kEnergyDisk) && has(kEnergyDisk); }, ScenePixel(683, 341)},
        {kWrenchGroup, [=] { return used(kEnergyDisk) && !found(kWrench); }, ScenePixel(702, 468)},
        {kGuid, [=] { return !found(kVane); }, ScenePixel(470, 446)},
        {kGuid, [=] { return has(kEnergyDisk) || (used(kEnergyDisk) && !found(kWrench)); }, ScenePixel(323, 181)},
        {kGuid,
         [=, this] {
             // Points to the fan while there is a part to insert, or when both parts are in and
             // the fan still runs or its fragment is still there.
             return has(kCircuitPlate) || has(kFanButton)
                 || (used(kFanButton) && used(kCircuitPlate)
                     && (!GetSceneBit(kBitFanStopped) || !found(kLockFragment2)));
         },
         ScenePixel(923, 526)},
        {kGuid,
         [=, this] {
             // As long as scene 95 is unsolved, one fragment in hand or all three inserted is
             // enough to point to the gate.
             return !cScene95::IsSolved()
                 && (FragmentsAllUsed() || has(kLockFragment1) || has(kLockFragment2) || has(kLockFragment3));
         },
         ScenePixel(kGatePointX, kGatePointY)},
    };
}

// --- The gate ---

void cScene90::Gate::Start()
{
    m_raised = 1;
    static constexpr int kMeasured[] = {kGateMoving, kGateTop, kWingLeft, kWingRight};
    // Indexed in the order of kMeasured: 0 is the moving gate, 1 its top. The sizes must be taken
    // before the first SizeTo, since later poses are fractions of them.
    for (int i = 0; i < 4; ++i)
        m_found[i] = SizeOf(m_scene.Component(kGuid, kMeasured[i]));

    m_scene.SetSpot(kGuid, kGateRemark, kEvtGateRemark, EVT_CURSOR_ZOOM_FLIP);
    if (!m_scene.FragmentsAllUsed())
        m_scene.Show(kGuid, kFragmentsMissing, true);

    // Puts the gate into its raised pose, used both while the puzzle is open and as the starting
    // point of the opening sequence.
    auto raiseAtOnce = [this] {
        if (cGUITransform* t = TransformOf(m_scene.Component(kGuid, kGateMoving))) {
            t->Move(ToScenePoint(kLoweredX, kLoweredY), ToScenePoint(kRaisedX, kRaisedY), kAtOnce, -1, kEaseGate,
                    true, 0.0f);
            t->SizeTo(Found(0), Scaled(Found(0), kRaisedW, kRaisedH), kAtOnce, -1, kEaseGate, 0.0f);
        }
        m_raised = 1;
    };

    // Three cases follow: unsolved, where the gate is up and leads to scene 95; solved but not yet
    // opened, where the opening plays; and already open, where the final pose is set at once.
    if (!cScene95::IsSolved()) {
        raiseAtOnce();
        m_scene.SetSpot(kGuid, kEntrance, SceneNumberToTravelEvent(95), EVT_CURSOR_ZOOM);
        m_scene.SparkleSpot(kGuid, kEntrance, kGatePointX, kGatePointY);
        m_scene.SetMapInterest(kInterestEntrance);
        return;
    }
    if (!m_scene.GetSceneBit(kBitGateOpen)) {
        m_scene.MarkRevealed(91);
        m_scene.RestartSound(kSoundGate);
        // The gate must count as raised here, because the swing event below goes the opposite way
        // of m_raised. Both events are called directly, so the top and the gate start moving
        // together.
        raiseAtOnce();
        OnEvent(kEvtGateMoveTop);
        OnEvent(kEvtGateSwing);
    } else {
        // The moving gate is left as laid out, in its lowered pose; the top and the wings are put
        // into their end positions and the exit is armed straight away.
        m_raised = 0;
        m_scene.EnableSpot(kGuid, kGateRemark, false);
        if (cGUITransform* t = TransformOf(m_scene.Component(kGuid, kGateTop))) {
            t->Move(ToScenePoint(kTopFromX, kTopFromY), ToScenePoint(kTopToX, kTopToY), kAtOnce, -1, kEaseGate, true,
                    0.0f);
            t->SizeTo(Found(1), Scaled(Found(1), kTopW, kTopH), kAtOnce, -1, kEaseGate, 0.0f);
        }
        OpenWings(kAtOnce);
        m_scene.SetSpot(kGuid, kGateExit, kEvtGateExit, EVT_CURSOR_NORTH);
    }
    m_scene.ClearMapInterest(kInterestEntrance);
    if (iGUIComponent* shade = m_scene.Component(kGuid, kGateShade))
        shade->SetAlpha(static_cast<float>(m_raised));
}

// Narrows each wing to a quarter of its width about its own pivot and leaves the height alone: a
// point 40 pixels from the pivot ends 10 pixels from it. Called with kAtOnce for a gate already
// open and with 0.5 s for the animation.
void cScene90::Gate::OpenWings(float seconds)
{
    const std::pair<int, Vec2> wings[] = {{kWingLeft, ToScenePoint(kLeftPivotX, kLeftPivotY)},
                                          {kWingRight, ToScenePoint(kRightPivotX, kRightPivotY)}};
    for (const auto& [id, pivot] : wings)
        if (cGUITransform* t = TransformOf(m_scene.Component(kGuid, id)))
            t->ScaleAboutPoint(pivot, {1.0f, 1.0f}, {0.25f, 1.0f}, seconds, -1, kEaseGate, 0.0f);
}

void cScene90::Gate::ArmExit()
{
    m_scene.SetSpot(kGuid, kGateExit, kEvtGateExit, EVT_CURSOR_NORTH);
}

// Reached through the event queue and also called directly by the gate itself. True means the
// event belonged to the gate, even where it has no effect, and stops the scene from passing it on.
bool cScene90::Gate::OnEvent(int eventId)
{
    switch (eventId) {
    case kEvtGateMoveTop:
        if (cGUITransform* t = TransformOf(m_scene.Component(kGuid, kGateTop))) {
            t->Move(ToScenePoint(kTopFromX, kTopFromY), ToScenePoint(kTopToX, kTopToY), 1.0f, -1, kEaseGate, true,
                    0.0f);
            t->SizeTo(Found(1), Scaled(Found(1), kTopW, kTopH), 1.0f, -1, kEaseGate, 0.0f);
        }
        // No way out while the parts are moving; the exit comes back when the sequence ends.
        m_scene.EnableSpot(kGuid, kGateExit, false);
        PostEvent(kEvtGateMoved, 1.0f);
        return true;
    case kEvtGateMoved:
        return true;
    // Sends the gate to the other of its two poses within 4 s and fades the shade along with it.
    // Positions and sizes are given from both ends, so the movement does not depend on where the
    // gate happens to be.
    case kEvtGateSwing: {
        m_scene.EnableSpot(kGuid, kGateRemark, false);
        m_scene.EnableSpot(kGuid, kGateExit, false);
        const Vec2 lowered = ToScenePoint(kLoweredX, kLoweredY);
        const Vec2 raised = ToScenePoint(kRaisedX, kRaisedY);
        const Vec2 raisedSize = Scaled(Found(0), kRaisedW, kRaisedH);
        cGUITransform* gate = TransformOf(m_scene.Component(kGuid, kGateMoving));
        cGUITransform* shade = TransformOf(m_scene.Component(kGuid, kGateShade));
        if (m_raised) {
            if (gate) {
                gate->Move(raised, lowered, 4.0f, -1, kEaseGate, true, 0.0f);
                gate->SizeTo(raisedSize, Found(0), 4.0f, -1, kEaseGate, 0.0f);
            }
            if (shade)
                shade->Fade(1.0f, 0.0f, 4.0f, -1, 0, 0.0f, false);
            // Switched as the movement starts, so from here on m_raised names the pose the gate is
            // heading for.
            m_raised = 0;
        } else {
            if (gate) {
                gate->Move(lowered, raised, 4.0f, -1, kEaseGate, true, 0.0f);
                gate->SizeTo(Found(0), raisedSize, 4.0f, -1, kEaseGate, 0.0f);
            }
            if (shade)
                shade->Fade(0.0f, 1.0f, 4.0f, -1, 0, 0.0f, false);
            m_raised = 1;
        }
        // Same length as the moves above; a shorter delay would open the wings before the gate has
        // arrived.
        PostEvent(kEvtGateSwung, 4.0f);
        return true;
    }
    case kEvtGateSwung:
        m_scene.EnableSpot(kGuid, kGateExit, true);
        // The first time the wings still have to open. With the bit already set the exit is armed
        // at once.
        if (!m_scene.GetSceneBit(kBitGateOpen)) {
            OnEvent(kEvtWingsOpen);
        } else {
            ArmExit();
            m_scene.SparkleSpot(kGuid, kGateExit, kGatePointX, kGatePointY);
        }
        return true;
    case kEvtWingsOpen:
        m_scene.EnableSpot(kGuid, kGateRemark, false);
        // Recorded before the wings move, so a visit that ends in the middle of the animation
        // finds the gate open next time.
        m_scene.SetSceneBit(kBitGateOpen, true);
        OpenWings(0.5f);
        m_scene.EnableSpot(kGuid, kGateExit, false);
        PostEvent(kEvtWingsOpened, 0.5f);
        return true;
    case kEvtWingsOpened:
        // Scene 95 is no longer entered from here; the exit north takes the place of its spot.
        m_scene.EnableSpot(kGuid, kEntrance, false);
        ArmExit();
        return true;
    case kEvtGateExit: {
        const int toScene91 = SceneNumberToTravelEvent(91);
        // Further clicks during the half second of delay would otherwise queue the travel again.
        if (!cEventQueue::Instance().IsPending(toScene91))
            PostEvent(toScene91, 0.5f);
        return true;
    }
    case kEvtGateRemark:
        m_scene.ShowComment(L"hint4");
        return true;
    default:
        return false;
    }
}

// --- The fan close-up ---

void cScene90::Ventilator::Start()
{
    cScene90* owner = Owner();
    if (!owner)
        return;
    // Sets spots and pictures first; the actions then add what moves, the running fan and the sign
    // of the missing plate, each while its state lasts.
    Refresh();
    if (!owner->GetSceneBit(kBitFanStopped))
        owner->PlayAction(kActionFanRuns);
    if (!owner->IsItemUsed(kCircuitPlate))
        owner->PlayAction(kActionPlateMissing);
}

// A loop left playing quietly behind the location is raised to full volume. Otherwise it is
// started, unless the fan has been stopped for good.
void cScene90::Ventilator::OpenZoom()
{
    cScene90* owner = Owner();
    if (!owner)
        return;
    cSoundEngine& sound = cSoundEngine::Instance();
    if (sound.IsSfxPlaying(kSoundFanLoop))
        sound.SetSfxSoundVolume(kSoundFanLoop, 1.0f);
    else if (!owner->GetSceneBit(kBitFanStopped))
        sound.PlaySfx(kSoundFanLoop, 1.0f, 0.0f, 0.0f, 0, true);
    Open();
}

// Walks through the puzzle in order: plate, button, stopping the fan, fragment. It returns at the
// first step not yet done, so the spots of later steps are not armed too early.
void cScene90::Ventilator::Refresh()
{
    cScene90* owner = Owner();
    if (!owner)
        return;
    SetSpot(kFanLook, kEvtFanLook, EVT_CURSOR_ZOOM);

    const bool plateUsed = owner->IsItemUsed(kCircuitPlate);
    if (!plateUsed) {
        EnableSpot(kFanLook, true);
        SetSpot(kPlateSlot, kEvtPlateSlot, EVT_CURSOR_GEARS);
        SparkleSpot(kPlateSlot, 837, 464);
    } else {
        EnableSpot(kPlateSlot, false);
        // While the plate is being inserted its action controls these pictures; setting them here
        // would show the end too soon.
        if (!owner->IsActionRunning(kActionPlate)) {
            Show(kPlateIn, true);
            Show(kPlateMissing, false);
        }
    }

    if (!owner->IsItemUsed(kFanButton)) {
        SetSpot(kButtonSlot, kEvtButtonSlot, EVT_CURSOR_GEARS);
        SparkleSpot(kButtonSlot, 870, 329);
        return;
    }
    EnableSpot(kButtonSlot, false);
    Show(kButton, true);
    Show(kButtonBase, true);
    // The button can be pressed as soon as it is in. With the plate it stops the fan, without it
    // the press is in vain, so the same spot gets a different event.
    if (!plateUsed || !owner->GetSceneBit(kBitFanStopped)) {
        SetSpot(kButtonPress, plateUsed ? kEvtStopFan : kEvtButtonInVain, EVT_CURSOR_FINGER);
        SparkleSpot(kButtonPress, 870, 329);
        return;
    }
    // From here on both parts are in and the fan is stopped.
    EnableSpot(kFanLook, false);
    EnableSpot(kButtonPress, false);
    EnableSpot(kButtonSlot, false);
    // The fragment is not offered while the fan is still running down; a later refresh arms its
    // spot.
    if (owner->IsActionRunning(kActionFanStops))
        return;
    // Sets the pressed position directly, so the button also stands at 1 radian when the scene is
    // entered afterwards.
    if (iGUIComponent* button = Component(kButton))
        button->SetRotationAboutPivot(kButtonAngle, ToScenePoint(kButtonPivotX, kButtonPivotY));
    if (!owner->IsItemFound(kLockFragment2)) {
        SetSpot(kFragmentSpot, kEvtTakeFragment, EVT_CURSOR_HAND);
        SparkleSpot(kFragmentSpot, 652, 425);
    } else {
        EnableSpot(kFragmentSpot, false);
        Show(kFanCover, false);
    }
}

// The wording depends on whether the button is already in. The same hint serves for a wrong item
// on the slot, a press in vain and a look at the fan.
const wchar_t* cScene90::Ventilator::PlateHint() const
{
    return Owner()->IsItemUsed(kFanButton) ? L"hint2b" : L"hint2";
}

void cScene90::Ventilator::ShowPlateHint() { Owner()->ShowComment(PlateHint()); }

void cScene90::Ventilator::ClickPlateSlot()
{
    // A false result means the plate was not used, and nothing may change then.
    if (!UseHeldItemHere(kCircuitPlate, kSoundPlate, PlateHint()))
        return;
    cScene90* owner = Owner();
    EnableSpot(kPlateSlot, false);
    owner->CancelAction(kActionPlateMissing);
    // Has to start before Refresh, which checks for this running action and then leaves the
    // plate's pictures to it.
    owner->PlayAction(kActionPlate);
    owner->RefreshLocation();
    Refresh();
}

// Unlike the plate, the button has no action of its own; Refresh shows it immediately and arms the
// press.
void cScene90::Ventilator::ClickButtonSlot()
{
    if (!UseHeldItemHere(kFanButton, kSoundButton, L"hint5"))
        return;
    cScene90* owner = Owner();
    EnableSpot(kButtonSlot, false);
    owner->RefreshLocation();
    Refresh();
}

void cScene90::Ventilator::StopFan()
{
    cScene90* owner = Owner();
    cSoundEngine::Instance().StopSfx(kSoundFanLoop, 0.5f);
    owner->RestartSound(kSoundFanStops);
    // The bit and the stopping action both come before Refresh: the bit takes it past the button,
    // the running action keeps it from offering the fragment yet.
    owner->SetSceneBit(kBitFanStopped, true);
    EnableSpot(kButtonSlot, false);
    owner->CancelAction(kActionFanRuns);
    owner->PlayAction(kActionFanStops);
    owner->RefreshLocation();
    Refresh();
}

void cScene90::Ventilator::PressInVain()
{
    cScene90* owner = Owner();
    owner->RestartSound(kSoundButtonInVain);
    // Off for the 1 s swing, so presses cannot pile up. The refresh posted below with the same
    // delay turns it on again.
    EnableSpot(kButtonPress, false);
    if (iGUIComponent* button = Component(kButton))
        if (cGUITransform* t = TransformOf(button))
            t->RotateAboutPivot(ToScenePoint(kButtonPivotX, kButtonPivotY), button->GetRotation(), kButtonAngle, 1.0f,
                                -1, kEaseSwing, 0.0f);
    PostEvent(kEvtRefresh, 1.0f);
    ShowPlateHint();
}

// Starts from angle 0 each time. With whole turns the wheel ends where it began, so repeated calls
// join without a jump; two turns come to about -12.57 radians.
void cScene90::Ventilator::Turn(float turns, float seconds, int easing)
{
    if (cGUITransform* t = TransformOf(Component(kFanWheel)))
        t->RotateAboutPivot(ToScenePoint(kWheelPivotX, kWheelPivotY), 0.0f, kTurn * turns, seconds, -1, easing, 0.0f);
}

// The result is false for handled events too, so the caller is not told that an event was used up.
bool cScene90::Ventilator::OnCloseUpEvent(int eventId, void*, int)
{
    cScene90* owner = Owner();
    if (!owner)
        return false;
    switch (eventId) {
    case kEvtFanLook:
        // By chance either the general remark or a hint at the first step still open: plate, then
        // button, then stopping the fan. When nothing is open the second choice stays silent.
        if (RandomBool())
            owner->ShowComment(L"hint3");
        else if (!owner->IsItemUsed(kCircuitPlate))
            ShowPlateHint();
        else if (!owner->IsItemUsed(kFanButton))
            owner->ShowComment(L"hint5");
        else if (!owner->GetSceneBit(kBitFanStopped))
            owner->ShowComment(L"hint6");
        break;
    case kEvtPlateSlot:
        ClickPlateSlot();
        break;
    case kEvtStopFan:
        StopFan();
        break;
    case kEvtTakeFragment:
        // The item's component belongs to the location's group, although the click comes from a
        // spot in the close-up.
        owner->CollectItem(owner->Component(kGuid, kLockFragment2));
        Refresh();
        owner->RefreshLocation();
        break;
    case kEvtButtonSlot:
        ClickButtonSlot();
        break;
    case kEvtButtonInVain:
        PressInVain();
        break;
    case kEvtFanTurn:
        // Turn events that still arrive after the fan was stopped are ignored, so the wheel does
        // not start again.
        if (!owner->GetSceneBit(kBitFanStopped))
            Turn(1.0f, 0.495f, 0);
        break;
    case kEvtFanDoubleTurn:
        // The bit lets the double turn play once and keeps it from coming back on later visits.
        if (!owner->GetSceneBit(kBitDoubleTurnShown)) {
            owner->SetSceneBit(kBitDoubleTurnShown, true);
            Turn(2.0f, 0.995f, kEaseDoubleTurn);
        }
        break;
    default:
        break;
    }
    return false;
}

// --- The wrench close-up ---

// Its components come through the kit's strict lookup of group 20100 (what
// cScene27::Gun::GetComponent does for the gun's group).
void cScene90::Wrench::Start()
{
    cScene90* owner = Owner();
    if (!owner)
        return;
    Refresh();
    // With the disk already in, the finished state comes from an action of its own instead of the
    // one that plays the insertion.
    if (owner->IsItemUsed(kEnergyDisk))
        owner->PlayAction(kActionDiskDone, true);
}

void cScene90::Wrench::HoldDiskFrame()
{
    // The cast gives null both for a missing component and for one of another kind; in either case
    // the device is left alone.
    auto* device = dynamic_cast<cAnimatedWindowUV2*>(Component(kDeviceAnim));
    if (!device)
        return;
    // The old frames must go first, or the animation would keep running through them beside the
    // one held frame.
    device->ClearFrames();
    device->AddFrame(kDiskFrame, 1);
}

// Three stages: without the disk only the slot is armed, with the disk the wrench can be taken,
// and after that the device animation is hidden.
void cScene90::Wrench::Refresh()
{
    cScene90* owner = Owner();
    if (!owner)
        return;
    SetSpot(kWrenchLook, kEvtWrenchLook, EVT_CURSOR_ZOOM);
    if (!owner->IsItemUsed(kEnergyDisk)) {
        EnableSpot(kWrenchLook, true);
        SetSpot(kDiskSlot, kEvtDiskSlot, EVT_CURSOR_GEARS);
        SparkleSpot(kDiskSlot, 683, 341);
        return;
    }
    EnableSpot(kWrenchLook, false);
    EnableSpot(kDiskSlot, false);
    // Happens on each refresh with the disk in, even before the check for the running action
    // below, so a refresh in the middle of that action cuts its frames down to one.
    HoldDiskFrame();
    if (owner->IsItemFound(kWrench)) {
        EnableSpot(kWrenchTake, false);
        Show(kDeviceAnim, false);
        return;
    }
    // The wrench is armed once the device has done its work.
    if (owner->IsActionRunning(kActionDisk))
        return;
    SetSpot(kWrenchTake, kEvtTakeWrench, EVT_CURSOR_HAND);
    Show(kDeviceWorking, true);
    SparkleSpot(kWrenchTake, 702, 468);
}

void cScene90::Wrench::ClickDiskSlot()
{
    if (!UseHeldItemHere(kEnergyDisk, kSoundDisk, L"hint0"))
        return;
    cScene90* owner = Owner();
    EnableSpot(kDiskSlot, false);
    EnableSpot(kWrenchLook, false);
    owner->RefreshLocation();
    // The close-up's own Refresh is not called here, since it would freeze the device on its held
    // frame. That is why the two spots are switched off by hand above.
    owner->PlayAction(kActionDisk, true);
}

bool cScene90::Wrench::OnCloseUpEvent(int eventId, void*, int)
{
    cScene90* owner = Owner();
    if (!owner)
        return false;
    switch (eventId) {
    case kEvtDiskSlot:
        ClickDiskSlot();
        break;
    case kEvtTakeWrench:
        owner->CollectItem(owner->Component(kGuid, kWrench));
        // Runs after the wrench is collected, so that it finds the item taken and removes the spot
        // and the device animation.
        Refresh();
        owner->RefreshLocation();
        break;
    case kEvtWrenchLook:
        owner->ShowComment(L"hint1");
        break;
    default:
        break;
    }
    return false;
}
