#include "game/framework/flowgraph/hud/EnableSkipSystem.h"

#include "Engine/dev/core/cEventQueue.h"
#include "game/framework/flowgraph/hud/hudNodeSupport.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/framework/iScene.h"
#include "game/state/cPuzzleInfo.h"

namespace vuzu::Components {

void EnableSkipSystem::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
    m_onSkip = FindOutput("onSkip");
    m_onReset = FindOutput("onReset");
    m_key = ReadHintKey(element);
}

void EnableSkipSystem::Activate()
{
    iScene* scene = NodeScene(*this);
    const int parent = scene ? scene->GetHintParentScene() : -1;
    PostBackTarget(InputInt(*this, "sceneId", parent));

    // Undelayed posts are dispatched inside Post, so the record may live on the stack; the
    // help text belongs to the scene's table. Without "hint_id" the puzzle still opens, with
    // no help text.
    cPuzzleInfo info{SceneNumberOf(scene), kSkipTime, SceneText(scene, m_key), kTextX, kTextY};
    cEventQueue& queue = cEventQueue::Instance();
    queue.Post(EVT_SKIP_ENABLE, &info, -1);
    queue.Post(EVT_RESET_BUTTON, nullptr, InputInt(*this, "enableReset", -1));
    FirePort(m_sync);
}

bool EnableSkipSystem::OnEvent(int eventId, void*, int param)
{
    if (IsKeyboardEvent(param))
        return false;
    if (eventId == EVT_PUZZLE_SKIPPED) {
        FirePort(m_onSkip);
        return true;
    }
    if (eventId == EVT_PUZZLE_RESET) {
        FirePort(m_onReset);
        return true;
    }
    return false;
}

} // namespace vuzu::Components
