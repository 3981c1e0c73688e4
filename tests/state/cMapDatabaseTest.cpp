/*
 * Checks how the map database turns XML into location records, mostly by writing a text to a temp
 * file and loading it back. The tests fix the defaults, which parts of the format are lenient or
 * strict, how lookups pick a record, and the exact log text for failures.
 */
#include "support/LogCapture.h"
#include "game/state/cMapDatabase.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Widens byte by byte, which is right for ASCII paths.
std::wstring Wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

// The sample mixes spellings on purpose: the location element may have another name, field names
// ignore case, and the unknown weather field is passed over. Two records share index 2, and the
// last one holds values that are not numbers.
constexpr const char* kMap = R"(<?xml version="1.0"?>
<mapdb>
  <location>
    <index>1</index>
    <level>0</level>
    <pos>120,340</pos>
    <scenename>Forest edge</scenename>
    <loadevent>110062</loadevent>
  </location>
  <loc>
    <Index>2</Index>
    <LEVEL>1</LEVEL>
    <pos>120</pos>
    <previndex>1</previndex>
    <prevhintpos>10.7, 20.2,3,4,5</prevhintpos>
    <prevhintarrow>3</prevhintarrow>
    <weather>rain</weather>
  </loc>
  <location><index>2</index><scenename>second with index 2</scenename></location>
  <location><pos>-5.9,abc</pos><level>x</level></location>
</mapdb>
)";

class MapDatabaseTest : public ::testing::Test {
protected:
    bool Load(const std::string& text) { return m_db.Load(Wide(m_dir.Write("map.xml", text))); }

    TempDir m_dir;
    LogCapture m_log;
    cMapDatabase m_db;
};

TEST_F(MapDatabaseTest, LocationsLoadWithDefaultsForMissingFields)
{
    ASSERT_TRUE(Load(kMap));
    const auto& l = m_db.GetLocations();
    ASSERT_EQ(l.size(), 4u);

    EXPECT_EQ(l[0].index, 1);
    EXPECT_EQ(l[0].level, 0);
    EXPECT_EQ(l[0].pos.x, 120);
    EXPECT_EQ(l[0].pos.y, 340);
    EXPECT_EQ(l[0].scenename, L"Forest edge");
    EXPECT_EQ(l[0].previndex, -1);
    EXPECT_EQ(l[0].prevhintpos.x, 0);
    EXPECT_EQ(l[0].prevhintarrow, 0);
    EXPECT_EQ(l[0].loadevent, 110062);

    EXPECT_EQ(l[1].index, 2);
    EXPECT_EQ(l[1].level, 1);
    EXPECT_EQ(l[1].pos.x, 120);
    // With no comma in "120" there is no second part, so y becomes -1.
    EXPECT_EQ(l[1].pos.y, -1);
    EXPECT_EQ(l[1].scenename, L"noname");
    EXPECT_EQ(l[1].previndex, 1);
    // Fractions are cut off and surplus parts ignored: "10.7, 20.2,3,4,5" gives 10 and 20.
    EXPECT_EQ(l[1].prevhintpos.x, 10);
    EXPECT_EQ(l[1].prevhintpos.y, 20);
    EXPECT_EQ(l[1].prevhintarrow, 3);
    EXPECT_EQ(l[1].loadevent, -1);

    EXPECT_EQ(l[3].index, -1);
    EXPECT_EQ(l[3].level, 0);
    // Cutting goes toward zero, so -5.9 gives -5. The unreadable "abc" gives y = 0, unlike a
    // missing part, which gives -1.
    EXPECT_EQ(l[3].pos.x, -5);
    EXPECT_EQ(l[3].pos.y, 0);
}

TEST_F(MapDatabaseTest, FindByIndexGivesTheFirstMatchAndReportsBadLookups)
{
    ASSERT_TRUE(Load(kMap));
    const cMapLocation* second = m_db.FindByIndex(2);
    ASSERT_NE(second, nullptr);
    // The name tells the two records with index 2 apart: the first has none and shows the default.
    EXPECT_EQ(second->scenename, L"noname");
    EXPECT_EQ(m_db.FindByIndex(50), nullptr);
    // An unknown index is no error. This check comes before the next lookup, which does write to
    // the log.
    EXPECT_EQ(m_log.Text(), "");

    // -1 is also the index of a record without one, yet the lookup refuses it instead of returning
    // that record.
    EXPECT_EQ(m_db.FindByIndex(-1), nullptr);
    EXPECT_EQ(m_log.Text(), "--->Error in file: cPlayerProfile.cpp, on line:634\r\n");
}

TEST_F(MapDatabaseTest, MissingFileLeavesAnEmptyDatabase)
{
    // A good load first, so that records surviving the failed load would show up in the count.
    ASSERT_TRUE(Load(kMap));
    EXPECT_FALSE(m_db.Load(Wide(m_dir / "nowhere/map.xml")));
    EXPECT_EQ(m_db.GetCount(), 0u);
    EXPECT_EQ(m_db.FindByIndex(1), nullptr);
    std::string log = m_log.Text();
    size_t unreadable = log.find("--->Error in file: cPlayerProfile.cpp, on line:661\r\n");
    size_t empty = log.find("--->Error in file: cPlayerProfile.cpp, on line:639\r\n");
    ASSERT_NE(unreadable, std::string::npos);
    ASSERT_NE(empty, std::string::npos);
    // The first message comes from the failed load, the second from the lookup in the empty
    // database.
    EXPECT_LT(unreadable, empty);
}

TEST_F(MapDatabaseTest, RootNameMustMatchExactly)
{
    // Unlike field names, the root name is case-sensitive: MapDB is passed over and the record
    // with index 3 comes from the mapdb element after it.
    EXPECT_TRUE(Load("<MapDB><l><index>1</index></l></MapDB><mapdb><l><index>3</index></l></mapdb>"));
    ASSERT_EQ(m_db.GetCount(), 1u);
    EXPECT_EQ(m_db.GetLocations()[0].index, 3);
}

TEST_F(MapDatabaseTest, FieldsAsAttributesReadLikeElementsAndElementsComeAfterThem)
{
    ASSERT_TRUE(Load(R"(<mapdb>
  <location index="3" LEVEL="2" pos="400,512" previndex="1" prevhintpos="7,8" prevhintarrow="5"
            scenename="Mill" loadevent="110066" weather="rain"/>
  <location index="4" level="1"><level>0</level><pos>9,10</pos></location>
</mapdb>)"));
    const auto& l = m_db.GetLocations();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].index, 3);
    EXPECT_EQ(l[0].level, 2);
    EXPECT_EQ(l[0].pos.x, 400);
    EXPECT_EQ(l[0].pos.y, 512);
    EXPECT_EQ(l[0].previndex, 1);
    EXPECT_EQ(l[0].prevhintpos.x, 7);
    EXPECT_EQ(l[0].prevhintpos.y, 8);
    EXPECT_EQ(l[0].prevhintarrow, 5);
    EXPECT_EQ(l[0].scenename, L"Mill");
    EXPECT_EQ(l[0].loadevent, 110066);
    // Both forms in one location: the child element is read last.
    EXPECT_EQ(l[1].index, 4);
    // The attribute says 1 and the child element 0; the element overwrites it.
    EXPECT_EQ(l[1].level, 0);
    EXPECT_EQ(l[1].pos.x, 9);
}

} // namespace
