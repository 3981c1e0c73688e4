/*
 * Checks how cRecipeDatabase reads recipe XML and answers lookups by part and by index. Each test
 * writes its XML into a temporary directory through Load, which hands the path to the fixture's
 * database, and then reads the records back through GetRecipes or the Find calls. Several tests
 * rest on the shared kRecipes text, so an edit there shifts the counts, indexes and slots they
 * expect.
 */
#include "support/LogCapture.h"
#include "game/state/cRecipeDatabase.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Widens byte by byte without decoding, so the path given must be plain ASCII. The XML text itself
// does not pass through here.
std::wstring Wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

// The four children of the first root each stand for a different rule: a full record, mixed-case
// names with swapped parts, a surplus part with hint ids in reverse order, and an empty element.
// The second root holds index 99, which must never turn up.
constexpr const char* kRecipes = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- recipes of the bag -->
<recipedb>
  <recipe>
    <index>4</index>
    <part0>data/Inventory/rope_a.png</part0>
    <part1>data/Inventory/rope_b.png</part1>
    <full>data/Inventory/rope.png</full>
    <part0hintid>HINT_ROPE_A</part0hintid>
    <part1hintid>HINT_ROPE_B</part1hintid>
    <fullhintid>HINT_ROPE</fullhintid>
  </recipe>
  <anything>
    <INDEX>9</INDEX>
    <Part1>second.png</Part1>
    <PART0>first.png</PART0>
    <colour>red</colour>
    <FullHintId>HINT_ONLY</FullHintId>
  </anything>
  <recipe>
    <index>11</index>
    <full>a.png</full><full>b.png</full><full>c.png</full><full>d.png</full>
    <part1hintid>H1</part1hintid>
    <part0hintid>H0</part0hintid>
  </recipe>
  <recipe/>
</recipedb>
<recipedb><recipe><index>99</index></recipe></recipedb>
)";

class RecipeDatabaseTest : public ::testing::Test {
protected:
    bool Load(const std::string& text)
    {
        return m_db.Load(Wide(m_dir.Write("recipedb.xml", text)));
    }

    // Members are destroyed in reverse order: the database goes first, then the log capture, then
    // the directory.
    TempDir m_dir;
    LogCapture m_log;
    cRecipeDatabase m_db;
};

TEST_F(RecipeDatabaseTest, EveryChildOfTheFirstRootIsARecipe)
{
    ASSERT_TRUE(Load(kRecipes));
    const auto& r = m_db.GetRecipes();
    ASSERT_EQ(r.size(), 4u);

    EXPECT_EQ(r[0].index, 4);
    // The full picture counts as a part, so part0, part1 and full make 3; the hint ids in slots 3
    // to 5 are not counted.
    EXPECT_EQ(r[0].partCount, 3);
    EXPECT_EQ(r[0].texts[0], L"data/Inventory/rope_a.png");
    EXPECT_EQ(r[0].texts[1], L"data/Inventory/rope_b.png");
    EXPECT_EQ(r[0].texts[2], L"data/Inventory/rope.png");
    EXPECT_EQ(r[0].texts[3], L"HINT_ROPE_A");
    EXPECT_EQ(r[0].texts[4], L"HINT_ROPE_B");
    EXPECT_EQ(r[0].texts[5], L"HINT_ROPE");

    // Names without regard to case; part1 standing first takes slot 0; one hint id fills all.
    EXPECT_EQ(r[1].index, 9);
    EXPECT_EQ(r[1].partCount, 2);
    EXPECT_EQ(r[1].texts[0], L"second.png");
    EXPECT_EQ(r[1].texts[1], L"first.png");
    // Only two parts were given, so the third slot keeps the default text.
    EXPECT_EQ(r[1].texts[2], L"nothing");
    EXPECT_EQ(r[1].texts[3], L"HINT_ONLY");
    EXPECT_EQ(r[1].texts[4], L"HINT_ONLY");
    EXPECT_EQ(r[1].texts[5], L"HINT_ONLY");

    // A fourth part has no slot and leaves the hint ids alone. The first hint id read fills
    // the slots still at the default; a later one overwrites only its own slot.
    EXPECT_EQ(r[2].partCount, 3);
    EXPECT_EQ(r[2].texts[2], L"c.png");
    // H1 is read first and goes to slots 3, 4 and 5; H0 then replaces slot 3 alone.
    EXPECT_EQ(r[2].texts[3], L"H0");
    EXPECT_EQ(r[2].texts[4], L"H1");
    EXPECT_EQ(r[2].texts[5], L"H1");

    // An empty element still makes a record, with -1 as its index.
    EXPECT_EQ(r[3].index, -1);
    EXPECT_EQ(r[3].partCount, 0);
    EXPECT_EQ(r[3].texts[0], L"nothing");
}

TEST_F(RecipeDatabaseTest, PartsAreFoundWithoutRegardToCase)
{
    ASSERT_TRUE(Load(kRecipes));
    const cRecipe* rope = m_db.FindByPart(L"DATA/inventory/ROPE.png");
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(rope->index, 4);
    // The result is the slot within the recipe, and it is 0 for an unknown part too. Only
    // FindByPart, with its null, tells a first part from no part.
    EXPECT_EQ(m_db.GetPartIndex(L"data/inventory/rope.png"), 2);
    EXPECT_EQ(m_db.GetPartIndex(L"first.png"), 1);
    EXPECT_EQ(m_db.GetPartIndex(L"d.png"), 0); // the dropped fourth part
    EXPECT_EQ(m_db.FindByPart(L"d.png"), nullptr);
    // Hint ids and the default text are not parts.
    EXPECT_EQ(m_db.FindByPart(L"HINT_ROPE"), nullptr);
    EXPECT_EQ(m_db.FindByPart(L"nothing"), nullptr);
    EXPECT_EQ(m_db.GetPartIndex(L"unknown.png"), 0);

    ASSERT_NE(m_db.FindByIndex(11), nullptr);
    EXPECT_EQ(m_db.FindByIndex(11)->texts[0], L"a.png");
    EXPECT_EQ(m_db.FindByIndex(99), nullptr); // second root is not read
}

TEST_F(RecipeDatabaseTest, TextsAreUtf8AndLongTextsKeptWhole)
{
    std::string longName(2000, 'n');
    ASSERT_TRUE(Load("<recipedb><r><part0>gr\xC3\xBCn.png</part0><part1>" + longName +
                     "</part1><part0hintid>a &amp; b</part0hintid></r></recipedb>"));
    ASSERT_EQ(m_db.GetCount(), 1u);
    EXPECT_EQ(m_db.GetRecipes()[0].texts[0], L"gr\u00FCn.png");
    EXPECT_EQ(m_db.GetRecipes()[0].texts[1].size(), 2000u);
    EXPECT_EQ(m_db.GetRecipes()[0].texts[3], L"a & b");
}

TEST_F(RecipeDatabaseTest, ReloadingEmptiesFirstAndMissingFileIsReported)
{
    ASSERT_TRUE(Load(kRecipes));
    // The failed load still drops the four recipes read before, so a caller cannot fall back on
    // the old records.
    EXPECT_FALSE(m_db.Load(Wide(m_dir / "missing.xml")));
    EXPECT_EQ(m_db.GetCount(), 0u);
    EXPECT_TRUE(m_log.Contains("--->Error in file: cPlayerProfile.cpp, on line:455"));
    EXPECT_EQ(m_db.FindByPart(L"a.png"), nullptr);
    EXPECT_EQ(m_db.GetPartIndex(L"a.png"), 0);
}

TEST_F(RecipeDatabaseTest, RootNameMustMatchExactly)
{
    // A root in another case is no error: Load returns true and the database stays empty.
    EXPECT_TRUE(Load("<RecipeDB><recipe><index>1</index></recipe></RecipeDB>"));
    EXPECT_EQ(m_db.GetCount(), 0u);
}

TEST_F(RecipeDatabaseTest, FieldsAsAttributesFillTheSameSlotsAsElements)
{
    ASSERT_TRUE(Load(R"(<recipedb>
  <recipe index="7" part0="p0.png" part1="p1.png" full="f.png" fullhintid="HINT_FULL"/>
  <recipe index="8" part0="one.png"><part1>two.png</part1></recipe>
</recipedb>)"));
    ASSERT_EQ(m_db.GetCount(), 2u);
    const cRecipe& a = m_db.GetRecipes()[0];
    EXPECT_EQ(a.index, 7);
    EXPECT_EQ(a.partCount, 3);
    EXPECT_EQ(a.texts[cRecipe::kPart0], L"p0.png");
    EXPECT_EQ(a.texts[cRecipe::kPart1], L"p1.png");
    EXPECT_EQ(a.texts[cRecipe::kFull], L"f.png");
    EXPECT_EQ(a.texts[cRecipe::kPart0HintId], L"HINT_FULL");
    EXPECT_EQ(a.texts[cRecipe::kFullHintId], L"HINT_FULL");
    const cRecipe& b = m_db.GetRecipes()[1];
    // Attributes and child elements share one run of slots: the attribute takes slot 0, so the
    // element that follows gets slot 1.
    EXPECT_EQ(b.partCount, 2);
    EXPECT_EQ(b.texts[cRecipe::kPart0], L"one.png");
    EXPECT_EQ(b.texts[cRecipe::kPart1], L"two.png");
    EXPECT_EQ(m_db.GetPartIndex(L"TWO.png"), 1);
}

} // namespace
