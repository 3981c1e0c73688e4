#include "game/framework/lua/cLuaInstructionBudget.h"

#include <lua5.2/lua.hpp>

namespace {

// Instructions between two looks at the budget.
constexpr int kStep = 1000;
// Its address keys the budget in the state's registry.
const char kRegistryKey = 0;

bool IsSpent(lua_State* L)
{
    const cLuaInstructionBudget* budget = cLuaInstructionBudget::Of(L);
    return budget && budget->IsSpent();
}

// The message handler of xpcall runs before the stack unwinds, and for the stop it runs inside
// the hook, where hooks are off: once the budget is spent the script's handler is skipped and
// the message passed on.
int GuardedMessageHandler(lua_State* L)
{
    lua_settop(L, 1);
    if (IsSpent(L))
        return 1;
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 1, 1);
    return 1;
}

// xpcall (f, handler, ...): the library's, with the handler guarded.
int GuardedXpcall(lua_State* L)
{
    if (lua_gettop(L) >= 2) {
        lua_pushvalue(L, 2);
        lua_pushcclosure(L, GuardedMessageHandler, 1);
        lua_replace(L, 2);
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

} // namespace

cLuaInstructionBudget* cLuaInstructionBudget::Of(lua_State* L)
{
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kRegistryKey);
    auto* budget = static_cast<cLuaInstructionBudget*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return budget;
}

void cLuaInstructionBudget::Attach(lua_State* L)
{
    m_state = L;
    if (!L)
        return;
    lua_pushlightuserdata(L, this);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kRegistryKey);
    lua_getglobal(L, "xpcall");
    if (lua_isfunction(L, -1)) {
        lua_pushcclosure(L, GuardedXpcall, 1);
        lua_setglobal(L, "xpcall");
    } else {
        lua_pop(L, 1);
    }
    Restart();
}

void cLuaInstructionBudget::Restart()
{
    m_used = 0;
    m_allocated = 0;
    m_spent = false;
    m_doing = nullptr;
    if (m_state)
        lua_sethook(m_state, &cLuaInstructionBudget::Hook, LUA_MASKCOUNT, kStep);
}

void cLuaInstructionBudget::Spend(lua_State* L, int64_t instructions, const char* doing)
{
    m_used += instructions;
    if (!m_spent && m_used <= kInstructions)
        return;
    if (!m_spent)
        MarkSpent(eSpentOn::Instructions, doing);
    luaL_where(L, 1);
    PushStop(L, lua_tostring(L, -1));
    lua_error(L);
}

void cLuaInstructionBudget::CountAllocation(size_t bytes)
{
    m_allocated += static_cast<int64_t>(bytes);
    if (!m_spent && m_state && m_allocated > kAllocatedBytes)
        MarkSpent(eSpentOn::Allocations, nullptr);
}

void cLuaInstructionBudget::MarkSpent(eSpentOn on, const char* doing)
{
    m_spent = true;
    m_spentOn = on;
    m_doing = doing;
    // From now on at every instruction: whatever caught the error is left at once.
    lua_sethook(m_state, &cLuaInstructionBudget::Hook, LUA_MASKCOUNT, 1);
}

void cLuaInstructionBudget::PushStop(lua_State* L, const char* where) const
{
    if (m_spentOn == eSpentOn::Allocations)
        lua_pushfstring(L, "%sstopped: more than %d bytes allocated in one call", where,
                        static_cast<int>(kAllocatedBytes));
    else if (m_doing)
        lua_pushfstring(L, "%sstopped: more than %d instructions in one call, %s", where,
                        static_cast<int>(kInstructions), m_doing);
    else
        lua_pushfstring(L, "%sstopped: more than %d instructions in one call", where, static_cast<int>(kInstructions));
}

void cLuaInstructionBudget::Hook(lua_State* L, lua_Debug* ar)
{
    cLuaInstructionBudget* self = Of(L);
    if (!self)
        return;
    if (!self->m_spent) {
        self->m_used += kStep;
        if (self->m_used <= kInstructions)
            return;
        self->MarkSpent(eSpentOn::Instructions, nullptr);
    }
    // Where it ran: the function the hook interrupted (luaL_error would name its caller).
    lua_getinfo(L, "Sl", ar);
    lua_pushfstring(L, "%s:%d: ", ar->short_src, ar->currentline);
    self->PushStop(L, lua_tostring(L, -1));
    lua_error(L);
}
