#pragma once
#include "Engine/dev/vfx/cMeshRipple.h"
#include "game/framework/gameobjects/iGameObjectComponent.h"

// Rings on the game object's mesh, every frame.
class cGameObjectWave : public iGameObjectComponent {
public:
    // False when the game object's window is not a mesh.
    bool Load(const tinyxml2::XMLElement* element) override;
    bool OnEvent(int eventId, void* data, int param) override;

    const cMeshRipple& GetRipple() const { return m_ripple; }

private:
    cMeshRipple m_ripple;
};
