/*
 * Drifts a camera offset and zoom along a list of keyframes, paced by two event ids. Begin posts
 * the first wait, NextSegment starts the timer for one stretch, and SegmentEnded either posts the
 * next wait or ends the run, while Update turns the timer's progress into the current pose. The
 * path is held by pointer only, so it must outlive the drift. The last pose is static and survives
 * Clear until ResetRest.
 */
#include "game/scenes/scene40/cScene40Camera.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/ease.h"
#include "Engine/dev/core/utils.h"

namespace {

constexpr int kCameraEasing = 103;
constexpr float kSegmentInterval = 0.1f;
constexpr float kReturnSeconds = 2.0f;

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

} // namespace

// Entry 0 is only the starting pose, so its delay and duration go unread. Played through, the
// stretches take 1.8 + 0.2 (wait) + 1 + 5 + 10 = 18 s and end at rest.
const sCameraKey cScene40Camera::kAdvisorPath[6] = {
    {0.0f, true, 0, 0, 1.0f, 0.0f},       {0.0f, true, -63, -73, 0.501f, 1.8f}, {0.2f, true, 44, -91, 0.52f, 1.0f},
    {0.0f, true, -63, -73, 0.65f, 5.0f}, {0.0f, true, 0, 0, 1.0f, 10.0f},     {},
};

Vec2 cScene40Camera::s_offset = {0.0f, 0.0f};
float cScene40Camera::s_zoom = 1.0f;

cScene40Camera::cScene40Camera(int nextEvent, int endEvent) : m_nextEvent(nextEvent), m_endEvent(endEvent) {}

void cScene40Camera::ResetRest()
{
    s_offset = {0.0f, 0.0f};
    s_zoom = 1.0f;
}

void cScene40Camera::Clear()
{
    m_to = nullptr;
    m_from = nullptr;
    m_running = false;
}

void cScene40Camera::Begin(const sCameraKey* path)
{
    if (!path || !path->hasPoint)
        return;
    m_running = true;
    m_from = path;
    m_to = nullptr;
    cEventQueue::Instance().Post(m_nextEvent, nullptr, -1, path[1].hasPoint ? path[1].delay : 0.0f);
}

void cScene40Camera::NextSegment()
{
    if (!m_running || !m_from || !m_from[1].hasPoint)
        return;
    m_to = m_from + 1;
    m_timer.Start(m_to->duration, kSegmentInterval, -1, nullptr, -1, m_endEvent);
}

void cScene40Camera::SegmentEnded()
{
    // A late end of a segment cut off by leaving finds nothing to do.
    if (!m_to)
        return;
    m_from = m_to;
    m_to = nullptr;
    if (m_from[1].hasPoint)
        cEventQueue::Instance().Post(m_nextEvent, nullptr, -1, m_from[1].delay);
    else
        m_running = false;
}

bool cScene40Camera::Update(Vec2& offset, float& zoom)
{
    if (!m_to || !m_from)
        return false;
    const float t = Ease(m_timer.GetProgress(), kCameraEasing, 1.0f);
    const Vec2 from = pixelSizeToWorldF(static_cast<float>(m_from->x), static_cast<float>(m_from->y));
    const Vec2 to = pixelSizeToWorldF(static_cast<float>(m_to->x), static_cast<float>(m_to->y));
    s_offset = {Lerp(from.x, to.x, t), Lerp(from.y, to.y, t)};
    s_zoom = Lerp(m_from->zoom, m_to->zoom, t);
    offset = s_offset;
    zoom = s_zoom;
    return true;
}

const sCameraKey* cScene40Camera::MakeReturnPath()
{
    // The pose is kept in world units but keyframes are in pixels, so dividing by one pixel's
    // world size converts it back. The array is reused: a new call overwrites the path handed out
    // before.
    const Vec2 unit = pixelSizeToWorldF(1.0f, 1.0f);
    sCameraKey& start = m_returnPath[0];
    start = {0.0f, true, static_cast<int>(s_offset.x / unit.x), static_cast<int>(s_offset.y / unit.y), s_zoom, 0.0f};
    m_returnPath[1] = {0.0f, true, 0, 0, 1.0f, kReturnSeconds};
    m_returnPath[2] = {};
    return m_returnPath;
}
