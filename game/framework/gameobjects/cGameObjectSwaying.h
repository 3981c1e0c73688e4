#pragma once
#include "Engine/dev/core/vectors.h"
#include "Engine/dev/vfx/cSwingEffect.h"
#include "game/framework/gameobjects/iGameObjectComponent.h"

// Swings the window between two angles about a pivot, every frame.
class cGameObjectSwaying : public iGameObjectComponent {
public:
    // False when the game object has no window.
    bool Load(const tinyxml2::XMLElement* element) override;
    bool OnEvent(int eventId, void* data, int param) override;

    const cSwingEffect& GetEffect() const { return m_effect; }
    const Vec2& GetPivot() const { return m_pivot; }

private:
    cSwingEffect m_effect;
    // The effect keeps a pointer to it.
    Vec2 m_pivot;
};
