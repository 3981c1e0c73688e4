#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/framework/gameobjects/iGameObjectComponent.h"

#include <vector>

class cGUITransform;

// Moves the window (and the attached components of its group) from home to a random offset,
// again and again, each move taking a random time.
class cGameObjectHover : public iGameObjectComponent {
public:
    // Cancels its pending steps.
    ~cGameObjectHover() override;

    // False when the game object has no window.
    bool Load(const tinyxml2::XMLElement* element) override;
    bool OnEvent(int eventId, void* data, int param) override;

    const Vec2& GetHome() const { return m_home; }

private:
    struct sAttached {
        int guid = -1;
        cGUITransform* transform = nullptr;
        Vec2 position;
    };

    void Step();

    cGUITransform* m_transform = nullptr;
    Vec2 m_home;
    std::vector<sAttached> m_attached;
    int m_windowId = -1;
    float m_minTime = 0.0f;
    float m_maxTime = 0.0f;
    float m_minDistance = 0.0f;
    float m_maxDistance = 0.0f;
    float m_minAngle = 0.0f;
    float m_maxAngle = 0.0f;
};
