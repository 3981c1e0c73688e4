/*
 * Keeps a checked flag that a click flips and that selects the texture Render queues.
 */
#include "Engine/dev/gui/cCheckbox.h"

#include "Engine/dev/gfx/cTexture.h"

void cCheckbox::Init(int layer, int id, cTexture* checkedTexture, cTexture* uncheckedTexture, const Vec2& position,
                     const Vec2& size)
{
    m_checkedTexture = checkedTexture;
    m_uncheckedTexture = uncheckedTexture;
    SetPosition(position);
    SetSize(size);
    m_base.id = id;
    m_base.layer = layer;
    m_record.layer = layer;
}

int cCheckbox::GetClickEvent(float, float)
{
    // Asking for the click event is what toggles the box, so a second call for the same click
    // would undo the first.
    m_checked = !m_checked;
    return m_base.clickEvent;
}

void cCheckbox::Render()
{
    QueueWithTexture(ShownTexture());
}

void cCheckbox::SaveState()
{
    // The flag is copied only when the backup is created: save while checked, uncheck, save again,
    // and a restore still gives checked.
    if (!m_backup) {
        auto backup = std::make_unique<cCheckbox>();
        backup->m_checked = m_checked;
        m_backup = std::move(backup);
    }
    iGUIComponent::SaveState();
}

void cCheckbox::RestoreState()
{
    if (!m_backup)
        return;
    iGUIComponent::RestoreState();
    if (const cCheckbox* backup = dynamic_cast<const cCheckbox*>(m_backup.get()))
        m_checked = backup->m_checked;
}

void cCheckbox::CollectResources(std::vector<const iResource*>& out) const
{
    for (const cTexture* texture : {m_checkedTexture, m_uncheckedTexture})
        if (texture)
            out.push_back(texture);
    cQuadComponent::CollectResources(out);
}
