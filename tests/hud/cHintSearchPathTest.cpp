#include "game/hud/cHintSearchPath.h"

#include <gtest/gtest.h>

namespace {

TEST(HintSearchPath, TheFirstStepOfAChainIsTheSceneNextToTheOrigin)
{
    // A - B - C: asked from A, C has the hint, so the arrow leads to B.
    cHintSearchPath path;
    path.Reset(1);
    ASSERT_TRUE(path.Append(1, 2));
    ASSERT_TRUE(path.Append(2, 3));
    EXPECT_EQ(path.FirstStepTowards(3).scene, 2);
    EXPECT_EQ(path.FirstStepTowards(2).scene, 2);
}

TEST(HintSearchPath, LinksSurviveTheListGrowingPastItsFirstRoom)
{
    cHintSearchPath path;
    path.Reset(0);
    // A long chain 0-1-2-...-49 and then many repeated leaves, well over the first room.
    for (int s = 1; s < 50; ++s)
        ASSERT_TRUE(path.Append(s - 1, s));
    for (int i = 0; i < 3 * cHintSearchPath::kInitialRoom; ++i)
        ASSERT_TRUE(path.Append(49, 60 + i % 30));
    EXPECT_GT(path.Entries().size(), static_cast<size_t>(cHintSearchPath::kInitialRoom));
    EXPECT_EQ(path.FirstStepTowards(75).scene, 1);
    EXPECT_EQ(path.FirstStepTowards(75).errorLine, 0);
}

TEST(HintSearchPath, Failures)
{
    cHintSearchPath path;
    EXPECT_EQ(path.FirstStepTowards(3).errorLine, 3754);
    path.Reset(1);
    EXPECT_FALSE(path.Append(9, 2)); // scene 9 was never reached
    EXPECT_EQ(path.FirstStepTowards(7).errorLine, 3769);
    EXPECT_EQ(path.FirstStepTowards(1).errorLine, 3802); // the origin itself has no first step

    // A chain longer than the climb limit.
    path.Reset(0);
    for (int s = 1; s <= cHintSearchPath::kMaxClimb + 5; ++s)
        path.Append(s - 1, s);
    EXPECT_EQ(path.FirstStepTowards(cHintSearchPath::kMaxClimb + 5).errorLine, 3782);
}

} // namespace
