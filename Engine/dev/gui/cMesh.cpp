#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gfx/cTexture.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/utils.h"

#include <algorithm>

namespace {

constexpr const char* kSource = "cMesh";

// Report sites.
enum : int {
    kLineBadResolution = 45,
    kLineRowTooLarge = 238,
    kLineColumnTooLarge = 245,
    kLineRowNegative = 252,
    kLineColumnNegative = 259,
    kLineNoSuchVertex = 344,
};

// Which grid vertex each corner of cell (r, c) is, as (row, column) steps from (r, c).
constexpr int kCornerRow[4] = {1, 0, 1, 0};
constexpr int kCornerColumn[4] = {0, 0, 1, 1};

} // namespace

void cMesh::Init(int layer, int id, cTexture* texture, const Vec2& position, const Vec2& size, int resolution)
{
    for (int i = 0; i < 4; ++i)
        m_meshUV[i] = m_builtUV[i] = m_base.cornerUV[i];
    if (resolution < 1) {
        ReportErrorLineAndEvents(kSource, kLineBadResolution);
        return;
    }
    const size_t count = static_cast<size_t>(resolution) * static_cast<size_t>(resolution);
    m_cells.assign(count, sCell{});
    m_quads.assign(count, cSpriteQuad{});
    m_resolution = resolution;

    iGUIComponent::SetPosition(position);
    iGUIComponent::SetSize(size);
    m_base.id = id;
    m_base.layer = layer;
    SetTexture(texture);
    Layout();

    const int n = resolution;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const int i = r * n + c;
            sCell& cell = m_cells[static_cast<size_t>(i)];
            cSpriteQuad& quad = m_quads[static_cast<size_t>(i)];
            for (int k = 0; k < 4; ++k) {
                cell.vertexIndex[k] = (r + kCornerRow[k]) * (n + 1) + (c + kCornerColumn[k]);
                quad.corners[k] = &cell.vertex[k];
            }
            quad.layer = layer;
            for (int k = 0; k < 4; ++k)
                quad.uv[k] = ScrolledUV(i, k);
        }
    }
}

Vec2 cMesh::ScrolledUV(int cellIndex, int corner) const
{
    const int n = m_resolution;
    const int r = cellIndex / n;
    const int c = cellIndex % n;
    const float u = static_cast<float>(c + kCornerColumn[corner]) / static_cast<float>(n);
    const float v = static_cast<float>(r + kCornerRow[corner]) / static_cast<float>(n);
    const Vec2& a = m_sourceTopLeft;
    const Vec2& b = m_sourceBottomRight;
    return {a.x + u * (b.x - a.x) + (m_meshUV[corner].x - m_builtUV[corner].x),
            a.y + v * (b.y - a.y) + (m_meshUV[corner].y - m_builtUV[corner].y)};
}

void cMesh::Layout()
{
    const int n = m_resolution;
    if (n < 1)
        return;
    const Vec2 origin{m_base.position.x + m_base.offset.x, m_base.position.y + m_base.offset.y};
    const float z = m_base.depth;
    const float w = m_base.size.x / static_cast<float>(n);
    const float h = m_base.size.y / static_cast<float>(n);
    // A running point, so that neighbouring cells compute their shared corners identically.
    float y = origin.y;
    for (int r = 0; r < n; ++r) {
        float x = origin.x;
        for (int c = 0; c < n; ++c) {
            sCell& cell = m_cells[static_cast<size_t>(r * n + c)];
            cell.vertex[0] = {x, y - h, z};
            cell.vertex[1] = {x, y, z};
            cell.vertex[2] = {x + w, y - h, z};
            cell.vertex[3] = {x + w, y, z};
            cell.x = x;
            cell.y = y;
            cell.width = w;
            cell.height = h;
            x += w;
        }
        y -= h;
    }
}

// --- Vertices and cells ---

bool cMesh::HasVertex(int row, int column) const
{
    return m_resolution > 0 && row >= 0 && column >= 0 && row <= m_resolution && column <= m_resolution;
}

void cMesh::GetVertex(plat::Vec3& out, int row, int column)
{
    // Indices past the last column would alias vertices of the next row.
    if (HasVertex(row, column)) {
        // The cell above and to the left holds it as its bottom-right corner; on the top row or
        // the left column, the cell beside or below it holds it.
        const int n = m_resolution;
        const int corner = row > 0 ? (column > 0 ? 2 : 0) : (column > 0 ? 3 : 1);
        out = m_cells[static_cast<size_t>(std::max(row - 1, 0) * n + std::max(column - 1, 0))].vertex[corner];
        return;
    }
    out = {};
    ReportErrorLineAndEvents(kSource, kLineNoSuchVertex);
}

plat::Vec3 cMesh::GetVertex(int row, int column)
{
    plat::Vec3 v;
    GetVertex(v, row, column);
    return v;
}

void cMesh::SetVertex(int row, int column, float x, float y, float z)
{
    if (!HasVertex(row, column))
        return;
    const int n = m_resolution;
    const plat::Vec3 v{x, y, z};
    // The up to four cells meeting at the vertex, each with the corner that is it.
    const size_t below = static_cast<size_t>(row) * n + column; // cell (row, column)
    const bool up = row > 0, down = row < n, left = column > 0, right = column < n;
    if (up && left)
        m_cells[below - n - 1].vertex[2] = v;
    if (up && right)
        m_cells[below - n].vertex[0] = v;
    if (down && left)
        m_cells[below - 1].vertex[3] = v;
    if (down && right)
        m_cells[below].vertex[1] = v;
}

void cMesh::SetCellAlpha(int row, int column, float alpha)
{
    if (row >= m_resolution) {
        ReportErrorLine(kSource, kLineRowTooLarge);
        return;
    }
    if (column >= m_resolution) {
        ReportErrorLine(kSource, kLineColumnTooLarge);
        return;
    }
    if (row < 0) {
        ReportErrorLine(kSource, kLineRowNegative);
        return;
    }
    if (column < 0) {
        ReportErrorLine(kSource, kLineColumnNegative);
        return;
    }
    m_cells[static_cast<size_t>(row * m_resolution + column)].alpha = alpha;
}

const cMesh::sCell& cMesh::GetCell(int row, int column) const
{
    static const sCell kNone;
    if (row < 0 || column < 0 || row >= m_resolution || column >= m_resolution)
        return kNone;
    return m_cells[static_cast<size_t>(row * m_resolution + column)];
}

bool cMesh::CopyVertices(plat::Vec3* out, int count, const char* source, int line)
{
    if (!out || count < 1 || !HasVertex(count - 1, count - 1)) {
        ReportErrorLine(source, line);
        return false;
    }
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j)
            GetVertex(out[i * count + j], i, j);
    return true;
}

// --- Drawing ---

void cMesh::Render()
{
    const float a = GetDrawAlpha();
    if (a <= kMinDrawAlpha || m_quads.empty())
        return;
    const sGUIComponentState& s = m_base;
    // Turned without a pivot, the cells turn about the mesh's centre, not each about its own.
    m_turnCentre = {s.position.x + s.offset.x + s.size.x / 2.0f, s.position.y + s.offset.y - s.size.y / 2.0f};
    const plat::Matrix* ownRotation = s.rotated ? &s.rotationMatrix : nullptr;
    const plat::Vec2* ownCentre = s.rotated ? (s.hasPivot ? &s.pivot : &m_turnCentre) : nullptr;
    const plat::Matrix* pivotRotation = s.transform3DEnabled ? &s.transform3D : nullptr;
    const plat::Vec3* pivot = s.transform3DEnabled ? &s.pivot3D : nullptr;
    const float red = s.colour[0];
    const float green = s.colour[2];
    const float blue = s.colour[1];
    for (size_t i = 0; i < m_quads.size(); ++i) {
        const sCell& cell = m_cells[i];
        cSpriteQuad& quad = m_quads[i];
        quad.layer = s.layer;
        quad.orbitOnly = s.orbitOnly;
        quad.z = s.depth;
        quad.left = cell.x;
        quad.top = cell.y;
        quad.right = cell.x + cell.width;
        quad.bottom = cell.y - cell.height;
        quad.colour = packColorARGB(a * cell.alpha, red, green, blue);
        quad.ownRotation = ownRotation;
        quad.ownRotationCentre = ownCentre;
        quad.pivotRotation = pivotRotation;
        quad.pivot = pivot;
        QueueRecord(&quad);
    }
}

void cMesh::SetRenderStates(int addressMode, int srcBlend, int destBlend, int colourOp, int colourArg1,
                            int colourArg2)
{
    SetRecordRenderStates(m_template, addressMode, srcBlend, destBlend, colourOp, colourArg1, colourArg2);
    for (cSpriteQuad& quad : m_quads)
        SetRecordRenderStates(quad, addressMode, srcBlend, destBlend, colourOp, colourArg1, colourArg2);
}

void cMesh::SetFilter(int filter)
{
    m_template.filter = filter;
    for (cSpriteQuad& quad : m_quads)
        quad.filter = filter;
}

void cMesh::SetTexture(cTexture* texture)
{
    m_template.texture = texture;
    SetRecordTextureStates(m_template);
    for (cSpriteQuad& quad : m_quads) {
        quad.texture = texture;
        quad.addressMode = m_template.addressMode;
        quad.srcBlend = m_template.srcBlend;
        quad.destBlend = m_template.destBlend;
        quad.colourOp = m_template.colourOp;
        quad.colourArg1 = m_template.colourArg1;
        quad.colourArg2 = m_template.colourArg2;
        quad.filter = m_template.filter;
    }
}

void cMesh::SetCornerUV(int index, const Vec2& uv)
{
    const int k = std::clamp(index, 0, 3);
    // The base keeps the value too, so that a scroll started later begins where this one is.
    iGUIComponent::SetCornerUV(k, uv);
    m_meshUV[k] = uv;
    for (size_t i = 0; i < m_quads.size(); ++i)
        m_quads[i].uv[k] = ScrolledUV(static_cast<int>(i), k);
}

void cMesh::SetSourceRect(const Vec2& topLeft, const Vec2& bottomRight)
{
    m_sourceTopLeft = topLeft;
    m_sourceBottomRight = bottomRight;
    for (size_t i = 0; i < m_quads.size(); ++i)
        for (int k = 0; k < 4; ++k)
            m_quads[i].uv[k] = ScrolledUV(static_cast<int>(i), k);
}

// --- Geometry ---

void cMesh::SetOffset(const Vec2& offset, bool move)
{
    iGUIComponent::SetOffset(offset, move);
    // Moving goes through SetPosition, which lays the grid out already.
    if (!move)
        Layout();
}

void cMesh::SetPosition(const Vec2& position)
{
    iGUIComponent::SetPosition(position);
    Layout();
}

void cMesh::SetSize(const Vec2& size)
{
    iGUIComponent::SetSize(size);
    Layout();
}

void cMesh::SetDepth(float z)
{
    iGUIComponent::SetDepth(z);
    Layout();
}

void cMesh::CollectResources(std::vector<const iResource*>& out) const
{
    if (m_template.texture)
        out.push_back(m_template.texture);
    iGUIComponent::CollectResources(out);
}
