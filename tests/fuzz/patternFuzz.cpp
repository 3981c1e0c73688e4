// The scene scripts' pattern matcher (find, match, gmatch, gsub) against Lua 5.2's own string
// library in a plain state of the same process: any difference in results or errors, or a
// crash, is a finding.
//
// An input is "<function><options><number><subject>\n<pattern>\n<replacement>":
//   function  'f' find, 'm' match, 'g' gmatch, 's' gsub (another byte: its value mod 4)
//   options   bit 0: pass the number (find and match: init; gsub: the count);
//             find: bit 1 passes plain = true; gsub: bits 1-2 the replacement, the text (0),
//             a table (1), a function (2) or true (3, an error)
//   number    the byte less '0'
// The matcher stops a call that takes too many steps or too long, where Lua would go on for
// minutes: such a call is not compared (the only difference meant).
#include "game/framework/lua/cLuaInstructionBudget.h"
#include "game/framework/lua/luaPatternFunctions.h"

#include <lua5.2/lua.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr int kMostIterations = 64;

// The same helpers in both states: the table and the function a replacement may be.
constexpr const char* kHelpers = R"(
    replacements = {a = 'A', b = false, ab = 'X', ['1'] = 2, [1] = 'one', [''] = 'E', x = {}}
    function replace(...)
      local n, first = select('#', ...), ...
      if first == 'b' then return nil end
      if first == 'c' then return false end
      if first == 'd' then return {} end
      return tostring(first) .. n
    end)";

struct sInput {
    int function = 0;
    int options = 0;
    int number = 0;
    std::string_view subject;
    std::string_view pattern;
    std::string_view replacement;
};

sInput Split(const uint8_t* data, size_t size)
{
    sInput input;
    if (size < 3)
        return input;
    const char* functions = "fmgs";
    const char* named = static_cast<const char*>(std::memchr(functions, data[0], 4));
    input.function = named && data[0] ? static_cast<int>(named - functions) : data[0] % 4;
    input.options = data[1];
    input.number = static_cast<int>(data[2]) - '0';
    std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
    const size_t first = rest.find('\n');
    input.subject = rest.substr(0, first);
    if (first == std::string_view::npos)
        return input;
    rest.remove_prefix(first + 1);
    const size_t second = rest.find('\n');
    input.pattern = rest.substr(0, second);
    if (second != std::string_view::npos)
        input.replacement = rest.substr(second + 1);
    return input;
}

lua_State* NewState(bool ours)
{
    lua_State* L = luaL_newstate();
    luaL_requiref(L, "_G", luaopen_base, 1);
    lua_pop(L, 1);
    luaL_requiref(L, "string", luaopen_string, 1);
    if (ours)
        BoundPatternFunctions(L);
    lua_pop(L, 1);
    if (luaL_dostring(L, kHelpers) != LUA_OK) {
        std::fprintf(stderr, "helpers: %s\n", lua_tostring(L, -1));
        std::abort();
    }
    return L;
}

// Appends the values on the stack from index from on, each with its type.
void Describe(lua_State* L, int from, std::string& out)
{
    for (int i = from; i <= lua_gettop(L); ++i) {
        switch (lua_type(L, i)) {
        case LUA_TNIL: out += "nil;"; break;
        case LUA_TBOOLEAN: out += lua_toboolean(L, i) ? "true;" : "false;"; break;
        case LUA_TNUMBER: {
            char text[64];
            std::snprintf(text, sizeof text, "n:%.17g;", lua_tonumber(L, i));
            out += text;
            break;
        }
        case LUA_TSTRING: {
            size_t length = 0;
            const char* text = lua_tolstring(L, i, &length);
            out += "s" + std::to_string(length) + ":";
            out.append(text, length);
            out += ";";
            break;
        }
        default: out += std::string(luaL_typename(L, i)) + ";"; break;
        }
    }
}

// Calls the function on the stack with args arguments under the budget (when given); appends
// what it answered, or its error. False when the budget stopped it.
bool Call(lua_State* L, int args, cLuaInstructionBudget* budget, std::string& out)
{
    const int base = lua_gettop(L) - args - 1;
    if (budget)
        budget->Begin();
    const int status = lua_pcall(L, args, LUA_MULTRET, 0);
    const bool stopped = budget && budget->IsSpent();
    if (budget)
        budget->End();
    if (status != LUA_OK) {
        out += "error:";
        Describe(L, lua_gettop(L), out);
    } else {
        out += "ok:";
        Describe(L, base + 1, out);
    }
    return !stopped;
}

void PushFunction(lua_State* L, const char* name)
{
    lua_getglobal(L, "string");
    lua_getfield(L, -1, name);
    lua_remove(L, -2);
}

void PushString(lua_State* L, std::string_view text)
{
    lua_pushlstring(L, text.data(), text.size());
}

// What the function answers for the input in L; false when the budget stopped it.
bool Answer(lua_State* L, const sInput& input, cLuaInstructionBudget* budget, std::string& out)
{
    const bool withNumber = (input.options & 1) != 0;
    lua_settop(L, 0);
    switch (input.function) {
    case 0:
    case 1: {
        const bool find = input.function == 0;
        PushFunction(L, find ? "find" : "match");
        PushString(L, input.subject);
        PushString(L, input.pattern);
        int args = 2;
        if (withNumber || (find && (input.options & 2))) {
            lua_pushinteger(L, withNumber ? input.number : 1);
            args++;
        }
        if (find && (input.options & 2)) {
            lua_pushboolean(L, 1);
            args++;
        }
        return Call(L, args, budget, out);
    }
    case 2: {
        PushFunction(L, "gmatch");
        PushString(L, input.subject);
        PushString(L, input.pattern);
        if (!Call(L, 2, budget, out))
            return false;
        if (lua_gettop(L) != 1 || !lua_isfunction(L, 1))
            return true;
        for (int i = 0; i < kMostIterations; ++i) {
            lua_settop(L, 1);
            lua_pushvalue(L, 1);
            out += "|";
            if (!Call(L, 0, budget, out))
                return false;
            if (lua_gettop(L) < 2 || lua_isnil(L, 2))
                break;
        }
        return true;
    }
    default: {
        PushFunction(L, "gsub");
        PushString(L, input.subject);
        PushString(L, input.pattern);
        switch ((input.options >> 1) & 3) {
        case 0: PushString(L, input.replacement); break;
        case 1: lua_getglobal(L, "replacements"); break;
        case 2: lua_getglobal(L, "replace"); break;
        default: lua_pushboolean(L, 1); break;
        }
        int args = 3;
        if (withNumber) {
            lua_pushinteger(L, input.number);
            args++;
        }
        return Call(L, args, budget, out);
    }
    }
}

void Escape(const std::string& text, FILE* to)
{
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 32 && b < 127 && b != '\\')
            std::fputc(b, to);
        else
            std::fprintf(to, "\\x%02x", b);
    }
    std::fputc('\n', to);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static lua_State* ours = [] {
        lua_State* L = NewState(true);
        static cLuaInstructionBudget budget;
        budget.Attach(L);
        return L;
    }();
    static lua_State* reference = NewState(false);
    static cLuaInstructionBudget* budget = cLuaInstructionBudget::Of(ours);

    const sInput input = Split(data, size);
    std::string mine;
    if (!Answer(ours, input, budget, mine))
        return 0;
    std::string lua;
    Answer(reference, input, nullptr, lua);
    if (mine != lua) {
        std::fputs("the matcher answers differently from Lua 5.2\nours: ", stderr);
        Escape(mine, stderr);
        std::fputs("Lua:  ", stderr);
        Escape(lua, stderr);
        std::abort();
    }
    lua_settop(ours, 0);
    lua_settop(reference, 0);
    return 0;
}
