#pragma once
#include "Engine/dev/gui/cBezierCurve.h"
#include "Engine/dev/vfx/cEmitter.h"

#include <vector>

// Particles that travel along one of several four-point Bezier curves (picked at random per
// particle) over their lifetime, with an easing curve on the progress. The progress drives
// the fades, the place on the curve and the size.
class cEmitterB : public cEmitter {
public:
    cEmitterB() = default;
    ~cEmitterB() override = default;

    // As cEmitter::Init with a 1 x 1 area at (0, 0) and no velocity.
    void Init(int layer, int id, cTexture* texture, int curveEasing, const Vec2& lifetimeRange,
              const Vec2& startSizeRange, const Vec2& endSizeRange, const Vec2& fadeFractions, float burstInterval,
              int rate, int burstCount, int extraDraws, const Vec2& redRange, const Vec2& greenRange,
              const Vec2& blueRange, int maxParticles);
    void AddCurve(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3);
    int GetCurveCount() const { return static_cast<int>(m_curves.size()); }
    cEmitterB* AsEmitterB() override { return this; }

protected:
    void Birth(cParticle& particle) override;
    bool Age(cParticle& particle, float step) override;

private:
    std::vector<cBezierCurve> m_curves;
    int m_curveEasing = 0;
};
