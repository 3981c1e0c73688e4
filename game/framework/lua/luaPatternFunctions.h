#pragma once

struct lua_State;

// Lua's own pattern functions run in C, where no instruction hook reaches them, and a pattern
// can backtrack for hours. Replaces find, match, gmatch and gsub of the string library table
// at the top of the stack with ones of the same syntax and results whose steps count in the
// state's instruction budget (cLuaPatternMatch): a run or call that matches too long is
// stopped like an endless loop. A plain find counts its comparisons as well.
void BoundPatternFunctions(lua_State* L);
