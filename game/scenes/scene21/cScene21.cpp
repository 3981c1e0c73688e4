/*
 * Runs a scene with three views, the location and its door and cart close-ups, as chains of timed
 * steps. Init loads and builds, Start puts the windows into the state held by the scene record and
 * sets the repeating effects going, and Update moves what changes with every frame. Clicks arrive
 * in OnStep and used items in OnItemUsed; a method that plays an animation posts the step that
 * follows it, with the animation's length as the delay. Progress bits are set before the animation
 * they belong to, so Start can restore the finished state if the player leaves halfway.
 */
#include "game/scenes/scene21/cScene21.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cVFXFloatingParticle.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene22/cScene22.h"
#include "game/scenes/scene27/cScene27.h"
#include "game/state/cSceneRecord.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using S = cScene21;

namespace {

// Init loads the whole run from kDoorLoop to kAmbientSound by number and builds each file name
// from it, so these ids must stay consecutive with those two at the ends.
constexpr int kDoorLoop = 357;
constexpr int kRattle = 358;
constexpr int kDoorOpening = 359;
constexpr int kHorsePlaced = 360;
constexpr int kCompartmentSound = 361;
constexpr int kAmbientSound = 362;

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// The lightning flashes: window, fade seconds, spread and base of the pause before the next.
struct sFlash {
    int window;
    float fade;
    float spread;
    float base;
};
// The index is the offset of the step from kFirstLightning. Start and OnStep both count five, so a
// sixth row would need both of them changed.
constexpr sFlash kFlashes[5] = {
    {109, 0.55f, 0.5f, 1.65f}, {110, 0.5f, 0.6f, 1.7f}, {111, 0.45f, 0.7f, 1.75f},
    {112, 0.5f, 0.8f, 2.0f},   {113, 0.55f, 0.9f, 2.25f},
};

// The numbers the HUD counts figures 1-3 under.
constexpr int kFigureNumbers[3] = {11, 10, 4};

// The wagon key, once taken, is gone from the compartment.
constexpr sRestore kRestore[] = {
    {cScene21::kBitKeyTaken, cScene21::kCart, cScene21::kWagonKey, 0, 0},
};

} // namespace

// --- Class-wide values ---

cScene21::sCartBeetle& cScene21::CartBeetle()
{
    // Shared by all instances and kept until the program ends, apart from the scene record. Once
    // the beetle has emerged it stays hidden on later visits in the same run.
    static sCartBeetle beetle;
    return beetle;
}

float cScene21::GlintAmplitude()
{
    // Worked out on the first call, since it needs a conversion at run time, and then kept. A
    // later change of the pixel scale would not reach it.
    static const float amplitude = pixelSizeToWorldF(1.5f, 0.0f).x;
    return amplitude;
}

cScene21::sGlint cScene21::GlintAt(int index, float t)
{
    sGlint g;
    if (index <= 0) {
        // Both periods are unbounded: the sines stay at phase 0.
        g.alpha = std::pow(0.5f, 17.0f);
    } else {
        const float i = static_cast<float>(index);
        const float periodA = 0.45f / i + 0.5f;
        // A higher index gives shorter periods, so the glints drift out of step. Index 1 bobs
        // every 0.95 s and brightens every 3.9 s; index 3 bobs every 0.65 s and brightens every
        // 3.3 s.
        const float periodB = 0.9f / i + 3.0f;
        const float phase = 0.13962634f * i;
        g.bob = std::sin(kTwoPi * t / periodA + phase) * GlintAmplitude();
        // The high power keeps a glint dark for most of its period with a brief peak. At the top
        // of the sine alpha is 1, but with the sine at 0.5 it is 0.75 to the 17th, only about
        // 0.0075.
        g.alpha = std::pow(0.5f + 0.5f * std::sin(kTwoPi * t / periodB + phase), 17.0f);
    }
    // Size follows brightness, from 0.01 when dark to 0.02 at the peak, so it never shrinks to
    // nothing.
    g.size = g.alpha / 100.0f + 0.01f;
    return g;
}

// --- Lifecycle ---

cScene21::cScene21() : cHandBuiltScene(21, L"data/Scene21/")
{
    SetFootstepSurface(7);
    // The ambient sound keeps reposting this event, which is not one of the scene's private steps,
    // so the chain has to be cancelled by its id.
    CancelOnRelease(kAmbientEvent);
    SetRestoreRows(kRestore);
    SetHintRows();
    // What the visit made goes with it (the kit ends the objects and cancels their callbacks).
    ResetOnRelease(m_builders);
    // Pointers and flags alike go back to their empty state, which is why Update and the steps
    // test them for null before use.
    ResetOnRelease(m_ripple);
    ResetOnRelease(m_bugs);
    ResetOnRelease(m_glintCarriers);
    ResetOnRelease(m_glints);
    ResetOnRelease(m_flicker);
    ResetOnRelease(m_lockRattle);
    ResetOnRelease(m_beetleBusy);
    ResetOnRelease(m_lampsLit);
}

cScene21::~cScene21() = default;

void cScene21::Init()
{
    for (int id = kDoorLoop; id <= kAmbientSound; ++id)
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSceneTexts();
    AddSceneGroup(kLocation);
    BuildLocation();
    BuildDoor();
    if (cSceneBuilder* b = m_builders[kLocation])
        if (iGUIComponent* cart = b->AddHotlink({kCartSpot, 0.0f, 0.3127f, 0.218f, EVT_CURSOR_ZOOM, -0.2082f, -0.01428f})) {
            cart->SetClickEvent(GetPrivateEvent(kCartClick));
            cart->SetEventTag(kItemTargetTag);
            Sparkle(m_cartSparkle, kLocation, kCartSpot, 0.0368f, -0.112f);
        }
    BuildCart();
    BuildDust();
}

void cScene21::Start()
{
    // Only the first wait is this wide, 3 to 15 s. PlayAmbientSound then repeats itself every 10
    // to 15 s.
    cEventQueue::Instance().Post(kAmbientEvent, nullptr, -1, randomFloat(3.0f, 15.0f));
    StartPrologue(105023, GetPrivateEvent(kBack));

    m_lockRattle = false;
    StartSways();

    // The light's pulse and the emitters belong to the closed door only. kLightDown starts a loop
    // in which each fade calls for the opposite one.
    if (GetBit(kBitDoorOpen)) {
        PostStep(kDoorOpen);
    } else {
        PostStep(kLightDown);
        for (int id : {250, 251})
            if (iGUIComponent* c = Component(kDoor, id))
                if (iParticleEmitter* e = c->AsParticleEmitter())
                    e->Start();
    }
    if (GetBit(kBitHorsePlaced))
        PostStep(kFigureInPlace);
    if (GetBit(kBitCompartmentOpen))
        PostStep(kCompartmentOpen);
    // The open compartment's step, run at once above, shows the key again.
    RestoreFromRecord();
    // The same test as at the end of TakeFromCompartment: with both things taken there is nothing
    // left to open the close-up for.
    if (GetBit(kBitKeyTaken) && GetBit(kBitPebbleTaken))
        Enable(kLocation, kCartSpot, false);

    // Tests emerged and not fled, so a beetle that came out but was never chased off is hidden on
    // the next visit too.
    if (CartBeetle().emerged)
        Show(kCart, kBeetle, false);
    m_beetleBusy = false;

    // The mill wheel's step reposts itself without end, so it is posted only while the water runs.
    // Otherwise window 116 keeps its one state.
    if (cScene22::IsWaterRunning()) {
        PostStep(kMillWheel);
    } else {
        Show(kLocation, 104, false);
        if (cGUITransform* t = TransformOf(Component(kLocation, 104)))
            t->StopAll();
    }
    // The range takes in the five lightning windows, 109 to 113, and the turning window 108. Their
    // loops are started only in the other branch, so nothing animates hidden windows.
    if (cScene27::IsShieldDown()) {
        for (int id = 108; id <= 114; ++id)
            Show(kLocation, id, false);
    } else {
        for (int i = 0; i < 5; ++i)
            PostStep(kFirstLightning + i);
        PostStep(kBarrierDust);
    }
    for (Bug* bug : m_bugs)
        if (bug)
            bug->Move();
    // The pebble has no row in kRestore. It is hidden by whether the item was found, not by a bit
    // of the record.
    if (IsItemFound(kRunePebble)) {
        Enable(kCart, kRunePebble, false);
        Show(kCart, kRunePebble, false);
    }
    // Read once per visit: Update tests this flag, so the lamps begin to flicker only after a
    // Start with the water running.
    m_lampsLit = cScene22::IsWaterRunning();
    if (!m_lampsLit)
        for (int id = 136; id <= 139; ++id)
            Show(kLocation, id, false);
    // The param names the direction: 1 fades out, 0 fades in. StepSunLight swaps it each time.
    PostStep(kSunLight, 1.5f, 1);
}

void cScene21::Update()
{
    const float t = SceneClock();
    for (Bug* bug : m_bugs)
        if (bug)
            bug->FaceDirection();
    if (m_ripple)
        m_ripple->UpdateLongWave();
    UpdateGlints(t);
    TestBeetleHover();
    if (m_lampsLit)
        FlickerLamp(t);
}

// --- Events ---

void cScene21::OnStep(int k, void* data, int param)
{
    // Lightning and figures take up ranges of steps, so they are sorted out before the switch, and
    // the offset into the range becomes the array index.
    if (k >= kFirstLightning && k < kFirstLightning + 5) {
        FlashLightning(k - kFirstLightning);
        return;
    }
    if (k >= kFirstFigure && k < kFirstFigure + 3) {
        if (k == kFirstFigure)
            SetBit(kBitFigure1);
        PostCollectibleFound(static_cast<iGUIComponent*>(data), nullptr, kFigureNumbers[k - kFirstFigure]);
        if (k == kFirstFigure)
            cEventQueue::Instance().PostDeferred(GetPrivateEvent(kWidenExits), nullptr, -1);
        return;
    }
    switch (k) {
    case kBack:
        GoToScene(20);
        break;
    case kDoorClick:
        OpenDoorCloseUp();
        break;
    case kCartClick:
        OpenCart();
        break;
    case kLockClick:
        RattleLock();
        break;
    case kDoorUnlocked:
        ClearMapInterest(kInterestDoor);
        Show(kLocation, 133, true);
        // The spot is shut off while the door opens, so it takes no second click or item.
        // OpenDoorWay turns the same spot into the exit and enables it again.
        Enable(kDoor, kLockSpot, false);
        Show(kDoor, 204, true);
        // From here the door runs by itself: the emblem turns after 0.2 s, the door swings 1.8 s
        // later, and the way opens once the swing has played.
        PostStep(kEmblemTurn, 0.2f);
        Enable(kLocation, kVillageSpot, false);
        break;
    case kEmblemTurn:
        TurnEmblem();
        break;
    case kDoorSwing:
        SwingDoor();
        break;
    case kDoorWay:
        OpenDoorWay();
        break;
    case kDoorOpen:
        ShowDoorOpen();
        break;
    case kLightUp:
        PulseLight(1.0f, kLightDown);
        break;
    case kLightDown:
        PulseLight(0.6f, kLightUp);
        break;
    case kSocketClick:
        ShowComment(L"hint_compartment");
        break;
    case kKeyTaken:
        TakeFromCompartment(kBitKeyTaken, kBitPebbleTaken, kWagonKey, data, param);
        break;
    case kPebbleTaken:
        TakeFromCompartment(kBitPebbleTaken, kBitKeyTaken, kRunePebble, data, param);
        break;
    case kFigureInPlace:
        ShowFigureInPlace();
        break;
    case kFigureClick:
        TurnFigure();
        break;
    case kFigureTurn:
        SlideLock();
        break;
    case kFigureTurned:
        FadeClosedLid();
        break;
    case kCompartmentShown:
        ShowCompartment();
        break;
    case kCompartmentOpen:
        ShowCompartmentOpen();
        break;
    case kBeetleEmerges:
        BeetleEmerges();
        break;
    case kBeetleCrawled:
        StopBeetleLoop();
        m_beetleBusy = false;
        break;
    case kBeetleFlees:
        BeetleFlees();
        break;
    case kBeetleFades:
        Fade(kCart, kBeetle, 0.0f, 0.1f);
        break;
    case kMillWheel:
        TurnMillWheel();
        break;
    case kBarrierDust:
        TurnBarrierDust();
        break;
    case kSunLight:
        StepSunLight(param);
        break;
    case kVillageClick:
        ShowComment(L"hint_village");
        break;
    case kLockRattle:
        // The param carries the number of the step just done. RattleLock posts -1, so the first
        // step run is 0.
        LockRattleStep(param + 1);
        break;
    case kWidenExits:
        ShapeExits();
        break;
    default:
        break;
    }
}

bool cScene21::OnItemUsed(int target, int item)
{
    if (target == kLockClick && item == kHumanFigurine) {
        // Recorded before any of the animation. Start then shows the open door even if the player
        // leaves while the emblem is still turning.
        SetBit(kBitDoorOpen);
        UseHeldItem();
        for (int scene : {22, 23, 25, 26, 41})
            MarkRevealed(scene);
        cSoundEngine& sound = cSoundEngine::Instance();
        sound.StopSfx(kDoorOpening, 0.0f);
        sound.PlaySfx(kDoorOpening);
        PostStep(kDoorUnlocked);
        return true;
    }
    if (target == kSocketClick && item == kHorseFigurine) {
        cSoundEngine& sound = cSoundEngine::Instance();
        sound.StopSfx(kHorsePlaced, 0.0f);
        sound.PlaySfx(kHorsePlaced);
        SetBit(kBitHorsePlaced);
        UseHeldItem();
        PostStep(kFigureInPlace);
        return true;
    }
    return false;
}

void cScene21::OnSharedEvent(int eventId, void*, int)
{
    if (eventId == kAmbientEvent) {
        PlayAmbientSound();
    } else if (eventId == EVT_ZOOM_CLOSE) {
        cSoundEngine& sound = cSoundEngine::Instance();
        // The loop is turned down on closing rather than stopped, and OpenDoorCloseUp brings it
        // back to full volume. The test leaves it alone if the door was never looked at.
        if (sound.IsSfxPlaying(kDoorLoop))
            sound.SetSfxSoundVolume(kDoorLoop, 0.02f);
    }
}

// --- Hints ---

// Each view's rows end in one without a point, so a view in front never falls through to
// another's rows.
void cScene21::SetHintRows()
{
    // These conditions are evaluated when a hint is asked for, not here, so they follow the game's
    // progress. The horse figurine passes through three stages: in the bag, placed with the
    // compartment still closed, then open with the key not yet found.
    const auto humanInBag = [this] { return IsItemFound(kHumanFigurine) && !IsItemUsed(kHumanFigurine); };
    const auto horseInBag = [this] { return IsItemFound(kHorseFigurine) && !IsItemUsed(kHorseFigurine); };
    const auto horsePlaced = [this] { return IsItemUsed(kHorseFigurine) && !GetBit(kBitCompartmentOpen); };
    const auto keyWaits = [this] { return GetBit(kBitCompartmentOpen) && !IsItemFound(kWagonKey); };
    const auto pebbleWaits = [this] { return !IsItemFound(kRunePebble); };
    SetHints({
        {kLocation, humanInBag, sHintReply::Keep(0.3751f, -0.0624f)},
        {kLocation, [=] { return horseInBag() || horsePlaced() || keyWaits() || pebbleWaits(); },
         sHintReply::Keep(-0.0459f, -0.106f)},
        {kLocation, nullptr, sHintReply::None()},
        {kDoor, humanInBag, sHintReply::World(-0.0023f, 0.1706f)},
        {kDoor, nullptr, sHintReply::None()},
        // One answer per request: the pebble first, then the compartment's next step.
        {kCart, pebbleWaits, sHintReply::World(-0.0834f, 0.1722f)},
        {kCart, horseInBag, sHintReply::World(0.1045f, 0.0173f)},
        {kCart, horsePlaced, sHintReply::World(0.1195f, 0.0008f)},
        {kCart, keyWaits, sHintReply::World(0.0849f, -0.0158f)},
    });
}

// --- The bridge door ---

void cScene21::OpenDoorCloseUp()
{
    cSoundEngine& sound = cSoundEngine::Instance();
    if (sound.IsSfxPlaying(kDoorLoop))
        sound.SetSfxSoundVolume(kDoorLoop, 1.0f);
    else
        sound.PlaySfx(kDoorLoop, 1.0f, 0.0f, 0.0f, 0, true);
    SetMapInterest(kInterestDoor);
    OpenCloseUp(kDoor);
}

void cScene21::RattleLock()
{
    RestartSound(kRattle);
    ShowComment(L"hint_bridge_door");
    // Clicking again during a rattle restarts the sound and the comment but not the fades, as two
    // chains would pull windows 205 and 206 in opposite directions.
    if (!m_lockRattle)
        PostStep(kLockRattle, 0.0f, -1);
}

void cScene21::LockRattleStep(int step)
{
    m_lockRattle = true;
    constexpr float kFadeSeconds = 0.15f;
    // Windows 205 and 206 trade places twice, ending with 205 shown. The waits are 0.05 s after a
    // fade out and 0.15 s after a fade in, so step 7 comes 0.65 s after step 0. Step 8 falls to
    // the default, which ends the chain and allows the next rattle.
    float next = 0.0f;
    switch (step) {
    case 0:
    case 4:
        // The next fade starts after 0.05 s although this one lasts 0.15 s, so the two windows
        // overlap instead of leaving a gap.
        Fade(kDoor, 205, 0.0f, kFadeSeconds);
        next = 0.05f;
        break;
    case 1:
    case 5:
        SetComponentAlpha(kDoor, 206, 0.0f);
        Show(kDoor, 206, true);
        Fade(kDoor, 206, 1.0f, kFadeSeconds);
        next = 0.15f;
        break;
    case 2:
    case 6:
        Fade(kDoor, 206, 0.0f, kFadeSeconds);
        next = 0.05f;
        break;
    case 3:
        Fade(kDoor, 205, 1.0f, kFadeSeconds);
        next = 0.15f;
        break;
    case 7:
        Fade(kDoor, 205, 1.0f, kFadeSeconds);
        break;
    default:
        m_lockRattle = false;
        return;
    }
    PostStep(kLockRattle, next, step);
}

void cScene21::TurnEmblem()
{
    const Vec2 nudge{pixelSizeToWorld(1, 0).x, 0.0f};
    for (int id : {204, 203}) {
        // Both windows turn about the centre of 203, moved by one pixel, so they stay together as
        // one piece. Using each window's own centre would let them slide apart.
        iGUIComponent* plate = Component(kDoor, 203);
        cGUITransform* t = TransformOf(Component(kDoor, id));
        if (plate && t)
            t->RotateAboutPivot(plate->GetCentre() + nudge, 0.0f, kTwoPi, 1.4f, -1, 104, 0.0f);
    }
    // The turn takes 1.4 s, so the emblem rests for 0.4 s before the door swings.
    PostStep(kDoorSwing, 1.8f);
}

void cScene21::SwingDoor()
{
    for (int id : {204, 203, 202})
        Show(kDoor, id, false);
    Show(kDoor, 207, true);
    Show(kDoor, 205, false);
    iGUIComponent* c = Component(kDoor, 207);
    cAnimatedWindowUV2* swing = c ? c->AsAnimatedWindowUV2() : nullptr;
    if (swing)
        swing->Play();
    // Without the animated window the delay is 0 and the door still opens, so the exit can't be
    // lost to a missing animation.
    PostStep(kDoorWay, swing ? swing->GetDuration() : 0.0f);
}

void cScene21::OpenDoorWay()
{
    if (iGUIComponent* way = Component(kDoor, kLockSpot)) {
        way->SetDragOverEvent(EVT_CURSOR_NORTH);
        way->SetHoverEvent(EVT_CURSOR_NORTH);
        way->SetClickEvent(GotoSceneEvent(22));
        way->SetEnabled(true);
        way->SetHitQuad({-0.2082f, 0.4894f}, {-0.1225f, -0.2458f}, {0.112f, -0.2488f}, {0.3676f, 0.4202f}, true);
    }
    PostStep(kDoorOpen);
}

void cScene21::ShowDoorOpen()
{
    // Serves both the end of the opening and a later visit, so it sets every state outright and
    // relies on none of the earlier steps having run.
    Show(kLocation, 118, false);
    Show(kLocation, 119, true);
    Enable(kLocation, 801, true);
    Enable(kLocation, 802, true);
    Enable(kLocation, kDoorSpot, false);
    Show(kLocation, 132, false);
    Show(kLocation, 133, false);
    Show(kLocation, 134, true);
    Enable(kLocation, kVillageSpot, false);
}

void cScene21::PulseLight(float to, int next)
{
    // The fade's end posts the next step, so the pulse keeps its own time: 4 s down and 4 s up.
    Fade(kDoor, 208, to, 4.0f, 104, next);
}

// --- The cart ---

void cScene21::OpenCart()
{
    SetMapInterest(kInterestCart);
    OpenCloseUp(kCart);
    if (!CartBeetle().emerged)
        PostStep(kBeetleEmerges);
}

void cScene21::ShowFigureInPlace()
{
    Show(kCart, 404, true);
    Enable(kCart, 404, true);
    Enable(kCart, kFigureSpot, true);
    PostSparkle(m_figureSparkle);
    Enable(kCart, kSocketSpot, false);
}

void cScene21::TurnFigure()
{
    RestartSound(kCompartmentSound);
    // Set at the click, ahead of the turning, so a visit cut short here comes back with the
    // compartment open.
    SetBit(kBitCompartmentOpen);
    Enable(kCart, kFigureSpot, false);
    Enable(kCart, 404, false);
    iGUIComponent* c = Component(kCart, 405);
    const cAnimatedWindowUV2* turn = c ? c->AsAnimatedWindowUV2() : nullptr;
    // The still figure 404 stays in view for a fifth of the turn's length before SlideLock swaps
    // it for 405. With a 2 s turn that is 0.4 s.
    PostStep(kFigureTurn, turn ? turn->GetDuration() / 5.0f : 0.0f);
}

void cScene21::SlideLock()
{
    Show(kCart, 404, false);
    Show(kCart, 405, true);
    iGUIComponent* c = Component(kCart, 405);
    cAnimatedWindowUV2* turn = c ? c->AsAnimatedWindowUV2() : nullptr;
    if (turn)
        turn->Play();
    const float seconds = turn ? turn->GetDuration() : 0.0f;
    iGUIComponent* lock = Component(kCart, 402);
    if (cGUITransform* t = TransformOf(lock))
        t->Move(*lock->GetPosition(), {0.07593f, 0.117f}, seconds, -1, 13, false, 0.0f);
    // The lock slides for exactly as long as the figure turns, and 0.2 s of rest follow before the
    // fade.
    PostStep(kFigureTurned, seconds + 0.2f);
}

void cScene21::FadeClosedLid()
{
    Show(kCart, 405, false);
    // The still figure comes back in place of the animated one so that it can fade out together
    // with the lid's other windows.
    Show(kCart, 404, true);
    for (int id : {404, 402, 406, 401, 403})
        Fade(kCart, id, 0.0f, 0.1f);
    PostStep(kCompartmentShown, 0.1f);
}

void cScene21::ShowCompartment()
{
    // FadeClosedLid has just taken 406 down to 0, so it is brought back here from alpha 0 along
    // with the key.
    ShowFadingIn(kCart, 406, 0.1f);
    ShowFadingIn(kCart, kWagonKey, 0.1f);
    Enable(kCart, kWagonKey, true);
    Show(kLocation, 117, true);
    PostSparkle(m_keySparkle);
}

void cScene21::ShowCompartmentOpen()
{
    Show(kLocation, 117, true);
    Enable(kCart, kFigureSpot, false);
    Enable(kCart, 404, false);
    // Hidden outright, where the played sequence only fades these windows to alpha 0.
    for (int id : {401, 402, 403, 404})
        Show(kCart, id, false);
    Show(kCart, 406, true);
    Show(kCart, kWagonKey, true);
    Enable(kCart, kWagonKey, true);
    PostSparkle(m_keySparkle);
}

void cScene21::TakeFromCompartment(int bit, int otherBit, int item, void* data, int param)
{
    // Set before the other bit is tested, so whichever is taken second finds both set. Key first:
    // the view stays open for the pebble. Then the pebble: the close-up shuts and the cart can't
    // be opened again.
    SetBit(bit);
    auto* window = static_cast<iGUIComponent*>(data);
    CollectItem(window ? window : Component(kCart, item), param);
    if (!GetBit(otherBit))
        return;
    CloseCloseUp();
    Enable(kLocation, kCartSpot, false);
    ClearMapInterest(kInterestCart);
}

void cScene21::BeetleEmerges()
{
    // Keeps TestBeetleHover from chasing the beetle off during its 4 s crawl. kBeetleCrawled,
    // posted when the move ends, clears it.
    m_beetleBusy = true;
    CartBeetle().emerged = true;
    iGUIComponent* beetle = Component(kCart, kBeetle);
    if (cGUITransform* t = TransformOf(beetle)) {
        const Vec2 c = beetle->GetCentre();
        t->Move(c, {c.x, c.y + 0.155f}, 4.0f, GetPrivateEvent(kBeetleCrawled), 113, true, 0.0f);
    }
}

void cScene21::BeetleFlees()
{
    // Set first, because the hover test runs every frame and would otherwise start the flight
    // again while the mouse stays over the beetle.
    CartBeetle().fled = true;
    StopBeetleLoop();
    iGUIComponent* beetle = Component(kCart, kBeetle);
    if (cGUITransform* t = TransformOf(beetle)) {
        t->Rotate(0.0f, 2.8274333f, 1.0f, -1, 121, 0.0f);
        const Vec2 c = beetle->GetCentre();
        t->Move(c, {c.x, c.y - 0.195f}, 1.0f, -1, 110, true, 0.0f);
    }
    // The fade runs from 0.87 to 0.97 s, so the beetle is gone just before its 1 s move ends.
    PostStep(kBeetleFades, 0.87f);
}

void cScene21::StopBeetleLoop()
{
    iGUIComponent* c = Component(kCart, kBeetle);
    if (cAnimatedWindowUV2* beetle = c ? c->AsAnimatedWindowUV2() : nullptr)
        beetle->SetLoop(false);
}

void cScene21::TestBeetleHover()
{
    if (m_beetleBusy || !IsViewOpen(kCart))
        return;
    if (CartBeetle().fled)
        return;
    iGUIComponent* beetle = Component(kCart, kBeetle);
    const Vec2 mouse = getMouseWorldPos();
    if (beetle && beetle->IsMouseOver(mouse.x, mouse.y))
        PostStep(kBeetleFlees);
}

// --- Ambience ---

void cScene21::PlayAmbientSound()
{
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.StopSfx(kAmbientSound, 0.0f);
    sound.PlaySfx(kAmbientSound, randomFloat(0.25f, 1.0f), 0.0f, 0.0f, 0, false);
    cEventQueue::Instance().Post(kAmbientEvent, nullptr, 0, randomFloat(10.0f, 15.0f));
}

void cScene21::TurnMillWheel()
{
    if (iGUIComponent* wheel = Component(kLocation, 116))
        wheel->SetVisible(!wheel->IsVisible());
    // The wheel has two looks, with 116 shown or hidden, changed every 0.135 s; a full cycle takes
    // 0.27 s.
    PostStep(kMillWheel, 0.135f);
}

void cScene21::TurnBarrierDust()
{
    if (cGUITransform* t = TransformOf(Component(kLocation, 108)))
        t->RotateAboutPivot({-0.3932f, 0.1782f}, 0.0f, -kTwoPi, 60.0f, -1, 0, 0.0f);
    // Reposted after exactly one full turn. The end angle looks the same as the start, so the
    // restart doesn't show.
    PostStep(kBarrierDust, 60.0f);
}

void cScene21::FlashLightning(int index)
{
    const sFlash& f = kFlashes[index];
    if (cGUITransform* t = TransformOf(Component(kLocation, f.window)))
        t->Fade(0.0f, 0.7f, f.fade, -1, 125, 0.0f, false);
    // The pause is the base plus or minus the spread: 1.15 to 2.15 s for index 0. Even the
    // shortest in the table, 1.05 s for index 2, outlasts that window's 0.45 s fade, so a flash is
    // not cut off by its successor.
    PostStep(kFirstLightning + index, randomFloat(-f.spread, f.spread) + f.base);
}

void cScene21::StepSunLight(int param)
{
    Fade(kLocation, 140, param == 1 ? 0.0f : 0.6f, 7.3f, 104);
    // A fade lasts 7.3 s of the 11 s step, which leaves the light steady for 3.7 s at either end.
    PostStep(kSunLight, 11.0f, param == 1 ? 0 : 1);
}

void cScene21::UpdateGlints(float t)
{
    for (int i = 0; i < kGlintCount; ++i) {
        cVFXFloatingParticle* carrier = m_glintCarriers[static_cast<size_t>(i)];
        cWindow* glint = m_glints[static_cast<size_t>(i)];
        cWindow* w = carrier ? carrier->GetWindow(0) : nullptr;
        if (!glint || !w)
            continue;
        const sGlint g = GlintAt(i, t);
        const Vec2 c = w->GetCentre();
        // Sized first, so the centre is the one it keeps.
        glint->SetSize({g.size, g.size});
        // The bob is added to the carrier's present centre, not to the glint's last one, so it
        // can't build up over time.
        glint->SetCentre({c.x, c.y + g.bob});
        glint->SetAlpha(g.alpha);
    }
}

void cScene21::FlickerLamp(float t)
{
    if (!m_flicker)
        return;
    float v = 0.025f * (std::sin(50.0f * t) + 1.0f) + 0.025f * (std::sin(20.0f * t) + 1.0f) +
              0.05f * (std::sin(10.0f * t) + 1.0f) + 0.15f * (std::sin(8.0f * t) + 1.0f) +
              0.15f * (std::cos(7.0f * t) + 1.0f) + 0.1f * (std::cos(5.0f * t) + 1.0f);
    // The waves add up to between 0 and 1, and the cap cuts off the upper part, giving a lamp that
    // often holds its brightest level. At t = 0 the sum is 0.75, cut to 0.55, and the multiplier
    // becomes 0.65; the lowest possible is 0.1.
    v = std::min(v, 0.55f);
    // Last frame's factor in slot 0 is taken out before the new one goes in, so the factors don't
    // pile up.
    m_flicker->RemoveAlphaMultiplier(0);
    m_flicker->AddAlphaMultiplier(v + 0.1f, 0);
}

// --- Helpers ---

void cScene21::Sparkle(cSparkleInfo& record, int k, int id, float x, float y)
{
    if (cSceneBuilder* b = m_builders[static_cast<size_t>(k)])
        b->StartSparkleAt(&record, x, y, id);
}

void cScene21::PostSparkle(cSparkleInfo& record)
{
    // The event carries the record's address, so the record must be a member that outlives the
    // post, not a local.
    cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &record, -1, 0.0f);
}

void cScene21::Fade(int k, int id, float to, float seconds, int easing, int doneStep)
{
    // No starting alpha is chosen here, so a caller that needs a fixed start sets it first, as
    // LockRattleStep does for 206. A doneStep below 0 means that no step follows.
    FadeComponent(Component(k, id), -1.0f, to, seconds, doneStep >= 0 ? GetPrivateEvent(doneStep) : -1, easing);
}

void cScene21::ShowFadingIn(int k, int id, float seconds)
{
    iGUIComponent* c = Component(k, id);
    if (!c)
        return;
    // Alpha goes to 0 before the window is made visible, so it can't flash up at its old strength.
    c->SetAlpha(0.0f);
    c->SetVisible(true);
    FadeComponent(c, -1.0f, 1.0f, seconds);
}
