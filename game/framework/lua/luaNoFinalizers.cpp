#include "game/framework/lua/luaNoFinalizers.h"

#include <lua5.2/lua.hpp>

namespace {

// setmetatable (table, metatable): the library's, unless the metatable has a __gc field (any
// value: Lua marks the object then, and looks the finalizer up only when it runs it).
int GuardedSetMetatable(lua_State* L)
{
    if (lua_type(L, 2) == LUA_TTABLE) {
        lua_pushliteral(L, "__gc");
        lua_rawget(L, 2);
        const bool finalizer = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (finalizer)
            return luaL_argerror(L, 2, "a metatable with __gc: scene scripts cannot have finalizers");
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

} // namespace

void RefuseFinalizers(lua_State* L)
{
    lua_getglobal(L, "setmetatable");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushcclosure(L, GuardedSetMetatable, 1);
    lua_setglobal(L, "setmetatable");
}
