#pragma once
#include "Engine/dev/core/vectors.h"

#include <functional>
#include <memory>
#include <vector>

struct cpSpace;
struct cpBody;
struct cpShape;
struct cpConstraint;

// A body of a cPhysicsWorld; the world owns it. Units are the caller's (the scenes use logical
// pixels, y down).
class cPhysicsBody {
public:
    explicit cPhysicsBody(cpBody* body) : m_body(body) {}

    Vec2 GetPosition() const;
    void SetPosition(const Vec2& position);
    Vec2 GetVelocity() const;
    void SetVelocity(const Vec2& velocity);
    float GetAngle() const;
    // Also recomputes the rotation, so shapes follow at once.
    void SetAngle(float angle);
    float GetAngularVelocity() const;
    void SetAngularVelocity(float radiansPerSecond);
    void Wake();
    cpBody* Raw() const { return m_body; }

private:
    cpBody* m_body;
};

// A pivot joint of a cPhysicsWorld, owned by it until RemoveJoint.
class cPhysicsJoint {
public:
    explicit cPhysicsJoint(cpConstraint* joint) : m_joint(joint) {}
    cpConstraint* Raw() const { return m_joint; }

private:
    cpConstraint* m_joint;
};

// A thin owner of a Chipmunk space: bodies, segment and circle shapes, pivot joints and one
// begin handler per pair of collision types. Everything it made is freed with it. Bodies the
// caller moves by hand are kinematic: they carry infinite mass, are integrated from their
// velocities and push dynamic bodies without being pushed.
class cPhysicsWorld {
public:
    // Returns false to ignore the contact.
    using BeginHandler = std::function<bool()>;

    cPhysicsWorld();
    ~cPhysicsWorld();
    cPhysicsWorld(const cPhysicsWorld&) = delete;
    cPhysicsWorld& operator=(const cPhysicsWorld&) = delete;

    void SetGravity(const Vec2& gravity);
    Vec2 GetGravity() const;

    cPhysicsBody* AddKinematicBody();
    // mass and moment of inertia; a moment from CircleMoment for a disc.
    cPhysicsBody* AddDynamicBody(float mass, float moment);
    static float CircleMoment(float mass, float innerRadius, float outerRadius);

    // A segment from a to b in the body's frame.
    void AddSegment(cPhysicsBody* body, const Vec2& a, const Vec2& b, float radius, float elasticity,
                    float friction, int collisionType);
    void AddCircle(cPhysicsBody* body, const Vec2& centre, float radius, float elasticity, float friction,
                   int collisionType);
    int GetShapeCount() const { return static_cast<int>(m_shapes.size()); }

    // Holds both bodies together at the world point (each anchored there in its own frame now).
    cPhysicsJoint* AddPivotJoint(cPhysicsBody* a, cPhysicsBody* b, const Vec2& worldPoint);
    // Removes and frees the joint; null is ignored.
    void RemoveJoint(cPhysicsJoint* joint);
    int GetJointCount() const { return static_cast<int>(m_joints.size()); }

    // Called when shapes of the two types start touching.
    void SetBeginHandler(int typeA, int typeB, BeginHandler handler);

    void Step(float seconds);

private:
    struct sHandler {
        int typeA;
        int typeB;
        BeginHandler handler;
    };

    cpSpace* m_space = nullptr;
    std::vector<std::unique_ptr<cPhysicsBody>> m_bodies;
    std::vector<cpShape*> m_shapes;
    std::vector<std::unique_ptr<cPhysicsJoint>> m_joints;
    std::vector<std::unique_ptr<sHandler>> m_handlers;
};
