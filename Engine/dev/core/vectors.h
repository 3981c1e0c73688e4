#pragma once
#include "platform/gfx/Math.h"

// Points and vectors in world units or pixels: the graphics maths' own types.
using Vec2 = plat::Vec2;
using Vec3 = plat::Vec3;
