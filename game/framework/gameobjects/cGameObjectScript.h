#pragma once
#include "game/framework/gameobjects/iGameObjectComponent.h"

#include <memory>
#include <string>

class cLuaHost;

// A Lua script of the scene folder ("src") with its own Lua state. Input, enable, start and
// end events call the script's OnMouseDown, OnMouseUp, OnMouseOver, OnMouseHold,
// OnMouseEnter, OnMouseExit, OnEnable, OnDisable, OnStart and OnEnd when it defines them.
// The script gets SetEnabled(name [, enabled]) for the game object's components.
class cGameObjectScript : public iGameObjectComponent {
public:
    cGameObjectScript();
    ~cGameObjectScript() override;

    // False (the component is dropped) without "src", without a Lua state, or when the file
    // cannot be read or compiled; a script that fails while running is kept. One that a bound of
    // the scene's scripts refused (cLuaHost::IsRefused) stays without a state: the host
    // reported it.
    bool Load(const tinyxml2::XMLElement* element) override;
    bool OnEvent(int eventId, void* data, int param) override;

    cLuaHost* GetHost() const { return m_host.get(); }
    const std::string& GetSource() const { return m_src; }

private:
    std::unique_ptr<cLuaHost> m_host;
    std::string m_src;
};
