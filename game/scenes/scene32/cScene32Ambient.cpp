// The rock garden's endless motion: the rocks bobbing, the lights pulsing, the pendulum, the
// sun rays of the bush, and the restored states of the two clock walls that change them.
#include "game/scenes/scene32/cScene32.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenekit/sceneUtils.h"

namespace {

// The sun-ray fades use this easing as well as the rocks, so a change here shows in both.
constexpr int kRockEasing = 113;

void StopTweens(iGUIComponent* c)
{
    if (cGUITransform* t = c ? c->GetTransformIfMade() : nullptr)
        t->StopAll();
}

void StartEmitter(iGUIComponent* c)
{
    if (cEmitter* e = c ? c->AsEmitter() : nullptr)
        e->Start();
}

} // namespace

// The target is relative to the centre at the moment of the call. A down and an up move therefore
// cancel out only if the first has ended before the second starts.
void cScene32::MoveBy(int k, int id, float dy, float seconds, int easing)
{
    iGUIComponent* c = Component(k, id);
    cGUITransform* t = TransformOf(c);
    if (!t)
        return;
    const Vec2 from = c->GetCentre();
    t->Move(from, from + Vec2{0.0f, dy}, seconds, -1, easing, true, 0.0f);
}

void cScene32::FadeTo(int k, int id, float to, float seconds, int easing, int doneStep)
{
    FadeComponent(Component(k, id), -1.0f, to, seconds, doneStep < 0 ? -1 : GetPrivateEvent(doneStep), easing);
}

// It has no completion step, so when an emitter pulses along with a window, only the window's fade
// triggers the next step.
void cScene32::FadeEmitterTo(int k, int id, float to, float seconds, int easing)
{
    FadeComponent(Component(k, id), -1.0f, to, seconds, -1, easing);
}

// Unlike FadeTo, it always turns doneStep into an event, so callers must pass a real step. Without
// a transform nothing is started here, and a chain that waits for doneStep stops.
void cScene32::RotateAbout(int k, int id, float x, float y, float from, float to, float seconds, int easing,
                           int doneStep)
{
    if (cGUITransform* t = TransformOf(Component(k, id)))
        t->RotateAboutPivot({x, y}, from, to, seconds, GetPrivateEvent(doneStep), easing, 0.0f);
}

// Brightens the previous ray and dims the current one, then posts itself. A start at 416 pairs it
// with 418 and posts 417; later 418 posts 419, which folds back to 416 with 418 as the previous
// ray.
void cScene32::SunRay(int r)
{
    int cur = r;
    const int prev = r == 416 ? 418 : r - 1;
    if (r == 419)
        cur = 416;
    StopTweens(Component(kBush, prev));
    StopTweens(Component(kBush, cur));
    // A step comes every 1.5 s and a round of three takes 4.5 s, so the next fade replaces the 3 s
    // dimming after 1.5 s and the 4.5 s brightening after 3 s. The rays hover between the two
    // targets without settling.
    FadeTo(kBush, prev, 0.7f, 4.5f, kRockEasing);
    FadeTo(kBush, cur, 0.1f, 3.0f, kRockEasing);
    PostStep(kSunRay, 1.5f, cur + 1);
}

// Returns true for a step it knows, even when a guard makes it do nothing, and false for the rest.
// Most loops here live by each step arranging its successor, so a step that returns early ends its
// loop.
bool cScene32::OnAmbientStep(int k, int param)
{
    switch (k) {
    case kPendulumSwingA:
        RotateAbout(kLocation, 109, -0.3721f, -0.0323f, 0.07f, -0.07f, 1.0f, 104, kPendulumSwingB);
        return true;
    case kPendulumSwingB:
        RotateAbout(kLocation, 109, -0.3721f, -0.0323f, -0.07f, 0.07f, 1.0f, 104, kPendulumSwingA);
        return true;
    case kRightRockDown:
        // The guard sits on the downward step alone, so a last rise can still bring the rock back
        // up before the loop ends here.
        if (m_sunClockDone)
            return true;
        MoveBy(kLocation, 115, -0.015f, 2.95f, kRockEasing);
        MoveBy(kLocation, 116, -0.015f, 2.95f, kRockEasing);
        FadeTo(kLocation, 116, 0.2f, 2.95f, 0);
        // The delay equals the length of the move. A shorter one would start the rise from a
        // half-finished position and make the rock drift.
        PostStep(kRightRockUp, 2.95f);
        return true;
    case kRightRockUp:
        MoveBy(kLocation, 115, 0.015f, 2.95f, kRockEasing);
        MoveBy(kLocation, 116, 0.015f, 2.95f, kRockEasing);
        FadeTo(kLocation, 116, 1.0f, 2.95f, 0);
        PostStep(kRightRockDown, 2.95f);
        return true;
    case kLeftRockDown:
        if (m_pendulumClockDone)
            return true;
        MoveBy(kLocation, 117, -0.012f, 2.3f, kRockEasing);
        MoveBy(kLocation, 118, -0.012f, 2.3f, kRockEasing);
        FadeTo(kLocation, 118, 0.0f, 2.3f, 0);
        PostStep(kLeftRockUp, 2.3f);
        return true;
    case kLeftRockUp:
        MoveBy(kLocation, 117, 0.012f, 2.3f, kRockEasing);
        MoveBy(kLocation, 118, 0.012f, 2.3f, kRockEasing);
        FadeTo(kLocation, 118, 0.5f, 2.3f, 0);
        PostStep(kLeftRockDown, 2.3f);
        return true;
    case kRightRockBobDown:
    case kRightRockBobUp: {
        const bool down = k == kRightRockBobDown;
        // Rock and glow get the same offset so that they stay aligned.
        for (int id : {115, 116})
            MoveBy(kLocation, id, down ? -0.0015f : 0.0015f, 1.0f, down ? kRockEasing : 0);
        PostStep(down ? kRightRockBobUp : kRightRockBobDown, 1.0f);
        return true;
    }
    case kLeftRockBobDown:
    case kLeftRockBobUp: {
        const bool down = k == kLeftRockBobDown;
        // A full left bob takes 2.6 s against 2.0 s on the right, so the rocks fall in and out of
        // step.
        for (int id : {117, 118})
            MoveBy(kLocation, id, down ? -0.0015f : 0.0015f, 1.3f, down ? kRockEasing : 0);
        PostStep(down ? kLeftRockBobUp : kLeftRockBobDown, 1.3f);
        return true;
    }
    case kSunLightUp:
        FadeTo(kSunWall, 301, 1.0f, 4.0f, 104, kSunLightDown);
        FadeEmitterTo(kSunWall, 2801, 1.0f, 4.0f, 104);
        return true;
    case kSunLightDown:
        FadeTo(kSunWall, 301, 0.0f, 4.0f, 104, kSunLightUp);
        FadeEmitterTo(kSunWall, 2801, 0.0f, 4.0f, 104);
        return true;
    case kSunLight2Up:
        FadeTo(kSunWall, 317, 1.0f, 4.5f, 104, kSunLight2Down);
        return true;
    case kSunLight2Down:
        FadeTo(kSunWall, 317, 0.0f, 4.5f, 104, kSunLight2Up);
        return true;
    case kSunRay:
        SunRay(param);
        return true;
    case kPendulumLightUp:
        FadeTo(kPendulumWall, 211, 1.0f, 3.0f, 0, kPendulumLightDown);
        return true;
    case kPendulumLightDown:
        FadeTo(kPendulumWall, 211, 0.2f, 3.0f, 0, kPendulumLightUp);
        return true;
    case kBushGlowUp:
        // Taking the lens ends the pulse at the next step, because no further fade is started to
        // post a successor.
        if (!GetBit(kBitLensTaken))
            FadeTo(kLocation, 119, 1.0f, 2.0f, 104, kBushGlowDown);
        return true;
    case kBushGlowDown:
        if (!GetBit(kBitLensTaken))
            FadeTo(kLocation, 119, 0.4f, 2.0f, 104, kBushGlowUp);
        return true;
    case kSunClockDone:
        SunClockDone(param);
        return true;
    case kSunWallLeaves:
        // The player may have left the wall during the 1.5 s delay, and the close event is meant
        // for this close-up only.
        if (cGUIManager* gui = cGUIManager::Instance(); gui && gui->IsGroupActive(GetGroupId(kSunWall)))
            cEventQueue::Instance().Post(EVT_ZOOM_CLOSE, nullptr, -1, 0.0f);
        return true;
    case kSunLightRevealOn:
        m_sunLightTimer.Reset();
        m_sunLightRevealing = true;
        return true;
    case kSunLightRevealOff:
        m_sunLightRevealing = false;
        return true;
    case kBushOpens:
        Enable(kLocation, 4, true);
        StartEmitter(Component(kLocation, 2800));
        Show(kLocation, 119, true);
        SetComponentAlpha(kLocation, 119, 0.0f);
        PostStep(kBushGlowUp);
        return true;
    case kPendulumHung:
        PendulumHung(param);
        return true;
    default:
        return false;
    }
}

// Shared changes come first; then param 1 sets the finished state at once, while other values play
// the last rise and the light reveal.
void cScene32::SunClockDone(int param)
{
    m_sunClockDone = true;
    // A rise may still be pending from the old loop. Left in place, it would lift the rock a
    // second time on top of the one posted below.
    CancelStep(kRightRockUp);
    for (int id : {2809, 2810})
        StartEmitter(Component(kLocation, id));
    for (int id : {115, 116, 122})
        StopTweens(Component(kLocation, id));
    StopTweens(Component(kSunWall, 303));
    Show(kLocation, 108, true);
    Show(kSunWall, 315, true);
    cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &Sparkle(kSparkleBushZoom), -1, 0.0f);
    Enable(kSunWall, 6, false);
    Enable(kLocation, 2, false);
    PostStep(kSunWallLeaves, 1.5f);
    if (param == 1) {
        PostStep(kRightRockBobDown);
        FadeComponent(Component(kLocation, 122), -1.0f, 1.0f, 0.0f);
        FadeComponent(Component(kLocation, 121), -1.0f, 1.0f, 0.0f);
        FadeComponent(Component(kSunWall, 303), -1.0f, 0.7f, 0.0f);
        Enable(kLocation, 4, true);
        if (cEmitter* e = Component(kLocation, 2800) ? Component(kLocation, 2800)->AsEmitter() : nullptr) {
            e->SetRandomStartAge(true);
            e->Emit();
            e->SetRandomStartAge(false);
            e->Start();
        }
        Show(kLocation, 119, true);
        SetComponentAlpha(kLocation, 119, 0.0f);
        PostStep(kBushGlowUp);
        return;
    }
    // The rise takes 2.95 s, then the small bob takes over. The kRightRockDown that the rise posts
    // for the same moment returns at once, since m_sunClockDone is set.
    PostStep(kRightRockUp);
    PostStep(kRightRockBobDown, 2.95f);
    FadeTo(kLocation, 122, 1.0f, 0.5f, 0);
    PostStep(kSunLightRevealOn);
    PostStep(kSunLightRevealOff, 1.5f);
}

// Swaps the gears spot for the lever spot and settles the left rock. With param 1 the bob starts
// directly, without the final rise.
void cScene32::PendulumHung(int param)
{
    m_pendulumClockDone = true;
    Show(kLocation, 109, true);
    Show(kPendulumWall, 201, true);
    Show(kPendulumWall, 208, true);
    Enable(kPendulumWall, 8, false);
    Enable(kPendulumWall, 9, true);
    cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &Sparkle(kSparkleLever), -1, 0.0f);
    for (int id : {2807, 2808})
        StartEmitter(Component(kLocation, id));
    for (int id : {117, 118, 123})
        StopTweens(Component(kLocation, id));
    for (int id : {203, 206})
        StopTweens(Component(kPendulumWall, id));
    if (param == 1) {
        PostStep(kLeftRockBobDown);
        return;
    }
    PostStep(kLeftRockUp);
    // The rise itself lasts 2.3 s, so the rock rests for 0.65 s before it begins to bob.
    PostStep(kLeftRockBobDown, 2.95f);
}
