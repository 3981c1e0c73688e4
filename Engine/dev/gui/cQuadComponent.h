#pragma once
#include "Engine/dev/gfx/cSpriteQuad.h"
#include "Engine/dev/gui/iGUIComponent.h"

class cTexture;

// A component drawn as the one draw record it keeps: render states and the filter are held
// in the record, and the pixel test reads the texture the kind says.
class cQuadComponent : public iGUIComponent {
public:
    ~cQuadComponent() override = default;

    void SetRenderStates(int addressMode, int srcBlend, int destBlend, int colourOp, int colourArg1,
                         int colourArg2) override;
    void SetFilter(int filter) override { m_record.filter = filter; }

    const cSpriteQuad& GetRecord() const { return m_record; }
    // Whether the picture is opaque enough under the point; false without one.
    bool HitTestPixel(float x, float y) override;
    void CollectResources(std::vector<const iResource*>& out) const override;

protected:
    cQuadComponent() = default;

    // Fills the record (without the 3D transform), gives it the texture and queues it;
    // nothing when too faint to draw.
    void QueueWithTexture(cTexture* texture);

    cSpriteQuad m_record;
};
