#include "game/framework/lua/luaPatternFunctions.h"
#include "game/framework/lua/cLuaPatternMatch.h"

#include <lua5.2/lua.hpp>

#include <cctype>
#include <cstring>

namespace {

// Errors and stops leave these functions by longjmp: they hold no C++ object that needs
// destroying (cLuaPatternMatch holds none either).

// A string position as Lua's library reads it: negative counts from the end.
size_t Position(lua_Integer position, size_t length)
{
    if (position >= 0)
        return static_cast<size_t>(position);
    if (0u - static_cast<size_t>(position) > length)
        return 0;
    return length - (0u - static_cast<size_t>(position)) + 1;
}

// Whether the pattern is plain text (it may hold zero bytes).
bool HasNoSpecials(const char* p, size_t length)
{
    size_t upto = 0;
    do {
        if (std::strpbrk(p + upto, "^$*+?.([%-"))
            return false;
        upto += std::strlen(p + upto) + 1;
    } while (upto <= length);
    return true;
}

// find (s, pattern [, init [, plain]]) and match (s, pattern [, init]).
int FindOrMatch(lua_State* L, bool find)
{
    size_t ls = 0;
    size_t lp = 0;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    size_t init = Position(luaL_optinteger(L, 3, 1), ls);
    if (init < 1) {
        init = 1;
    } else if (init > ls + 1) {
        lua_pushnil(L);
        return 1;
    }
    if (find && (lua_toboolean(L, 4) || HasNoSpecials(p, lp))) {
        cLuaPatternMatch text(L, s, ls, p, lp);
        const char* at = text.FindPlain(s + init - 1, p, lp);
        text.Settle();
        if (!at) {
            lua_pushnil(L);
            return 1;
        }
        lua_pushinteger(L, static_cast<lua_Integer>(at - s + 1));
        lua_pushinteger(L, static_cast<lua_Integer>(at - s + lp));
        return 2;
    }
    const bool anchor = *p == '^';
    if (anchor) {
        p++;
        lp--;
    }
    cLuaPatternMatch match(L, s, ls, p, lp);
    const char* from = s + init - 1;
    do {
        if (const char* end = match.MatchAt(from, p)) {
            int results = 0;
            if (find) {
                lua_pushinteger(L, static_cast<lua_Integer>(from - s + 1));
                lua_pushinteger(L, static_cast<lua_Integer>(end - s));
                results = match.PushCaptures(nullptr, nullptr) + 2;
            } else {
                results = match.PushCaptures(from, end);
            }
            match.Settle();
            return results;
        }
    } while (from++ < match.SubjectEnd() && !anchor);
    match.Settle();
    lua_pushnil(L);
    return 1;
}

int Find(lua_State* L)
{
    return FindOrMatch(L, true);
}

int Match(lua_State* L)
{
    return FindOrMatch(L, false);
}

// The iterator of gmatch; its upvalues are the subject, the pattern and where to go on.
int GmatchNext(lua_State* L)
{
    size_t ls = 0;
    size_t lp = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
    const char* p = lua_tolstring(L, lua_upvalueindex(2), &lp);
    cLuaPatternMatch match(L, s, ls, p, lp);
    for (const char* from = s + static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(3)));
         from <= match.SubjectEnd(); from++) {
        if (const char* end = match.MatchAt(from, p)) {
            // An empty match moves on by one, or the next call would find it again.
            lua_Integer next = end - s;
            if (end == from)
                next++;
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            const int results = match.PushCaptures(from, end);
            match.Settle();
            return results;
        }
    }
    match.Settle();
    return 0;
}

// gmatch (s, pattern): a caret is no anchor here, as in Lua.
int Gmatch(lua_State* L)
{
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, GmatchNext, 3);
    return 1;
}

// Appends the replacement text (argument 3) for the match s..e, with its %0-%9 and %%.
void AddReplacementText(cLuaPatternMatch& match, luaL_Buffer* b, const char* s, const char* e)
{
    lua_State* L = b->L;
    size_t length = 0;
    const char* news = lua_tolstring(L, 3, &length);
    match.Step(static_cast<int64_t>(length));
    for (size_t i = 0; i < length; i++) {
        if (news[i] != '%') {
            luaL_addchar(b, news[i]);
            continue;
        }
        i++;
        const unsigned char c = static_cast<unsigned char>(news[i]);
        if (!std::isdigit(c)) {
            if (c != '%')
                luaL_error(L, "invalid use of '%c' in replacement string", '%');
            luaL_addchar(b, news[i]);
        } else if (c == '0') {
            luaL_addlstring(b, s, static_cast<size_t>(e - s));
        } else {
            match.PushCapture(c - '1', s, e);
            luaL_addvalue(b);
        }
    }
}

// Appends the replacement of the match s..e; type is the type of argument 3.
void AddReplacement(cLuaPatternMatch& match, luaL_Buffer* b, const char* s, const char* e, int type)
{
    lua_State* L = b->L;
    switch (type) {
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        const int count = match.PushCaptures(s, e);
        // The function's instructions count in the budget themselves.
        match.Settle();
        lua_call(L, count, 1);
        break;
    }
    case LUA_TTABLE:
        match.PushCapture(0, s, e);
        match.Settle();
        lua_gettable(L, 3);
        break;
    default:
        AddReplacementText(match, b, s, e);
        return;
    }
    if (!lua_toboolean(L, -1)) {
        // nil or false keeps the match as it was.
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<size_t>(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(b);
}

// gsub (s, pattern, replacement [, n]).
int Gsub(lua_State* L)
{
    size_t ls = 0;
    size_t lp = 0;
    const char* src = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    const int type = lua_type(L, 3);
    // Unsigned as in Lua 5.2: a negative count replaces every match.
    const auto most = static_cast<size_t>(luaL_optinteger(L, 4, static_cast<lua_Integer>(ls + 1)));
    luaL_argcheck(L, type == LUA_TNUMBER || type == LUA_TSTRING || type == LUA_TFUNCTION || type == LUA_TTABLE, 3,
                  "string/function/table expected");
    const bool anchor = *p == '^';
    if (anchor) {
        p++;
        lp--;
    }
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    cLuaPatternMatch match(L, src, ls, p, lp);
    size_t count = 0;
    while (count < most) {
        const char* end = match.MatchAt(src, p);
        if (end) {
            count++;
            AddReplacement(match, &b, src, end, type);
        }
        if (end && end > src) {
            src = end;
        } else if (src < match.SubjectEnd()) {
            luaL_addchar(&b, *src++);
        } else {
            break;
        }
        if (anchor)
            break;
    }
    match.Settle();
    luaL_addlstring(&b, src, static_cast<size_t>(match.SubjectEnd() - src));
    luaL_pushresult(&b);
    lua_pushinteger(L, static_cast<lua_Integer>(count));
    return 2;
}

} // namespace

void BoundPatternFunctions(lua_State* L)
{
    if (!lua_istable(L, -1))
        return;
    const luaL_Reg functions[] = {
        {"find", Find}, {"match", Match}, {"gmatch", Gmatch}, {"gsub", Gsub}, {nullptr, nullptr},
    };
    luaL_setfuncs(L, functions, 0);
}
