#pragma once

struct lua_State;

// Lua's string.rep loops once per copy even when the copies and separators are empty, so it
// can spend seconds in C without allocating a byte for the budget to count. Replaces rep of
// the string library table at the top of the stack with one that makes an empty result at
// once and hands every other to the library's.
void BoundStringRep(lua_State* L);
