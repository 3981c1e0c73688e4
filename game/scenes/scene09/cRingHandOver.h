#pragma once
#include <vector>

// When an idle ring clip may hand over to its flight: at the next cut point, at once when
// the clip is nearly over, and at the clip's end in between so that the ring always flies.
class cRingHandOver {
public:
    static constexpr float kLateLimit = 0.918f;

    // Seconds from now for progress p (0..1) of a clip of the duration.
    static float Delay(const std::vector<float>& cuts, float progress, float duration);
};
