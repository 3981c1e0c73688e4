/*
 * Sends each particle along a randomly chosen Bezier curve. Birth stores the index of the curve,
 * and Age turns the particle's age into one eased progress value that sets alpha, position and
 * size together. Both replace the steps of cEmitter, which still holds the particle list and the
 * emission settings passed on by Init. Curves are kept apart from those settings, so Init neither
 * clears nor needs them.
 */
#include "Engine/dev/vfx/cEmitterB.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/ease.h"
#include "Engine/dev/core/utils.h"
#include "platform/os/Random.h"

namespace {

constexpr const char* kSource = "cEmitterB";

enum : int {
    kLineAlphaHigh = 182,
    kLineAlphaLow = 188,
    kLineNoCurve = 205,
};

} // namespace

void cEmitterB::Init(int layer, int id, cTexture* texture, int curveEasing, const Vec2& lifetimeRange,
                     const Vec2& startSizeRange, const Vec2& endSizeRange, const Vec2& fadeFractions,
                     float burstInterval, int rate, int burstCount, int extraDraws, const Vec2& redRange,
                     const Vec2& greenRange, const Vec2& blueRange, int maxParticles)
{
    cEmitter::Init(layer, id, {1.0f, 1.0f}, {0.0f, 0.0f}, texture, lifetimeRange, startSizeRange, endSizeRange,
                   {0.0f, 0.0f}, {0.0f, 0.0f}, fadeFractions, burstInterval, rate, burstCount, extraDraws, redRange,
                   greenRange, blueRange, maxParticles);
    m_curveEasing = curveEasing;
}

void cEmitterB::AddCurve(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3)
{
    cBezierCurve curve;
    curve.AddPoint(p0);
    curve.AddPoint(p1);
    curve.AddPoint(p2);
    curve.AddPoint(p3);
    m_curves.push_back(curve);
}

void cEmitterB::Birth(cParticle& p)
{
    BirthLook(p);
    // The test also keeps the modulo from dividing by zero. Without curves no index is set here,
    // and Age then reports an error for a particle that has none.
    if (!m_curves.empty())
        p.curve = static_cast<int>(static_cast<size_t>(plat::Rand15()) % m_curves.size());
    p.px = 0.0f;
    p.py = 0.0f;
    BirthLife(p, false);
}

bool cEmitterB::Age(cParticle& p, float step)
{
    p.age += p.pendingAge + step;
    // Testing before the division matters: an age and lifetime that are both zero would give 0 /
    // 0. An age of 0.5 s in a lifetime of 2 s passes and gives 0.25 before easing.
    if (p.age > p.lifetime || p.age == 0.0f)
        return false;
    const float t = Ease(p.age / p.lifetime, m_curveEasing, 1.0f);
    SetAlphaByte(p, FadeAlpha(t), kSource, kLineAlphaHigh, kLineAlphaLow);
    Vec2 position;
    if (p.curve >= 0 && static_cast<size_t>(p.curve) < m_curves.size())
        position = m_curves[static_cast<size_t>(p.curve)].Evaluate(t);
    else
        ReportErrorLine(kSource, kLineNoCurve);
    position = position + *GetOffset();
    p.draw.x = position.x;
    p.draw.y = position.y;
    p.draw.width = p.draw.height = lerp(p.startSize, p.endSize, t);
    // The head start counts once; left in place it would be added again at every step.
    p.pendingAge = 0.0f;
    return true;
}
