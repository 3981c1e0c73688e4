/*
 * Builds a dust effect from the node's inputs at the first activation and then only passes the
 * flow on. The node owns the effect, and the inputs are read during that one build, so later
 * changes to them have no effect.
 */
#include "game/framework/flowgraph/vfx/Dust.h"

#include "game/framework/flowgraph/nodeInputs.h"
#include "game/framework/flowgraph/vfx/nodeTextures.h"
#include "platform/os/TextConv.h"

namespace vuzu::VFX {

void Dust::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
}

void Dust::Activate()
{
    // The pointer doubles as the "already built" mark.
    if (!m_dust)
        Build();
    FirePort(m_sync);
}

void Dust::Build()
{
    const int group = InputInt(*this, "sceneGuid", CurrentSceneGroupId());
    const int count = InputInt(*this, "count", 5);
    // Read as an optional, so that a given 0 still counts as a start id.
    const std::optional<int> start = InputInt(*this, "startGuid");
    // The shared id counter is touched only when no start id is given. A "startGuid" of 100 with a
    // count of 5 is meant for ids 100 to 104.
    const int firstId = start ? *start : ReserveDustWindowIds(count);
    // The particles take their texture by name when they are spawned.
    LoadNodeTexture(*this, plat::WideToUtf8(CSODust::kTexture));
    m_dust = std::make_unique<CSODust>();
    m_dust->SetOwnerScene(GetOwnerScene());
    m_dust->Create(group, firstId, count, InputInt(*this, "minY", 0), InputInt(*this, "maxY", 400),
                   InputFloat(*this, "minSize", 0.1f), InputFloat(*this, "maxSize", 0.15f),
                   InputFloat(*this, "minTime", 30.0f), InputFloat(*this, "maxTime", 38.0f),
                   InputFloat(*this, "opacity", 0.25f), -1, 0);
    // Launches every particle somewhere along its path.
    m_dust->Start();
}

} // namespace vuzu::VFX
