/*
 * Copies an N by N block of mesh vertices into an array of its own and hands them out by row and
 * column, so later changes to the mesh do not reach the captured shape.
 */
#include "Engine/dev/gui/tMeshGrid.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/gui/cMesh.h"

namespace {

// Report sites.
enum : int {
    kLineNoComponent = 21,
    kLineTooCoarse = 28,
};

} // namespace

template <int N>
bool tMeshGrid<N>::Capture(iGUIComponent* component)
{
    if (!component) {
        ReportErrorLine(m_source, kLineNoComponent);
        return false;
    }
    // The cast reports a component that is not a mesh.
    cMesh* mesh = component->AsMesh();
    if (!mesh)
        return false;
    mesh->SetFilter(2);
    // Filled first and stored only on success, so a refused mesh leaves the earlier capture whole.
    std::array<plat::Vec3, N * N> taken;
    if (!mesh->CopyVertices(taken.data(), N, m_source, kLineTooCoarse))
        return false;
    m_vertices = taken;
    m_mesh = mesh;
    return true;
}

template <int N>
const plat::Vec3& tMeshGrid<N>::GetVertex(int row, int column) const
{
    // Static because the function returns a reference, which must outlive the call.
    static const plat::Vec3 kNone{};
    if (row < 0 || column < 0 || row >= N || column >= N)
        return kNone;
    return m_vertices[static_cast<size_t>(row * N + column)];
}

template class tMeshGrid<16>;
template class tMeshGrid<32>;
