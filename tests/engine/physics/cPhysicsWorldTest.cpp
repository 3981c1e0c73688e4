/*
 * Checks the physics world by stepping it in small fixed steps and comparing positions with simple
 * mechanics. A ball of collision type 1 meets segments on kinematic bodies, and the type numbers
 * decide which begin handler is asked. Positive y points down here, so falling makes y grow.
 */
#include "Engine/dev/physics/cPhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kStep = 1.0f / 600.0f;

class cPhysicsWorldTest : public ::testing::Test {
protected:
    void Run(float seconds)
    {
        // The small margin avoids one step too many when rounding leaves t just short of the end.
        for (float t = 0.0f; t < seconds - 1e-6f; t += kStep)
            world.Step(kStep);
    }
    // A ball of radius 7 at the point, and a floor segment of a kinematic body at y = 100.
    cPhysicsBody* AddBall(const Vec2& at)
    {
        cPhysicsBody* ball = world.AddDynamicBody(1.0f, cPhysicsWorld::CircleMoment(1.0f, 0.0f, 7.0f));
        ball->SetPosition(at);
        world.AddCircle(ball, {0.0f, 0.0f}, 7.0f, 0.6f, 0.01f, 1);
        return ball;
    }

    cPhysicsWorld world;
};

TEST_F(cPhysicsWorldTest, ABallFallsUnderGravityAndRestsOnAKinematicFloor)
{
    world.SetGravity({0.0f, 1000.0f});
    cPhysicsBody* floor = world.AddKinematicBody();
    world.AddSegment(floor, {-200.0f, 100.0f}, {200.0f, 100.0f}, 0.0f, 0.6f, 0.01f, 0);
    cPhysicsBody* ball = AddBall({0.0f, 0.0f});

    Run(0.1f);
    // Half of 1000 times 0.1 squared is 5. The tolerance covers the error of stepping.
    EXPECT_NEAR(ball->GetPosition().y, 0.5f * 1000.0f * 0.01f, 1.0f) << "free fall for 0.1 s";
    Run(3.0f);
    // The floor at 100 less the radius 7 gives 93 for the ball's centre.
    EXPECT_NEAR(ball->GetPosition().y, 93.0f, 1.0f) << "resting on the floor";
    EXPECT_FLOAT_EQ(floor->GetPosition().y, 0.0f) << "the floor is never pushed";
    EXPECT_EQ(world.GetShapeCount(), 2);
}

TEST_F(cPhysicsWorldTest, AKinematicBodyTurnsByItsAngularVelocityAndTakesAnAngleAtOnce)
{
    cPhysicsBody* maze = world.AddKinematicBody();
    maze->Wake();
    maze->SetAngularVelocity(1.0f);
    Run(0.5f);
    EXPECT_NEAR(maze->GetAngle(), 0.5f, 0.01f);
    // The speed is cleared first, as the next steps would otherwise turn the body away from the
    // angle set here.
    maze->SetAngularVelocity(0.0f);
    maze->SetAngle(0.0f);
    Run(0.1f);
    EXPECT_FLOAT_EQ(maze->GetAngle(), 0.0f);
}

TEST_F(cPhysicsWorldTest, APivotJointHoldsTheBallUntilRemoved)
{
    world.SetGravity({0.0f, 1000.0f});
    cPhysicsBody* maze = world.AddKinematicBody();
    cPhysicsBody* ball = AddBall({1.0f, -1.0f});
    cPhysicsJoint* pin = world.AddPivotJoint(maze, ball, {1.0f, -1.0f});
    ASSERT_NE(pin, nullptr);
    Run(1.0f);
    // Unpinned, the ball would fall about 500 in this second.
    EXPECT_NEAR(ball->GetPosition().y, -1.0f, 0.5f);
    EXPECT_EQ(world.GetJointCount(), 1);

    world.RemoveJoint(pin);
    world.RemoveJoint(nullptr);
    EXPECT_EQ(world.GetJointCount(), 0);
    Run(0.2f);
    // 0.2 s of free fall is about 20, from -1 to roughly 19.
    EXPECT_GT(ball->GetPosition().y, 15.0f);
}

TEST_F(cPhysicsWorldTest, TheBeginHandlerHearsEachNewContactOfItsTypesOnly)
{
    world.SetGravity({0.0f, 1000.0f});
    cPhysicsBody* floor = world.AddKinematicBody();
    world.AddSegment(floor, {-200.0f, 100.0f}, {200.0f, 100.0f}, 0.0f, 0.0f, 0.5f, 0);
    world.AddSegment(floor, {-200.0f, -300.0f}, {200.0f, -300.0f}, 0.0f, 0.0f, 0.5f, 5);
    int contacts = 0;
    // The counter is captured by reference and must outlive the steps that may call the handler.
    // Returning true lets the collision take effect.
    world.SetBeginHandler(1, 0, [&contacts] {
        ++contacts;
        return true;
    });
    cPhysicsBody* ball = AddBall({0.0f, 0.0f});
    Run(2.0f);
    EXPECT_EQ(contacts, 1) << "one landing, no bounce with elasticity 0";
    // At 3000 per second the ball moves 5 per step, less than its radius, so it does not jump over
    // the wall. It reaches the wall at -300 after about 0.13 s.
    ball->SetVelocity({0.0f, -3000.0f});
    Run(0.15f);
    EXPECT_EQ(contacts, 1) << "the wall of type 5 has no handler";
}

TEST_F(cPhysicsWorldTest, AHandlerThatRefusesLetsTheBallPassThrough)
{
    world.SetGravity({0.0f, 1000.0f});
    cPhysicsBody* floor = world.AddKinematicBody();
    world.AddSegment(floor, {-200.0f, 100.0f}, {200.0f, 100.0f}, 0.0f, 0.6f, 0.01f, 0);
    world.SetBeginHandler(1, 0, [] { return false; });
    cPhysicsBody* ball = AddBall({0.0f, 0.0f});
    Run(1.0f);
    // Free fall for one second covers about 500, far past the floor that would have held the ball
    // at 93.
    EXPECT_GT(ball->GetPosition().y, 200.0f);
}

} // namespace
