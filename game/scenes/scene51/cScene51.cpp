/*
 * Runs a puzzle as a chain of timed steps: a crossbow is mounted at the crescent, given an arrow
 * and fired, and the crescent falls and is collected. Clicks and delays alike arrive in OnStep,
 * where a step starts its animation and posts the next step with a matching delay. Without the
 * arrow, the dry-shot branch raises the crossbow, blinks the arrow and lowers it again. Bits carry
 * progress between visits, while Start resets what belongs to one visit. The lights, sways and
 * turning ball run alongside, independent of the puzzle.
 */
#include "game/scenes/scene51/cScene51.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenekit/sSwingRow.h"

#include <numbers>

using S = cScene51;

namespace {

constexpr int kAmbience = 105119;
// More than 27 hours in seconds, so the crossbow's rotation outlasts the puzzle and has to be
// stopped by kCrescentCollect.
constexpr float kForever = 100000.0f;
constexpr int kLinear = 2;
constexpr int kSlide = 104;
constexpr int kLightEasing = 113;

// What a solved step shows on every later visit.
constexpr sRestore kRestore[] = {
    {S::kBitShot, S::kLocation, S::kCrescentSpot, -1, 0},
    {S::kBitShot, S::kLocation, S::kCrescentWindow, 0},
    {S::kBitFigure2, S::kLocation, S::kFigure2Drawn, 0},
    {S::kBitFigure2, S::kLocation, S::kFigure2Area, 0, 0},
};

// The arrow lying in the glade and its pick-up.
constexpr sPickUp kPickUps[] = {
    {S::kArrow, S::kLocation, S::kArrowLying, S::kBitArrowTaken},
    {S::kArrow, S::kLocation, S::kArrow, S::kBitArrowTaken},
};

// The sway of the plants and branches: window, pivot (pixels), angles, easing, phase.
constexpr sSwingRow kSways[] = {
    {S::kLocation, 119, PixelPivot(851, 653), 0.01f, -0.06f, 102, 0.0f},
    {S::kLocation, 120, PixelPivot(875, 676), 0.06f, -0.02f, 102, 0.5f},
    {S::kLocation, 121, PixelPivot(1193, 614), 0.04f, -0.01f, 105, 0.0f},
    {S::kLocation, 122, PixelPivot(-160, 481), -0.04f, 0.01f, 105, 0.0f},
    {S::kLocation, 124, PixelPivot(-128, 898), 0.05f, -0.03f, 102, 0.0f},
    {S::kLocation, 104, PixelPivot(401, 140), -0.05f, 0.0f, 102, 0.0f},
    {S::kLocation, 106, PixelPivot(649, 169), -0.04f, 0.0f, 102, 0.8f},
    {S::kLocation, 108, PixelPivot(519, 198), -0.05f, 0.0f, 102, 0.4f},
    {S::kLocation, 105, PixelPivot(353, 222), -0.02f, 0.0f, 102, 0.3f},
};

// Where the arrow flies: window 135's place towards this point, the curve's share of the way.
const Vec2 kFlightTarget = {-0.4889f, 0.4368f};
// 0 is the arrow's own place and 1 the target; the last three carry the flight up to 12% beyond
// it. The gaps shrink from 0.6 to 0.03.
constexpr float kFlightShares[S::kFlightPoints] = {0.0f, 0.6f, 0.8f, 0.92f, 1.0f, 1.06f, 1.09f, 1.12f};

// CrossbowAppears and SlideCrossbow hold these two windows back; they get their own fades once the
// crossbow has arrived.
bool IsString(int id)
{
    return id == S::kDrawnStringA || id == S::kDrawnStringB;
}

} // namespace

cScene51::cScene51() : cHandBuiltScene(51, L"data/scene51/")
{
    SetFootstepSurface(0);
    // The ball's mesh goes with the group.
    ResetOnRelease(m_ballRipple);
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    // These helpers are locals of the constructor, so the hint rows must capture them by value; a
    // reference would dangle by the time a hint is asked for.
    auto found = [this](int item) { return IsItemFound(item); };
    auto used = [this](int item) { return IsItemUsed(item); };
    // True between mounting the crossbow and laying the arrow. kBitRaised then splits that time
    // between the last two hint rows.
    auto arrowInBag = [=] { return used(kCrossbow) && found(kArrow) && !used(kArrow); };
    const sHintReply crescent = sHintReply::Pixel(221, 125);
    SetHints({
        {kLocation, [=] { return !found(kArrow); }, sHintReply::Pixel(277, 562)},
        {kLocation, [=] { return found(kCrossbow) && !used(kCrossbow); }, crescent},
        {kLocation, [=, this] { return arrowInBag() && !GetBit(kBitRaised); }, crescent},
        {kLocation, [=, this] { return arrowInBag() && GetBit(kBitRaised); }, sHintReply::Pixel(568, 428)},
    });
}

// --- Start ---

void cScene51::Start()
{
    StartPrologue(kAmbience, GetPrivateEvent(kBack));
    // Must run before anything slides, because it takes the windows' present positions as their
    // home.
    TakeCrossbowPlaces();
    // A flag left true would make DryShot return at once.
    m_busy = false;
    m_arrowPickUpWasOn = false;
    for (int id : kCrossbowWindows) {
        SetComponentAlpha(kLocation, id, 0.0f);
        SetFilterOf(Component(kLocation, id), kLinear);
    }
    // LayArrow sets kBitShot more than three seconds before the crescent is collected. A player
    // who left in between gets the crescent here, since the shot cannot be repeated.
    if (GetBit(kBitShot) && !IsItemFound(kCrescent))
        PostSharedLater(EVT_COLLECT_ITEM, Component(kLocation, kCrescent), -1, 1.0f);
    PostStep(kBallTurn);
    StartSways();
    PostStep(kLightCycleA, 0.0f, kFirstLeftLight);
    PostStep(kLightCycleB, 0.0f, kFirstRightLight + 1);
    // The crossbow starts each visit invisible, so it has to be raised again even though
    // kBitMounted is kept.
    SetBit(kBitRaised, false);
}

// The crossbow's home and slid-away places and the arrow's flight, from where Init put them.
void cScene51::TakeCrossbowPlaces()
{
    iGUIComponent* a = Component(kLocation, kCrossbowA);
    // The way from crossbow window A's home to its slid-away place. Without that window the offset
    // is zero and the slide goes nowhere.
    const Vec2 offset = a ? pixelToWorld(-11, 518) - *a->GetPosition() : Vec2{};
    for (size_t i = 0; i < kCrossbowWindows.size(); ++i) {
        iGUIComponent* w = Component(kLocation, kCrossbowWindows[i]);
        m_home[i] = w ? *w->GetPosition() : Vec2{};
        // One shared offset keeps the parts in the same relation to each other while they slide.
        m_slidAway[i] = m_home[i] + offset;
    }
    iGUIComponent* arrow = Component(kLocation, kArrowOnCrossbow);
    const Vec2 p0 = arrow ? *arrow->GetPosition() : Vec2{};
    // Share 0 gives p0 and share 1 the target. With p0.x = 0.0111 and the target at -0.4889, share
    // 0.6 gives 0.0111 - 0.5 * 0.6 = -0.2889 and share 1.12 gives -0.5489.
    for (int i = 0; i < kFlightPoints; ++i)
        m_flight[static_cast<size_t>(i)] = p0 - (p0 - kFlightTarget) * kFlightShares[i];
}

void cScene51::StartSways()
{
    StartSwings(kSways, [this](int view, int id) { return Component(view, id); });
    if (cGUITransform* t = TransformOf(Component(kLocation, 106)))
        t->Scale({1.0f, 1.0f}, {1.08f, 1.08f}, 0.0f, -1, 0, 0.0f);
}

void cScene51::Update()
{
    m_ballRipple.UpdateLongWave();
}

// --- Events ---

void cScene51::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kBack:
        GoToScene(36);
        break;
    case kCrossbowAppear:
        CrossbowAppears(param);
        break;
    case kCrescentClick:
        ClickCrescent(data, param);
        break;
    case kRaise:
        // Closes the spot and the exit for the whole shot; the exit comes back in
        // kCrescentCollect.
        Enable(kLocation, kCrescentSpot, false);
        Enable(kLocation, kExit, false);
        PostStep(kSlideUp);
        break;
    case kArrowFlight:
        FlyArrow();
        break;
    case kArrowVanish:
        Fade(kArrowOnCrossbow, 1.0f, 0.0f, 0.024f);
        break;
    case kCrescentHit:
        if (cGUITransform* t = TransformOf(Component(kLocation, kCrescentWindow)))
            t->ScaleAboutPoint(pixelToWorld(231, 149), {1.0f, 1.0f}, {1.0f, 0.703125f}, 0.15f, -1, 13, 0.0f);
        // The delay equals the squash above, so the fall starts when it is done.
        PostStep(kCrescentFall, 0.15f);
        break;
    case kCrescentFall: {
        iGUIComponent* c = Component(kLocation, kCrescentWindow);
        if (cGUITransform* t = TransformOf(c))
            t->Move(*c->GetPosition(), pixelToWorld(77, 416), 1.5f, -1, 121, false, 0.0f);
        // Everything ends together 1.5 seconds from here: the fade at 1.1 + 0.4, the crossbow's at
        // 1.3 + 0.2, the move and the growth after their full 1.5. Change one time and the others
        // must follow.
        PostStep(kCrescentFade, 1.1f);
        PostStep(kCrossbowFade, 1.3f);
        PostStep(kCrescentGrow);
        PostStep(kCrescentCollect, 1.5f);
        break;
    }
    case kCrescentFade:
        Fade(kCrescentWindow, -1.0f, 0.0f, 0.4f, kSlide);
        break;
    case kCrescentGrow: {
        iGUIComponent* c = Component(kLocation, kCrescentWindow);
        if (cGUITransform* t = TransformOf(c)) {
            const Vec2 size = *c->GetSize();
            t->SizeTo(size, size * 3.0f, 1.5f, -1, 121, 0.0f);
        }
        break;
    }
    case kCrossbowFade:
        for (int id : kCrossbowWindows)
            Fade(id, -1.0f, 0.0f, 0.2f, kSlide);
        break;
    case kCrescentCollect:
        CollectItem(Component(kLocation, kCrescent), -1);
        Enable(kLocation, kExit, true);
        // Ends the rotation begun in CrossbowAppears, which would otherwise go on under the
        // invisible windows.
        for (int id : kCrossbowWindows)
            if (cGUITransform* t = TransformOf(Component(kLocation, id)))
                t->StopAll();
        break;
    case kStringRelease:
        Fade(kDrawnStringA, -1.0f, 0.0f, 0.15f);
        Fade(kDrawnStringB, -1.0f, 0.0f, 0.15f);
        // Half of the 0.15 fade, so the two strings cross over without a gap.
        PostStep(kReleasedStringIn, 0.075f);
        break;
    case kReleasedStringIn:
        Fade(kReleasedString, -1.0f, 1.0f, 0.15f);
        break;
    case kHolderRecoil: {
        iGUIComponent* h = Component(kLocation, kHolder);
        if (cGUITransform* t = TransformOf(h))
            t->Move(*h->GetPosition(), pixelToWorld(693, 598), 0.1f, -1, kSlide, false, 0.0f);
        break;
    }
    case kSlideUp:
        SlideUp();
        break;
    case kReleasedStringOut:
        Fade(kReleasedString, -1.0f, 0.0f, 0.2f);
        PostStep(kDrawnStringIn, 0.1f);
        break;
    case kDrawnStringIn:
        Fade(kDrawnStringA, -1.0f, 1.0f, 0.2f);
        Fade(kDrawnStringB, -1.0f, 1.0f, 0.2f);
        // Waits out the string's fade. From SlideUp to kRaised this makes 1.2 + 0.1 + 0.2 = 1.5
        // seconds.
        PostStep(kRaised, 0.2f);
        break;
    case kShot:
        Fade(kArrowOnCrossbow, -1.0f, 1.0f, 0.3f);
        // The arrow is fully visible after 0.3 and rests until 1.6. The recoil starts at 1.55 and
        // lasts 0.1, so it straddles the release.
        PostStep(kArrowFlight, 1.6f);
        PostStep(kStringRelease, 1.6f);
        PostStep(kHolderRecoil, 1.55f);
        break;
    case kArrowPickUpClick:
        Enable(kLocation, kArrow, false);
        TakePickUp(kArrow, -1);
        break;
    case kBallTurn:
        if (cGUITransform* t = TransformOf(Component(kLocation, kEnergyBall)))
            t->RotateAboutPivot(pixelToWorld(518, 203), 0.0f, 2.0f * std::numbers::pi_v<float>, 150.0f, -1, 0, 0.0f);
        // Posts itself after exactly one full turn; the end angle looks the same as 0, so the
        // restart does not show.
        PostStep(kBallTurn, 150.0f);
        break;
    case kLightCycleA:
        LightCycleA(param);
        break;
    case kLightCycleB:
        LightCycleB(param);
        break;
    case kDryShot:
        DryShot();
        break;
    case kDryDraw:
        RestartSound(kSoundDryShot);
        Fade(kReleasedString, -1.0f, 0.0f, 0.2f);
        PostStep(kDryDrawn, 0.1f);
        break;
    case kDryDrawn:
        Fade(kDrawnStringA, -1.0f, 1.0f, 0.2f);
        Fade(kDrawnStringB, -1.0f, 1.0f, 0.2f);
        // The -1 is DryBlink's starting count.
        PostStep(kDryBlink, 0.1f, -1);
        break;
    case kDryBlink:
        DryBlink(data, param);
        break;
    case kDrySlideAway:
        RestartSound(kSoundDown);
        SlideCrossbow(true, false);
        PostStep(kDryArrived, 1.2f);
        break;
    case kDryArrived:
        PostStepNextFrame(kDryShotDone);
        break;
    case kArrowSlotClick:
        LayArrow();
        break;
    case kRaised:
        // Moves the hint on to its last row; only now can the arrow be laid.
        SetBit(kBitRaised);
        Enable(kLocation, kArrowSlot, true);
        Sparkle(m_slotSparkle);
        break;
    case kDryShotDone:
        DryShotDone();
        break;
    case kGladeClick:
        // Until the crossbow is mounted, a click on the glade with it in hand counts as a click on
        // the crescent; with anything else it is ignored.
        if (!GetBit(kBitMounted) && IsHolding(kCrossbow))
            PostStep(kCrescentClick, 0.0f, param, data);
        break;
    case kFigure1:
    case kFigure2:
    case kFigure3:
        FoundFigure(k, data);
        break;
    default:
        break;
    }
}

// --- The crossbow ---

void cScene51::ClickCrescent(void*, int)
{
    // Mounted on an earlier click: the crossbow is no longer in the hand, so only the arrow
    // decides between the real shot and the dry one.
    if (GetBit(kBitMounted)) {
        if (IsItemFound(kArrow)) {
            RestartSound(kSoundUp);
            PostStep(kRaise);
        } else {
            PostStep(kDryShot);
        }
        return;
    }
    if (IsHolding(kCrossbow)) {
        SetBit(kBitMounted);
        // The glade served only for mounting and would now only catch clicks.
        Enable(kLocation, kGlade, false);
        UseHeldItem();
        PostStep(IsItemFound(kArrow) ? kRaise : kDryShot);
        return;
    }
    ShowComment(L"hint0");
}

void cScene51::CrossbowAppears(int param)
{
    for (int id : kCrossbowWindows) {
        // The arrow and the drawn string stay invisible here; they appear in later steps, when the
        // crossbow is in place.
        if (id != kArrowOnCrossbow && !IsString(id))
            Fade(id, 0.0f, 1.0f, 0.3f, kSlide);
        // 1 means a dry shot, which gets no rotation, as its path has no step that would stop one.
        if (param == 1)
            continue;
        if (cGUITransform* t = TransformOf(Component(kLocation, id))) {
            t->RotateAboutPivot(pixelToWorld(750, 738), 0.0f, -0.04f, kForever, -1, 102, 0.0f);
            // Enters the rotation at 1.8 on its timer instead of at its start.
            t->GetRotationTimer()->SetElapsed(1.8f);
        }
    }
}

// Every crossbow window but the drawn string (unless asked) between home and slid away.
void cScene51::SlideCrossbow(bool away, bool strings)
{
    for (size_t i = 0; i < kCrossbowWindows.size(); ++i) {
        if (IsString(kCrossbowWindows[i]) && !strings)
            continue;
        // Both ends come from the stored places, not from the present position, so repeated dry
        // shots cannot make the crossbow drift.
        if (cGUITransform* t = TransformOf(Component(kLocation, kCrossbowWindows[i])))
            t->Move(away ? m_home[i] : m_slidAway[i], away ? m_slidAway[i] : m_home[i], 1.2f, -1, kSlide, false,
                    0.0f);
    }
}

void cScene51::SlideUp()
{
    // Any param but 1 gives the rotation as well as the fade.
    PostStep(kCrossbowAppear, 0.0f, -1);
    SlideCrossbow(false, false);
    PostStep(kReleasedStringOut, 1.2f);
}

void cScene51::LayArrow()
{
    if (!IsHolding(kArrow)) {
        ShowComment(L"hint1");
        return;
    }
    RestartSound(kSoundArrowLaid);
    // Set before the animation, so that leaving during the shot does not lose it: Start hands over
    // the crescent on the next visit.
    SetBit(kBitShot);
    UseHeldItem();
    PostStep(kShot);
    Enable(kLocation, kArrowSlot, false);
}

void cScene51::FlyArrow()
{
    iGUIComponent* arrow = Component(kLocation, kArrowOnCrossbow);
    cGUITransform* t = TransformOf(arrow);
    if (!t)
        return;
    // Ends the slide and the rotation, which would pull against the flight.
    t->StopAll();
    t->Scale({1.0f, 1.0f}, {0.1171875f, 0.1171875f}, 0.2f, -1, 110, 0.0f);
    // The first four points go in with the call and the other four below. They lie on one straight
    // line, so their spacing shapes the pace, not the path.
    t->MoveAlongBezier(*arrow->GetPosition(), m_flight[1], m_flight[2], m_flight[3], 0.2f, -1, 0, false, 0.0f);
    for (int i = 4; i < kFlightPoints; ++i)
        t->GetBezierCurve().AddPoint(m_flight[static_cast<size_t>(i)]);
    // 0.178571 is 0.2 / 1.12, the moment an even flight to share 1.12 would pass share 1, the
    // target. The arrow fades as the crescent is hit and is gone at about 0.2026, as the flight
    // ends.
    PostStep(kArrowVanish, 0.178571f);
    PostStep(kCrescentHit, 0.178571f);
}

void cScene51::DryShot()
{
    // A second click during the show would start the slide over; DryShotDone lifts the lock.
    if (m_busy)
        return;
    RestartSound(kSoundUp);
    m_busy = true;
    Enable(kLocation, kCrescentSpot, false);
    Enable(kLocation, kExit, false);
    iGUIComponent* pickUp = Component(kLocation, kArrow);
    // The arrow must not be picked up halfway through a show about lacking it. The flag makes
    // DryShotDone turn on only a pick-up that was on before.
    if (pickUp && pickUp->IsEnabled()) {
        m_arrowPickUpWasOn = true;
        pickUp->SetEnabled(false);
    }
    PostStep(kCrossbowAppear, 0.0f, 1);
    SlideCrossbow(false, false);
    PostStep(kDryDraw, 1.2f);
}

// The arrow blinks where it should lie, twice; then the drawn string gives way to the released one.
void cScene51::DryBlink(void* data, int param)
{
    // Called with -1, 0 and 1, 0.7 seconds apart. The first two blink the arrow, the second also
    // fades the drawn string, and the third brings the released string back and starts the slide
    // away. Counted from DryShot these fall at 1.4, 2.1 and 2.8 seconds, and the crossbow is away
    // at 4.0.
    if (param == -1 || param == 0) {
        Fade(kArrowOnCrossbow, 0.0f, 1.0f, 0.7f, 125);
        if (param == 0) {
            Fade(kDrawnStringA, -1.0f, 0.0f, 0.7f);
            Fade(kDrawnStringB, -1.0f, 0.0f, 0.7f);
        }
        PostStep(kDryBlink, 0.7f, param + 1, data);
        return;
    }
    PostStep(kDrySlideAway);
    Fade(kReleasedString, -1.0f, 1.0f, 0.7f);
}

void cScene51::DryShotDone()
{
    // Undoes each lock of DryShot and sparkles at the crescent, and at the arrow if it still lies
    // there.
    m_busy = false;
    Enable(kLocation, kCrescentSpot, true);
    Sparkle(m_crescentSparkle);
    Enable(kLocation, kExit, true);
    if (m_arrowPickUpWasOn) {
        Enable(kLocation, kArrow, true);
        Sparkle(m_arrowSparkle);
    }
}

// --- Ambience ---

void cScene51::LightCycleA(int c)
{
    int next = c - 1;
    switch (c) {
    case 113:
        next = 114;
        m_followingA = 115;
        break;
    case 114:
        next = 115;
        m_followingA = 113;
        break;
    case 115:
        next = 113;
        m_followingA = 114;
        break;
    default:
        break;
    }
    // The fades last 3.6 seconds but the next call comes after 2.16, so neighbouring fades overlap
    // and the light does not pulse in steps.
    Fade(next, -1.0f, 1.0f, 1.2f * 1.5f * 2.0f, kLightEasing);
    Fade(c, -1.0f, 0.0f, 1.2f * 1.5f * 2.0f, kLightEasing);
    PostStep(kLightCycleA, 1.2f * 1.5f * 1.2f, m_followingA);
}

// The same idea with fades of 3.0 and calls every 1.8 seconds, running 117, 116, 118, 117. An id
// outside the range ends the cycle, as nothing is posted. Against the 2.16 of the other cycle, the
// two fall in step only every 10.8 seconds.
void cScene51::LightCycleB(int c)
{
    if (c < kFirstRightLight || c > kFirstRightLight + 2)
        return;
    const int next = c == 118 ? 116 : c + 1;
    const int following = c == 116 ? 118 : c - 1;
    Fade(next, -1.0f, 1.0f, 2.0f * 1.5f, kLightEasing);
    Fade(c, -1.0f, 0.0f, 2.0f * 1.5f, kLightEasing);
    PostStep(kLightCycleB, 1.2f * 1.5f, following);
}

// --- Figures ---

void cScene51::FoundFigure(int k, void* data)
{
    // data must be the figure's iGUIComponent, because the cast below cannot check it.
    if (!data) {
        ReportMissingData(__LINE__);
        return;
    }
    const int figure = k == kFigure1 ? 14 : k == kFigure2 ? 28 : 29;
    PostCollectibleFound(static_cast<iGUIComponent*>(data), nullptr, figure);
    // Only this figure has rows in kRestore, so only it needs a bit to be shown as drawn on later
    // visits.
    if (k == kFigure2)
        SolveStep(kBitFigure2);
}

// --- Helpers ---

void cScene51::Fade(int id, float from, float to, float seconds, int easing)
{
    FadeComponent(Component(kLocation, id), from, to, seconds, -1, easing);
}

// The queue gets the record's address, so the record must outlive the event: pass a member, not a
// local. A record without a target posts nothing.
void cScene51::Sparkle(cSparkleInfo& record)
{
    if (record.target)
        cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &record, -1, 0.0f);
}
