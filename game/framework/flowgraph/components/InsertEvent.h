#pragma once
#include "game/framework/flowgraph/INode.h"

namespace vuzu::Components {

// Posts the event of the "eventDesc" attribute (-1 when missing, which the queue ignores)
// without data, with parameter "extraDesc" (-1) after "delay" seconds (0), then fires "Sync".
class InsertEvent : public INode {
public:
    InsertEvent();
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;

    int GetEventId() const { return m_eventId; }

private:
    IAnchor* m_sync = nullptr;
    int m_eventId = -1;
};

} // namespace vuzu::Components
