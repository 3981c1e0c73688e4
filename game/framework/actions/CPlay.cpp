/*
 * Starts a scene video and ends after a time worked out at load. Load asks the installed lookup
 * for the clip's rate and length and derives the frame range and duration; Play posts the video
 * event and a delayed private event, which OnEvent turns into the finish. The lookup is shared by
 * all play actions and must be installed before Load runs.
 */
#include "game/framework/actions/CPlay.h"

#include "Engine/dev/core/cEventQueue.h"
#include "game/framework/actions/actionUtils.h"
#include "game/framework/sceneCoords.h"
#include "game/state/xmlUtils.h"

#include <cmath>

namespace Actions {

namespace {
VideoClipLookup& Lookup()
{
    static VideoClipLookup lookup = nullptr;
    return lookup;
}
} // namespace

void SetVideoClipLookup(VideoClipLookup lookup)
{
    Lookup() = lookup;
}

CPlay::~CPlay()
{
    if (cEventQueue::IsAlive())
        CancelEventsById(EVT_ACTION_PLAY, 1);
}

void CPlay::Load(const tinyxml2::XMLElement* element)
{
    IAction::Load(element);
    m_time = AttrFloat(element, "time", -1.0f);
    m_videoGuid = AttrInt(element, "videoGuid", -1);
    const int group = AttrInt(element, "sceneGuid", CurrentSceneGuid());
    m_hasRange = false;
    sVideoClipInfo clip;
    // Without a clip the action still runs, but ends almost at once, so whatever waits for it is
    // not held up.
    if (!Lookup() || !Lookup()(group, m_videoGuid, clip)) {
        m_time = 0.01f;
        return;
    }
    const float frameTime = clip.fps > 0.0f ? 1.0f / clip.fps : 0.0f;
    const bool hasStart = HasAttr(element, "start");
    const bool hasEnd = HasAttr(element, "end");
    if (!hasStart && !hasEnd) {
        m_range.looping = AttrBool(element, "looping", false);
        // A time of -1 means none was given. A looping clip has no natural end, so its action ends
        // after 0.01 seconds instead of the clip's length.
        if (m_time == -1.0f)
            m_time = m_range.looping ? 0.01f : clip.duration;
        return;
    }
    m_hasRange = true;
    m_range.firstFrame = AttrInt(element, "start", 0);
    m_range.looping = AttrBool(element, "looping", false);
    if (hasEnd) {
        m_range.lastFrame = AttrInt(element, "end", m_range.firstFrame);
        // The end frame overrides any given time: at 25 fps, frames 10 to 60 take 50 / 25 = 2
        // seconds.
        m_time = frameTime * static_cast<float>(m_range.lastFrame - m_range.firstFrame);
    } else if (m_time == -1.0f) {
        m_time = clip.duration - static_cast<float>(m_range.firstFrame) * frameTime;
        m_range.lastFrame = clip.frameCount - 1;
    } else {
        // Here the time sets the last frame, rounded to the nearest: 2 seconds at 25 fps from
        // frame 10 gives frame 60.
        const float frames = frameTime > 0.0f ? std::floor(m_time / frameTime + 0.5f) : 0.0f;
        m_range.lastFrame = ClampedSum(m_range.firstFrame, TruncToInt(frames));
    }
}

void CPlay::Play()
{
    cEventQueue& queue = cEventQueue::Instance();
    queue.Post(EVT_SOVIDEO_PLAY, m_hasRange ? &m_range : nullptr, m_videoGuid);
    BeginRun(EVT_ACTION_PLAY);
    PostPrivate(EVT_ACTION_PLAY, m_time);
}

bool CPlay::OnEvent(int eventId, void* data, int)
{
    if (!m_running || !IsOwnEvent(EVT_ACTION_PLAY, eventId, data))
        return false;
    Finish();
    return true;
}

} // namespace Actions
