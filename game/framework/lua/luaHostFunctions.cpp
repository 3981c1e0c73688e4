/*
 * Gives scripts their global functions for showing, moving and turning GUI components, posting
 * events and firing node outputs. RegisterLuaHostFunctions installs them; they find a component
 * through ComponentArgs and read numbers through ReadInt and ReadFloat, which both rest on
 * ReadNumber. A call whose arguments do not fit returns no values instead of raising an error, so
 * the script runs on. For a delayed SYNC, SyncParamOfPort turns an output into an event parameter
 * and PortOfSyncParam turns it back.
 */
#include "game/framework/lua/luaHostFunctions.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/INode.h"
#include "game/framework/flowgraph/nodeHandles.h"
#include "game/framework/iScene.h"
#include "game/framework/lua/cLuaDebugOutput.h"
#include "game/framework/lua/cLuaHost.h"
#include "game/framework/lua/cLuaPostedEvents.h"
#include "game/framework/sceneCoords.h"

#include <lua5.2/lua.hpp>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

// Host functions are called by Lua from C: they keep no C++ objects with destructors alive
// across Lua calls that could raise an error.
namespace {

constexpr const char* kSource = "cLuaHost";
constexpr int kLineNotFinite = 103;

// Once per host function and state (its upvalue says whether it did): a script that passes NaN
// at every frame must not fill the log. The scene's next visit loads its scripts in new states.
void ReportNotFinite(lua_State* L)
{
    // A function that reads numbers must be registered with this flag as its first upvalue, as
    // RegisterLuaHostFunctions does.
    const int reported = lua_upvalueindex(1);
    if (lua_toboolean(L, reported))
        return;
    lua_pushboolean(L, 1);
    lua_replace(L, reported);
    ReportErrorLine(kSource, kLineNotFinite);
}

// The one reading of a number argument for every host function: false for a non-number (the
// call then does nothing), and for NaN or an infinity, which is also reported. A float
// argument too large for a float is infinite as one, and refused the same way.
bool ReadNumber(lua_State* L, int index, lua_Number& out, lua_Number limit)
{
    int isNumber = 0;
    // A string that Lua can convert counts as a number too: "12" reads as 12.
    const lua_Number n = lua_tonumberx(L, index, &isNumber);
    if (!isNumber)
        return false;
    // On failure out keeps the value the caller gave it.
    if (!std::isfinite(n) || std::fabs(n) > limit) {
        ReportNotFinite(L);
        return false;
    }
    out = n;
    return true;
}

// Cut toward zero into the int range.
bool ReadInt(lua_State* L, int index, int& out)
{
    lua_Number n = 0;
    if (!ReadNumber(L, index, n, std::numeric_limits<lua_Number>::max()))
        return false;
    // The range is tested before the cast, which is undefined for a value outside int: 3e9 gives
    // INT_MAX, and -2.7 gives -2.
    if (n >= static_cast<lua_Number>(INT_MAX))
        out = INT_MAX;
    else if (n <= static_cast<lua_Number>(INT_MIN))
        out = INT_MIN;
    else
        out = static_cast<int>(n);
    return true;
}

bool ReadFloat(lua_State* L, int index, float& out)
{
    lua_Number n = 0;
    // 1e39 is finite as a double but above the largest float, so it is refused here rather than
    // cast.
    if (!ReadNumber(L, index, n, std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(n);
    return true;
}

int CurrentSceneGuid()
{
    iScene* scene = GetCurrentScene();
    return scene ? scene->GetSceneGuid() : -1;
}

// The component named by the arguments from index first: [group,] id, where the arguments
// after the id are extra (a fixed number). Null when the count is wrong or nothing is found.
iGUIComponent* ComponentArgs(lua_State* L, int extra, int& next)
{
    const int count = lua_gettop(L);
    int group = 0;
    int id = 0;
    // The count alone decides the form. With extra = 3, as for MOVE, four arguments are an id and
    // its extras, five have a group in front; next is then 2 or 3, the index of the first extra.
    if (count == extra + 1) {
        // Without a scene the short form finds nothing, instead of asking for group -1.
        if (!GetCurrentScene() || !ReadInt(L, 1, id))
            return nullptr;
        group = CurrentSceneGuid();
        next = 2;
    } else if (count == extra + 2) {
        if (!ReadInt(L, 1, group) || !ReadInt(L, 2, id))
            return nullptr;
        next = 3;
    } else {
        return nullptr;
    }
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* menu = gui ? gui->GetGroup(group) : nullptr;
    return menu ? menu->GetComponent(id) : nullptr;
}

// For functions with nothing after the id: one argument or two, and null for any other count.
iGUIComponent* ComponentArgs(lua_State* L)
{
    int next = 0;
    return ComponentArgs(L, 0, next);
}

int Show(lua_State* L)
{
    if (iGUIComponent* c = ComponentArgs(L))
        c->SetVisible(true);
    return 0;
}

int Hide(lua_State* L)
{
    if (iGUIComponent* c = ComponentArgs(L))
        c->SetVisible(false);
    return 0;
}

int Activate(lua_State* L)
{
    if (iGUIComponent* c = ComponentArgs(L))
        c->SetEnabled(true);
    return 0;
}

int Deactivate(lua_State* L)
{
    if (iGUIComponent* c = ComponentArgs(L))
        c->SetEnabled(false);
    return 0;
}

// SEND_EVENT (event [, param [, delay]]): param is -1 when left out. An argument that is present
// but does not read as a number drops the whole call, so no event goes out with a default in its
// place.
int SendEvent(lua_State* L)
{
    const int count = lua_gettop(L);
    int eventId = 0;
    int param = -1;
    float delay = 0.0f;
    if (count < 1 || count > 3 || !ReadInt(L, 1, eventId))
        return 0;
    if (count >= 2 && !ReadInt(L, 2, param))
        return 0;
    if (count >= 3 && !ReadFloat(L, 3, delay))
        return 0;
    if (delay < 0.0f)
        delay = 0.0f;
    // No data: handlers that read a typed payload must not get the Lua state.
    cLuaPostedEvents::Post(L, eventId, nullptr, param, delay);
    return 0;
}

int Debug(lua_State* L)
{
    if (lua_gettop(L) != 1)
        return 0;
    size_t length = 0;
    const char* text = nullptr;
    // The length comes from Lua, so a string with zero bytes inside is passed on whole. Other
    // types have no text of their own here: a table is written as "table", nil as "nil".
    if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER) {
        text = lua_tolstring(L, 1, &length);
    } else {
        text = lua_type(L, 1) == LUA_TBOOLEAN ? (lua_toboolean(L, 1) ? "true" : "false") : luaL_typename(L, 1);
        length = std::strlen(text);
    }
    cLuaDebugOutput::Write(text ? text : "", text ? length : 0);
    return 0;
}

// MOVE ([group,] id, x, y, centred): the flag is part of the count ComponentArgs checks, so it
// must be passed even when false.
int Move(lua_State* L)
{
    int next = 0;
    iGUIComponent* c = ComponentArgs(L, 3, next);
    int x = 0;
    int y = 0;
    if (!c || !ReadInt(L, next, x) || !ReadInt(L, next + 1, y))
        return 0;
    // Lua's own truth: only nil and false are false, so a 0 passed here means centred.
    const bool centred = lua_toboolean(L, next + 2) != 0;
    if (centred)
        c->SetCentre(ToScenePoint(x, y));
    else
        c->SetPosition(ToScenePoint(x, y));
    return 0;
}

// ROTATE ([group,] id, angle, x, y): the pivot is given in the same script coordinates as MOVE's
// point and goes through ToScenePoint too.
int Rotate(lua_State* L)
{
    int next = 0;
    iGUIComponent* c = ComponentArgs(L, 3, next);
    float angle = 0.0f;
    int x = 0;
    int y = 0;
    if (!c || !ReadFloat(L, next, angle) || !ReadInt(L, next + 1, x) || !ReadInt(L, next + 2, y))
        return 0;
    c->SetRotationAboutPivot(angle, ToScenePoint(x, y));
    return 0;
}

int RotateCentered(lua_State* L)
{
    int next = 0;
    iGUIComponent* c = ComponentArgs(L, 1, next);
    float angle = 0.0f;
    if (!c || !ReadFloat(L, next, angle))
        return 0;
    c->SetRotation(angle);
    return 0;
}

int Scale(lua_State*)
{
    return 0;
}

// When no component is found the call returns no value, which a script assigning it sees as nil,
// not as an angle of 0.
int GetAngle(lua_State* L)
{
    iGUIComponent* c = ComponentArgs(L);
    if (!c)
        return 0;
    lua_pushnumber(L, c->GetRotation());
    return 1;
}

int GetAlpha(lua_State* L)
{
    iGUIComponent* c = ComponentArgs(L);
    if (!c)
        return 0;
    lua_pushnumber(L, c->GetAlpha());
    return 1;
}

int GetSceneGuid(lua_State* L)
{
    const int count = lua_gettop(L);
    if (count == 1) {
        int n = 0;
        if (!ReadInt(L, 1, n))
            return 0;
        // Computed from the number alone, whether or not such a scene exists: 5 gives 5 * 1000 +
        // 120900 = 125900.
        lua_pushinteger(L, static_cast<lua_Integer>(n) * 1000 + 120900);
        return 1;
    }
    if (count != 0)
        return 0;
    lua_pushinteger(L, CurrentSceneGuid());
    return 1;
}

int GetSceneId(lua_State* L)
{
    if (lua_gettop(L) != 0)
        return 0;
    iScene* scene = GetCurrentScene();
    lua_pushinteger(L, scene ? scene->GetSceneNumber() : -1);
    return 1;
}

// The setter is a template argument, so each instance is a plain lua_CFunction that fits the table
// below, and one body serves the three events.
template <void (iGUIComponent::*Setter)(int)>
int SetInputEvent(lua_State* L)
{
    int next = 0;
    iGUIComponent* c = ComponentArgs(L, 1, next);
    int eventId = 0;
    if (!c || !ReadInt(L, next, eventId))
        return 0;
    (c->*Setter)(eventId);
    return 0;
}

int StartTranslation(lua_State* L)
{
    // The group is required here: seven arguments are group, id and five extras, which makes the
    // fixed indexes 3 to 7 below right.
    if (lua_gettop(L) != 7)
        return 0;
    int next = 0;
    iGUIComponent* c = ComponentArgs(L, 5, next);
    int x = 0;
    int y = 0;
    float time = 0.0f;
    int easing = 0;
    if (!c || !ReadInt(L, 3, x) || !ReadInt(L, 4, y) || !ReadFloat(L, 5, time) || !ReadInt(L, 6, easing))
        return 0;
    const bool centred = lua_toboolean(L, 7) != 0;
    cGUITransform* transform = c->GetTransform();
    if (!transform)
        return 0;
    // The start is measured as the target is, centre to centre or position to position; mixing the
    // two would shift the start of the movement.
    const Vec2 from = centred ? c->GetCentre() : *c->GetPosition();
    transform->Move(from, ToScenePoint(x, y), time, -1, easing, centred, 0.0f);
    return 0;
}

int Sync(lua_State* L)
{
    const int count = lua_gettop(L);
    if (count < 1 || count > 2)
        return 0;
    // The state knows its node by a handle in this global, looked up at each call; if it is not a
    // number or finds no node, the call does nothing.
    lua_getglobal(L, "__NODE__");
    int handle = 0;
    const bool hasNode = lua_type(L, -1) == LUA_TNUMBER && ReadInt(L, -1, handle);
    lua_pop(L, 1);
    INode* node = hasNode ? FindNodeByHandle(handle) : nullptr;
    // Checked before lua_tolstring, which gives null for other types. A number names an output by
    // its text: 1 looks for "1".
    if (!node || (lua_type(L, 1) != LUA_TSTRING && lua_type(L, 1) != LUA_TNUMBER))
        return 0;
    size_t length = 0;
    const char* name = lua_tolstring(L, 1, &length);
    IAnchor* port = node->FindOutput(std::string_view(name, length));
    if (!port)
        return 0;
    // Without a delay argument the output fires inside this call, before SYNC returns. With one,
    // even 0, it goes through the event queue.
    if (count == 1) {
        port->Fire();
        return 0;
    }
    float delay = 0.0f;
    if (!ReadFloat(L, 2, delay))
        return 0;
    if (delay < 0.0f)
        delay = 0.0f;
    // The event carries the node and the output's place in it, not the output itself.
    cLuaPostedEvents::Post(L, EVT_NODE_SYNC, node, SyncParamOfPort(*node, port), delay);
    return 0;
}

} // namespace

void RegisterLuaHostFunctions(lua_State* L)
{
    static const luaL_Reg kFunctions[] = {
        {"SHOW", Show},
        {"HIDE", Hide},
        {"ACTIVATE", Activate},
        {"DEACTIVATE", Deactivate},
        {"SEND_EVENT", SendEvent},
        {"DEBUG", Debug},
        {"MOVE", Move},
        {"ROTATE", Rotate},
        {"ROTATE_CENTERED", RotateCentered},
        {"SCALE", Scale},
        {"GET_ANGLE", GetAngle},
        {"GET_ALPHA", GetAlpha},
        {"GET_SCENE_GUID", GetSceneGuid},
        {"GET_SCENE_ID", GetSceneId},
        {"SET_ON_MOUSEOVER_EVENT", SetInputEvent<&iGUIComponent::SetHoverEvent>},
        {"SET_ON_MOUSE_LEFTCLICK_EVENT", SetInputEvent<&iGUIComponent::SetPressEvent>},
        {"SET_ON_MOUSE_LEFTCLICK_HOLD_EVENT", SetInputEvent<&iGUIComponent::SetDragOverEvent>},
        {"START_TRANSLATION", StartTranslation},
        {"SYNC", Sync},
    };
    for (const luaL_Reg& f : kFunctions) {
        // Nothing reported yet.
        lua_pushboolean(L, 0);
        // Takes the flag off the stack as the closure's upvalue 1. Each name gets its own, so a
        // report from MOVE does not silence one from ROTATE.
        lua_pushcclosure(L, f.func, 1);
        lua_setglobal(L, f.name);
    }
}

// Counts from 1, leaving 0 to say that the port is not an output of this node: the third output
// gives 3.
int SyncParamOfPort(const INode& node, const IAnchor* port)
{
    const auto& outputs = node.GetOutputs();
    for (size_t i = 0; i < outputs.size(); ++i)
        if (outputs[i].get() == port)
            return static_cast<int>(i) + 1;
    return 0;
}

IAnchor* PortOfSyncParam(const INode& node, int param)
{
    const auto& outputs = node.GetOutputs();
    // With three outputs, 1 to 3 are accepted. The 0 of an unknown port gives null, and is stopped
    // before the subtraction below would wrap round.
    if (param < 1 || static_cast<size_t>(param) > outputs.size())
        return nullptr;
    return outputs[static_cast<size_t>(param) - 1].get();
}
