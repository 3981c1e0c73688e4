/*
 * Keeps which cells of the stacked wall still hold a tile and tells from the neighbouring cells
 * what lies on or beside one. The fixed carvings decide where tiles may stand; a compile-time
 * index built from them maps cells to tile numbers and back, and the changing part is one flag per
 * cell. Save writes the flags in cell order, and Load checks a text against the carvings before it
 * replaces the board.
 */
#include "game/scenes/scene45/cScene45Board.h"

#include "game/scenekit/cPuzzleStateReader.h"
#include "game/scenekit/cPuzzleStateWriter.h"

namespace {

using B = cScene45Board;

// The carving of each cell, layer by layer from the bottom, rows from the top; 0: no tile.
// Ornaments 1..7 stand on four tiles, 8..23 on two.
constexpr int kOrnaments[B::kCells] = {
    // layer 0
    15, 3, 10, 11, 12, 13, //
    14, 6, 1, 2, 6, 17,    //
    13, 7, 3, 1, 4, 16,    //
    20, 18, 8, 5, 3, 19,   //
    // layer 1
    0, 9, 2, 1, 23, 0,     //
    4, 14, 5, 12, 21, 5,   //
    23, 18, 9, 2, 20, 22,  //
    0, 22, 10, 8, 4, 0,    //
    // layer 2
    0, 0, 0, 0, 0, 0,      //
    0, 21, 15, 17, 7, 0,   //
    0, 1, 11, 7, 4, 0,     //
    0, 0, 0, 0, 0, 0,      //
    // layer 3
    0, 0, 0, 0, 0, 0,      //
    0, 0, 16, 2, 0, 0,     //
    0, 0, 5, 6, 0, 0,      //
    0, 0, 0, 0, 0, 0,      //
    // layer 4
    0, 0, 0, 0, 0, 0,      //
    0, 0, 19, 3, 0, 0,     //
    0, 0, 6, 7, 0, 0,      //
    0, 0, 0, 0, 0, 0,      //
};

struct sTileIndex {
    int tileOfCell[B::kCells];
    int cellOfTile[B::kTiles];
};

// Numbers the carved cells in cell order and records both directions at once. Layer 0 is full, so
// its cells 0..23 are tiles 0..23; cell 24 is bare and gets -1, and cell 25 becomes tile 24. The
// test against kTiles keeps cellOfTile from being written past its end.
constexpr sTileIndex MakeTileIndex()
{
    sTileIndex index{};
    int tile = 0;
    for (int cell = 0; cell < B::kCells; ++cell) {
        index.tileOfCell[cell] = kOrnaments[cell] > 0 && tile < B::kTiles ? tile : -1;
        if (index.tileOfCell[cell] >= 0)
            index.cellOfTile[tile++] = cell;
    }
    return index;
}
constexpr sTileIndex kIndex = MakeTileIndex();

} // namespace

int cScene45Board::CellOf(int layer, int row, int column)
{
    if (layer < 0 || layer >= kLayers || row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return -1;
    // Layer 2, row 1, column 3 gives (2 * 4 + 1) * 6 + 3 = 57.
    return (layer * kRows + row) * kColumns + column;
}

bool cScene45Board::InLayout(int cell)
{
    return cell >= 0 && cell < kCells && kOrnaments[cell] > 0;
}

int cScene45Board::OrnamentOf(int cell)
{
    return InLayout(cell) ? kOrnaments[cell] : -1;
}

int cScene45Board::TileOf(int cell)
{
    return cell >= 0 && cell < kCells ? kIndex.tileOfCell[cell] : -1;
}

int cScene45Board::CellOfTile(int tile)
{
    return tile >= 0 && tile < kTiles ? kIndex.cellOfTile[tile] : -1;
}

void cScene45Board::SetStartLayout()
{
    for (int cell = 0; cell < kCells; ++cell)
        m_cells[cell] = InLayout(cell);
}

void cScene45Board::Set(int cell, bool on)
{
    // Only the range is checked here, not the layout: a tile set on a bare cell would be saved,
    // and Load would then refuse that text.
    if (cell >= 0 && cell < kCells)
        m_cells[cell] = on;
}

bool cScene45Board::IsCleared() const
{
    return Count() == 0;
}

int cScene45Board::Count() const
{
    int n = 0;
    for (bool on : m_cells)
        n += on ? 1 : 0;
    return n;
}

bool cScene45Board::IsCovered(int cell) const
{
    const int layer = LayerOf(cell);
    return IsSet(cell) && layer < kLayers - 1 && IsSet(CellOf(layer + 1, RowOf(cell), ColumnOf(cell)));
}

bool cScene45Board::IsBlocked(int cell) const
{
    const int column = ColumnOf(cell);
    if (!IsSet(cell) || column < 1 || column > kColumns - 2)
        return false;
    const int layer = LayerOf(cell);
    const int row = RowOf(cell);
    // Only the same row of the same layer counts; columns 0 and 5 returned above, as their outer
    // side is open.
    return IsSet(CellOf(layer, row, column - 1)) && IsSet(CellOf(layer, row, column + 1));
}

std::wstring cScene45Board::Save() const
{
    cPuzzleStateWriter out;
    for (bool on : m_cells)
        out.Int(on ? 1 : 0, L'|');
    return out.Get();
}

bool cScene45Board::Load(const std::wstring& text)
{
    cPuzzleStateReader in(text);
    if (in.IsEmpty()) {
        SetStartLayout();
        return true;
    }
    // Read into a copy, so a text that fails halfway leaves no mixture of old and new cells.
    std::array<bool, kCells> next{};
    bool ok = true;
    for (int cell = 0; cell < kCells && ok; ++cell) {
        const int value = in.Int(0, 1, L'|');
        next[cell] = value == 1;
        // A tile where the wall never had one is no saved wall.
        ok = in.Ok() && !(next[cell] && !InLayout(cell));
    }
    if (!ok || !in.Finish()) {
        SetStartLayout();
        return false;
    }
    m_cells = next;
    return true;
}
