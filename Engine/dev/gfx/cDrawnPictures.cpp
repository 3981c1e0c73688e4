/*
 * Keeps the quads of a batch as clip-space corners and works out on the CPU what each one shows at
 * a point. Begin stores the matrix and the GUI plane and has to come before Add, which projects
 * the corners with that matrix at once. The queries send a GUI point through the same matrix, find
 * the triangle it falls in and interpolate there, as drawing does. AlphaAt builds on that lookup,
 * HidingAt on AlphaAt, and TopmostAt on HidingAt, while PointOf goes the other way, from texture
 * coordinates to a GUI point.
 */
#include "Engine/dev/gfx/cDrawnPictures.h"

#include "Engine/dev/gfx/cSpriteQuad.h"
#include "Engine/dev/gfx/cTexture.h"

#include <algorithm>
#include <cmath>

namespace {

// Row vector times matrix. The third component of the result is w, not depth: column 2 is left out
// because nothing here compares depths.
plat::Vec3 ToClip(const plat::Matrix& m, float x, float y, float z)
{
    return {x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0],
            x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1],
            x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + m.m[3][3]};
}

// At or below this w a point lies at or behind the eye, where dividing by w would blow up or
// mirror the position.
constexpr float kNearW = 1e-6f;
// The two triangles a record is drawn as.
constexpr int kTriangles[2][3] = {{0, 1, 2}, {2, 1, 3}};

// The weights of the triangle's corners that make the point; false outside it (or for a
// triangle without area).
bool Weights(const float x[3], const float y[3], float px, float py, float l[3])
{
    // Twice the signed area. Its sign cancels in the divisions below, so either winding works.
    // With corners (0,0), (1,0), (0,1) the point (0.25, 0.25) gets the weights 0.5, 0.25, 0.25.
    const float area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (std::fabs(area) < 1e-12f)
        return false;
    l[1] = ((px - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (py - y[0])) / area;
    l[2] = ((x[1] - x[0]) * (py - y[0]) - (px - x[0]) * (y[1] - y[0])) / area;
    l[0] = 1.0f - l[1] - l[2];
    // Slightly below zero, so that rounding can't make both triangles miss a point on their shared
    // diagonal.
    constexpr float kEdge = -1e-5f;
    return l[0] >= kEdge && l[1] >= kEdge && l[2] >= kEdge;
}

// Texture coordinates wrapped or clamped as the record's address mode draws them.
float Address(float t, bool wraps)
{
    // Wrapping takes 1.25 to 0.25 and -0.25 to 0.75. Exactly 1 wraps to 0 but clamps to 1.
    return wraps ? t - std::floor(t) : std::clamp(t, 0.0f, 1.0f);
}

} // namespace

void cDrawnPictures::Begin(const plat::Matrix& worldToClip, const plat::Vec3& planeOrigin, const plat::Vec3& right,
                           const plat::Vec3& up)
{
    // Old pictures were projected with the old matrix and can't be compared with points placed by
    // the new one.
    m_pictures.clear();
    m_worldToClip = worldToClip;
    m_origin = planeOrigin;
    m_right = right;
    m_up = up;
}

void cDrawnPictures::Add(const cSpriteQuad& record, const plat::Vertex* const corners[4], const iGUIComponent* owner,
                         const cGUIMenu* group)
{
    // Appending keeps the drawing order, which TopmostAt relies on.
    sPicture& p = m_pictures.emplace_back();
    p.owner = owner;
    p.group = group;
    // Only the pointer is kept. AlphaAt follows it later, so the texture has to live as long as
    // the picture is queried.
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
    // Written as a negated test so that a NaN is refused too.
    if (!(c.z > kNearW))
        return false;
    x = c.x / c.z;
    y = c.y / c.z;
    return true;
}

bool cDrawnPictures::TexelAt(const sPicture& p, const plat::Vec2& guiPoint, float& u, float& v) const
{
    float px = 0.0f, py = 0.0f;
    if (!Place(guiPoint, px, py))
        return false;
    // One corner behind the eye rules out the whole picture; the quad is not cut at the near
    // plane.
    for (const plat::Vec3& c : p.clip)
        if (!(c.z > kNearW))
            return false;
    // Perspective-correct texture coordinates.
    for (const auto& t : kTriangles) {
        float sx[3], sy[3];
        for (int k = 0; k < 3; ++k) {
            sx[k] = p.clip[t[k]].x / p.clip[t[k]].z;
            sy[k] = p.clip[t[k]].y / p.clip[t[k]].z;
        }
        float l[3];
        if (!Weights(sx, sy, px, py, l))
            continue;
        // Texture coordinates divided by w are what runs linearly across the target. Halfway
        // between corners with w 1 and 3 and u 0 and 1, the weights become 0.5 and 0.167, so u is
        // 0.167 / 0.667 = 0.25, not 0.5.
        const float w[3] = {l[0] / p.clip[t[0]].z, l[1] / p.clip[t[1]].z, l[2] / p.clip[t[2]].z};
        const float sum = w[0] + w[1] + w[2];
        u = 0.0f;
        v = 0.0f;
        for (int k = 0; k < 3; ++k) {
            u += w[k] * p.uv[t[k]].x;
            v += w[k] * p.uv[t[k]].y;
        }
        // Wrapped only after interpolation: between 0 and 3 the middle is 1.5, which then shows
        // 0.5.
        u = Address(u / sum, p.wraps);
        v = Address(v / sum, p.wraps);
        return true;
    }
    return false;
}

float cDrawnPictures::AlphaAt(int index, const plat::Vec2& guiPoint) const
{
    if (index < 0 || index >= GetCount())
        return 0.0f;
    const sPicture& p = m_pictures[static_cast<size_t>(index)];
    float u = 0.0f, v = 0.0f;
    if (!TexelAt(p, guiPoint, u, v))
        return 0.0f;
    const float alpha = static_cast<float>(p.colour >> 24) / 255.0f;
    return p.texture && p.texture->GetD3DTexture() ? alpha * p.texture->GetAlphaAt(u, v) : alpha;
}

float cDrawnPictures::HidingAt(int index, const plat::Vec2& guiPoint) const
{
    if (index < 0 || index >= GetCount())
        return 0.0f;
    const sPicture& p = m_pictures[static_cast<size_t>(index)];
    const bool replaces = p.destBlend == static_cast<int>(plat::BlendFactor::Zero);
    if (!replaces && p.destBlend != static_cast<int>(plat::BlendFactor::InvSrcAlpha))
        return 0.0f; // adds to or multiplies what lies under: it stays visible
    const float alpha = AlphaAt(index, guiPoint);
    // The alpha test drops what is wholly transparent; the rest wipes out what was under.
    if (replaces)
        return alpha > 0.0f ? 1.0f : 0.0f;
    return alpha;
}

bool cDrawnPictures::PointOf(int index, const plat::Vec2& uv, plat::Vec2& guiPoint) const
{
    if (index < 0 || index >= GetCount())
        return false;
    const sPicture& p = m_pictures[static_cast<size_t>(index)];
    for (const plat::Vec3& c : p.clip)
        if (!(c.z > kNearW))
            return false;
    // The GUI plane lies flat on the target: three points of it give the way back.
    float ox = 0.0f, oy = 0.0f, rx = 0.0f, ry = 0.0f, ux = 0.0f, uy = 0.0f;
    // The images of the origin and of one unit right and up. They describe the whole plane only
    // while w is the same all over it.
    if (!Place({0.0f, 0.0f}, ox, oy) || !Place({1.0f, 0.0f}, rx, ry) || !Place({0.0f, 1.0f}, ux, uy))
        return false;
    rx -= ox;
    ry -= oy;
    ux -= ox;
    uy -= oy;
    const float plane = rx * uy - ux * ry;
    if (std::fabs(plane) < 1e-12f)
        return false;
    for (const auto& t : kTriangles) {
        const float u[3] = {p.uv[t[0]].x, p.uv[t[1]].x, p.uv[t[2]].x};
        const float v[3] = {p.uv[t[0]].y, p.uv[t[1]].y, p.uv[t[2]].y};
        float l[3];
        // Weights works here in texture space, on the corners' unwrapped coordinates: 0.5 isn't
        // found in a picture whose coordinates run from 2 to 3.
        if (!Weights(u, v, uv.x, uv.y, l))
            continue;
        float x = 0.0f, y = 0.0f;
        for (int k = 0; k < 3; ++k) {
            x += l[k] * p.clip[t[k]].x / p.clip[t[k]].z;
            y += l[k] * p.clip[t[k]].y / p.clip[t[k]].z;
        }
        x -= ox;
        y -= oy;
        // Solves x = a * rx + b * ux and y = a * ry + b * uy for the GUI point (a, b). With right
        // (0.01, 0), up (0, 0.02) and the offset (0.5, 0.5) this gives (50, 25).
        guiPoint = {(x * uy - ux * y) / plane, (rx * y - x * ry) / plane};
        return true;
    }
    return false;
}

int cDrawnPictures::TopmostAt(const plat::Vec2& guiPoint, float minHiding,
                              const std::function<bool(const sPicture&)>& ignore) const
{
    // Runs from the last drawn to the first. minHiding should be above 0, because HidingAt answers
    // 0 for pictures that don't reach the point and these would then match.
    for (int i = GetCount(); i-- > 0;) {
        if (ignore && ignore(m_pictures[static_cast<size_t>(i)]))
            continue;
        if (HidingAt(i, guiPoint) >= minHiding)
            return i;
    }
    return -1;
}
