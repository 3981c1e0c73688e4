#pragma once
#include "game/framework/flowgraph/INode.h"

#include <string>

namespace Main::Script {

// Calls the global function funcName in the Lua state of the Script node that its "scriptRef"
// input leads to, with its other inputs as arguments; a number returned is the delay in
// seconds before "Sync" fires. Any other result ends the flow here.
class CFunction : public INode {
public:
    CFunction();
    // Drops a waiting Sync so it never reaches another node born at this address.
    ~CFunction() override;

    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    bool OnEvent(int eventId, void* data, int param) override;

    const std::string& GetFunctionName() const { return m_funcName; }

private:
    std::string m_funcName;
    IAnchor* m_sync = nullptr;
};

} // namespace Main::Script
