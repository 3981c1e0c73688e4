/*
 * Shows a list of textures in turn by swapping the texture of the underlying window. The playback
 * object holds the timing and picks an index; this class maps it to a frame and leaves drawing to
 * cWindow.
 */
#include "Engine/dev/gui/cAnimatedWindow.h"
#include "Engine/dev/gfx/cTexture.h"

#include "Engine/dev/gfx/cTextureGroup.h"

#include <memory>

void cAnimatedWindow::Init(int layer, int id, const Vec2& position, const Vec2& size, float duration, int easing)
{
    cWindow::Init(layer, id, &GetNullTexture(), position, size);
    m_record.layer = layer;
    // Parked past the end: nothing plays before Play (or loop).
    m_playback.Init(duration, easing);
}

// Repeats are stored as separate entries: one texture added with 2 and another with 1 make three
// entries, the first texture filling two.
void cAnimatedWindow::AddFrame(cTexture* texture, int repeat)
{
    if (repeat < 1)
        repeat = 1;
    m_frames.insert(m_frames.end(), static_cast<size_t>(repeat), texture);
    SetTexture(m_frames.front());
}

void cAnimatedWindow::Play()
{
    m_playback.Play();
    Update();
}

void cAnimatedWindow::Update()
{
    // A negative index leaves the current texture showing.
    const int k = m_playback.Step(GetFrameCount());
    if (k >= 0)
        SetTexture(m_frames[static_cast<size_t>(k)]);
}

void cAnimatedWindow::Render()
{
    if (!m_frames.empty())
        cWindow::Render();
}

void cAnimatedWindow::SaveState()
{
    // Created only once, so later saves keep the first duration; RestoreState needs this derived
    // type for its cast.
    if (!m_backup) {
        auto backup = std::make_unique<cAnimatedWindow>();
        backup->SetDuration(GetDuration());
        m_backup = std::move(backup);
    }
    cWindow::SaveState();
}

void cAnimatedWindow::RestoreState()
{
    if (const auto* backup = dynamic_cast<const cAnimatedWindow*>(m_backup.get()))
        SetDuration(backup->GetDuration());
    cWindow::RestoreState();
}

void cAnimatedWindow::CollectResources(std::vector<const iResource*>& out) const
{
    for (const cTexture* frame : m_frames)
        if (frame)
            out.push_back(frame);
    cWindow::CollectResources(out);
}
