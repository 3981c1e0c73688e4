/*
 * Keeps the rules and the text form of a 5 x 5 hat board and holds no state of its own. A board
 * comes from the fixed start, from the solving formula or from Parse, and Format writes the text
 * that Parse reads back. Conflicts finds the clashing neighbours, and a board counts as solved
 * once ConflictCount gives 0.
 */
#include "game/scenes/scene92/cHatBoard.h"

#include "game/scenekit/cPuzzleStateReader.h"
#include "game/scenekit/cPuzzleStateWriter.h"

namespace {

// (shape, colour) per cell, rows top to bottom.
constexpr cHatBoard::Cells kStart = {{
    {0, 0}, {3, 0}, {4, 4}, {4, 0}, {3, 3},
    {2, 2}, {1, 1}, {0, 2}, {0, 1}, {4, 2},
    {0, 3}, {4, 3}, {3, 2}, {2, 0}, {1, 3},
    {4, 1}, {2, 1}, {2, 4}, {0, 4}, {1, 4},
    {1, 2}, {1, 0}, {3, 4}, {3, 1}, {2, 3},
}};

} // namespace

const cHatBoard::Cells& cHatBoard::StartLayout()
{
    return kStart;
}

cHatBoard::Cells cHatBoard::SolvedLayout()
{
    Cells cells{};
    // Cell 7 is row 1, column 2, which gives shape (1 + 4) % 5 = 0 and colour (2 + 2) % 5 = 4. A
    // step right adds 2 and 1, a step down 1 and 2, so neighbours differ in both.
    for (int k = 0; k < kCells; ++k)
        cells[static_cast<std::size_t>(k)] = {(k / kSide + 2 * (k % kSide)) % kSide, (2 * (k / kSide) + k % kSide) % kSide};
    return cells;
}

bool cHatBoard::Parse(const std::wstring& text, Cells& out)
{
    cPuzzleStateReader in(text);
    Cells next{};
    std::array<bool, kCells> seen{};
    for (sHatPair& p : next) {
        p.shape = in.Int(0, kSide - 1, L',');
        p.colour = in.Int(0, kSide - 1, L'|');
        if (!in.Ok())
            return false;
        // Read only after the range check, so the index stays within 0-24; pair (2, 3) is entry
        // 13. With 25 cells, no repeat means no pair is missing.
        bool& s = seen[static_cast<std::size_t>(p.shape * kSide + p.colour)];
        if (s)
            return false;
        s = true;
    }
    if (in.IsEmpty() || !in.Finish())
        return false;
    out = next;
    return true;
}

std::wstring cHatBoard::Format(const Cells& cells)
{
    cPuzzleStateWriter out;
    for (const sHatPair& p : cells)
        out.Int(p.shape, L',').Int(p.colour, L'|');
    return out.Get();
}

std::array<bool, cHatBoard::kCells> cHatBoard::Conflicts(const Cells& cells)
{
    std::array<bool, kCells> hit{};
    for (int k = 0; k < kCells; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // Looking right and down meets each neighbouring pair once, and both cells are marked. The
        // column test keeps cell 4 from being compared with cell 5 of the next row.
        if (k % kSide < kSide - 1 && Clash(cells[i], cells[i + 1]))
            hit[i] = hit[i + 1] = true;
        if (k + kSide < kCells && Clash(cells[i], cells[i + kSide]))
            hit[i] = hit[i + kSide] = true;
    }
    return hit;
}

// Counts cells, not pairs: one clash between two tiles gives 2.
int cHatBoard::ConflictCount(const Cells& cells)
{
    int n = 0;
    for (bool b : Conflicts(cells))
        n += b ? 1 : 0;
    return n;
}
