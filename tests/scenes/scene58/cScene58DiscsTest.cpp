#include "game/scenes/scene58/cScene58Discs.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using D = cScene58Discs;

const std::wstring kDefaultText =
    L"0,0|0,1|0,2|0,3|0,4|0,5|1,0|1,1|1,2|1,3|1,4|2,0|2,1|3,0|3,1|3,2|3,3|3,4|3,5|4,0|5,0|";

// A layout with these counts, the weights in order, each disc filled from slot 0.
std::wstring LayoutText(const std::array<int, D::kDiscs>& counts)
{
    std::wstring text;
    for (int d = 0; d < D::kDiscs; ++d)
        for (int s = 0; s < counts[d]; ++s)
            text += std::to_wstring(d) + L"," + std::to_wstring(s) + L"|";
    return text;
}

std::array<int, D::kDiscs> Counts(const D& discs)
{
    std::array<int, D::kDiscs> counts{};
    for (int d = 0; d < D::kDiscs; ++d)
        counts[d] = discs.CountWeights(d);
    return counts;
}

TEST(cScene58Discs, StoredLayoutsRoundTripAndAnyOtherTextGivesTheDefault)
{
    std::wstring moved = kDefaultText;
    moved.replace(moved.find(L"1,4|"), 4, L"2,2|");
    // Earlier saves may name one slot twice (slot 0 of disc 1 here); placing ignores the slots.
    std::wstring twice = kDefaultText;
    twice.replace(twice.find(L"1,1|"), 4, L"1,0|");
    const std::wstring valid[] = {kDefaultText, moved, twice, LayoutText({6, 1, 5, 2, 3, 4}),
                                  LayoutText({0, 4, 5, 5, 3, 4})};
    for (const std::wstring& text : valid) {
        D discs;
        EXPECT_TRUE(discs.Load(text)) << text;
        EXPECT_EQ(discs.Save(), text);
    }

    std::wstring seventh = kDefaultText;
    seventh.replace(seventh.find(L"1,0|"), 4, L"0,5|");
    const std::wstring malformed[] = {
        L"7,0|" + kDefaultText.substr(4),          // disc 7
        L"0,6|" + kDefaultText.substr(4),          // slot 6
        L"-1,0|" + kDefaultText.substr(4),         // disc -1
        seventh,                                   // seven weights on disc 0
        kDefaultText.substr(4),                    // 20 groups
        kDefaultText + L"5,1|",                    // 22 groups
        kDefaultText + L"x",                       // trailing rubbish
        L"0;0|" + kDefaultText.substr(4),          // wrong separator
        kDefaultText.substr(0, kDefaultText.size() - 1), // the last bar missing
    };
    for (const std::wstring& text : malformed) {
        D discs;
        ASSERT_TRUE(discs.Load(moved));
        EXPECT_FALSE(discs.Load(text)) << text;
        EXPECT_EQ(discs.Save(), kDefaultText) << text;
    }

    D discs;
    ASSERT_TRUE(discs.Load(moved));
    EXPECT_TRUE(discs.Load(L""));
    EXPECT_EQ(discs.Save(), kDefaultText);
}

TEST(cScene58Discs, TheWinTableTakesUprightAndUpsideDownPiecesOnly)
{
    struct sCase {
        std::array<int, D::kDiscs> counts;
        bool solved;
    };
    const sCase cases[] = {
        {{6, 1, 5, 2, 3, 4}, true},  {{6, 4, 5, 2, 0, 4}, true},  {{0, 4, 5, 5, 3, 4}, true},
        {{6, 1, 5, 5, 0, 4}, true},  {{6, 5, 2, 6, 1, 1}, false}, {{6, 4, 3, 6, 1, 1}, false},
        {{6, 2, 5, 2, 2, 4}, false}, {{5, 1, 5, 2, 4, 4}, false},
    };
    for (const sCase& c : cases) {
        D discs;
        ASSERT_TRUE(discs.Load(LayoutText(c.counts)));
        discs.PlaceAll();
        EXPECT_EQ(Counts(discs), c.counts);
        EXPECT_EQ(discs.IsSolved(), c.solved) << c.counts[0] << c.counts[1] << c.counts[2] << c.counts[3]
                                              << c.counts[4] << c.counts[5];
    }
}

// Placing ignores the stored slots: each weight in turn takes the first empty slot of its disc
// (weight 0, stored on slot 5 of disc 1, goes to slot 0), and that slot is stored from then on,
// so a weight put back on the disc later is not stored on a slot another one names.
TEST(cScene58Discs, PlacingFillsEachDiscFromItsFirstSlot)
{
    D discs;
    ASSERT_TRUE(discs.Load(L"1,5|" + kDefaultText.substr(4)));
    discs.PlaceAll();
    EXPECT_EQ(Counts(discs), (std::array<int, D::kDiscs>{5, 6, 2, 6, 1, 1}));
    EXPECT_EQ(discs.SlotOf(1, D::kFirstWeightWindow), 0);
    EXPECT_EQ(discs.SlotOf(1, D::kFirstWeightWindow + 6), 1);
    EXPECT_EQ(discs.SlotOf(0, D::kFirstWeightWindow + 1), 0);
    const std::wstring placed = L"1,0|0,0|0,1|0,2|0,3|0,4|1,1|1,2|1,3|1,4|1,5|" + kDefaultText.substr(44);
    EXPECT_EQ(discs.Save(), placed);

    const int last = D::kFirstWeightWindow + 10; // disc 1, slot 5
    ASSERT_TRUE(discs.Remove(1, last));
    EXPECT_EQ(discs.Add(1, last), 5);
    EXPECT_EQ(discs.Save(), placed);
}

// A weight flying home keeps its slot: a weight dropped meanwhile takes another one, or is
// refused when that slot was the disc's last room, and the flying one lands where it aimed.
TEST(cScene58Discs, ASlotKeptForAWeightFlyingHomeIsNotGivenAway)
{
    D discs;
    const int a = D::kFirstWeightWindow + 2; // disc 0, slot 2
    const int b = D::kFirstWeightWindow + 6; // disc 1, slot 0
    ASSERT_TRUE(discs.Remove(0, a));
    EXPECT_TRUE(discs.HasRoom(0));
    EXPECT_EQ(discs.ReserveHome(a), 2);
    EXPECT_FALSE(discs.HasRoom(0));
    ASSERT_TRUE(discs.Remove(1, b));
    EXPECT_EQ(discs.Add(0, b), -1);
    EXPECT_EQ(discs.Add(1, b), 0);
    EXPECT_EQ(discs.Add(0, a), 2);
    EXPECT_EQ(discs.Save(), kDefaultText);

    // The slot it flies to becomes its place, so no stored text names a slot twice: a weight
    // of slot 2 went to disc 2, the weight of slot 4 flies home to slot 2 and a third one
    // dropped meanwhile takes slot 4.
    const int c = D::kFirstWeightWindow + 4;
    ASSERT_TRUE(discs.Remove(0, a));
    EXPECT_EQ(discs.Add(2, a), 2);
    ASSERT_TRUE(discs.Remove(0, c));
    EXPECT_EQ(discs.ReserveHome(c), 2);
    EXPECT_EQ(discs.Place(c - D::kFirstWeightWindow).slot, 2);
    ASSERT_TRUE(discs.Remove(1, b));
    EXPECT_EQ(discs.Add(0, b), 4);
    D reread;
    EXPECT_TRUE(reread.Load(discs.Save()));
    EXPECT_EQ(discs.Add(0, c), 2);
    // A weight cannot sit in two slots.
    EXPECT_EQ(discs.Add(1, b), -1);
}

} // namespace
