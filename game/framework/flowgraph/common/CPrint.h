#pragma once
#include "game/framework/flowgraph/INode.h"

namespace Main::Common {

// Writes its "text" input to the debugger output, then fires "Sync".
class CPrint : public INode {
public:
    CPrint()
        : INode("Print")
    {
    }
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;

private:
    IAnchor* m_sync = nullptr;
};

} // namespace Main::Common
