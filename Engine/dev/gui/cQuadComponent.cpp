#include "Engine/dev/gui/cQuadComponent.h"

#include "Engine/dev/gfx/cTexture.h"

void cQuadComponent::SetRenderStates(int addressMode, int srcBlend, int destBlend, int colourOp, int colourArg1,
                                     int colourArg2)
{
    SetRecordRenderStates(m_record, addressMode, srcBlend, destBlend, colourOp, colourArg1, colourArg2);
}

void cQuadComponent::QueueWithTexture(cTexture* texture)
{
    if (!FillRecord(m_record, false))
        return;
    m_record.texture = texture;
    SetRecordTextureStates(m_record);
    QueueRecord(&m_record);
}

bool cQuadComponent::HitTestPixel(float x, float y)
{
    const cTexture* texture = GetPicture();
    if (!texture || texture->GetD3DTexture() == 0)
        return false;
    const Vec2 uv = PointToTextureUV(x, y);
    return !texture->IsTransparentAt(uv.x, uv.y, m_base.alphaThreshold);
}

void cQuadComponent::CollectResources(std::vector<const iResource*>& out) const
{
    // The record keeps what it drew last, which the kind may since have changed.
    if (m_record.texture)
        out.push_back(m_record.texture);
    iGUIComponent::CollectResources(out);
}
