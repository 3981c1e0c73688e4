#include "Engine/dev/gfx/cSpriteRenderEngine.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/iTextDrawer.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "platform/gfx/GfxDevice.h"

#include <algorithm>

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
    return a.texture == b.texture && a.addressMode == b.addressMode && a.srcBlend == b.srcBlend &&
           a.destBlend == b.destBlend && a.colourOp == b.colourOp && a.colourArg1 == b.colourArg1 &&
           a.colourArg2 == b.colourArg2;
}

bool TextureTimesDiffuse(plat::TextureOp op, int arg1, int arg2)
{
    const int texture = static_cast<int>(plat::TextureArg::Texture);
    const int diffuse = static_cast<int>(plat::TextureArg::Diffuse);
    return op == plat::TextureOp::Modulate &&
           ((arg1 == texture && arg2 == diffuse) || (arg1 == diffuse && arg2 == texture));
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
    m_queue.resize(n, nullptr);
    m_capacity = quadCount;
    m_count = std::min(m_count, m_capacity);
    m_vertices.resize(n * 6);
    m_runs.assign(n, sRun{});
    m_runCount = 0;
    m_hasVertexBuffer = true;
}

void cSpriteRenderEngine::Queue(const cSpriteQuad* quad)
{
    if (!quad || m_count >= m_capacity)
        return;
    m_queue[static_cast<size_t>(m_count++)] = quad;
    if (m_count == m_capacity)
        Reserve(m_capacity + kGrowth);
}

void cSpriteRenderEngine::SetLayerTransform(int firstLayer, int lastLayer, float zoom, plat::Vec2 offset)
{
    m_firstLayer = firstLayer;
    m_lastLayer = lastLayer;
    m_zoom = zoom;
    m_offset = offset;
}

void cSpriteRenderEngine::ClearQueue()
{
    std::fill(m_queue.begin(), m_queue.begin() + m_count, nullptr);
    m_count = 0;
}

void cSpriteRenderEngine::ResetStateCache()
{
    m_cache = sStateCache{};
}

const cSpriteQuad* cSpriteRenderEngine::GetQueued(int i) const
{
    return i >= 0 && i < m_count ? m_queue[static_cast<size_t>(i)] : nullptr;
}

void cSpriteRenderEngine::Release()
{
    m_hasVertexBuffer = false;
    m_vertices.clear();
    m_vertices.shrink_to_fit();
}

void cSpriteRenderEngine::WriteQuad(const cSpriteQuad& q, plat::Vertex* out, const plat::Vec3& base,
                                    const plat::Vec3& depth, const plat::Vec3& right, const plat::Vec3& up) const
{
    const plat::Vec3 origin = Add3(base, depth);
    plat::Vec3 p[4];
    const float rectX[4] = {q.left, q.left, q.right, q.right};
    const float rectY[4] = {q.bottom, q.top, q.bottom, q.top};
    const bool explicitCorners = q.corners[0] != nullptr;
    for (int i = 0; i < 4; ++i) {
        float x = rectX[i];
        float y = rectY[i];
        float dz = q.z;
        if (explicitCorners && q.corners[i]) {
            x = q.corners[i]->x;
            y = q.corners[i]->y;
            dz = q.corners[i]->z;
        }
        p[i] = {origin.x + right.x * x + up.x * y, origin.y + right.y * x + up.y * y,
                origin.z + right.z * x + up.z * y + dz};
    }

    if (q.ownRotation) {
        const float cx = q.ownRotationCentre ? q.ownRotationCentre->x : (q.left + q.right) * 0.5f;
        const float cy = q.ownRotationCentre ? q.ownRotationCentre->y : (q.top + q.bottom) * 0.5f;
        const plat::Vec3 c = Add3(origin, Add3(Scale3(right, cx), Scale3(up, cy)));
        for (plat::Vec3& v : p)
            v = Add3(c, plat::Vec3TransformCoord(v - c, *q.ownRotation));
    }

    if (q.pivotRotation) {
        const plat::Vec3 pivot = q.pivot ? *q.pivot : plat::Vec3{};
        const plat::Vec3 centre =
            Add3(Add3(base, Scale3(depth, 1.0f + pivot.z)), Add3(Scale3(right, pivot.x), Scale3(up, pivot.y)));
        if (!q.orbitOnly) {
            for (plat::Vec3& v : p)
                v = Add3(centre, plat::Vec3TransformCoord(v - centre, *q.pivotRotation));
        } else {
            const plat::Vec3 middle = Add3(Add3(base, Scale3(depth, 1.0f + q.z)),
                                           Add3(Scale3(right, (q.left + q.right) * 0.5f),
                                                Scale3(up, (q.top + q.bottom) * 0.5f)));
            const plat::Vec3 arm = middle - centre;
            const plat::Vec3 shift = plat::Vec3TransformCoord(arm, *q.pivotRotation) - arm;
            for (plat::Vec3& v : p)
                v = Add3(v, shift);
        }
    }

    static constexpr int kOrder[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i) {
        const int c = kOrder[i];
        out[i] = plat::Vertex{p[c].x, p[c].y, p[c].z, q.colour, q.uv[c].x, q.uv[c].y};
    }
}

void cSpriteRenderEngine::DrawBatch(const plat::Vec3& origin, const plat::Matrix& view)
{
    if (m_count == 0 || m_queue.empty())
        return;
    const plat::Vec3 right{view.m[0][0], view.m[1][0], view.m[2][0]};
    const plat::Vec3 up{view.m[0][1], view.m[1][1], view.m[2][1]};
    const plat::Vec3 forward{view.m[0][2], view.m[1][2], view.m[2][2]};
    const plat::Vec3 layerBase = Add3(origin, Add3(Scale3(right, m_offset.x), Scale3(up, m_offset.y)));
    const plat::Vec3 layerDepth = Scale3(forward, m_zoom);

    // Vertices and runs, in queue order.
    m_runCount = 0;
    int quads = 0;
    plat::Vertex* vertices = m_vertices.data();
    const bool canWrite = m_hasVertexBuffer && m_vertices.size() >= static_cast<size_t>(m_capacity) * 6;
    for (int i = 0; i < m_count; ++i) {
        const cSpriteQuad* q = m_queue[static_cast<size_t>(i)];
        if (!q)
            continue;
        if (q->textComponent) {
            m_runs[static_cast<size_t>(m_runCount++)] = sRun{q, 0};
            continue;
        }
        const bool inLayers = m_firstLayer <= q->layer && q->layer <= m_lastLayer;
        if (canWrite)
            WriteQuad(*q, vertices + static_cast<size_t>(quads) * 6, inLayers ? layerBase : origin,
                      inLayers ? layerDepth : forward, right, up);
        ++quads;
        sRun* last = m_runCount > 0 ? &m_runs[static_cast<size_t>(m_runCount - 1)] : nullptr;
        const bool unfaded = (q->colour >> 24) == 0xFF;
        if (last && last->count > 0 && SameRun(*last->first, *q)) {
            ++last->count;
            last->unfaded = last->unfaded && unfaded;
        } else {
            m_runs[static_cast<size_t>(m_runCount++)] = sRun{q, 1, unfaded};
        }
    }

    plat::GfxDevice* device = Device();
    if (!device)
        return;
    bool uploaded = false;
    if (quads > 0) {
        if (!canWrite)
            ReportErrorLine(kSource, kLineNoVertexBuffer);
        else if (!device->SetVertices(vertices, static_cast<uint32_t>(quads) * 6))
            ReportErrorLine(kSource, kLineUploadFailed);
        else
            uploaded = true;
    }

    // Only what the records choose changes; the rest stays as the device's fixed states set it.
    plat::DrawState state = device->GetDrawState();
    const plat::DrawState fixed = state;
    // A run whose every pixel comes out with alpha 1 (an opaque picture, or none, unfaded)
    // in normal blending just replaces what is below: blending and the alpha test change
    // nothing there, and without them the rasteriser has far less to do.
    const bool alphaFromTexture = TextureTimesDiffuse(fixed.alphaOp, fixed.alphaArg1, fixed.alphaArg2);
    uint32_t first = 0;
    for (int r = 0; r < m_runCount; ++r) {
        const sRun& run = m_runs[static_cast<size_t>(r)];
        const cSpriteQuad& q = *run.first;
        if (run.count == 0) {
            // The drawer sets its own states; the next run binds its texture again.
            m_cache.texture = 0;
            if (state.blend != fixed.blend || state.alphaRef != fixed.alphaRef) {
                state.blend = fixed.blend;
                state.alphaRef = fixed.alphaRef;
                device->SetDrawState(state);
            }
            q.textComponent->Draw();
            continue;
        }
        const uint32_t firstVertex = first * 6;
        first += static_cast<uint32_t>(run.count);
        if (!uploaded)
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
        const bool replaces = run.unfaded && fixed.blend &&
                              q.srcBlend == static_cast<int>(plat::BlendFactor::SrcAlpha) &&
                              q.destBlend == static_cast<int>(plat::BlendFactor::InvSrcAlpha) &&
                              (!texture || (alphaFromTexture && q.texture->IsOpaque()));
        state.blend = replaces ? false : fixed.blend;
        state.alphaRef = replaces ? 0 : fixed.alphaRef;
        device->SetDrawState(state);
        if (!device->DrawTriangles(firstVertex, static_cast<uint32_t>(run.count) * 2))
            ReportErrorLine(kSource, kLineDrawFailed);
    }
    if (state.blend != fixed.blend || state.alphaRef != fixed.alphaRef) {
        state.blend = fixed.blend;
        state.alphaRef = fixed.alphaRef;
        device->SetDrawState(state);
    }
}
