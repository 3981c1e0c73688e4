/*
 * Builds Chipmunk bodies, shapes and joints, adds them to one space and keeps a record of each so
 * that they can be freed together. Callers get plain pointers to small wrappers; these stay usable
 * while the world lives, or for a joint until it is removed. Contacts found during a step come
 * back through one static callback, which finds the caller's function through the user data stored
 * with the pair of collision types.
 */
#include "Engine/dev/physics/cPhysicsWorld.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>

namespace {

cpVect ToCp(const Vec2& v) { return cpv(v.x, v.y); }
Vec2 FromCp(cpVect v) { return Vec2{static_cast<float>(v.x), static_cast<float>(v.y)}; }

// The data pointer is the address of the function stored by SetBeginHandler. An empty function
// accepts the contact; a false result makes Chipmunk ignore it until the shapes separate.
cpBool CallBegin(cpArbiter*, cpSpace*, cpDataPointer data)
{
    auto* handler = static_cast<cPhysicsWorld::BeginHandler*>(data);
    return (handler && *handler) ? ((*handler)() ? cpTrue : cpFalse) : cpTrue;
}

} // namespace

Vec2 cPhysicsBody::GetPosition() const { return FromCp(cpBodyGetPosition(m_body)); }
void cPhysicsBody::SetPosition(const Vec2& position) { cpBodySetPosition(m_body, ToCp(position)); }
Vec2 cPhysicsBody::GetVelocity() const { return FromCp(cpBodyGetVelocity(m_body)); }
void cPhysicsBody::SetVelocity(const Vec2& velocity) { cpBodySetVelocity(m_body, ToCp(velocity)); }
float cPhysicsBody::GetAngle() const { return static_cast<float>(cpBodyGetAngle(m_body)); }
void cPhysicsBody::SetAngle(float angle) { cpBodySetAngle(m_body, angle); }
float cPhysicsBody::GetAngularVelocity() const { return static_cast<float>(cpBodyGetAngularVelocity(m_body)); }
void cPhysicsBody::SetAngularVelocity(float radiansPerSecond) { cpBodySetAngularVelocity(m_body, radiansPerSecond); }
// Brings a sleeping body back into the simulation.
void cPhysicsBody::Wake() { cpBodyActivate(m_body); }

cPhysicsWorld::cPhysicsWorld() : m_space(cpSpaceNew()) {}

// Joints, then shapes, then bodies leave the space before each is freed, and the space last.
cPhysicsWorld::~cPhysicsWorld()
{
    // Joints and shapes point at their bodies, and taking them out of the space touches those
    // bodies, so the bodies must still exist here.
    for (auto& joint : m_joints) {
        cpSpaceRemoveConstraint(m_space, joint->Raw());
        cpConstraintFree(joint->Raw());
    }
    for (cpShape* shape : m_shapes) {
        cpSpaceRemoveShape(m_space, shape);
        cpShapeFree(shape);
    }
    for (auto& body : m_bodies) {
        cpSpaceRemoveBody(m_space, body->Raw());
        // The wrapper does not free its Chipmunk body; that is done here, before the vector drops
        // the wrapper.
        cpBodyFree(body->Raw());
    }
    cpSpaceFree(m_space);
}

void cPhysicsWorld::SetGravity(const Vec2& gravity) { cpSpaceSetGravity(m_space, ToCp(gravity)); }
Vec2 cPhysicsWorld::GetGravity() const { return FromCp(cpSpaceGetGravity(m_space)); }

cPhysicsBody* cPhysicsWorld::AddKinematicBody()
{
    cpBody* body = cpSpaceAddBody(m_space, cpBodyNewKinematic());
    // The wrapper sits on the heap, so the returned pointer stays valid when the vector grows.
    m_bodies.push_back(std::make_unique<cPhysicsBody>(body));
    return m_bodies.back().get();
}

cPhysicsBody* cPhysicsWorld::AddDynamicBody(float mass, float moment)
{
    cpBody* body = cpSpaceAddBody(m_space, cpBodyNew(mass, moment));
    m_bodies.push_back(std::make_unique<cPhysicsBody>(body));
    return m_bodies.back().get();
}

float cPhysicsWorld::CircleMoment(float mass, float innerRadius, float outerRadius)
{
    // The moment is taken about the disc's own centre: mass 2 with radii 0 and 3 gives 2 * (0 + 9)
    // / 2 = 9.
    return static_cast<float>(cpMomentForCircle(mass, innerRadius, outerRadius, cpvzero));
}

void cPhysicsWorld::AddSegment(cPhysicsBody* body, const Vec2& a, const Vec2& b, float radius, float elasticity,
                               float friction, int collisionType)
{
    // A null body adds nothing, and GetShapeCount stays as it was.
    if (!body)
        return;
    // The radius thickens the line on both sides, so the segment is twice that wide.
    cpShape* shape = cpSpaceAddShape(m_space, cpSegmentShapeNew(body->Raw(), ToCp(a), ToCp(b), radius));
    cpShapeSetElasticity(shape, elasticity);
    cpShapeSetFriction(shape, friction);
    // This is the number SetBeginHandler matches its pair against.
    cpShapeSetCollisionType(shape, static_cast<cpCollisionType>(collisionType));
    m_shapes.push_back(shape);
}

void cPhysicsWorld::AddCircle(cPhysicsBody* body, const Vec2& centre, float radius, float elasticity,
                              float friction, int collisionType)
{
    if (!body)
        return;
    cpShape* shape = cpSpaceAddShape(m_space, cpCircleShapeNew(body->Raw(), radius, ToCp(centre)));
    cpShapeSetElasticity(shape, elasticity);
    cpShapeSetFriction(shape, friction);
    cpShapeSetCollisionType(shape, static_cast<cpCollisionType>(collisionType));
    m_shapes.push_back(shape);
}

cPhysicsJoint* cPhysicsWorld::AddPivotJoint(cPhysicsBody* a, cPhysicsBody* b, const Vec2& worldPoint)
{
    if (!a || !b)
        return nullptr;
    // The anchors are worked out from where the bodies are now, so both must be in place before
    // this call.
    cpConstraint* joint = cpSpaceAddConstraint(m_space, cpPivotJointNew(a->Raw(), b->Raw(), ToCp(worldPoint)));
    m_joints.push_back(std::make_unique<cPhysicsJoint>(joint));
    return m_joints.back().get();
}

void cPhysicsWorld::RemoveJoint(cPhysicsJoint* joint)
{
    // The pointer is only compared until it is found, so null or a joint of another world simply
    // matches nothing.
    auto it = std::find_if(m_joints.begin(), m_joints.end(), [joint](const auto& j) { return j.get() == joint; });
    if (it == m_joints.end())
        return;
    cpSpaceRemoveConstraint(m_space, joint->Raw());
    cpConstraintFree(joint->Raw());
    // This destroys the wrapper, so it comes after the last use of joint, and the caller's pointer
    // is dead from here on.
    m_joints.erase(it);
}

void cPhysicsWorld::SetBeginHandler(int typeA, int typeB, BeginHandler handler)
{
    // The handler's address must not move while the space may call it.
    m_handlers.push_back(std::make_unique<sHandler>(sHandler{typeA, typeB, std::move(handler)}));
    // Chipmunk hands back the existing handler for a pair it already knows, so a later call for
    // the same types replaces the earlier function.
    cpCollisionHandler* h = cpSpaceAddCollisionHandler(m_space, static_cast<cpCollisionType>(typeA),
                                                       static_cast<cpCollisionType>(typeB));
    h->beginFunc = &CallBegin;
    h->userData = &m_handlers.back()->handler;
}

void cPhysicsWorld::Step(float seconds)
{
    // Zero, negative and NaN times are skipped. Begin handlers run inside the step, while Chipmunk
    // does not allow objects to be added to or removed from the space.
    if (seconds > 0.0f)
        cpSpaceStep(m_space, seconds);
}
