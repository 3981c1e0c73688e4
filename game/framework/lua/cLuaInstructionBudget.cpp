#include "game/framework/lua/cLuaInstructionBudget.h"

#include <lua5.2/lua.hpp>

#include <chrono>
#include <cinttypes>
#include <cstdio>

namespace {

// Instructions between two looks at the budget and the clock: few, since one instruction can
// compare two strings of megabytes, which takes up to a tenth of a second.
constexpr int kStep = 20;
// Steps counted between two looks at the clock (reading it costs more than a step).
constexpr int64_t kClockLook = kStep;
// Its address keys the budget in the state's registry.
const char kRegistryKey = 0;

using RealClock = std::chrono::steady_clock;

// The runs and calls under way over all states (scripts run on the main thread only), and
// when the outermost of them began. A guard against a frozen game measures real time, not the
// game's clock, which a stepped clock holds still within a frame.
struct sNesting {
    int runs = 0;
    RealClock::time_point started;
};

sNesting& Nesting()
{
    static sNesting nesting;
    return nesting;
}

bool IsPastTheDeadline()
{
    const sNesting& nesting = Nesting();
    return nesting.runs > 0 &&
           RealClock::now() - nesting.started > std::chrono::seconds(cLuaInstructionBudget::kSeconds);
}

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
    Reset();
}

bool cLuaInstructionBudget::Begin()
{
    sNesting& nesting = Nesting();
    if (nesting.runs >= kMostNested)
        return false;
    if (nesting.runs++ == 0)
        nesting.started = RealClock::now();
    if (m_runs++ == 0)
        Reset();
    return true;
}

bool cLuaInstructionBudget::End()
{
    if (m_runs == 0)
        return true;
    --Nesting().runs;
    if (--m_runs > 0)
        return false;
    // Between calls the hook looks at a full budget again, not at every instruction.
    Reset();
    return true;
}

void cLuaInstructionBudget::Reset()
{
    m_used = 0;
    m_nextClockLook = kClockLook;
    m_allocated = 0;
    m_spent = false;
    m_doing = nullptr;
    if (m_state)
        lua_sethook(m_state, &cLuaInstructionBudget::Hook, LUA_MASKCOUNT, kStep);
}

void cLuaInstructionBudget::Count(int64_t instructions, const char* doing)
{
    m_used += instructions;
    if (m_used > kInstructions) {
        MarkSpent(eSpentOn::Instructions, doing);
    } else if (m_used >= m_nextClockLook) {
        m_nextClockLook = m_used + kClockLook;
        if (IsPastTheDeadline())
            MarkSpent(eSpentOn::Time, doing);
    }
}

void cLuaInstructionBudget::Spend(lua_State* L, int64_t instructions, const char* doing)
{
    if (!m_spent)
        Count(instructions, doing);
    if (!m_spent)
        return;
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

std::string cLuaInstructionBudget::Reason() const
{
    char text[kReasonSize];
    FormatReason(text);
    return text;
}

void cLuaInstructionBudget::FormatReason(char (&text)[kReasonSize]) const
{
    switch (m_spentOn) {
    case eSpentOn::Allocations:
        std::snprintf(text, sizeof text, "stopped: more than %" PRId64 " bytes allocated in one call", kAllocatedBytes);
        break;
    case eSpentOn::Time:
        std::snprintf(text, sizeof text, "stopped: more than %d s in one call%s%s", kSeconds, m_doing ? ", " : "",
                      m_doing ? m_doing : "");
        break;
    case eSpentOn::Instructions:
        std::snprintf(text, sizeof text, "stopped: more than %" PRId64 " instructions in one call%s%s", kInstructions,
                      m_doing ? ", " : "", m_doing ? m_doing : "");
        break;
    }
}

void cLuaInstructionBudget::PushStop(lua_State* L, const char* where) const
{
    // Formatted outside the state: pushing may fail with a memory error, which leaves by longjmp.
    char reason[kReasonSize];
    FormatReason(reason);
    lua_pushfstring(L, "%s%s", where, reason);
}

void cLuaInstructionBudget::Hook(lua_State* L, lua_Debug* ar)
{
    cLuaInstructionBudget* self = Of(L);
    if (!self)
        return;
    if (!self->m_spent) {
        self->Count(kStep, nullptr);
        if (!self->m_spent)
            return;
    }
    // Where it ran: the function the hook interrupted (luaL_error would name its caller).
    lua_getinfo(L, "Sl", ar);
    lua_pushfstring(L, "%s:%d: ", ar->short_src, ar->currentline);
    self->PushStop(L, lua_tostring(L, -1));
    lua_error(L);
}
