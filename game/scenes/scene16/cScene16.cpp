/*
 * Runs the scene with the lion and griffon statues, the flies and the two birds. Progress is kept
 * in scene bits: Start sets up the visit and calls RestoreFromBits, which rebuilds the scene from
 * them. From then on OnStep receives clicks and timed steps, and longer sequences are chains in
 * which one step posts the next. Update does the work needed each frame, namely cropping the
 * opening statues, tilting the birds and turning the bugs, and it is switched by flags that the
 * steps set and clear.
 */
#include "game/scenes/scene16/cScene16.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cUVScroller.h"
#include "game/scenekit/sceneUtils.h"

#include <cmath>

using S = cScene16;

namespace {

constexpr int kBuzz = 377;
constexpr int kWhistleSound = 378;
constexpr int kLionClaws = 379;
constexpr int kGriffonClaws = 380;
constexpr int kCrownSound = 381;
constexpr int kRingSound = 382;

// Flight times in seconds, used both for the movement and for the tilt. The landing steps in
// OnStep are posted with the literals 2.5 and 3.0, which have to change along with these.
constexpr float kFirstFlight = 2.5f;
constexpr float kSecondFlight = 3.0f;

// Four control points per flight, of which the first and last are its ends. The birds cross in
// opposite directions: x falls from 1.2412 to -1.2871 for the first and rises from -1.1016 to
// 1.2143 for the second.
constexpr Vec2 kFirstCurve[4] = {{1.2412f, 0.6066f}, {0.1318f, 0.0987f}, {-0.4776f, 0.0627f}, {-1.2871f, 0.0502f}};
constexpr Vec2 kSecondCurve[4] = {{-1.1016f, 0.02481f}, {-0.3896f, -0.1533f}, {0.2877f, -0.1033f}, {1.2143f, 0.0533f}};

// The statues stand open once their crown and ring are placed, what their claws held is gone
// when taken, and the whistled birds have chased the flies away; before that, the claws wait.
constexpr sRestore kRestore[] = {
    {S::kBitCrown, S::kLion, 4802, -1, 0},
    {S::kBitCrown, S::kLion, 209, 1},
    {S::kBitCrown, S::kLocation, 117, 1},
    {S::kBitCrown, S::kLocation, 115, 0},
    {S::kBitCrown, S::kLion, 204, 0},
    {S::kBitCrown, S::kLion, 201, 0},
    {S::kBitCrown, S::kLion, 205, 0},
    {S::kBitCrown, S::kLion, 203, 0},
    {S::kBitCrown, S::kLion, 4807, -1, 0},
    {S::kBitFigurine, S::kLocation, 113, 0},
    {S::kBitFigurine, S::kLion, S::kFigurine, 0, 0},
    {S::kBitHandle, S::kLocation, 112, 0},
    {S::kBitHandle, S::kLion, S::kHandle, 0, 0},
    {S::kBitWhistle, S::kLocation, 143, 0},
    {S::kBitWhistle, S::kLocation, 144, 0},
    {S::kBitWhistle, S::kLocation, 145, 0},
    {S::kBitWhistle, S::kLocation, 146, 0},
    {S::kBitWhistle, S::kLocation, 4803, -1, 0},
    {S::kBitWhistle, S::kLocation, 4805, -1, 1},
    {S::kBitWhistle, S::kLocation, 4806, -1, 1},
    {S::kBitWhistle, S::kLocation, 124, -1, 1},
    {S::kBitWhistle, S::kLocation, 4801, -1, 0, -1.0f, true},
    {S::kBitWhistle, S::kLocation, 4800, -1, 0, -1.0f, true},
    {S::kBitRing, S::kGriffon, 4804, -1, 0},
    {S::kBitRing, S::kGriffon, 304, 1},
    {S::kBitRing, S::kLocation, 116, 1},
    {S::kBitRing, S::kLocation, 114, 0},
    {S::kBitRing, S::kGriffon, 302, 0},
    {S::kBitRing, S::kGriffon, 301, 0},
    {S::kBitRing, S::kGriffon, 4808, -1, 0},
    {S::kBitPebble, S::kLocation, 111, 0},
    {S::kBitPebble, S::kGriffon, S::kPebble, 0, 0},
    {S::kBitRivet, S::kLocation, 110, 0},
    {S::kBitRivet, S::kGriffon, S::kRivet, 0, 0},
};

} // namespace

// The flag is static and outlives the scene object, so Start has to clear it; the step kFleeStart
// raises it.
bool& cScene16::FleeFlag()
{
    static bool flag = false;
    return flag;
}

// Picks which of two labyrinth hints comes next. Start does not reset it, so the alternation
// carries on from one visit to the next.
bool& cScene16::LabyrinthToggle()
{
    static bool toggle = true;
    return toggle;
}

// Turns a height in pixels into world units, the measure the crop methods work in.
float cScene16::H(float pixels)
{
    return pixelSizeToWorldF(0.0f, pixels).y;
}

cScene16::cScene16() : cHandBuiltScene(16, L"data/Scene16/")
{
    SetFootstepSurface(7);
    SetRestoreRows(kRestore);
    SetHintRows();
    // The croppers, bugs, builders and birds were the visit's; the kit ends them with it.
    ResetOnRelease(m_lionUpperCrop);
    ResetOnRelease(m_lionLowerCrop);
    ResetOnRelease(m_griffonUpperCrop);
    ResetOnRelease(m_griffonLowerCrop);
    ResetOnRelease(m_bugs);
    ResetOnRelease(m_bugsCreated);
    ResetOnRelease(m_bugsUpdate);
    ResetOnRelease(m_ripples);
    ResetOnRelease(m_builders);
    ResetOnRelease(m_firstBird);
    ResetOnRelease(m_secondBird);
    ResetOnRelease(m_lionOpening);
    ResetOnRelease(m_griffonOpening);
    ResetOnRelease(m_firstBirdFlying);
    ResetOnRelease(m_secondBirdFlying);
}

cScene16::~cScene16() = default;

void cScene16::Init()
{
    // The melody is loaded under the same condition that Start tests before playing it. Start sets
    // the bit, so a later Init skips the load.
    if (!GetBit(kBitThemePlayed))
        LoadSceneSound(L"melody16.ogg", kMelody);
    // File names are built from the ids, 377.ogg to 382.ogg. The loop relies on the sound
    // constants above being consecutive, with kBuzz lowest and kRingSound highest.
    for (int id = kBuzz; id <= kRingSound; ++id)
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSceneTexts();
    AddSceneGroup(kLocation);
    BuildLocation();
}

void cScene16::Start()
{
    if (!GetBit(kBitThemePlayed)) {
        SetBit(kBitThemePlayed);
        Intro().PlayMelody(kMelody);
    }
    StartPrologue(105045, GetPrivateEvent(kBack));

    StartIdleTweens();
    PostStep(kLightPulse);
    PostStep(kStoneRing);
    PostStep(kStoneDrift);
    PostStep(kRays, 0.0f, 122);

    m_lionOpening = false;
    m_griffonOpening = false;
    MakeCroppers();
    m_firstBirdFlying = false;
    m_secondBirdFlying = false;
    // The birds are looked up once per visit and kept for Update and the flight steps; StepBird
    // and FlyBird accept a null pointer.
    m_firstBird = Component(kLocation, 147);
    m_secondBird = Component(kLocation, 118);
    FleeFlag() = false;
    FillCurves();

    // Runs after the croppers, birds and curves are ready, because it posts steps of its own.
    RestoreFromBits();
    m_lionTwitchBusy = false;
    m_griffonTwitchBusy = false;
    m_griffonOpenPending = false;
    m_lionOpenPending = false;
}

// Clearing first keeps each curve at exactly four points when Start runs again; otherwise FlyBird
// would still read points 0 to 3 while the curve grew to eight.
void cScene16::FillCurves()
{
    m_firstCurve.Clear();
    m_secondCurve.Clear();
    for (const Vec2& p : kFirstCurve)
        m_firstCurve.AddPoint(p);
    for (const Vec2& p : kSecondCurve)
        m_secondCurve.AddPoint(p);
}

void cScene16::RestoreFromBits()
{
    // Rows cannot replay steps, sparkle, play the buzz or say a condition on two bits or on the found book.
    if (GetBit(kBitCrown))
        PostStep(kFigurineFree);
    // The figurine's step, run at once above, offered a taken figurine again.
    RestoreFromRecord();
    // Location item 4800 serves both things in the lion's claws, so it is closed when both are
    // taken. 4801 does the same for the griffon below.
    if (GetBit(kBitFigurine) && GetBit(kBitHandle))
        Enable(kLocation, 4800, false);
    // The whistle bit divides the scene in two: with it the book is offered and the bugs rest,
    // without it the buzz loops and four rows of flies circle.
    if (GetBit(kBitWhistle)) {
        Enable(kLocation, kBook, true);
        cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &m_bookSparkle, -1);
        m_bugsUpdate = false;
    } else {
        cSoundEngine::Instance().PlaySfx(kBuzz, 1.0f, 0.0f, 0.0f, 0, true);
        for (int row = 0; row < 4; ++row)
            PostStep(kFliesCircle, 0.0f, row);
        SetMapInterest(kInterestWhistle);
        m_bugsUpdate = true;
    }
    if (GetBit(kBitRing))
        PostStep(kGriffonFree);
    if (GetBit(kBitRivet) && GetBit(kBitPebble))
        Enable(kLocation, 4801, false);
    // Has to stay last, because the whistle branch above enables the book without asking whether
    // it was already found.
    if (IsItemFound(kBook)) {
        Enable(kLocation, kBook, false);
        Show(kLocation, kBook, false);
    }
}

void cScene16::Update()
{
    for (int i : {1, 0, 2})
        m_ripples[static_cast<size_t>(i)].UpdateLongWave();

    // The timer is halved to give the share of the opening. After 1 s the share is 0.5, and at 1.4
    // s it is 0.7, the value with which kLionOpened ends the movement. The griffon runs at the
    // same rate.
    if (m_lionOpening) {
        m_lionTimer.Update();
        CropLion(0.5f * m_lionTimer.GetElapsed());
    }
    if (m_griffonOpening) {
        m_griffonTimer.Update();
        CropGriffon(0.5f * m_griffonTimer.GetElapsed());
    }

    if (m_firstBirdFlying)
        StepBird(m_firstBird, m_firstBirdTimer, m_firstCurve, kFirstFlight, 0.5f);
    if (m_secondBirdFlying)
        StepBird(m_secondBird, m_secondBirdTimer, m_secondCurve, kSecondFlight, -0.3f);

    if (m_bugsUpdate && m_bugsCreated) {
        for (Bug* bug : m_bugs) {
            if (!bug)
                continue;
            // The bug is turned first, as the tilt below is computed from its rotation.
            bug->FaceDirection();
            if (cWindow* w = bug->GetWindow()) {
                const Vec2 c = w->GetCentre();
                // The tilt about the x axis follows the heading: rotation 0 gives cos 0 = 1 and
                // the full 1.1 radians, a quarter turn gives none. The window's own centre is the
                // pivot, so the bug stays in place.
                w->SetRotationX(1.1f * std::cos(w->GetRotation()), Vec3{c.x, c.y, 0.0f});
            }
        }
    }
}

// The argument is a share of 200 pixels, not seconds: 0.7 crops 140 pixels' worth off the top of
// the upper part and the bottom of the lower one. Missing croppers are skipped.
void cScene16::CropLion(float e)
{
    if (m_lionUpperCrop)
        m_lionUpperCrop->CropTop(H(200.0f) * e);
    if (m_lionLowerCrop)
        m_lionLowerCrop->CropBottom(H(200.0f) * e);
}

void cScene16::CropGriffon(float e)
{
    if (m_griffonUpperCrop)
        m_griffonUpperCrop->CropTop(H(100.0f) + H(200.0f) * e);
    if (m_griffonLowerCrop)
        m_griffonLowerCrop->CropBottom(H(180.0f) + H(300.0f) * e);
}

// Moves a bird one frame along its flight and leans it with the path. The lean comes from the
// change in y over the next 0.05 of the flight: a drop of 0.01 gives a slope of 0.2 and an angle
// of about 0.197, which a tilt of 0.5 turns into about 0.099 radians. The second bird uses a
// negative tilt because it flies the other way.
void cScene16::StepBird(iGUIComponent* bird, cTimer& timer, const cBezierCurve& curve, float seconds, float tilt)
{
    if (!bird)
        return;
    timer.Update();
    const float t = timer.GetElapsed() / seconds;
    const float a = std::atan((curve.Evaluate(t).y - curve.Evaluate(t + 0.05f).y) / 0.05f);
    // The lean of the last frame is taken off before the tween steps and a new one is put on
    // afterwards, so the tween works on an upright bird.
    bird->SetRotation(0.0f);
    if (cGUITransform* tween = bird->GetTransform())
        tween->Update();
    bird->SetRotation(tilt * a);
}

// --- Events ---

void cScene16::OnStep(int k, void* data, int param)
{
    // The whistle starts the longest chain. Counted from UseSky, the first bird starts at 1.5 s
    // and lands at 4 s, kBirdsNext and the flee flag come at 5 s, the second bird starts at 6 s,
    // WhistleDone runs at 7.5 s and the second bird lands at 9 s. Changing one delay shifts
    // whatever is posted after it.
    switch (k) {
    case kBack:
        GoToScene(15);
        break;
    case kLightPulse:
        LightPulse();
        break;
    case kStoneRing:
        StoneRing();
        break;
    case kStoneDrift:
        StoneDrift();
        break;
    case kStoneBob:
        StoneBob(param);
        break;
    case kLionClick:
    case kGriffonClick:
        // The buzz drops to a tenth behind a close-up; OnSharedEvent brings it back on
        // EVT_ZOOM_CLOSE.
        SetBuzzVolume(0.1f);
        SetMapInterest(k == kLionClick ? kInterestLion : kInterestGriffon);
        OpenCloseUp(k == kLionClick ? kLion : kGriffon);
        break;
    case kCrownPlace:
        PlaceCrown(HeldItemId());
        break;
    case kCrownShown:
        // The busy and pending flags given here are the ones the lion's twitch end receives, so
        // placing the crown and twitching work on the same state. The griffon has its own pair.
        ShowPlaced(kLion, 209, 4807, m_lionTwitchBusy, m_lionOpenPending, kLionOpen);
        break;
    case kLionOpen:
        OpenLion();
        break;
    case kLionOpened:
        // The crop ends where 1.4 s of opening take it, whatever the last frame's time.
        CropLion(0.7f);
        m_lionOpening = false;
        break;
    case kFigurineFree:
        // This step also runs on entry when the crown bit is set, posted by RestoreFromBits, so it
        // must not depend on the opening having just been played.
        Enable(kLion, kFigurine, true);
        cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &m_figurineSparkle, -1);
        break;
    case kLionSmokeOff:
        SetSmoke(kLion, 11502, false);
        break;
    case kSkyClick:
        UseSky();
        break;
    case kWhistleDone:
        WhistleDone();
        break;
    case kFirstBird:
        m_firstBirdFlying = true;
        m_firstBirdTimer.Reset();
        FlyBird(m_firstBird, m_firstCurve, kFirstFlight);
        PostStep(kBirdsNext, 3.5f);
        PostStep(kFirstBirdLanded, 2.5f);
        PostStep(kFirstBirdWings, 0.625f, 1);
        PostStep(kFliesFade);
        break;
    case kFirstBirdLanded:
        // Stops the calls to StepBird; from here on nothing steps the bird's tween, since FlyBird
        // took it off automatic updates.
        m_firstBirdFlying = false;
        break;
    case kFirstBirdWings:
        SetWings(147, param);
        break;
    case kRingPlace:
        PlaceRing(HeldItemId());
        break;
    case kRingShown:
        ShowPlaced(kGriffon, 304, 4808, m_griffonTwitchBusy, m_griffonOpenPending, kGriffonOpen);
        break;
    case kGriffonOpen:
        OpenGriffon();
        break;
    case kGriffonOpened:
        // Fixes the final crop at 0.5 * 1.4 = 0.7 whatever the last frame reached, as for the
        // lion.
        CropGriffon(0.7f);
        m_griffonOpening = false;
        break;
    case kGriffonSmokeOff:
        SetSmoke(kGriffon, 11507, false);
        break;
    case kBirdsNext:
        PostStep(kSecondBird, 1.0f);
        PostStep(kFleeStart);
        break;
    case kFleeStart:
        FleeFlag() = true;
        PostStep(kWhistleDone, 2.5f);
        break;
    case kSecondBird:
        m_secondBirdFlying = true;
        m_secondBirdTimer.Reset();
        FlyBird(m_secondBird, m_secondCurve, kSecondFlight);
        PostStep(kSecondBirdLanded, 3.0f);
        PostStep(kSecondBirdWings, 0.45f, 1);
        break;
    case kSecondBirdWings:
        SetWings(118, param);
        break;
    case kSecondBirdLanded:
        m_secondBirdFlying = false;
        break;
    case kRays:
        Rays(param);
        break;
    case kFigurineTaken:
        // The first bit is that of the thing taken, the second that of its partner in the same
        // claws. The four calls differ in these pairs, the location item, the map interest and the
        // last picture id, which have to match the rows in kRestore.
        TakeFromClaws(kBitFigurine, kBitHandle, 4800, kInterestLion, 113, data, param);
        break;
    case kHandleTaken:
        TakeFromClaws(kBitHandle, kBitFigurine, 4800, kInterestLion, 112, data, param);
        break;
    case kRivetTaken:
        TakeFromClaws(kBitRivet, kBitPebble, 4801, kInterestGriffon, 110, data, param);
        break;
    case kPebbleTaken:
        TakeFromClaws(kBitPebble, kBitRivet, 4801, kInterestGriffon, 111, data, param);
        break;
    case kGriffonFree:
        FreeGriffonClaws();
        break;
    case kCastleClick:
        ShowComment(L"hint_castle");
        break;
    case kLabyrinthClick:
        ShowComment(LabyrinthToggle() ? L"hint_labyrinth" : L"hint_labyrinth_sec");
        // Flipped after the hint is chosen, so the next click gets the other text.
        LabyrinthToggle() = !LabyrinthToggle();
        break;
    case kLionClawsClick:
        ClawsClick(kLionClaws, kLionTwitch);
        break;
    case kGriffonClawsClick:
        ClawsClick(kGriffonClaws, kGriffonTwitch);
        break;
    case kBugsGone:
        m_bugsUpdate = false;
        break;
    case kLionTwitch:
        Twitch(kLion, m_lionTwitchBusy, 11502, 204, 0.2799f, 201, 0.1909f, kLionTwitchBack);
        break;
    case kLionTwitchBack:
        TwitchBack(kLion, 204, 0.545f + H(-85.0f), 201, 0.05258f, kLionTwitchEnd);
        break;
    case kLionTwitchEnd:
        TwitchEnd(m_lionTwitchBusy, kLion, 11502, L"hint4", m_lionOpenPending, kLionOpen);
        break;
    case kGriffonTwitch:
        Twitch(kGriffon, m_griffonTwitchBusy, 11507, 302, 0.2984f, 301, 0.3059f, kGriffonTwitchBack);
        break;
    case kGriffonTwitchBack:
        TwitchBack(kGriffon, 302, 0.4578f, 301, 0.2067f, kGriffonTwitchEnd);
        break;
    case kGriffonTwitchEnd:
        TwitchEnd(m_griffonTwitchBusy, kGriffon, 11507, L"hint5", m_griffonOpenPending, kGriffonOpen);
        break;
    case kFliesCircle:
        FliesCircle(param, data);
        break;
    case kFliesFade:
        FliesFade();
        break;
    case kFliesStop:
        CancelStep(kFliesCircle);
        break;
    case kFigurePressed:
        PostCollectibleFound(static_cast<iGUIComponent*>(data), nullptr, 10);
        break;
    default:
        break;
    }
}

void cScene16::OnSharedEvent(int eventId, void*, int)
{
    if (eventId == EVT_ZOOM_CLOSE)
        SetBuzzVolume(1.0f);
}

// Does nothing when the buzz is not playing, so closing a view after the flies are gone is
// harmless to call it from.
void cScene16::SetBuzzVolume(float volume)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    if (sound.IsSfxPlaying(kBuzz))
        sound.SetSfxSoundVolume(kBuzz, volume);
}

// --- The whistle and the birds ---

void cScene16::UseSky()
{
    // Anything but the whistle, an empty hand included, gets a hint and changes nothing.
    if (HeldItemId() != kWhistle) {
        ShowComment(L"hint2");
        return;
    }
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.StopSfx(kBuzz, 9.0f);
    sound.PlaySfx(kWhistleSound);
    // The bit is recorded before the birds set out. If the player leaves during the flight, the
    // next visit is restored as already whistled.
    SetBit(kBitWhistle);
    UseHeldItem();
    PostStep(kFirstBird, 1.5f);
    Enable(kLocation, 4803, false);
    ClearMapInterest(kInterestWhistle);
}

// Shows the bird and starts its tween on the curve's four control points. Without a tween the bird
// becomes visible but does not move.
void cScene16::FlyBird(iGUIComponent* bird, const cBezierCurve& curve, float seconds)
{
    if (!bird)
        return;
    bird->SetVisible(true);
    cGUITransform* tween = bird->GetTransform();
    if (!tween)
        return;
    tween->MoveAlongBezier(curve.GetPoint(0), curve.GetPoint(1), curve.GetPoint(2), curve.GetPoint(3), seconds, -1, 0,
                           true, 0.0f);
    // Update steps it, so that the tilt is worked out around the step.
    tween->SetAutoUpdate(false);
}

// A nonzero param makes the wing strip loop and 0 stops the looping. Components that are missing
// or not animated strips are passed over.
void cScene16::SetWings(int id, int param)
{
    iGUIComponent* bird = Component(kLocation, id);
    if (cAnimatedWindowUV2* strip = bird ? bird->AsAnimatedWindowUV2() : nullptr)
        strip->SetLoop(param != 0);
}

// Opens up what the flies had kept closed. For 4803, 4805, 4806 and 124 it sets the same values as
// the kBitWhistle rows in kRestore, so a change here is needed there too, or a return visit will
// differ.
void cScene16::WhistleDone()
{
    Enable(kLocation, 4801, true);
    cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &m_griffonSparkle, -1);
    Enable(kLocation, 4800, true);
    cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &m_lionSparkle, -1);
    Enable(kLocation, 4803, false);
    Enable(kLocation, 4805, true);
    Enable(kLocation, 4806, true);
    Enable(kLocation, kBook, true);
    cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &m_bookSparkle, -1);
    Enable(kLocation, 124, true);
}

// --- Hints ---

// Each view's rows end in one without a point, so a view in front never falls through to
// another's rows.
void cScene16::SetHintRows()
{
    // Held means found and not yet used; the crown and ring rows below share these tests.
    const auto crownHeld = [this] { return Found(kCrown) && !Used(kCrown); };
    const auto ringHeld = [this] { return Found(kRing) && !Used(kRing); };
    // The order of rows matters. A whistle that is found but unused satisfies both of the first
    // two rows, and the first must win to show its comment and point at the sky. Until the whistle
    // is used, the second row gives no point and holds back the location rows after it.
    SetHints({
        {kLocation, [this] { return Found(kWhistle) && !Used(kWhistle); }, {},
         [this] {
             ShowComment(L"hint3");
             return sHintReply::World(0.0459f, 0.0759f);
         }},
        {kLocation, [this] { return !Used(kWhistle); }, sHintReply::None()},
        {kLocation, [this] { return !Found(kBook); }, sHintReply::World(-0.1616f, -0.2864f)},
        {kLocation,
         [this, crownHeld] {
             // The lion is worth a visit when the crown is in hand, when it is placed and
             // something is left in the claws, or when the handle is missing, which can be taken
             // without the crown.
             return crownHeld() || (Used(kCrown) && (!Found(kFigurine) || !Found(kHandle))) ||
                    (!Used(kCrown) && !Found(kHandle));
         },
         sHintReply::Keep(-0.4548f, -0.1706f)},
        {kLocation, [this, ringHeld] { return ringHeld() || (Used(kRing) && (!Found(kRivet) || !Found(kPebble))); },
         sHintReply::Keep(0.6397f, -0.1722f)},
        {kLocation, nullptr, sHintReply::None()},
        {kLion, [this] { return !Found(kHandle); }, sHintReply::World(-0.2052f, -0.1737f)},
        {kLion, crownHeld, sHintReply::World(-0.0429f, 0.2744f)},
        {kLion, [this] { return Used(kCrown) && !Found(kFigurine); }, sHintReply::World(0.0308f, -0.0413f)},
        {kLion, nullptr, sHintReply::None()},
        {kGriffon, ringHeld, sHintReply::World(0.091f, 0.2684f)},
        {kGriffon, [this] { return Used(kRing) && !Found(kRivet); }, sHintReply::World(-0.0549f, 0.0128f)},
        {kGriffon, [this] { return Used(kRing) && !Found(kPebble); }, sHintReply::World(0.0594f, -0.0368f)},
    });
}

// --- Helpers ---

void cScene16::Sparkle(cSparkleInfo& record, int k, int id, float x, float y)
{
    // The group number doubles as the index into m_builders; a group without a builder gets no
    // sparkle.
    if (cSceneBuilder* b = m_builders[static_cast<size_t>(k)])
        b->StartSparkleAt(&record, x, y, id);
}

// Moves a component vertically from where it stands now to the given y. A missing component or
// tween ends the call quietly.
void cScene16::MoveY(int k, int id, float y, float seconds, int easing)
{
    iGUIComponent* c = Component(k, id);
    cGUITransform* tween = c ? c->GetTransform() : nullptr;
    if (!tween)
        return;
    // The current x is used for both ends, which keeps the movement vertical.
    const Vec2 from = *c->GetPosition();
    tween->Move(from, {from.x, y}, seconds, -1, easing, false, 0.0f);
}
