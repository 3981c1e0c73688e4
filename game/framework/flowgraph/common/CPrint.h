#pragma once
#include "game/framework/flowgraph/INode.h"

namespace Main::Common {

// Writes its "text" input to the debugger output within the frame's bytes that the scripts'
// DEBUG texts count in too (cLuaDebugOutput), then fires "Sync".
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
