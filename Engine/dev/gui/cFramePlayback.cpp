/*
 * Turns elapsed timer time into a frame index; Step marks a pass finished when its time is up, and
 * the following call either restarts it or returns -1.
 */
#include "Engine/dev/gui/cFramePlayback.h"

#include "Engine/dev/core/ease.h"

namespace {

// A pass this short shows its last frame only.
constexpr float kShortestPass = 0.01f;

} // namespace

int cFramePlayback::FramePosition(float elapsed, float duration, int easing, int count)
{
    if (count <= 0)
        return -1;
    if (duration <= kShortestPass)
        return count - 1;
    const float n = static_cast<float>(count);
    // With 8 frames over 2 seconds, 0.5 seconds elapsed gives 0.5 / 0.25 = 2, so frame 2.
    float f = elapsed / (duration / n);
    if (easing != 0)
        f = Ease(f / n, easing, 1.0f) * n;
    // Truncated toward zero; anything outside the list (NaN included) is the last frame.
    if (f > -1.0f && f < n)
        return static_cast<int>(f);
    return count - 1;
}

cFramePlayback::cFramePlayback(float duration, bool loop)
    : m_duration(duration)
    , m_loop(loop)
{
}

void cFramePlayback::Init(float duration, int easing)
{
    m_duration = duration;
    m_easing = easing;
    Stop();
}

void cFramePlayback::Play()
{
    m_timer.Reset();
    m_finished = false;
}

void cFramePlayback::Stop()
{
    m_finished = true;
    // The extra second satisfies the strict comparison in Step, which equality would not.
    m_timer.SetElapsed(m_duration + 1.0f);
}

int cFramePlayback::Step(int count)
{
    m_timer.Update();
    float elapsed = m_timer.GetElapsed();
    if (m_finished && m_duration < elapsed) {
        if (!m_loop)
            return -1;
        m_finished = false;
        m_timer.Reset();
        elapsed = 0.0f;
    }
    const int k = FramePosition(elapsed, m_duration, m_easing, count);
    if (k < 0)
        return -1;
    // Set after the frame is chosen, so the step that reaches the end still returns a frame.
    if (m_duration <= elapsed)
        m_finished = true;
    return k;
}
