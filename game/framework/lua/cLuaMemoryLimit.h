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
// hold. Since each state keeps its own part, a scene's visit makes only so many
// (cLuaSceneStates).
class cLuaMemoryLimit {
public:
    // The scripts of the game take a few dozen kilobytes.
    static constexpr size_t kBytes = size_t{16} << 20;
    // A state of the game holds at most about 16 KiB (the libraries open, its script loaded and
    // run); one that keeps a table of a few thousand strings, a few times that.
    static constexpr size_t kOwnBytes = size_t{256} << 10;
    // Four scripts at their own limit, and two thousand times what the scripts of a scene of the
    // game hold together (about 32 KiB at most, in two states). A scene's scripts then hold no
    // more than this and kOwnBytes each (each state's making included).
    static constexpr size_t kSceneBytes = size_t{64} << 20;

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
    // " (the script's limit is ... bytes)", or the scene's, for the bound that refused the last
    // growth since the outermost run began; empty when none was refused.
    std::string RefusalNote() const;
    size_t InUse() const { return m_inUse; }
    // What all states hold beyond kOwnBytes each.
    static size_t SharedInUse();
    // The most they held since ResetSharedPeak: a growth of the shared part is refused before it
    // is made, so this stays within kSceneBytes too.
    static size_t SharedPeak();
    // What all states hold, their own parts and what Lua takes to make a state too, and the
    // most they held since ResetSharedPeak (which resets both peaks).
    static size_t AllInUse();
    static size_t AllPeak();
    static void ResetSharedPeak();

private:
    // Which bound refused a growth.
    enum class eRefused { kNone, kState, kScene };

    // The part of inUse that counts in the shared bound.
    static size_t Shared(size_t inUse) { return inUse > kOwnBytes ? inUse - kOwnBytes : 0; }
    void SetInUse(size_t inUse);

    size_t m_inUse = 0;
    int m_runs = 0;
    eRefused m_refused = eRefused::kNone;
    cLuaInstructionBudget* m_budget = nullptr;
};
