#pragma once
#include "Engine/dev/gui/cQuadComponent.h"

class cTexture;

// A three-state button: normal, hover and pressed, a texture for each. The look is chosen
// by the input getters the window group asks during the frame and falls back to normal after
// every draw, so hover and pressed last exactly as long as the group keeps asking.
class cButton : public cQuadComponent {
public:
    enum : int { kNormal = 0, kHover = 1, kPressed = 2 };

    cButton() = default;
    ~cButton() override = default;

    void Init(int layer, int id, cTexture* normal, cTexture* hover, cTexture* pressed, const Vec2& position,
              const Vec2& size);
    void SetTextures(cTexture* normal, cTexture* hover, cTexture* pressed);
    int GetButtonState() const { return m_buttonState; }

    int GetHoverEvent(float x, float y) override;
    int GetClickEvent(float x, float y) override;
    int GetDragOverEvent(float x, float y) override;
    void Render() override;
    // The normal texture, whatever look is shown.
    const cTexture* GetPicture() const override { return m_normal; }
    void CollectResources(std::vector<const iResource*>& out) const override;
    // The textures are saved only by the first save.
    void SaveState() override;
    void RestoreState() override;
    cButton* AsButton() override { return this; }

private:
    int m_buttonState = kNormal;
    cTexture* m_normal = nullptr;
    cTexture* m_hover = nullptr;
    cTexture* m_pressed = nullptr;
};
