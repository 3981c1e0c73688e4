#pragma once
#include "game/framework/flowgraph/INode.h"

namespace Main::Common {

// Fires "Sync" "time" seconds (of unpaused game time) after each activation.
class CDelay : public INode {
public:
    CDelay() = default;
    // A waiting delay of a deleted node must not fire for another node at the same address.
    ~CDelay() override;
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    bool OnEvent(int eventId, void* data, int param) override;

private:
    IAnchor* m_sync = nullptr;
};

} // namespace Main::Common
