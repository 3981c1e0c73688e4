#pragma once
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Math.h"

#include <cstdint>
#include <functional>
#include <vector>

class cGUIMenu;
class cTexture;
class iGUIComponent;
struct cSpriteQuad;

// The pictures of one drawn batch as they lay on the target, kept on request so that one can
// ask which picture a player sees on top at a point. Text records are not kept: letters leave
// what lies between them visible.
class cDrawnPictures {
public:
    struct sPicture {
        const iGUIComponent* owner = nullptr; // the component whose Render queued it, if any
        const cGUIMenu* group = nullptr;      // that component's group
        const cTexture* texture = nullptr;    // null or without a picture: a flat quad
        plat::Vec2 uv[4];
        plat::Vec3 clip[4]; // corners in clip space (x, y, w), in the record's corner order
        uint32_t colour = 0xFFFFFFFF;
        int srcBlend = 5;
        int destBlend = 6;
        bool wraps = false;
    };

    void Clear() { m_pictures.clear(); }
    // worldToClip: the device's world, view and projection; guiPlane: where the GUI plane's
    // origin lies and its right and up vectors, so that GUI points can be placed on the target.
    void Begin(const plat::Matrix& worldToClip, const plat::Vec3& planeOrigin, const plat::Vec3& right,
               const plat::Vec3& up);
    // corners: the four written vertices, in the record's corner order.
    void Add(const cSpriteQuad& record, const plat::Vertex* const corners[4], const iGUIComponent* owner,
             const cGUIMenu* group);

    int GetCount() const { return static_cast<int>(m_pictures.size()); }
    const sPicture& Get(int i) const { return m_pictures[static_cast<size_t>(i)]; }

    // How much the picture hides of what lies under it at the GUI point (world units): its
    // drawn alpha under a blend that covers (0 for additive and multiplying blends, outside
    // the picture, or when it cannot be placed).
    float HidingAt(int index, const plat::Vec2& guiPoint) const;
    // The picture's drawn alpha at the GUI point, whatever its blend: its colour's alpha times
    // its texture's there (0 outside the picture, or when it cannot be placed).
    float AlphaAt(int index, const plat::Vec2& guiPoint) const;
    // The GUI point where the picture shows the texture coordinates; false when it does not
    // show them, or cannot be placed.
    bool PointOf(int index, const plat::Vec2& uv, plat::Vec2& guiPoint) const;
    // The last-drawn picture hiding at least minHiding at the point, leaving out those ignore
    // answers true for; -1 when none.
    int TopmostAt(const plat::Vec2& guiPoint, float minHiding, const std::function<bool(const sPicture&)>& ignore) const;

    // The GUI point on the target (normalised device coordinates); false when it cannot be placed.
    bool Place(const plat::Vec2& guiPoint, float& x, float& y) const;

private:
    // The texture coordinates under the GUI point, as the picture is drawn; false outside it.
    bool TexelAt(const sPicture& p, const plat::Vec2& guiPoint, float& u, float& v) const;

    std::vector<sPicture> m_pictures;
    plat::Matrix m_worldToClip;
    plat::Vec3 m_origin;
    plat::Vec3 m_right;
    plat::Vec3 m_up;
};
