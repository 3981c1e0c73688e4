#pragma once
#include "platform/gfx/Math.h"

#include <array>

class cMesh;
class iGUIComponent;

// The rest shape of a mesh a scene animates: vertices (0..N-1, 0..N-1) of the mesh, taken
// once while the grid is still flat, row by row.
template <int N>
class tMeshGrid {
public:
    static constexpr int kSize = N;

    // Sets the mesh's filter to linear and copies its vertices. A component that is not a
    // mesh, or a mesh without that many vertices, is refused with an error line and leaves
    // the grid as it was.
    bool Capture(iGUIComponent* component);
    // Null until a capture succeeded.
    cMesh* GetMesh() const { return m_mesh; }
    // (0, 0, 0) outside the grid.
    const plat::Vec3& GetVertex(int row, int column) const;

protected:
    // The name error reports carry.
    explicit tMeshGrid(const char* source) : m_source(source) {}

private:
    const char* m_source;
    cMesh* m_mesh = nullptr;
    std::array<plat::Vec3, N * N> m_vertices{};
};

extern template class tMeshGrid<16>;
extern template class tMeshGrid<32>;
