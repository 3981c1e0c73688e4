#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/framework/gameobjects/iGameObjectComponent.h"

class cGUITransform;

// Scrolls the window's texture by one step a second, drawn additively, while enabled.
class cGameObjectScroll : public iGameObjectComponent {
public:
    // Cancels its pending steps.
    ~cGameObjectScroll() override;

    // False when the game object has no window.
    bool Load(const tinyxml2::XMLElement* element) override;
    bool OnEvent(int eventId, void* data, int param) override;

    const Vec2& GetStep() const { return m_step; }

private:
    cGUITransform* m_transform = nullptr;
    Vec2 m_step;
    int m_windowId = -1;
};
