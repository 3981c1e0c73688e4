#include "game/framework/lua/cLuaInstructionBudget.h"

#include <lua5.2/lua.hpp>

#include <algorithm>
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

int64_t SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Which time limit sets the outermost run's deadline.
enum class eDeadline { Call, Frame, Load };

// What all states share (scripts run on the main thread only): the runs and calls under way,
// when the outermost of them began and must end, the frame's and its load's script time, and
// the limits and clock new budgets take. A guard against a frozen game measures real time, not
// the game's clock, which a stepped clock holds still within a frame.
struct sShared {
    int runs = 0;
    int64_t started = 0;
    int64_t deadline = 0;
    eDeadline deadlineOn = eDeadline::Call;
    // The outermost run loads a scene.
    bool loading = false;
    bool inFrame = false;
    // The frame scopes alive.
    int frameScopes = 0;
    int64_t frameUsed = 0;
    int64_t loadUsed = 0;
    bool frameSpentReported = false;
    std::chrono::nanoseconds frameTime = cLuaInstructionBudget::kFrameTime;
    std::chrono::nanoseconds loadTime = cLuaInstructionBudget::kLoadTime;
    std::chrono::nanoseconds loadShare = cLuaInstructionBudget::kLoadShare;
    cLuaInstructionBudget::sLimits defaults;
    cLuaInstructionBudget::ClockFunction clock = SteadyNanoseconds;
};

sShared& Shared()
{
    static sShared shared;
    return shared;
}

int64_t Now()
{
    return Shared().clock();
}

bool IsPastTheDeadline()
{
    const sShared& shared = Shared();
    return shared.runs > 0 && Now() > shared.deadline;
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

cLuaInstructionBudget::cLuaInstructionBudget()
    : m_limits(Shared().defaults)
{
}

void cLuaInstructionBudget::SetDefaultLimits(const sLimits& limits)
{
    Shared().defaults = limits;
}

cLuaInstructionBudget::sLimits cLuaInstructionBudget::DefaultLimits()
{
    return Shared().defaults;
}

void cLuaInstructionBudget::SetFrameTime(std::chrono::nanoseconds time)
{
    Shared().frameTime = time;
}

std::chrono::nanoseconds cLuaInstructionBudget::GetFrameTime()
{
    return Shared().frameTime;
}

void cLuaInstructionBudget::SetLoadTime(std::chrono::nanoseconds time, std::chrono::nanoseconds share)
{
    Shared().loadTime = time;
    Shared().loadShare = share;
}

void cLuaInstructionBudget::SetClock(ClockFunction clock)
{
    Shared().clock = clock ? clock : SteadyNanoseconds;
}

void cLuaInstructionBudget::BeginFrame()
{
    sShared& shared = Shared();
    if (shared.frameScopes++ > 0)
        return;
    shared.inFrame = true;
    shared.frameUsed = 0;
    shared.loadUsed = 0;
    shared.frameSpentReported = false;
}

void cLuaInstructionBudget::EndFrame()
{
    sShared& shared = Shared();
    if (shared.frameScopes > 0 && --shared.frameScopes == 0)
        shared.inFrame = false;
}

bool cLuaInstructionBudget::TakeFrameSpentReport()
{
    sShared& shared = Shared();
    if (!shared.inFrame || shared.frameSpentReported || shared.frameUsed < shared.frameTime.count())
        return false;
    shared.frameSpentReported = true;
    return true;
}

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

cLuaInstructionBudget::eBegin cLuaInstructionBudget::Begin(eRun run)
{
    sShared& shared = Shared();
    if (shared.runs >= kMostNested)
        return eBegin::kTooDeep;
    if (shared.runs == 0) {
        const int64_t frameTime = shared.frameTime.count();
        if (shared.inFrame && shared.frameUsed >= frameTime && run == eRun::kCall)
            return eBegin::kFrameSpent;
        // The frame's whole script time, not what is left of it: only a call that alone ran
        // so long spent the frame (and its state is halted for it).
        int64_t allowed = m_limits.callTime.count();
        shared.deadlineOn = eDeadline::Call;
        if (shared.inFrame && frameTime < allowed) {
            allowed = frameTime;
            shared.deadlineOn = eDeadline::Frame;
        }
        // What is left of the load's time, or at least a share of it.
        shared.loading = shared.inFrame && run == eRun::kLoading;
        const int64_t loadLeft =
            std::max(shared.loadTime.count() - shared.loadUsed, shared.loadShare.count());
        if (shared.loading && loadLeft < allowed) {
            allowed = loadLeft;
            shared.deadlineOn = eDeadline::Load;
        }
        shared.started = Now();
        shared.deadline = shared.started + allowed;
    }
    ++shared.runs;
    if (m_runs++ == 0)
        Reset();
    return eBegin::kBegun;
}

bool cLuaInstructionBudget::End()
{
    if (m_runs == 0)
        return true;
    sShared& shared = Shared();
    if (--shared.runs == 0 && shared.inFrame) {
        const int64_t used = Now() - shared.started;
        shared.frameUsed += used;
        if (shared.loading)
            shared.loadUsed += used;
    }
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
    if (m_used > m_limits.instructions) {
        MarkSpent(eSpentOn::Instructions, doing);
    } else if (m_used >= m_nextClockLook) {
        m_nextClockLook = m_used + kClockLook;
        if (IsPastTheDeadline()) {
            const eDeadline on = Shared().deadlineOn;
            MarkSpent(on == eDeadline::Frame  ? eSpentOn::FrameTime
                      : on == eDeadline::Load ? eSpentOn::LoadTime
                                              : eSpentOn::CallTime,
                      doing);
        }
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
    if (!m_spent && m_state && m_allocated > m_limits.allocatedBytes)
        MarkSpent(eSpentOn::Allocations, nullptr);
}

void cLuaInstructionBudget::MarkSpent(eSpentOn on, const char* doing)
{
    m_spent = true;
    m_spentOn = on;
    m_doing = doing;
    const sShared& shared = Shared();
    m_spentTime = std::chrono::nanoseconds(shared.deadline - shared.started);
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
    const char* comma = m_doing ? ", " : "";
    const char* doing = m_doing ? m_doing : "";
    const double seconds = std::chrono::duration<double>(m_spentTime).count();
    switch (m_spentOn) {
    case eSpentOn::Allocations:
        std::snprintf(text, sizeof text, "stopped: more than %" PRId64 " bytes allocated in one call",
                      m_limits.allocatedBytes);
        break;
    case eSpentOn::CallTime:
        std::snprintf(text, sizeof text, "stopped: more than %g s in one call%s%s", seconds, comma, doing);
        break;
    case eSpentOn::FrameTime:
        std::snprintf(text, sizeof text, "stopped: more than %g s in one call, a frame's whole script time%s%s",
                      std::chrono::duration<double>(Shared().frameTime).count(), comma, doing);
        break;
    case eSpentOn::LoadTime:
        std::snprintf(text, sizeof text, "stopped: more than %g s in one call, its share of a load's %g s%s%s",
                      seconds, std::chrono::duration<double>(Shared().loadTime).count(), comma, doing);
        break;
    case eSpentOn::Instructions:
        std::snprintf(text, sizeof text, "stopped: more than %" PRId64 " instructions in one call%s%s",
                      m_limits.instructions, comma, doing);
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
