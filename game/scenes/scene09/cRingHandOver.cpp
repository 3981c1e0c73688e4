#include "game/scenes/scene09/cRingHandOver.h"

#include <algorithm>

float cRingHandOver::Delay(const std::vector<float>& cuts, float progress, float duration)
{
    for (float cut : cuts)
        if (cut >= progress)
            return (cut - progress) * duration;
    if (progress > kLateLimit)
        return 0.0f;
    // Past the last cut but not late enough to leave at once: waiting for the next loop's
    // cut point would be lost once auto-restart is off, so the clip's own end hands over.
    return std::max(0.0f, (1.0f - progress) * duration);
}
