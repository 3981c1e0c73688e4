/*
 * Tests a grid of hotlink cells on which window pieces are snapped, placed and lifted. The fixture
 * builds a grid of 4 rows and 5 columns in one GUI group; a test adds a piece as a window,
 * registers its size with the grid under the same id, and lets ClampPiece move the window and
 * write the id into the cells it covers. The tests then read the cell values, the placed range and
 * the window's centre. Other tests write cell values directly to check flood clearing and the
 * enabling of cells by value.
 */
#include "game/scenekit/cCellGrid.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "engine/gui/GuiManagerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kGroup = 4242;
constexpr int kFirstCell = 1000;
constexpr int kRows = 4;
constexpr int kColumns = 5;

class CellGridTest : public guimgr::GuiManagerGfxTest {
protected:
    void SetUp() override
    {
        guimgr::GuiManagerGfxTest::SetUp();
        Gui().AddGroup(kGroup);
        m_cell = pixelSizeToWorld(64, 64);
        // The group has to exist before the grid fills it with cells. 0.3 is the cells' alpha; 11
        // is their press event, 12 serves both hover and drag-over, 13 is enter and 14 is leave.
        m_grid = std::make_unique<cCellGrid>(kGroup, 0.3f, kRows, kColumns, 64, 64, m_origin, kFirstCell, 11,
                                             12, 13, 14, 0.0f, 0.0f);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the grid was built on the GUI the base fixture provides, so it
        // is destroyed before that fixture is torn down.
        m_grid.reset();
        guimgr::GuiManagerGfxTest::TearDown();
    }

    // World y grows upwards while rows count downwards, hence the minus. Cell (1, 0) has its
    // centre half a cell right of the origin and one and a half cells below it.
    Vec2 CellCentre(int row, int column) const
    {
        return {m_origin.x + (static_cast<float>(column) + 0.5f) * m_cell.x,
                m_origin.y - (static_cast<float>(row) + 0.5f) * m_cell.y};
    }
    // Makes a piece of w by h cells in two halves that share the id: a window on layer 1, above
    // the cells on layer 0, and the grid's record of its size. The window lives in the same group
    // as the cells, so the id must stay outside 1000 to 1019.
    iGUIComponent* AddPiece(int id, int w, int h, const Vec2& centre)
    {
        cWindow* piece = Gui().AddWindow(kGroup);
        piece->Init(1, id, &GetNullTexture(), {0.0f, 0.0f},
                    {m_cell.x * static_cast<float>(w), m_cell.y * static_cast<float>(h)});
        piece->SetCentre(centre);
        m_grid->AddPiece(id, w, h);
        return piece;
    }
    // Each comparison adds 1 or 0, so a piece that is fully placed counts w times h cells.
    int CountValue(int value) const
    {
        int n = 0;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                n += m_grid->GetValue(r, c) == value;
        return n;
    }

    Vec2 m_origin{-0.4f, 0.3f};
    Vec2 m_cell;
    std::unique_ptr<cCellGrid> m_grid;
};

TEST_F(CellGridTest, BuildsOneHotlinkPerCellWithItsEvents)
{
    cGUIMenu* group = Gui().FindGroup(kGroup);
    ASSERT_EQ(group->GetComponentCount(), kRows * kColumns);
    // Cells are numbered row by row: row 2, column 3 has the id 1000 + 2 * 5 + 3 = 1013.
    iGUIComponent* cell = group->GetComponent(kFirstCell + 2 * kColumns + 3);
    ASSERT_NE(cell->AsHotlink(), nullptr);
    EXPECT_TRUE(cell->AsHotlink()->IsShown());
    EXPECT_EQ(cell->GetLayer(), 0);
    EXPECT_FLOAT_EQ(cell->GetAlpha(), 0.3f);
    EXPECT_EQ(cell->GetState().pressEvent, 11);
    EXPECT_EQ(cell->GetState().hoverEvent, 12);
    EXPECT_EQ(cell->GetState().dragOverEvent, 12);
    EXPECT_EQ(cell->GetState().enterEvent, 13);
    EXPECT_EQ(cell->GetState().leaveEvent, 14);
    EXPECT_FLOAT_EQ(cell->GetPosition()->x, m_origin.x + 3 * m_cell.x);
    EXPECT_FLOAT_EQ(cell->GetPosition()->y, m_origin.y - 2 * m_cell.y);
}

TEST_F(CellGridTest, CellAtClampsPointsOnAndBeyondTheBorders)
{
    struct Case {
        Vec2 offset; // in cells from the origin: x right, y down
        int row;
        int column;
    } cases[] = {
        {{0.0f, 0.0f}, 0, 0},        // the top-left corner itself
        {{1.001f, 1.001f}, 1, 1},    // just past a shared corner
        {{-3.0f, -2.0f}, 0, 0},      // left of and above the grid
        {{4.999f, 3.999f}, 3, 4},    // just inside the bottom-right corner
        {{5.0f, 4.0f}, 3, 4},        // on the far borders
        {{1e9f, 1e9f}, 3, 4},        // far away
        {{2.5f, -1e9f}, 0, 2},
    };
    for (const Case& c : cases) {
        const Vec2 p{m_origin.x + c.offset.x * m_cell.x, m_origin.y - c.offset.y * m_cell.y};
        iGUIComponent* cell = m_grid->CellAt(p);
        ASSERT_NE(cell, nullptr);
        // Row and column are clamped separately: the last case lies far above the grid, which
        // gives row 0, yet keeps its own column 2.
        EXPECT_EQ(m_grid->GetLastRow(), c.row) << c.offset.x << "," << c.offset.y;
        EXPECT_EQ(m_grid->GetLastColumn(), c.column) << c.offset.x << "," << c.offset.y;
        EXPECT_EQ(cell->GetId(), kFirstCell + c.row * kColumns + c.column);
        EXPECT_EQ(m_grid->GetLastCell(), cell);
    }
}

TEST_F(CellGridTest, OddPieceOverTheEdgeShiftsInsideTheGrid)
{
    // Centred on column 0, a piece three cells wide would cover columns -1 to 1. One shift to the
    // right brings it to columns 0 to 2, so its centre ends on column 1. The end values are
    // exclusive.
    iGUIComponent* piece = AddPiece(77, 3, 1, CellCentre(1, 0));
    ASSERT_TRUE(m_grid->ClampPiece(77, 0));
    EXPECT_EQ(m_grid->GetPlacedFirstColumn(), 0);
    EXPECT_EQ(m_grid->GetPlacedColumnEnd(), 3);
    EXPECT_EQ(m_grid->GetPlacedFirstRow(), 1);
    EXPECT_EQ(m_grid->GetPlacedRowEnd(), 2);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(m_grid->GetValue(1, c), 77);
    EXPECT_EQ(CountValue(77), 3);
    EXPECT_NEAR(piece->GetCentre().x, CellCentre(1, 1).x, 1e-5f);
    EXPECT_NEAR(piece->GetCentre().y, CellCentre(1, 1).y, 1e-5f);
}

TEST_F(CellGridTest, EvenPieceSnapsToTheCellCornerNearestItsCentre)
{
    Vec2 centre = CellCentre(2, 2);
    // In cells from the origin this centre is 2.3 right and 2.7 down. An even piece centres on a
    // corner, here the one at 2 right and 3 down, so it covers columns 1 and 2 and rows 2 and 3.
    iGUIComponent* piece = AddPiece(5, 2, 2, {centre.x - 0.2f * m_cell.x, centre.y - 0.2f * m_cell.y});
    ASSERT_TRUE(m_grid->ClampPiece(5, 0));
    EXPECT_EQ(m_grid->GetPlacedFirstRow(), 2);
    EXPECT_EQ(m_grid->GetPlacedRowEnd(), 4);
    EXPECT_EQ(m_grid->GetPlacedFirstColumn(), 1);
    EXPECT_EQ(m_grid->GetPlacedColumnEnd(), 3);
    EXPECT_EQ(CountValue(5), 4);
    // The lower-left corner of cell (2, 2).
    EXPECT_NEAR(piece->GetCentre().x, centre.x - m_cell.x / 2, 1e-5f);
    EXPECT_NEAR(piece->GetCentre().y, centre.y - m_cell.y / 2, 1e-5f);
}

TEST_F(CellGridTest, OverlapIsRefusedAndChangesNothing)
{
    AddPiece(1, 2, 1, CellCentre(0, 0));
    ASSERT_TRUE(m_grid->ClampPiece(1, 0));
    const Vec2 start = CellCentre(0, 2);
    // Three cells centred on column 2 need columns 1 to 3, and column 1 already belongs to piece
    // 1, which holds columns 0 and 1.
    iGUIComponent* other = AddPiece(2, 3, 1, start);
    EXPECT_FALSE(m_grid->ClampPiece(2, 0));
    EXPECT_EQ(CountValue(2), 0);
    EXPECT_EQ(CountValue(1), 2);
    EXPECT_NEAR(other->GetCentre().x, start.x, 1e-6f);
    // Once the first piece is lifted the second fits.
    m_grid->ClearValue(1);
    EXPECT_TRUE(m_grid->ClampPiece(2, 0));
    EXPECT_EQ(CountValue(2), 3);
}

TEST_F(CellGridTest, PieceThatNeverFitsIsRefusedAfterFiveShifts)
{
    const Vec2 start = CellCentre(1, 2);
    // Six cells can't fit into five columns, so each shift that cures one side pushes the piece
    // over the other.
    iGUIComponent* piece = AddPiece(9, kColumns + 1, 1, start);
    EXPECT_FALSE(m_grid->ClampPiece(9, 0));
    EXPECT_EQ(CountValue(9), 0);
    // Five shifts of one cell each way alternate; the piece ends one cell off its start.
    EXPECT_NEAR(std::abs(piece->GetCentre().x - start.x), m_cell.x, 1e-5f);
    // A call that starts with the shift count at five is refused as well, and so is an id that was
    // never added to the grid.
    EXPECT_FALSE(m_grid->ClampPiece(9, 5));
    EXPECT_FALSE(m_grid->ClampPiece(12345, 0));
}

TEST_F(CellGridTest, FloodClearTakesOnlyTheFourConnectedRegion)
{
    // 7 7 0 7 0
    // 0 7 0 7 0
    // 3 7 7 0 7
    // 0 0 0 7 0
    const int values[kRows][kColumns] = {{7, 7, 0, 7, 0}, {0, 7, 0, 7, 0}, {3, 7, 7, 0, 7}, {0, 0, 0, 7, 0}};
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            m_grid->SetValue(r, c, values[r][c]);
    m_grid->FloodClear(7, 9, 9); // outside
    m_grid->FloodClear(7, 2, 0); // holds 3
    EXPECT_EQ(CountValue(7), 9);
    // From (2,2) the fill takes (2,1), (1,1), (0,1) and (0,0) as well: five of the nine cells,
    // which leaves four.
    m_grid->FloodClear(7, 2, 2);
    EXPECT_EQ(CountValue(7), 4); // (0,3) (1,3) (2,4) (3,3) stay: not 4-connected to it
    EXPECT_EQ(m_grid->GetValue(0, 3), 7);
    EXPECT_EQ(m_grid->GetValue(2, 4), 7);
    EXPECT_EQ(m_grid->GetValue(2, 0), 3);
}

TEST_F(CellGridTest, CellsOfAValueAreEnabledAndDisabledTogether)
{
    m_grid->SetValue(0, 0, 4);
    m_grid->SetValue(3, 4, 4);
    cGUIMenu* group = Gui().FindGroup(kGroup);
    m_grid->DeactivateCellsOfValue(4);
    EXPECT_FALSE(group->GetComponent(kFirstCell)->IsEnabled());
    // Cell (3, 4) is the last one: 3 * 5 + 4 = 19.
    EXPECT_FALSE(group->GetComponent(kFirstCell + 19)->IsEnabled());
    EXPECT_TRUE(group->GetComponent(kFirstCell + 1)->IsEnabled());
    m_grid->ActivateCellsOfValue(4);
    EXPECT_TRUE(group->GetComponent(kFirstCell)->IsEnabled());
    m_grid->DeactivateAll();
    for (int i = 0; i < kRows * kColumns; ++i)
        EXPECT_FALSE(group->GetComponent(kFirstCell + i)->IsEnabled());
}

} // namespace
