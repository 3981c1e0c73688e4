#pragma once
#include "game/framework/gameobjects/iGameObjectComponent.h"

class cGUITransform;

// Fades the window from minAlpha to maxAlpha, again and again, each fade taking a random time.
class cGameObjectGlow : public iGameObjectComponent {
public:
    // Cancels its pending steps.
    ~cGameObjectGlow() override;

    // False when the game object has no window.
    bool Load(const tinyxml2::XMLElement* element) override;
    bool OnEvent(int eventId, void* data, int param) override;

private:
    void Step();

    cGUITransform* m_transform = nullptr;
    int m_windowId = -1;
    float m_minTime = 0.0f;
    float m_maxTime = 0.0f;
    float m_minAlpha = 0.0f;
    float m_maxAlpha = 0.0f;
};
