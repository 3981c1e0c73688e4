#include "Engine/dev/gui/cAnimatedWindow.h"

#include "Engine/dev/core/ease.h"
#include "Engine/dev/gfx/cTextureGroup.h"

#include <memory>

namespace {

// A pass this short shows its last frame only.
constexpr float kShortestPass = 0.01f;

} // namespace

int cAnimatedWindow::FramePosition(float elapsed, float duration, int easing, int count)
{
    if (count <= 0)
        return -1;
    if (duration <= kShortestPass)
        return count - 1;
    const float n = static_cast<float>(count);
    float f = elapsed / (duration / n);
    if (easing != 0)
        f = Ease(f / n, easing, 1.0f) * n;
    // Truncated toward zero; anything outside the list (NaN included) is the last frame.
    if (f > -1.0f && f < n)
        return static_cast<int>(f);
    return count - 1;
}

void cAnimatedWindow::Init(int layer, int id, const Vec2& position, const Vec2& size, float duration, int easing)
{
    cWindow::Init(layer, id, &GetNullTexture(), position, size);
    m_duration = duration;
    m_easing = easing;
    m_record.layer = layer;
    // Parked past the end: nothing plays before Play (or loop).
    m_timer.SetElapsed(duration + 1.0f);
    m_finished = true;
}

void cAnimatedWindow::AddFrame(cTexture* texture, int repeat)
{
    if (repeat < 1)
        repeat = 1;
    m_frames.insert(m_frames.end(), static_cast<size_t>(repeat), texture);
    SetTexture(m_frames.front());
}

void cAnimatedWindow::Play()
{
    m_timer.Reset();
    m_finished = false;
    Update();
}

void cAnimatedWindow::Update()
{
    m_timer.Update();
    float elapsed = m_timer.GetElapsed();
    if (m_finished && m_duration < elapsed) {
        if (!m_loop)
            return;
        m_finished = false;
        m_timer.Reset();
        elapsed = 0.0f;
    }
    const int k = FramePosition(elapsed, m_duration, m_easing, GetFrameCount());
    if (k < 0)
        return;
    SetTexture(m_frames[static_cast<size_t>(k)]);
    if (m_duration <= elapsed)
        m_finished = true;
}

void cAnimatedWindow::Render()
{
    if (!m_frames.empty())
        cWindow::Render();
}

void cAnimatedWindow::SaveState()
{
    if (!m_backup) {
        auto backup = std::make_unique<cAnimatedWindow>();
        backup->m_duration = m_duration;
        m_backup = std::move(backup);
    }
    cWindow::SaveState();
}

void cAnimatedWindow::RestoreState()
{
    if (const auto* backup = dynamic_cast<const cAnimatedWindow*>(m_backup.get()))
        m_duration = backup->m_duration;
    cWindow::RestoreState();
}
