#pragma once
#include <cstddef>

class cLuaInstructionBudget;

// The allocator of a script's Lua state: while a run or call is under way the state cannot
// grow past kBytes, so a script that takes memory without end gets Lua's ordinary memory error
// (after an emergency collection) instead of the machine's memory. Between runs the host's own
// few allocations always succeed: Lua has no protected call around them.
class cLuaMemoryLimit {
public:
    // The scripts of the game take a few dozen kilobytes.
    static constexpr size_t kBytes = size_t{16} << 20;

    cLuaMemoryLimit() = default;
    cLuaMemoryLimit(const cLuaMemoryLimit&) = delete;
    cLuaMemoryLimit& operator=(const cLuaMemoryLimit&) = delete;

    // The lua_Alloc of a state made with this object as its user data; the object must outlive
    // the state.
    static void* Allocate(void* self, void* block, size_t oldSize, size_t newSize);

    // Every block handed out is counted in that budget too (null: none).
    void CountIn(cLuaInstructionBudget* budget) { m_budget = budget; }
    // Runs may nest (a host function can call back into the same state).
    void BeginRun();
    void EndRun();
    // Whether a growth was refused since the outermost run began.
    bool HasRefused() const { return m_refused; }
    size_t InUse() const { return m_inUse; }

private:
    size_t m_inUse = 0;
    int m_runs = 0;
    bool m_refused = false;
    cLuaInstructionBudget* m_budget = nullptr;
};
