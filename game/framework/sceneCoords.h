#pragma once
#include "Engine/dev/core/vectors.h"

// Scene pictures are 1280 pixels wide and the logical screen 1024: scene x = logical x + 128.
// These convert scene pixels to world points and back. Pixel sums are done in 64 bits and
// clamped, so absurd numbers from a data file cannot overflow.

// The world point of scene pixel (x, y).
Vec2 ToScenePoint(int x, int y);
// Both truncated toward zero, then ToScenePoint.
Vec2 ToScenePointF(float x, float y);
// Scene pixel of a world point (x truncated + 128, y truncated).
void ToScreenPoint(const Vec2& world, int& x, int& y);
// The truncated logical y of a world y.
int ToScreenY(float worldY);
// a + b clamped into the int range.
int ClampedSum(long long a, long long b);
