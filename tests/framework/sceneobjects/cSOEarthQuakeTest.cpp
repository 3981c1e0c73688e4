/*
 * Feeds quake events to the shaking object and checks its parameters and offset as the fixture's
 * clock is moved by hand. An event starts or restarts the quake, each Update works out the offset
 * from the time since that start, and the update that finds the duration used up sets the offset
 * back to zero. The clock must therefore be advanced before Update for a change to show.
 */
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "engine/gui/GuiManagerTestSupport.h"
#include "game/framework/sceneobjects/cSOEarthQuake.h"

#include <cmath>

namespace {

using EarthQuakeTest = guimgr::GuiManagerGfxTest;

TEST_F(EarthQuakeTest, EventWithoutDataShakesLayersZeroToOneForOneSecondThenResets)
{
    cSOEarthQuake quake;
    EXPECT_FALSE(quake.OnEvent(EVT_EARTHQUAKE, nullptr, -1)) << "other quakes must start too";
    ASSERT_TRUE(quake.IsActive());
    EXPECT_EQ(quake.GetParams().firstLayer, 0);
    EXPECT_EQ(quake.GetParams().lastLayer, 1);
    EXPECT_FLOAT_EQ(quake.GetParams().duration, 1.0f);
    EXPECT_FLOAT_EQ(quake.GetParams().amplitude, 10.0f);
    EXPECT_FLOAT_EQ(quake.GetParams().frequency, 10.0f);

    // At 0.525 s the swell is near its top (9.9 px) and the fast sine at a peak: 9 whole pixels.
    m_clock.Advance(0.525);
    quake.Update();
    // Ten swings a second make 5.25 cycles by 0.525 s, a quarter past a whole one, where a sine
    // peaks. The 9.9 pixels are cut to 9, not rounded to 10.
    const Vec2 nine = pixelSizeToWorld(9, 9);
    EXPECT_NEAR(std::fabs(quake.GetOffset().x), std::fabs(nine.x), 1e-6f);
    EXPECT_NEAR(std::fabs(quake.GetOffset().y), std::fabs(nine.y), 1e-6f);
    EXPECT_TRUE(quake.IsActive());

    m_clock.Advance(0.4);
    quake.Update();
    EXPECT_TRUE(quake.IsActive()) << "still inside the second";

    // The steps add up to 0.925 s before this one and 1.125 s after it, on either side of the one
    // second duration.
    m_clock.Advance(0.2);
    quake.Update();
    EXPECT_FALSE(quake.IsActive());
    EXPECT_FLOAT_EQ(quake.GetOffset().x, 0.0f);
    EXPECT_FLOAT_EQ(quake.GetOffset().y, 0.0f);

    // Idle: nothing moves any more.
    m_clock.Advance(0.1);
    quake.Update();
    EXPECT_FLOAT_EQ(quake.GetOffset().x, 0.0f);
}

TEST_F(EarthQuakeTest, StartEarthQuakeCarriesItsValuesAndARestartBeginsAgain)
{
    cSOEarthQuake a;
    cSOEarthQuake b;
    // Both quakes see each event whatever the first one answers. The handler refers to locals, so
    // nothing may be posted after they are gone.
    guimgr::OnEvent() = [&](int id, void* data, int param) {
        a.OnEvent(id, data, param);
        b.OnEvent(id, data, param);
    };
    StartEarthQuake(2.0f, 4.0f, 3.0f, 2, 5);
    ASSERT_EQ(guimgr::CountEvents(EVT_EARTHQUAKE), 1);
    for (const cSOEarthQuake* q : {&a, &b}) {
        EXPECT_TRUE(q->IsActive());
        EXPECT_FLOAT_EQ(q->GetParams().duration, 2.0f);
        EXPECT_FLOAT_EQ(q->GetParams().amplitude, 4.0f);
        EXPECT_FLOAT_EQ(q->GetParams().frequency, 3.0f);
        EXPECT_EQ(q->GetParams().firstLayer, 2);
        EXPECT_EQ(q->GetParams().lastLayer, 5);
    }

    m_clock.Advance(1.5);
    a.Update();
    // A data-less quake keeps the layers but restarts the clock.
    a.OnEvent(EVT_EARTHQUAKE, nullptr, -1);
    EXPECT_EQ(a.GetParams().firstLayer, 2);
    EXPECT_EQ(a.GetParams().lastLayer, 5);
    // Without the restart 2.4 s would have passed, more than the 2 s first asked for, and the
    // quake would be over.
    m_clock.Advance(0.9);
    a.Update();
    EXPECT_TRUE(a.IsActive());
}

TEST_F(EarthQuakeTest, ZeroDurationEndsAtTheFirstUpdateWithoutDividingByZero)
{
    cSOEarthQuake quake;
    sEarthQuakeParams params{0.0f, 5.0f, 1.0f, 0, 3};
    quake.OnEvent(EVT_EARTHQUAKE, &params, -1);
    // The clock has not moved, so elapsed time and duration are both 0, and reaching the duration
    // exactly has to count as the end.
    quake.Update();
    EXPECT_FALSE(quake.IsActive());
    EXPECT_FLOAT_EQ(quake.GetOffset().x, 0.0f);
}

} // namespace
