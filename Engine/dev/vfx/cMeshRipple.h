#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/vectors.h"

class cMesh;

// Rings on water: every frame the depth of each grid vertex of a mesh (a border of cells
// excepted) follows a sine of its distance from a centre, fading with the distance. The owner
// calls Update (or UpdateLongWave) every frame.
class cMeshRipple {
public:
    cMeshRipple() = default;

    // Centre in world units; border in cells on every side that stay flat.
    void Init(cMesh* mesh, float centreX, float centreY, float frequency, float speed, float amplitude,
              float distanceScale, int border);
    void Update();
    // The same with a ten times longer wave measured on the raw distance.
    void UpdateLongWave();

    cMesh* GetMesh() const { return m_mesh; }

private:
    void Ripple(bool longWave);

    cTimer m_timer;
    Vec2 m_centre;
    cMesh* m_mesh = nullptr;
    float m_frequency = 0.0f;
    float m_speed = 0.0f;
    float m_amplitude = 0.0f;
    float m_distanceScale = 1.0f;
    int m_border = 0;
};
