/*
 * Attaches a swing effect to a window found through the node's inputs. Activate works out the
 * pivot and replaces the effect, and Update advances it from then on. Sync fires even when no
 * window is found.
 */
#include "game/framework/flowgraph/vfx/Swaying.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/framework/sceneCoords.h"

namespace vuzu::VFX {

void Swaying::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
}

void Swaying::Activate()
{
    iGUIComponent* window = FindNodeTarget(*this);
    if (window) {
        const std::optional<int> originX = InputInt(*this, "originX");
        const std::optional<int> originY = InputInt(*this, "originY");
        // Both coordinates are needed: an "originX" of 100 without an "originY" is ignored and the
        // centre is used.
        m_pivot = originX && originY ? ToScenePoint(*originX, *originY) : window->GetCentre();
        // Assigning destroys the previous effect. This happens only once a window is found, so a
        // failed lookup leaves an earlier swing running.
        m_swing = std::make_unique<cSwingEffect>();
        m_swing->Init(window, &m_pivot, 0.0f, InputFloat(*this, "angleMax", 0.0f),
                      InputFloat(*this, "angleMin", 0.0f), InputFloat(*this, "acceleration", 2.0f),
                      static_cast<float>(InputInt(*this, "frequency", 24)));
    } else {
        // No group to find the window in: nothing swings.
        ReportErrorLine("Swaying", __LINE__);
    }
    FirePort(m_sync);
}

void Swaying::Update()
{
    // Empty until an activation has found its window.
    if (m_swing)
        m_swing->Update();
}

} // namespace vuzu::VFX
