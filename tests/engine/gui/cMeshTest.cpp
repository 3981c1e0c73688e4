/*
 * Builds meshes of n x n cells, moves their vertices or changes their colour, texture mapping or
 * rotation, and checks what reaches the cells, the sprite quads, the batch queue and the recorded
 * draws. Rendering a mesh only queues its quads; DrawQueued then turns the queue into device
 * draws, so tests that look at drawn vertices clear the device record between the two steps. Two
 * grid classes are tested as well, which copy a mesh's vertices and refuse components that do not
 * fit. The last test runs on a real OpenGL device and compares the pixels it reads back with the
 * expected texels.
 */
#include "GlGuiScope.h"
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cMeshGrid16.h"
#include "Engine/dev/gui/cMeshGrid32.h"
#include "Engine/dev/gui/cWindow.h"
#include "GuiTestSupport.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/SdlGfxAdapter.h"
#include "platform/os/GameWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Compares exactly, with no tolerance: two cells whose shared corner differed by one rounding step
// would leave a crack between them, and a near comparison would hide it.
bool Same(const plat::Vec3& a, const plat::Vec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

class MeshTest : public ::testing::Test {
protected:
    // The finest mesh these fixture tests render is 16 x 16, so 256 quads at once stay well below
    // this number.
    void SetUp() override { m_gui.Batch().Reserve(2048); }

    // An n x n mesh over (-0.4, 0.3) .. (0.4, -0.5).
    void Make(cMesh& mesh, int n, cTexture* texture = nullptr)
    {
        // World y grows upwards, so the mesh hangs down from its top-left corner: 0.3 - 0.8 = -0.5
        // at the bottom. A cell is 0.8 / n wide and high, 0.05 for n = 16 and 0.2 for n = 4.
        mesh.Init(6, 9, texture ? texture : &GetNullTexture(), {-0.4f, 0.3f}, {0.8f, 0.8f}, n);
    }

    // Every corner of every cell, in cell order.
    static std::vector<plat::Vec3> AllCorners(const cMesh& mesh)
    {
        // Holds copies, so a list taken before a change can be compared with one taken after it.
        // Corner k of cell (r, c) lies at (r * n + c) * 4 + k, and a vertex shared by several
        // cells appears once for each of them.
        std::vector<plat::Vec3> out;
        const int n = mesh.GetResolution();
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                for (const plat::Vec3& v : mesh.GetCell(r, c).vertex)
                    out.push_back(v);
        return out;
    }

    GuiScope m_gui;
    ErrorLogCapture m_log;
};

TEST_F(MeshTest, SixteenBySixteenMeshQueuesItsCellsInOrder)
{
    cMesh mesh;
    Make(mesh, 16);
    EXPECT_EQ(mesh.GetResolution(), 16);
    EXPECT_EQ(mesh.GetCellCount(), 256);
    EXPECT_EQ(mesh.AsMesh(), &mesh);

    mesh.Render();
    // Asserted, not just expected, because the loop below reads 256 queue entries.
    ASSERT_EQ(m_gui.Batch().GetQueuedCount(), 256);
    const float w = 0.8f / 16.0f;
    for (int i = 0; i < 256; ++i) {
        const cSpriteQuad* q = m_gui.Batch().GetQueued(i);
        // The queue points at the mesh's own quads, so the mesh must live until the queue is drawn
        // or cleared. Cells run row by row: i = 35 is row 2, column 3, with its left edge at -0.4
        // + 3 * 0.05 = -0.25 and its top at 0.3 - 2 * 0.05 = 0.2.
        ASSERT_EQ(q, &mesh.GetQuad(i));
        const cMesh::sCell& cell = mesh.GetCell(i / 16, i % 16);
        EXPECT_EQ(q->layer, 6);
        EXPECT_EQ(q->corners[0], &cell.vertex[0]) << "the quad draws the cell's own vertices";
        EXPECT_EQ(q->corners[3], &cell.vertex[3]);
        EXPECT_NEAR(q->left, -0.4f + static_cast<float>(i % 16) * w, 1e-5f);
        EXPECT_NEAR(q->top, 0.3f - static_cast<float>(i / 16) * w, 1e-5f);
        EXPECT_NEAR(q->right - q->left, w, 1e-5f);
        // Texture coordinates: u across the columns, v down the rows.
        EXPECT_FLOAT_EQ(q->uv[1].x, static_cast<float>(i % 16) / 16.0f);
        // Corner 1 is a cell's top left and corner 2 its bottom right, so cell 35 runs from (3/16,
        // 2/16) to (4/16, 3/16).
        EXPECT_FLOAT_EQ(q->uv[1].y, static_cast<float>(i / 16) / 16.0f);
        EXPECT_FLOAT_EQ(q->uv[2].x, static_cast<float>(i % 16 + 1) / 16.0f);
        EXPECT_FLOAT_EQ(q->uv[2].y, static_cast<float>(i / 16 + 1) / 16.0f);
    }
    m_gui.Device().ClearRecord();
    m_gui.DrawQueued();
    ASSERT_EQ(m_gui.Device().Draws().size(), 1u) << "one texture, one run";
    // Each cell is drawn as two triangles with no shared vertices, which makes 1536 vertices here.
    EXPECT_EQ(m_gui.Device().Draws()[0].vertices.size(), 256u * 6u);
}

TEST_F(MeshTest, CornerVerticesAreTheOuterCornersAndTheGridIsSharedExactly)
{
    cMesh mesh;
    Make(mesh, 16);
    mesh.SetDepth(0.25f);
    const plat::Vec3 topLeft = mesh.GetVertex(0, 0);
    // Vertices are counted from 0 to n inclusive, 17 x 17 of them for 16 x 16 cells, so (16, 16)
    // is the valid far corner and must log no error.
    const plat::Vec3 bottomRight = mesh.GetVertex(16, 16);
    EXPECT_FLOAT_EQ(topLeft.x, -0.4f);
    EXPECT_FLOAT_EQ(topLeft.y, 0.3f);
    EXPECT_FLOAT_EQ(topLeft.z, 0.25f);
    EXPECT_NEAR(bottomRight.x, 0.4f, 1e-5f);
    EXPECT_NEAR(bottomRight.y, -0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(bottomRight.z, 0.25f);
    // Neighbouring cells agree bit for bit on the corners they share.
    for (int r = 0; r < 16; ++r) {
        // The last cell has no neighbour, so the loop stops one short. The second check below
        // swaps the indices and lets c walk down the rows, covering the horizontal borders in the
        // same pass.
        for (int c = 0; c + 1 < 16; ++c) {
            // Corners are numbered 0 bottom left, 1 top left, 2 bottom right, 3 top right. A
            // cell's right side is therefore 2 and 3, and meets corners 0 and 1 of the next cell.
            EXPECT_TRUE(Same(mesh.GetCell(r, c).vertex[2], mesh.GetCell(r, c + 1).vertex[0]));
            EXPECT_TRUE(Same(mesh.GetCell(c, r).vertex[0], mesh.GetCell(c + 1, r).vertex[1]));
        }
    }
    EXPECT_EQ(m_log.ErrorsFrom("cMesh"), 0);
}

TEST_F(MeshTest, MovingVertexEightEightMovesTheSharedCornerOfFourCells)
{
    cMesh mesh;
    Make(mesh, 16);
    const std::vector<plat::Vec3> before = AllCorners(mesh);
    const plat::Vec3 moved{0.01f, 0.02f, 0.3f};
    mesh.SetVertex(8, 8, moved.x, moved.y, moved.z);

    // Vertex (8, 8) is the bottom right of the cell above and to the left, and so a different
    // corner number in each of the four cells around it.
    EXPECT_TRUE(Same(mesh.GetCell(7, 7).vertex[2], moved));
    EXPECT_TRUE(Same(mesh.GetCell(7, 8).vertex[0], moved));
    EXPECT_TRUE(Same(mesh.GetCell(8, 7).vertex[3], moved));
    EXPECT_TRUE(Same(mesh.GetCell(8, 8).vertex[1], moved));
    EXPECT_TRUE(Same(mesh.GetVertex(8, 8), moved));
    const std::vector<plat::Vec3> after = AllCorners(mesh);
    int changed = 0;
    for (size_t i = 0; i < after.size(); ++i)
        changed += !Same(before[i], after[i]);
    EXPECT_EQ(changed, 4);

    // The drawn quads take the moved corner, depth included.
    mesh.Render();
    m_gui.Device().ClearRecord();
    m_gui.DrawQueued();
    const std::vector<plat::Vertex>& v = m_gui.Device().Draws().at(0).vertices;
    // Cell (8, 8) is number 136 and its six vertices start at 816. They come in corner order 0, 1,
    // 2, 2, 1, 3, so corner 1 is at 817.
    const size_t cell = 8 * 16 + 8;
    const plat::Vertex& topLeft = v.at(cell * 6 + 1); // corner 1 of the cell
    EXPECT_NEAR(topLeft.x, moved.x, 1e-6f);
    EXPECT_NEAR(topLeft.y, moved.y, 1e-6f);
    // The drawn depth is 1 plus the vertex depth, here 1.3.
    EXPECT_NEAR(topLeft.z, 1.0f + moved.z, 1e-6f);
}

TEST_F(MeshTest, EveryVertexMovesAllItsCopiesAndNothingElse)
{
    const int n = 4;
    for (int row = 0; row <= n; ++row) {
        for (int column = 0; column <= n; ++column) {
            // A fresh mesh for each vertex keeps earlier moves out of the count.
            cMesh mesh;
            Make(mesh, n);
            const std::vector<plat::Vec3> before = AllCorners(mesh);
            // The target lies far outside the mesh, which stays within 0.5 of the origin, so each
            // copy that moves is sure to differ from its old place. It also differs from vertex to
            // vertex: (2, 3) goes to (7, 10, 1).
            const plat::Vec3 moved{5.0f + static_cast<float>(row), 7.0f + static_cast<float>(column), 1.0f};
            mesh.SetVertex(row, column, moved.x, moved.y, moved.z);
            const std::vector<plat::Vec3> after = AllCorners(mesh);
            int changed = 0;
            for (size_t i = 0; i < after.size(); ++i) {
                if (!Same(before[i], after[i])) {
                    ++changed;
                    EXPECT_TRUE(Same(after[i], moved));
                }
            }
            // A corner vertex has one copy, an edge vertex two, an inner one four.
            const int expected = (row == 0 || row == n ? 1 : 2) * (column == 0 || column == n ? 1 : 2);
            EXPECT_EQ(changed, expected) << "vertex (" << row << ", " << column << ")";
            EXPECT_TRUE(Same(mesh.GetVertex(row, column), moved));
        }
    }
    EXPECT_EQ(m_log.ErrorsFrom("cMesh"), 0);
}

TEST_F(MeshTest, VerticesOutsideTheGridAreRefused)
{
    cMesh mesh;
    Make(mesh, 4);
    const std::vector<plat::Vec3> before = AllCorners(mesh);
    // (0, 5) would share its index with (1, 0); (5, 5) and the negatives are outside.
    const int outside[][2] = {{0, 5}, {5, 0}, {5, 5}, {-1, 0}, {0, -1}, {2, 7}};
    // With five vertices in a row, (2, 7) would land on index 2 * 5 + 7 = 17, which belongs to (3,
    // 2). Row and column must therefore be checked separately; a check of the final index alone
    // would let this one through.
    for (const auto& p : outside) {
        mesh.SetVertex(p[0], p[1], 9.0f, 9.0f, 9.0f);
        EXPECT_TRUE(Same(mesh.GetVertex(p[0], p[1]), plat::Vec3{}));
    }
    const std::vector<plat::Vec3> after = AllCorners(mesh);
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(Same(before[i], after[i])) << i;
    // Each of the six points is written once and read once, yet only six errors are logged, not
    // twelve.
    EXPECT_EQ(m_log.ErrorsFrom("cMesh"), 6);
    // The expected text contains a line number, so it has to follow whenever the number that cMesh
    // reports changes. The same holds for the other line numbers checked in these tests.
    EXPECT_NE(m_log.Text().find("--->Error in file: cMesh, on line:344"), std::string::npos);
}

TEST_F(MeshTest, ResolutionBelowOneBuildsNothing)
{
    for (int n : {0, -3}) {
        cMesh mesh;
        Make(mesh, n);
        EXPECT_EQ(mesh.GetResolution(), 0);
        EXPECT_EQ(mesh.GetCellCount(), 0);
        // A mesh that was never built has no vertices, corners or cells to touch, and these calls
        // must still return normally and queue nothing.
        mesh.SetVertex(0, 0, 1.0f, 1.0f, 1.0f);
        mesh.SetCornerUV(0, {0.5f, 0.5f});
        mesh.Render();
        EXPECT_EQ(m_gui.Batch().GetQueuedCount(), 0);
    }
    EXPECT_NE(m_log.Text().find("--->Error in file: cMesh, on line:45"), std::string::npos);
}

TEST_F(MeshTest, MeshTooFaintDrawsNothingAndCellAlphaScalesItsQuad)
{
    cMesh mesh;
    Make(mesh, 2);
    mesh.SetColour(1.0f, 0.5f, 0.0f);
    mesh.SetAlpha(0.001f);
    mesh.Render();
    EXPECT_EQ(m_gui.Batch().GetQueuedCount(), 0);
    mesh.SetAlpha(0.5f);
    // The multiplier scales the mesh's alpha: 0.5 * 0.0021 = 0.00105 is drawn, while the 0.001 set
    // above was not.
    mesh.AddAlphaMultiplier(0.0021f, 1);
    mesh.Render();
    EXPECT_EQ(m_gui.Batch().GetQueuedCount(), 4) << "0.00105 is above the limit: every cell";
    // Nothing in this test draws the queue, so the four quads would still be waiting at the next
    // Render.
    m_gui.Batch().ClearQueue();

    mesh.RemoveAlphaMultiplier(1);
    // In a 2 x 2 mesh cell (1, 0) is quad 1 * 2 + 0 = 2. Its own alpha multiplies the mesh's, 0.5
    // * 0.5 = 0.25, and quad 0 keeps 0.5.
    mesh.SetCellAlpha(1, 0, 0.5f);
    mesh.Render();
    EXPECT_EQ(mesh.GetQuad(0).colour, packColorARGB(0.5f, 1.0f, 0.5f, 0.0f));
    EXPECT_EQ(mesh.GetQuad(2).colour, packColorARGB(0.25f, 1.0f, 0.5f, 0.0f));

    const struct {
        int row, column, line;
    } bad[] = {{2, 0, 238}, {0, 2, 245}, {-1, 0, 252}, {0, -1, 259}};
    // Row too large, column too large, row negative and column negative are reported under a
    // separate line number each. The refused alpha is 0, so a write that slipped through would
    // show up in the loop after this one.
    for (const auto& b : bad) {
        mesh.SetCellAlpha(b.row, b.column, 0.0f);
        EXPECT_NE(m_log.Text().find("--->Error in file: cMesh, on line:" + std::to_string(b.line)), std::string::npos);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(mesh.GetCell(i / 2, i % 2).alpha, 0.0f);
}

TEST_F(MeshTest, MovingOrResizingLaysTheGridOutFlatAgain)
{
    cMesh mesh;
    Make(mesh, 4);
    mesh.SetVertex(2, 2, 3.0f, 3.0f, 3.0f);
    // Cells are 0.2 wide, so vertex (2, 2) returns to (2 * 0.2, -2 * 0.2) and depth 0. Any
    // deformation is lost on a move and has to be applied again afterwards.
    mesh.SetPosition({0.0f, 0.0f});
    EXPECT_FLOAT_EQ(mesh.GetVertex(2, 2).x, 0.4f);
    EXPECT_FLOAT_EQ(mesh.GetVertex(2, 2).y, -0.4f);
    EXPECT_FLOAT_EQ(mesh.GetVertex(2, 2).z, 0.0f);

    mesh.SetSize({0.4f, 0.2f});
    EXPECT_NEAR(mesh.GetVertex(4, 4).x, 0.4f, 1e-6f);
    EXPECT_NEAR(mesh.GetVertex(4, 4).y, -0.2f, 1e-6f);

    mesh.SetOffset({0.1f, 0.1f}, false);
    EXPECT_FLOAT_EQ(mesh.GetVertex(0, 0).x, 0.1f) << "the drawing offset is laid into the vertices";
    // With true the position takes the 0.1 as well, so the first vertex shows it twice: 0.1 of
    // position plus 0.1 of offset.
    mesh.SetOffset({0.1f, 0.0f}, true);
    EXPECT_FLOAT_EQ(mesh.GetPosition()->x, 0.1f);
    EXPECT_FLOAT_EQ(mesh.GetVertex(0, 0).x, 0.2f);
}

TEST_F(MeshTest, TextureAndRenderStatesReachEveryQuad)
{
    cTexture* picture = m_gui.MakeTexture(4, 4, [](int, int) { return 0xFFFFFFFFu; });
    cMesh mesh;
    mesh.SetFilter(2); // before the build: kept for it
    Make(mesh, 3, picture);
    mesh.SetBlendMode(true, true, false, false);
    for (int i = 0; i < 9; ++i) {
        const cSpriteQuad& q = mesh.GetQuad(i);
        EXPECT_EQ(q.texture, picture);
        EXPECT_EQ(q.filter, 2);
        EXPECT_EQ(q.addressMode, 1);
        EXPECT_EQ(q.srcBlend, 5);
        EXPECT_EQ(q.destBlend, 2);
        EXPECT_EQ(q.colourOp, 4);
        EXPECT_EQ(q.colourArg1, 2);
    }
    // Changing the texture after the build must reach the existing quads too; the last of the nine
    // stands for them.
    mesh.SetTexture(&GetNullTexture());
    EXPECT_EQ(mesh.GetQuad(8).colourOp, 3) << "no picture: the diffuse colour alone";
    EXPECT_EQ(mesh.GetQuad(8).colourArg2, 0);
}

TEST_F(MeshTest, ScrollingShiftsEveryCellAlikeAndLaterScrollsStartWhereItIs)
{
    cMesh mesh;
    Make(mesh, 4);
    // Moving all four corners by the same amount is a scroll. Each corner's present value is read
    // first, because SetCornerUV takes a new coordinate and not a distance.
    for (int k = 0; k < 4; ++k) {
        const Vec2 uv = *mesh.GetCornerUV(k);
        mesh.SetCornerUV(k, {uv.x + 0.3f, uv.y - 0.1f});
    }
    for (int i = 0; i < 16; ++i) {
        const cSpriteQuad& q = mesh.GetQuad(i);
        EXPECT_NEAR(q.uv[1].x, static_cast<float>(i % 4) / 4.0f + 0.3f, 1e-6f);
        EXPECT_NEAR(q.uv[1].y, static_cast<float>(i / 4) / 4.0f - 0.1f, 1e-6f);
        EXPECT_NEAR(q.uv[2].x, static_cast<float>(i % 4 + 1) / 4.0f + 0.3f, 1e-6f);
    }
    EXPECT_NEAR(mesh.GetCornerUV(0)->x, 0.3f, 1e-6f) << "the component reports where the scroll is";
    // A second scroll continues from there.
    mesh.SetCornerUV(3, {mesh.GetCornerUV(3)->x + 0.2f, mesh.GetCornerUV(3)->y});
    // Quad 5 is cell (1, 1). Its top right starts at u = 2/4 and has moved by 0.3 and then 0.2, to
    // 1.0; its top left moved only by 0.3, to 0.55.
    EXPECT_NEAR(mesh.GetQuad(5).uv[3].x, 2.0f / 4.0f + 0.5f, 1e-6f);
    EXPECT_NEAR(mesh.GetQuad(5).uv[1].x, 1.0f / 4.0f + 0.3f, 1e-6f) << "other corners stay";
}

TEST_F(MeshTest, ASourceRectangleSpreadsOverTheGridAndKeepsTheScroll)
{
    cMesh mesh;
    Make(mesh, 2);
    // The rectangle is 0.4 wide and 0.4 high, so each of the 2 x 2 cells takes 0.2: quad 0 spans u
    // from 0.2 to 0.4, quad 3 from 0.4 to 0.6.
    mesh.SetSourceRect({0.2f, 0.4f}, {0.6f, 0.8f});
    EXPECT_NEAR(mesh.GetQuad(0).uv[1].x, 0.2f, 1e-6f);
    EXPECT_NEAR(mesh.GetQuad(0).uv[1].y, 0.4f, 1e-6f);
    EXPECT_NEAR(mesh.GetQuad(0).uv[2].x, 0.4f, 1e-6f) << "each cell takes its share of the rectangle";
    EXPECT_NEAR(mesh.GetQuad(3).uv[2].x, 0.6f, 1e-6f);
    EXPECT_NEAR(mesh.GetQuad(3).uv[2].y, 0.8f, 1e-6f);

    const Vec2 uv = *mesh.GetCornerUV(1);
    mesh.SetCornerUV(1, {uv.x + 0.1f, uv.y});
    EXPECT_NEAR(mesh.GetQuad(3).uv[1].x, 0.5f, 1e-6f) << "a scroll moves within the rectangle's mapping";
    // The scroll is kept apart from the rectangle. Quad 3 now starts at 0.5 and corner 1 still
    // adds its 0.1, giving 0.6, while the unscrolled corner 2 ends at exactly 1.0.
    mesh.SetSourceRect({0.0f, 0.0f}, {1.0f, 1.0f});
    EXPECT_NEAR(mesh.GetQuad(3).uv[1].x, 0.6f, 1e-6f) << "and survives a new rectangle";
    EXPECT_NEAR(mesh.GetQuad(3).uv[2].x, 1.0f, 1e-6f);
}

TEST_F(MeshTest, TurnedMeshTurnsAsOnePiece)
{
    cMesh mesh;
    Make(mesh, 4);
    mesh.SetRotation(std::numbers::pi_v<float> / 2.0f);
    mesh.Render();
    m_gui.Device().ClearRecord();
    m_gui.DrawQueued();
    const std::vector<plat::Vertex>& v = m_gui.Device().Draws().at(0).vertices;
    ASSERT_EQ(v.size(), 16u * 6u);
    // Every drawn corner is the flat corner turned a quarter about the centre (0, -0.1).
    for (int i = 0; i < 16; ++i) {
        // The cell's vertices stay unturned, as the rotation enters only in the drawn ones.
        // Turning them here with the mesh's own RotatePoint gives the expected places; cells
        // turned each about its own centre would fail.
        const cMesh::sCell& cell = mesh.GetCell(i / 4, i % 4);
        // The two triangles of a cell share the diagonal from corner 1 to corner 2.
        const int order[6] = {0, 1, 2, 2, 1, 3};
        for (int j = 0; j < 6; ++j) {
            float x = cell.vertex[order[j]].x;
            float y = cell.vertex[order[j]].y;
            mesh.RotatePoint(x, y, false);
            EXPECT_NEAR(v[static_cast<size_t>(i * 6 + j)].x, x, 1e-5f) << "cell " << i;
            EXPECT_NEAR(v[static_cast<size_t>(i * 6 + j)].y, y, 1e-5f) << "cell " << i;
        }
    }
}

TEST_F(MeshTest, GridsCaptureTheRestShapeOfAMesh)
{
    cMesh mesh16;
    Make(mesh16, 16);
    cMeshGrid16 grid16;
    ASSERT_TRUE(grid16.Capture(&mesh16));
    EXPECT_EQ(grid16.GetMesh(), &mesh16);
    EXPECT_EQ(mesh16.GetQuad(0).filter, 2) << "a captured mesh is drawn with linear filtering";
    // The grid holds 16 x 16 vertices while the mesh has 17 x 17, so the mesh's last row and
    // column are not captured.
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
            EXPECT_TRUE(Same(grid16.GetVertex(i, j), mesh16.GetVertex(i, j)));

    cMesh mesh32;
    Make(mesh32, 32);
    // Moved before the capture, so the grid must copy the vertices as they are now and not a flat
    // layout. The unequal indices also reveal a swapped row and column.
    mesh32.SetVertex(31, 2, 1.0f, 2.0f, 3.0f);
    cMeshGrid32 grid32;
    ASSERT_TRUE(grid32.Capture(&mesh32));
    EXPECT_TRUE(Same(grid32.GetVertex(31, 2), {1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(Same(grid32.GetVertex(0, 31), mesh32.GetVertex(0, 31)));
    EXPECT_EQ(m_log.ErrorsFrom("cMesh"), 0);
}

TEST_F(MeshTest, CaptureRefusesWhatIsNotAMeshOfThatSize)
{
    cMesh source;
    Make(source, 16);
    cMeshGrid16 grid;
    // A good capture comes first, so the end of the test can show that the refusals did not
    // overwrite it.
    ASSERT_TRUE(grid.Capture(&source));

    cWindow window;
    window.Init(1, 1, &GetNullTexture(), {0.0f, 0.0f}, {0.1f, 0.1f});
    EXPECT_FALSE(grid.Capture(&window));
    EXPECT_EQ(window.GetRecord().filter, 1) << "a refused component is left alone";
    EXPECT_NE(m_log.Text().find("--->Error in file: iGUIComponent, on line:350"), std::string::npos);

    // The window's refusal was logged under iGUIComponent, so the null component accounts for the
    // first error of cMeshGrid16 and the 8 x 8 mesh for the second.
    EXPECT_FALSE(grid.Capture(nullptr));
    EXPECT_EQ(m_log.ErrorsFrom("cMeshGrid16"), 1);

    cMesh coarse;
    Make(coarse, 8);
    EXPECT_FALSE(grid.Capture(&coarse));
    EXPECT_EQ(m_log.ErrorsFrom("cMeshGrid16"), 2);
    cMeshGrid32 big;
    EXPECT_FALSE(big.Capture(&source)) << "16 x 16 is too coarse for a 32 grid";
    EXPECT_EQ(m_log.ErrorsFrom("cMeshGrid32"), 1);

    EXPECT_EQ(grid.GetMesh(), &source) << "refusals keep the last capture";
    EXPECT_TRUE(Same(grid.GetVertex(15, 15), source.GetVertex(15, 15)));
    EXPECT_TRUE(Same(grid.GetVertex(16, 0), {})) << "outside the grid";
}

// --- On the real OpenGL device ---

// A texel colour of its own for every texel of a 16 x 16 texture.
uint32_t Texel(int x, int y)
{
    // Expects x and y from 0 to 15, which gives channel values from 8 to 248 that fit a byte and
    // lie 16 apart. Texel (4, 11) has red 72 and green 184, so it reads 0xFF48B840.
    return 0xFF000000u | static_cast<uint32_t>(x * 16 + 8) << 16 | static_cast<uint32_t>(y * 16 + 8) << 8 | 0x40u;
}

TEST(MeshOnGl, ScrolledMeshShowsTheTextureShiftedSeamlesslyAcrossItsCells)
{
    ErrorLogCapture log;
    GlGuiScope gl;
    ASSERT_EQ(gl.Open(L"mesh", 512), "");
    plat::GfxDevice& d = gl.Device();

    cTexture* texture = resourceManager::Instance().CreateTexture();
    ASSERT_TRUE(texture->Create(16, 16, plat::PixelFormat::A8R8G8B8));
    std::vector<uint32_t> texels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            texels.push_back(Texel(x, y));
    ASSERT_TRUE(texture->UpdatePixels({0, 0, 16, 16}, texels.data(), 16 * 4));

    // 256 x 256 logical pixels from (384, 256): every texel covers 16 x 16 pixels and every
    // one of the 8 x 8 cells 2 x 2 texels.
    const int left = 384;
    const int top = 256;
    cMesh mesh;
    mesh.Init(1, 1, texture, pixelToWorld(left, top), pixelSizeToWorld(256, 256), 8);
    // Repeating is needed because the scroll pushes the coordinates past 1: u runs from 0.25 to
    // 1.25 and v from 0.6875 to 1.6875. The wrap in v comes five texels down, in the middle of the
    // third row of cells.
    mesh.SetBlendMode(true, false, false, false); // the texture repeats
    // A quarter across and a fraction more than half down (3/16 + 1/2: not a cell's multiple).
    const Vec2 scroll{0.25f, 11.0f / 16.0f};
    for (int k = 0; k < 4; ++k) {
        const Vec2 uv = *mesh.GetCornerUV(k);
        mesh.SetCornerUV(k, {uv.x + scroll.x, uv.y + scroll.y});
    }

    ASSERT_TRUE(d.BeginScene());
    // Opaque black differs from every texel colour, so pixels the mesh did not cover can be told
    // apart.
    ASSERT_TRUE(d.Clear(0xFF000000));
    mesh.Render();
    EXPECT_EQ(gl.Batch().GetQueuedCount(), 64);
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(gl.DrawQueuedAndRead(pixels));

    // Three points across every texel-sized square (4 pixels in from its edges, so 4 pixels
    // either side of every cell border too) show the texel the scroll brings there.
    int wrong = 0;
    for (int py = top + 4; py < top + 256; py += 4) {
        for (int px = left + 4; px < left + 256; px += 4) {
            // Skips the points on texel edges, where rounding may pick either neighbour. Offsets
            // 4, 8 and 12 remain in each square, 48 x 48 points in all.
            if ((px - left) % 16 == 0 || (py - top) % 16 == 0)
                continue;
            // The scroll is 0.25 * 16 = 4 texels across and 11 down. A point 88 pixels below the
            // top lies in square 5, and (5 + 11) % 16 = 0 is the first texel row again.
            const int tx = ((px - left) / 16 + 4) % 16;
            const int ty = ((py - top) / 16 + 11) % 16;
            // The picture is 1024 pixels wide and stored row by row from the top. Alpha is forced
            // to opaque so that only the colour is compared.
            const uint32_t got = pixels[static_cast<size_t>(py) * 1024 + static_cast<size_t>(px)] | 0xFF000000u;
            // The count goes up for each mismatch, but only the first five are printed, so a
            // broken picture does not flood the log.
            if (got != Texel(tx, ty) && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << px << ", " << py << ") " << std::hex << got << " instead of texel ("
                              << std::dec << tx << ", " << ty << ") " << std::hex << Texel(tx, ty);
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(pixels[static_cast<size_t>(top - 2) * 1024 + static_cast<size_t>(left + 10)] | 0xFF000000u,
              0xFF000000u)
        << "nothing drawn above the mesh";

}

} // namespace
