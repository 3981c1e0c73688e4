#pragma once
#include "Engine/dev/vfx/cVFXRoamingCreature.h"
#include "game/framework/flowgraph/INode.h"

#include <memory>
#include <string>

namespace vuzu::VFX {

// A creature ("texture" in the scene folder) wandering inside the region of its definition
// file ("defFile"), built and set walking at the first activation. Its window is
// "creatureGuid" in group "sceneGuid", else the next id of the creature counter.
class Roaming : public INode {
public:
    Roaming() = default;

    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    // Turns the creature towards where it goes.
    void Update() override;

    const cVFXRoamingCreature* GetCreature() const { return m_creature.get(); }

private:
    void Build();
    // Settings and region from the definition file; an unreadable file changes nothing.
    void ApplyDefinition(const std::string& path);

    IAnchor* m_sync = nullptr;
    std::string m_texture;
    std::string m_defFile;
    bool m_verticalAttitude = true;
    float m_angleDelta = 45.0f;
    float m_angleStep = 10.0f;
    float m_step = 11.0f;
    float m_scale = 1.0f;
    float m_time = 0.2f;
    int m_pathSize = 4;
    bool m_built = false;
    std::unique_ptr<cVFXRoamingCreature> m_creature;
};

} // namespace vuzu::VFX
