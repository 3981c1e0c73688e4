/*
 * Bends nine grids of moss vertices, and the shadow grids of some of them, as a function of game
 * time alone. Capture and CaptureShadow store the rest shapes first; Wave then works each position
 * out from rest and the table of rows, so nothing builds up from frame to frame and a skipped
 * frame does no harm. Clear drops the captured grids.
 */
#include "game/scenes/scene06/cScene6MossWave.h"

#include "Engine/dev/gui/cMesh.h"

#include <cmath>

namespace {

const cScene6MossWave::sRow kRows[cScene6MossWave::kMossCount] = {
    {4, 0.15f, 0.006f, 0.05f, 1, 0.01f, 0.003f, 5, true},  {4, 0.15f, 0.006f, 0.05f, 1, 0.01f, 0.003f, 3, false},
    {4, 0.15f, 0.006f, 0.05f, 1, 0.01f, 0.003f, 2, false}, {4, 0.15f, 0.006f, 0.05f, 1, 0.01f, 0.003f, 6, false},
    {4, 0.15f, 0.009f, 0.05f, 1, 0.01f, 0.003f, 5, true},  {4, 0.01f, 0.002f, 0.01f, 1, 0.01f, 0.001f, 1, false},
    {4, 0.15f, 0.006f, 0.05f, 1, 0.01f, 0.003f, 4, false}, {4, 0.15f, 0.006f, 0.05f, 1, 0.01f, 0.003f, 2, true},
    {5, 0.25f, 0.006f, 0.05f, 1, 0.01f, 0.003f, 4, true},
};

} // namespace

const cScene6MossWave::sRow& cScene6MossWave::Row(int k)
{
    // An index outside the table falls back to row 0, so the returned reference is valid for any
    // k.
    return kRows[k < 0 || k >= kMossCount ? 0 : k];
}

bool cScene6MossWave::Capture(int k, iGUIComponent* mesh)
{
    return k >= 0 && k < kMossCount && m_moss[static_cast<size_t>(k)].Capture(mesh);
}

bool cScene6MossWave::CaptureShadow(int k, iGUIComponent* mesh)
{
    return k >= 0 && k < kMossCount && m_shadows[static_cast<size_t>(k)].Capture(mesh);
}

void cScene6MossWave::Clear()
{
    m_moss.fill(cMeshGrid16());
    m_shadows.fill(cMeshGrid16());
}

void cScene6MossWave::Wave(float t)
{
    constexpr int n = cMeshGrid16::kSize;
    for (int k = 0; k < kMossCount; ++k) {
        const cMeshGrid16& grid = m_moss[static_cast<size_t>(k)];
        cMesh* moss = grid.GetMesh();
        if (!moss)
            continue;
        const sRow& r = kRows[k];
        cMesh* shadow = r.shadow ? m_shadows[static_cast<size_t>(k)].GetMesh() : nullptr;
        for (int i = 0; i < n; ++i) {
            // Rows up to r0 get m = 0 and so no offset. With r0 = 5, row 7 has m = 2 and share
            // 2/n.
            const float m = i > r.r0 ? static_cast<float>(i - r.r0) : 0.0f;
            const float share = m / static_cast<float>(n);
            // One plus the sine runs from 0 to 2, so the moss bends to one side of its rest and
            // never past it.
            const float bend = share * r.h * (1.0f + std::sin(r.f * t + r.g * m));
            const float z = share * (r.c * std::sin(r.a * t + r.b * m) - r.d);
            for (int j = 0; j < n; ++j) {
                const plat::Vec3& rest = grid.GetVertex(i, j);
                moss->SetVertex(i, j, rest.x - bend, rest.y, z);
                if (shadow)
                    shadow->SetVertex(i, j, rest.x - bend, rest.y, z);
            }
        }
    }
}
