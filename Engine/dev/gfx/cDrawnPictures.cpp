#include "Engine/dev/gfx/cDrawnPictures.h"

#include "Engine/dev/gfx/cSpriteQuad.h"
#include "Engine/dev/gfx/cTexture.h"

#include <algorithm>
#include <cmath>

namespace {

plat::Vec3 ToClip(const plat::Matrix& m, float x, float y, float z)
{
    return {x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0],
            x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1],
            x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + m.m[3][3]};
}

constexpr float kNearW = 1e-6f;

// Texture coordinates wrapped or clamped as the record's address mode draws them.
float Address(float t, bool wraps)
{
    return wraps ? t - std::floor(t) : std::clamp(t, 0.0f, 1.0f);
}

} // namespace

void cDrawnPictures::Begin(const plat::Matrix& worldToClip, const plat::Vec3& planeOrigin, const plat::Vec3& right,
                           const plat::Vec3& up)
{
    m_pictures.clear();
    m_worldToClip = worldToClip;
    m_origin = planeOrigin;
    m_right = right;
    m_up = up;
}

void cDrawnPictures::Add(const cSpriteQuad& record, const plat::Vertex* const corners[4], const iGUIComponent* owner,
                         const cGUIMenu* group)
{
    sPicture& p = m_pictures.emplace_back();
    p.owner = owner;
    p.group = group;
    p.texture = record.texture;
    p.colour = record.colour;
    p.srcBlend = record.srcBlend;
    p.destBlend = record.destBlend;
    p.wraps = record.addressMode == static_cast<int>(plat::TextureAddress::Wrap);
    for (int i = 0; i < 4; ++i) {
        const plat::Vertex& v = *corners[i];
        p.uv[i] = {v.u, v.v};
        p.clip[i] = ToClip(m_worldToClip, v.x, v.y, v.z);
    }
}

bool cDrawnPictures::Place(const plat::Vec2& guiPoint, float& x, float& y) const
{
    const plat::Vec3 world{m_origin.x + m_right.x * guiPoint.x + m_up.x * guiPoint.y,
                           m_origin.y + m_right.y * guiPoint.x + m_up.y * guiPoint.y,
                           m_origin.z + m_right.z * guiPoint.x + m_up.z * guiPoint.y};
    const plat::Vec3 c = ToClip(m_worldToClip, world.x, world.y, world.z);
    if (!(c.z > kNearW))
        return false;
    x = c.x / c.z;
    y = c.y / c.z;
    return true;
}

float cDrawnPictures::HidingAt(int index, const plat::Vec2& guiPoint) const
{
    if (index < 0 || index >= GetCount())
        return 0.0f;
    const sPicture& p = m_pictures[static_cast<size_t>(index)];
    const bool replaces = p.destBlend == static_cast<int>(plat::BlendFactor::Zero);
    if (!replaces && p.destBlend != static_cast<int>(plat::BlendFactor::InvSrcAlpha))
        return 0.0f; // adds to or multiplies what lies under: it stays visible
    float px = 0.0f, py = 0.0f;
    if (!Place(guiPoint, px, py))
        return 0.0f;
    for (const plat::Vec3& c : p.clip)
        if (!(c.z > kNearW))
            return 0.0f;
    // The two triangles the record is drawn as, with perspective-correct texture coordinates.
    static constexpr int kTriangles[2][3] = {{0, 1, 2}, {2, 1, 3}};
    for (const auto& t : kTriangles) {
        float sx[3], sy[3];
        for (int k = 0; k < 3; ++k) {
            sx[k] = p.clip[t[k]].x / p.clip[t[k]].z;
            sy[k] = p.clip[t[k]].y / p.clip[t[k]].z;
        }
        const float area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
        if (std::fabs(area) < 1e-12f)
            continue;
        const float l1 = ((px - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (py - sy[0])) / area;
        const float l2 = ((sx[1] - sx[0]) * (py - sy[0]) - (px - sx[0]) * (sy[1] - sy[0])) / area;
        const float l0 = 1.0f - l1 - l2;
        constexpr float kEdge = -1e-5f;
        if (l0 < kEdge || l1 < kEdge || l2 < kEdge)
            continue;
        const float w[3] = {l0 / p.clip[t[0]].z, l1 / p.clip[t[1]].z, l2 / p.clip[t[2]].z};
        const float sum = w[0] + w[1] + w[2];
        float u = 0.0f, v = 0.0f;
        for (int k = 0; k < 3; ++k) {
            u += w[k] * p.uv[t[k]].x;
            v += w[k] * p.uv[t[k]].y;
        }
        u /= sum;
        v /= sum;
        float alpha = static_cast<float>(p.colour >> 24) / 255.0f;
        if (p.texture && p.texture->GetD3DTexture())
            alpha *= p.texture->GetAlphaAt(Address(u, p.wraps), Address(v, p.wraps));
        // The alpha test drops what is wholly transparent; the rest wipes out what was under.
        if (replaces)
            return alpha > 0.0f ? 1.0f : 0.0f;
        return alpha;
    }
    return 0.0f;
}

int cDrawnPictures::TopmostAt(const plat::Vec2& guiPoint, float minHiding,
                              const std::function<bool(const sPicture&)>& ignore) const
{
    for (int i = GetCount(); i-- > 0;) {
        if (ignore && ignore(m_pictures[static_cast<size_t>(i)]))
            continue;
        if (HidingAt(i, guiPoint) >= minHiding)
            return i;
    }
    return -1;
}
