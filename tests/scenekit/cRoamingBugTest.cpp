/*
 * Starts a bug walking and reads the walk back from the recorded EVT_CALLBACK events while the
 * clock runs. The fixture gives the bug moves of half a second; each test calls Move() and then
 * Run(). Among the callbacks, param 1 marks the end of a move and param 0 the request for the next
 * one.
 */
#include "support/scenekit/SceneKitTest.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/scenekit/cRoamingBug.h"

#include <gtest/gtest.h>

using namespace scenekit_test;

namespace {

constexpr int kGroup = 5;

class cRoamingBugTest : public SceneKitTest {
protected:
    void SetUp() override
    {
        SceneKitTest::SetUp();
        Gui().AddGroup(kGroup);
        m_bug.Reset();
        m_bug.SetGroup(kGroup).SetId(7);
        m_bug.CreateWindow(nullptr);
        m_bug.SetPolygon({-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f});
        m_bug.PlaceRandomly();
        m_bug.SetMoveDuration(0.5f);
    }
    // Matching the data pointer as well as the id keeps out callbacks meant for other targets.
    int CallbacksWithParam(int param)
    {
        int n = 0;
        for (const sRecordedEvent& e : Recorder().All())
            n += e.id == EVT_CALLBACK && e.data == &m_bug && e.param == param;
        return n;
    }

    cRoamingBug m_bug;
};

// The end of a move asks for the next one through the queue, at once, and the walk goes on.
TEST_F(cRoamingBugTest, TheNextMoveStartsFromTheQueue)
{
    m_bug.Move();
    const Vec2 firstEnd = m_bug.GetPath().back();
    // 0.55 s is just past the first 0.5 s move; the later 0.5 s brings the total to 1.05 s, past
    // the second.
    Run(0.55);
    EXPECT_EQ(CallbacksWithParam(1), 1) << "the end of the first move";
    EXPECT_EQ(CallbacksWithParam(0), 1) << "the next move, asked for through the queue";
    EXPECT_FALSE(m_bug.GetPath().back().x == firstEnd.x && m_bug.GetPath().back().y == firstEnd.y)
        << "a new path";
    EXPECT_TRUE(cEventQueue::Instance().IsPending(EVT_CALLBACK)) << "the second move's end";
    Run(0.5);
    EXPECT_EQ(CallbacksWithParam(0), 2);
}

// Cancelling the bug's callbacks ends the walk: nothing else follows the move under way.
TEST_F(cRoamingBugTest, CancellingItsCallbacksStopsTheWalk)
{
    m_bug.Move();
    m_bug.CancelAllCallbacks();
    // Long enough for two whole moves, so a surviving walk would show.
    Run(1.2);
    EXPECT_EQ(CallbacksWithParam(0), 0);
    EXPECT_EQ(CallbacksWithParam(1), 0);
    EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_CALLBACK));
}

} // namespace
