/*
 * Exercises cPlayerProfile in memory: its defaults and reset, inventory and panel, object states,
 * recipes, travel, map marks and scene records. A fixture gives each test a new profile and
 * registers a listener that collects posted events, so tests can check notifications as well as
 * state. Inventory objects come from the shared catalogue, while the recipe and map tests load
 * small XML databases written for the purpose.
 */
#include "ProfileTestSupport.h"

#include "Engine/dev/core/cEventQueue.h"
#include "game/state/cMapDatabase.h"
#include "game/state/cRecipeDatabase.h"

#include <climits>

using namespace profiletest;

namespace {

// The listener is a plain function and cannot reach the fixture, so the events go into this static
// list. It outlives a test, which is why SetUp empties it.
std::vector<std::pair<int, int>>& Posted()
{
    static std::vector<std::pair<int, int>> posted;
    return posted;
}

void Record(int eventId, void*, int param)
{
    Posted().push_back({eventId, param});
}

class PlayerProfileTest : public ProfileFixture {
protected:
    // The queue is shared as well, so it is reset before the listener is added and events from an
    // earlier test cannot mix with the new ones.
    void SetUp() override
    {
        ProfileFixture::SetUp();
        cEventQueue::Instance().Reset();
        cEventQueue::Instance().AddListener(Record);
        Posted().clear();
    }
    void TearDown() override
    {
        cEventQueue::Instance().Reset();
        ProfileFixture::TearDown();
    }
    // The icon path contains the id, so a test can choose an object by path: 500002 has
    // data/Inventory/item500002.png.
    cInventoryObject* Item(int id, int group)
    {
        cInventoryObject* o = cInventoryObjectManager::Instance().Register(group, id, nullptr);
        std::wstring icon = L"data/Inventory/item" + std::to_wstring(id) + L".png";
        o->SetImagePaths(icon.c_str(), nullptr, nullptr);
        return o;
    }
    // Turns the object pointers into ids, so comparisons state the expected order in numbers and a
    // failure prints something readable.
    static std::vector<int> Ids(const std::vector<cInventoryObject*>& list)
    {
        std::vector<int> ids;
        for (auto* o : list)
            ids.push_back(o->GetId());
        return ids;
    }
    cPlayerProfile m_p;
};

// An unloaded profile has the name that loading refuses. -1 stands for nothing chosen, since 0 is
// a valid scene number.
TEST_F(PlayerProfileTest, ConstructionGivesTheDefaults)
{
    EXPECT_EQ(m_p.name, L"_corrupted");
    EXPECT_EQ(m_p.hints, 1);
    EXPECT_FLOAT_EQ(m_p.hintRechargeAmount, 35.0f);
    EXPECT_FLOAT_EQ(m_p.teleportChargeTime, 60.0f);
    EXPECT_EQ(m_p.waitingInvItem, -1);
    EXPECT_EQ(m_p.lastScene, -1);
    EXPECT_EQ(m_p.lastDiscoveredZododPagePair, -1);
    EXPECT_EQ(m_p.settings, cGameSettings());
    EXPECT_FLOAT_EQ(m_p.settings.scorevol, 0.6f);
    EXPECT_TRUE(m_p.settings.lockinv);
    for (int i = 0; i < cPlayerProfile::kSceneCount; ++i) {
        EXPECT_FLOAT_EQ(m_p.skipLockTime[i], 1000.0f);
        EXPECT_EQ(m_p.sceneRecords[i].rewardid, -1);
        EXPECT_EQ(m_p.sceneRecords[i].map_sceneDiscoveredObjective, -1);
    }
}

// The reset works field by field within a scene record: rewardid stays while bits and extrainfo
// are cleared. Hints return to their default of 1, not to 0.
TEST_F(PlayerProfileTest, ProgressResetKeepsRewardsDifficultyAndHintTimers)
{
    m_p.gameDifficulty = 2;
    m_p.hintRechargeAmount = 3.0f;
    m_p.GetSceneRecord(5).rewardid = 9;
    m_p.GetSceneRecord(5).bits = 3;
    m_p.GetSceneRecord(5).extrainfo = L"x";
    m_p.hints = 4;
    m_p.MarkItemFound(1);
    m_p.ResetProgress();
    EXPECT_EQ(m_p.gameDifficulty, 2);
    EXPECT_FLOAT_EQ(m_p.hintRechargeAmount, 3.0f);
    EXPECT_EQ(m_p.GetSceneRecord(5).rewardid, 9);
    EXPECT_EQ(m_p.GetSceneRecord(5).bits, 0);
    EXPECT_EQ(m_p.GetSceneRecord(5).extrainfo, L"");
    EXPECT_EQ(m_p.hints, 1);
    EXPECT_TRUE(m_p.foundInvObjects.empty());
}

// Adding a again moves it behind b in the inventory, but the found list keeps the order in which
// objects first came. The null object is ignored, and b stays out of the panel because it was
// added with false.
TEST_F(PlayerProfileTest, InventoryListsKeepEachObjectOnce)
{
    cInventoryObject* a = Item(500001, 179900);
    cInventoryObject* b = Item(500002, 128900);
    m_p.AddToInventory(nullptr, true);
    m_p.AddToInventory(a, true);
    m_p.AddToInventory(b, false);
    m_p.AddToInventory(a, true);
    EXPECT_EQ(Ids(m_p.inventoryList), (std::vector<int>{500002, 500001}));
    EXPECT_EQ(Ids(m_p.panelList), (std::vector<int>{500001}));
    EXPECT_EQ(m_p.foundInvObjects, (std::vector<int>{500001, 500002}));
    EXPECT_TRUE(m_p.IsItemInInventory(500001));
    EXPECT_FALSE(m_p.IsItemInInventory(500002));  // not in the panel
    EXPECT_EQ(m_p.GetLastInventoryItem(), a);

    m_p.AddItemAmount(500001, 2);
    m_p.MarkItemUsed(500001);
    m_p.MarkItemUsed(500001);
    EXPECT_EQ(m_p.usedInvObjects, (std::vector<int>{500001}));
    // -1 means that there is no entry, which differs from an amount of 0.
    EXPECT_EQ(m_p.GetItemAmount(500001), -1);  // using an object drops its amount

    m_p.RemoveItem(500001);
    EXPECT_FALSE(m_p.IsItemFound(500001));
    EXPECT_FALSE(m_p.IsItemUsed(500001));
}

// Adding 0 creates no entry. A negative stored amount counts as 0 before the addition, so -4 plus
// 1 gives 1 and not -3.
TEST_F(PlayerProfileTest, AmountsAddUpFromZero)
{
    m_p.AddItemAmount(7, 0);
    EXPECT_EQ(m_p.GetItemAmount(7), -1);
    m_p.AddItemAmount(7, 2);
    m_p.AddItemAmount(7, 3);
    EXPECT_EQ(m_p.GetItemAmount(7), 5);
    m_p.invAmount.push_back({8, -4});
    m_p.AddItemAmount(8, 1);
    EXPECT_EQ(m_p.GetItemAmount(8), 1);
}

// Used objects are left out of the panel, while one not yet found stays in. The hider is called
// with group and id for objects that are found or used, so object 3 keeps its window. What the
// panel held before is replaced.
TEST_F(PlayerProfileTest, RebuildingThePanelHidesTakenPickUpWindows)
{
    std::vector<std::pair<int, int>> hidden;
    cPlayerProfile::SetPickupWindowHider([&](int group, int window) { hidden.push_back({group, window}); });
    cInventoryObject* used = Item(1, 100);
    cInventoryObject* found = Item(2, 200);
    cInventoryObject* notFound = Item(3, 300);
    m_p.inventoryList = {used, found, notFound};
    m_p.foundInvObjects = {1, 2};
    m_p.usedInvObjects = {1};
    m_p.panelList = {used};
    m_p.RebuildInventoryPanel();
    EXPECT_EQ(Ids(m_p.panelList), (std::vector<int>{2, 3}));
    EXPECT_EQ(hidden, (std::vector<std::pair<int, int>>{{100, 1}, {200, 2}}));
}

// The object is found by its icon path without regard to case. It leaves the panel but stays in
// the inventory list, and restoring adds it to the panel again. A path that matches nothing, or
// null, leaves nothing held.
TEST_F(PlayerProfileTest, SnapshotTakesTheHeldObjectAndRestoreBringsItBack)
{
    cInventoryObject* a = Item(500001, 1);
    cInventoryObject* b = Item(500002, 1);
    m_p.AddToInventory(a, true);
    m_p.AddToInventory(b, true);
    m_p.SnapshotInventory(L"DATA/INVENTORY/ITEM500002.PNG");
    EXPECT_EQ(m_p.GetHeldItem(), b);
    EXPECT_EQ(Ids(m_p.panelList), (std::vector<int>{500001}));
    EXPECT_EQ(Ids(m_p.inventoryList), (std::vector<int>{500001, 500002}));
    m_p.RestoreInventory();
    EXPECT_EQ(Ids(m_p.panelList), (std::vector<int>{500001, 500002}));
    m_p.SnapshotInventory(L"no such icon");
    EXPECT_EQ(m_p.GetHeldItem(), nullptr);
    m_p.SnapshotInventory(nullptr);
    EXPECT_EQ(m_p.GetHeldItem(), nullptr);
    m_p.SnapshotInventory(L"data/inventory/item500001.png");
    m_p.ClearHeldItem();
    EXPECT_EQ(m_p.GetHeldItem(), nullptr);
}

// Component and group together form the key. The third call therefore overwrites the first entry
// in place, and the entry for group 103001 is untouched.
TEST_F(PlayerProfileTest, ObjectStatesKeepOneEntryPerComponentAndGroup)
{
    m_p.SaveObjectState(5, 103000, true, true, 1.0f);
    m_p.SaveObjectState(5, 103001, true, true, 1.0f);
    m_p.SaveObjectState(5, 103000, false, true, 0.25f);
    ASSERT_EQ(m_p.objectStates.size(), 2u);
    EXPECT_EQ(m_p.objectStates[0], (cPlayerProfile::sObjectState{5, 103000, false, true, 0.25f}));
    EXPECT_EQ(m_p.FindObjectState(6, 103000), nullptr);
}

// The second argument is a bit number: for recipe 4, bits 0 and 1 give 1 + 2 = 3, and setting bit
// 0 twice changes nothing.
TEST_F(PlayerProfileTest, RecipesByFlagBits)
{
    const std::string xml =
        "<recipedb><recipe><index>4</index></recipe><recipe><index>9</index></recipe>"
        "<recipe><index>11</index></recipe></recipedb>";
    cRecipeDatabase db;
    ASSERT_TRUE(db.Load(WidePath(m_dir.Write("recipes.xml", xml))));

    m_p.SetRecipeFlag(4, 0);
    m_p.SetRecipeFlag(9, 1);
    m_p.SetRecipeFlag(11, 0);
    m_p.SetRecipeFlag(4, 0);
    m_p.SetRecipeFlag(4, 1);
    EXPECT_EQ(m_p.discoveredRecipes,
              (std::vector<cPlayerProfile::sRecipeEntry>{{4, 3}, {9, 2}, {11, 1}}));
    EXPECT_TRUE(m_p.TestRecipeFlag(9, 1));
    EXPECT_FALSE(m_p.TestRecipeFlag(9, 0));

    m_p.lastViewedRecipeIndexInList = 5;
    // Finishing a recipe takes it out of the open ones and sets the last viewed position back to
    // 0. Recipes 9 and 11 remain, at positions 0 and 1.
    m_p.MarkRecipeDone(4);
    EXPECT_EQ(m_p.lastViewedRecipeIndexInList, 0);
    EXPECT_EQ(m_p.CountOpenRecipes(), 2);
    EXPECT_EQ(m_p.GetOpenRecipeIndex(11), 1);
    // A recipe that is no longer open also yields 0, so this result alone does not show that it is
    // the first open one.
    EXPECT_EQ(m_p.GetOpenRecipeIndex(4), 0);
    ASSERT_NE(m_p.GetOpenRecipe(0, db), nullptr);
    EXPECT_EQ(m_p.GetOpenRecipe(0, db)->index, 9);
    EXPECT_EQ(m_p.GetOpenRecipe(1, db)->index, 11);
    EXPECT_EQ(m_p.GetOpenRecipe(2, db), nullptr);
    EXPECT_EQ(m_p.GetOpenRecipe(3, db), nullptr);
    EXPECT_EQ(m_p.GetOpenRecipe(-1, db), nullptr);
    m_p.ClearDiscoveredRecipes();
    EXPECT_EQ(m_p.CountOpenRecipes(), 0);
}

// Repeating the same move changes nothing, so the previous scene stays -1 until a different move
// pushes scene 3 back.
TEST_F(PlayerProfileTest, TravelRemembersTheLastTwoMoves)
{
    m_p.RecordTravel(3, 110066).RecordTravel(3, 110066);
    EXPECT_EQ(m_p.lastScene, 3);
    EXPECT_EQ(m_p.prevLastScene, -1);
    m_p.RecordTravel(4, 110068);
    EXPECT_EQ(m_p.lastScene, 4);
    EXPECT_EQ(m_p.lastSceneEvent, 110068);
    EXPECT_EQ(m_p.prevLastScene, 3);
    EXPECT_EQ(m_p.prevLastSceneEvent, 110066);
    EXPECT_EQ(m_log.ErrorsFrom("cPlayerProfile.cpp"), 0);
    // Negative numbers are logged as errors but still recorded. The expected log text contains
    // fixed line numbers, so the test fails if the logged numbers change.
    m_p.RecordTravel(-1, -2);
    EXPECT_NE(m_log.Text().find("cPlayerProfile.cpp, on line:2408"), std::string::npos);
    EXPECT_NE(m_log.Text().find("cPlayerProfile.cpp, on line:2413"), std::string::npos);
    EXPECT_EQ(m_p.lastScene, -1);
}

// Revealing sets bit 3 (8) and visiting sets bit 1 (2). A visited scene already counts as
// revealed, so its flag stays 2; a fresh one goes from 0 to 8 and then to 10. The return value
// tells whether anything changed.
TEST_F(PlayerProfileTest, MapMarksPostAStateChangeEvenWhenNothingChanges)
{
    cSceneRecord& r = m_p.GetSceneRecord(6);
    r.map_sceneDiscoveredFlag = 2;  // visited on the map
    EXPECT_FALSE(r.MarkMapRevealed());
    EXPECT_EQ(r.map_sceneDiscoveredFlag, 2);
    EXPECT_FALSE(r.MarkMapVisited());
    cSceneRecord& fresh = m_p.GetSceneRecord(7);
    EXPECT_TRUE(fresh.MarkMapRevealed());
    EXPECT_EQ(fresh.map_sceneDiscoveredFlag, 8);
    EXPECT_FALSE(fresh.MarkMapRevealed());
    EXPECT_TRUE(fresh.MarkMapVisited());
    EXPECT_EQ(fresh.map_sceneDiscoveredFlag, 10);
    fresh.SetMapInterest(31);
    fresh.SetMapInterest(2);
    fresh.ClearMapInterest(2);
    EXPECT_EQ(fresh.map_sceneDiscoveredInterests, INT_MIN);
    // Eight calls were made, five marks and three interest changes, and each posts one event even
    // if it changed nothing. Setting the flag directly posts none.
    EXPECT_EQ(Posted(), (std::vector<std::pair<int, int>>(8, {EVT_SCENE_STATE_CHANGED, -1})));
}

// Scene 5 links back to 4 and forward to the locations that name 5 as their previous index. Only
// revealed or visited scenes count: 7 has no flag and 8 has the wrong bit. 120 lies outside the
// records, and the second entry for 5 does not remove its link to 4.
TEST_F(PlayerProfileTest, MapLinksFollowThePreviousIndexBothWays)
{
    const std::string xml =
        "<mapdb>"
        "<location><index>5</index><previndex>4</previndex></location>"
        "<location><index>6</index><previndex>5</previndex></location>"
        "<location><index>7</index><previndex>5</previndex></location>"
        "<location><index>5</index></location>"
        "<location><index>8</index><previndex>5</previndex></location>"
        "<location><index>120</index><previndex>5</previndex></location>"
        "</mapdb>";
    cMapDatabase map;
    ASSERT_TRUE(map.Load(WidePath(m_dir.Write("map.xml", xml))));
    m_p.GetSceneRecord(4).map_sceneDiscoveredFlag = 2;
    m_p.GetSceneRecord(6).map_sceneDiscoveredFlag = 8;
    m_p.GetSceneRecord(8).map_sceneDiscoveredFlag = 4;  // neither bit 1 nor bit 3
    std::vector<int> links;
    m_p.CollectMapLinks(5, links, map);
    EXPECT_EQ(links, (std::vector<int>{4, 6}));
}

// A number outside 0 to 99 logs an error and gets a spare record that is cleared on each request,
// so the 5 written first is gone later. Four such calls come before the count is checked.
TEST_F(PlayerProfileTest, SceneNumbersOutsideTheRecordsGetASpareRecord)
{
    m_p.GetSceneRecord(100).bits = 5;
    m_p.MarkSceneVisited(-1);
    EXPECT_FALSE(m_p.IsSceneVisited(250));
    EXPECT_EQ(m_p.GetSceneRecord(100).bits, 0);
    EXPECT_EQ(m_log.ErrorsFrom("cPlayerProfile.cpp"), 4);
    m_p.MarkSceneVisited(99);
    EXPECT_TRUE(m_p.IsSceneVisited(99));
    // Here a bad number gives null instead of the spare record, so callers have to check the
    // pointer.
    EXPECT_EQ(m_p.GetSceneStateBits(100), nullptr);
    EXPECT_EQ(m_p.GetSceneStateBits(99), &m_p.sceneRecords[99].bits);
}

// A copy has its own lists and scene records, so changes to it leave the original alone. The
// inventory entries are pointers, and both profiles refer to the same catalogue object.
TEST_F(PlayerProfileTest, CopiesShareCatalogueObjectsButNotLists)
{
    cInventoryObject* a = Item(500001, 1);
    m_p.AddToInventory(a, true);
    m_p.GetSceneRecord(3).activeItems = {1};
    cPlayerProfile copy = m_p;
    copy.GetSceneRecord(3).activeItems.push_back(2);
    copy.MarkItemUsed(500001);
    EXPECT_EQ(m_p.GetSceneRecord(3).activeItems.size(), 1u);
    EXPECT_FALSE(m_p.IsItemUsed(500001));
    EXPECT_EQ(copy.inventoryList[0], a);
}

} // namespace
