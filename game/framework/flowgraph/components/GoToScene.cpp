#include "game/framework/flowgraph/components/GoToScene.h"

#include "Engine/dev/core/cEventQueue.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/framework/iScene.h"

namespace vuzu::Components {

namespace {

constexpr int kWithdrawPasses = 15;

} // namespace

GoToScene::GoToScene()
    : INode("GoToScene")
{
}

void GoToScene::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
}

void GoToScene::Activate()
{
    const int event = SceneNumberToTravelEvent(InputInt(*this, "sceneId", 0));
    cEventQueue& queue = cEventQueue::Instance();
    for (int i = 0; i < kWithdrawPasses; ++i) {
        queue.Consume(event);
        queue.CancelPending(event);
    }
    // Every delayed copy was cancelled just above and will never travel, so it does not count
    // as sent (asking IsPending here would find those dead records and lose the travel). Only
    // a copy already dispatched this frame that could not be withdrawn counts.
    if (queue.WasPostedThisFrame(event))
        m_sent = true;
    if (!m_sent) {
        m_sent = true;
        queue.Post(event, nullptr, -1);
    }
    FirePort(m_sync);
}

} // namespace vuzu::Components
