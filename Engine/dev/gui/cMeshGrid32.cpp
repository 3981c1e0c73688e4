#include "Engine/dev/gui/cMeshGrid32.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/gui/cMesh.h"

namespace {

constexpr const char* kSource = "cMeshGrid32";

// Report sites.
enum : int {
    kLineNoComponent = 21,
    kLineTooCoarse = 28,
};

} // namespace

bool cMeshGrid32::Capture(iGUIComponent* component)
{
    if (!component) {
        ReportErrorLine(kSource, kLineNoComponent);
        return false;
    }
    // The cast reports a component that is not a mesh.
    cMesh* mesh = component->AsMesh();
    if (!mesh)
        return false;
    mesh->SetFilter(2);
    std::array<plat::Vec3, kSize * kSize> taken;
    if (!mesh->CopyVertices(taken.data(), kSize, kSource, kLineTooCoarse))
        return false;
    m_vertices = taken;
    m_mesh = mesh;
    return true;
}

const plat::Vec3& cMeshGrid32::GetVertex(int row, int column) const
{
    static const plat::Vec3 kNone{};
    if (row < 0 || column < 0 || row >= kSize || column >= kSize)
        return kNone;
    return m_vertices[static_cast<size_t>(row * kSize + column)];
}
