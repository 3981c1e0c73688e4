/*
 * Moves the vertices of a grid mesh in depth along a sine that runs outward from a centre. Both
 * public updates share one routine and differ only in how distance becomes phase. Init must supply
 * the mesh first; without one an update does nothing.
 */
#include "Engine/dev/vfx/cMeshRipple.h"

#include "Engine/dev/gui/cMesh.h"

#include <algorithm>
#include <cmath>

void cMeshRipple::Init(cMesh* mesh, float centreX, float centreY, float frequency, float speed, float amplitude,
                       float distanceScale, int border)
{
    m_mesh = mesh;
    m_centre = {centreX, centreY};
    m_frequency = frequency;
    m_speed = speed;
    m_amplitude = amplitude;
    m_distanceScale = distanceScale;
    m_border = border;
    m_timer.Reset();
}

void cMeshRipple::Update()
{
    Ripple(false);
}

void cMeshRipple::UpdateLongWave()
{
    Ripple(true);
}

void cMeshRipple::Ripple(bool longWave)
{
    if (!m_mesh)
        return;
    m_timer.Update();
    const float t = m_timer.GetElapsed();
    const int n = m_mesh->GetResolution();
    // The range ends below resolution - border, so the far side keeps one more vertex flat.
    for (int j = m_border; j < n - m_border; ++j) {
        for (int k = m_border; k < n - m_border; ++k) {
            const Vec3 v = m_mesh->GetVertex(j, k);
            const float dx = v.x - m_centre.x;
            const float dy = v.y - m_centre.y;
            const float distance = std::sqrt(dx * dx + dy * dy);
            // The floor of 0.1 keeps the division below finite at the centre and limits the height
            // there. With scale and amplitude 1 the peak is 0.35 at the centre and 0.0175 at
            // distance 2.
            const float scaled = m_distanceScale * std::max(distance, 0.1f);
            const float phase = longWave ? m_frequency * (distance / 10.0f) : m_frequency * scaled;
            // A distance scale of 0 leaves the mesh flat rather than writing infinities.
            const float z = scaled != 0.0f ? std::sin(phase + m_speed * t) * 0.035f * m_amplitude / scaled : 0.0f;
            // x and y go back unchanged, so the distances stay the same and each frame's depth is
            // computed afresh instead of building on the last.
            m_mesh->SetVertex(j, k, v.x, v.y, z);
        }
    }
}
