/*
 * Sets up the safe room, restores its progress and drives its continuous motion. Init loads the
 * sounds and texts and builds the room, safe and barrel views; Start begins the ambience, idle
 * motion and timed steps, then brings the views in line with the record and the bag. Progress is
 * restored partly by replaying steps silently and partly by table rows, in an order that matters.
 * Update then moves the gas ripple and the candle's flicker each time it is called.
 */
#include "game/scenes/scene24/cScene24.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cUVScroller.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr float kForever = 100000.0f;
constexpr int kAmbience = 105026;
constexpr int kFootsteps = 2;

using S = cScene24;

// What the safe and the barrel give is gone from them and from the room.
constexpr sRestore kRestore[] = {
    {S::kBitRoseTaken, S::kSafe, S::kWoodenRose, 0, 0},
    {S::kBitRoseTaken, S::kRoom, 106, 0},
    {S::kBitFigurineTaken, S::kSafe, S::kHorseFigurine, 0, 0},
    {S::kBitFigurineTaken, S::kRoom, 107, 0},
    {S::kBitCanisterTaken, S::kRoom, 4801, -1, 0},
    {S::kBitCanisterTaken, S::kRoom, 111, 0},
    // The seeds in the bag: the pot is done with.
    sRestore(sRestore::kNoBit, S::kRoom, 4805, -1, 0).OnItem(S::kMagicSeeds, kItemFound),
    sRestore(sRestore::kNoBit, S::kRoom, 112, 0).OnItem(S::kMagicSeeds, kItemFound),
};

} // namespace

cScene24::sLightCycle& cScene24::LightCycle()
{
    // A function-local static is made on the first call and outlives the scene object, so a new
    // visit goes on from the values the last one left.
    static sLightCycle cycle;
    return cycle;
}

float& cScene24::BeamTarget()
{
    static float target = 0.0f;
    return target;
}

float& cScene24::LastFlicker()
{
    static float value = 0.0f;
    return value;
}

float cScene24::FlickerAt(float t)
{
    // The weights add up to 1 and each bracket runs from 0 to 2, so half the sum stays within
    // 0..1. At t = 0 the sines give 0.5 and the cosines 1.0, so the result is 0.75.
    const float v = 0.5f * (0.05f * (std::sin(50.0f * t) + 1.0f) + 0.05f * (std::sin(20.0f * t) + 1.0f) +
                            0.1f * (std::sin(10.0f * t) + 1.0f) + 0.3f * (std::sin(8.0f * t) + 1.0f) +
                            0.3f * (std::cos(7.0f * t) + 1.0f) + 0.2f * (std::cos(5.0f * t) + 1.0f));
    return std::min(v, 1.0f);
}

cScene24::cScene24() : cHandBuiltScene(24, L"data/scene24/")
{
    SetFootstepSurface(kFootsteps);
    SetRestoreRows(kRestore);
    // The fire's dialogue would otherwise play on without its player until the next update.
    StopDialogueOnRelease(kFireVideo);
    // These pointers and the flag belong to one visit: Init makes the builders, Start looks up the
    // candle light and the gas window, so none may be used after release.
    ResetOnRelease(m_candleLight);
    ResetOnRelease(m_gasFlow);
    ResetOnRelease(m_gasScroller);
    ResetOnRelease(m_firePlayer);
    ResetOnRelease(m_gasRipple);
    for (cSceneBuilder** builder : {&m_roomBuilder, &m_safeBuilder, &m_barrelBuilder})
        ResetOnRelease(*builder);
    ResetOnRelease(m_jiggleBusy);
    SetHintRows();
}

cScene24::~cScene24() = default;

void cScene24::Init()
{
    // The file name is the sound id itself: id 350 loads data/Scene24/350.ogg.
    for (int id = kCrankSound; id <= 356; ++id)
        LoadSoundPath((L"data/Scene24/" + std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSceneTexts();

    AddSceneGroup(kRoom);
    m_roomBuilder = MakeBuilder(kRoom, 100, 0);
    BuildRoom(m_roomBuilder);

    m_safeBuilder = MakeBuilder(kSafe, 200, 0);
    AddSceneGroup(kSafe);
    BuildSafe(m_safeBuilder);

    // Needs the room builder made above. Window 4801 is also the one a restore row removes once
    // the canister has been taken.
    if (cHotlink* barrel = m_roomBuilder->AddHotlink({4801, 0.0f, 0.2165f, 0.2496f, EVT_CURSOR_ZOOM, -0.2308f, -0.08194f})) {
        barrel->SetClickEvent(GetPrivateEvent(kBarrelClick));
        barrel->SetEventTag(kItemTargetTag);
        m_roomBuilder->StartSparkleAt(&m_barrelSparkle, -0.1376f, -0.2173f, 4801);
    }

    m_barrelBuilder = MakeBuilder(kBarrel, 300, 0);
    AddSceneGroup(kBarrel);
    BuildBarrel(m_barrelBuilder);
}

void cScene24::Start()
{
    StartPrologue(kAmbience, GetPrivateEvent(kBack));
    StartIdleMotion();

    PostStep(kLightCycle, 0.0f, 127);
    PostStep(kEyesOn, randomFloat(2.0f, 10.0f));
    // Must come before the m_gasFlow test below, because RestoreFromBits is what looks that window
    // up; without it no scroller would be made for this visit.
    RestoreFromBits();

    cNPCDialogs::Instance().Play(kFireVideo);
    m_flickerTimer.Reset();
    m_candleLight = Component(kRoom, 125);
    if (m_gasFlow) {
        m_gasScroller = &MakeForVisit<cUVScroller>(m_gasFlow);
        m_gasScroller->CropBottom(pixelSizeToWorld(150, 0).x);
    }
    m_jiggleBusy = false;
    if (GetBit(kBitSecondFigure))
        Show(kRoom, 117, false);
    if (GetBit(kBitThirdFigure))
        Show(kRoom, 119, false);
}

void cScene24::StartIdleMotion()
{
    auto turn = [this](int k, int id, const Vec2& pivot, float from, float to, int easing) {
        iGUIComponent* c = Component(k, id);
        if (cGUITransform* t = c ? c->GetTransform() : nullptr)
            t->RotateAboutPivot(pivot, from, to, kForever, -1, easing, 0.0f);
    };
    // One pivot and one range for all three keeps them turning together; 125 is also the window
    // whose alpha Update flickers.
    for (int id : {124, kFireVideo, 125})
        turn(kRoom, id, {0.1466f, 0.5736f}, 0.015f, -0.03f, 102);
    turn(kRoom, 123, {0.4638f, 0.1887f}, -0.015f, 0.015f, 101);
    // Windows 113 and 114 turn as mirror images, from 0.17 and -0.17 back to 0.
    turn(kRoom, 113, {-0.0338f, 0.1286f}, 0.17f, 0.0f, 102);
    turn(kRoom, 114, {-0.0098f, 0.124f}, -0.17f, 0.0f, 102);
}

// The steps that made the progress run again at once and silently (param 1), then what the
// later bits took away.
void cScene24::RestoreFromBits()
{
    // Rows cannot replay steps, nor close the tap after its replay, nor show the fruits' window on two objects.
    if (GetBit(kBitHandlePlaced))
        PostStep(kHandleShown, 0.0f, 1);
    if (GetBit(kBitSafeOpen))
        PostStep(kTurn, 0.0f, 1);
    // The open door, run at once above, showed the safe's contents in the room again.
    RestoreFromRecord();
    // One item still in the safe is enough to skip this step.
    if (GetBit(kBitRoseTaken) && GetBit(kBitFigurineTaken))
        PostStep(kSafeEmptied);
    if (GetBit(kBitTapPlaced))
        PostStep(kRingShown, 0.0f, 1);
    PostStep(kBeam, randomFloat(0.0f, 3.0f), 0);

    m_gasFlow = Component(kBarrel, 302);
    if (GetBit(kBitDrained)) {
        Enable(kBarrel, 306, false);
        PostStep(kCanisterReady);
    }
    // Shown only between the two stages: fruits used and seeds not yet found. The call also hides
    // the window in every other case.
    Show(kRoom, 108, Used(kMagicFruits) && !Found(kMagicSeeds));
}

void cScene24::Update()
{
    if (m_gasFlow && m_gasFlow->IsVisible())
        m_gasRipple.UpdateLongWave();
    m_flickerTimer.Update();
    LastFlicker() = FlickerAt(m_flickerTimer.GetElapsed());
    if (m_candleLight) {
        // The old multiplier in slot 0 is removed first so that the values do not pile up from
        // update to update. A flicker of 0.75 gives about 0.33, and the highest possible is about
        // 0.43.
        m_candleLight->RemoveAlphaMultiplier(0);
        m_candleLight->AddAlphaMultiplier(LastFlicker() / 2.3f, 0);
    }
}

// --- Helpers ---

void cScene24::FadeTo(int k, int id, float to, float seconds, int easing)
{
    iGUIComponent* c = Component(k, id);
    if (cGUITransform* t = c ? c->GetTransform() : nullptr)
        t->Fade(-1.0f, to, seconds, -1, easing, 0.0f, false);
}

void cScene24::FadeIn(int k, int id, float seconds, int easing)
{
    iGUIComponent* c = Component(k, id);
    if (!c)
        return;
    // The fade's start of -1 means the current alpha, so it has to be set to 0 before the window
    // is shown and faded.
    c->SetAlpha(0.0f);
    c->SetVisible(true);
    if (cGUITransform* t = c->GetTransform())
        t->Fade(-1.0f, 1.0f, seconds, -1, easing, 0.0f, false);
}

void cScene24::Sparkle(cSparkleInfo& record)
{
    // The event holds the record's address, not a copy, so pass one that lives until the event is
    // handled, such as a member of the scene.
    cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &record, -1, 0.0f);
}
