/*
 * Checks how the inventory catalogue is filled from the built-in item rows and how its objects are
 * found again. A test writes a UTF-16 text file, loads it into a cStringTable and passes that to
 * RegisterInventoryItems, which creates or updates one object per row. Lookups by id or icon path
 * then show what was stored. The catalogue is a singleton, so the fixture clears it around each
 * test, and pointers taken from it are used only inside that test.
 */
#include "Engine/dev/Vazaruvaru/cInventoryObjectManager.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/utils.h"
#include "support/ErrorLogCapture.h"
#include "support/TempDir.h"
#include "support/Utf16Bytes.h"

#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

namespace {

// Clearing both before and after keeps objects left by other suites out of these tests, and
// objects made here out of later ones.
class InventoryCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { Catalogue().Clear(); }
    void TearDown() override { Catalogue().Clear(); }

    static cInventoryObjectManager& Catalogue() { return cInventoryObjectManager::Instance(); }
    // Returns the wide path of the written file, the form cStringTable::Load takes.
    std::wstring WriteTable(const std::string& rel, std::u16string_view text)
    {
        return WidePath(m_dir.Write(rel, Utf16LeWithBom(text)));
    }
    // A null object and a null name both read as "<null>", so a failed lookup shows up as a text
    // mismatch and not as a crash.
    static std::wstring Name(const cInventoryObject* o)
    {
        return o && o->GetDisplayName() ? o->GetDisplayName() : L"<null>";
    }

    ErrorLogCapture m_log;
    TempDir m_dir;
};

TEST_F(InventoryCatalogueTest, BuiltInTableHas207UniqueIdsWithout500201)
{
    // The range 500000 to 500207 has 208 values. Without 500201 that leaves 207, so 207 unique
    // rows use each remaining id exactly once.
    auto rows = GetBuiltInInventoryItems();
    ASSERT_EQ(rows.size(), 207u);
    std::set<int> ids;
    for (const auto& row : rows) {
        // insert() returns false in second when the id is already in the set, which is how a
        // duplicate row is caught.
        EXPECT_TRUE(ids.insert(row.id).second) << row.id;
        EXPECT_GE(row.id, 500000);
        EXPECT_LE(row.id, 500207);
    }
    EXPECT_EQ(ids.count(500201), 0u);
    // Registration order is table order, not id order.
    EXPECT_EQ(rows[0].id, 500001);
    EXPECT_STREQ(rows[0].name, "animal_net");
    EXPECT_EQ(rows[206].id, 500207);
    EXPECT_STREQ(rows[206].name, "ice_crystal2");
}

TEST_F(InventoryCatalogueTest, RegistrationFillsNamesPathsAndSizes)
{
    cStringTable table;
    table.Load(WriteTable("text.txt", u"knife=Kitchen knife\nELEMENT_AIR=Air\n").c_str());
    // The callback gives the knife a size of its own, so 0.25 by 0.5 below proves that it was
    // asked with the icon path and that its answer was stored.
    RegisterInventoryItems(table, [](const std::wstring& path) {
        return path == L"data/Inventory/knife.png" ? Vec2{0.25f, 0.5f} : Vec2{0.1f, 0.1f};
    });
    ASSERT_EQ(Catalogue().GetCount(), 207);

    cInventoryObject* knife = Catalogue().FindById(500008);
    ASSERT_NE(knife, nullptr);
    EXPECT_EQ(Name(knife), L"Kitchen knife");
    EXPECT_EQ(knife->GetOwnerGroup(), 122902);
    EXPECT_EQ(knife->GetIconPath(), L"data/Inventory/knife.png");
    EXPECT_EQ(knife->GetBigImagePath(), L"data/Inventory/knife_big.png");
    // The third picture shares the big picture's path.
    EXPECT_EQ(knife->GetThirdImagePath(), L"data/Inventory/knife_big.png");
    EXPECT_FLOAT_EQ(knife->GetIconSize().x, 0.25f);
    EXPECT_FLOAT_EQ(knife->GetIconSize().y, 0.5f);
    // Big and third pictures are sized as 256 by 256 pixels, whatever the size callback returns.
    const Vec2 big = pixelSizeToWorld(256, 256);
    EXPECT_FLOAT_EQ(knife->GetBigImageSize().x, big.x);
    EXPECT_FLOAT_EQ(knife->GetThirdImageSize().y, big.y);
    EXPECT_EQ(knife->GetCounterItemId(), -1);
    EXPECT_EQ(knife->GetCounterAmount(), -1);
    EXPECT_FLOAT_EQ(knife->GetImageOffset().x, 0.0f);

    cInventoryObject* air = Catalogue().FindById(500127);
    ASSERT_NE(air, nullptr);
    EXPECT_EQ(air->GetOwnerGroup(), -1);
    EXPECT_EQ(Name(air), L"Air");
    // No text for the key: no name at all.
    EXPECT_EQ(Catalogue().FindById(500001)->GetDisplayName(), nullptr);
    EXPECT_EQ(Catalogue().FindById(500201), nullptr);
    EXPECT_EQ(m_log.ErrorsFrom("cInventoryObjectManager"), 0);
}

TEST_F(InventoryCatalogueTest, SecondRegistrationUpdatesInPlaceWithFreshNames)
{
    cStringTable table;
    table.Load(WriteTable("a.txt", u"knife=Old\n").c_str());
    // An id a profile knew before the catalogue was filled.
    cInventoryObject* early = Catalogue().Add(500008);
    RegisterInventoryItems(table);
    cInventoryObject* knife = Catalogue().FindById(500008);
    // Registration must fill the object that already exists. A second one with the same id would
    // leave earlier holders of the pointer with stale data.
    EXPECT_EQ(knife, early);
    EXPECT_EQ(Name(knife), L"Old");
    // Without a size callback the icon gets the default of 0.1.
    EXPECT_FLOAT_EQ(knife->GetIconSize().x, 0.1f);

    // The old text is dropped first, so "New" can only come from the second file.
    table.Clear();
    table.Load(WriteTable("b.txt", u"knife=New\n").c_str());
    RegisterInventoryItems(table);
    EXPECT_EQ(Catalogue().GetCount(), 207);
    EXPECT_EQ(Catalogue().FindById(500008), early);
    EXPECT_EQ(Name(early), L"New");
    // Objects that were already in their group raise no report.
    EXPECT_EQ(m_log.ErrorsFrom("cInventoryObjectManager"), 0);
}

TEST_F(InventoryCatalogueTest, RegisterReportsOnlyAMoveBetweenTwoRealGroups)
{
    // A bare Add leaves placeholders: group -1, name "err" and icon path "notex".
    cInventoryObject* added = Catalogue().Add(7);
    EXPECT_EQ(added->GetOwnerGroup(), -1);
    EXPECT_EQ(Name(added), L"err");
    EXPECT_EQ(added->GetIconPath(), L"notex");

    Catalogue().Register(120900, 7, L"seven");  // from no group
    EXPECT_EQ(m_log.ErrorsFrom("cInventoryObjectManager"), 0);
    Catalogue().Register(120900, 7, L"seven");  // same group
    EXPECT_EQ(m_log.ErrorsFrom("cInventoryObjectManager"), 0);
    // Going from 120900 to 17000 is reported, but the move still happens: the same object takes
    // the new group and name.
    cInventoryObject* moved = Catalogue().Register(17000, 7, L"moved");
    EXPECT_EQ(moved, added);
    EXPECT_EQ(moved->GetOwnerGroup(), 17000);
    EXPECT_EQ(Name(moved), L"moved");
    EXPECT_NE(m_log.Text().find("--->Error in file: cInventoryObjectManager, on line:28"), std::string::npos);
    EXPECT_EQ(Catalogue().GetCount(), 1);
}

TEST_F(InventoryCatalogueTest, LookupsByIdAndIconPath)
{
    // An empty catalogue finds nothing, not even for the placeholder path "notex".
    EXPECT_EQ(Catalogue().FindById(500008), nullptr);
    EXPECT_EQ(Catalogue().FindByIconPath(L"notex"), nullptr);
    cStringTable table;
    RegisterInventoryItems(table);
    // Icon paths are compared without regard to case.
    cInventoryObject* knife = Catalogue().FindByIconPath(L"DATA/INVENTORY/KNIFE.PNG");
    ASSERT_NE(knife, nullptr);
    EXPECT_EQ(knife->GetId(), 500008);
    EXPECT_EQ(Catalogue().FindByIconPath(nullptr), nullptr);
    // Only the icon path is searched, so the knife's big picture path finds nothing.
    EXPECT_EQ(Catalogue().FindByIconPath(L"data/Inventory/knife_big.png"), nullptr);
    // The first of two objects with one id wins.
    cInventoryObject* first = Catalogue().Add(42);
    Catalogue().Add(42);
    EXPECT_EQ(Catalogue().FindById(42), first);
}

TEST_F(InventoryCatalogueTest, SetImagePathsAppliesIconThenOverrides)
{
    struct Case {
        const wchar_t* icon;
        const wchar_t* big;
        const wchar_t* third;
        const wchar_t* wantIcon;
        const wchar_t* wantBig;
        const wchar_t* wantThird;
    };
    // The icon fills all three paths, then a non-null big or third replaces its own. In the second
    // row the big path is "b" while the third stays "i", so the third follows the icon and not the
    // big picture. Null arguments change nothing, which leaves "notex".
    const Case cases[] = {
        {L"i", nullptr, nullptr, L"i", L"i", L"i"},
        {L"i", L"b", nullptr, L"i", L"b", L"i"},
        {L"i", nullptr, L"t", L"i", L"i", L"t"},
        {nullptr, L"b", L"t", L"notex", L"b", L"t"},
        {nullptr, nullptr, nullptr, L"notex", L"notex", L"notex"},
    };
    for (const Case& c : cases) {
        // A new object for each row, so no path carries over from the row before.
        cInventoryObject o;
        o.SetImagePaths(c.icon, c.big, c.third);
        EXPECT_EQ(o.GetIconPath(), c.wantIcon);
        EXPECT_EQ(o.GetBigImagePath(), c.wantBig);
        EXPECT_EQ(o.GetThirdImagePath(), c.wantThird);
    }
}

TEST_F(InventoryCatalogueTest, LoadInventoryTextsReadsTheDataFileWithLineBreaks)
{
    // The "^" in the file must come out as a line break in the display name.
    m_dir.Write("data/Inventory/text.txt", Utf16LeWithBom(u"knife=A sharp^knife\n"));
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // LoadInventoryTexts takes no path argument and reads relative to the working directory.
    ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
    cStringTable table;
    LoadInventoryTexts(table);
    RegisterInventoryItems(table);
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(Name(Catalogue().FindById(500008)), L"A sharp\nknife");
}

} // namespace
