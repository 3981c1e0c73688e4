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
    return true;
}

void cLuaHost::Close()
{
    if (!m_state)
        return;
    lua_close(m_state);
    m_state = nullptr;
    m_reportedCalls.clear();
}

bool cLuaHost::RunFile(const char* path, bool* compiled)
{
    if (compiled)
        *compiled = false;
    if (!m_state)
        return false;
    lua_State* L = m_state;
    const int top = lua_gettop(L);
    int status = LoadDataScript(L, path);
    if (status == LUA_OK) {
        if (compiled)
            *compiled = true;
        status = lua_pcall(L, 0, LUA_MULTRET, 0);
    }
    if (status == LUA_OK)
        return true;
    plat::DebugOutput("LUA: Load file error\n");
    const char* message = lua_tostring(L, -1);
    plat::DebugOutput(message ? message : "(no message)");
    plat::DebugOutput("\n");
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
    lua_getglobal(L, name);
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        return false;
    }
    if (!args.empty() && !lua_checkstack(L, static_cast<int>(args.size()))) {
        lua_settop(L, top);
        return false;
    }
    for (const cLuaValue& arg : args)
        Push(arg);
    if (lua_pcall(L, static_cast<int>(args.size()), result ? 1 : 0, 0) != LUA_OK) {
        ReportCallError(name);
        lua_settop(L, top);
        return false;
    }
    if (result)
        *result = Read(-1);
    lua_settop(L, top);
    return true;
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

void cLuaHost::SetGlobal(const char* name, const cLuaValue& value)
{
    if (!m_state || !name)
        return;
    Push(value);
    lua_setglobal(m_state, name);
}

void cLuaHost::SetGlobalPointer(const char* name, void* pointer)
{
    if (!m_state || !name)
        return;
    lua_pushlightuserdata(m_state, pointer);
    lua_setglobal(m_state, name);
}

cLuaValue cLuaHost::GetGlobal(const char* name) const
{
    if (!m_state || !name)
        return {};
    lua_getglobal(m_state, name);
    cLuaValue value = Read(-1);
    lua_pop(m_state, 1);
    return value;
}

void cLuaHost::Push(const cLuaValue& value)
{
    lua_State* L = m_state;
    switch (value.kind) {
    case cLuaValue::eKind::Boolean: lua_pushboolean(L, value.boolean ? 1 : 0); break;
    case cLuaValue::eKind::Integer: lua_pushinteger(L, static_cast<lua_Integer>(value.integer)); break;
    case cLuaValue::eKind::Number: lua_pushnumber(L, value.number); break;
    case cLuaValue::eKind::String: lua_pushlstring(L, value.text.data(), value.text.size()); break;
    default: lua_pushnil(L); break;
    }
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
