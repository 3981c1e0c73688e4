/*
 * Keeps one draw record per window and refills it from the component state at each Render,
 * queueing it only when FillRecord accepts it. The texture lives in the record rather than in the
 * base state, so saving and restoring have to carry both.
 */
#include "Engine/dev/gui/cWindow.h"

#include "Engine/dev/gfx/cTexture.h"

void cWindow::Init(int layer, int id, cTexture* texture, const Vec2& position, const Vec2& size)
{
    SetPosition(position);
    SetSize(size);
    m_base.id = id;
    m_base.layer = layer;
    SetTexture(texture);
}

void cWindow::SetTexture(cTexture* texture)
{
    m_record.texture = texture;
    // The colour states depend on whether there is a picture, so they are redone with each texture
    // change.
    SetRecordTextureStates(m_record);
}

bool cWindow::QueueWindowRecord()
{
    if (!FillRecord(m_record, true))
        return false;
    QueueRecord(&m_record);
    return true;
}

void cWindow::Render()
{
    QueueWindowRecord();
}

Vec3 cWindow::GetPixelColour(float x, float y)
{
    if (!m_record.texture)
        return {1.0f, 1.0f, 1.0f};
    // The point is not turned back here, so it has to be in the unrotated frame.
    const Vec2 uv = PointToTextureUV(x, y);
    return m_record.texture->GetPixelColour(uv.x, uv.y);
}

void cWindow::SaveState()
{
    // The base SaveState copies only into an existing backup, so it is made first.
    if (!m_backup)
        m_backup = std::make_unique<cWindow>();
    iGUIComponent::SaveState();
    if (cWindow* backup = dynamic_cast<cWindow*>(m_backup.get()))
        backup->m_record = m_record;
}

void cWindow::RestoreState()
{
    if (!m_backup)
        return;
    iGUIComponent::RestoreState();
    if (const cWindow* backup = dynamic_cast<const cWindow*>(m_backup.get()))
        m_record = backup->m_record;
}
