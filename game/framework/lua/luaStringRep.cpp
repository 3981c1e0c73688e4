/*
 * Puts a wrapper in place of the string table's rep: it answers an empty repeat itself and passes
 * other calls to the original, held as its upvalue.
 */
#include "game/framework/lua/luaStringRep.h"

#include <lua5.2/lua.hpp>

namespace {

// rep (s, n [, sep]): checks its arguments as the library's does.
int Rep(lua_State* L)
{
    size_t length = 0;
    size_t separator = 0;
    luaL_checklstring(L, 1, &length);
    luaL_checkinteger(L, 2);
    luaL_optlstring(L, 3, "", &separator);
    if (length == 0 && separator == 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    // The original goes beneath the arguments, where lua_call expects the function.
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

} // namespace

void BoundStringRep(lua_State* L)
{
    if (!lua_istable(L, -1))
        return;
    lua_getfield(L, -1, "rep");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushcclosure(L, Rep, 1);
    lua_setfield(L, -2, "rep");
}
