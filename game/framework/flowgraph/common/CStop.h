#pragma once
#include "game/framework/flowgraph/INode.h"

namespace Main::Common {

// Disposes every node linked to "Stop", then fires "Sync".
class CStop : public INode {
public:
    CStop() = default;
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;

private:
    IAnchor* m_sync = nullptr;
    IAnchor* m_stop = nullptr;
};

} // namespace Main::Common
