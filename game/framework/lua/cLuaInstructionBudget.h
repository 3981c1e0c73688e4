#pragma once
#include <cstdint>

struct lua_State;
struct lua_Debug;

// Bounds the Lua instructions of one run or call in a state: a count hook stops a script that
// runs too long with a Lua error, which the host's protected call then catches. Once spent,
// every further instruction fails again, so a script cannot catch the stop (pcall, xpcall, a
// reader of load) and carry on.
class cLuaInstructionBudget {
public:
    // The scripts of the game run a few dozen instructions per call; an endless loop is
    // stopped after a few hundredths of a second.
    static constexpr int64_t kInstructions = 10'000'000;

    cLuaInstructionBudget() = default;
    cLuaInstructionBudget(const cLuaInstructionBudget&) = delete;
    cLuaInstructionBudget& operator=(const cLuaInstructionBudget&) = delete;

    // Watches L from now on (and guards the message handlers of its xpcall); the budget must
    // outlive the state or be attached to another.
    void Attach(lua_State* L);
    // A full budget for the next run or call.
    void Restart();
    bool IsSpent() const { return m_spent; }

private:
    static void Hook(lua_State* L, lua_Debug* ar);

    lua_State* m_state = nullptr;
    int64_t m_used = 0;
    bool m_spent = false;
};
