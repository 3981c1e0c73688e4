/*
 * Draws one of three textures, picked by a state that the input getters set and Render consumes.
 * The getters must therefore run before Render in a frame to affect its look.
 */
#include "Engine/dev/gui/cButton.h"

#include "Engine/dev/gfx/cTexture.h"

void cButton::Init(int layer, int id, cTexture* normal, cTexture* hover, cTexture* pressed, const Vec2& position,
                   const Vec2& size)
{
    SetTextures(normal, hover, pressed);
    SetPosition(position);
    SetSize(size);
    m_base.id = id;
    m_base.layer = layer;
    m_record.layer = layer;
}

void cButton::SetTextures(cTexture* normal, cTexture* hover, cTexture* pressed)
{
    m_normal = normal;
    m_hover = hover;
    m_pressed = pressed;
}

int cButton::GetHoverEvent(float, float)
{
    m_buttonState = kHover;
    return m_base.hoverEvent;
}

int cButton::GetClickEvent(float, float)
{
    // A click shows the hover look, not the pressed one, which comes from dragging over.
    m_buttonState = kHover;
    return m_base.clickEvent;
}

int cButton::GetDragOverEvent(float, float)
{
    m_buttonState = kPressed;
    return m_base.dragOverEvent;
}

void cButton::Render()
{
    QueueWithTexture(m_buttonState == kHover ? m_hover : m_buttonState == kPressed ? m_pressed : m_normal);
    m_buttonState = kNormal;
}

void cButton::SaveState()
{
    // Only the first save records textures: save with A, switch to B, save again, and a restore
    // brings back A.
    if (!m_backup) {
        auto backup = std::make_unique<cButton>();
        backup->SetTextures(m_normal, m_hover, m_pressed);
        m_backup = std::move(backup);
    }
    iGUIComponent::SaveState();
}

void cButton::RestoreState()
{
    if (!m_backup)
        return;
    iGUIComponent::RestoreState();
    // The backup is held as a base pointer, so the cast is needed to reach the textures.
    if (const cButton* backup = dynamic_cast<const cButton*>(m_backup.get()))
        SetTextures(backup->m_normal, backup->m_hover, backup->m_pressed);
}

void cButton::CollectResources(std::vector<const iResource*>& out) const
{
    for (const cTexture* texture : {m_normal, m_hover, m_pressed})
        if (texture)
            out.push_back(texture);
    cQuadComponent::CollectResources(out);
}
