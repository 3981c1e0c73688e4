/*
 * Checks the card rows of scene 60 as plain data, with no scene or GUI. A row has nine cells, of
 * which the first seven are slots; -1 marks an empty cell. The tests cover turning a row,
 * recognising the solved order, and the saved text, which lists the upper row and then the lower
 * one, each value followed by a bar.
 */
#include "game/scenes/scene60/cScene60Rows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using R = cScene60Rows;

// Fills from the left and leaves the remaining cells empty: seven values leave cells 7 and 8 at
// -1. It serves for upper rows too.
R::Row Lower(std::initializer_list<int> slots)
{
    R::Row row = R::kEmpty;
    int i = 0;
    for (int v : slots)
        row[static_cast<std::size_t>(i++)] = v;
    return row;
}

std::wstring Text(const R::Row& upper, const R::Row& lower)
{
    std::wstring text;
    for (const R::Row* row : {&upper, &lower})
        for (int v : *row)
            text += std::to_wstring(v) + L"|";
    return text;
}

TEST(cScene60Rows, TheInitialLayoutIsWrittenAsTheBoxFirstShowsIt)
{
    R rows;
    rows.SetInitial();
    // Seven cards plus eleven empty cells make eighteen values: two end the upper row and nine are
    // the whole lower row.
    std::wstring expected = L"5|1|7|4|6|3|2|";
    for (int i = 0; i < 11; ++i)
        expected += L"-1|";
    EXPECT_EQ(rows.Format(), expected);
}

// The card that leaves one end comes back in at the other; the cells beyond the slots stay
// empty.
TEST(cScene60Rows, ATurnShiftsEverySlotAndWrapsTheEndCard)
{
    R::Row row = Lower({1, 2, 3, -1, 5, 6, 7});
    int from = -1, to = -1;
    EXPECT_EQ(R::Turn(row, R::kRight, from, to), 7);
    EXPECT_EQ(from, 6);
    EXPECT_EQ(to, 0);
    EXPECT_EQ(row, Lower({7, 1, 2, 3, -1, 5, 6}));
    EXPECT_EQ(R::Turn(row, R::kLeft, from, to), 7);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 6);
    EXPECT_EQ(row, Lower({1, 2, 3, -1, 5, 6, 7}));
    row = Lower({-1, 2, 3, 4, 5, 6, 7});
    // An empty end slot wraps like a card, and the returned -1 says that no card was carried
    // round.
    EXPECT_EQ(R::Turn(row, R::kLeft, from, to), -1);
    EXPECT_EQ(row, Lower({2, 3, 4, 5, 6, 7, -1}));
}

TEST(cScene60Rows, TheRowIsSolvedReadRoundFromOneUpOrFromSevenDown)
{
    struct sCase {
        R::Row lower;
        bool solved;
    };
    // Reading round means 7 is followed by 1 going up, as in 3 4 5 6 7 1 2, and 1 by 7 going down.
    // A gap is never solved.
    const sCase cases[] = {
        {Lower({1, 2, 3, 4, 5, 6, 7}), true},  {Lower({3, 4, 5, 6, 7, 1, 2}), true},
        {Lower({5, 4, 3, 2, 1, 7, 6}), true},  {Lower({7, 6, 5, 4, 3, 2, 1}), true},
        {Lower({2, 1, 3, 4, 5, 6, 7}), false}, {Lower({1, 2, 3, -1, 5, 6, 7}), false},
        {Lower({1, 3, 2, 4, 5, 6, 7}), false}, {R::kEmpty, false},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(R::IsSolved(c.lower), c.solved) << Text(R::kEmpty, c.lower).c_str();
}

TEST(cScene60Rows, ASavedLayoutIsReadBack)
{
    R rows;
    const R::Row upper = Lower({-1, -1, -1, 6, -1, -1, -1});
    const R::Row lower = Lower({3, 4, 5, -1, 7, 1, 2});
    ASSERT_TRUE(rows.Parse(Text(upper, lower)));
    EXPECT_EQ(rows.Upper(), upper);
    EXPECT_EQ(rows.Lower(), lower);
    EXPECT_EQ(rows.Format(), Text(upper, lower));
    // Both start with wrong values, so a Find that wrote nothing would fail the checks.
    bool inUpper = false;
    int cell = -1;
    ASSERT_TRUE(rows.Find(6, inUpper, cell));
    EXPECT_TRUE(inUpper);
    EXPECT_EQ(cell, 3);
}

// Anything but eighteen values with every card once on a slot leaves the rows as they were.
TEST(cScene60Rows, ATextThatIsNoLayoutLeavesTheRowsAlone)
{
    const R::Row initialLower = R::kEmpty;
    std::wstring missingCard = Text(Lower({5, 1, 7, 4, 6, 3, -1}), initialLower);
    std::wstring twice = Text(Lower({5, 1, 7, 4, 6, 3, 3}), initialLower);
    // Card 2 sits in cell 7, just past the last slot.
    std::wstring beyondSlots = Text(R::Row{5, 1, 7, 4, 6, 3, -1, 2, -1}, initialLower);
    std::wstring outOfRange = Text(Lower({5, 1, 7, 4, 6, 3, 8}), initialLower);
    std::wstring zero = Text(Lower({5, 1, 7, 4, 6, 3, 0}), initialLower);
    std::wstring valid = Text(Lower({1, 5, 7, 4, 6, 3, 2}), initialLower);
    const std::wstring cases[] = {L"9|9|x", L"", missingCard, twice, beyondSlots, outOfRange, zero,
                                  valid.substr(0, valid.size() - 3), valid + L"-1|", L"5,1,7,4,6,3,2"};
    for (const std::wstring& text : cases) {
        R rows;
        rows.SetInitial();
        EXPECT_FALSE(rows.Parse(text)) << std::string(text.begin(), text.end());
        EXPECT_EQ(rows.Upper(), R::kInitialUpper);
        EXPECT_EQ(rows.Lower(), R::kEmpty);
    }
}

} // namespace
