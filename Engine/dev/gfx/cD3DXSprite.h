#pragma once
#include "Engine/dev/gfx/iResource.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Math.h"

#include <vector>

// Draws textured quads given in pixels of the game area, alpha-blended, the way text is drawn.
// Quad corners are pixel edges: pixel (x, y) spans x..x+1 and y..y+1, y downward, so a quad
// from (10, 20) to (14, 30) covers exactly those pixels. Begin saves the device's draw state
// and transforms, End draws what was added and gives them back, so a batch can be drawn in the
// middle of the sprite render engine's runs. One shared instance serves every font.
class cD3DXSprite : public iResource {
public:
    cD3DXSprite();
    ~cD3DXSprite() override;
    cD3DXSprite(const cD3DXSprite&) = delete;
    cD3DXSprite& operator=(const cD3DXSprite&) = delete;

    // The instance the first font made (null before, and after it is released).
    static cD3DXSprite* GetShared();

    // False without a device or while a batch is open.
    bool Begin();
    // Applied to the pixel positions of the quads added after it (identity at Begin).
    void SetTransform(const plat::Matrix& transform);
    void SetFilter(plat::TextureFilter filter);
    void AddQuad(plat::TextureId texture, float left, float top, float right, float bottom, float u0, float v0,
                 float u1, float v1, uint32_t colour);
    void End();
    bool IsBegun() const { return m_begun; }

    void OnLostDevice() override {}
    void Release() override {}
    void OnResetDevice() override {}

private:
    void Flush();

    bool m_begun = false;
    bool m_hasTransform = false;
    plat::Matrix m_transform;
    plat::TextureId m_texture = 0;
    plat::DrawState m_state;
    plat::DrawState m_savedState;
    plat::Matrix m_savedTransforms[3];
    std::vector<plat::Vertex> m_vertices;
};
