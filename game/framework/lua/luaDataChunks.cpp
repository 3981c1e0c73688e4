#include "game/framework/lua/luaDataChunks.h"
#include "game/framework/lua/cLuaInstructionBudget.h"

#include "platform/os/DataFile.h"
#include "platform/os/DataPath.h"

#include <lua5.2/lua.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

// A Lua error leaves a frame by longjmp: the functions that raise one hold no C++ object
// then (their texts live in helpers that have returned).

constexpr const char* kReading = "reading a script's text";

// Lexing a byte of text costs about what an instruction does: what the parser reads counts as
// instructions of the run it is read in, so a script's text is parsed within the run's limits,
// and the clock is looked at between two pieces.
void CountText(lua_State* L, size_t bytes)
{
    if (cLuaInstructionBudget* budget = cLuaInstructionBudget::Of(L))
        budget->Spend(L, static_cast<int64_t>(bytes), kReading);
}

// A script file as the parser reads it, a piece at a time.
struct sTextFile {
    FILE* file = nullptr;
    // Bytes it may still give: the file may grow while it is read.
    int64_t left = 0;
    bool grew = false;
    // Bytes of buffer read ahead, handed out before the file's next piece.
    size_t ahead = 0;
    char buffer[LUAL_BUFFERSIZE];
};

// The lua_Reader of a script file: every piece is counted before the parser lexes it (a stop
// raised here ends the load with its message).
const char* ReadText(lua_State* L, void* data, size_t* size)
{
    auto* text = static_cast<sTextFile*>(data);
    size_t bytes = text->ahead;
    text->ahead = 0;
    if (bytes == 0 && !std::feof(text->file)) {
        bytes = std::fread(text->buffer, 1, sizeof text->buffer, text->file);
        if (static_cast<int64_t>(bytes) > text->left) {
            text->grew = true;
            bytes = 0;
        }
        text->left -= static_cast<int64_t>(bytes);
    }
    *size = bytes;
    if (bytes == 0)
        return nullptr;
    CountText(L, bytes);
    return text->buffer;
}

// As the library's loadfile: a UTF-8 byte order mark is skipped (a part of one is kept), and
// a first line starting with '#' is read as a line break. What was read ahead is left in the
// buffer.
void SkipFileStart(sTextFile& text)
{
    // Counted as the pieces are: a first line may be long.
    auto next = [&text](FILE* file) {
        if (text.left <= 0) {
            text.grew = std::getc(file) != EOF;
            return EOF;
        }
        const int c = std::getc(file);
        text.left -= c != EOF;
        return c;
    };
    const unsigned char mark[] = {0xEF, 0xBB, 0xBF};
    int c = EOF;
    size_t matched = 0;
    for (; matched < sizeof mark; ++matched) {
        c = next(text.file);
        if (c == EOF || c != mark[matched])
            break;
        text.buffer[text.ahead++] = static_cast<char>(c);
    }
    if (matched == sizeof mark) {
        text.ahead = 0;
        c = next(text.file);
    }
    if (c == '#') {
        do
            c = next(text.file);
        while (c != EOF && c != '\n');
        text.buffer[text.ahead++] = '\n';
        c = next(text.file);
    }
    if (c != EOF)
        text.buffer[text.ahead++] = static_cast<char>(c);
}

// Loads the file opened at real (a resolved path) as a text chunk named "@<real>" and pushes
// it, or an error message.
int LoadTextFile(lua_State* L, const char* real, plat::DataFile file)
{
    const int error = errno; // of the open, when it failed
    lua_pushfstring(L, "@%s", real);
    const int name = lua_gettop(L);
    sTextFile text;
    text.left = file.MaxBytes();
    text.file = file.ReleaseToStdio("r");
    if (!text.file) {
        lua_pushfstring(L, "cannot open %s: %s", real, std::strerror(error));
        lua_remove(L, name);
        return LUA_ERRFILE;
    }
    SkipFileStart(text);
    const int status = lua_load(L, ReadText, &text, lua_tostring(L, name), "t");
    const bool unread = std::ferror(text.file) != 0;
    std::fclose(text.file);
    if (text.grew) {
        plat::DataFile::ReportGrown(real, plat::datakind::kScript);
        lua_settop(L, name);
        lua_pushfstring(L, "cannot open %s", real);
        lua_remove(L, name);
        return LUA_ERRFILE;
    }
    if (unread) {
        lua_settop(L, name);
        lua_pushfstring(L, "cannot read %s", real);
        lua_remove(L, name);
        return LUA_ERRFILE;
    }
    lua_remove(L, name);
    return status;
}

// load (chunk [, chunkname [, mode [, env]]]): the library's own, told to take text only. A
// text given whole counts as read (a reader function's instructions count themselves).
int TextLoad(lua_State* L)
{
    size_t length = 0;
    if (lua_type(L, 1) == LUA_TSTRING && lua_tolstring(L, 1, &length))
        CountText(L, length);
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
        plat::DataFile file = real ? plat::DataFile::Open(*real, plat::datakind::kScript) : plat::DataFile();
        // A FIFO, a folder, a device or a file over a script's bound by that name is no module
        // file, as if missing.
        if (!real || file.RefusedAsMissing()) {
            tried += "\n\tno file '" + path + "' in the data folder";
            continue;
        }
        if (LoadTextFile(L, real->c_str(), std::move(file)) != LUA_OK) {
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
    plat::DataFile file = real ? plat::DataFile::Open(*real, plat::datakind::kScript) : plat::DataFile();
    // A FIFO, a folder, a device or a file over a script's bound by that name is refused as a
    // missing file, and never waited on.
    if (!real || file.RefusedAsMissing()) {
        lua_pushfstring(L, "cannot open %s", path);
        return LUA_ERRFILE;
    }
    return LoadTextFile(L, real->c_str(), std::move(file));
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
