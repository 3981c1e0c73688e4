#pragma once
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
class cLuaInstructionBudget {
public:
    // The scripts of the game run a few dozen instructions per call; an endless loop is
    // stopped after a few hundredths of a second.
    static constexpr int64_t kInstructions = 10'000'000;
    // What one call may allocate in all, freed or not: copying a large string again and again,
    // or filling the state's memory limit again and again behind pcall, takes few instructions.
    static constexpr int64_t kAllocatedBytes = int64_t{256} << 20;
    // What one outermost run or call may last in real time, nested ones included. Within
    // the instruction budget only instructions that each take long come near it: comparing
    // strings of megabytes, collecting a full state.
    static constexpr int kSeconds = 1;
    // How deep runs and calls may nest over all states: each level holds C stack.
    static constexpr int kMostNested = 64;

    cLuaInstructionBudget() = default;
    cLuaInstructionBudget(const cLuaInstructionBudget&) = delete;
    cLuaInstructionBudget& operator=(const cLuaInstructionBudget&) = delete;

    // The budget attached to L; null when none is.
    static cLuaInstructionBudget* Of(lua_State* L);

    // Watches L from now on (and guards the message handlers of its xpcall); the budget must
    // outlive the state or be attached to another.
    void Attach(lua_State* L);
    // A run or call begins: the outermost one in the state gets a full budget, a nested one
    // goes on spending it. False, with nothing begun, when kMostNested runs and calls are
    // already under way.
    bool Begin();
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
    enum class eSpentOn { Instructions, Allocations, Time };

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

    lua_State* m_state = nullptr;
    int m_runs = 0;
    int64_t m_used = 0;
    // Where m_used next looks at the clock.
    int64_t m_nextClockLook = 0;
    int64_t m_allocated = 0;
    bool m_spent = false;
    eSpentOn m_spentOn = eSpentOn::Instructions;
    // What C code was doing when it spent the budget; null for the script's own instructions.
    const char* m_doing = nullptr;
};
