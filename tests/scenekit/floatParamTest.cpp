#include "game/scenekit/floatParam.h"

#include <gtest/gtest.h>

namespace {

// Scene 56 posts 176005 with the fade time 0.5 s or 1.5 s; scene 67 moves its jaw in 187035's
// seconds.
static_assert(FloatToParam(0.5f) == 0x3F000000);
static_assert(ParamToFloat(FloatToParam(1.5f)) == 1.5f);

TEST(FloatParam, DurationsComeBackBitForBit)
{
    for (float seconds : {0.0f, 0.3f, 0.5f, 1.1f, 1.5f, 2.273f, 1e-7f}) {
        const int param = FloatToParam(seconds);
        EXPECT_EQ(ParamToFloat(param), seconds) << seconds;
    }
    // A negative float has its sign bit in the int's.
    EXPECT_LT(FloatToParam(-1.0f), 0);
    EXPECT_EQ(ParamToFloat(FloatToParam(-1.0f)), -1.0f);
}

} // namespace
