#pragma once
#include "Engine/dev/core/vectors.h"

class cEmitter;
class cTexture;

// A new cEmitter (not started) in the group whose particles are born inside a polygon given in
// logical pixels: the area is the polygon's bounding box and the polygon restricts births.
// The other values go to cEmitter::Init as they are. Null when the group does not exist.
cEmitter* CreatePolygonEmitter(int groupId, int layer, int id, const Vec2* pixelPoints, int count, cTexture* texture,
                               const Vec2& lifetimeRange, const Vec2& startSizeRange, const Vec2& endSizeRange,
                               const Vec2& velocityMin, const Vec2& velocityMax, const Vec2& fadeFractions,
                               float burstInterval, int rate, int burstCount, int extraDraws, const Vec2& redRange,
                               const Vec2& greenRange, const Vec2& blueRange, int maxParticles);
