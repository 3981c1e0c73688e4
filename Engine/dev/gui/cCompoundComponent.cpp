/*
 * Forwards component calls to two parts while keeping the component's own base state in step.
 * Calls about look and placement go to both parts; texture-related ones go to the leading textured
 * parts. The parts are held as plain pointers that the derived class supplies and must keep alive.
 */
#include "Engine/dev/gui/cCompoundComponent.h"

#include <algorithm>

// Both pointers must be non-null, as the loops below call through them. The count is capped at the
// number of parts, so 5 becomes 2, and TexturedParts cannot run past the array.
cCompoundComponent::cCompoundComponent(iGUIComponent* body, iGUIComponent* other, size_t texturedCount)
    : m_parts{body, other}
    , m_texturedCount(std::min(texturedCount, m_parts.size()))
{
}

// --- Drawing ---

void cCompoundComponent::Render()
{
    // The body goes first and the other part after it, which gives their drawing order.
    for (iGUIComponent* part : m_parts)
        part->Render();
}

void cCompoundComponent::SetRenderStates(int addressMode, int srcBlend, int destBlend, int colourOp, int colourArg1,
                                         int colourArg2)
{
    for (iGUIComponent* part : TexturedParts())
        part->SetRenderStates(addressMode, srcBlend, destBlend, colourOp, colourArg1, colourArg2);
}

void cCompoundComponent::SetFilter(int filter)
{
    for (iGUIComponent* part : m_parts)
        part->SetFilter(filter);
}

void cCompoundComponent::SetCornerUV(int index, const Vec2& uv)
{
    // The base keeps its own copy of the coordinates even when no part is textured.
    iGUIComponent::SetCornerUV(index, uv);
    for (iGUIComponent* part : TexturedParts())
        part->SetCornerUV(index, uv);
}

void cCompoundComponent::AddCornerUV(int index, const Vec2& delta)
{
    iGUIComponent::AddCornerUV(index, delta);
    for (iGUIComponent* part : TexturedParts())
        part->AddCornerUV(index, delta);
}

void cCompoundComponent::SetRotation(float angle)
{
    iGUIComponent::SetRotation(angle);
    for (iGUIComponent* part : m_parts)
        part->SetRotation(angle);
}

void cCompoundComponent::SetRotationAboutPivot(float angle, const Vec2& pivot)
{
    iGUIComponent::SetRotationAboutPivot(angle, pivot);
    for (iGUIComponent* part : m_parts)
        part->SetRotationAboutPivot(angle, pivot);
}

void cCompoundComponent::SetAlpha(float alpha)
{
    iGUIComponent::SetAlpha(alpha);
    for (iGUIComponent* part : m_parts)
        part->SetAlpha(alpha);
}

void cCompoundComponent::SetColour(float red, float green, float blue)
{
    iGUIComponent::SetColour(red, green, blue);
    for (iGUIComponent* part : m_parts)
        part->SetColour(red, green, blue);
}

// --- Geometry ---

void cCompoundComponent::SetOffset(const Vec2& offset, bool move)
{
    for (iGUIComponent* part : m_parts)
        part->SetOffset(offset, move);
    // Without a move the base does not go through SetPosition, so the flag is not needed.
    if (!move) {
        iGUIComponent::SetOffset(offset, false);
        return;
    }
    // The parts have moved themselves; the base moves through SetPosition, which must not
    // move them a second time.
    m_movingByOffset = true;
    iGUIComponent::SetOffset(offset, true);
    // Cleared straight away, or later SetPosition calls would leave the parts behind.
    m_movingByOffset = false;
}

void cCompoundComponent::SetHitRect(const sWorldRect& rect, bool relative)
{
    iGUIComponent::SetHitRect(rect, relative);
    for (iGUIComponent* part : TexturedParts())
        part->SetHitRect(rect, relative);
}

void cCompoundComponent::ClearHitRect()
{
    iGUIComponent::ClearHitRect();
    for (iGUIComponent* part : TexturedParts())
        part->ClearHitRect();
}

// --- Saved state ---

void cCompoundComponent::SaveState()
{
    // The backup must exist before the base saves into it. It is made once and reused by later
    // saves.
    if (!m_backup)
        m_backup = MakeBackup();
    for (iGUIComponent* part : m_parts)
        part->SaveState();
    iGUIComponent::SaveState();
}

void cCompoundComponent::RestoreState()
{
    // The parts restore from their own backups; the base follows only if this component was ever
    // saved.
    for (iGUIComponent* part : m_parts)
        part->RestoreState();
    if (m_backup)
        iGUIComponent::RestoreState();
}

void cCompoundComponent::CollectResources(std::vector<const iResource*>& out) const
{
    for (const iGUIComponent* part : m_parts)
        if (part)
            part->CollectResources(out);
    iGUIComponent::CollectResources(out);
}
