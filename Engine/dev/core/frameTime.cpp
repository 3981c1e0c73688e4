/*
 * Keeps one process-wide frame time; negative input is stored as 0.
 */
#include "Engine/dev/core/frameTime.h"

namespace {
float g_frameTime = 0.0f;
}

float GetFrameTime()
{
    return g_frameTime;
}

void SetFrameTime(float seconds)
{
    g_frameTime = seconds < 0.0f ? 0.0f : seconds;
}
