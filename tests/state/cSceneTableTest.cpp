/*
 * Pins down which scene numbers the table holds, how their ids follow from the number, and what
 * the lookups return. The tests walk cSceneTable::Rows() for rules that hold over a range, then
 * compare selected rows with literal values. Lookups are checked by address, so they must point
 * into the same storage that Rows() hands out. A new scene or a changed id needs a matching change
 * in these expectations.
 */
#include "Engine/dev/core/eventIds.h"
#include "game/state/cSceneTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(SceneTable, HoldsScenes1To71And80To98AndTheIntroMovieOnce)
{
    std::set<int> scenes;
    // insert returns false in second for a number already present, so a duplicate row fails here;
    // the set comparison at the end could not see it.
    for (const sSceneTableRow& row : cSceneTable::Rows())
        EXPECT_TRUE(scenes.insert(row.scene).second) << row.scene;
    std::set<int> expected{cSceneTable::kIntroMovie};
    for (int n = 1; n <= 71; ++n)
        expected.insert(n);
    for (int n = 80; n <= 98; ++n)
        expected.insert(n);
    // Comparing whole sets works both ways: a missing scene fails, and so does a surplus one.
    EXPECT_EQ(scenes, expected);
}

TEST(SceneTable, EveryRowFollowsTheIdRulesOfItsRange)
{
    for (const sSceneTableRow& row : cSceneTable::Rows()) {
        SCOPED_TRACE(row.className);
        const int n = row.scene;
        // Up to scene 59 the goto and switch ids run in pairs: scene 15 has 110060 + 30 = 110090
        // and then 110091. Scene 60 already leaves this rule with 119176, where the formula would
        // give 110180.
        if (n >= 1 && n <= 59) {
            EXPECT_EQ(row.cartridgeId, 110000 + n);
            EXPECT_EQ(row.gotoEvent, 110060 + 2 * n);
            EXPECT_EQ(row.switchEvent, 110061 + 2 * n);
            EXPECT_EQ(row.gotoEvent, GotoSceneEvent(n));
            EXPECT_EQ(row.switchEvent, SwitchSceneEvent(n));
        }
        // The entered id is held to its helper up to scene 63, four scenes further than the goto
        // and switch ids.
        if (n >= 1 && n <= 63) {
            EXPECT_EQ(row.enteredEvent, SceneEnteredEvent(n));
        }
        // Here each scene takes three ids in a row: scene 96 has 107682 + 3 * 16 = 107730, then
        // 107731 and 107732, and cartridge 102126.
        if (n >= 80 && n <= 96) {
            EXPECT_EQ(row.gotoEvent, 107682 + 3 * (n - 80));
            EXPECT_EQ(row.switchEvent, row.gotoEvent + 1);
            EXPECT_EQ(row.enteredEvent, row.gotoEvent + 2);
            EXPECT_EQ(row.cartridgeId, 102030 + n);
        }
        if (n >= 1 && n <= 98) {
            EXPECT_EQ(std::string(row.className), "cScene" + std::to_string(n));
        }
        // Every scene row is found by each of its keys, and its number maps to its request.
        EXPECT_EQ(cSceneTable::FindScene(n), &row);
        EXPECT_EQ(cSceneTable::FindByGoto(row.gotoEvent), &row);
        EXPECT_EQ(cSceneTable::FindBySwitch(row.switchEvent), &row);
        EXPECT_EQ(cSceneTable::FindByEntered(row.enteredEvent), &row);
        if (n != cSceneTable::kIntroMovie) {
            EXPECT_EQ(cSceneTable::SceneNumberToTravelEvent(n), row.gotoEvent);
        }
    }
}

TEST(SceneTable, NoIdServesTwoPurposes)
{
    std::set<int> events;
    std::set<int> cartridges;
    for (const sSceneTableRow& row : cSceneTable::Rows()) {
        // The three kinds of event share one set, so a goto id equal to another scene's entered id
        // fails as well. Cartridge ids have their own set and are not compared with events.
        for (int id : {row.gotoEvent, row.switchEvent, row.enteredEvent})
            EXPECT_TRUE(events.insert(id).second) << id;
        EXPECT_TRUE(cartridges.insert(row.cartridgeId).second) << row.cartridgeId;
    }
    // The shell's cartridges are not scene ids.
    for (int shell : {102098, 102099, 102100, 102101, 102102, 102103, 102104, 107425})
        EXPECT_EQ(cartridges.count(shell), 0u) << shell;
}

TEST(SceneTable, TheIrregularRowsAreAsListed)
{
    struct Case {
        int scene;
        int cartridge, go, sw, entered;
        eSceneKind kind;
    };
    // Literals are needed because some rows fit no common step: in scene 66 the switch id is 11
    // above the goto id, not 1. Scenes 15, 44 and 52 do follow the formulas; for them the kind is
    // what this list adds.
    const Case cases[] = {
        {cSceneTable::kIntroMovie, 107981, 107983, 107984, 107985, eSceneKind::kCartridge},
        {15, 110015, 110090, 110091, 116419, eSceneKind::kDataDriven},
        {44, 110044, 110148, 110149, 116448, eSceneKind::kHiddenObject},
        {52, 110052, 110164, 110165, 116456, eSceneKind::kHOGame},
        {60, 119059, 119176, 119177, 116464, eSceneKind::kCartridge},
        {64, 1190620, 1191820, 1191830, 1164670, eSceneKind::kDataDriven},
        {65, 119064, 1101740, 1101750, 1164680, eSceneKind::kHiddenObject},
        {66, 119065, 1101741, 1101752, 1164681, eSceneKind::kCartridge},
        {67, 1190650, 11017410, 11017520, 11646810, eSceneKind::kCartridge},
        {68, 102105, 107657, 107658, 107659, eSceneKind::kCartridge},
        {71, 1190651, 11017411, 11017521, 11646811, eSceneKind::kCartridge},
        {97, 1190653, 11646830, 11646831, 11646832, eSceneKind::kHiddenObject},
        {98, 1190654, 11646850, 11646851, 11646852, eSceneKind::kDataDriven},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const sSceneTableRow* row = cSceneTable::FindScene(c.scene);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->cartridgeId, c.cartridge);
        EXPECT_EQ(row->gotoEvent, c.go);
        EXPECT_EQ(row->switchEvent, c.sw);
        EXPECT_EQ(row->enteredEvent, c.entered);
        EXPECT_EQ(row->kind, c.kind);
    }
}

TEST(SceneTable, NumbersWithoutASceneMapToRequestsNoSceneAnswers)
{
    struct Case {
        int scene;
        int request;
    };
    // Number 0 gives 110060, which is 110060 + 2 * n at n = 0, though there is no scene 0. The
    // numbers 74, 75, 79, 99 and -1 fall back to 110062, the request of scene 1. The last five
    // entries have a scene and give its own goto id.
    const Case cases[] = {{0, 110060},  {72, 107734}, {73, 11017412}, {74, 110062}, {75, 110062},
                          {79, 110062}, {99, 110062}, {-1, 110062},   {1, 110062},  {40, 110140},
                          {80, 107682}, {96, 107730}, {63, 119182}};
    for (const Case& c : cases) {
        EXPECT_EQ(cSceneTable::SceneNumberToTravelEvent(c.scene), c.request) << c.scene;
        const bool hasScene = (c.scene >= 1 && c.scene <= 71) || (c.scene >= 80 && c.scene <= 98);
        EXPECT_EQ(cSceneTable::FindScene(c.scene) != nullptr, hasScene) << c.scene;
    }
    // The mapping yields these for 0, 72 and 73, but no row carries them, so the lookup must give
    // null. 110062 is not among them because scene 1 answers it.
    for (int orphan : {110060, 107734, 11017412})
        EXPECT_EQ(cSceneTable::FindByGoto(orphan), nullptr) << orphan;
}

} // namespace
