#include "game/framework/lua/cLuaHost.h"
#include "game/framework/lua/luaDataChunks.h"
#include "game/framework/lua/luaHostFunctions.h"

#include "Engine/dev/core/cLogger.h"
#include "platform/os/DebugOutput.h"

#include <lua5.2/lua.hpp>

namespace {

constexpr const char* kSource = "cLuaHost";
constexpr int kLineLoadFailed = 101;
constexpr int kLineCallFailed = 102;
constexpr int kLineStopped = 104;
constexpr const char* kMainChunk = "(main chunk)";

void PushValue(lua_State* L, const cLuaValue& value)
{
    switch (value.kind) {
    case cLuaValue::eKind::Boolean: lua_pushboolean(L, value.boolean ? 1 : 0); break;
    case cLuaValue::eKind::Integer: lua_pushinteger(L, static_cast<lua_Integer>(value.integer)); break;
    case cLuaValue::eKind::Number: lua_pushnumber(L, value.number); break;
    case cLuaValue::eKind::String: lua_pushlstring(L, value.text.data(), value.text.size()); break;
    default: lua_pushnil(L); break;
    }
}

// The steps below run in protected mode under the budget: looking a global up or setting one
// may run a script's metamethods. A Lua error leaves them by longjmp, so they hold no C++
// object that needs destroying.

struct sCall {
    const char* name;
    std::span<const cLuaValue> args;
    int results;
    bool isFunction;
};

// Calls the global function; a global that is no function is left uncalled.
int ProtectedCall(lua_State* L)
{
    auto* call = static_cast<sCall*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    lua_getglobal(L, call->name);
    call->isFunction = lua_isfunction(L, -1);
    if (!call->isFunction)
        return 0;
    luaL_checkstack(L, static_cast<int>(call->args.size()), "too many arguments");
    for (size_t i = 0; i < call->args.size(); ++i)
        PushValue(L, call->args[i]);
    lua_call(L, static_cast<int>(call->args.size()), call->results);
    return call->results;
}

int ProtectedGetGlobal(lua_State* L)
{
    lua_getglobal(L, static_cast<const char*>(lua_touserdata(L, 1)));
    return 1;
}

struct sSetGlobal {
    const char* name;
    const cLuaValue* value; // null: pointer, as a light userdata
    void* pointer;
};

int ProtectedSetGlobal(lua_State* L)
{
    const auto* set = static_cast<const sSetGlobal*>(lua_touserdata(L, 1));
    if (set->value)
        PushValue(L, *set->value);
    else
        lua_pushlightuserdata(L, set->pointer);
    lua_setglobal(L, set->name);
    return 0;
}

// Opens a library by calling its open function; what the function returns is left on the
// stack, not stored as a global.
void OpenLibrary(lua_State* L, lua_CFunction open, const char* name)
{
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 1);
}

} // namespace

std::unique_ptr<cLuaHost> cLuaHost::New()
{
    auto host = std::make_unique<cLuaHost>();
    if (!host->Init())
        return nullptr;
    return host;
}

cLuaHost::~cLuaHost()
{
    Close();
}

bool cLuaHost::Init()
{
    Close();
    m_state = luaL_newstate();
    if (!m_state)
        return false;
    lua_State* L = m_state;
    // Scene scripts are data: they reach no files, start no programs and load no native code.
    // Only the base library and require stand as globals; strings keep their methods.
    OpenLibrary(L, luaopen_io, "io");
    lua_pushnil(L);
    lua_setfield(L, -2, "popen");
    lua_pop(L, 1);
    OpenLibrary(L, luaopen_base, "_G");
    lua_pop(L, 1);
    RestrictChunkLoading(L);
    OpenLibrary(L, luaopen_table, "table");
    lua_pop(L, 1);
    OpenLibrary(L, luaopen_string, "string");
    lua_pop(L, 1);
    OpenLibrary(L, luaopen_math, "math");
    lua_pop(L, 1);
    OpenLibrary(L, luaopen_package, "package");
    RestrictModuleSearch(L);
    lua_pop(L, 1);
    RegisterFunctions();
    m_budget.Attach(L);
    return true;
}

void cLuaHost::Close()
{
    if (!m_state)
        return;
    lua_close(m_state);
    m_state = nullptr;
    m_budget.Attach(nullptr);
    m_script.clear();
    m_reportedCalls.clear();
    m_stoppedCalls.clear();
}

bool cLuaHost::RunFile(const char* path, bool* compiled)
{
    if (compiled)
        *compiled = false;
    if (!m_state)
        return false;
    lua_State* L = m_state;
    const int top = lua_gettop(L);
    m_script = path ? path : "";
    int status = LoadDataScript(L, path);
    if (status == LUA_OK) {
        if (compiled)
            *compiled = true;
        m_budget.Restart();
        status = lua_pcall(L, 0, LUA_MULTRET, 0);
    }
    const bool stopped = m_budget.IsSpent();
    m_budget.Restart();
    if (status == LUA_OK)
        return true;
    plat::DebugOutput("LUA: Load file error\n");
    const char* message = lua_tostring(L, -1);
    plat::DebugOutput(message ? message : "(no message)");
    plat::DebugOutput("\n");
    if (stopped)
        ReportStopped(kMainChunk);
    else
        ReportErrorLine(kSource, kLineLoadFailed);
    lua_settop(L, top);
    return false;
}

bool cLuaHost::CallGlobal(const char* name)
{
    return CallGlobal(name, {}, nullptr);
}

bool cLuaHost::CallGlobal(const char* name, std::span<const cLuaValue> args, cLuaValue* result)
{
    if (result)
        *result = cLuaValue{};
    if (!name)
        return true;
    if (!m_state)
        return false;
    lua_State* L = m_state;
    const int top = lua_gettop(L);
    sCall call{name, args, result ? 1 : 0, false};
    if (!RunProtected(ProtectedCall, &call, call.results, name)) {
        lua_settop(L, top);
        return false;
    }
    if (!call.isFunction) {
        lua_settop(L, top);
        return false;
    }
    if (result)
        *result = Read(-1);
    lua_settop(L, top);
    return true;
}

bool cLuaHost::RunProtected(lua_CFunction step, void* data, int results, const char* function)
{
    lua_State* L = m_state;
    lua_pushcfunction(L, step);
    lua_pushlightuserdata(L, data);
    m_budget.Restart();
    const int status = lua_pcall(L, 1, results, 0);
    const bool stopped = m_budget.IsSpent();
    // Between calls the hook looks at a full budget again, not at every instruction.
    m_budget.Restart();
    if (status == LUA_OK)
        return true;
    if (stopped)
        ReportStopped(function);
    else
        ReportCallError(function);
    return false;
}

void cLuaHost::ReportCallError(const char* name)
{
    lua_State* L = m_state;
    // Once per function: a handler that fails every frame must not flood the output.
    if (m_reportedCalls.find(std::string_view(name)) == m_reportedCalls.end()) {
        m_reportedCalls.emplace(name);
        const char* message = lua_tostring(L, -1);
        plat::DebugOutput("LUA: Call error in '");
        plat::DebugOutput(name);
        plat::DebugOutput("': ");
        plat::DebugOutput(message ? message : "(no message)");
        plat::DebugOutput("\n");
        ReportErrorLine(kSource, kLineCallFailed);
    }
    lua_pop(L, 1);
}

void cLuaHost::ReportStopped(const char* function)
{
    // Once per function: a handler that runs away at every event must not flood the log.
    if (m_stoppedCalls.find(std::string_view(function)) != m_stoppedCalls.end())
        return;
    m_stoppedCalls.emplace(function);
    const char* message = lua_tostring(m_state, -1);
    const std::string text = (m_script.empty() ? std::string("(no script)") : m_script) + ", " + function + ": " +
                             (message ? message : "(no message)");
    GetLogger().LogText("Lua script stopped", text.c_str());
    ReportErrorLine(kSource, kLineStopped);
}

void cLuaHost::SetGlobal(const char* name, const cLuaValue& value)
{
    if (!m_state || !name)
        return;
    sSetGlobal set{name, &value, nullptr};
    const int top = lua_gettop(m_state);
    RunProtected(ProtectedSetGlobal, &set, 0, name);
    lua_settop(m_state, top);
}

void cLuaHost::SetGlobalPointer(const char* name, void* pointer)
{
    if (!m_state || !name)
        return;
    sSetGlobal set{name, nullptr, pointer};
    const int top = lua_gettop(m_state);
    RunProtected(ProtectedSetGlobal, &set, 0, name);
    lua_settop(m_state, top);
}

cLuaValue cLuaHost::GetGlobal(const char* name)
{
    if (!m_state || !name)
        return {};
    const int top = lua_gettop(m_state);
    cLuaValue value;
    if (RunProtected(ProtectedGetGlobal, const_cast<char*>(name), 1, name))
        value = Read(-1);
    lua_settop(m_state, top);
    return value;
}

cLuaValue cLuaHost::Read(int index) const
{
    lua_State* L = m_state;
    cLuaValue value;
    switch (lua_type(L, index)) {
    case LUA_TNIL:
    case LUA_TNONE: break;
    case LUA_TBOOLEAN:
        value.kind = cLuaValue::eKind::Boolean;
        value.boolean = lua_toboolean(L, index) != 0;
        break;
    case LUA_TNUMBER:
        value.kind = cLuaValue::eKind::Number;
        value.number = lua_tonumber(L, index);
        value.numeric = true;
        break;
    case LUA_TSTRING: {
        value.kind = cLuaValue::eKind::String;
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        value.text.assign(text, length);
        int isNumber = 0;
        const lua_Number n = lua_tonumberx(L, index, &isNumber);
        value.numeric = isNumber != 0;
        value.number = isNumber ? n : 0.0;
        break;
    }
    default: value.kind = cLuaValue::eKind::Other; break;
    }
    return value;
}

void cLuaHost::RegisterFunctions()
{
    if (m_state)
        RegisterLuaHostFunctions(m_state);
}
