#include "game/scenekit/videoTiming.h"

#include "Engine/dev/video/cLibtheoraPlayer.h"

namespace {

VideoTimingSource& Source()
{
    static VideoTimingSource source = nullptr;
    return source;
}

} // namespace

void SetVideoTimingSource(VideoTimingSource source)
{
    Source() = source;
}

float VideoDuration(const cLibtheoraPlayer* player)
{
    float duration = 0.0f;
    int frame = 0;
    if (Source() && Source()(player, duration, frame))
        return duration;
    return player ? player->GetDuration() : 0.0f;
}

int VideoFrameNumber(const cLibtheoraPlayer* player)
{
    float duration = 0.0f;
    int frame = 0;
    if (Source() && Source()(player, duration, frame))
        return frame;
    return player ? player->GetFrameNumber() : 0;
}
