/*
 * Tests the chip board's rules without a running scene: which chip belongs to which set, when a
 * set is complete, and how an arrangement turns into saved text and back. An arrangement gives a
 * slot number for each chip; CornersOf turns it into world positions, which the completeness check
 * and StateText take as input. ParseState goes the other way, from text to arrangement. The
 * fixture fills the slot positions before each test body looks them up.
 */
#include "Engine/dev/core/utils.h"
#include "game/scenes/scene66/cScene66Chips.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Chips = cScene66Chips;

// Puts each chip exactly on its slot, so a test that needs an offset adds it to the result
// afterwards.
Chips::Corners CornersOf(const Chips& chips, const Chips::Arrangement& slots)
{
    Chips::Corners corners{};
    for (int k = 0; k < Chips::kChips; ++k)
        corners[static_cast<std::size_t>(k)] = chips.Slot(slots[static_cast<std::size_t>(k)]);
    return corners;
}

Chips::Arrangement Home()
{
    Chips::Arrangement a{};
    for (int k = 0; k < Chips::kChips; ++k)
        a[static_cast<std::size_t>(k)] = k;
    return a;
}

class cScene66ChipsTest : public testing::Test {
protected:
    // gtest builds a new fixture for each test, so the slots have to be filled here each time.
    void SetUp() override { m_chips.FillSlots(); }
    Chips m_chips;
};

TEST_F(cScene66ChipsTest, SlotsComeFromTheirPixelsAndChipsKnowTheirSets)
{
    const Vec2 first = pixelToWorld(347, 355);
    EXPECT_FLOAT_EQ(m_chips.Slot(0).x, first.x);
    EXPECT_FLOAT_EQ(m_chips.Slot(0).y, first.y);
    const Vec2 last = pixelToWorld(403, 96);
    EXPECT_FLOAT_EQ(m_chips.Slot(19).x, last.x);
    EXPECT_FLOAT_EQ(m_chips.Slot(19).y, last.y);
    // Ids 124 to 143 fall into sets of five: 133 is the tenth chip and ends set 1, 134 starts set
    // 2.
    EXPECT_EQ(Chips::SetOf(124), 0);
    EXPECT_EQ(Chips::SetOf(133), 1);
    EXPECT_EQ(Chips::SetOf(134), 2);
    EXPECT_EQ(Chips::SetOf(143), 3);
    EXPECT_FALSE(Chips::IsChip(123));
    EXPECT_FALSE(Chips::IsChip(144));
}

// Any order within the quarter completes a set; the default arrangement completes none.
TEST_F(cScene66ChipsTest, ASetIsCompleteInAnyOrderOfItsQuarterAndNoneIsInTheDefault)
{
    // Each chip moves two slots on inside its own five: chips 5 to 9 take slots 7, 8, 9, 5, 6.
    Chips::Arrangement rotated = Home();
    for (int set = 0; set < Chips::kSets; ++set)
        for (int i = 0; i < Chips::kPerSet; ++i)
            rotated[static_cast<std::size_t>(set * 5 + i)] = set * 5 + (i + 2) % 5;
    EXPECT_TRUE(m_chips.IsSolved(CornersOf(m_chips, rotated)));
    for (int set = 0; set < Chips::kSets; ++set)
        EXPECT_FALSE(m_chips.IsSetComplete(set, CornersOf(m_chips, Chips::kDefault))) << set;
    EXPECT_FALSE(m_chips.IsSolved(CornersOf(m_chips, Chips::kDefault)));

    Chips::Arrangement oneOut = Home();
    // Chip 0 lands in the last quarter and chip 19 in the first, which breaks sets 0 and 3 and
    // leaves 1 and 2 whole.
    std::swap(oneOut[0], oneOut[19]);
    const Chips::Corners corners = CornersOf(m_chips, oneOut);
    EXPECT_FALSE(m_chips.IsSetComplete(0, corners));
    EXPECT_TRUE(m_chips.IsSetComplete(1, corners));
    EXPECT_TRUE(m_chips.IsSetComplete(2, corners));
    EXPECT_FALSE(m_chips.IsSetComplete(3, corners));
    // Set numbers end at 3; a number past them counts as not complete.
    EXPECT_FALSE(m_chips.IsSetComplete(4, corners));
}

// A corner counts on its slot within 0.005 on both axes; saving allows 0.01 and skips a chip
// that stands on no slot.
TEST_F(cScene66ChipsTest, TolerancesOfTheSetCheckAndOfSaving)
{
    Chips::Corners corners = CornersOf(m_chips, Home());
    corners[3].x += 0.0045f;
    EXPECT_TRUE(m_chips.IsSetComplete(0, corners));
    // 0.0055 is too far for the set check but still near enough to save as slot 3.
    corners[3].y -= 0.0055f;
    EXPECT_FALSE(m_chips.IsSetComplete(0, corners));
    ASSERT_TRUE(m_chips.StateText(corners).has_value());
    EXPECT_EQ(*m_chips.StateText(corners), L"0|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|");
    // The offsets add up to 0.0115 in y, past the saving limit, so one stray chip leaves no text
    // at all.
    corners[3].y -= 0.006f;
    EXPECT_FALSE(m_chips.StateText(corners).has_value());
}

TEST_F(cScene66ChipsTest, TheSavedTextReadsBackOnlyAsTwentyDistinctSlots)
{
    const std::wstring home = L"0|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|";
    std::optional<Chips::Arrangement> read = Chips::ParseState(home);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, Home());
    // Round trip through positions: the default arrangement must survive being written and read.
    const std::wstring written = *m_chips.StateText(CornersOf(m_chips, Chips::kDefault));
    EXPECT_EQ(Chips::ParseState(written), Chips::kDefault);

    // In order: empty, slot too high, repeated slot, negative slot, nineteen entries, twenty-one
    // entries, wrong separator, last bar absent, not a number.
    const std::wstring bad[] = {
        L"",
        L"21|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|",
        L"1|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|",
        L"-1|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|",
        L"0|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|",
        L"0|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|0|",
        L"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,",
        L"0|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19",
        L"zero|",
    };
    for (const std::wstring& text : bad)
        EXPECT_FALSE(Chips::ParseState(text).has_value()) << std::string(text.begin(), text.end());
}

} // namespace
