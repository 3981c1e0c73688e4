/*
 * Checks the table that binds script words to the integers the code uses for groups, events, items
 * and scene travel. The first two tests look names up through PlaythroughCodeNames(): a sample of
 * each kind, then one name built from every row of the built-in inventory table. The last test
 * walks PlaythroughCodeNameRows() instead, because the rows can show a name that is listed twice.
 */
#include "game/app/playthrough/playthroughCodeNames.h"

#include "Engine/dev/Vazaruvaru/cInventoryObjectManager.h"
#include "Engine/dev/core/eventIds.h"
#include "game/app/cFramework.h"
#include "game/hud/cRewardWindow.h"
#include "game/scenekit/sceneIds.h"
#include "game/scenes/scene01/cScene1.h"
#include "game/scenes/scene05/cScene5.h"
#include "game/scenes/scene18/cScene18.h"
#include "game/screens/cOptionsPage.h"
#include "game/screens/mainPage.h"
#include "game/state/cSceneTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

namespace {

struct Bound {
    const char* name;
    int value;
};

// One name of every kind of the rule, with the value the code gives it.
TEST(PlaythroughCodeNames, BindEachKindOfNameToTheCodesValue)
{
    // Nearly every expected value is taken from the code's own constants, so renumbering one moves
    // both sides together. ITEM_KNIFE is the exception: its 500008 is written out, so giving that
    // item another id fails here.
    const Bound cases[] = {
        {"S18_DOOR_GROUP", cScene18::kDoorGroup},
        {"S18_GUID", cScene18::kGuid},
        {"S01_COLLECTIBLE_1", ScenePrivateEvent(1, cScene1::kCollectible1)},
        {"S05_LOCATION", SceneGroupId(5, cScene5::kLocation)},
        {"OPTIONS_PAGE_GROUP", cOptionsPage::kGroup},
        {"REWARD_WINDOW_GROUP", cRewardWindow::kGroup},
        {"FRAMEWORK_CURTAIN_GROUP", cFramework::kCurtainGroup},
        {"MAIN_PAGE_GROUP", kMainPageGroup},
        {"HUD_MAIN_GROUP", kHudMainGroup},
        {"EVT_BACK", EVT_BACK},
        {"EVT_ZOOM_CLOSE", EVT_ZOOM_CLOSE},
        {"ITEM_KNIFE", 500008},
        {"ITEM_MACHETE_DULL", cScene18::kDullMachete},
        {"GOTO_SCENE_18", cSceneTable::SceneNumberToTravelEvent(18)},
        {"GOTO_SCENE_67", cSceneTable::SceneNumberToTravelEvent(67)},
        {"GOTO_SCENE_98", cSceneTable::SceneNumberToTravelEvent(98)},
    };
    const auto& names = PlaythroughCodeNames();
    for (const Bound& c : cases) {
        const auto it = names.find(c.name);
        // A missing name has to end the test here, since the next line dereferences the iterator.
        ASSERT_NE(it, names.end()) << c.name;
        EXPECT_EQ(it->second, c.value) << c.name;
    }
}

// Every item of the bag's table is named, so a script can take any of them.
TEST(PlaythroughCodeNames, NameEveryBagItem)
{
    const auto& names = PlaythroughCodeNames();
    for (const sInventoryItemRow& item : GetBuiltInInventoryItems()) {
        std::string name = "ITEM_";
        // Only letter case changes, so an item called rope is looked up as ITEM_ROPE. The cast
        // keeps toupper away from negative char values, for which it is undefined.
        for (const char* c = item.name; *c; ++c)
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        const auto it = names.find(name);
        ASSERT_NE(it, names.end()) << name;
        EXPECT_EQ(it->second, item.id) << name;
    }
}

// A name is bound once, and is a word a script can write.
TEST(PlaythroughCodeNames, AreUniqueScriptWords)
{
    std::set<std::string> seen;
    // The set's insert reports false from the second appearance of a name on.
    for (const auto& [name, value] : PlaythroughCodeNameRows()) {
        EXPECT_TRUE(seen.insert(name).second) << name << " is bound twice";
        ASSERT_FALSE(name.empty());
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0]))) << name;
        for (const char c : name) {
            const auto u = static_cast<unsigned char>(c);
            EXPECT_TRUE(std::isupper(u) || std::isdigit(u) || c == '_') << name;
        }
    }
}

} // namespace
