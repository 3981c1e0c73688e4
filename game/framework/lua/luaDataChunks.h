#pragma once

struct lua_State;

// What scene scripts may load: text chunks only (precompiled chunks are not checked by Lua and
// can crash it), and files only from the game's data folder.

// Loads the script file at path (a data path, through the resolver) as a text chunk and
// pushes it; otherwise pushes an error message. Answers the Lua status (LUA_OK on success).
// Made inside a run, the load is part of it: what the parser keeps counts in the state's
// memory, and the bytes it reads count in the budget (a stop ends the load with its message).
// The same for the files of loadfile, dofile and require, and the text given to load.
int LoadDataScript(lua_State* L, const char* path);

// Replaces the base library's load, loadstring, loadfile and dofile with text-only ones that
// read files of the data folder only (the base library must be open).
void RestrictChunkLoading(lua_State* L);

// Makes the package table at the top of the stack find Lua modules in the data folder only
// ("a.b" is "a/b.lua" or "a/b/init.lua" from the game folder, as text) and never native code.
void RestrictModuleSearch(lua_State* L);
