#pragma once
#include "Engine/dev/gui/cMeshGrid16.h"

#include <array>

class iGUIComponent;

// The hanging moss of the dark forest: nine meshes (and the shadows of four of them) whose
// rows below a fixed top row sway and bend back and forth, the further down the more. The
// rest shapes are captured once per visit, so no mesh is ever read back while it waves.
class cScene6MossWave {
public:
    static constexpr int kMossCount = 9;

    // One row of the wave table: x sway h, f, g; depth c, a, b, d; rows 0..r0 stay still.
    struct sRow {
        float a, b, c, d, f, g, h;
        int r0;
        bool shadow;
    };
    static const sRow& Row(int k);

    // The mesh of moss k (or of its shadow) as it rests now.
    bool Capture(int k, iGUIComponent* mesh);
    bool CaptureShadow(int k, iGUIComponent* mesh);
    // Every captured moss (and the shadows its row drives) at game time t.
    void Wave(float t);
    // Forgets the meshes (their group is gone).
    void Clear();

private:
    std::array<cMeshGrid16, kMossCount> m_moss;
    std::array<cMeshGrid16, kMossCount> m_shadows;
};
