#pragma once
#include "platform/gfx/Math.h"

#include <array>

class cMesh;
class iGUIComponent;

// The rest shape of a mesh a scene animates: vertices (0..31, 0..31) of the mesh, taken once
// while the grid is still flat, row by row.
class cMeshGrid32 {
public:
    static constexpr int kSize = 32;

    // Sets the mesh's filter to linear and copies its vertices. A component that is not a
    // mesh, or a mesh without that many vertices, is refused with an error line and leaves
    // the grid as it was.
    bool Capture(iGUIComponent* component);
    // Null until a capture succeeded.
    cMesh* GetMesh() const { return m_mesh; }
    // (0, 0, 0) outside the grid.
    const plat::Vec3& GetVertex(int row, int column) const;

private:
    cMesh* m_mesh = nullptr;
    std::array<plat::Vec3, kSize * kSize> m_vertices{};
};
