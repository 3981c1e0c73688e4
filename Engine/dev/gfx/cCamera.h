#pragma once
#include "platform/gfx/Math.h"

namespace plat {
class GfxDevice;
}

// The game's one camera: at the origin, looking along +z, y up. Sprites are placed one unit in
// front of it.
class cCamera {
public:
    cCamera() { Reset(); }

    // Eye (0, 0, 0), look-at (0, 0, 1), up (0, 1, 0), and the view matrix from them.
    void Reset();
    const plat::Matrix& GetViewMatrix() const { return m_view; }
    void Apply(plat::GfxDevice& device) const;

    const plat::Vec3& GetEye() const { return m_eye; }
    const plat::Vec3& GetLookAt() const { return m_lookAt; }
    const plat::Vec3& GetUp() const { return m_up; }

private:
    plat::Vec3 m_eye;
    plat::Vec3 m_lookAt;
    plat::Vec3 m_up;
    plat::Matrix m_view;
};
