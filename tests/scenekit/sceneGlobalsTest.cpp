/*
 * Pins the starting contents of the state and constant tables that scenes reach through accessor
 * functions. Containers must start empty, timers idle and mesh snapshots blank, while the numeric
 * tables must match the literals written here. The accessors return objects that outlive a single
 * test, so a test that stores something has to clear it again. Tables are compared row by row in
 * order, so reordering one fails even if its values are unchanged.
 */
#include "Engine/dev/core/cEventTimer.h"
#include "game/scenekit/sceneGlobals/Scene11Globals.h"
#include "game/scenekit/sceneGlobals/Scene12Globals.h"
#include "game/scenekit/sceneGlobals/Scene13Globals.h"
#include "game/scenekit/sceneGlobals/Scene14Globals.h"
#include "game/scenekit/sceneGlobals/Scene19Globals.h"
#include "game/scenekit/sceneGlobals/Scene20Globals.h"
#include "game/scenekit/sceneGlobals/Scene22Globals.h"
#include "game/scenekit/sceneGlobals/Scene2Globals.h"
#include "game/scenekit/sceneGlobals/Scene3Globals.h"
#include "game/scenekit/sceneGlobals/Scene43Globals.h"
#include "game/scenekit/sceneGlobals/Scene45Globals.h"
#include "game/scenekit/sceneGlobals/Scene4Globals.h"
#include "game/scenekit/sceneGlobals/Scene54Globals.h"
#include "game/scenekit/sceneGlobals/Scene56Globals.h"
#include "game/scenekit/sceneGlobals/Scene5Globals.h"
#include "game/scenekit/sceneGlobals/Scene60Globals.h"
#include "game/scenekit/sceneGlobals/Scene63Globals.h"
#include "game/scenekit/sceneGlobals/Scene67Globals.h"
#include "game/scenekit/sceneGlobals/Scene6Globals.h"
#include "game/scenekit/sceneGlobals/Scene71Globals.h"
#include "game/scenekit/sceneGlobals/Scene82Globals.h"
#include "game/scenekit/sceneGlobals/Scene83Globals.h"
#include "game/scenekit/sceneGlobals/Scene84Globals.h"
#include "game/scenekit/sceneGlobals/Scene86Globals.h"
#include "game/scenekit/sceneGlobals/Scene89Globals.h"
#include "game/scenekit/sceneGlobals/Scene8Globals.h"
#include "game/scenekit/sceneGlobals/Scene9Globals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(sceneGlobalsTest, ContainersStartEmptyAndKeepWhatTheSceneStores)
{
    // Pointers are kept so that the maps themselves are examined, not copies; the name only labels
    // a failure.
    const std::vector<std::pair<std::string, const tSceneMap*>> maps = {
        {"2", &cScene2Map()},   {"3", &cScene3Map()},   {"4", &cScene4Map()},
        {"5", &cScene5Map()},    {"6", &cScene6Map()},   {"8", &cScene8Map()},
        {"11", &cScene11Map()},  {"12", &cScene12Map()}, {"13", &cScene13Map()}, {"14", &cScene14Map()},
        {"20", &cScene20Map()},  {"22", &cScene22Map()}, {"43", &cScene43Map()}, {"54", &cScene54Map()},
        {"56", &cScene56Map()},  {"63", &cScene63Map()}, {"67", &cScene67Map()}, {"82", &cScene82Map()},
        {"83", &cScene83Map()},  {"84", &cScene84Map()},
    };
    for (const auto& [name, map] : maps)
        EXPECT_TRUE(map->empty()) << "scene " << name;
    EXPECT_TRUE(cScene45Map().empty());
    for (const tSceneList* list : {&cScene71List1(), &cScene71List2(), &cScene71List3(), &cScene71List4(),
                                   &cScene89List()})
        EXPECT_TRUE(list->empty());
    EXPECT_TRUE(cScene83Vector().empty());
    EXPECT_TRUE(cScene84Vector().empty());

    // State lives on across visits: the same object every time.
    cScene11Map()[3] = 7;
    // The value was stored through one call and is read through another, so an accessor returning
    // a new map each time would fail here.
    EXPECT_EQ(cScene11Map().at(3), 7);
    EXPECT_EQ(&cScene11Map(), &cScene11Map());
    // The map lives as long as the process; left filled, it would break the emptiness check above
    // when the tests are repeated in one run.
    cScene11Map().clear();
}

TEST(sceneGlobalsTest, ScalarsRecordsAndTables)
{
    // One float with the label to print if it is off, which lets values from many different
    // accessors share a single loop.
    struct Value {
        const char* name;
        float actual, expected;
    };
    const sScene19Params& p19 = cScene19Params();
    // In both rectangles top is smaller than bottom, so y grows downward: scene 20's is 889 - 136
    // = 753 wide and 613 - 114 = 499 high. The five offsets of scene 71 fall in equal steps of
    // 0.1014, for example 0.2248 - 0.1234.
    const Value values[] = {
        {"19 v0", p19.values[0], -0.105f},     {"19 v1", p19.values[1], -0.08f},
        {"19 v2", p19.values[2], 0.51f},       {"19 v3", p19.values[3], 0.9f},
        {"19 v4", p19.values[4], 3.0f},        {"19 sixth", p19.sixth, 3.0f},
        {"19 seventh", p19.seventh, 0.007f},   {"19 A", cScene19DerivedA(), 2.25f},
        {"19 B", cScene19DerivedB(), 0.125f},  {"20 left", cScene20Rect().left, 136.0f},
        {"20 top", cScene20Rect().top, 114.0f}, {"20 right", cScene20Rect().right, 889.0f},
        {"20 bottom", cScene20Rect().bottom, 613.0f}, {"83 left", cScene83Rect().left, 222.0f},
        {"83 top", cScene83Rect().top, 62.0f}, {"83 right", cScene83Rect().right, 790.0f},
        {"83 bottom", cScene83Rect().bottom, 590.0f}, {"6 x", cScene6Point().x, 759.0f},
        {"6 y", cScene6Point().y, 78.0f},      {"71 0", cScene71Offsets()[0], 0.2248f},
        {"71 1", cScene71Offsets()[1], 0.1234f}, {"71 2", cScene71Offsets()[2], 0.022f},
        {"71 3", cScene71Offsets()[3], -0.0794f}, {"71 4", cScene71Offsets()[4], -0.1808f},
    };
    for (const Value& v : values)
        EXPECT_NEAR(v.actual, v.expected, 1e-5f) << v.name;
    // Integers and the flag do not fit the float table and are compared exactly.
    EXPECT_EQ(p19.first, 11000);
    EXPECT_EQ(p19.second, 11000);
    EXPECT_FALSE(p19.flag);

    const float params60[4][3] = {{0.6f, 2.0f, 5.0f}, {0.3f, 2.5f, 6.0f}, {0.5f, 1.0f, 3.0f}, {0.1f, 3.0f, 4.0f}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(cScene60Params()[i][k], params60[i][k]);

    // Asking for the timer must not start it.
    EXPECT_FALSE(cScene22EventTimer().IsRunning());
    EXPECT_EQ(cScene9Timers().size(), 6u);
    EXPECT_EQ(kScene14ButterflyCount, 303);
    EXPECT_EQ(kScene56SparkleCountA, 36);
    EXPECT_EQ(kScene56SparkleCountB, 158);

    // The three arrays differ in length, which is checked below, but share an element type, so
    // pointers to their first elements can go through one loop. Only that first element is
    // examined.
    for (const auto* snapshots : {cScene2MeshSnapshots().data(), cScene83MeshSnapshots().data(),
                                  cScene84MeshSnapshots().data()}) {
        EXPECT_EQ(snapshots->mesh, nullptr);
        // Index 255 requires room for at least 256 vertices, and its zero shows that the array is
        // cleared that far.
        EXPECT_FLOAT_EQ(snapshots->vertices[255].z, 0.0f);
    }
    EXPECT_EQ(cScene2MeshSnapshots().size(), 6u);
    EXPECT_EQ(cScene83MeshSnapshots().size(), 3u);
    EXPECT_EQ(cScene84MeshSnapshots().size(), 20u);
}

TEST(sceneGlobalsTest, StartPointsOfScene5)
{
    // Columns are id, x and y. The ids are not continuous: after 3067 comes 3071, so a row cannot
    // be found by subtracting the first id.
    const int expected[15][3] = {{3066, 786, 324}, {3067, 784, 324}, {3071, 176, 361}, {3072, 196, 352},
                                 {3073, 198, 351}, {3074, 202, 349}, {3075, 193, 347}, {3076, 182, 361},
                                 {3077, 194, 352}, {3078, 193, 351}, {3079, 189, 349}, {3080, 198, 347},
                                 {3081, 311, 315}, {3082, 342, 288}, {3083, 247, 270}};
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(cScene5StartPoints()[i].id, expected[i][0]);
        // Whole numbers of this size are exact as floats, so the cast loses nothing.
        EXPECT_FLOAT_EQ(cScene5StartPoints()[i].point.x, static_cast<float>(expected[i][1]));
        EXPECT_FLOAT_EQ(cScene5StartPoints()[i].point.y, static_cast<float>(expected[i][2]));
    }
}

TEST(sceneGlobalsTest, CoordinatesOfScene9AndPartTablesOfScene86)
{
    // With x = 0.3 the four values are -0.3, 0.7, 0.3 and 1.3. Each is used by two entries that
    // lie 12 apart, such as 23 and 35.
    const float x = 0.3f;
    const std::pair<int, float> coords[8] = {{23, -x}, {35, -x}, {30, 1 - x}, {42, 1 - x},
                                             {37, x},  {49, x},  {44, x + 1}, {56, x + 1}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(cScene9Coords()[i].entry, coords[i].first);
        EXPECT_FLOAT_EQ(cScene9Coords()[i].value, coords[i].second);
    }

    // These six scales are a separate table from the seven triples below and do not always agree
    // with them: the third row here is 1.3, 1.3 where the other has 1.9 * B, 0.7.
    const float scales[6][3] = {{1.12f, 1.3f, 0.3f},   {1.33f, 0.7f, 0.27f}, {1.3f, 1.3f, 0.255f},
                                {1.3f, 1.3f, 0.31f},   {0.79f, 0.81f, 0.278f}, {1.105f, 1.51f, 0.27f}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(cScene86PartScales()[i].x, scales[i][0]);
        EXPECT_FLOAT_EQ(cScene86PartScales()[i].y, scales[i][1]);
        EXPECT_FLOAT_EQ(cScene86PartScales()[i].z, scales[i][2]);
    }
    // A multiplies every offset, while B halves only the x scale of the five middle rows: the
    // second row's x is 1.33 * 0.5 = 0.665. The first and last rows are the same and keep their
    // full x of 1.12.
    const float A = 0.59f, B = 0.5f;
    const float offsets[7][4] = {{-0.01203f, 0.0436f, 0.06164f, 0.05563f},  {0.01654f, 0.05112f, 0.07067f, 0.02406f},
                                 {0.05413f, 0.0421f, -0.04661f, 0.0436f},   {-0.07367f, 0.02706f, 0.06164f, 0.03608f},
                                 {-0.004511f, 0.05413f, -0.06164f, 0.04059f}, {-0.07169f, 0.04821f, 0.03104f, 0.0497f},
                                 {-0.01203f, 0.0436f, 0.06164f, 0.05563f}};
    const float triples[7][3] = {{1.12f, 1.3f, 0.3f},          {1.33f * B, 0.7f, 0.27f},   {1.9f * B, 0.7f, 0.255f},
                                 {1.3f * B, 1.3f, 0.31f},      {0.79f * B, 0.81f, 0.278f}, {1.105f * B, 1.51f, 0.27f},
                                 {1.12f, 1.3f, 0.3f}};
    for (int i = 0; i < 7; ++i) {
        // Names the row in a failure, as the checks below print only the expressions and values.
        SCOPED_TRACE(i);
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(cScene86PartOffsets()[i].offsets[k], offsets[i][k] * A);
        EXPECT_FLOAT_EQ(cScene86PartOffsets()[i].scale.x, triples[i][0]);
        EXPECT_FLOAT_EQ(cScene86PartOffsets()[i].scale.y, triples[i][1]);
        EXPECT_FLOAT_EQ(cScene86PartOffsets()[i].scale.z, triples[i][2]);
    }
}

} // namespace
