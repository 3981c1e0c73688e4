#pragma once
#include "game/framework/lua/cLuaInstructionBudget.h"
#include "game/framework/lua/cLuaMemoryLimit.h"
#include "game/framework/lua/cLuaPostedEvents.h"
#include "game/framework/lua/cLuaSceneStates.h"
#include "game/framework/lua/cLuaValue.h"

#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

struct lua_State;

// One Lua state with the scene host functions (SHOW, HIDE, SEND_EVENT, ...) registered as
// globals. Each owner (a flowgraph Script node, a game-object script component) has its own.
//
// Opened libraries: io, base, table, string, math and package, without storing them as
// globals, so scripts see the base functions, require and the methods of strings only;
// io.popen, package.loadlib and the native-code searchers are removed. Chunks load as text
// only; loadfile, dofile and require read the data folder only. os, debug, coroutine and
// bit32 are not opened. Failed loads and calls leave nothing on the Lua stack. Each run of a
// file and each call has an instruction budget (cLuaInstructionBudget): a script that runs too
// long is stopped and the run or call fails. Nothing a script does escapes the budget: its
// text is parsed within the run of its file, it cannot set a finalizer (__gc), pattern
// matching counts its steps, rep makes an empty string at once, and a run or call made from
// inside another (a host function calling back into a script) spends the outermost one's
// budget and nests only so deep. The state's memory is limited, alone and with the other
// states of its scene (cLuaMemoryLimit): past either limit a script gets Lua's memory error.
// The delayed events it posts are bounded and cancelled when the state closes
// (cLuaPostedEvents). A failed run or call is logged with its script, function and reason (cut
// after 1 KiB, with its length), then an error line, once per file or function until Init; a
// stopped one by the outermost run or call of the state only.
//
// A state whose run or call was stopped (instructions, time, the frame's whole script time, its
// share of its load's, or the bytes allocated), or whose main chunk was refused memory, is
// refused: what it posted is cancelled and the state closed when that run or call returns, and
// nothing of it runs until Init opens a new one (its scene's next visit loads it afresh); one
// line says so. Any other failure leaves it running. A scene's visit makes only so many states
// (cLuaSceneStates): past them Init refuses to make one. Refusals are reported once per kind
// and visit, with their count when it ends. A call made once the frame's script time is spent
// is dropped, with one line per frame; a scene's loading (cLoading) is not.
class cLuaHost {
public:
    // While it lives, the host's runs and calls load its scene: they are never dropped for the
    // frame, and run within their own limits and what is left of their load's script time
    // (cLuaInstructionBudget::kLoadTime), or a small share of it once it is spent.
    class cLoading {
    public:
        explicit cLoading(cLuaHost& host) : m_host(host) { m_host.m_loading = true; }
        ~cLoading() { m_host.m_loading = false; }
        cLoading(const cLoading&) = delete;
        cLoading& operator=(const cLoading&) = delete;

    private:
        cLuaHost& m_host;
    };

    // A host with a fresh state; null when no state can be made.
    static std::unique_ptr<cLuaHost> New();

    cLuaHost() = default;
    ~cLuaHost();
    cLuaHost(const cLuaHost&) = delete;
    cLuaHost& operator=(const cLuaHost&) = delete;

    // Closes an existing state and opens a new one (not halted). False when none can be made,
    // refused when its scene's visit made its states.
    bool Init();
    // Closes the state; nothing without one. Not halted nor refused after.
    void Close();
    // Null without a state: before Init, after Close, and once refused.
    lua_State* GetState() const { return m_state; }
    // A run or call of the state was stopped, or it was refused: nothing of it runs until Init.
    bool IsHalted() const { return m_halted; }
    // A bound of the scene's scripts refused the state (not made, stopped, or its main chunk
    // refused memory): it is closed, and the host reported it.
    bool IsRefused() const { return m_refused; }
    // For this state's runs and calls from now on.
    void SetLimits(const cLuaInstructionBudget::sLimits& limits) { m_budget.SetLimits(limits); }

    // Loads the text chunk at path (a file of the data folder, through the data-path
    // resolver) and runs it. On failure the message goes to the debug output after
    // "LUA: Load file error", and the script, "(main chunk)" and the message are logged before
    // an error line, once per file until Init. compiled (when given) says whether the chunk
    // got as far as running. The file's text is read and parsed within the run's limits
    // (cLuaInstructionBudget, cLuaMemoryLimit), once until Init: the same file run again (a
    // Script node's at each activation) runs the chunk kept from then, or fails again at once.
    bool RunFile(const char* path, bool* compiled = nullptr);
    // Calls the global function name with no arguments and no results. False (no message)
    // when the global is not a function; false when the call fails (message logged once
    // per function), and false when the state is halted or the frame's script time is spent.
    // A null name: true, nothing called.
    bool CallGlobal(const char* name);
    // The same with arguments; with result given, the first result is stored there (nil when
    // the function returned none).
    bool CallGlobal(const char* name, std::span<const cLuaValue> args, cLuaValue* result = nullptr);

    void SetGlobal(const char* name, const cLuaValue& value);
    void SetGlobalPointer(const char* name, void* pointer);
    // Reading a global may run the script's metamethods: a failure or a stop reads nil.
    cLuaValue GetGlobal(const char* name);

    // The host functions registered in every state.
    void RegisterFunctions();

private:
    // How a run or call under the budget ended.
    struct sRun {
        int status;
        // The budget was spent, in this run or call or in the one it is nested in.
        bool stopped;
        bool outermost;
        // Not run: the frame's script time was spent.
        bool dropped;
        // Why, when stopped.
        std::string stop;
    };

    // Runs step (data as its one argument) in protected mode within the budget, leaving
    // results values on the stack; a failure or a stop is reported for function, and false.
    bool RunProtected(int (*step)(lua_State*), void* data, int results, const char* function);
    // Calls the function under its args on the stack in protected mode within the budget; a
    // failure leaves its message on the stack. A call nested too deep fails without running.
    sRun Run(int args, int results);
    cLuaValue Read(int index) const;
    // A RunFile of path that did not run (status: the load's failure, else the run's): logs it
    // as RunFile says.
    void ReportRunFile(const sRun& run, int status, const char* path);
    // Once per function name: writes the error message (on the top of the stack, left there)
    // to the debug output and logs the failure.
    void ReportCallError(const char* name, int status);
    // An outermost run or call met a bound (the ones nested in it are stopped with it): halts
    // the state and cancels what it posted; the public call closes it as it returns. True when
    // its lines are to be written: the first of the kind in the scene's visit.
    bool Refuse(cLuaSceneStates::eRefusal kind);
    // The lines of a stopped run or call.
    void LogHalt(const char* function, const std::string& message);
    // Closes the state without changing whether it is halted or refused.
    void CloseState();
    // At the end of each public call: a refused state goes.
    void CloseIfRefused();
    // A run or call dropped for the frame: logs it, once per frame over all states.
    void ReportDropped(const char* function);
    // The error message on the top of the stack, with the memory limit when that was the failure.
    std::string FailureMessage(int status) const;
    // Logs "<label>=<script>, <function>: <message>", then the error line of line.
    void LogFailure(const char* label, const char* script, const char* function, const std::string& message, int line);

    // All three outlive the state: the destructor closes it.
    cLuaInstructionBudget m_budget;
    cLuaMemoryLimit m_memory;
    cLuaPostedEvents m_posted;
    lua_State* m_state = nullptr;
    // The file of the last RunFile that loaded, for the log.
    std::string m_script;
    // The file the state read last, and whether it compiled: the registry keeps its chunk.
    std::optional<std::string> m_readFile;
    bool m_readCompiled = false;
    std::set<std::string, std::less<>> m_reportedCalls;
    // The files whose failed run was logged.
    std::set<std::string, std::less<>> m_reportedLoads;
    bool m_halted = false;
    bool m_refused = false;
    bool m_loading = false;
};
