/*
 * Holds the ten star figures as tables and turns one of them into lines on the 3D view. BuildLines
 * picks the table by figure number: figure 1 is a list of separate pairs, the others are chains
 * that AddPolyline walks. Both ways end in AddLineByIndex, which looks the two stars up in the
 * point list of m_view. The view must therefore hold the figure's points, in the order the tables
 * count them, before BuildLines runs; otherwise the lines are silently dropped.
 */
#include "game/scenes/scene49/cScene49.h"

#include <array>

namespace {

struct sFigure {
    int first; // the picture; its stars follow
    // A row's first plus its count gives the next row's first (104 + 22 = 126), so the blocks join
    // without gaps. The highest index in a figure's line table is count - 1: 21 for figure 1, 87
    // for figure 2. A changed count must keep both in step.
    int count;
};
constexpr sFigure kFigures[cScene49::kFigureCount] = {
    {104, 22}, {126, 88}, {214, 49}, {263, 79}, {342, 75}, {417, 53}, {470, 50}, {520, 60}, {580, 79}, {659, 54},
};

// Figure 1's lines by point index, in order.
constexpr int kFigure1Lines[][2] = {
    {2, 6},   {2, 8},   {2, 19},  {2, 15},  {2, 14},  {6, 4},   {4, 13},  {13, 8},  {15, 5},
    {5, 16},  {16, 17}, {17, 14}, {19, 1},  {1, 20},  {20, 10}, {20, 9},  {10, 7},  {9, 7},
    {9, 18},  {18, 12}, {12, 3},  {3, 11},  {11, 21}, {21, 1},  {21, 12},
};

// Figures 2-10: chains of star indices, each ended by -1. They were generated together with the
// star layouts of "scene.mis" (each figure's nearest-neighbour tree over its own stars, pruned
// or given its shortest uncrossed extra lines to reach the figure's line count) and belong with
// them.
constexpr int kFigure2Chains[] = {
    3, 30, 13, 41, 33, 64, 37, 22, 48, 2, 65, 9, 79, 23, 76, 40, 71, 56, 38, 34, 14, 6, 50, 10, 1, 59, -1, 6,
    31, 21, 8, 31, -1, 9, 43, -1, 10, 20, 28, -1, 11, 67, 82, 54, 85, 3, 60, 80, -1, 14, 69, -1, 17, 37, -1,
    19, 65, -1, 22, 42, -1, 23, 57, -1, 26, 83, 35, 15, 32, 18, 44, 62, 19, 24, 5, 52, 84, 58, -1, 27, 68, 54,
    -1, 34, 81, 86, -1, 35, 63, 74, -1, 39, 79, 2, 39, 48, 45, -1, 41, 53, 78, -1, 49, 60, -1, 50, 77, -1, 51,
    16, 7, 21, 29, 47, 46, 55, -1, 52, 72, -1, 61, 70, 87, 25, 4, 16, 25, 70, -1, 64, 75, -1, 66, 83, -1, 73,
    87, -1, 76, 36, 12, 76, -1,
};
// The first chain draws 1-31, 31-19, 19-26, 26-25 and 25-31; naming star 31 twice closes a loop.
// The -1 after it keeps 31 from being joined to 5, where the next chain begins.
constexpr int kFigure3Chains[] = {
    1, 31, 19, 26, 25, 31, -1, 5, 22, 17, 3, 34, 16, 38, 13, 37, 26, -1, 7, 46, 6, 25, 2, 8, 20, 33, 15, 32,
    -1, 8, 43, -1, 11, 15, 4, 11, 47, -1, 12, 46, -1, 14, 21, 24, 40, 1, 35, -1, 17, 27, -1, 23, 45, 34, -1,
    29, 23, 44, -1, 39, 21, 48, -1, 41, 30, 9, 5, 10, 42, 16, 28, 42, -1, 28, 18, 36, 28, -1,
};
constexpr int kFigure4Chains[] = {
    1, 62, 34, 67, 44, 11, 45, 2, 77, 51, 21, 61, 25, -1, 2, 51, -1, 4, 6, 44, -1, 5, 15, 49, 31, 16, 63, 39,
    17, 52, 46, 24, 64, 36, 72, 43, 30, 4, 14, 6, -1, 8, 33, 76, 35, 13, 42, 27, 20, 9, 17, 37, -1, 9, 65, 78,
    -1, 10, 40, 38, 5, 60, 75, 41, 10, 28, 54, -1, 12, 56, 45, -1, 13, 70, 8, 53, 69, -1, 15, 38, 47, 40, -1,
    21, 74, -1, 22, 67, -1, 24, 48, 7, 71, -1, 27, 52, -1, 29, 68, 55, 48, -1, 30, 12, 58, -1, 31, 59, -1, 33,
    18, 53, -1, 34, 22, 32, 50, -1, 41, 60, -1, 43, 3, 66, -1, 47, 57, 26, 49, -1, 73, 75, -1, 70, 23, 19, 70,
    -1,
};
constexpr int kFigure5Chains[] = {
    2, 40, 55, 12, 37, 74, 19, 45, 8, 39, 9, 47, 7, 1, 33, 32, 31, 52, -1, 5, 15, 56, 14, 50, 24, 35, 43, 66,
    25, 51, 22, 10, 69, 26, 16, 18, 60, 13, 65, 32, 48, 3, 58, 1, 3, 71, 42, -1, 6, 26, -1, 11, 19, -1, 17, 51,
    -1, 21, 41, 56, -1, 22, 70, -1, 23, 69, -1, 27, 5, 20, 73, 30, 53, -1, 28, 36, 11, 62, 4, 64, -1, 29, 21,
    67, -1, 34, 60, -1, 35, 54, -1, 38, 9, 61, -1, 44, 6, 72, -1, 49, 62, -1, 57, 63, 65, 46, 63, -1, 59, 39,
    68, -1,
};
constexpr int kFigure6Chains[] = {
    1, 46, 36, -1, 2, 34, 5, 39, 3, 24, -1, 3, 6, 28, -1, 6, 44, 30, -1, 7, 37, -1, 10, 52, 29, 14, 51, 16, -1,
    12, 20, 33, 19, -1, 17, 40, 8, 21, 4, 10, 18, -1, 22, 34, -1, 26, 27, 2, 43, -1, 27, 13, 49, -1, 31, 50,
    23, 38, 45, 25, 15, 9, 42, -1, 32, 9, 11, 1, 40, -1, 38, 7, 12, 48, -1, 46, 47, -1,
};
constexpr int kFigure7Chains[] = {
    4, 20, 8, 17, 25, 24, 38, 7, 48, 9, 15, -1, 8, 39, 16, 27, 21, 42, -1, 9, 43, -1, 10, 33, -1, 11, 12, 34,
    21, 35, -1, 12, 2, 29, 32, -1, 13, 34, -1, 14, 25, -1, 18, 7, 22, -1, 30, 18, 6, 37, 49, 5, 36, -1, 31, 23,
    1, 44, 41, 10, 47, 3, 26, 45, -1, 40, 46, 19, 47, -1,
};
constexpr int kFigure8Chains[] = {
    4, 26, 18, 3, 17, 51, 32, 36, 11, 1, 7, 47, 14, -1, 5, 28, 6, 15, 9, 52, 21, 37, 42, 25, 12, 49, 10, 47,
    -1, 6, 38, 20, 58, -1, 10, 44, 19, 31, -1, 16, 37, -1, 17, 35, -1, 18, 55, -1, 23, 3, 30, -1, 26, 39, 40,
    -1, 27, 13, 56, 36, -1, 28, 48, -1, 29, 4, 39, -1, 33, 38, -1, 34, 50, 2, 22, 44, -1, 41, 5, 57, -1, 43,
    12, 24, 53, -1, 45, 52, 46, 59, -1, 51, 8, 54, -1,
};
constexpr int kFigure9Chains[] = {
    1, 70, 18, -1, 2, 42, 31, 74, 6, 69, 21, 8, 1, 75, -1, 9, 29, 65, 2, 23, 53, 28, 67, 64, 63, 27, 77, -1,
    13, 63, -1, 15, 41, 62, 31, 6, 37, 10, 54, 24, -1, 16, 73, 40, 29, -1, 26, 72, 19, 34, 61, 7, 33, 67, -1,
    27, 11, 57, -1, 30, 78, 74, -1, 35, 3, 8, 25, 55, -1, 36, 11, 45, 38, 50, -1, 37, 68, 54, 71, -1, 43, 4,
    32, 44, 19, 14, 20, 49, 59, -1, 45, 58, -1, 47, 12, 4, 56, 43, 52, -1, 48, 49, -1, 51, 12, 22, 60, 72, -1,
    70, 66, 39, 5, 46, 76, -1, 10, 17, 69, 10, -1,
};
constexpr int kFigure10Chains[] = {
    1, 21, 52, 16, -1, 2, 42, 22, 41, 26, 20, 1, 3, 7, 27, 34, 23, 27, 36, 33, -1, 5, 53, 35, 46, 17, 8, 18,
    36, -1, 6, 5, 44, -1, 8, 27, -1, 10, 32, 15, 2, 40, -1, 18, 11, 39, 19, -1, 24, 14, 4, 37, 13, 32, -1, 25,
    24, 43, 25, 38, 9, 4, 49, 45, -1, 28, 42, 29, 28, 12, 47, -1, 31, 39, -1, 38, 48, -1, 46, 30, 51, -1, 50,
    53, -1,
};

// Entry figure - 1 belongs to a figure, so the order must follow kFigures. Figure 1 has an empty
// span because BuildLines draws it from its pairs.
constexpr std::array<std::span<const int>, cScene49::kFigureCount> kChains = {
    std::span<const int>(), std::span<const int>(kFigure2Chains), std::span<const int>(kFigure3Chains),
    std::span<const int>(kFigure4Chains), std::span<const int>(kFigure5Chains), std::span<const int>(kFigure6Chains),
    std::span<const int>(kFigure7Chains), std::span<const int>(kFigure8Chains), std::span<const int>(kFigure9Chains),
    std::span<const int>(kFigure10Chains),
};

} // namespace

// Figures count from 1 and the table from 0, hence figure - 1. Zero, negative numbers and those
// above kFigureCount give -1, which a caller has to test for.
int cScene49::GetFigureFirst(int figure)
{
    return figure >= 1 && figure <= kFigureCount ? kFigures[figure - 1].first : -1;
}

int cScene49::GetFigureCount(int figure)
{
    return figure >= 1 && figure <= kFigureCount ? kFigures[figure - 1].count : -1;
}

// Only adds: lines already on the view stay and count towards its kMaxLines, so clear them before
// building another figure. An unknown number adds nothing.
void cScene49::BuildLines(int figure)
{
    if (figure == 1) {
        for (const auto& line : kFigure1Lines)
            AddLineByIndex(line[0], line[1]);
        return;
    }
    if (figure >= 2 && figure <= kFigureCount)
        AddPolyline(kChains[static_cast<std::size_t>(figure - 1)]);
}

void cScene49::AddLineByIndex(int i, int j)
{
    if (!m_view)
        return;
    const auto& points = m_view->GetPoints();
    const int n = static_cast<int>(points.size());
    // With 22 points the valid indices are 0 to 21. A bad index drops this one line and leaves the
    // others of the figure standing.
    if (i < 0 || j < 0 || i >= n || j >= n)
        return;
    // The view's line keeps these raw pointers, so the points must outlive it.
    m_view->AddLine(points[static_cast<std::size_t>(i)].get(), points[static_cast<std::size_t>(j)].get());
}

void cScene49::AddPolyline(std::span<const int> chains)
{
    // Starts as if a chain had just ended, so that the first index draws nothing by itself.
    int previous = -1;
    for (int index : chains) {
        // A -1 blocks both the pair it ends and the pair it begins: 8, 43, -1, 11, 15 gives 8-43
        // and 11-15 only.
        if (index >= 0 && previous >= 0)
            AddLineByIndex(previous, index);
        previous = index;
    }
}
