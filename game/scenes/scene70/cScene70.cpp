/*
 * Runs a cable-car station where three parts are fitted and a handle then starts a ride to another
 * scene. Clicks and delayed actions arrive as numbered steps in OnStep, and most handlers post the
 * next step with a delay, so the pouring, the lamp flashes and the ride are chains of posted
 * steps. The record bits say what has been done, and Start rebuilds the look of the station from
 * them. Two flags add what the bits cannot tell: m_fuelReady that the pouring is over, and
 * m_shaking that Update must drive the ride's motion.
 */
#include "game/scenes/scene70/cScene70.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/ease.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/cUVScroller.h"
#include "game/scenekit/sceneUtils.h"

#include <algorithm>

namespace {

constexpr int kEaseInOut = 104;

// The windows that rock with the cabin, in the order they are moved.
constexpr int kCabin[] = {110, 111, 113, 114, 115, 116, 122, 123, 124, 117,  118,  119,  121,  125,  126,
                          127, 128, 129, 130, cScene70::kRune, 4800, 4801, 4802, 4804, 4805, 4806, 4807, 120, 112, 131};

// The landscape the ride zooms through: window and scale at the end of the ride.
struct sDepth {
    int id;
    float factor;
};
constexpr sDepth kLandscape[] = {{100, 1.01f}, {101, 1.14f}, {102, 1.01f}, {103, 1.16f},
                                 {105, 1.22f}, {106, 1.22f}, {104, 1.14f}};

// Converts a horizontal pixel length to world units. Start uses it for the bottom crops as well,
// so those amounts are on the horizontal scale too.
float Width(int pixels)
{
    return pixelSizeToWorld(pixels, 0).x;
}

// Shown from alpha 0 and faded in over the seconds; at once when there are none.
void FadeIn(iGUIComponent* c, float seconds, int easing)
{
    if (!c)
        return;
    c->SetVisible(true);
    // Restored parts come through here with no seconds and must stand at full alpha without a
    // fade.
    if (seconds <= 0.0f) {
        c->SetAlpha(1.0f);
        return;
    }
    c->SetAlpha(0.0f);
    FadeComponent(c, 0.0f, 1.0f, seconds, -1, easing);
}

void Turn(iGUIComponent* c, const Vec2& pivot, float from, float to, float seconds, int easing)
{
    if (cGUITransform* t = TransformOf(c))
        t->RotateAboutPivot(pivot, from, to, seconds, -1, easing, 0.0f);
}

// The fuel poured (its lamp lit, its place shut, the cap closed) and the ride taken once.
constexpr sRestore kRestore[] = {
    {cScene70::kBitFuel, cScene70::kStation, cScene70::kGreenLampFirst + 2, 1},
    {cScene70::kBitFuel, cScene70::kStation, cScene70::kFuelPlace, -1, 0},
    {cScene70::kBitFuel, cScene70::kStation, cScene70::kOpenCap, 0},
    {cScene70::kBitFuel, cScene70::kStation, cScene70::kClosedCap, 1, -1, 1.0f},
    {cScene70::kBitRidden, cScene70::kStation, cScene70::kRideAgain, -1, 1},
};

// The rune, once in the bag, is gone from the station.
constexpr sPickUp kPickUps[] = {
    {cScene70::kRune, cScene70::kStation, cScene70::kRune, -1, true},
};

} // namespace

cScene70::cScene70() : cHandBuiltScene(70, L"data/scene70/")
{
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    SetFootstepSurface(1);
    OwnEventTimer(&m_rideTimer);
    // A talk of this visit would still count as playing on the next one, whose video is new.
    StopDialogueOnRelease(kFairyDialogue);
    // The voice is registered by the builder's video, not by LoadSoundPath.
    UnloadSoundOnRelease(kFairyDialogue);
    ResetOnRelease(m_ripple);
    ResetOnRelease(m_builder);
    ResetOnRelease(m_handle);
    ResetOnRelease(m_stream);
    ResetOnRelease(m_fadeTarget);
    ResetOnRelease(m_shaking);
    ResetOnRelease(m_lampsBusy);
    // The part hints need an item that is found but not yet used, so a part still to be found
    // elsewhere gives none here. The last row holds only until the first ride is taken.
    SetHints({
        {kStation, [this] { return !IsItemFound(kRune); }, sHintReply::World(-0.1556f, -0.2097f)},
        {kStation, [this] { return IsItemFound(kFuel) && !IsItemUsed(kFuel); }, sHintReply::World(-0.3691f, -0.2654f)},
        {kStation, [this] { return IsItemFound(kGauge) && !IsItemUsed(kGauge); }, sHintReply::World(0.3676f, -0.106f)},
        {kStation, [this] { return IsItemFound(kHandleItem) && !IsItemUsed(kHandleItem); },
         sHintReply::World(0.0729f, -0.2022f)},
        {kStation,
         [this] {
             return !GetBit(kBitRidden) && IsItemUsed(kHandleItem) && IsItemUsed(kGauge) && IsItemUsed(kFuel);
         },
         sHintReply::World(0.0654f, -0.109f)},
    });
}

float cScene70::RideZoom(float p)
{
    // The zoom shrinks from 1 to 0.78. An eased value of 0.5, for example, gives 1 - 0.5 * 0.22 =
    // 0.89.
    return lerp(1.0f, kRideZoom, Ease(p, kRideEasing, 1.0f));
}

// --- Start ---

void cScene70::Start()
{
    cSoundEngine::Instance().PlaySfx(311000, 1.0f, 0.0f, 0.0f, 0, true);
    StartPrologue(105037, GetPrivateEvent(kBack));
    // Parts placed on an earlier visit go through the same steps as a fresh placement. The param 1
    // makes OnStep treat them as instant, so nothing fades in.
    if (GetBit(kBitHandle))
        PostStep(kHandleShown, 0.0f, 1);
    if (GetBit(kBitGauge))
        PostStep(kGaugeShown, 0.0f, 1);

    m_shaking = false;
    m_fuelReady = false;
    m_lastShakeTick = 0;
    m_stream = Station(kStream);
    // The prologue has applied the rows; the needle's fade and the map marks stay here.
    if (GetBit(kBitFuel)) {
        // The fuel bit is set at the click, before the pouring, so a visit that ended in mid-pour
        // counts as poured here.
        m_fuelReady = true;
        // The cross-fade reads its param differently from the part steps: -1 means timed and any
        // other value, such as this 0, means instant.
        PostStep(kCrossFadeOut, 0.0f, 0, Station(kFuelNeedle));
    }
    // RideTick leaves this layer zoomed, so a visit after a ride has to begin by putting it back
    // to scale 1.
    SetLayerTransform(kRideLayer, kRideLayer, 1.0f, {0.0f, 0.0f});
    if (GetBit(kBitRidden)) {
        ClearMapInterest(0);
    } else {
        SetMapInterest(0);
        if (AllPartsIn())
            PostEvent(EVT_SHOW_SPARKLE, 0.0f, -1, &m_handleSparkle);
    }

    struct sCrop {
        int id;
        int right;
        int bottom;
        int left;
    };
    // Pixels to cut from each cover's right, bottom and left edges. Window 121 has 0 for the
    // bottom, so that cut is skipped for it.
    constexpr sCrop kCovers[] = {{128, 27, 32, 31}, {127, 21, 34, 20}, {113, 12, 14, 9}, {121, 12, 0, 5}};
    for (const sCrop& c : kCovers) {
        iGUIComponent* w = Station(c.id);
        if (!w)
            continue;
        // The cuts come before the rocking step, which enlarges these same four windows, so the
        // amounts apply to their unenlarged size.
        cUVScroller crop(w);
        crop.CropRight(Width(c.right));
        if (c.bottom > 0)
            crop.CropBottomKeepU(Width(c.bottom));
        crop.CropLeft(Width(c.left));
    }

    PostStep(kRocking);
    m_lampsBusy = false;
    // One post each is enough, because Lightning posts its own step again after every flash.
    PostStep(kLightningA);
    PostStep(kLightningB);
    PostStep(kPartsCheck);
}

bool cScene70::AllPartsIn() const
{
    // This is true as soon as the last part is placed, even while the fuel is still pouring.
    // Whatever has to wait for the end of the pouring tests m_fuelReady instead.
    return GetBit(kBitHandle) && GetBit(kBitFuel) && GetBit(kBitGauge);
}

// --- Update and Release ---

void cScene70::Update()
{
    if (m_shaking)
        Shake();
    // The ripple is worked out only while the stream can be seen, which is from StreamOn until the
    // fade in PourEnd is over.
    if (m_stream && m_stream->GetAlpha() > 0.0f && m_ripple.GetMesh())
        m_ripple.UpdateLongWave();
}

// --- Events ---

void cScene70::OnStep(int k, void* data, int param)
{
    // Only the handle and gauge steps use this. The cross-fade steps get the raw param, where 1
    // has no special meaning.
    const bool instant = param == 1;
    switch (k) {
    case kBack:
        GoToScene(20);
        break;
    case kHandlePlaceClick:
        PlaceHandle();
        break;
    case kHandleShown:
        ShowHandle(instant);
        break;
    case kGaugeShown:
        ShowGauge(instant);
        break;
    case kGaugePlaceClick:
        PlaceGauge();
        break;
    case kHandleClick:
        HandleClick();
        break;
    case kFuelPlaceClick:
        PlaceFuel();
        break;
    case kHandleReady:
        Enable(kStation, kHandle, true);
        break;
    case kPourStart:
        PourStart();
        break;
    case kStreamOn:
        StreamOn();
        break;
    case kPourEnd:
        PourEnd();
        break;
    case kOpenCapOut:
        FadeComponent(Station(kOpenCap), -1.0f, 0.0f, 0.4f);
        // The closed cap starts to appear halfway through the open cap's 0.4 second fade, so the
        // two overlap.
        PostStep(kCapClosed, 0.2f);
        break;
    case kCapClosed:
        CapClosed();
        break;
    case kFuelPoured:
        FuelPoured();
        break;
    case kRide:
        Ride();
        break;
    case kRideTick:
        RideTick();
        break;
    case kFadeOut:
        FadeToBlack();
        break;
    case kFairy:
        StartFairy();
        break;
    case kArrive:
        Arrive();
        break;
    case kLookRight:
        ShowComment(L"hint3");
        break;
    case kLookLeft:
        ShowComment(L"hint4");
        break;
    case kLookSky:
        ShowComment(L"hint5");
        break;
    case kLookTower:
        ShowComment(L"hint6");
        break;
    case kLookCabin:
        ShowComment(L"hint7");
        break;
    case kRocking:
        Rock();
        break;
    case kLampsOn:
        // Clicks during a flash are dropped. The lamps fade in for 0.6 seconds, start to fade out
        // at 0.9 and are free again at 1.5, just when that second fade ends.
        if (m_lampsBusy)
            break;
        m_lampsBusy = true;
        FlashLamps(true);
        PostStep(kLampsOff, 0.9f);
        break;
    case kLampsOff:
        FlashLamps(false);
        PostStep(kLampsFree, 0.6f);
        break;
    case kLampsFree:
        m_lampsBusy = false;
        break;
    case kLightningA:
    case kLightningB:
        Lightning(k);
        break;
    case kPartsCheck:
        if (AllPartsIn())
            Enable(kStation, kCabinLook, false);
        break;
    case kCrossFadeOut:
        CrossFadeOut(data, param);
        break;
    case kCrossFadeIn:
        CrossFadeIn(data, param);
        break;
    case kFigure:
        PostCollectibleFound(static_cast<iGUIComponent*>(data), nullptr, 5);
        break;
    default:
        break;
    }
}

// --- The three parts ---

void cScene70::PlaceHandle()
{
    if (!IsHolding(kHandleItem)) {
        ShowComment(L"hint1");
        return;
    }
    RestartSound(306);
    // The bit has to be set before the parts check and TestCompletion, since both judge by the
    // bits.
    SetBit(kBitHandle);
    UseHeldItem();
    PostStep(kHandleShown);
    PostStep(kPartsCheck);
    // Each of these two parts names the other one, as its own bit has just been set.
    // TestCompletion looks at the fuel itself.
    TestCompletion(kBitGauge);
}

void cScene70::PlaceGauge()
{
    if (!IsHolding(kGauge)) {
        ShowComment(L"hint2");
        return;
    }
    SetBit(kBitGauge);
    UseHeldItem();
    RestartSound(309);
    PostStep(kGaugeShown);
    PostStep(kPartsCheck);
    TestCompletion(kBitHandle);
}

void cScene70::PlaceFuel()
{
    if (!IsHolding(kFuel)) {
        ShowComment(L"hint0");
        return;
    }
    // There is no TestCompletion here, because the fuel does not count until it is poured.
    // FuelPoured makes that test at the end of the chain.
    SetBit(kBitFuel);
    UseHeldItem();
    RestartSound(310);
    PostStep(kPourStart);
    PostStep(kPartsCheck);
}

void cScene70::ShowHandle(bool instant)
{
    // The handle takes 0.1 seconds to appear and its green lamp eight times as long, 0.8 seconds.
    // With instant both times become 0, which FadeIn turns into full alpha at once.
    const float t = instant ? 0.0f : 0.1f;
    Enable(kStation, kHandlePlace, false);
    FadeIn(Station(kHandle), t, kEaseInOut);
    FadeIn(Station(kGreenLampFirst), 8.0f * t, 0);
    // The handle accepts clicks only after its own fade, not after the longer one of the lamp.
    PostStep(kHandleReady, t);
}

void cScene70::ShowGauge(bool instant)
{
    const float t = instant ? 0.0f : 0.1f;
    Enable(kStation, kGaugePlace, false);
    for (int id : {118, 119, 121})
        FadeIn(Station(id), t, 0);
    FadeIn(Station(kGreenLampFirst + 1), 8.0f * t, 0);
}

void cScene70::TestCompletion(int otherBit)
{
    // If the last part goes in during the pouring, m_fuelReady is still false and this returns;
    // FuelPoured then starts the fairy. The fairy bit is set before the step is posted, so she is
    // not started twice.
    if (GetBit(kBitFairy) || !GetBit(otherBit) || !GetBit(kBitFuel) || !m_fuelReady)
        return;
    SetBit(kBitFairy);
    PostStep(kFairy);
}

void cScene70::StartFairy()
{
    // 28 is also the scene that Arrive travels to.
    MarkRevealed(28);
    cNPCDialogs::Instance().Play(kFairyDialogue);
    PostDialogAvatar(L"scene_70_fey_video", kFairyDialogue);
}

// --- The pouring ---

void cScene70::PourStart()
{
    // From here the chain runs on delays alone: the stream at 0.8 seconds, the end of the pour at
    // 4.6, the open cap fading at 5.3, the closed cap at 5.5 and FuelPoured at 5.8. A changed
    // delay shifts everything after it.
    Enable(kStation, kFuelPlace, false);
    // Both windows of the can turn about one pivot by the same angles, so they stay together as a
    // single object.
    const Vec2 pivot{-0.2503f, 0.0474f};
    for (int id : {kCanFront, kCan}) {
        FadeIn(Station(id), 0.6f, 0);
        Turn(Station(id), pivot, 2.07f, 2.27f, 1.6f, kEaseInOut);
    }
    PostStep(kStreamOn, 0.8f);
}

void cScene70::StreamOn()
{
    FadeIn(m_stream, 0.8f, 0);
    // The scroll runs at 180000 / 100000 = 1.8 per unit of time, and its span is so long that it
    // is nowhere near its end when the pouring stops.
    if (cGUITransform* t = TransformOf(m_stream))
        t->ScrollTexture({0.0f, -180000.0f}, 100000.0f, -1, 0, 0.0f);
    PostStep(kPourEnd, 3.8f);
}

void cScene70::PourEnd()
{
    for (int id : {kCanFront, kCan, kStream})
        FadeComponent(Station(id), -1.0f, 0.0f, 0.8f);
    PostStep(kOpenCapOut, 0.7f);
}

void cScene70::CapClosed()
{
    FadeComponent(Station(kClosedCap), -1.0f, 1.0f, 0.3f);
    // The -1 asks for the timed cross-fade, while Start passes 0 for the same needle when it
    // restores it.
    PostStep(kCrossFadeOut, 0.0f, -1, Station(kFuelNeedle));
    FadeIn(Station(kGreenLampFirst + 2), 0.6f, 0);
    PostStep(kFuelPoured, 0.3f);
}

void cScene70::FuelPoured()
{
    m_fuelReady = true;
    // Covers the case where the handle and gauge were in before the pouring ended. If one is still
    // missing, placing it later runs TestCompletion with m_fuelReady already true.
    if (GetBit(kBitFairy) || !GetBit(kBitHandle) || !GetBit(kBitGauge))
        return;
    SetBit(kBitFairy);
    PostStep(kFairy);
    PostEvent(EVT_SHOW_SPARKLE, 0.0f, -1, &m_handleSparkle);
}

// --- The handle and the ride ---

void cScene70::HandleClick()
{
    // The fuel is judged by m_fuelReady, not by its bit. A click during the pouring therefore
    // falls through to the short handle movement below, without a comment if all three bits are
    // set.
    if (GetBit(kBitHandle) && GetBit(kBitGauge) && m_fuelReady) {
        // Input stays locked for the whole ride; Arrive releases it.
        LockInput(true);
        Enable(kStation, kHandle, false);
        if (m_handle) {
            m_handle->ClearFrames();
            for (int frame = 0; frame <= 6; ++frame)
                m_handle->AddFrame(frame, 1);
            m_handle->SetDuration(m_handle->GetDuration() / 2.0f);
            m_handle->Play();
        }
        RestartSound(308);
        PostStep(kRide, 0.4f);
        return;
    }
    // Only the first missing part is named, in the order handle, fuel, gauge.
    if (!GetBit(kBitHandle))
        ShowComment(L"hint1");
    else if (!GetBit(kBitFuel))
        ShowComment(L"hint0");
    else if (!GetBit(kBitGauge))
        ShowComment(L"hint2");
    // A handle that is already moving is left to finish, and its sound is not restarted either.
    if (m_handle && !m_handle->IsPlaying()) {
        m_handle->Play();
        RestartSound(307);
    }
    PostStep(kLampsOn);
}

void cScene70::Ride()
{
    RestartSound(311);
    PostStep(kCrossFadeOut, 0.0f, -1, Station(kGaugeNeedle));
    // From now on Update calls Shake each frame. The windows below depend on it, because their
    // automatic updates are switched off.
    m_shaking = true;
    m_shakeTimer.Reset();
    m_lastShakeTick = 0;

    for (const sDepth& d : kLandscape) {
        iGUIComponent* w = Station(d.id);
        cGUITransform* t = TransformOf(w);
        if (!t)
            continue;
        const float h = w->GetSize()->y;
        const Vec2 from = *w->GetPosition();
        // The shift grows with the window's height and its zoom. A height of 2 and a factor of
        // 1.22 give 2 * 0.22 * 0.25 = 0.11, so the window moves 0.209 to the left and 0.11 along
        // y.
        const float grow = h * (d.factor - 1.0f) * 0.25f;
        t->Scale({1.0f, 1.0f}, {d.factor, d.factor}, kRideSeconds, -1, kRideEasing, 0.0f);
        t->Move(from, {from.x - 1.9f * grow, from.y + grow}, kRideSeconds, -1, kRideEasing, false, 0.0f);
        // Shake advances these transforms itself, so that it can add the jitter after the new
        // position is known.
        t->SetAutoUpdate(false);
    }
    if (iGUIComponent* rail = Station(kRail)) {
        if (cGUITransform* t = rail->GetTransform()) {
            // The rail follows its own rule and is not in kLandscape, so Shake has to add it to
            // its list separately. The 0.78 in the offsets equals kRideZoom but is written out, so
            // a change there does not reach this line.
            const float h = rail->GetSize()->y;
            const Vec2 from = *rail->GetPosition();
            t->Scale({1.0f, 1.0f}, {1.2f, 1.2f}, kRideSeconds, -1, kRideEasing, 0.0f);
            t->SetAutoUpdate(false);
            t->Move(from, {from.x + 0.78f * 0.025f, from.y + 0.78f * -0.015f + 0.1f * h}, kRideSeconds, -1, kRideEasing,
                    false, 0.0f);
        }
    }
    m_rideTimer.Start(kRideSeconds, 0.01f, GetPrivateEvent(kRideTick), nullptr, -1, -1);

    // The first ride runs its full 8 seconds: the 2 second fade to black starts at 6 and ends as
    // Arrive comes. Later rides fade at once and arrive after 2 seconds, with the motion only a
    // quarter through.
    if (!GetBit(kBitRidden)) {
        Intro().PlayMelody(kMelody);
        SetBit(kBitRidden);
        PostStep(kFadeOut, 6.0f);
        PostStep(kArrive, kRideSeconds);
    } else {
        PostStep(kFadeOut);
        PostStep(kArrive, 2.0f);
    }
}

void cScene70::RideTick()
{
    // The zoom comes from the timer's progress, not from a count of ticks, so a late or missed
    // tick does not distort it.
    SetLayerTransform(kRideLayer, kRideLayer, RideZoom(m_rideTimer.GetProgress()), {0.0f, 0.0f});
}

void cScene70::Shake()
{
    m_shakeTimer.Update();
    const float reach = 1.5f * Width(2);
    // One random pair serves all the windows, so the landscape and the rail jump together. The
    // reach is 1.5 times two pixels.
    const float rx = randomFloat(0.0f, reach);
    const float ry = randomFloat(0.0f, reach);
    const float c = m_shakeTimer.GetElapsed();
    // Jitter steps last 0.04 seconds: at 0.1 seconds n is 2. The strength a rises from 0 to 1 over
    // the first second, so the shaking sets in gently.
    const int n = static_cast<int>(c / 0.04f);
    const float a = std::min(c, 1.0f);
    int moved[std::size(kLandscape) + 1];
    int count = 0;
    for (const sDepth& d : kLandscape)
        moved[count++] = d.id;
    moved[count++] = kRail;
    // The transforms advance every frame, and before the jitter, so that the offset is added to
    // the position just reached.
    for (int id : moved)
        if (cGUITransform* t = TransformOf(Station(id)))
            t->Update();
    // At most one jitter is applied per step, however high the frame rate. After a slow frame n
    // may skip values, and there is still just one.
    if (n <= m_lastShakeTick)
        return;
    m_lastShakeTick = n;
    for (int id : moved)
        if (iGUIComponent* w = Station(id))
            w->SetPosition({w->GetPosition()->x - a * rx, w->GetPosition()->y + a * ry});
}

void cScene70::FadeToBlack()
{
    Enable(kStation, kRune, false);
    // The overlay is in a group of its own, which must be shown before its fade can be seen.
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->ShowGroup(GetGroupId(kFade));
    FadeComponent(Component(kFade, kOverlay), -1.0f, 1.0f, 2.0f, -1, kEaseInOut);
}

void cScene70::Arrive()
{
    LockInput(false);
    GoToScene(28);
}

template <class F>
void cScene70::ForEachMissingLamp(F&& f)
{
    // Each part is tested by itself, so with only the gauge in place the fuel and handle lamps are
    // passed on.
    if (!GetBit(kBitFuel))
        f(Station(kRedFuelLamp));
    if (!GetBit(kBitGauge))
        f(Station(kRedGaugeLamp));
    if (!GetBit(kBitHandle))
        f(Station(kRedHandleLamp));
}

void cScene70::FlashLamps(bool on)
{
    ForEachMissingLamp([on](iGUIComponent* lamp) {
        FadeComponent(lamp, on ? 0.0f : 1.0f, on ? 1.0f : 0.0f, 0.6f, -1, on ? kEaseInOut : 0);
    });
}

// --- Looks ---

void cScene70::Rock()
{
    // The pivot lies far outside the picture, so the tiny angles in Turn look like a cabin
    // swinging from above.
    const Vec2 pivot = pixelToWorld(640, -1500);
    for (int id : kCabin) {
        iGUIComponent* w = Station(id);
        if (!w)
            continue;
        const Vec2 centre = w->GetCentre();
        const Vec2 size = *w->GetSize();
        // Size and centre grow by the same 0.7 percent, so neighbouring windows keep their fit.
        // The growth adds up if this runs twice on the same windows (1.007 * 1.007 is about
        // 1.014), so Start posts the step once per visit.
        w->SetSize({size.x * 1.007f, size.y * 1.007f});
        w->SetCentre({centre.x * 1.007f, centre.y * 1.007f});
        // The stream is enlarged with the rest but not turned. The others get a span of 100000
        // seconds, far longer than a visit.
        if (id != kStream)
            Turn(w, pivot, -0.002f, 0.0025f, 100000.0f, 102);
    }
}

void cScene70::Lightning(int k)
{
    // The step number picks the window: kLightningA gives 107 and kLightningB 108.
    FadeComponent(Station(kLightningFirst + (k - kLightningA)), 0.0f, 0.5f, 0.6f, -1, 125);
    // The step posts itself again after 1.6 to 2.6 seconds, well after the 0.6 second flash. The
    // random part keeps the two flashes from falling into a fixed rhythm.
    PostStep(k, 2.1f + randomFloat(-0.5f, 0.5f));
}

void cScene70::CrossFadeOut(void* data, int param)
{
    auto* w = static_cast<iGUIComponent*>(data);
    if (!w) {
        ReportMissingData(__LINE__);
        return;
    }
    const bool instant = param != -1;
    m_fadeTarget = w;
    FadeComponent(w, -1.0f, 0.0f, instant ? 0.0f : 0.4f, -1, 0);
    if (instant)
        w->SetAlpha(0.0f);
    // The param travels on so that both halves agree on timed or instant. In the timed case the
    // second window starts at 0.2 seconds, halfway through the first one's fade.
    PostStep(kCrossFadeIn, instant ? 0.0f : 0.2f, param, w);
}

void cScene70::CrossFadeIn(void* data, int param)
{
    auto* w = static_cast<iGUIComponent*>(data);
    if (!w) {
        ReportMissingData(__LINE__);
        return;
    }
    // The replacement is found by number, as the id after the faded window: 111 gives way to 112
    // and 119 to 120. Renumbering either pair breaks the cross-fade.
    FadeIn(Station(w->GetId() + 1), param != -1 ? 0.0f : 0.4f, 0);
}
