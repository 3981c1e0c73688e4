/*
 * Collects textured quads as triangles and draws them in runs of equal texture and filter. Begin
 * saves the device state and sets a pixel projection, AddQuad queues vertices, Flush draws the
 * queue, and End flushes and restores the device. SetTransform and SetFilter belong between Begin
 * and End, because Begin resets both.
 */
#include "Engine/dev/gfx/cD3DXSprite.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "platform/gfx/GfxDevice.h"

namespace {

constexpr const char* kSource = "cD3DXSprite";

enum : int {
    kLineDrawFailed = 118,
};

// The first instance built takes this slot. Its destructor clears it, and an instance built later
// can then take its place.
cD3DXSprite*& Shared()
{
    static cD3DXSprite* shared = nullptr;
    return shared;
}

// Looked up at each use, since the manager or its device may be gone by then.
plat::GfxDevice* Device()
{
    return resourceManager::Exists() ? resourceManager::Instance().GetDevice() : nullptr;
}

} // namespace

cD3DXSprite* resourceManager::CreateSprite()
{
    return Create<cD3DXSprite>();
}

cD3DXSprite::cD3DXSprite()
{
    if (!Shared())
        Shared() = this;
    m_vertices.reserve(6 * 256);
}

cD3DXSprite::~cD3DXSprite()
{
    if (m_begun)
        End();
    if (Shared() == this)
        Shared() = nullptr;
}

cD3DXSprite* cD3DXSprite::GetShared()
{
    return Shared();
}

bool cD3DXSprite::Begin()
{
    plat::GfxDevice* device = Device();
    if (!device || m_begun)
        return false;
    m_savedState = device->GetDrawState();
    m_savedTransforms[0] = device->GetTransform(plat::TransformType::World);
    m_savedTransforms[1] = device->GetTransform(plat::TransformType::View);
    m_savedTransforms[2] = device->GetTransform(plat::TransformType::Projection);

    // Pixel edges of the game area; the half-pixel shift puts pixel centres where the device
    // samples them.
    const cScreenGeometry& g = cScreenGeometry::Get();
    const plat::Matrix projection = plat::MatrixTranslation(-0.5f, -0.5f, 0.0f) *
                                    plat::MatrixOrthoOffCenterLH(0.0f, g.gameWidth, g.gameHeight, 0.0f, 0.0f, 1.0f);
    device->SetTransform(plat::TransformType::World, plat::MatrixIdentity());
    device->SetTransform(plat::TransformType::View, plat::MatrixIdentity());
    device->SetTransform(plat::TransformType::Projection, projection);

    m_state = plat::DrawState{};
    // Carries over the alpha reference already set on the device, instead of the default.
    m_state.alphaRef = m_savedState.alphaRef;
    m_state.filter = plat::TextureFilter::Linear;
    m_texture = 0;
    m_hasTransform = false;
    m_vertices.clear();
    m_begun = true;
    return true;
}

// Needs no flush: AddQuad applies the matrix on the CPU, so quads already queued keep their
// positions.
void cD3DXSprite::SetTransform(const plat::Matrix& transform)
{
    m_transform = transform;
    m_hasTransform = true;
}

void cD3DXSprite::SetFilter(plat::TextureFilter filter)
{
    if (filter == m_state.filter)
        return;
    // The queued quads were added under the old filter, so they are drawn before it changes.
    Flush();
    m_state.filter = filter;
}

void cD3DXSprite::AddQuad(plat::TextureId texture, float left, float top, float right, float bottom, float u0,
                          float v0, float u1, float v1, uint32_t colour)
{
    if (!m_begun)
        return;
    if (texture != m_texture) {
        Flush();
        m_texture = texture;
    }
    plat::Vec3 p[4] = {{left, bottom, 0.5f}, {left, top, 0.5f}, {right, bottom, 0.5f}, {right, top, 0.5f}};
    if (m_hasTransform)
        for (plat::Vec3& v : p)
            v = plat::Vec3TransformCoord(v, m_transform);
    const float u[4] = {u0, u0, u1, u1};
    const float v[4] = {v1, v0, v1, v0};
    // Triangles 0-1-2 and 2-1-3 share the diagonal from top left to bottom right and wind the same
    // way.
    static constexpr int kOrder[6] = {0, 1, 2, 2, 1, 3};
    for (int c : kOrder)
        m_vertices.push_back(plat::Vertex{p[c].x, p[c].y, 0.5f, colour, u[c], v[c]});
}

void cD3DXSprite::Flush()
{
    if (m_vertices.empty())
        return;
    if (plat::GfxDevice* device = Device()) {
        m_state.texture = m_texture;
        device->SetDrawState(m_state);
        if (!device->DrawUserTriangles(m_vertices.data(), static_cast<uint32_t>(m_vertices.size() / 3)))
            ReportErrorLine(kSource, kLineDrawFailed);
    }
    // Emptied even without a device or after a failed draw, so old quads cannot turn up in a later
    // run.
    m_vertices.clear();
}

void cD3DXSprite::End()
{
    if (!m_begun)
        return;
    Flush();
    m_begun = false;
    if (plat::GfxDevice* device = Device()) {
        device->SetDrawState(m_savedState);
        device->SetTransform(plat::TransformType::World, m_savedTransforms[0]);
        device->SetTransform(plat::TransformType::View, m_savedTransforms[1]);
        device->SetTransform(plat::TransformType::Projection, m_savedTransforms[2]);
    }
}
