// The griffon gate's idle motion: the pulsing light, the turning ring of stones, the crossing
// rays and the circling flies.
#include "game/scenes/scene16/cScene16.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kDriftDistance = 0.006f;

// One row per fly window: the point it circles, the seconds a circle takes and the signed number
// of turns, where -1 goes round the other way. FliesCircle takes an index into these rows, not a
// window id.
struct sFlies {
    int window;
    Vec2 pivot;
    float period;
    float turns;
};
constexpr sFlies kFlies[4] = {
    {144, {-0.427f, -0.1168f}, 5.0f, 1.0f},
    {143, {-0.4659f, -0.1276f}, 4.0f, -1.0f},
    {146, {0.6396f, -0.14147f}, 5.0f, 1.0f},
    {145, {0.6007f, -0.1255f}, 4.0f, -1.0f},
};

cGUITransform* Tween(iGUIComponent* c)
{
    return c ? c->GetTransform() : nullptr;
}

} // namespace

// Three fades run together, but only the one on window 148 carries the step event, so a pulse asks
// for one next step and not three.
void cScene16::LightPulse()
{
    if (cGUITransform* t = Tween(Component(kLocation, 148)))
        t->Fade(-1.0f, 0.4f, 15.0f, GetPrivateEvent(kLightPulse), 125, 0.0f, false);
    for (int id : {11500, 11501})
        if (cGUITransform* t = Tween(Component(kLocation, id)))
            t->Fade(-1.0f, 0.4f, 15.0f, -1, 125, 0.0f, false);
}

// A full turn ends at the angle where it began, so posting the step again after the same 200 s
// carries the ring on without a jump. The two durations must stay equal.
void cScene16::StoneRing()
{
    for (int i = 0; i < kStoneCount; ++i)
        if (cGUITransform* t = Tween(Component(kLocation, kFirstStone + i)))
            t->RotateAboutPivot({0.0083f, 0.4187f}, 0.0f, kTwoPi, 200.0f, -1, 0, 0.0f);
    PostStep(kStoneRing, 200.0f);
}

// The first drift is scaled by the stone's phase, so that the stones bob out of step.
void cScene16::StoneDrift()
{
    // Stone 0 has phase 10 and period 8.8, so it starts 0.0006 away from rest and takes 0.88 s to
    // get there; its first bob is posted for that same moment.
    for (int i = 0; i < kStoneCount; ++i) {
        const sStoneRow& row = kStones[i];
        const float s = row.phase / 100.0f;
        const float d = row.degrees * std::numbers::pi_v<float> / 180.0f;
        const Vec2 rest = pixelToWorld(row.x, row.y);
        const Vec2 offset{std::cos(d) * kDriftDistance * s, std::sin(d) * kDriftDistance * s};
        if (cGUITransform* t = Tween(Component(kLocation, kFirstStone + i)))
            t->Move(rest + offset, rest, row.period * s, -1, 111, false, 0.0f);
        PostStep(kStoneBob, row.period * s, kFirstStone + i);
    }
}

void cScene16::StoneBob(int window)
{
    // The step's parameter is the window id, and it is posted again with each bob, so every stone
    // keeps its own clock. An id outside the ring ends the chain.
    const int i = window - kFirstStone;
    if (i < 0 || i >= kStoneCount)
        return;
    const sStoneRow& row = kStones[i];
    const float d = row.degrees * std::numbers::pi_v<float> / 180.0f;
    const Vec2 rest = pixelToWorld(row.x, row.y);
    if (cGUITransform* t = Tween(Component(kLocation, window)))
        t->Move(rest, rest + Vec2{std::cos(d) * kDriftDistance, std::sin(d) * kDriftDistance}, row.period, -1, 125, false,
                0.0f);
    PostStep(kStoneBob, row.period, window);
}

void cScene16::Rays(int ray)
{
    // The roles swap every 1.5 s, sooner than the 3 s and 4.5 s fades end, so the two rays
    // overlap.
    const int other = ray == 122 ? 123 : 122;
    if (cGUITransform* t = Tween(Component(kLocation, other)))
        t->Fade(-1.0f, 0.5f, 3.0f, -1, 113, 0.0f, false);
    if (cGUITransform* t = Tween(Component(kLocation, ray)))
        t->Fade(-1.0f, 0.0f, 4.5f, -1, 113, 0.0f, false);
    PostStep(kRays, 1.5f, other);
}

void cScene16::FliesCircle(int row, void* data)
{
    if (row < 0 || row >= 4)
        return;
    const sFlies& f = kFlies[row];
    if (cGUITransform* t = Tween(Component(kLocation, f.window)))
        t->RotateAboutPivot(f.pivot, 0.0f, f.turns * kTwoPi, f.period, -1, 0, 0.0f);
    PostStep(kFliesCircle, f.period, row, data);
}

void cScene16::FliesFade()
{
    for (const sFlies& f : kFlies)
        if (cGUITransform* t = Tween(Component(kLocation, f.window)))
            t->Fade(-1.0f, 0.0f, 3.5f, -1, 0, 0.0f, false);
    // Same length as the fades, so the stop step comes as they end.
    PostStep(kFliesStop, 3.5f);
}
