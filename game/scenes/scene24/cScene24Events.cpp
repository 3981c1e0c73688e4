// The safe room's clicks, timed steps, ambient loops and hint answers.
#include "game/scenes/scene24/cScene24.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"

namespace {

// Shared by Jiggle and Turn, so the handle shakes about the same point it later turns about.
constexpr Vec2 kLeftHandlePivot{-0.0128f, 0.2849f};
// The wheel and the placed handle turn about one point by the same angle and so move as one piece.
constexpr Vec2 kWheelPivot{0.0489f, 0.2849f};

// d, or 0 for a step that Start replays (param 1).
float Duration(float d, int param)
{
    return param == 1 ? 0.0f : d;
}

} // namespace

// Clicks and timed steps arrive here alike, and many steps post the next one with a delay. For the
// safe the chain is kHandleShown, kWheelReady, then after a click kTurn, kDoorOpens and
// kContentsReady. For the barrel it is kRingShown, kTapReady, then after a click kTapOpen,
// kFuelFlows, kTapCloses and kCanisterReady. Unknown steps are ignored.
void cScene24::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kBack:
        GoToScene(23);
        break;
    case kLightCycle:
        StepLightCycle(param);
        break;
    case kEyesOn:
        FadeTo(kRoom, 115, 1.0f, 0.2f, 0);
        // The fade takes 0.2 seconds, so the eyes are fully lit for just 0.05 before they go out
        // again.
        PostStep(kEyesOff, 0.25f);
        break;
    case kEyesOff:
        FadeTo(kRoom, 115, 0.0f, 0.2f, 0);
        // The extra 0.2 covers the fade-out, which leaves 2 to 10 seconds of darkness between two
        // looks.
        PostStep(kEyesOn, randomFloat(2.0f, 10.0f) + 0.2f);
        break;
    case kSafeClick:
        SetMapInterest(kInterestSafe);
        OpenCloseUp(kSafe);
        break;
    case kBarrelClick:
        SetMapInterest(kInterestBarrel);
        OpenCloseUp(kBarrel);
        break;
    case kBeam:
        Beam(param);
        break;
    case kSocketClick:
        UseSocket();
        break;
    case kHandleShown:
        ShowHandle(param);
        break;
    case kWheelReady:
        // This step comes a frame after ShowHandle. If the safe has been opened by then, as in a
        // replay, the wheel must stay off.
        if (!GetBit(kBitSafeOpen)) {
            Enable(kSafe, 4803, true);
            Sparkle(m_wheelSparkle);
        }
        break;
    case kTurn:
        Turn(data, param);
        break;
    case kDoorOpens:
        OpenDoor(param);
        break;
    case kContentsReady:
        ReadyContents();
        break;
    case kRoseTaken:
        TakeFromSafe(kBitRoseTaken, kBitFigurineTaken, kWoodenRose, 106, data, param);
        break;
    case kFigurineTaken:
        TakeFromSafe(kBitFigurineTaken, kBitRoseTaken, kHorseFigurine, 107, data, param);
        break;
    case kSafeEmptied:
        EmptySafe();
        break;
    case kJiggle:
        Jiggle();
        break;
    case kJiggleDone:
        m_jiggleBusy = false;
        break;
    case kTapSocketClick:
        UseTapSocket();
        break;
    case kRingShown:
        ShowRing(param);
        break;
    case kTapReady:
        Enable(kBarrel, 306, true);
        Sparkle(m_tapSparkle);
        break;
    case kTapOpen:
        OpenTap();
        break;
    case kFuelFlows:
        FlowFuel();
        break;
    case kTapCloses:
        CloseTap();
        break;
    case kCanisterReady:
        ReadyCanister();
        break;
    case kCanisterTaken:
        TakeCanister(data, param);
        break;
    case kCrankClick:
        RestartSound(kCrankSound);
        ShowComment(L"creature_hint");
        break;
    case kFirstFigure:
        // The first figure stands in plain view, so there is no covering picture to hide and no
        // bit to set. The other two go through FindFigure.
        PostCollectibleFound(Component(kRoom, 116), nullptr, 29);
        break;
    case kSecondFigure:
        FindFigure(kBitSecondFigure, 117, 118, 28);
        break;
    case kThirdFigure:
        FindFigure(kBitThirdFigure, 119, 120, 8);
        break;
    default:
        break;
    }
}

// --- The safe ---

void cScene24::UseSocket()
{
    if (IsHolding(kSafeHandle)) {
        RestartSound(kHandleSound);
        // The bit is what the hint rows and later visits go by, so the handle counts as placed
        // from here on, before its picture has appeared.
        SetBit(kBitHandlePlaced);
        UseHeldItem();
        PostStep(kHandleShown);
        return;
    }
    // Without the handle in hand the click gives a sound, a hint and a shake of the handle that is
    // already there.
    RestartSound(kWrongSound);
    ShowComment(L"hint0");
    PostStep(kJiggle);
}

void cScene24::Jiggle()
{
    // Clicks during a shake are dropped, or a second rotation would start on top of the running
    // one.
    if (m_jiggleBusy)
        return;
    m_jiggleBusy = true;
    iGUIComponent* handle = Component(kSafe, 205);
    if (cGUITransform* t = handle ? handle->GetTransform() : nullptr)
        t->RotateAboutPivot(kLeftHandlePivot, 0.0f, 0.04f, 0.4f, -1, 125, 0.0f);
    // Matches the 0.4 seconds of the rotation. It is posted even if the handle has no transform,
    // so the flag can't stay set.
    PostStep(kJiggleDone, 0.4f);
}

void cScene24::ShowHandle(int param)
{
    FadeIn(kSafe, 207, Duration(0.1f, param), 0);
    Enable(kSafe, 4802, false);
    Show(kRoom, 102, true);
    // The socket is off now and the wheel comes on in the next frame, so their overlapping boxes
    // are never both enabled by this step.
    PostStepNextFrame(kWheelReady);
}

void cScene24::Turn(void* data, int param)
{
    // A replay that brings no component as data stays silent.
    if (data)
        RestartSound(kTurnSound);
    // Set before the animation starts, so leaving midway still counts as an open safe, and
    // kWheelReady no longer enables the wheel.
    SetBit(kBitSafeOpen);
    Enable(kSafe, 4803, false);
    // With param 1 this is 0, so the rotations, the slides and the wait for the door collapse to
    // nothing and the end state is reached at once.
    const float d = Duration(0.9f, param);
    auto turn = [this, d](int id, const Vec2& pivot, float to) {
        iGUIComponent* c = Component(kSafe, id);
        if (cGUITransform* t = c ? c->GetTransform() : nullptr)
            t->RotateAboutPivot(pivot, 0.0f, to, d, -1, 125, 0.0f);
    };
    turn(205, kLeftHandlePivot, 0.67f);
    turn(206, kWheelPivot, -0.67f);
    turn(207, kWheelPivot, -0.67f);
    auto slide = [this, d](int id, int dy) {
        iGUIComponent* c = Component(kSafe, id);
        cGUITransform* t = c ? c->GetTransform() : nullptr;
        if (!t)
            return;
        // A copy of the position before the move, since both ends of the slide are measured from
        // it.
        const Vec2 from = *c->GetPosition();
        t->Move(from, from + pixelSizeToWorld(3, dy), d / 2.0f, -1, 104, false, 0.0f);
    };
    slide(201, 14);
    slide(202, 15);
    // Half of 0.9 is 0.45 seconds: the door appears when the rods have finished sliding, while the
    // handles go on turning. The param travels along, so a replay stays immediate down the chain.
    PostStep(kDoorOpens, d / 2.0f, param);
}

void cScene24::OpenDoor(int param)
{
    const float d = Duration(0.5f, param);
    FadeIn(kSafe, 204, d, 104);
    // An item already taken must not come back when the opening is replayed.
    if (!GetBit(kBitRoseTaken))
        FadeIn(kSafe, kWoodenRose, d, 104);
    if (!GetBit(kBitFigurineTaken))
        FadeIn(kSafe, kHorseFigurine, d, 104);
    for (int id : {105, 106, 107})
        Show(kRoom, id, true);
    // Waits for the fade, so the contents can't be clicked before they are fully visible.
    PostStep(kContentsReady, d, param);
}

void cScene24::ReadyContents()
{
    if (!GetBit(kBitRoseTaken)) {
        Enable(kSafe, kWoodenRose, true);
        Sparkle(m_roseSparkle);
    }
    if (!GetBit(kBitFigurineTaken)) {
        Enable(kSafe, kHorseFigurine, true);
        Sparkle(m_figurineSparkle);
    }
}

// Serves both items, with the bits swapped. The item's own bit is set before the other is tested,
// so whichever is taken second empties the safe. Rose first: the figurine's bit is still clear and
// nothing closes; the figurine then finds the rose's bit set and posts kSafeEmptied.
void cScene24::TakeFromSafe(int bit, int otherBit, int item, int roomWindow, void* data, int param)
{
    SetBit(bit);
    Show(kSafe, item, false);
    Enable(kSafe, item, false);
    CollectItem(static_cast<iGUIComponent*>(data), param);
    if (GetBit(otherBit))
        PostStep(kSafeEmptied);
    Show(kRoom, roomWindow, false);
}

void cScene24::EmptySafe()
{
    CloseCloseUp();
    // Nothing is left inside, so the room's hotlink must not open the close-up again.
    Enable(kRoom, 4800, false);
    ClearMapInterest(kInterestSafe);
}

// Pulses only while the safe's close-up is in front; otherwise the param waits unchanged.
void cScene24::Beam(int param)
{
    int next = param;
    if (IsViewOpen(kSafe)) {
        // Param 0 fades the light out and asks for 1 next, param 1 the reverse. The 4-second fade
        // leaves 3 seconds at rest before the next step at 7.
        BeamTarget() = param == 0 ? 0.0f : 1.0f;
        next = param == 0 ? 1 : 0;
        FadeTo(kSafe, 208, BeamTarget(), 4.0f, 104);
    }
    PostStep(kBeam, 7.0f, next);
}

// --- The barrel ---

void cScene24::UseTapSocket()
{
    if (!IsHolding(kTapHandle)) {
        ShowComment(L"hint1");
        return;
    }
    RestartSound(kTapHandleSound);
    SetBit(kBitTapPlaced);
    UseHeldItem();
    PostStep(kRingShown);
}

void cScene24::ShowRing(int param)
{
    Enable(kBarrel, 4804, false);
    const float d = Duration(0.15f, param);
    FadeIn(kBarrel, 305, d, 104);
    FadeIn(kBarrel, 306, d, 104);
    Show(kRoom, 109, true);
    // kTapReady waits for the tap to fade in. It needs no param, having no durations of its own.
    PostStep(kTapReady, d);
}

void cScene24::OpenTap()
{
    RestartSound(kTapOpenSound);
    // Set at the click rather than at the end of the flow, so a visit that ends in between still
    // counts as drained.
    SetBit(kBitDrained);
    Enable(kBarrel, 306, false);
    iGUIComponent* tap = Component(kBarrel, 306);
    if (cAnimatedWindowUV2* a = tap ? tap->AsAnimatedWindowUV2() : nullptr)
        a->Play();
    PostStep(kFuelFlows, 0.35f);
}

void cScene24::FlowFuel()
{
    Show(kRoom, 109, false);
    Show(kRoom, 110, true);
    FadeIn(kBarrel, 302, 0.4f, 104);
    FadeIn(kBarrel, 301, 0.4f, 104);
    // The 4.4 seconds include the 0.4 of the fade-in, which leaves 4 seconds of full flow.
    PostStep(kTapCloses, 4.4f);
}

void cScene24::CloseTap()
{
    Show(kRoom, 109, true);
    Show(kRoom, 110, false);
    FadeTo(kBarrel, 302, 0.0f, 0.4f, 104);
    FadeTo(kBarrel, 301, 0.0f, 0.4f, 104);
    iGUIComponent* tap = Component(kBarrel, 306);
    if (cAnimatedWindowUV2* a = tap ? tap->AsAnimatedWindowUV2() : nullptr) {
        // The opening frames are replaced by the same ones backwards, 3 down to 0, so that Play
        // turns the tap shut.
        a->ClearFrames();
        for (int frame : {3, 2, 1, 0})
            a->AddFrame(frame, 1);
        a->Play();
    }
    PostStep(kCanisterReady, 0.4f);
}

void cScene24::ReadyCanister()
{
    // CloseTap's fades have just run out, so the gas windows can be hidden without a visible jump.
    Show(kBarrel, 301, false);
    Show(kBarrel, 302, false);
    Enable(kBarrel, kFuelCanister, true);
    Sparkle(m_canisterSparkle);
}

void cScene24::TakeCanister(void* data, int param)
{
    SetBit(kBitCanisterTaken);
    CollectItem(static_cast<iGUIComponent*>(data), param);
    CloseCloseUp();
    Enable(kRoom, 4801, false);
    // Window 111 is the canister in the room's own picture, which has to vanish along with the
    // item.
    Show(kRoom, 111, false);
    ClearMapInterest(kInterestBarrel);
}

// --- The room ---

void cScene24::StepLightCycle(int fadingOut)
{
    // The lights take turns: 123 is followed by 127, 127 by 128, and 128 or any other number by
    // 123.
    const int fadingIn = fadingOut == 123 ? 127 : fadingOut == 127 ? 128 : 123;
    LightCycle() = {fadingOut, fadingIn, fadingIn};
    // The new light is full after 5 seconds and the old one gone after 7.5, so they overlap and
    // the room doesn't go dark. Both have settled when the next step comes at 10 seconds and fades
    // out the light that came in here.
    FadeTo(kRoom, fadingIn, 0.5f, 5.0f, 113);
    FadeTo(kRoom, fadingOut, 0.0f, 7.5f, 113);
    PostStep(kLightCycle, 10.0f, fadingIn);
}

void cScene24::FindFigure(int bit, int picture, int window, int lift)
{
    SetBit(bit);
    // The covering picture goes first, and the window behind the find is then handed on as the
    // collectible.
    Show(kRoom, picture, false);
    PostCollectibleFound(Component(kRoom, window), nullptr, lift);
}

void cScene24::SetHintRows()
{
    auto handlePlaced = [this] { return GetBit(kBitHandlePlaced); };
    auto tapTurned = [this] { return Used(kTapHandle) && !GetBit(kBitDrained); };
    auto fuelWaits = [this] { return Used(kTapHandle) && GetBit(kBitDrained) && !Found(kFuelCanister); };
    // The helper lambdas are captured by value, so the rows hold their own copies after this
    // function returns; a reference to a local would dangle.
    auto figurineWaits = [=, this] { return handlePlaced() && !Found(kHorseFigurine); };
    auto roseWaits = [=, this] { return handlePlaced() && !Found(kWoodenRose); };
    SetHints({
        {kRoom, [=, this] { return InBag(kSafeHandle) || figurineWaits() || roseWaits(); }, sHintReply::Keep(0.318f, -0.1436f)},
        {kRoom, [=, this] { return InBag(kTapHandle) || tapTurned() || fuelWaits(); }, sHintReply::Keep(-0.1301f, -0.2353f)},
        {kRoom, [this] { return InBag(kMagicFruits) || (Used(kMagicFruits) && !Found(kMagicSeeds)); },
         sHintReply::Keep(-0.4834f, -0.0368f)},
        // Only the first open view is asked.
        {kRoom, nullptr, sHintReply::None()},
        {kSafe, [this] { return Used(kSafeHandle) && !GetBit(kBitSafeOpen); }, sHintReply::World(0.0173f, 0.2729f)},
        {kSafe, [this] { return InBag(kSafeHandle); }, sHintReply::World(0.0413f, 0.2849f)},
        {kSafe, figurineWaits, sHintReply::World(0.0308f, 0.0624f)},
        {kSafe, roseWaits, sHintReply::World(-0.1f, 0.0729f)},
        {kSafe, nullptr, sHintReply::None()},
        {kBarrel, [this] { return InBag(kTapHandle); }, sHintReply::World(-0.0519f, 0.3405f)},
        {kBarrel, tapTurned, sHintReply::World(0.0263f, 0.3796f)},
        {kBarrel, fuelWaits, sHintReply::World(-0.0368f, 0.0353f)},
    });
}
