#include "game/framework/lua/luaDataChunks.h"

#include "platform/os/DataPath.h"

#include <lua5.2/lua.hpp>

#include <optional>
#include <string>

namespace {

// A Lua error leaves a frame by longjmp: the functions that raise one hold no C++ object
// then (their texts live in helpers that have returned).

// load (chunk [, chunkname [, mode [, env]]]): the library's own, told to take text only.
int TextLoad(lua_State* L)
{
    // An absent environment differs from a nil one.
    const int args = lua_gettop(L) >= 4 ? 4 : 3;
    lua_settop(L, args);
    lua_pushliteral(L, "t");
    lua_replace(L, 3);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, args, LUA_MULTRET);
    return lua_gettop(L);
}

// loadfile (path [, mode [, env]]): the chunk, or nil and a message.
int DataLoadFile(lua_State* L)
{
    const bool hasEnv = !lua_isnone(L, 3);
    const char* path = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : nullptr;
    if (LoadDataScript(L, path) != LUA_OK) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    if (hasEnv) {
        lua_pushvalue(L, 3);
        if (!lua_setupvalue(L, -2, 1))
            lua_pop(L, 1);
    }
    return 1;
}

// dofile (path): runs the chunk and answers its results; errors go to the caller.
int DataDoFile(lua_State* L)
{
    const char* path = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : nullptr;
    lua_settop(L, 1);
    if (LoadDataScript(L, path) != LUA_OK)
        return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// Finds the module file for a name; pushes the loaded chunk and the file name (2), or the
// list of files tried (1), or an error message (-1).
int FindModule(lua_State* L, const char* name)
{
    std::string base = name;
    for (char& c : base)
        if (c == '.')
            c = '/';
    std::string tried;
    for (const char* suffix : {".lua", "/init.lua"}) {
        const std::string path = base + suffix;
        std::optional<std::string> real;
        if (plat::IsInsideDataFolder(path))
            real = plat::ResolveDataPathFromData(path);
        if (!real) {
            tried += "\n\tno file '" + path + "' in the data folder";
            continue;
        }
        if (luaL_loadfilex(L, real->c_str(), "t") != LUA_OK) {
            lua_pushfstring(L, "error loading module '%s' from file '%s':\n\t%s", name, path.c_str(),
                            lua_tostring(L, -1));
            lua_remove(L, -2);
            return -1;
        }
        lua_pushstring(L, path.c_str());
        return 2;
    }
    lua_pushstring(L, tried.c_str());
    return 1;
}

// The Lua-file searcher of require.
int DataSearcher(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    const int found = FindModule(L, name);
    if (found < 0)
        return lua_error(L);
    return found;
}

void ReplaceGlobal(lua_State* L, const char* name, lua_CFunction function, bool keepOriginal)
{
    if (keepOriginal) {
        lua_getglobal(L, name);
        if (!lua_isfunction(L, -1)) {
            lua_pop(L, 1);
            return;
        }
        lua_pushcclosure(L, function, 1);
    } else {
        lua_pushcfunction(L, function);
    }
    lua_setglobal(L, name);
}

} // namespace

int LoadDataScript(lua_State* L, const char* path)
{
    if (!path || !plat::IsInsideDataFolder(path)) {
        lua_pushfstring(L, "cannot open %s: scripts come from the data folder only", path ? path : "(no name)");
        return LUA_ERRFILE;
    }
    const std::optional<std::string> real = plat::ResolveDataPathFromData(std::string_view(path));
    if (!real) {
        lua_pushfstring(L, "cannot open %s", path);
        return LUA_ERRFILE;
    }
    return luaL_loadfilex(L, real->c_str(), "t");
}

void RestrictChunkLoading(lua_State* L)
{
    ReplaceGlobal(L, "load", TextLoad, true);
    // The old name of load, where the library still has it.
    lua_getglobal(L, "loadstring");
    const bool hasLoadString = lua_isfunction(L, -1);
    lua_pop(L, 1);
    if (hasLoadString)
        ReplaceGlobal(L, "loadstring", TextLoad, true);
    ReplaceGlobal(L, "loadfile", DataLoadFile, false);
    ReplaceGlobal(L, "dofile", DataDoFile, false);
}

void RestrictModuleSearch(lua_State* L)
{
    if (!lua_istable(L, -1))
        return;
    lua_pushnil(L);
    lua_setfield(L, -2, "loadlib");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    lua_pushliteral(L, "?.lua;?/init.lua");
    lua_setfield(L, -2, "path");
    // Searcher 1 (preload) stays; 2 reads the data folder; 3 and 4 load native code.
    lua_getfield(L, -1, "searchers");
    if (lua_istable(L, -1)) {
        lua_pushcfunction(L, DataSearcher);
        lua_rawseti(L, -2, 2);
        lua_pushnil(L);
        lua_rawseti(L, -2, 4);
        lua_pushnil(L);
        lua_rawseti(L, -2, 3);
    }
    lua_pop(L, 1);
}
