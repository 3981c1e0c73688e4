#pragma once
#include "game/framework/flowgraph/INode.h"

namespace vuzu::Components {

// Sends the player to the scene on input "sceneId" by posting that scene's go-to event, at
// most once in the node's life, then fires "Sync". Earlier copies of the event still
// withdrawable are taken back first, so only this request travels.
class GoToScene : public INode {
public:
    GoToScene();
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;

    bool WasSent() const { return m_sent; }

private:
    IAnchor* m_sync = nullptr;
    bool m_sent = false;
};

} // namespace vuzu::Components
