#include "game/framework/lua/cLuaHost.h"
#include "game/framework/lua/cLuaSceneStates.h"
#include "game/framework/lua/luaCutText.h"
#include "game/framework/lua/luaDataChunks.h"
#include "game/framework/lua/luaHostFunctions.h"
#include "game/framework/lua/luaNoFinalizers.h"
#include "game/framework/lua/luaPatternFunctions.h"
#include "game/framework/lua/luaStringRep.h"

#include "Engine/dev/core/cLogger.h"
#include "platform/os/DebugOutput.h"

#include <lua5.2/lua.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr const char* kSource = "cLuaHost";
constexpr int kLineLoadFailed = 101;
constexpr int kLineCallFailed = 102;
constexpr int kLineStopped = 104;
constexpr int kLineNotMade = 106;
constexpr const char* kMainChunk = "(main chunk)";
constexpr const char* kFailedLabel = "Lua script error";
constexpr const char* kStoppedLabel = "Lua script stopped";
constexpr const char* kHaltedLabel = "Lua script halted";
constexpr const char* kDroppedLabel = "Lua scripts dropped";
constexpr const char* kRefusedLabel = "Lua states refused";

// The error message on the top of the stack. Read without allocating in the state: a
// report can come from inside a call that has used up the state's memory.
std::string ErrorMessage(lua_State* L)
{
    switch (lua_type(L, -1)) {
    case LUA_TSTRING: {
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        return CutScriptText(text, length);
    }
    case LUA_TNUMBER: {
        char text[64];
        std::snprintf(text, sizeof text, LUA_NUMBER_FMT, lua_tonumber(L, -1));
        return text;
    }
    default: return "(no message)";
    }
}

// Fails a run or call that would nest deeper than the budget allows.
int RefuseNesting(lua_State* L)
{
    return luaL_error(L, "runs and calls nest more than %d deep", cLuaInstructionBudget::kMostNested);
}

// Lua calls it for an error outside any protected call, and then aborts.
int Panic(lua_State* L)
{
    plat::DebugOutput("LUA: unprotected error: ");
    plat::DebugOutput(ErrorMessage(L));
    plat::DebugOutput("\n");
    return 0;
}

void PushValue(lua_State* L, const cLuaValue& value)
{
    switch (value.kind) {
    case cLuaValue::eKind::Boolean: lua_pushboolean(L, value.boolean ? 1 : 0); break;
    case cLuaValue::eKind::Integer: lua_pushinteger(L, static_cast<lua_Integer>(value.integer)); break;
    case cLuaValue::eKind::Number: lua_pushnumber(L, value.number); break;
    case cLuaValue::eKind::String: lua_pushlstring(L, value.text.data(), value.text.size()); break;
    default: lua_pushnil(L); break;
    }
}

// The steps below run in protected mode under the budget: looking a global up or setting one
// may run a script's metamethods. A Lua error leaves them by longjmp, so they hold no C++
// object that needs destroying.

struct sCall {
    const char* name;
    std::span<const cLuaValue> args;
    int results;
    bool isFunction;
};

// Calls the global function; a global that is no function is left uncalled.
int ProtectedCall(lua_State* L)
{
    auto* call = static_cast<sCall*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    lua_getglobal(L, call->name);
    call->isFunction = lua_isfunction(L, -1);
    if (!call->isFunction)
        return 0;
    luaL_checkstack(L, static_cast<int>(call->args.size()), "too many arguments");
    for (size_t i = 0; i < call->args.size(); ++i)
        PushValue(L, call->args[i]);
    lua_call(L, static_cast<int>(call->args.size()), call->results);
    return call->results;
}

int ProtectedGetGlobal(lua_State* L)
{
    lua_getglobal(L, static_cast<const char*>(lua_touserdata(L, 1)));
    return 1;
}

struct sSetGlobal {
    const char* name;
    const cLuaValue* value; // null: pointer, as a light userdata
    void* pointer;
};

int ProtectedSetGlobal(lua_State* L)
{
    const auto* set = static_cast<const sSetGlobal*>(lua_touserdata(L, 1));
    if (set->value)
        PushValue(L, *set->value);
    else
        lua_pushlightuserdata(L, set->pointer);
    lua_setglobal(L, set->name);
    return 0;
}

// The registry holds the chunk of the file the host read last under this key's address.
const char kReadChunk = 0;

struct sRunFile {
    const char* path;
    // The registry holds the file's chunk: it runs without being read again.
    bool kept;
    // The file was read, and its status.
    bool read;
    int readStatus;
    bool compiled;
};

// Reads the file (its text parsed within the run's limits) and keeps its chunk, or takes the
// kept one, and runs it. A file that fails to load raises its message.
int ProtectedRunFile(lua_State* L)
{
    auto* file = static_cast<sRunFile*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    if (file->kept) {
        lua_rawgetp(L, LUA_REGISTRYINDEX, &kReadChunk);
    } else {
        file->read = true;
        file->readStatus = LoadDataScript(L, file->path);
        if (file->readStatus != LUA_OK)
            return lua_error(L);
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kReadChunk);
    }
    file->compiled = true;
    lua_call(L, 0, 0);
    return 0;
}

// Opens a library by calling its open function; what the function returns is left on the
// stack, not stored as a global.
void OpenLibrary(lua_State* L, lua_CFunction open, const char* name)
{
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 1);
}

} // namespace

std::unique_ptr<cLuaHost> cLuaHost::New()
{
    auto host = std::make_unique<cLuaHost>();
    if (!host->Init())
        return nullptr;
    return host;
}

cLuaHost::~cLuaHost()
{
    Close();
}

bool cLuaHost::Init()
{
    Close();
    if (!cLuaSceneStates::TakeState()) {
        m_halted = true;
        m_refused = true;
        if (cLuaSceneStates::Refuse(cLuaSceneStates::eRefusal::kNotMade)) {
            const std::string text = "the scene's visit made its " + std::to_string(cLuaSceneStates::kMostStates) +
                                     " Lua states: the scripts past them are not loaded";
            const cLogger::cBlock block(GetLogger());
            GetLogger().LogText(kRefusedLabel, text.c_str());
            ReportErrorLine(kSource, kLineNotMade);
        }
        return false;
    }
    m_state = lua_newstate(&cLuaMemoryLimit::Allocate, &m_memory);
    if (!m_state)
        return false;
    lua_State* L = m_state;
    lua_atpanic(L, Panic);
    m_memory.CountIn(&m_budget);
    // Scene scripts are data: they reach no files, start no programs and load no native code.
    // Only the base library and require stand as globals; strings keep their methods. Nothing
    // they do runs where the budget cannot stop it: no finalizers, bounded pattern matching.
    OpenLibrary(L, luaopen_io, "io");
    lua_pushnil(L);
    lua_setfield(L, -2, "popen");
    lua_pop(L, 1);
    OpenLibrary(L, luaopen_base, "_G");
    lua_pop(L, 1);
    RestrictChunkLoading(L);
    RefuseFinalizers(L);
    OpenLibrary(L, luaopen_table, "table");
    lua_pop(L, 1);
    OpenLibrary(L, luaopen_string, "string");
    BoundPatternFunctions(L);
    BoundStringRep(L);
    lua_pop(L, 1);
    OpenLibrary(L, luaopen_math, "math");
    lua_pop(L, 1);
    OpenLibrary(L, luaopen_package, "package");
    RestrictModuleSearch(L);
    lua_pop(L, 1);
    RegisterFunctions();
    m_budget.Attach(L);
    m_posted.Attach(L);
    return true;
}

void cLuaHost::Close()
{
    CloseState();
    m_halted = false;
    m_refused = false;
}

void cLuaHost::CloseIfRefused()
{
    if (m_refused)
        CloseState();
}

void cLuaHost::CloseState()
{
    if (!m_state)
        return;
    lua_close(m_state);
    m_state = nullptr;
    m_budget.Attach(nullptr);
    // The state's delayed events would outlive its scene.
    m_posted.CancelWaiting();
    m_posted.Attach(nullptr);
    m_script.clear();
    m_readFile.reset();
    m_readCompiled = false;
    m_reportedCalls.clear();
    m_reportedLoads.clear();
}

bool cLuaHost::RunFile(const char* path, bool* compiled)
{
    if (compiled)
        *compiled = false;
    if (!m_state || m_halted)
        return false;
    const bool kept = path && m_readFile == path;
    // Its failure was reported when it was read.
    if (kept && !m_readCompiled)
        return false;
    lua_State* L = m_state;
    const int top = lua_gettop(L);
    // The script that the functions called from now on come from. A kept chunk compiled, so
    // its file stays the script (a Script node's run at each activation allocates nothing).
    std::string previous;
    if (kept)
        m_script = path;
    else
        previous = std::exchange(m_script, path ? path : "");
    sRunFile file{path, kept, false, LUA_OK, false};
    lua_pushcfunction(L, ProtectedRunFile);
    lua_pushlightuserdata(L, &file);
    const sRun run = Run(1, 0);
    if (file.read) {
        m_readFile = path;
        m_readCompiled = file.compiled;
    }
    if (compiled)
        *compiled = file.compiled;
    const bool ran = !run.dropped && run.status == LUA_OK && !run.stopped;
    if (!ran)
        ReportRunFile(run, file.readStatus != LUA_OK ? file.readStatus : run.status, path);
    if (!file.compiled)
        m_script = std::move(previous);
    lua_settop(L, top);
    CloseIfRefused();
    return ran;
}

void cLuaHost::ReportRunFile(const sRun& run, int status, const char* path)
{
    if (run.dropped) {
        ReportDropped(kMainChunk);
        return;
    }
    if (run.outermost && (run.stopped || status == LUA_ERRMEM)) {
        // Met a bound as it loaded: whatever it defined, its state goes at once.
        const auto kind = run.stopped ? cLuaSceneStates::eRefusal::kStopped : cLuaSceneStates::eRefusal::kMemory;
        if (!Refuse(kind))
            return;
    } else if (!run.stopped && !m_reportedLoads.emplace(path ? path : "").second) {
        // Once per file and visit: a Script node runs its file again at every activation.
        return;
    }
    plat::DebugOutput("LUA: Load file error\n");
    plat::DebugOutput(run.stopped ? run.stop : ErrorMessage(m_state));
    plat::DebugOutput("\n");
    if (!run.stopped)
        LogFailure(kFailedLabel, path, kMainChunk, FailureMessage(status), kLineLoadFailed);
    else if (run.outermost)
        LogHalt(kMainChunk, run.stop);
}

bool cLuaHost::CallGlobal(const char* name)
{
    return CallGlobal(name, {}, nullptr);
}

bool cLuaHost::CallGlobal(const char* name, std::span<const cLuaValue> args, cLuaValue* result)
{
    if (result)
        *result = cLuaValue{};
    if (!name)
        return true;
    if (!m_state || m_halted)
        return false;
    lua_State* L = m_state;
    const int top = lua_gettop(L);
    sCall call{name, args, result ? 1 : 0, false};
    const bool called = RunProtected(ProtectedCall, &call, call.results, name) && call.isFunction;
    if (called && result)
        *result = Read(-1);
    lua_settop(L, top);
    CloseIfRefused();
    return called;
}

bool cLuaHost::RunProtected(lua_CFunction step, void* data, int results, const char* function)
{
    lua_pushcfunction(m_state, step);
    lua_pushlightuserdata(m_state, data);
    const sRun run = Run(1, results);
    if (run.dropped) {
        ReportDropped(function);
        return false;
    }
    if (run.status == LUA_OK && !run.stopped)
        return true;
    if (!run.stopped)
        ReportCallError(function, run.status);
    else if (run.outermost && Refuse(cLuaSceneStates::eRefusal::kStopped))
        LogHalt(function, run.stop);
    return false;
}

cLuaHost::sRun cLuaHost::Run(int args, int results)
{
    lua_State* L = m_state;
    using eRun = cLuaInstructionBudget::eRun;
    switch (m_budget.Begin(m_loading ? eRun::kLoading : eRun::kCall)) {
    case cLuaInstructionBudget::eBegin::kBegun: break;
    case cLuaInstructionBudget::eBegin::kTooDeep:
        lua_pop(L, args + 1);
        lua_pushcfunction(L, RefuseNesting);
        return {lua_pcall(L, 0, 0, 0), false, true, false, {}};
    case cLuaInstructionBudget::eBegin::kFrameSpent:
        lua_pop(L, args + 1);
        return {LUA_OK, false, true, true, {}};
    }
    m_memory.BeginRun();
    const int status = lua_pcall(L, args, results, 0);
    m_memory.EndRun();
    sRun run{status, m_budget.IsSpent(), false, false, {}};
    if (run.stopped)
        run.stop = run.status == LUA_OK ? m_budget.Reason() : ErrorMessage(L);
    run.outermost = m_budget.End();
    return run;
}

void cLuaHost::ReportCallError(const char* name, int status)
{
    // Once per function: a handler that fails every frame must not flood the output.
    if (!m_reportedCalls.emplace(name).second)
        return;
    plat::DebugOutput("LUA: Call error in '");
    plat::DebugOutput(name);
    plat::DebugOutput("': ");
    plat::DebugOutput(ErrorMessage(m_state));
    plat::DebugOutput("\n");
    LogFailure(kFailedLabel, m_script.c_str(), name, FailureMessage(status), kLineCallFailed);
}

bool cLuaHost::Refuse(cLuaSceneStates::eRefusal kind)
{
    // A script that ran away once would run away at every event, and one that met its memory
    // bound as it loaded has not what it defines: its state goes when the run or call returns
    // (what it holds with it), its delayed events at once, until the scene loads it again.
    m_halted = true;
    m_refused = true;
    m_posted.CancelWaiting();
    return cLuaSceneStates::Refuse(kind);
}

void cLuaHost::LogHalt(const char* function, const std::string& message)
{
    const cLogger::cBlock block(GetLogger());
    LogFailure(kStoppedLabel, m_script.c_str(), function, message, kLineStopped);
    const std::string script = m_script.empty() ? "(no script)" : m_script;
    GetLogger().LogText(
        kHaltedLabel,
        (script + ": not called again, its state closed and its delayed events cancelled, until it is loaded again")
            .c_str());
}

void cLuaHost::ReportDropped(const char* function)
{
    // Once per frame over all states.
    if (!cLuaInstructionBudget::TakeFrameSpentReport())
        return;
    char spent[96];
    std::snprintf(spent, sizeof spent, ": the scripts' %g s of this frame are spent, calls dropped until the next frame",
                  std::chrono::duration<double>(cLuaInstructionBudget::GetFrameTime()).count());
    const std::string text = std::string(m_script.empty() ? "(no script)" : m_script) + ", " + function + spent;
    GetLogger().LogText(kDroppedLabel, text.c_str());
}

std::string cLuaHost::FailureMessage(int status) const
{
    std::string text = ErrorMessage(m_state);
    if (status == LUA_ERRMEM)
        text += m_memory.RefusalNote();
    return text;
}

void cLuaHost::LogFailure(const char* label, const char* script, const char* function, const std::string& message,
                          int line)
{
    const std::string text = std::string(script && *script ? script : "(no script)") + ", " + function + ": " + message;
    const cLogger::cBlock block(GetLogger());
    GetLogger().LogText(label, text.c_str());
    ReportErrorLine(kSource, line);
}

void cLuaHost::SetGlobal(const char* name, const cLuaValue& value)
{
    if (!m_state || m_halted || !name)
        return;
    sSetGlobal set{name, &value, nullptr};
    const int top = lua_gettop(m_state);
    RunProtected(ProtectedSetGlobal, &set, 0, name);
    lua_settop(m_state, top);
    CloseIfRefused();
}

void cLuaHost::SetGlobalPointer(const char* name, void* pointer)
{
    if (!m_state || m_halted || !name)
        return;
    sSetGlobal set{name, nullptr, pointer};
    const int top = lua_gettop(m_state);
    RunProtected(ProtectedSetGlobal, &set, 0, name);
    lua_settop(m_state, top);
    CloseIfRefused();
}

cLuaValue cLuaHost::GetGlobal(const char* name)
{
    if (!m_state || m_halted || !name)
        return {};
    const int top = lua_gettop(m_state);
    cLuaValue value;
    if (RunProtected(ProtectedGetGlobal, const_cast<char*>(name), 1, name))
        value = Read(-1);
    lua_settop(m_state, top);
    CloseIfRefused();
    return value;
}

cLuaValue cLuaHost::Read(int index) const
{
    lua_State* L = m_state;
    cLuaValue value;
    switch (lua_type(L, index)) {
    case LUA_TNIL:
    case LUA_TNONE: break;
    case LUA_TBOOLEAN:
        value.kind = cLuaValue::eKind::Boolean;
        value.boolean = lua_toboolean(L, index) != 0;
        break;
    case LUA_TNUMBER:
        value.kind = cLuaValue::eKind::Number;
        value.number = lua_tonumber(L, index);
        value.numeric = true;
        break;
    case LUA_TSTRING: {
        value.kind = cLuaValue::eKind::String;
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        value.text.assign(text, length);
        int isNumber = 0;
        const lua_Number n = lua_tonumberx(L, index, &isNumber);
        value.numeric = isNumber != 0;
        value.number = isNumber ? n : 0.0;
        break;
    }
    default: value.kind = cLuaValue::eKind::Other; break;
    }
    return value;
}

void cLuaHost::RegisterFunctions()
{
    if (m_state)
        RegisterLuaHostFunctions(m_state);
}
