/*
 * Activation posts the back target and three mode events to the event queue, then fires "Sync";
 * hint requests come in later through OnEvent. Nothing records that activation has happened, so
 * OnEvent answers a hint request whenever the node receives one.
 */
#include "game/framework/flowgraph/hud/EnableHintSystem.h"

#include "Engine/dev/core/cEventQueue.h"
#include "game/framework/flowgraph/hud/hudNodeSupport.h"
#include "game/framework/flowgraph/nodeInputs.h"

namespace vuzu::Components {

void EnableHintSystem::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
    m_onHint = FindOutput("onHint");
}

void EnableHintSystem::Activate()
{
    PostBackTarget(InputInt(*this, "sceneId", SceneNumberOf(NodeScene(*this))));
    cEventQueue& queue = cEventQueue::Instance();
    queue.Post(EVT_PUZZLE_MODE_OFF, nullptr, -1);
    queue.Post(EVT_SKIP_DISABLE, nullptr, -1);
    queue.Post(EVT_HUD_NORMAL_MODE, nullptr, -1);
    FirePort(m_sync);
}

bool EnableHintSystem::OnEvent(int eventId, void*, int param)
{
    // Keyboard events are told apart by param and do not fire "onHint".
    if (eventId == EVT_HINT_REQUEST && !IsKeyboardEvent(param))
        FirePort(m_onHint);
    return false;
}

} // namespace vuzu::Components
