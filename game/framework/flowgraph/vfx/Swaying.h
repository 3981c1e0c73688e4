#pragma once
#include "Engine/dev/core/vectors.h"
#include "Engine/dev/vfx/cSwingEffect.h"
#include "game/framework/flowgraph/INode.h"

#include <memory>

namespace vuzu::VFX {

// Swings a window ("sceneGuid", "guid") between "angleMax" and "angleMin" radians about a
// pivot ("originX", "originY" in scene pixels, else the window's centre). Each activation
// starts the swing afresh.
class Swaying : public INode {
public:
    Swaying() = default;

    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    void Update() override;

    const cSwingEffect* GetSwing() const { return m_swing.get(); }
    const Vec2& GetPivot() const { return m_pivot; }

private:
    IAnchor* m_sync = nullptr;
    // The swing reads the pivot through a pointer: it lives here, as long as the node.
    Vec2 m_pivot;
    std::unique_ptr<cSwingEffect> m_swing;
};

} // namespace vuzu::VFX
