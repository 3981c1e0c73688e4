#pragma once

struct lua_State;

// Lua runs finalizers (__gc) with hooks off, at any collection and when the state closes, so
// a finalizer that never returns would hang the game where no budget can stop it. Replaces
// the base library's setmetatable with one that refuses a metatable with a __gc field; other
// metatables are set as before. A field added after setmetatable arms nothing (Lua marks an
// object for finalization only when its metatable is set). The base library must be open.
void RefuseFinalizers(lua_State* L);
