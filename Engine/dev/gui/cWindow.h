#pragma once
#include "Engine/dev/gui/cQuadComponent.h"

class cTexture;

// A textured rectangle, and the base of most drawn components. It keeps one draw record,
// refilled from its state and queued with the sprite batch every frame it is drawn. Without a
// picture it draws as a flat rectangle in its colour.
class cWindow : public cQuadComponent {
public:
    cWindow() = default;
    ~cWindow() override = default;

    void Init(int layer, int id, cTexture* texture, const Vec2& position, const Vec2& size);
    virtual void SetTexture(cTexture* texture);
    cTexture* GetTexture() const { return m_record.texture; }

    void Render() override;
    const cTexture* GetPicture() const override { return m_record.texture; }
    Vec3 GetPixelColour(float x, float y) override;
    void SaveState() override;
    void RestoreState() override;
    cWindow* AsWindow() override { return this; }

protected:
    // Fills the record from the state and queues it; false when too faint to draw.
    bool QueueWindowRecord();
};
