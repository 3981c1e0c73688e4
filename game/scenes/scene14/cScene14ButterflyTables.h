#pragma once
#include "game/scenes/scene14/ButterflyPath.h"

// The tables of scene 14's butterfly swarm: where each of the 303 butterflies rests, which of
// the 61 flight paths it takes and when it takes off. The game's own tables are not ours: these
// are placeholders made once, always the same, that keep every value the game's description
// gives (the colour blocks, the value ranges, the first and last seats, the first path and the
// first take-offs) and fill the rest plausibly.
namespace scene14 {

constexpr int kButterflyCount = 303;
constexpr int kButterflyPathCount = 61;

struct ButterflyRoute {
    const ButterflySeat* path = nullptr;
    int length = 0;
};

struct ButterflyTakeOff {
    int index = 0;
    float delay = 0.0f; // seconds after the first take-offs may start
};

// kButterflyCount seats, in butterfly order.
const ButterflySeat* ButterflySeats();
// The path of a flight path number (0 .. kButterflyPathCount - 1); empty outside.
ButterflyRoute ButterflyPath(int pathNumber);
// The path butterfly `index` flies; empty outside.
ButterflyRoute ButterflyRouteOf(int index);
// kButterflyCount rows, each butterfly once, delays rising.
const ButterflyTakeOff* ButterflyTakeOffs();

} // namespace scene14
