/*
 * Runs a garden with three close-ups, where two placed figures make a column rise and give access
 * to a plate, and a rod and then a hook open the pond. Clicks, timers and delayed actions meet in
 * OnStep, and steps post further steps with PostStep. Start rebuilds a later visit by posting the
 * same steps that live play uses, with param telling an animated run from an instant one. Progress
 * sits in scene bits and item states, while Update moves stones, rocks, ripples, frog and fishing
 * line, partly from rest positions taken in Start.
 */
#include "game/scenes/scene29/cScene29.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/ease.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cMeshRipple.h"
#include "game/scenekit/sceneBuilderUtils.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenekit/sSwingRow.h"

#include <cmath>
#include <numbers>
#include <string>

using S = cScene29;

namespace {

constexpr int kAmbience = 105083;
constexpr int kGotoScene71 = 11017411;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kForever = 100000.0f;
constexpr int kRiseEasing = 104;

// A found cockoo stays in the bag: the garden no longer offers it on later visits.
constexpr sPickUp kPickUps[] = {{S::kCockoo, S::kGarden, S::kCockoo},
                                {S::kFormulaPlate, S::kTabletView, S::kFormulaPlate, S::kBitPlate}};

// The plate taken: the tablet is gone from the column and its spot is off.
constexpr sRestore kRestore[] = {
    {S::kBitPlate, S::kGarden, S::kTabletSpot, -1, 0},
    {S::kBitPlate, S::kGarden, S::kTablet, 0},
};

// One floating window: amplitudes, period (s) and phase (fraction of a cycle).
struct sFloat {
    float a, b, period, phase;
};
// Entry i drives component kFirstStone + i, so the order is fixed. A negative amplitude starts the
// movement the other way, and a phase of 1.2 equals 0.2, since the sine repeats after a full
// cycle.
constexpr sFloat kStoneFloat[S::kStoneCount] = {
    {0.5f, 20, 5.5f, 0.1f},  {-4, 12, 4.0f, 0.4f},    {0, 15, 6.5f, 0.65f},   {1, 15, 5.0f, 0.8f},
    {0.5f, 20, 5.5f, 0.8f},  {0.5f, 30, 6.0f, 0.3f},  {0.5f, 23, 6.5f, 0.65f}, {0.5f, 22, 4.5f, 1.2f},
    {0.5f, 19, 4.0f, 0.5f},  {0.5f, 15, 6.0f, 0.75f}, {0.5f, 20, 4.5f, 0.55f}, {-6, 25, 7.0f, 0.1f},
};
constexpr sFloat kRockFloat[S::kRockCount] = {
    {0, 30, 4.0f, 0.4f},    {0, 15, 6.5f, 0.65f},    {1, 15, 5.0f, 0.8f},    {0.5f, 25, 5.5f, 0.8f},
    {0.5f, 30, 6.0f, 0.3f}, {0.5f, 15, 6.5f, 0.65f}, {0.5f, 22, 4.5f, 1.2f}, {0.5f, 25, 4.0f, 0.5f},
    {0.5f, 18, 6.0f, 0.75f}, {0.5f, 23, 4.5f, 0.55f},
};

constexpr sSwingRow kSways[] = {
    {S::kGarden, 108, {0.8307f, 0.0188f}, 0.01f, 0, 102},
    {S::kGarden, 109, {0.6397f, -0.0188f}, -0.015f, 0, 102},
    {S::kGarden, 110, {0.3736f, 0.2849f}, 0.02f, 0, 102},
    {S::kGarden, 127, {0.8142f, 0.4954f}, 0.03f, 0, 102},
    {S::kGarden, 149, {-0.8848f, -0.336f}, -0.07f, 0, 102},
    {S::kGarden, 150, {-0.9404f, -0.3045f}, -0.08f, 0, 101},
    {S::kGarden, 153, {0.6247f, -0.4052f}, 0, 0.07f, 102},
    {S::kGarden, 154, {0.6443f, -0.3962f}, 0, -0.09f, 101},
    {S::kGarden, 168, {-1.0231f, 0.0383f}, -0.01f, 0, 102},
    {S::kGarden, 170, {-1.0216f, 0.2729f}, 0.01f, 0, 101},
    {S::kGarden, 107, {-1.0216f, 0.2729f}, 0.01f, 0, 101},
    {S::kGarden, 106, {-1.0216f, 0.2729f}, -0.015f, 0.015f, 101},
    {S::kGarden, 169, {-1.0216f, 0.2729f}, -0.015f, 0.015f, 101},
};

float Lerp(float a, float b, float t)
{
    return (1.0f - t) * a + t * b;
}

// From the current alpha to the target; a duration of zero or less applies at once.
void FadeTo(iGUIComponent* c, float to, float seconds, int easing)
{
    if (!c)
        return;
    // A restore relies on this branch: SocketFilled passes m - 0.2, which is -0.2 when m is 0, and
    // the light must then take its alpha at once.
    if (seconds <= 0.0f) {
        c->SetAlpha(to);
        return;
    }
    if (cGUITransform* t = c->GetTransform())
        t->Fade(-1.0f, to, seconds, -1, easing, 0.0f, false);
}

void MoveTo(iGUIComponent* c, const Vec2& to, float seconds, int easing)
{
    if (!c)
        return;
    const Vec2 from = *c->GetPosition();
    if (seconds <= 0.0f) {
        c->SetPosition(to);
        return;
    }
    if (cGUITransform* t = c->GetTransform())
        t->Move(from, to, seconds, -1, easing, false, 0.0f);
}

// Shown from alpha 0, faded in.
void FadeIn(iGUIComponent* c, float seconds)
{
    if (!c)
        return;
    // Alpha goes to 0 before the window becomes visible, otherwise it could flash up at its old
    // alpha.
    c->SetAlpha(0.0f);
    c->SetVisible(true);
    FadeTo(c, 1.0f, seconds, kRiseEasing);
}

void SetCorners02(iGUIComponent* c, float u0, float u2, float v)
{
    if (!c)
        return;
    c->SetCornerUV(0, {u0, v});
    c->SetCornerUV(2, {u2, v});
}

} // namespace

cScene29::cScene29() : cHandBuiltScene(29, L"data/scene29/")
{
    OwnEventTimer(&m_wipeTimer);
    OwnEventTimer(&m_grassTimer);
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    SetFootstepSurface(0);
    // The marker, the ripples and the builders were the visit's; the kit ends them with it.
    ResetOnRelease(m_rod);
    ResetOnRelease(m_ripples);
    ResetOnRelease(m_builders);
    for (iGUIComponent** window : {&m_frog, &m_string, &m_ripple})
        ResetOnRelease(*window);
    SetHintRows();
}

cScene29::~cScene29() = default;

// --- Init, Start, Release ---

void cScene29::Init()
{
    // The sound ids must run without a gap from kPondRefusal to kColumnRises, because each id is
    // also its file name; a new sound needs both an id in this range and a matching .ogg.
    for (int id = kPondRefusal; id <= kColumnRises; ++id)
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSceneTexts();
    m_builders.fill(nullptr);
    m_ripples.fill(nullptr);
    m_rod = nullptr;
    m_sparkles.fill(cSparkleInfo{1.0f, 0.0f, 0.0f, 0, nullptr, nullptr, 0.9f, 1.0f});
    if (!m_offsetsTaken) {
        m_offsetsTaken = true;
        m_cometOffset = pixelSizeToWorld(408, -39);
        m_rockOffset = pixelSizeToWorld(378, 189);
        m_crescentOffset = pixelSizeToWorld(381, -53);
    }
    AddSceneGroup(kGarden);
    BuildGarden();
}

void cScene29::Start()
{
    StartPrologue(kAmbience, GetPrivateEvent(kBack));
    StartSways();
    PostStep(kGrassStart);
    PostStep(kRayPulse);

    const bool saturn = GetBit(kBitSaturn);
    const bool crescent = GetBit(kBitCrescent);
    if (saturn)
        PostStep(kCometFilled);
    if (crescent)
        PostStep(kCrescentFilled);
    // With both figures placed the column is put up, its top's texture already in the finished
    // state; otherwise it goes to its lowered place. Posted without the param of 1 that live play
    // passes, these steps jump to their end state.
    if (saturn && crescent) {
        PostStep(kColumnRevealed);
        PostStep(kColumnRise);
    } else {
        PostStep(kColumnLow);
    }
    // The column's rise, run at once above, offered the tablet's spot again.
    RestoreFromRecord();
    // The kit only disables a taken pick-up; these are not drawn again either.
    for (const sPickUp& row : kPickUps)
        if (IsTaken(row))
            Show(row.view, row.id, false);

    PostStep(kFrogPulse, 2.0f);
    m_frogTimer.Reset();
    // 0.7 is the length of one pulse in UpdateFrog, so the frog starts with its pulse spent and
    // waits for kFrogPulse, two seconds away.
    m_frogTimer.SetElapsed(0.7f);
    m_frog = Component(kGarden, kFrog);
    m_string = Component(kGarden, kLine);
    m_ripple = Component(kGarden, kFloatRipple);
    // The inverses of this size turn a world distance into a share of the line's width or height,
    // which UpdateFloat needs as texture coordinates.
    const Vec2 string = pixelSizeToWorld(64, 512);
    m_stringWidthFactor = 1.0f / string.x;
    m_stringHeightFactor = 1.0f / string.y;

    const bool rodUsed = IsItemUsed(kFishingRod);
    if ((IsItemFound(kFishingRod) && !rodUsed) ||
        (rodUsed && IsItemFound(kHookAndString) && !IsItemUsed(kHookAndString)))
        SetMapInterest(kInterestPond);
    // For this step and kPondOpened a param of 1 means instantly, the reverse of the column steps,
    // where 1 means animated.
    if (GetBit(kBitRod))
        PostStep(kRodShown, 0.0f, 1);
    if (GetBit(kBitHook))
        PostStep(kPondOpened, 0.0f, 1);
    if (IsItemFound(kClockHand1)) {
        Enable(kGarden, kPondSpot, false);
        ClearMapInterest(kInterestPond);
        Show(kGarden, kPondLight, false);
    }

    // Floating adds an offset to these centres and not to the current ones, so the movement cannot
    // build up into a drift. They must be read before the first Update shifts anything.
    for (int i = 0; i < kStoneCount; ++i)
        if (iGUIComponent* c = Component(kGarden, kFirstStone + i))
            m_stoneRest[static_cast<size_t>(i)] = c->GetCentre();
    for (int i = 0; i < kRockCount; ++i)
        if (iGUIComponent* c = Component(kCometView, kFirstRock + i))
            m_rockRest[static_cast<size_t>(i)] = c->GetCentre();
}

void cScene29::StartSways()
{
    StartSwings(kSways, [this](int view, int id) { return Component(view, id); });
}

// --- Update and the ambient motion ---

void cScene29::Update()
{
    const float clock = SceneClock();
    FloatStones(clock);
    FloatCloseUpRocks(clock);
    for (cMeshRipple* ripple : m_ripples)
        if (ripple)
            ripple->UpdateLongWave();
    UpdateFrog();
    if (GetBit(kBitHook))
        UpdateFloat();
}

void cScene29::FloatStones(float clock)
{
    for (int i = 0; i < kStoneCount; ++i) {
        const sFloat& f = kStoneFloat[i];
        // The sine is halved, so it swings between -0.5 and 0.5. A stone with b = 20 moves at most
        // 20 * 0.5 * 0.00075 = 0.0075 world units from its rest point along y, to each side once
        // per period.
        const float w = std::sin(kTwoPi * clock / f.period + kTwoPi * f.phase) / 2.0f;
        if (iGUIComponent* c = Component(kGarden, kFirstStone + i))
            c->SetCentre(m_stoneRest[static_cast<size_t>(i)] + Vec2{f.a * w * 0.00075f, f.b * w * 0.00075f});
    }
}

void cScene29::FloatCloseUpRocks(float clock)
{
    // The position depends on the clock alone, so the rocks can be left out while the close-up is
    // shut and are right again on the first frame it is open.
    if (!IsViewOpen(kCometView))
        return;
    const float t = clock * 1.35f;
    for (int i = 0; i < kRockCount; ++i) {
        const sFloat& f = kRockFloat[i];
        const float w = std::sin(kTwoPi * t / f.period + kTwoPi * f.phase) / 2.0f;
        if (iGUIComponent* c = Component(kCometView, kFirstRock + i))
            c->SetCentre(m_rockRest[static_cast<size_t>(i)] + Vec2{f.a * w * 0.00065f, f.b * w * 0.00065f});
    }
}

// One pulse lasts 0.7 seconds and goes out and back: c falls from 1 to 0 at the half and climbs to
// 1 again. Corner 0 thus goes from (-0.6, 1.6) through (0, 1) and back; at 0.175 seconds a is
// 0.525 and c is 0.5, giving (-0.3, 1.3). Afterwards nothing changes until kFrogPulse resets the
// timer.
void cScene29::UpdateFrog()
{
    if (m_frogTimer.GetElapsed() > 0.7f)
        return;
    m_frogTimer.Update();
    float a = 0.7f - m_frogTimer.GetElapsed();
    if (a < 0.35f)
        a = 0.7f - a;
    const float c = 2.0f * a / 0.7f - 1.0f;
    if (m_frog)
        m_frog->SetCornerUV(0, {-0.6f * c, 1.0f + 0.6f * c});
}

void cScene29::UpdateFloat()
{
    cWindow* marker = m_rod ? m_rod->GetWindow() : nullptr;
    if (!marker)
        return;
    const Vec2 p = marker->GetCentre();
    if (m_ripple)
        m_ripple->SetCentre({p.x + 0.01f, p.y});
    // The marker is measured against the point (0.2909, -0.3676), where the line is undistorted:
    // dx and dy are 0 and the corners get (0, 1) and (1, 1). Away from it, u shears the picture
    // sideways and v stretches it, so the line follows the marker.
    const float dx = p.x - 0.2909f;
    const float dy = p.y + 0.3676f;
    const float u = 2.0f * m_stringWidthFactor * dx;
    SetCorners02(m_string, -u, 1.0f - u, 1.0f + 2.0f * m_stringHeightFactor * dy);
}

void cScene29::GrassStep()
{
    const float e = Ease(m_grassTimer.GetProgress() + 0.035f, 101, 100000.0f);
    if (iGUIComponent* grass = Component(kGarden, 151)) {
        // Corners 1 and 3 move by the same amount, so the picture's width stays 1 while that edge
        // sways: at e = 0.5 they are at 0 and 1, at e = 1 at 0.02 and 1.02. The two windows below
        // sway the opposite way, twice as far.
        grass->SetCornerUV(1, {Lerp(-0.02f, 0.02f, e), 0.0f});
        grass->SetCornerUV(3, {Lerp(0.98f, 1.02f, e), 0.0f});
    }
    for (int id : {155, 156})
        if (iGUIComponent* grass = Component(kGarden, id)) {
            grass->SetCornerUV(1, {Lerp(0.04f, -0.04f, e), 0.0f});
            grass->SetCornerUV(3, {Lerp(1.04f, 0.96f, e), 0.0f});
        }
}

void cScene29::RayPulse(int param)
{
    const bool bright = param != 0;
    for (int id : {107, 170})
        FadeTo(Component(kGarden, id), bright ? 0.8f : 0.3f, 3.0f, 0);
    for (int id : {106, 169})
        FadeTo(Component(kGarden, id), bright ? 1.0f : 0.4f, 4.5f, 0);
    // Each pulse posts the next with the param flipped, so one post in Start keeps it going. The
    // next comes after 3.75 seconds, before the 4.5 second fades have ended; FadeTo starts from
    // the current alpha, so the turn shows no jump.
    PostStep(kRayPulse, 3.75f, bright ? 0 : 1);
}

// --- The column and the tablet ---

void cScene29::PlaceFigure(int item, int sound, int bit, int filledStep, const wchar_t* hint)
{
    if (!IsHolding(item)) {
        ShowComment(hint);
        return;
    }
    RestartSound(sound);
    // The bit must be set before the filled step, since SocketFilled looks at both bits to see
    // whether this was the second figure.
    SetBit(bit);
    UseHeldItem();
    PostStep(filledStep, 0.0f, 1);
}

// A param of 1 stands for a figure just placed: the fades take time, the close-up closes after a
// second, and the second figure, whichever it is, raises the column. Other values restore an
// earlier visit, doing just the last part without delay.
void cScene29::SocketFilled(bool comet, int param)
{
    float m = 0.0f;
    if (param == 1) {
        m = 1.0f;
        PostSharedLater(EVT_ZOOM_CLOSE, nullptr, -1, 1.0f);
        if (GetBit(kBitSaturn) && GetBit(kBitCrescent)) {
            ClearMapInterest(kInterestSockets);
            PostStep(kColumnRise, 1.0f, 1);
            RestartSound(kColumnRises);
        }
    }
    const int view = comet ? kCometView : kCrescentView;
    Enable(kGarden, comet ? kCometSpot : kCrescentSpot, false);
    Enable(view, comet ? kCometSocket : kCrescentSocket, false);
    Show(view, comet ? kComet : kMoon, true);
    Show(kGarden, comet ? kCometInColumn : kMoonInColumn, true);
    FadeTo(Component(kGarden, comet ? 145 : 146), 0.6f, m, kRiseEasing);
    FadeTo(Component(view, comet ? kCometLight : kMoonLight), 0.6f, m - 0.2f, kRiseEasing);
}

namespace {

// The others keep their offsets from the lead, which goes to the target.
void MoveWithLead(iGUIComponent* lead, std::initializer_list<iGUIComponent*> others, const Vec2& target,
                  float seconds, int easing)
{
    if (!lead)
        return;
    // The shift is taken before anything moves. With the lead at (0.1, 0.2) and a target of (0.1,
    // 0.5), each follower moves by (0, 0.3). Without a lead nothing moves, and a lead already at
    // its target gives a shift of zero.
    const Vec2 shift = target - *lead->GetPosition();
    for (iGUIComponent* c : others)
        if (c)
            MoveTo(c, *c->GetPosition() + shift, seconds, easing);
    MoveTo(lead, target, seconds, easing);
}

} // namespace

void cScene29::ColumnRises(int param)
{
    float m = 0.0f;
    if (param == 1) {
        m = 2.0f;
        // The wipe belongs to live play; a restored column gets the same end state from
        // kColumnRevealed.
        PostStep(kWipeStart);
    }
    PostStep(kLeftPartOut, 0.0f, param);
    PostStep(kRightPartOut, 0.0f, param);
    MoveWithLead(Component(kGarden, kColumnTop),
                 {Component(kGarden, 137), Component(kGarden, kColumn), Component(kGarden, kTablet)},
                 pixelToWorld(385, 388), m, 0);
    if (iGUIComponent* shadow = Component(kGarden, kColumnShadow)) {
        shadow->SetAlpha(0.0f);
        FadeTo(shadow, 1.0f, m, 0);
    }
    // The delay equals the time of the move, so the tablet's spot is not offered until the column
    // has come up.
    PostStep(kTabletSpotOn, m);
}

void cScene29::PartOut(bool right, int param)
{
    const float m = param == 1 ? 2.0f : 0.0f;
    if (right) {
        MoveWithLead(Component(kGarden, 138), {Component(kGarden, kCometInColumn), Component(kGarden, 147)},
                     kRightPartOutAt, m, kRiseEasing);
        FadeTo(Component(kGarden, 143), 0.0f, m, 0);
    } else {
        MoveWithLead(Component(kGarden, 140), {Component(kGarden, kMoonInColumn), Component(kGarden, 148)},
                     kLeftPartOutAt, m, kRiseEasing);
        FadeTo(Component(kGarden, 144), 0.0f, m, 0);
    }
}

void cScene29::WipeStep()
{
    const float e = Ease(m_wipeTimer.GetProgress(), kRiseEasing, 2.0f);
    // The resulting v runs from 1 at e = 0 through 1.35 at 0.5 to 1.7 at 1. The 2 seconds given to
    // Ease match the timer of kWipeStart and the rise in ColumnRises, so change them together.
    const float d = Lerp(0.0f, -0.7f, e);
    SetCorners02(Component(kGarden, kColumnTop), 0.0f, 1.0f, 1.0f - d);
}

void cScene29::TakePlate(void* data, int param)
{
    SolveStep(kBitPlate);
    ClearMapInterest(kInterestTablet);
    cEventQueue::Instance().Post(EVT_COLLECT_ITEM, data, param, 0.0f);
    CloseCloseUp();
}

// --- The pond ---

void cScene29::PondClicked()
{
    // The pond takes the rod first, then the hook. Each success returns early, so the refusal
    // sound at the end is heard only with a hint: hint5 for a hook offered before the rod, hint3
    // for anything else at that stage, hint4 once the rod is in.
    if (!GetBit(kBitRod)) {
        if (IsHolding(kFishingRod)) {
            RestartSound(kRodPlaced);
            SetBit(kBitRod);
            UseHeldItem();
            if (!IsItemFound(kHookAndString))
                ClearMapInterest(kInterestPond);
            PostStep(kRodShown);
            return;
        }
        ShowComment(IsHolding(kHookAndString) ? L"hint5" : L"hint3");
    } else {
        if (IsHolding(kHookAndString)) {
            RestartSound(kHookPlaced);
            SetBit(kBitHook);
            SetMapInterest(kInterestPond);
            UseHeldItem();
            PostStep(kPondOpened);
            return;
        }
        ShowComment(L"hint4");
    }
    RestartSound(kPondRefusal);
}

void cScene29::ShowRod(int param)
{
    FadeIn(Component(kGarden, kRodWindow), param == 1 ? 0.0f : 0.5f);
}

void cScene29::OpenPond(int param)
{
    if (iGUIComponent* pond = Component(kGarden, kPondSpot)) {
        // The click event is replaced, so from here on the spot leads to the other scene and its
        // clicks no longer reach PondClicked.
        pond->SetClickEvent(kGotoScene71);
        pond->SetHoverEvent(EVT_CURSOR_ZOOM);
        pond->SetDragOverEvent(EVT_CURSOR_ZOOM);
        pond->SetEventTag(-1);
    }
    const float m = param == 1 ? 0.0f : 0.5f;
    for (int id : {kFloatRipple, kLine, kHookWindow})
        FadeIn(Component(kGarden, id), m);
}

// --- Events ---

void cScene29::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kBack:
        GoToScene(27);
        break;
    case kGrassStart:
        m_grassTimer.Start(kForever, 0.01f, GetPrivateEvent(kGrassTick), nullptr, -1, -1);
        break;
    case kGrassTick:
        GrassStep();
        break;
    case kColumnRevealed:
        // 1.7 is the v at which WipeStep ends, so a restored column top looks as it does after the
        // animation.
        SetCorners02(Component(kGarden, kColumnTop), 0.0f, 1.0f, 1.7f);
        break;
    case kOpenComet:
        SetMapInterest(kInterestSockets);
        OpenCloseUp(kCometView);
        break;
    case kOpenCrescent:
        SetMapInterest(kInterestSockets);
        OpenCloseUp(kCrescentView);
        break;
    case kOpenTablet:
        SetMapInterest(kInterestTablet);
        OpenCloseUp(kTabletView);
        break;
    case kPlaceSaturn:
        PlaceFigure(kSaturn, kSaturnPlaced, kBitSaturn, kCometFilled, L"hint1");
        break;
    case kPlaceCrescent:
        PlaceFigure(kCrescent, kCrescentPlaced, kBitCrescent, kCrescentFilled, L"hint2");
        break;
    case kCometFilled:
    case kCrescentFilled:
        SocketFilled(k == kCometFilled, param);
        break;
    case kRightPartOut:
    case kLeftPartOut:
        PartOut(k == kRightPartOut, param);
        break;
    case kColumnLow:
        MoveWithLead(Component(kGarden, kColumnTop),
                     {Component(kGarden, 137), Component(kGarden, kColumn), Component(kGarden, kTablet)},
                     kLoweredTop, 0.0f, 0);
        break;
    case kColumnRise:
        ColumnRises(param);
        break;
    case kTabletSpotOn:
        Enable(kGarden, kTabletSpot, true);
        // The event carries a pointer into a member array, which outlives this call; a local
        // object would be gone when the event is handled later.
        cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &m_sparkles[5], -1, 0.0f);
        break;
    case kWipeStart:
        m_wipeTimer.Start(2.0f, 0.01f, GetPrivateEvent(kWipeTick), nullptr, -1, -1);
        break;
    case kWipeTick:
        WipeStep();
        break;
    case kPlateTaken:
        TakePlate(data, param);
        break;
    case kPondClick:
        PondClicked();
        break;
    case kRayPulse:
        RayPulse(param);
        break;
    case kFrogPulse:
        m_frogTimer.Reset();
        // The next pulse follows after 1 to 7 seconds, longer than the 0.7 a pulse lasts, so one
        // has ended before the next resets the timer.
        PostStep(kFrogPulse, 4.0f + randomFloat(-3.0f, 3.0f));
        break;
    case kRodShown:
        ShowRod(param);
        break;
    case kPondOpened:
        OpenPond(param);
        break;
    case kFigure:
        PostCollectibleFound(data ? static_cast<iGUIComponent*>(data) : Component(kGarden, kFigureWindow), nullptr, 8);
        break;
    default:
        break;
    }
}

void cScene29::SetHintRows()
{
    // The rows below copy these two helpers with [=]. They outlive this function, so capturing the
    // helpers by reference would leave the conditions with dangling references.
    auto waiting = [this](int item) { return IsItemFound(item) && !IsItemUsed(item); };
    auto used = [this](int item) { return IsItemUsed(item); };
    constexpr Vec2 kPond{0.2924f, -0.2669f};
    // Within a view the rows stand in order of priority: a cockoo not yet found is hinted before
    // the pond, and the pond before the figures. A row without a condition closes each view's
    // list.
    SetHints({
        {kGarden, [this] { return !IsItemFound(kCockoo); }, sHintReply::World(-0.3045f, -0.2579f)},
        {kGarden, [=] { return waiting(kFishingRod) || (used(kFishingRod) && waiting(kHookAndString)); },
         sHintReply::World(kPond.x, kPond.y)},
        {kGarden, [=] { return waiting(kSaturn); }, sHintReply::Keep(-0.1496f, -0.1421f)},
        {kGarden, [=] { return waiting(kCrescent); }, sHintReply::Keep(-0.3706f, -0.097f)},
        {kGarden, [this] { return GetBit(kBitSaturn) && GetBit(kBitCrescent) && !GetBit(kBitPlate); },
         sHintReply::Keep(-0.1f, -0.0699f)},
        {kGarden, [=, this] { return used(kFishingRod) && used(kHookAndString) && !IsItemFound(kClockHand1); },
         sHintReply::Keep(kPond.x, kPond.y)},
        // Only the first open view is asked.
        {kGarden, nullptr, sHintReply::None()},
        {kCometView, [=] { return waiting(kSaturn); }, sHintReply::World(-0.0053f, 0.2428f)},
        {kCometView, nullptr, sHintReply::None()},
        {kCrescentView, [=] { return waiting(kCrescent); }, sHintReply::World(-0.0714f, 0.2022f)},
        {kCrescentView, nullptr, sHintReply::None()},
        {kTabletView, nullptr, sHintReply::World(-0.0429f, 0.1812f)},
    });
}
