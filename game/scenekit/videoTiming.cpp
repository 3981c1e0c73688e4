/*
 * Answers a clip's length, frame and time, asking an installed source first and the player only
 * when there is none or it declines. Length and frame share one source; time has its own.
 */
#include "game/scenekit/videoTiming.h"

#include "Engine/dev/video/cLibtheoraPlayer.h"

namespace {

VideoTimingSource& Source()
{
    static VideoTimingSource source = nullptr;
    return source;
}

VideoTimeSource& TimeSource()
{
    static VideoTimeSource source = nullptr;
    return source;
}

} // namespace

void SetVideoTimingSource(VideoTimingSource source)
{
    Source() = source;
}

void SetVideoTimeSource(VideoTimeSource source)
{
    TimeSource() = source;
}

float VideoDuration(const cLibtheoraPlayer* player)
{
    float duration = 0.0f;
    int frame = 0;
    // The source is asked before the null check, so it can answer even for a null player.
    if (Source() && Source()(player, duration, frame))
        return duration;
    return player ? player->GetDuration() : 0.0f;
}

int VideoFrameNumber(const cLibtheoraPlayer* player)
{
    float duration = 0.0f;
    int frame = 0;
    // Values from a source that returned false are dropped.
    if (Source() && Source()(player, duration, frame))
        return frame;
    return player ? player->GetFrameNumber() : 0;
}

float VideoTime(const cLibtheoraPlayer* player)
{
    float seconds = 0.0f;
    if (TimeSource() && TimeSource()(player, seconds))
        return seconds;
    return player ? player->GetTime() : 0.0f;
}
