#include "game/scenes/scene63/cScene63Walls.h"

#include <cmath>

// The rows taken from the maze picture are the ends of the outermost wall and the start of the
// 17-point block; the rest is a maze of our own with the same chain sizes, solvable by half
// turns: the ball leaves the centre cell and the inner ring through their gaps at the top (a
// half turn brings both to the bottom), and the outer wall through its gap at the bottom (a
// half turn back). Three blocks stand between the rings.

namespace {

using sPoint = cScene63Walls::sPoint;
using Chain = cScene63Walls::Chain;

constexpr float kDegree = 3.14159265f / 180.0f;

sPoint Polar(float radius, float degrees)
{
    return {static_cast<int>(std::cos(degrees * kDegree) * radius),
            static_cast<int>(std::sin(degrees * kDegree) * radius)};
}

// count points from one angle to the other, both included.
void AddArc(Chain& chain, float radius, float fromDegrees, float toDegrees, int count)
{
    for (int i = 0; i < count; ++i)
        chain.push_back(Polar(radius, fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(i) / (count - 1)));
}

// A closed block between two radii: the outer arc one way, the inner arc back, the first point
// again.
Chain Block(float inner, float outer, float fromDegrees, float toDegrees, int outerCount, int innerCount)
{
    Chain chain;
    AddArc(chain, outer, fromDegrees, toDegrees, outerCount);
    AddArc(chain, inner, toDegrees, fromDegrees, innerCount);
    chain.push_back(chain.front());
    return chain;
}

// The outermost wall: a flare from the ring's side in to radius 209, the long way round, and
// the flare out again; its gap faces the ring's gap at the home angle.
Chain OuterWall()
{
    Chain chain = {{187, 229}, {119, 233}, {79, 194}};
    const float from = std::atan2(194.0f, 79.0f) / kDegree;
    const float to = std::atan2(194.0f, -77.0f) / kDegree - 360.0f;
    constexpr int kBetween = 196;
    for (int i = 1; i <= kBetween; ++i)
        chain.push_back(Polar(209.0f, from + (to - from) * static_cast<float>(i) / (kBetween + 1)));
    chain.insert(chain.end(), {{-77, 194}, {-118, 234}, {-184, 229}});
    return chain;
}

Chain BlockFromPicture()
{
    Chain chain = {{13, 117}, {49, 116}, {117, 48}, {121, 20}};
    AddArc(chain, 105.0f, 11.0f, 84.0f, 12);
    chain.push_back(chain.front());
    return chain;
}

} // namespace

std::vector<Chain> cScene63Walls::MazeChains()
{
    return {
        OuterWall(),
        Block(40.0f, 52.0f, 290.0f, 610.0f, 26, 26), // the centre cell, open at the top
        BlockFromPicture(),
        Block(70.0f, 90.0f, 120.0f, 150.0f, 6, 6),
        Block(95.0f, 135.0f, 200.0f, 240.0f, 17, 16),
        Block(150.0f, 165.0f, 290.0f, 610.0f, 26, 26), // the inner ring, open at the top
    };
}

Chain cScene63Walls::Ring()
{
    Chain chain;
    for (int i = 0; i <= 40; ++i) {
        const float q = (97.5f + 8.625f * static_cast<float>(i)) * 3.141592654f / 180.0f;
        chain.push_back({static_cast<int>(std::cos(q) * 320.0f + 3.0f), static_cast<int>(std::sin(q) * 320.0f - 2.0f)});
    }
    chain.push_back({3, 398});
    chain.push_back(chain.front());
    return chain;
}
