#include "game/scenes/scene92/cHatBoard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(cHatBoardTest, TheStartLayoutHasNineteenCellsInConflictAndItsText)
{
    const cHatBoard::Cells& start = cHatBoard::StartLayout();
    EXPECT_EQ(cHatBoard::ConflictCount(start), 19);
    const std::wstring text = cHatBoard::Format(start);
    EXPECT_EQ(text.rfind(L"0,0|3,0|4,4|4,0|3,3|2,2|", 0), 0u) << text;
    EXPECT_TRUE(text.ends_with(L"3,1|2,3|")) << text;
    EXPECT_EQ(text.size(), 25u * 4u);
}

TEST(cHatBoardTest, OnlyTwentyFiveDistinctPairsInRangeAreABoard)
{
    const std::wstring start = cHatBoard::Format(cHatBoard::StartLayout());
    std::wstring dup = start;
    dup.replace(4, 4, L"0,0|"); // cell 1 repeats cell 0
    std::wstring colour5 = start;
    colour5[2] = L'5';
    struct Case {
        const char* name;
        std::wstring text;
        bool ok;
    };
    const Case cases[] = {
        {"start", start, true},
        {"24 pairs", start.substr(0, 24 * 4), false},
        {"26 pairs", start + L"0,0|", false},
        {"colour 5", colour5, false},
        {"shape -1", L"-1,0|" + start.substr(4), false},
        {"duplicate", dup, false},
        {"garbage", L"hats and more hats", false},
        {"empty", L"", false},
    };
    for (const Case& c : cases) {
        cHatBoard::Cells out{};
        out[0] = {4, 4};
        EXPECT_EQ(cHatBoard::Parse(c.text, out), c.ok) << c.name;
        if (c.ok)
            EXPECT_EQ(out, cHatBoard::StartLayout()) << c.name;
        else
            EXPECT_EQ(out[0], (sHatPair{4, 4})) << c.name << ": a refused text leaves the board alone";
    }
}

TEST(cHatBoardTest, AClashIsAShapeOrAColourSharedWithASideNeighbour)
{
    // shape (r + 2c) % 5, colour (2r + c) % 5: every pair once and no side neighbours alike.
    cHatBoard::Cells solved{};
    for (int k = 0; k < cHatBoard::kCells; ++k) {
        const int r = k / 5, c = k % 5;
        solved[static_cast<std::size_t>(k)] = {(r + 2 * c) % 5, (2 * r + c) % 5};
    }
    EXPECT_EQ(cHatBoard::ConflictCount(solved), 0);
    std::swap(solved[4], solved[5]); // the end of a row and the start of the next are no neighbours
    EXPECT_GT(cHatBoard::ConflictCount(solved), 0);
}

} // namespace
