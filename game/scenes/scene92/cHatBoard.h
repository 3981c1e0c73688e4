#pragma once
#include <array>
#include <string>

// The hat tiles of scene 92 as data: 25 cells (row x 5 + column), each a (shape, colour) pair,
// every pair on the board once. The text form is "s,c|" per cell in cell order.
struct sHatPair {
    int shape = 0;
    int colour = 0;
    bool operator==(const sHatPair&) const = default;
};

class cHatBoard {
public:
    static constexpr int kSide = 5;
    static constexpr int kCells = kSide * kSide;
    using Cells = std::array<sHatPair, kCells>;

    static const Cells& StartLayout();
    // A board with no clash: shape (row + 2 column) % 5, colour (2 row + column) % 5.
    static Cells SolvedLayout();
    // The board of the text: 25 distinct pairs with shape and colour 0-4 and nothing else;
    // false (out untouched) for any other text, so a damaged save falls back to the start.
    static bool Parse(const std::wstring& text, Cells& out);
    static std::wstring Format(const Cells& cells);
    // Cells sharing a shape or colour with a side neighbour.
    static std::array<bool, kCells> Conflicts(const Cells& cells);
    static int ConflictCount(const Cells& cells);
    // Shape and colour of two side neighbours clash.
    static bool Clash(const sHatPair& a, const sHatPair& b) { return a.shape == b.shape || a.colour == b.colour; }
};
