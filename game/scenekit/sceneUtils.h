#pragma once
#include "Engine/dev/core/vectors.h"

#include <vector>

class cFloatingParticleArray;

// A rectangle in world units: the first corner, then the second.
struct sSceneRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// Both corners in integer logical pixels.
void PixelRectToWorld(sSceneRect& out, int x1, int y1, int x2, int y2);
// pixels: x1, y1, x2, y2.
void PixelRectToWorldF(sSceneRect& out, const float* pixels);
// Each (x, y) pair of logical pixels in [first, last) appended to out in world units.
void AppendPixelPointsToWorld(const int* first, const int* last, std::vector<Vec2>& out);
// On the current profile; false without one.
bool IsItemFound(int inventoryObjectId);
// Rocks the first window of every particle of the set with the scene time t.
void SwayWindows(cFloatingParticleArray& set, float t);
// Spawns every set anew and launches each particle from a random point of a new path; null
// sets are skipped.
void ResetFloatingParticleSets(cFloatingParticleArray* sets[3]);
