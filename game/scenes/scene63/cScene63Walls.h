#pragma once
#include <vector>

// The wall geometry of scene 63's maze in physics units (logical pixels about the maze centre,
// y down): the six chains of the turning maze and the fixed outer ring.
class cScene63Walls {
public:
    struct sPoint {
        int x;
        int y;
        bool operator==(const sPoint&) const = default;
    };
    using Chain = std::vector<sPoint>;

    // 202 (open), 53, 17, 13, 34 and 53 points (the closed ones repeat their first point).
    static std::vector<Chain> MazeChains();
    // 43 points: a 345-degree arc of radius 320 about (3, -2), the pocket tip (3, 398) below
    // the gap, and the first point again.
    static Chain Ring();
};
