#include "game/framework/gameobjects/cGameObjectScript.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "game/framework/gameobjects/cSOGameObject.h"
#include "game/framework/iScene.h"
#include "game/framework/lua/cLuaHost.h"

#include <lua5.2/lua.hpp>
#include <tinyxml2.h>

namespace {

constexpr const char* kSource = "cGameObjectScript";
constexpr int kLineNoSrc = 101;

constexpr const char* kObjectRef = "_sys_game_object_ref";

// SetEnabled (name [, enabled]): enabled defaults to true.
int LuaSetEnabled(lua_State* L)
{
    const int count = lua_gettop(L);
    if (count < 1 || count > 2 || lua_type(L, 1) != LUA_TSTRING)
        return 0;
    const bool on = count < 2 || lua_toboolean(L, 2) != 0;
    size_t length = 0;
    const char* name = lua_tolstring(L, 1, &length);
    lua_getglobal(L, kObjectRef);
    auto* object = lua_islightuserdata(L, -1) ? static_cast<cSOGameObject*>(lua_touserdata(L, -1)) : nullptr;
    lua_pop(L, 1);
    if (!object)
        return 0;
    if (iGameObjectComponent* component = object->FindComponent(std::string_view(name, length)))
        component->SetEnabled(on);
    return 0;
}

const char* HandlerOf(int eventId)
{
    switch (eventId) {
    case EVT_GO_MOUSE_DOWN: return "OnMouseDown";
    case EVT_GO_MOUSE_UP: return "OnMouseUp";
    case EVT_GO_MOUSE_OVER: return "OnMouseOver";
    case EVT_GO_MOUSE_HOLD: return "OnMouseHold";
    case EVT_GO_MOUSE_ENTER: return "OnMouseEnter";
    case EVT_GO_MOUSE_EXIT: return "OnMouseExit";
    case EVT_GO_ENABLE: return "OnEnable";
    case EVT_GO_DISABLE: return "OnDisable";
    case EVT_GO_START: return "OnStart";
    case EVT_GO_END: return "OnEnd";
    default: return nullptr;
    }
}

} // namespace

cGameObjectScript::cGameObjectScript() = default;
cGameObjectScript::~cGameObjectScript() = default;

bool cGameObjectScript::Load(const tinyxml2::XMLElement* element)
{
    if (!iGameObjectComponent::Load(element))
        return false;
    const char* src = element->Attribute("src");
    if (!src || !*src) {
        ReportErrorLine(kSource, kLineNoSrc);
        return false;
    }
    m_src = src;
    m_host = std::make_unique<cLuaHost>();
    bool compiled = false;
    if (m_host->Init()) {
        // However much of the frame the scene's other scripts spent: without its main chunk the
        // script would have no handlers for the whole visit. Ended before a failed host goes.
        const cLuaHost::cLoading loading(*m_host);
        m_host->SetGlobalPointer(kObjectRef, m_owner);
        if (lua_State* L = m_host->GetState()) {
            lua_pushcclosure(L, LuaSetEnabled, 0);
            lua_setglobal(L, "SetEnabled");
            iScene* scene = GetCurrentScene();
            const std::string path = scene ? scene->JoinPath(src) : m_src;
            m_host->RunFile(path.c_str(), &compiled);
        }
    }
    if (m_host->IsRefused()) {
        // The host reported it, once for all the scene's refused scripts: the component stays,
        // without a state, rather than add a line of its own for each.
        m_host.reset();
        return true;
    }
    if (!compiled) {
        m_host.reset();
        return false;
    }
    return true;
}

bool cGameObjectScript::OnEvent(int eventId, void* data, int param)
{
    (void)data, (void)param;
    const char* handler = HandlerOf(eventId);
    if (!handler || !m_host)
        return false;
    return m_host->CallGlobal(handler);
}
