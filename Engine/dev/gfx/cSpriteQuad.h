#pragma once
#include "platform/gfx/Math.h"

#include <cstdint>

class cTexture;
class iTextDrawer;

// The draw record a component keeps and refills, and queues with the sprite batch every frame
// it is visible. Positions are world units in quad space (x right, y up); the render states
// are the device's numbers (see GfxTypes.h). The pointers are not owned and must stay valid
// until the batch is drawn.
//
// Without explicit corners, corner 0 = (left, bottom), 1 = (left, top), 2 = (right, bottom),
// 3 = (right, top).
struct cSpriteQuad {
    // Pivot rotation: true = only the quad's centre is carried around the pivot; false = the
    // whole quad turns about it.
    bool orbitOnly = true;
    // Explicit corner positions (x, y, z), used when the first is set.
    const plat::Vec3* corners[4] = {nullptr, nullptr, nullptr, nullptr};
    // Added to the depth of every vertex.
    float z = 0.0f;
    const plat::Matrix* pivotRotation = nullptr;
    const plat::Vec3* pivot = nullptr;
    // Compared with the layer range of the batch's layer transform.
    int layer = -1;
    // When set, the record has no vertices: the drawer draws itself at this place in the order.
    iTextDrawer* textComponent = nullptr;
    // Null, or a texture without a picture: a flat quad in the vertex colour.
    cTexture* texture = nullptr;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    plat::Vec2 uv[4] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    uint32_t colour = 0xFFFFFFFF; // ARGB of every vertex
    int addressMode = 3;          // clamp; 1 wrap
    int srcBlend = 5;             // source alpha
    int destBlend = 6;            // inverse source alpha
    int colourOp = 4;             // modulate
    int colourArg1 = 2;           // texture
    int colourArg2 = 0;           // diffuse
    // Rotation about the quad's centre, or about ownRotationCentre (x, y) when that is set.
    const plat::Matrix* ownRotation = nullptr;
    const plat::Vec2* ownRotationCentre = nullptr;
    int filter = 1; // point; 2 linear
};
