#pragma once
#include <cstddef>
#include <string>

class cLuaInstructionBudget;

// The allocator of a script's Lua state: while a run or call is under way the state cannot
// grow past kBytes, so a script that takes memory without end gets Lua's ordinary memory error
// (after an emergency collection) instead of the machine's memory. Between runs the host's own
// few allocations always succeed: Lua has no protected call around them.
//
// The states also share one bound: what they hold beyond kOwnBytes each may not grow past
// kSceneBytes together, or many scripts of one scene, each within its own limit, would take
// the machine's memory between them. Script states live only while their scene's visit does
// (game objects' scripts and flowgraph Script nodes are made as the scene loads and go with its
// release, before the next scene loads; the HUD and the menus run no scripts), so what all live
// states hold is what the scene's scripts hold. A growth past the shared bound gets the same
// memory error, and a script that stays within kOwnBytes never meets it, whatever the others
// hold.
class cLuaMemoryLimit {
public:
    // The scripts of the game take a few dozen kilobytes.
    static constexpr size_t kBytes = size_t{16} << 20;
    // A state with the libraries open and a script of the game loaded holds about 30 KiB; a
    // script that keeps a table of a few thousand entries, a few times that.
    static constexpr size_t kOwnBytes = size_t{256} << 10;
    // Four scripts at their own limit, hundreds of times what the scripts of the largest scene
    // of the game hold together, and far below the machine's memory.
    static constexpr size_t kSceneBytes = size_t{64} << 20;

    // Which bound refused a growth.
    enum class eRefused { kNone, kState, kScene };

    cLuaMemoryLimit() = default;
    // Gives back its part of the shared bound.
    ~cLuaMemoryLimit();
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
    // The bound that refused the last growth since the outermost run began.
    eRefused Refused() const { return m_refused; }
    // " (the script's limit is ... bytes)", or the scene's, to end the memory error with; empty
    // when nothing was refused.
    std::string RefusalNote() const;
    size_t InUse() const { return m_inUse; }
    // What all states hold beyond kOwnBytes each.
    static size_t SharedInUse();

private:
    // The part of inUse that counts in the shared bound.
    static size_t Shared(size_t inUse) { return inUse > kOwnBytes ? inUse - kOwnBytes : 0; }
    void SetInUse(size_t inUse);

    size_t m_inUse = 0;
    int m_runs = 0;
    eRefused m_refused = eRefused::kNone;
    cLuaInstructionBudget* m_budget = nullptr;
};
