#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

struct lua_State;
struct lua_Debug;

// Bounds the work of one run or call in a state: a count hook stops a script that runs too
// long with a Lua error, which the host's protected call then catches. Library functions that
// loop in C (pattern matching) count their steps as instructions, and the bytes the state
// allocates are bounded too, since one instruction can copy a large string. One instruction can
// also compare two long strings, so the run or call is bounded on the real (monotonic) clock as
// well, looked at wherever instructions or steps are counted: the game's clock may stand still
// within a frame.
// Once spent, every further instruction fails again, so a script cannot catch the stop (pcall,
// xpcall, a reader of load) and carry on.
//
// Runs and calls nest: a host function can call back into a script, of this state or another.
// A nested one spends what is left of the outermost one's budget in its state, and the clock
// runs from the outermost one over all states, so a script that calls itself back in a loop
// is stopped all the same.
//
// Within a frame (cFrameScope) the scripts of every state share one more bound, so input,
// drawing and a quit request are served whatever the scripts do. An outermost run or call may
// last the frame's whole script time, whatever the calls before it spent: one that runs so long
// alone has spent the frame, and is stopped as by its own limits. One that begins late, with
// little of the frame left, is not cut short for the time others spent, so a frame's calls take
// less than twice its script time. Once that time is spent no further call begins until the
// next frame, but a scene's loading (eRun::kLoading) does, within its own limits: what it left
// out would be missing for the whole visit.
//
// A scene loads within one frame, so the loading runs of a frame are its load's: together they
// may last the load's script time. Past it each further one still runs, with a small share, so
// a scene of many runaway scripts loads (and the window's close is served) soon after.
//
// Which limit a runaway script meets first depends on the machine's speed; the limits are
// values (the game's by default) that a test can set, for one budget or for the budgets made
// from then on.
class cLuaInstructionBudget {
public:
    // The scripts of the game run a few dozen instructions per call; an endless loop of cheap
    // instructions is stopped after a small part of a second on a fast machine.
    static constexpr int64_t kInstructions = 10'000'000;
    // What one call may allocate in all, freed or not: copying a large string again and again,
    // or filling the state's memory limit again and again behind pcall, takes few instructions.
    static constexpr int64_t kAllocatedBytes = int64_t{256} << 20;
    // What one outermost run or call may last in real time, nested ones included. Within
    // the instruction budget only instructions that each take long come near it on a fast
    // machine: comparing strings of megabytes, collecting a full state.
    static constexpr std::chrono::nanoseconds kCallTime = std::chrono::seconds(1);
    // What the scripts of one frame may take together, over all states.
    static constexpr std::chrono::nanoseconds kFrameTime = std::chrono::milliseconds(250);
    // What the loading runs of one frame may take together: two frames' script time. The
    // largest script of the game loads in some 20 microseconds.
    static constexpr std::chrono::nanoseconds kLoadTime = std::chrono::milliseconds(500);
    // What each loading run may take once the load's time is spent: some fifty times what the
    // largest script of the game takes. 150 runaway ones add 0.15 s: a close asked for during
    // such a load is served within about a second.
    static constexpr std::chrono::nanoseconds kLoadShare = std::chrono::milliseconds(1);
    // How deep runs and calls may nest over all states: each level holds C stack.
    static constexpr int kMostNested = 64;

    struct sLimits {
        int64_t instructions = kInstructions;
        int64_t allocatedBytes = kAllocatedBytes;
        std::chrono::nanoseconds callTime = kCallTime;
    };

    enum class eBegin {
        kBegun,
        // kMostNested runs and calls are already under way.
        kTooDeep,
        // The frame's script time is spent: no further call runs in this frame.
        kFrameSpent,
    };

    // What a run or call is to the frame's script time.
    enum class eRun {
        kCall,
        // A scene's loading: a script's main chunk and what is set before it. Never dropped.
        kLoading,
    };

    // The scripts' time of one frame: what runs from its construction to its destruction shares
    // the frame's bound. Scopes may overlap (the main loop's for a frame's messages, the frame's
    // own): the frame lasts from the first one's construction to the last one's destruction.
    class cFrameScope {
    public:
        cFrameScope() { BeginFrame(); }
        ~cFrameScope() { EndFrame(); }
        cFrameScope(const cFrameScope&) = delete;
        cFrameScope& operator=(const cFrameScope&) = delete;
    };

    // The real clock's reading in nanoseconds.
    using ClockFunction = int64_t (*)();

    // With the limits set as defaults now.
    cLuaInstructionBudget();
    cLuaInstructionBudget(const cLuaInstructionBudget&) = delete;
    cLuaInstructionBudget& operator=(const cLuaInstructionBudget&) = delete;

    // The budget attached to L; null when none is.
    static cLuaInstructionBudget* Of(lua_State* L);

    void SetLimits(const sLimits& limits) { m_limits = limits; }
    const sLimits& GetLimits() const { return m_limits; }
    // The limits budgets made from now on start with.
    static void SetDefaultLimits(const sLimits& limits);
    static sLimits DefaultLimits();
    static void SetFrameTime(std::chrono::nanoseconds time);
    static std::chrono::nanoseconds GetFrameTime();
    // The load's script time and each loading run's share past it.
    static void SetLoadTime(std::chrono::nanoseconds time, std::chrono::nanoseconds share);
    // clock == nullptr restores the real monotonic clock.
    static void SetClock(ClockFunction clock);

    static void BeginFrame();
    static void EndFrame();
    // True the first time it is asked in a frame whose script time is spent: the one log line of
    // the calls the frame drops.
    static bool TakeFrameSpentReport();

    // Watches L from now on (and guards the message handlers of its xpcall); the budget must
    // outlive the state or be attached to another.
    void Attach(lua_State* L);
    // A run or call begins: the outermost one in the state gets a full budget, a nested one
    // goes on spending it. Anything but kBegun leaves nothing begun.
    eBegin Begin(eRun run = eRun::kCall);
    // The run or call that Begin began ends; true when it was the outermost one in the state,
    // whose budget is full again.
    bool End();
    bool IsSpent() const { return m_spent; }
    // "stopped: <what was spent>", once spent.
    std::string Reason() const;

    // Counts instructions of work done in C for the running script; once the budget or the
    // time is spent the script is stopped there, with doing in the message (a Lua error: L
    // must be running).
    void Spend(lua_State* L, int64_t instructions, const char* doing);
    // Counts bytes the state allocated; once too many, the script stops at its next instruction.
    void CountAllocation(size_t bytes);

private:
    enum class eSpentOn { Instructions, Allocations, CallTime, FrameTime, LoadTime };

    static constexpr size_t kReasonSize = 160;

    static void Hook(lua_State* L, lua_Debug* ar);
    // A full budget, looked at every few instructions.
    void Reset();
    // Adds to the instructions used, and every few of them looks at the clock.
    void Count(int64_t instructions, const char* doing);
    void MarkSpent(eSpentOn on, const char* doing);
    void FormatReason(char (&text)[kReasonSize]) const;
    // Pushes "<where><Reason>".
    void PushStop(lua_State* L, const char* where) const;

    sLimits m_limits;
    lua_State* m_state = nullptr;
    int m_runs = 0;
    int64_t m_used = 0;
    // Where m_used next looks at the clock.
    int64_t m_nextClockLook = 0;
    int64_t m_allocated = 0;
    bool m_spent = false;
    eSpentOn m_spentOn = eSpentOn::Instructions;
    // The time limit that was spent, for the reason.
    std::chrono::nanoseconds m_spentTime{0};
    // What C code was doing when it spent the budget; null for the script's own instructions.
    const char* m_doing = nullptr;
};
