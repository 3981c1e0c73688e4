#pragma once
#include "platform/gfx/Math.h"
#include <array>
#include <list>
#include <map>
class cMesh;

// Kinds of state that scene modules keep for the whole run. Each module's values are built
// on first use and live until exit, so what a scene keeps there survives leaving and
// re-entering it.

// Integer keys to one 4-byte value.
using tSceneMap = std::map<int, int>;
// Integer keys to three 4-byte values.
using tSceneWideMap = std::map<int, std::array<int, 3>>;
using tSceneList = std::list<int>;

// A grid mesh and the positions of its 16 x 16 vertices, copied when the scene stores one.
struct sMeshSnapshot {
    cMesh* mesh = nullptr;
    std::array<plat::Vec3, 256> vertices{};
};

struct sScenePoint {
    float x = 0.0f;
    float y = 0.0f;
};

struct sSceneRectValues {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};
