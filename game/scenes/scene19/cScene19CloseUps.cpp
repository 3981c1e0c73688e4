// The well, the barrel niche and the gargoyle of the gnome's cave.
#include "game/scenes/scene19/cScene19.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"

namespace {

constexpr Vec2 kArmPivot{-0.0895f, -0.0429f};
constexpr Vec2 kRightWingPivot{0.0534f, 0.0229f};
constexpr Vec2 kLeftWingPivot{-0.0218f, 0.0229f};
constexpr Vec2 kMagnetPivot{-0.0068f, 0.2188f};
constexpr Vec2 kMagnetLow{0.0058f, 0.0503f};
constexpr Vec2 kPartAtMagnet{-0.0358f, -0.2137f};
// Ride scale of about 1.18. RideUp scales both pictures by it and also the gap between them, so
// changing it in one place only would pull the part off the magnet.
constexpr float kRideScale = 1.17647f;
// The wing's sweep; the back shadow follows it, shifted.
constexpr Vec2 kWingCurve[4] = {
    {0.039843f, 0.071417f}, {0.051871f, 0.070935f}, {0.056396f, 0.069431f}, {0.061914f, 0.066907f}};
// 0.9 of the sequence time.
constexpr float kWingSeconds = 0.9f * cScene19::kSequenceSeconds;
// 0.05 of the sequence time.
constexpr float kWingDelay = 0.05f * cScene19::kSequenceSeconds;
// Radians, about 40 degrees. ArmDown turns from this angle to zero, and RestoreBallState starts
// its instant turn from the same value.
constexpr float kArmRaised = 0.7f;

// Passes a null component through as a null transform, so callers can look a window up and test
// the result in a single if.
cGUITransform* Tween(iGUIComponent* c)
{
    return c ? c->GetTransform() : nullptr;
}

void PlaySound(int id)
{
    cSoundEngine::Instance().PlaySfx(id, 1.0f, 0.0f, 0.0f, 0, false);
}

// Does nothing when the window or its transform is missing. RestoreBallState passes zero seconds
// with the final angle to set a pose without motion.
void Turn(iGUIComponent* c, const Vec2& pivot, float from, float to, float seconds, int easing)
{
    if (cGUITransform* t = Tween(c))
        t->RotateAboutPivot(pivot, from, to, seconds, -1, easing, 0.0f);
}

// Turns the shadow and moves it along the wing's curve at the same time. d is the right wing's
// centre minus the shadow's, so taking it off all four points keeps the two the same distance
// apart. With d.x = 0.02 the path starts at x 0.019843 instead of 0.039843.
void SweepShadow(iGUIComponent* shadow, const Vec2& d, float seconds)
{
    cGUITransform* t = Tween(shadow);
    if (!t)
        return;
    t->RotateAboutPivot(kRightWingPivot, 0.0f, -0.51f, seconds, -1, 0, 0.0f);
    t->MoveAlongBezier(kWingCurve[0] - d, kWingCurve[1] - d, kWingCurve[2] - d, kWingCurve[3] - d, seconds, -1, 121,
                       true, 0.0f);
}

} // namespace

// --- The well ---

void cScene19::UseRope()
{
    // With anything but the magnet in hand only the hint appears, and no bit, window or item
    // changes.
    if (HeldItemId() != kMagnet) {
        ShowComment(L"hint5");
        return;
    }
    SetBit(kBitMagnet);
    ClearMapInterest(kInterestWell);
    UseHeldItem();
    PlaySound(458);
    Show(kWell, 202, true);
    Show(kWell, 206, true);
    Enable(kWell, 5602, false);
    iGUIComponent* magnet = Component(kWell, 202);
    if (cGUITransform* t = Tween(magnet)) {
        t->Move(magnet->GetCentre(), kMagnetLow, 1.8f, -1, 103, true, 0.0f);
        t->Scale({1.0f, 1.0f}, {0.85f, 0.85f}, 1.8f, -1, 103, 0.0f);
        t->RotateAboutPivot(kMagnetPivot, 0.0f, -0.03f, 1.8f, -1, 103, 0.0f);
    }
    // Comes 0.6 s before the 1.8 s descent ends, so the next step starts while the magnet is still
    // settling.
    PostStep(kPartTilt, 1.2f);
}

void cScene19::RideUp()
{
    iGUIComponent* magnet = Component(kWell, 202);
    iGUIComponent* part = Component(kWell, 201);
    // The next step is posted after the same 1.5 s even without the pictures, so a missing window
    // cannot leave the sequence stuck here.
    if (!magnet || !part) {
        PostStep(kPartTaken, 1.5f);
        return;
    }
    if (cGUITransform* t = magnet->GetTransform()) {
        t->Move(magnet->GetCentre(), m_magnetRest, 1.5f, -1, 121, true, 0.0f);
        t->Scale({1.0f, 1.0f}, {kRideScale, kRideScale}, 1.5f, -1, 121, 0.0f);
        t->RotateAboutPivot(kMagnetPivot, -0.03f, 0.0f, 1.5f, -1, 121, 0.0f);
    }
    // The gap between the centres grows with the pictures, so it is scaled before being taken from
    // the magnet's resting point. A gap of 0.1 in x gives 0.117647 - 0.015 = 0.102647, and the
    // part stops that far left of m_magnetRest.
    const Vec2 d = (magnet->GetCentre() - part->GetCentre()) * kRideScale - Vec2{0.015f, 0.0f};
    if (cGUITransform* t = part->GetTransform()) {
        t->Move(part->GetCentre(), m_magnetRest - d, 1.5f, -1, 121, true, 0.0f);
        t->Scale({1.0f, 1.0f}, {kRideScale, kRideScale}, 1.5f, -1, 121, 0.0f);
    }
    PostStep(kPartTaken, 1.5f);
}

// --- The barrel niche ---

void cScene19::UseNiche()
{
    // The pieces go in as barrel, wire, detonator. Both bits are read before a branch sets one, so
    // a single call places one piece at most.
    const int held = HeldItemId();
    const bool barrel = GetBit(kBitBarrel), wire = GetBit(kBitWire);
    if (held == kBarrel) {
        SetBit(kBitBarrel);
        UseHeldItem();
        PlaySound(454);
        Show(kNiche, 301, true);
        Show(kLocation, 112, true);
        PostStep(kBarrelStands);
    } else if (held == kWire && barrel) {
        PlaySound(455);
        SetBit(kBitWire);
        UseHeldItem();
        Show(kNiche, 302, true);
        PostStep(kWireLaid);
    } else if (held == kDetonator && barrel && wire) {
        PlaySound(456);
        SetBit(kBitDetonator);
        UseHeldItem();
        for (int id : {113, 110, 108})
            Show(kLocation, id, true);
        Enable(kLocation, 3102, false);
        CloseCloseUp();
        ClearMapInterest(kInterestNiche);
        // The glow belongs to the moment of placing: on a later visit RestoreCloseUps posts
        // kStarterReady alone.
        PostStep(kStarterGlow);
        PostStep(kStarterReady, 1.0f);
    } else {
        // Names the first piece still missing, whatever is held. The detonator offered with the
        // barrel in place but no wire gives need_wire.
        ShowComment(!barrel ? L"need_barrel" : !wire ? L"need_wire" : L"need_detonator");
    }
}

// Moves the sparkle's window and its stored point together, then enables the spot and posts the
// sparkle. Without a window the point is still stored and the sparkle still posted; only the pulse
// is left out.
void cScene19::MoveSparkle(cSparkleInfo& sparkle, const Vec2& point, int view, int spot)
{
    if (iGUIComponent* window = sparkle.sparkleWindow)
        window->SetCentre(point);
    sparkle.x = point.x;
    sparkle.y = point.y;
    Enable(view, spot, true);
    if (sparkle.sparkleWindow)
        cEventQueue::Instance().Post(EVT_PULSE_WINDOW, sparkle.sparkleWindow, -1, 0.0f);
    PostSparkle(sparkle);
}

void cScene19::MoveNicheSparkle(const Vec2& point)
{
    // The spot is switched off first because MoveSparkle switches it on again once the sparkle has
    // its new place. ApplyHandleState keeps the same order.
    Enable(kNiche, 692, false);
    MoveSparkle(m_nicheSpotSparkle, point, kNiche, 692);
}

// --- The gargoyle ---

void cScene19::UseScepter()
{
    // Read once, before UseHeldItem can change the hand. The ball counts only when kBitHandle is
    // set, so a ball offered too early falls through to the hint.
    const int held = HeldItemId();
    bool taken = false;
    if (held == kHandle) {
        PlaySound(452);
        SetBit(kBitHandle);
        UseHeldItem();
        ApplyHandleState();
        taken = true;
    }
    if (GetBit(kBitHandle) && held == kBall) {
        PlaySound(453);
        SetBit(kBitBall);
        UseHeldItem();
        StartBallSequence();
        taken = true;
    }
    if (!taken)
        ShowComment(L"hint0");
}

// Runs both when the handle is placed and when RestoreCloseUps finds its bit, so it must not
// depend on the held item.
void cScene19::ApplyHandleState()
{
    ShowSolved(kBitHandle);
    Enable(kGargoyle, 4001, false);
    MoveSparkle(m_scepterSparkle, {-0.2203f, 0.0444f}, kGargoyle, 4001);
}

void cScene19::StartBallSequence()
{
    Show(kGargoyle, 411, true);
    Show(kLocation, 127, true);
    Enable(kGargoyle, 4001, false);
    PostStep(kArmDown, 0.7f);
    // Made clear before it is shown, so the picture does not appear at full strength ahead of its
    // fade.
    SetComponentAlpha(kGargoyle, 413, 0.0f);
    Show(kGargoyle, 413, true);
    FadeWindow(kGargoyle, 413, 0.0f, 1.0f, 0.7f, 0);
    // Covers the 0.7 s wait before kArmDown plus one whole sequence.
    PostStep(kEyesOut, kSequenceSeconds + 0.7f);
}

// The four windows turn by the same angles about one pivot, so the arm moves as a rigid piece.
void cScene19::TurnArm(float from, float to, float seconds, int easing)
{
    for (int id : {410, 409, 411, 408})
        Turn(Component(kGargoyle, id), kArmPivot, from, to, seconds, easing);
}

// Starts the arm's turn and brackets it with steps: the "On" steps go out now, the "Off" steps
// when the turn ends. The wings start at 0.05 of the sequence and take 0.9, so they stop at 0.95,
// before the trembling is switched off.
void cScene19::ArmDown()
{
    TurnArm(kArmRaised, 0.0f, kSequenceSeconds, 113);
    for (int k : {kArmShakeOn, kRightTrembleOn, kLeftTrembleOn, kTrembleStart})
        PostStep(k);
    for (int k : {kArmShakeOff, kRightTrembleOff, kLeftTrembleOff, kArmDone})
        PostStep(k, kSequenceSeconds);
    PostStep(kWingsTurn, kWingDelay);
}

void cScene19::TurnWings()
{
    iGUIComponent* right = Component(kGargoyle, 404);
    iGUIComponent* left = Component(kGargoyle, 405);
    iGUIComponent* shadow = Component(kGargoyle, 402);
    Turn(left, kLeftWingPivot, 0.0f, 0.3f, kWingSeconds, 0);
    Turn(right, kRightWingPivot, 0.0f, -0.3f, kWingSeconds, 0);
    // The shadow's path is measured from the right wing, so it is swept only when both windows
    // exist.
    if (right && shadow)
        SweepShadow(shadow, right->GetCentre() - shadow->GetCentre(), kWingSeconds);
    // From now on the scene steps them, and only while the gargoyle is open.
    for (iGUIComponent* c : {shadow, right, left})
        if (cGUITransform* t = Tween(c))
            t->SetAutoUpdate(false);
}

// Puts the arm, wings and shadow into the pose the ball sequence ends in, using zero durations. A
// changed end angle in ArmDown, TurnWings or SweepShadow must be changed here too.
void cScene19::RestoreBallState()
{
    TurnArm(kArmRaised, 0.0f, 0.0f, 0);
    iGUIComponent* right = Component(kGargoyle, 404);
    iGUIComponent* left = Component(kGargoyle, 405);
    iGUIComponent* shadow = Component(kGargoyle, 402);
    if (cGUITransform* t = Tween(right))
        t->MoveAlongBezier(kWingCurve[0], kWingCurve[1], kWingCurve[2], kWingCurve[3], 0.0f, -1, 121, true, 0.0f);
    const Vec2 d = right && shadow ? right->GetCentre() - shadow->GetCentre() : Vec2{};
    Turn(left, kLeftWingPivot, 0.3f, 0.3f, 0.0f, 0);
    Turn(right, kRightWingPivot, -0.3f, -0.3f, 0.0f, 0);
    if (right)
        right->SetPosition({-0.1204f, 0.5317f});
    if (left)
        left->SetPosition({-0.288f, 0.4924f});
    if (shadow) {
        Turn(shadow, kRightWingPivot, -0.51f, -0.51f, 0.0f, 0);
        if (cGUITransform* t = shadow->GetTransform())
            t->MoveAlongBezier(kWingCurve[0] - d, kWingCurve[1] - d, kWingCurve[2] - d, kWingCurve[3] - d, 0.0f, -1, 121,
                               true, 0.0f);
    }
    Enable(kGargoyle, kHeart, true);
    Enable(kGargoyle, kSign, true);
    PostSparkle(m_heartSparkle);
    PostSparkle(m_signSparkle);
}

void cScene19::RestoreCloseUps()
{
    // Rows cannot move sparkles, turn the arm and wings, replay steps or say a condition on two bits.
    if (GetBit(kBitHandle))
        ApplyHandleState();
    if (GetBit(kBitBall))
        RestoreBallState();
    // The same end state TakeFromGargoyle reaches when the second of the two is collected.
    if (GetBit(kBitSign) && GetBit(kBitHeart))
        Enable(kLocation, 3103, false);
    if (GetBit(kBitBarrel))
        PostStep(kBarrelStands);
    if (GetBit(kBitWire))
        PostStep(kWireLaid);
    if (GetBit(kBitDetonator))
        PostStep(kStarterReady);
}

// Serves both collectibles, each call naming its own bit and the other's. The first one taken
// returns early; the second finds the other bit set, retires the hotspot and closes the view.
void cScene19::TakeFromGargoyle(int bit, int otherBit, void* data, int param)
{
    SetBit(bit);
    CollectItem(static_cast<iGUIComponent*>(data), param);
    if (!GetBit(otherBit))
        return;
    ClearMapInterest(kInterestGargoyle);
    Enable(kLocation, 3103, false);
    CloseCloseUp();
}

// Steps only transforms whose auto-update is off, so before TurnWings hands them over they are not
// advanced twice. The jitters are then centred on the wings' new positions, which lets the
// trembling ride on the sweep.
void cScene19::UpdateGargoyle()
{
    for (int id : {402, 404, 405})
        if (cGUITransform* t = Tween(Component(kGargoyle, id)))
            if (!t->IsAutoUpdate())
                t->Update();
    if (m_leftTrembling && m_leftJitter)
        if (iGUIComponent* left = Component(kGargoyle, 405)) {
            m_leftJitter->SetCentre(left->GetCentre());
            m_leftJitter->Step();
        }
    if (m_rightTrembling && m_rightJitter)
        if (iGUIComponent* right = Component(kGargoyle, 404)) {
            m_rightJitter->SetCentre(right->GetCentre());
            m_rightJitter->Step();
        }
    if (m_armShaking)
        SetLayerTransform(kArmLayer, kArmLayer, 1.0f,
                          {randomFloat(-0.0011f, 0.0011f), randomFloat(-0.0011f, 0.0011f)});
}

// Shakes the body, then places the eyes and their light at fixed offsets from its new centre. The
// centre is read again after the step; the earlier one would leave them a step behind.
void cScene19::BodyTremble()
{
    iGUIComponent* body = Component(kGargoyle, 407);
    if (!body || !m_bodyJitter)
        return;
    m_bodyJitter->SetCentre(body->GetCentre());
    m_bodyJitter->StepKeepAngle();
    const Vec2 centre = body->GetCentre();
    if (iGUIComponent* eyes = Component(kGargoyle, 412))
        eyes->SetCentre(centre + m_eyesOffset);
    if (iGUIComponent* light = Component(kGargoyle, 413))
        light->SetCentre(centre + m_eyesLightOffset);
}
