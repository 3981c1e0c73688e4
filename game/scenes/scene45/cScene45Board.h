#pragma once
#include <array>
#include <string>

// The rune-stone wall of scene 45: 120 cells in five layers of 4 rows x 6 columns, 60 of them
// holding a carved tile at the start. It answers which tiles may be taken (nothing on top and
// one side open), and reads and writes the wall as the record's text of 120 "0|" or "1|".
class cScene45Board {
public:
    static constexpr int kLayers = 5;
    static constexpr int kRows = 4;
    static constexpr int kColumns = 6;
    static constexpr int kCells = kLayers * kRows * kColumns;
    static constexpr int kTiles = 60;

    // The cell of (layer, row, column), in the order layer, row, column; -1 off the board.
    static int CellOf(int layer, int row, int column);
    static int LayerOf(int cell) { return cell / (kRows * kColumns); }
    static int RowOf(int cell) { return cell / kColumns % kRows; }
    static int ColumnOf(int cell) { return cell % kColumns; }
    // True where the start layout has a tile.
    static bool InLayout(int cell);
    // The ornament carved on the tile of the cell (1..23), -1 where the layout has none.
    static int OrnamentOf(int cell);
    // The tile's place in the layout (0..59, in cell order), -1 where there is none.
    static int TileOf(int cell);
    static int CellOfTile(int tile);

    cScene45Board() { SetStartLayout(); }

    void SetStartLayout();
    bool IsSet(int cell) const { return cell >= 0 && cell < kCells && m_cells[cell]; }
    void Set(int cell, bool on);
    bool IsCleared() const;
    int Count() const;

    // Something lies on the tile (layer 4 is never covered).
    bool IsCovered(int cell) const;
    // Columns 1..4 with both side neighbours present.
    bool IsBlocked(int cell) const;
    // Present, not covered and not blocked: the tile may be taken.
    bool IsFree(int cell) const { return IsSet(cell) && !IsCovered(cell) && !IsBlocked(cell); }

    // 120 entries "1|" or "0|", 240 characters.
    std::wstring Save() const;
    // An empty text is the start layout. A text of exactly 120 entries, each 0 or 1 and none
    // set on a cell the layout leaves empty, becomes the board; anything else gives the start
    // layout too, and false.
    bool Load(const std::wstring& text);

private:
    std::array<bool, kCells> m_cells{};
};
