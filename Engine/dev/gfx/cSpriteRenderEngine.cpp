/*
 * Turns the queued draw records into six vertices each, joins neighbours that can share a draw
 * into runs, uploads all vertices at once and draws the runs in queue order. Reserve sizes the
 * arrays the other methods index, so it has to come before the first Queue. DrawBatch works in two
 * passes: the first places the quads, builds the runs and measures which target pixels each can
 * change, the second sets states and draws. The queue holds bare pointers that both passes read,
 * so a record must stay alive and unchanged until its batch is drawn. Blending, alpha reference
 * and clip are set per run and put back before a text drawer runs and at the end of the batch.
 */
#include "Engine/dev/gfx/cSpriteRenderEngine.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/iTextDrawer.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "platform/gfx/GfxDevice.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr const char* kSource = "cSpriteRenderEngine";

// Report sites.
enum : int {
    kLineReserveEmpty = 58,
    kLineNoVertexBuffer = 181,
    kLineUploadFailed = 186,
    kLineDrawFailed = 236,
};

plat::GfxDevice* Device()
{
    return resourceManager::Exists() ? resourceManager::Instance().GetDevice() : nullptr;
}

inline plat::Vec3 Add3(const plat::Vec3& a, const plat::Vec3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

inline plat::Vec3 Scale3(const plat::Vec3& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}

// Records that draw in one call: same texture and the same states but the filter.
inline bool SameRun(const cSpriteQuad& a, const cSpriteQuad& b)
{
    // A run is drawn with the states of its first record, so a later record with another filter
    // takes on the first one's. Colour, layer and rotation may differ inside a run, since they are
    // already worked into the vertices.
    return a.texture == b.texture && a.addressMode == b.addressMode && a.srcBlend == b.srcBlend &&
           a.destBlend == b.destBlend && a.colourOp == b.colourOp && a.colourArg1 == b.colourArg1 &&
           a.colourArg2 == b.colourArg2;
}

bool TextureTimesDiffuse(plat::TextureOp op, int arg1, int arg2)
{
    const int texture = static_cast<int>(plat::TextureArg::Texture);
    const int diffuse = static_cast<int>(plat::TextureArg::Diffuse);
    // The product is the same in either order. Both the trimming of margins and the switching off
    // of blending rest on the pixel's alpha being texture alpha times vertex alpha.
    return op == plat::TextureOp::Modulate &&
           ((arg1 == texture && arg2 == diffuse) || (arg1 == diffuse && arg2 == texture));
}

// The part lo..hi of a quad's texture coordinates a..b along one axis where a sample can meet a
// texel of the visible range [first, end) of n texels; false when there is none. A texel of
// margin covers linear filtering; with wrapping, each edge's texels neighbour the other edge.
bool KeptRange(float a, float b, int first, int end, int n, bool wraps, float& lo, float& hi)
{
    if (first >= end)
        return false;
    constexpr float kAll = std::numeric_limits<float>::infinity();
    // With n = 64 and visible texels 16..48 the limits are 15/64 and 49/64. A side whose edge
    // texel is visible gets no limit, and neither does one whose opposite edge is visible under
    // wrapping, because filtering would blend that edge in.
    const float keepLo = first >= 1 && !(wraps && end == n) ? static_cast<float>(first - 1) / n : -kAll;
    const float keepHi = end <= n - 1 && !(wraps && first == 0) ? static_cast<float>(end + 1) / n : kAll;
    // A mirrored picture has a greater than b, hence the min and max: lo..hi comes out ascending
    // either way.
    lo = std::max(std::min(a, b), keepLo);
    hi = std::min(std::max(a, b), keepHi);
    return lo < hi;
}

} // namespace

cSpriteRenderEngine* resourceManager::CreateSpriteRenderEngine()
{
    return Create<cSpriteRenderEngine>();
}

cSpriteRenderEngine::cSpriteRenderEngine() = default;
cSpriteRenderEngine::~cSpriteRenderEngine() = default;

void cSpriteRenderEngine::Reserve(int quadCount)
{
    if (quadCount <= 0) {
        ReportErrorLine(kSource, kLineReserveEmpty);
        return;
    }
    const size_t n = static_cast<size_t>(quadCount);
    // Resizing keeps the pointers and owners already queued, which Queue relies on when it grows
    // in the middle of a frame. Runs and reaches are built anew by DrawBatch, so they are simply
    // reset below.
    m_queue.resize(n, nullptr);
    m_owners.resize(n);
    m_capacity = quadCount;
    // A smaller capacity cuts the records at the end of the queue, the ones that would have been
    // drawn last.
    m_count = std::min(m_count, m_capacity);
    // Each quad is two triangles without shared vertices: kInitialQuads = 16384 records need 98304
    // vertices.
    m_vertices.resize(n * 6);
    m_runs.assign(n, sRun{});
    m_reach.assign(n, sReach{});
    m_runCount = 0;
    m_hasVertexBuffer = true;
}

void cSpriteRenderEngine::Queue(const cSpriteQuad* quad)
{
    if (!quad || m_count >= m_capacity)
        return;
    // The owner goes in at the same index as the record, so it is written before m_count moves on.
    m_owners[static_cast<size_t>(m_count)] = sOwner{m_owner, m_ownerGroup};
    m_queue[static_cast<size_t>(m_count++)] = quad;
    // Growing as soon as the last slot is taken keeps one free for the next call: with a capacity
    // of 16384, the 16384th record raises it to 20480.
    if (m_count == m_capacity)
        Reserve(m_capacity + kGrowth);
}

void cSpriteRenderEngine::SetLayerTransform(int firstLayer, int lastLayer, float zoom, plat::Vec2 offset)
{
    // Both ends of the range belong to it. DrawBatch reads these values for the whole queue, so
    // the last call before it counts for records queued earlier too.
    m_firstLayer = firstLayer;
    m_lastLayer = lastLayer;
    m_zoom = zoom;
    m_offset = offset;
}

void cSpriteRenderEngine::ClearQueue()
{
    std::fill(m_queue.begin(), m_queue.begin() + m_count, nullptr);
    m_count = 0;
    // m_kept is set by DrawBatch once it has recorded a batch. Clearing a queue that was not
    // recorded therefore leaves the request standing for a later one.
    if (m_kept)
        m_keepNext = m_kept = false;
}

void cSpriteRenderEngine::ResetStateCache()
{
    // The cache outlives a batch: a flat quad leaves the filter and address mode of an earlier run
    // in it, and they are sent to the device again with its state.
    m_cache = sStateCache{};
}

const cSpriteQuad* cSpriteRenderEngine::GetQueued(int i) const
{
    return i >= 0 && i < m_count ? m_queue[static_cast<size_t>(i)] : nullptr;
}

void cSpriteRenderEngine::Release()
{
    // The queue and its capacity stay. Until Reserve runs again DrawBatch can write no vertices;
    // it still builds the runs and calls the text drawers.
    m_hasVertexBuffer = false;
    m_vertices.clear();
    m_vertices.shrink_to_fit();
}

// A corner is base + depth + right * x + up * y, with z added on the world's z axis. With base (0,
// 0, -5), depth (0, 0, 1) and unturned axes, x = 2, y = 3, z = 0 lies at (2, 3, -4). The quad's
// own rotation comes first and the pivot's second, so the pivot carries the quad as already
// turned.
void cSpriteRenderEngine::Corners(const cSpriteQuad& q, float x0, float x1, float y0, float y1, const sPlacement& at,
                                  plat::Vec3 p[4]) const
{
    const plat::Vec3& base = at.base;
    const plat::Vec3& depth = at.depth;
    const plat::Vec3& right = at.right;
    const plat::Vec3& up = at.up;
    const plat::Vec3 origin = Add3(base, depth);
    const float rectX[4] = {x0, x0, x1, x1};
    const float rectY[4] = {y0, y1, y0, y1};
    const bool explicitCorners = q.corners[0] != nullptr;
    for (int i = 0; i < 4; ++i) {
        float x = rectX[i];
        float y = rectY[i];
        float dz = q.z;
        // The first pointer switches explicit corners on; a null among the other three falls back
        // to the rectangle's corner. An explicit corner's z takes the place of the record's z.
        if (explicitCorners && q.corners[i]) {
            x = q.corners[i]->x;
            y = q.corners[i]->y;
            dz = q.corners[i]->z;
        }
        p[i] = {origin.x + right.x * x + up.x * y, origin.y + right.y * x + up.y * y,
                origin.z + right.z * x + up.z * y + dz};
    }

    // Turns keep the whole quad's centres, so a part of it turns with the rest.
    if (q.ownRotation) {
        const float cx = q.ownRotationCentre ? q.ownRotationCentre->x : (q.left + q.right) * 0.5f;
        const float cy = q.ownRotationCentre ? q.ownRotationCentre->y : (q.top + q.bottom) * 0.5f;
        // The centre leaves out the record's z, so p[i] - c still carries it; a turn about the z
        // axis passes it on unchanged.
        const plat::Vec3 c = Add3(origin, Add3(Scale3(right, cx), Scale3(up, cy)));
        for (int i = 0; i < 4; ++i)
            p[i] = Add3(c, plat::Vec3TransformCoord(p[i] - c, *q.ownRotation));
    }

    if (q.pivotRotation) {
        const plat::Vec3 pivot = q.pivot ? *q.pivot : plat::Vec3{};
        // The pivot's z is measured in lengths of depth: with a depth of length 2 and pivot.z =
        // 0.5 the centre lies 3 units ahead of base. A null pivot turns about the point straight
        // ahead of base.
        const plat::Vec3 centre =
            Add3(Add3(base, Scale3(depth, 1.0f + pivot.z)), Add3(Scale3(right, pivot.x), Scale3(up, pivot.y)));
        if (!q.orbitOnly) {
            for (int i = 0; i < 4; ++i)
                p[i] = Add3(centre, plat::Vec3TransformCoord(p[i] - centre, *q.pivotRotation));
        } else {
            const plat::Vec3 middle = Add3(Add3(base, Scale3(depth, 1.0f + q.z)),
                                           Add3(Scale3(right, (q.left + q.right) * 0.5f),
                                                Scale3(up, (q.top + q.bottom) * 0.5f)));
            // Only the arm from pivot to quad centre is turned, and all corners move by the
            // difference, so the quad keeps its own tilt. An arm (2, 0, 0) that turns into (0, 2,
            // 0) shifts them by (-2, 2, 0).
            const plat::Vec3 arm = middle - centre;
            const plat::Vec3 shift = plat::Vec3TransformCoord(arm, *q.pivotRotation) - arm;
            for (int i = 0; i < 4; ++i)
                p[i] = Add3(p[i], shift);
        }
    }
}

void cSpriteRenderEngine::WriteQuad(const cSpriteQuad& q, plat::Vertex* out, const sPlacement& at) const
{
    plat::Vec3 p[4];
    Corners(q, q.left, q.right, q.bottom, q.top, at, p);
    // The triangles 0-1-2 and 2-1-3 share the diagonal from corner 1 to corner 2. The four
    // different corners thus sit at vertices 0, 1, 2 and 5, which Reach and DrawBatch pick out by
    // these indices.
    static constexpr int kOrder[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i) {
        const int c = kOrder[i];
        out[i] = plat::Vertex{p[c].x, p[c].y, p[c].z, q.colour, q.uv[c].x, q.uv[c].y};
    }
}

// Widens the run's pixel box by one quad. Where the picture's transparent margins can be left out,
// the part that shows is placed anew with Corners; otherwise the corners already written are used.
// Once a corner cannot be projected the run is unknown, and its other records are no longer looked
// at.
void cSpriteRenderEngine::Reach(const cSpriteQuad& q, const plat::Vertex* written, const sPlacement& at,
                                const sTarget& target, bool normalBlend, sReach& reach) const
{
    if (reach.unknown)
        return;
    plat::Vec3 p[4];
    bool trimmed = false;
    cTexture* texture = q.texture;
    // A texture without a picture draws as a flat quad: nothing to leave out.
    if (normalBlend && texture && texture->GetD3DTexture() && !q.corners[0]) {
        const plat::Rect& visible = texture->GetVisibleTexels();
        const int width = texture->GetLevelDesc()->width;
        const int height = texture->GetLevelDesc()->height;
        // Trimming needs u to depend on x alone and v on y alone; with turned or skewed
        // coordinates the visible texels would not form a rectangle of the quad.
        const bool axisAligned = q.uv[0].x == q.uv[1].x && q.uv[2].x == q.uv[3].x && q.uv[0].y == q.uv[2].y &&
                                 q.uv[1].y == q.uv[3].y;
        const bool wraps = q.addressMode == static_cast<int>(plat::TextureAddress::Wrap);
        const bool repeats = q.addressMode != static_cast<int>(plat::TextureAddress::Clamp);
        // Coordinates beyond 0..1 show the picture again when they repeat, so a single visible
        // range would not describe them. With clamp they show the edge texel, and KeptRange cuts
        // on a side only if the edge texels there are transparent.
        const bool inside = std::min({q.uv[0].x, q.uv[2].x, q.uv[0].y, q.uv[1].y}) >= 0.0f &&
                            std::max({q.uv[0].x, q.uv[2].x, q.uv[0].y, q.uv[1].y}) <= 1.0f;
        if (axisAligned && (inside || !repeats) && width > 0 && height > 0 &&
            !(visible == plat::Rect{0, 0, width, height})) {
            float u0 = 0.0f, u1 = 0.0f, v0 = 0.0f, v1 = 0.0f;
            if (!KeptRange(q.uv[0].x, q.uv[2].x, visible.left, visible.right, width, wraps, u0, u1)
                || !KeptRange(q.uv[0].y, q.uv[1].y, visible.top, visible.bottom, height, wraps, v0, v1))
            {
                // The box is not widened. If no other record of the run widens it, ClipOf finds a
                // trimmed run without pixels and DrawBatch skips its draw.
                reach.trimmed = true; // nothing of the picture shows
                return;
            }
            // Maps a u back to the x where the quad shows it. With left = 0 and right = 100, u =
            // 0.25 lies at 25 for coordinates 0..1 and at 75 for mirrored ones 1..0. The test for
            // equal ends avoids a division by zero.
            const auto across = [&](float u) {
                return q.uv[2].x == q.uv[0].x ? q.left
                                              : q.left + (u - q.uv[0].x) / (q.uv[2].x - q.uv[0].x) * (q.right - q.left);
            };
            const auto upward = [&](float v) {
                return q.uv[1].y == q.uv[0].y ? q.bottom
                                              : q.bottom + (v - q.uv[0].y) / (q.uv[1].y - q.uv[0].y) * (q.top - q.bottom);
            };
            // False when the coordinates already stay within the kept range, as for a part of a
            // larger picture that has its margins elsewhere. The written corners then do.
            const bool cut = u0 > std::min(q.uv[0].x, q.uv[2].x) || u1 < std::max(q.uv[0].x, q.uv[2].x)
                             || v0 > std::min(q.uv[0].y, q.uv[1].y) || v1 < std::max(q.uv[0].y, q.uv[1].y);
            const float x0 = across(u0), x1 = across(u1), y0 = upward(v0), y1 = upward(v1);
            if (cut && q.uv[2].x != q.uv[0].x && q.uv[1].y != q.uv[0].y) {
                Corners(q, x0, x1, y0, y1, at, p);
                trimmed = true;
            }
        }
    }
    if (!trimmed) {
        static constexpr int kCorner[4] = {0, 1, 2, 5};
        for (int i = 0; i < 4; ++i) {
            const plat::Vertex& v = written[kCorner[i]];
            p[i] = {v.x, v.y, v.z};
        }
    }
    const plat::Matrix& m = target.transform;
    for (const plat::Vec3& c : p) {
        // Points are row vectors, so the last column gives w and the x and y below come from
        // columns 0 and 1.
        const float w = c.x * m.m[0][3] + c.y * m.m[1][3] + c.z * m.m[2][3] + m.m[3][3];
        // At w near or below zero the division would throw the point to a wrong or endless place.
        // Written as a negation so that NaN counts as unknown too.
        if (!(w > 1e-6f)) {
            reach.unknown = true;
            return;
        }
        const float x = (c.x * m.m[0][0] + c.y * m.m[1][0] + c.z * m.m[2][0] + m.m[3][0]) / w;
        const float y = (c.x * m.m[0][1] + c.y * m.m[1][1] + c.z * m.m[2][1] + m.m[3][1]) / w;
        // Pixel centres sit on whole numbers, top row first.
        const float px = (x + 1.0f) * 0.5f * target.width;
        // Clip space counts y upwards and pixel rows count down: on a target 600 high, y = 1 is
        // row 0 and y = 0 is row 300.
        const float py = (1.0f - y) * 0.5f * target.height;
        // The first corner sets all four sides; widening from the zeros of a fresh box would pull
        // the target's top left corner into it.
        if (!reach.any) {
            reach.left = reach.right = px;
            reach.top = reach.bottom = py;
            reach.any = true;
        } else {
            reach.left = std::min(reach.left, px);
            reach.right = std::max(reach.right, px);
            reach.top = std::min(reach.top, py);
            reach.bottom = std::max(reach.bottom, py);
        }
    }
    // One trimmed record is enough to make a clip worth trying. The others are in the box at full
    // size, so the clip does not cut into them.
    reach.trimmed = reach.trimmed || trimmed;
}

// Leaves the run unclipped, gives it a smaller clip, or gives it an empty one, which DrawBatch
// takes as nothing to draw.
void cSpriteRenderEngine::ClipOf(const sReach& reach, const sTarget& target, sRun& run)
{
    run.clipped = false;
    if (!target.known || reach.unknown)
        return;
    const int width = static_cast<int>(target.width);
    const int height = static_cast<int>(target.height);
    if (!reach.trimmed) {
        // Whole pictures gain nothing from a clip, but one wholly off the target, or flat, need
        // not be drawn at all (a pixel of margin for rounding).
        const bool off = reach.any
            && (reach.right < -1.0f || reach.bottom < -1.0f || reach.left > target.width + 1.0f
                || reach.top > target.height + 1.0f || reach.left == reach.right || reach.top == reach.bottom);
        if (off) {
            run.clipped = true;
            run.clip = {};
        }
        return;
    }
    plat::Rect clip;
    if (reach.any) {
        // A pixel of margin beyond the reach keeps rounding on the safe side.
        const auto pixel = [](float v, int limit) {
            // The clamp comes before the cast because converting a float outside int's range is
            // undefined, and a corner close to the eye can project very far out.
            return static_cast<int>(std::clamp(v, -1.0f, static_cast<float>(limit) + 1.0f));
        };
        // The right and bottom edges are exclusive, hence 2 there against 1 here. A reach of 100.3
        // to 200.6 on a target 800 wide becomes 99 to 203.
        clip.left = std::max(pixel(std::floor(reach.left), width) - 1, 0);
        clip.top = std::max(pixel(std::floor(reach.top), height) - 1, 0);
        clip.right = std::min(pixel(std::ceil(reach.right), width) + 2, width);
        clip.bottom = std::min(pixel(std::ceil(reach.bottom), height) + 2, height);
        if (clip.right <= clip.left || clip.bottom <= clip.top)
            clip = {};
    }
    // Nothing to gain from a clip that leaves little out.
    const int64_t area = int64_t(clip.Width()) * clip.Height();
    // A clip of nine tenths of the target or more is dropped: at 800 x 600 that starts at 432000
    // of 480000 pixels. The 64-bit products cannot overflow for such sizes.
    if (area * 10 >= int64_t(width) * height * 9)
        return;
    run.clipped = true;
    run.clip = clip;
}

// Without a device the vertices and runs are still built, so GetRun answers as usual; only upload
// and drawing fall away. The queue is left as it is for ClearQueue.
void cSpriteRenderEngine::DrawBatch(const plat::Vec3& origin, const plat::Matrix& view)
{
    if (m_count == 0 || m_queue.empty())
        return;
    // The columns of a view matrix's rotation part are the camera's axes in world space, so quads
    // built from right and up face the camera.
    const plat::Vec3 right{view.m[0][0], view.m[1][0], view.m[2][0]};
    const plat::Vec3 up{view.m[0][1], view.m[1][1], view.m[2][1]};
    const plat::Vec3 forward{view.m[0][2], view.m[1][2], view.m[2][2]};
    const plat::Vec3 layerBase = Add3(origin, Add3(Scale3(right, m_offset.x), Scale3(up, m_offset.y)));
    // The zoom stretches the distance ahead of the eye rather than the quad: under a perspective
    // projection a zoom of 2 puts the layer twice as far away and shows it at half the size.
    const sPlacement inLayer{layerBase, Scale3(forward, m_zoom), right, up};
    const sPlacement outside{origin, forward, right, up};

    plat::GfxDevice* device = Device();
    // Only what the records choose changes; the rest stays as the device's fixed states set it.
    const plat::DrawState fixed = device ? device->GetDrawState() : plat::DrawState{};
    // Asked once for the batch, since records choose the colour stage but leave the alpha stage as
    // the device has it.
    const bool alphaFromTexture = TextureTimesDiffuse(fixed.alphaOp, fixed.alphaArg1, fixed.alphaArg2);
    sTarget target;
    if (device) {
        plat::RenderTargetDesc desc;
        if (device->GetRenderTargetDesc(device->GetRenderTarget(), desc) && desc.width > 0 && desc.height > 0) {
            target.transform = device->GetTransform(plat::TransformType::World)
                               * device->GetTransform(plat::TransformType::View)
                               * device->GetTransform(plat::TransformType::Projection);
            target.width = static_cast<float>(desc.width);
            target.height = static_cast<float>(desc.height);
            target.known = true;
        }
    }

    // Without a known target nothing is recorded and the request waits for a later batch.
    const bool keep = m_keepNext && target.known;
    if (keep) {
        m_drawn.Begin(target.transform, Add3(origin, forward), right, up);
        m_kept = true;
    }

    // Vertices and runs, in queue order.
    m_runCount = 0;
    int quads = 0;
    plat::Vertex* vertices = m_vertices.data();
    // False after Release until the next Reserve. With six vertices for each slot of the queue,
    // every quad written below stays inside the buffer.
    const bool canWrite = m_hasVertexBuffer && m_vertices.size() >= static_cast<size_t>(m_capacity) * 6;
    for (int i = 0; i < m_count; ++i) {
        const cSpriteQuad* q = m_queue[static_cast<size_t>(i)];
        if (!q)
            continue;
        if (q->textComponent) {
            // A count of 0 marks a text record and ends the run before it. Each record opens at
            // most one run, so m_runs, as long as the queue, has room.
            m_runs[static_cast<size_t>(m_runCount++)] = sRun{.first = q, .count = 0, .unfaded = true, .clipped = false, .clip = {}};
            continue;
        }
        const bool inLayers = m_firstLayer <= q->layer && q->layer <= m_lastLayer;
        const sPlacement& at = inLayers ? inLayer : outside;
        // Vertices are packed by quad, not by queue index. Text records leave no gap, so the
        // second pass can find a run's start by adding up the counts before it.
        plat::Vertex* written = vertices + static_cast<size_t>(quads) * 6;
        if (canWrite)
            WriteQuad(*q, written, at);
        if (keep && canWrite) {
            const plat::Vertex* corners[4] = {&written[0], &written[1], &written[2], &written[5]};
            const sOwner& owner = m_owners[static_cast<size_t>(i)];
            m_drawn.Add(*q, corners, owner.component, owner.group);
        }
        ++quads;
        sRun* last = m_runCount > 0 ? &m_runs[static_cast<size_t>(m_runCount - 1)] : nullptr;
        const bool unfaded = (q->colour >> 24) == 0xFF;
        // Only the latest run is compared, which keeps the drawing order: textures A, B, A make
        // three runs. The count test stops quads from joining across a text.
        if (last && last->count > 0 && SameRun(*last->first, *q)) {
            ++last->count;
            last->unfaded = last->unfaded && unfaded;
        } else {
            m_reach[static_cast<size_t>(m_runCount)] = sReach{};
            m_runs[static_cast<size_t>(m_runCount++)] = sRun{.first = q, .count = 1, .unfaded = unfaded, .clipped = false, .clip = {}};
        }
        // Under normal blending a transparent texel changes nothing, so a picture's transparent
        // margins need not be filled.
        if (canWrite && target.known) {
            const bool normalBlend = fixed.blend && alphaFromTexture
                                     && q->srcBlend == static_cast<int>(plat::BlendFactor::SrcAlpha)
                                     && q->destBlend == static_cast<int>(plat::BlendFactor::InvSrcAlpha);
            Reach(*q, written, at, target, normalBlend, m_reach[static_cast<size_t>(m_runCount - 1)]);
        }
    }
    // Waits until all records are in, because each of them can still widen its run's box.
    for (int r = 0; r < m_runCount; ++r)
        ClipOf(m_reach[static_cast<size_t>(r)], target, m_runs[static_cast<size_t>(r)]);

    if (!device)
        return;
    // Stays false when the upload fails or there are only texts. Quad runs are then passed over,
    // while the text drawers still get their turn.
    bool uploaded = false;
    if (quads > 0) {
        if (!canWrite)
            ReportErrorLine(kSource, kLineNoVertexBuffer);
        else if (!device->SetVertices(vertices, static_cast<uint32_t>(quads) * 6))
            ReportErrorLine(kSource, kLineUploadFailed);
        else
            uploaded = true;
    }

    plat::DrawState state = fixed;
    bool clipped = false;
    // Taking a clip away is sent to the device only if one is set, so a batch without clips makes
    // no such calls.
    const auto setClip = [&](const plat::Rect* clip) {
        if (clip || clipped)
            device->SetDrawClip(clip);
        clipped = clip != nullptr;
    };
    // A run whose every pixel comes out with alpha 1 (an opaque picture, or none, unfaded)
    // in normal blending just replaces what is below: blending and the alpha test change
    // nothing there, and without them the rasteriser has far less to do.
    uint32_t first = 0;
    for (int r = 0; r < m_runCount; ++r) {
        const sRun& run = m_runs[static_cast<size_t>(r)];
        const cSpriteQuad& q = *run.first;
        if (run.count == 0) {
            // The drawer sets its own states; the next run binds its texture again.
            m_cache.texture = 0;
            // A text drawer must meet the device's own blending and alpha reference, not those of
            // an opaque run before it.
            if (state.blend != fixed.blend || state.alphaRef != fixed.alphaRef) {
                state.blend = fixed.blend;
                state.alphaRef = fixed.alphaRef;
                device->SetDrawState(state);
            }
            setClip(nullptr);
            q.textComponent->Draw();
            continue;
        }
        const uint32_t firstVertex = first * 6;
        // Counted on before the skip below, because the vertices of a run that is not drawn still
        // take up their place in the buffer.
        first += static_cast<uint32_t>(run.count);
        // Off the target or all margin: even an empty draw costs the rasteriser its set-up.
        if (!uploaded || (run.clipped && (run.clip.Width() <= 0 || run.clip.Height() <= 0)))
            continue;
        m_cache.srcBlend = q.srcBlend;
        m_cache.destBlend = q.destBlend;
        m_cache.colourArg1 = q.colourArg1;
        m_cache.colourArg2 = q.colourArg2;
        const plat::TextureId texture = q.texture ? q.texture->GetD3DTexture() : 0;
        if (!texture) {
            m_cache.colourOp = static_cast<int>(plat::TextureOp::Disable);
        } else {
            m_cache.filter = q.filter;
            m_cache.addressMode = q.addressMode;
            m_cache.colourOp = q.colourOp;
            m_cache.texture = texture;
        }
        state.texture = m_cache.texture;
        state.address = static_cast<plat::TextureAddress>(m_cache.addressMode);
        state.filter = static_cast<plat::TextureFilter>(m_cache.filter);
        state.srcBlend = static_cast<plat::BlendFactor>(m_cache.srcBlend);
        state.destBlend = static_cast<plat::BlendFactor>(m_cache.destBlend);
        state.colourOp = static_cast<plat::TextureOp>(m_cache.colourOp);
        state.colourArg1 = m_cache.colourArg1;
        state.colourArg2 = m_cache.colourArg2;
        // With source alpha 1 the blend is 1 * source + 0 * target, the source itself. Vertex
        // alpha is covered by unfaded and texture alpha by IsOpaque; a flat quad has just the
        // first.
        const bool replaces = run.unfaded && fixed.blend &&
                              q.srcBlend == static_cast<int>(plat::BlendFactor::SrcAlpha) &&
                              q.destBlend == static_cast<int>(plat::BlendFactor::InvSrcAlpha) &&
                              (!texture || (alphaFromTexture && q.texture->IsOpaque()));
        state.blend = replaces ? false : fixed.blend;
        state.alphaRef = replaces ? 0 : fixed.alphaRef;
        device->SetDrawState(state);
        setClip(run.clipped ? &run.clip : nullptr);
        // A run of 3 quads after 5 others starts at vertex 30 and draws 6 triangles.
        if (!device->DrawTriangles(firstVertex, static_cast<uint32_t>(run.count) * 2))
            ReportErrorLine(kSource, kLineDrawFailed);
    }
    setClip(nullptr);
    // Leaves blending and alpha reference as they were found, since the next batch reads the
    // device's state as its fixed one.
    if (state.blend != fixed.blend || state.alphaRef != fixed.alphaRef) {
        state.blend = fixed.blend;
        state.alphaRef = fixed.alphaRef;
        device->SetDrawState(state);
    }
}
