#pragma once
#include "Engine/dev/gfx/cSpriteQuad.h"
#include "Engine/dev/gui/iGUIComponent.h"

#include <vector>

class cTexture;

// One texture over a rectangle cut into N x N cells, each drawn as a quad of its own, so that
// the (N + 1) x (N + 1) grid vertices can be moved one by one (ripples, waves, cloth, flags).
//
// Grid vertex (row r, column c), 0 <= r, c <= N, has index r x (N + 1) + c; row 0 is the top.
// Cell (r, c) has its corners at vertices (r + 1, c) [0, bottom-left], (r, c) [1, top-left],
// (r + 1, c + 1) [2, bottom-right] and (r, c + 1) [3, top-right]; cells sharing a vertex keep
// their own copies, which SetVertex moves together.
class cMesh : public iGUIComponent {
public:
    struct sCell {
        float alpha = 1.0f;
        float x = 0.0f; // top-left, world units
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        // (x, y, z); z is the drawn depth of the corner.
        plat::Vec3 vertex[4];
        int vertexIndex[4] = {-1, -1, -1, -1};
    };

    cMesh() = default;
    ~cMesh() override = default;

    // A resolution below 1 is reported and builds nothing.
    void Init(int layer, int id, cTexture* texture, const Vec2& position, const Vec2& size, int resolution);
    int GetResolution() const { return m_resolution; }
    // (0, 0, 0) with an error report for a vertex outside the grid.
    void GetVertex(plat::Vec3& out, int row, int column);
    plat::Vec3 GetVertex(int row, int column);
    // Moves every copy of the vertex; a vertex outside the grid changes nothing.
    void SetVertex(int row, int column, float x, float y, float z);
    void SetCellAlpha(int row, int column, float alpha);
    // Copies vertices (0..count-1, 0..count-1) row by row into out (count x count entries);
    // false (reported) when the grid does not have them.
    bool CopyVertices(plat::Vec3* out, int count, const char* source, int line);

    int GetCellCount() const { return static_cast<int>(m_cells.size()); }
    const sCell& GetCell(int row, int column) const;
    const cSpriteQuad& GetQuad(int index) const { return m_quads[static_cast<size_t>(index)]; }

    void Render() override;
    void CollectResources(std::vector<const iResource*>& out) const override;
    void Update() override {}
    void SetRenderStates(int addressMode, int srcBlend, int destBlend, int colourOp, int colourArg1,
                         int colourArg2) override;
    void SetFilter(int filter) override;
    // Scrolls that corner of every cell by the change, which moves the texture over the grid.
    void SetCornerUV(int index, const Vec2& uv) override;
    // The part of the texture the grid spreads over, as texture coordinates of its top-left
    // and bottom-right corners (the whole texture, (0, 0) to (1, 1), until set). Scrolls made
    // with SetCornerUV stay.
    void SetSourceRect(const Vec2& topLeft, const Vec2& bottomRight);
    const Vec2& GetSourceTopLeft() const { return m_sourceTopLeft; }
    const Vec2& GetSourceBottomRight() const { return m_sourceBottomRight; }
    void SetOffset(const Vec2& offset, bool move) override;
    // Position, size, depth and offset lay the grid out flat again.
    void SetPosition(const Vec2& position) override;
    void SetSize(const Vec2& size) override;
    cMesh* AsMesh() override { return this; }
    void SetDepth(float z) override;
    virtual void SetTexture(cTexture* texture);
    cTexture* GetTexture() const { return m_template.texture; }

private:
    void Layout();
    // A corner's texture coordinates on the unscrolled grid, plus the scroll so far.
    Vec2 ScrolledUV(int cellIndex, int corner) const;
    bool HasVertex(int row, int column) const;

    Vec2 m_sourceTopLeft{0.0f, 0.0f};
    Vec2 m_sourceBottomRight{1.0f, 1.0f};
    Vec2 m_meshUV[4];
    // The mesh's corner coordinates when it was built: scrolling is measured from them.
    Vec2 m_builtUV[4];
    int m_resolution = 0;
    std::vector<sCell> m_cells;
    std::vector<cSpriteQuad> m_quads;
    // Texture and render states every quad shares; kept so that a new build takes them over.
    cSpriteQuad m_template;
    // The mesh's drawn centre: a mesh turned without a pivot turns as one piece about it.
    plat::Vec2 m_turnCentre;
};
