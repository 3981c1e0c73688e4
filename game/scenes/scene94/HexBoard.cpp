/*
 * Builds the hex puzzle from fixed tables and converts between rotation text and cell counts.
 * Build sets up the cells first, then their neighbours, then the chains whose pieces lie on the
 * cells, and applies the rotations last, because turning a cell also turns the windows of its
 * pieces. From then on the cells hold the live state: ApplyRotations writes their counts,
 * FormatRotations reads them, and CheckSolution unlights the pieces before the chains are traced
 * again. After FreeLinks the board needs a new Build.
 */
#include "game/scenes/scene94/HexBoard.h"

#include "game/scenes/scene94/HexLink.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"
#include "game/state/xmlUtils.h"

#include <cwctype>
#include <span>

namespace {

// clang-format off
// Neighbours of every cell by side 0-5, -1 at the board's rim.
constexpr int kNeighbours[HexBoard::kCells][HexCell::kSides] = {
    { 1,  2,  3,  4,  5,  6}, // 0
    { 7,  8,  2,  0,  6, 18}, // 1
    { 8,  9, 10,  3,  0,  1}, // 2
    { 2, 10, 11, 12,  4,  0}, // 3
    { 0,  3, 12, 13, 14,  5}, // 4
    { 6,  0,  4, 14, 15, 16}, // 5
    {18,  1,  0,  5, 16, 17}, // 6
    {19, 20,  8,  1, 18, 36}, // 7
    {20, 21,  9,  2,  1,  7}, // 8
    {21, 22, 23, 10,  2,  8}, // 9
    { 9, 23, 24, 11,  3,  2}, // 10
    {10, 24, 25, 26, 12,  3}, // 11
    { 3, 11, 26, 27, 13,  4}, // 12
    { 4, 12, 27, 28, 29, 14}, // 13
    { 5,  4, 13, 29, 30, 15}, // 14
    {16,  5, 14, 30, 31, 32}, // 15
    {17,  6,  5, 15, 32, 33}, // 16
    {35, 18,  6, 16, 33, 34}, // 17
    {36,  7,  1,  6, 17, 35}, // 18
    {-1, 38, 20,  7, 36, -1}, // 19
    {-1, -1, 21,  8,  7, 19}, // 20
    {-1, -1, 22,  9,  8, 20}, // 21
    {39, -1, -1, 23,  9, 21}, // 22
    {22, 40, -1, 24, 10,  9}, // 23
    {23, -1, 41, 25, 11, 10}, // 24
    {24, -1, -1, 42, 26, 11}, // 25
    {11, 25, -1, -1, 27, 12}, // 26
    {12, 26, -1, -1, 28, 13}, // 27
    {13, 27, 43, -1, -1, 29}, // 28
    {14, 13, 28, 44, -1, 30}, // 29
    {15, 14, 29, -1, 45, 31}, // 30
    {32, 15, 30, -1, -1, 46}, // 31
    {33, 16, 15, 31, -1, 47}, // 32
    {34, 17, 16, 32, -1, -1}, // 33
    {48, 35, 17, 33, -1, -1}, // 34
    {-1, 36, 18, 17, 34, -1}, // 35
    {37, 19,  7, 18, 35, -1}, // 36
    {-1, -1, -1, 36, -1, -1}, // 37
    {-1, -1, -1, -1, 19, -1}, // 38
    {-1, -1, -1, 22, -1, -1}, // 39
    {-1, -1, -1, -1, 23, -1}, // 40
    {-1, -1, -1, -1, -1, 24}, // 41
    {25, -1, -1, -1, -1, -1}, // 42
    {-1, -1, -1, -1, -1, 28}, // 43
    {29, -1, -1, -1, -1, -1}, // 44
    {-1, 30, -1, -1, -1, -1}, // 45
    {-1, -1, 31, -1, -1, -1}, // 46
    {-1, -1, 32, -1, -1, -1}, // 47
    {-1, -1, -1, 34, -1, -1}, // 48
};

// The junction light turned with a turning cell.
struct sJunction {
    int cell;
    int light;
};
constexpr sJunction kJunctions[] = {
    {9, 466}, {10, 465}, {11, 464}, {13, 463}, {27, 459}, {28, 462}, {30, 458}, {31, 460}, {36, 461},
};

// End cells 37-48: the picture (its glow is the next id) and the chain group.
struct sEndCell {
    int picture;
    int group;
};
// Row n belongs to cell 37 + n: cell 42 takes row 5, so picture 215, glow 216 and chain 0. The
// group has to name the chain that starts or ends at the cell; chain 0 runs from cell 42 to cell
// 38, and both carry 0.
constexpr sEndCell kEndCells[] = {
    {221, 3}, {213, 0}, {227, 1}, {223, 3}, {229, 2}, {215, 0},
    {225, 1}, {211, 4}, {209, 4}, {231, 2}, {219, 5}, {217, 5},
};

// A chain's pieces in building order: window (-1 for an end cell's piece), cell, side A,
// side B; the first belongs to the start cell, the last to the end cell.
struct sPieceRow {
    int window;
    int cell;
    int sideA;
    int sideB;
};
// Sides are given for a cell at count 0. There side B of one row leads through kNeighbours to the
// cell of the next row, whose side A leads back: cell 25 leaves by side 4 to cell 26, and side 1
// of 26 is 25. A changed row has to keep this, or the all-zero layout no longer joins the chain.
constexpr sPieceRow kChain0[] = {
    {-1, 42, -1, 0}, {236, 25, 3, 4}, {237, 26, 1, 4}, {238, 27, 1, 5}, {239, 13, 2, 4}, {240, 29, 1, 5},
    {241, 30, 2, 5}, {242, 31, 2, 0}, {243, 32, 3, 1}, {244, 16, 4, 1}, {245, 6, 4, 0}, {246, 18, 3, 0},
    {247, 36, 3, 1}, {248, 19, 4, 1}, {-1, 38, 4, -1}
};
constexpr sPieceRow kChain1[] = {
    {-1, 43, -1, 5}, {249, 28, 2, 0}, {250, 13, 3, 0}, {251, 4, 3, 2}, {252, 12, 5, 1}, {253, 11, 4, 0},
    {254, 10, 3, 5}, {255, 2, 2, 1}, {256, 9, 4, 0}, {257, 21, 3, 2}, {258, 22, 5, 0}, {-1, 39, 3, -1}
};
constexpr sPieceRow kChain2[] = {
    {-1, 46, -1, 2}, {259, 31, 5, 1}, {260, 15, 4, 1}, {261, 5, 4, 0}, {262, 6, 3, 2}, {263, 0, 5, 2},
    {264, 3, 5, 1}, {265, 10, 4, 2}, {266, 24, 5, 2}, {-1, 41, 5, -1}
};
// A chain may cross one cell twice with separate pieces: window 270 joins sides 0 and 4 of cell 8,
// window 273 its sides 3 and 2, and both turn with it.
constexpr sPieceRow kChain3[] = {
    {-1, 37, -1, 3}, {267, 36, 0, 2}, {268, 7, 5, 1}, {269, 20, 4, 3}, {270, 8, 0, 4}, {271, 1, 1, 2},
    {272, 2, 5, 0}, {273, 8, 3, 2}, {274, 9, 5, 2}, {275, 23, 5, 1}, {-1, 40, 4, -1}
};
constexpr sPieceRow kChain4[] = {
    {-1, 45, -1, 1}, {276, 30, 4, 0}, {277, 15, 3, 2}, {278, 14, 5, 1}, {279, 4, 4, 1}, {280, 3, 4, 2},
    {281, 11, 5, 3}, {282, 26, 0, 5}, {283, 12, 2, 3}, {284, 27, 0, 4}, {285, 28, 1, 5}, {286, 29, 2, 3},
    {-1, 44, 0, -1}
};
constexpr sPieceRow kChain5[] = {
    {-1, 47, -1, 2}, {287, 32, 5, 0}, {288, 33, 3, 1}, {289, 17, 4, 0}, {290, 35, 3, 4}, {291, 34, 1, 0},
    {-1, 48, 3, -1}
};

constexpr std::span<const sPieceRow> kChainRows[HexBoard::kChains] = {kChain0, kChain1, kChain2,
                                                                      kChain3, kChain4, kChain5};

// clang-format on

// The one cell whose links are written to the debug output while the board is built.
constexpr int kReportedCell = 25;

// A whole number with an optional sign and blanks around it; a few digits only, since every
// count is taken modulo 6 anyway and a longer one is no count the scene wrote.
bool ReadCount(const wchar_t* first, const wchar_t* last, int& out)
{
    while (first < last && std::iswspace(static_cast<wint_t>(*first)))
        ++first;
    while (last > first && std::iswspace(static_cast<wint_t>(last[-1])))
        --last;
    bool negative = false;
    if (first < last && (*first == L'-' || *first == L'+')) {
        negative = *first == L'-';
        ++first;
    }
    // Nine digits reach at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow. A sign with nothing after it is refused here too.
    constexpr long kMostDigits = 9;
    if (first == last || last - first > kMostDigits)
        return false;
    int value = 0;
    for (const wchar_t* p = first; p < last; ++p) {
        if (*p < L'0' || *p > L'9')
            return false;
        value = value * 10 + static_cast<int>(*p - L'0');
    }
    out = negative ? -value : value;
    return true;
}

// Null while no profile is current; ApplyRotations then falls back to the start layout and
// SaveRotations does nothing.
cSceneRecord* Record()
{
    cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    return profile ? &profile->GetSceneRecord(HexBoard::kRecordScene) : nullptr;
}

} // namespace

// Counts may lie outside 0 to 5, as SetRotation reduces them modulo 6: -2 becomes 4, -18 becomes 0
// and -32 becomes 4. The last twelve belong to the end cells.
const wchar_t HexBoard::kStartLayout[] = L"-2,-3,-1,-2,-4,-2,-2,-4,-4,0,-1,0,0,0,-18,-3,0,0,-1,0,0,-1,0,0,-3,-12,"
                                         L"-5,0,-5,-6,-32,-6,-2,0,0,-2,-3,0,0,0,0,0,0,0,0,0,0,0,0,";
const wchar_t HexBoard::kSolvedLayout[] = L"0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
                                          L"0,0,0,0,0,0,0,0,0,0,0,0,0,0,";

void HexBoard::Build(cGUIMenu* group, const std::wstring* rotations)
{
    int junction[kTurningCells];
    for (int& light : junction)
        light = -1;
    for (const sJunction& j : kJunctions)
        junction[j.cell] = j.light;
    for (int n = 0; n < kTurningCells; ++n)
        Cell(n).InitTurning(n, junction[n], group);
    for (int n = kTurningCells; n < kCells; ++n) {
        const sEndCell& e = kEndCells[n - kTurningCells];
        Cell(n).InitEnd(n, e.picture, e.group, group);
    }
    for (int n = 0; n < kCells; ++n) {
        for (int side = 0; side < HexCell::kSides; ++side) {
            const int other = kNeighbours[n][side];
            if (other < 0)
                continue;
            // Link fills the far side as well, so the table's entry for the other direction finds
            // its place taken and changes nothing.
            Cell(n).Link(side, &Cell(other));
            if (n == kReportedCell)
                DebugPrintf("Cell %d linked with %d by: %d\n", n, other, side);
        }
    }
    for (int g = 0; g < kChains; ++g) {
        HexChain& chain = Chain(g);
        chain.Reset(g);
        for (const sPieceRow& row : kChainRows[g])
            chain.AddLink(row.window, row.sideA, row.sideB, &Cell(row.cell), group);
    }
    m_built = true;
    ApplyRotations(rotations);
}

int HexBoard::ApplyRotations(const std::wstring* text)
{
    std::wstring_view layout = kStartLayout;
    if (text) {
        // A given text is used even when it is empty; it then has one blank part, no cell is set
        // and the answer is 0.
        layout = *text;
    } else if (const cSceneRecord* record = Record(); record && !record->extrainfo.empty()) {
        layout = record->extrainfo;
    }
    int set = 0;
    int part = 0;
    std::size_t begin = 0;
    while (part < kCells && begin <= layout.size()) {
        std::size_t end = layout.find(L',', begin);
        if (end == std::wstring_view::npos)
            end = layout.size();
        int count = 0;
        if (ReadCount(layout.data() + begin, layout.data() + end, count)) {
            Cell(part).SetRotation(count);
            ++set;
        }
        // A refused part still uses up its cell, so later ones keep their places: "1,x,3" sets
        // cells 0 and 2 and answers 2.
        ++part;
        begin = end + 1;
    }
    return set;
}

std::wstring HexBoard::FormatRotations() const
{
    std::wstring text;
    text.reserve(kCells * 2);
    for (const HexCell& cell : m_cells) {
        text += std::to_wstring(cell.Rotation());
        text += L',';
    }
    return text;
}

void HexBoard::SaveRotations() const
{
    if (cSceneRecord* record = Record())
        record->extrainfo = FormatRotations();
}

bool HexBoard::CheckSolution()
{
    for (HexCell& cell : m_cells) {
        // Pieces of the end cells have window -1 and are passed over. The junction light comes
        // after the cell's pieces because it counts their marks.
        for (HexLink* link : cell.Links())
            if (link->WindowId() >= 0)
                link->Unlight();
        cell.UpdateJunctionLight();
    }
    bool all = true;
    // Check stands left of && so that a broken chain does not keep the later ones from being
    // traced; the other order would skip them after the first failure.
    for (HexChain& chain : m_chains)
        all = chain.Check() && all;
    return all;
}

HexCell* HexBoard::FindCell(int number)
{
    if (number < 0 || number >= kCells)
        return nullptr;
    return &Cell(number);
}

void HexBoard::DisableCells()
{
    // A running turn enables its picture again when it ends or is cancelled, so CancelTurns has to
    // come first where the board is to stay disabled.
    for (HexCell& cell : m_cells)
        cell.EnablePicture(false);
}

void HexBoard::CancelTurns()
{
    for (HexCell& cell : m_cells)
        cell.CancelTurn();
}

void HexBoard::FreeLinks()
{
    // Cells hold plain pointers to the chains' pieces, so their lists are emptied in the same call
    // and no later loop over Links() meets a piece of a cleared chain.
    for (HexChain& chain : m_chains)
        chain.Clear();
    for (HexCell& cell : m_cells)
        cell.ClearLinks();
    m_built = false;
}
