#pragma once
#include "Engine/dev/vfx/cEmitter.h"

#include <vector>

// Particles born on the points of a path read from a text file ("emitter.txt" in a scene
// folder): sections that open with a marker line, then one "x;y" line per point (world
// units), then an end line. Without points it emits nothing.
class cEmitterP : public cEmitter {
public:
    cEmitterP() = default;
    ~cEmitterP() override = default;

    // As cEmitter::Init with a 1 x 1 area at (0, 0).
    void Init(int layer, int id, cTexture* texture, const Vec2& lifetimeRange, const Vec2& startSizeRange,
              const Vec2& endSizeRange, const Vec2& velocityMin, const Vec2& velocityMax, const Vec2& fadeFractions,
              float burstInterval, int rate, int burstCount, int extraDraws, const Vec2& redRange,
              const Vec2& greenRange, const Vec2& blueRange, int maxParticles);
    // The points between the start marker and the end marker (or the end of the file), both
    // compared without regard to case. A section without points keeps the old points. The
    // last file read stays open for the run, so a second section of it costs no disk read.
    void LoadPath(const wchar_t* fileName, const wchar_t* startMarker, const wchar_t* endMarker);
    void Emit() override;
    // move true shifts the path points (where particles are born); move false sets the offset.
    void SetOffset(const Vec2& offset, bool move) override;
    cEmitterP* AsEmitterP() override { return this; }

    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    const std::vector<Vec2>& GetPoints() const { return m_points; }

protected:
    void Birth(cParticle& particle) override;

private:
    std::vector<Vec2> m_points;
};
