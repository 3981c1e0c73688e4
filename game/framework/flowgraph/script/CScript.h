#pragma once
#include "game/framework/flowgraph/INode.h"

#include <memory>
#include <string>

class cLuaHost;

namespace Main::Script {

// Runs the scene's Lua file "src" in a Lua state of its own: inputs go in as globals, globals
// come back out as values, and the script fires outputs through SYNC.
class CScript : public INode {
public:
    CScript();
    // Drops waiting SYNC timers so they never reach another node born at this address.
    ~CScript() override;

    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    Value* GetValue(std::string_view name) override;
    bool OnEvent(int eventId, void* data, int param) override;

    // Null when no Lua state could be made.
    cLuaHost* GetHost() const { return m_host.get(); }
    const std::string& GetSource() const { return m_src; }

private:
    std::unique_ptr<cLuaHost> m_host;
    std::string m_src;
    IAnchor* m_sync = nullptr;
    std::unique_ptr<Value> m_result;
};

} // namespace Main::Script
