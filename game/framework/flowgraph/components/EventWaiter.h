#pragma once
#include "game/framework/flowgraph/INode.h"

namespace vuzu::Components {

// Fires "Sync", then waits for events of the id on input "eventId" (0 without a value, which
// is never posted): each one fires "onEvent" and goes no further when the node has that port.
// The OnEvent node is this class under its own name.
class EventWaiter : public INode {
public:
    explicit EventWaiter(std::string typeName);
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    bool OnEvent(int eventId, void* data, int param) override;

    int GetAwaitedId() const { return m_awaited; }

private:
    IAnchor* m_sync = nullptr;
    IAnchor* m_onEvent = nullptr;
    int m_awaited = -1;
};

} // namespace vuzu::Components
