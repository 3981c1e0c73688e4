#pragma once
#include "Engine/dev/core/vectors.h"

// Random numbers, smoothing and clamping for scenes and scene objects. The random functions
// draw from the engine's 15-bit generator (plat::Rand15), whose arithmetic they assume.

// A value in [0, 1).
float RandomUnit();
// RandomUnit() x x.
float RandomUpTo(float x);
// A draw modulo n; 0 when n is 0.
int RandomBelow(int n);
// Between the two ends in either order, never reaching the larger one.
float RandomRange(float a, float b);
bool RandomBool();
// +1 or -1.
float RandomSign();
// A random direction of length 1 (the zero vector in the one draw that has no direction).
void RandomUnitVector3(Vec3& out);

// An angle in radians brought into [0, 2 pi); a non-finite one becomes 0.
float WrapTurn(float angle);
// 0 -> 0, 0.5 -> 1, 1 -> 0: out and back.
float PingPong(float x);
float Clamp(float value, float low, float high);
// 3x^2 - 2x^3 on 0..1, flat outside.
float SmoothStep01(float x);
float SmoothLerp(float a, float b, float t);
// A critically damped follow of target; velocity carries over between calls. It can
// overshoot the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
// The crossing of segments p1-p2 and p3-p4, each range widened by the tolerance.
bool IntersectSegments2D(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, Vec2& out,
                         float tolerance);
