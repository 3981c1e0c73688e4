#pragma once
#include "game/framework/lua/cLuaInstructionBudget.h"

#include <chrono>
#include <cstdint>
#include <limits>

// The script budget's limits for the budgets made while it lives (and the frame's and the load's
// script time), so that a test of one limit does not race another on a slower machine; the
// game's come back after.
class ScopedLuaLimits {
public:
    using sLimits = cLuaInstructionBudget::sLimits;

    // Only the instruction count can stop a script: the call's time is an hour.
    static sLimits InstructionsOnly()
    {
        sLimits limits;
        limits.callTime = std::chrono::hours(1);
        return limits;
    }
    // Only the call's time can stop a script.
    static sLimits TimeOnly(std::chrono::nanoseconds callTime)
    {
        sLimits limits;
        limits.instructions = std::numeric_limits<int64_t>::max() / 2;
        limits.callTime = callTime;
        return limits;
    }

    explicit ScopedLuaLimits(const sLimits& limits,
                             std::chrono::nanoseconds frameTime = cLuaInstructionBudget::kFrameTime,
                             std::chrono::nanoseconds loadTime = cLuaInstructionBudget::kLoadTime)
        : m_previous(cLuaInstructionBudget::DefaultLimits())
    {
        cLuaInstructionBudget::SetDefaultLimits(limits);
        cLuaInstructionBudget::SetFrameTime(frameTime);
        cLuaInstructionBudget::SetLoadTime(loadTime, cLuaInstructionBudget::kLoadShare);
    }
    ~ScopedLuaLimits()
    {
        cLuaInstructionBudget::SetDefaultLimits(m_previous);
        cLuaInstructionBudget::SetFrameTime(cLuaInstructionBudget::kFrameTime);
        cLuaInstructionBudget::SetLoadTime(cLuaInstructionBudget::kLoadTime, cLuaInstructionBudget::kLoadShare);
    }
    ScopedLuaLimits(const ScopedLuaLimits&) = delete;
    ScopedLuaLimits& operator=(const ScopedLuaLimits&) = delete;

private:
    sLimits m_previous;
};

// The budget's real clock for a test: every look at it moves it on by a millisecond, so a time
// limit is met after a fixed amount of counted work, however fast the machine is.
class LuaTickingClock {
public:
    LuaTickingClock() { cLuaInstructionBudget::SetClock(&Read); }
    ~LuaTickingClock() { cLuaInstructionBudget::SetClock(nullptr); }
    LuaTickingClock(const LuaTickingClock&) = delete;
    LuaTickingClock& operator=(const LuaTickingClock&) = delete;

    static int64_t Looks() { return Ticks() / kTick; }

private:
    static constexpr int64_t kTick = 1'000'000;
    static int64_t& Ticks()
    {
        static int64_t ticks = 0;
        return ticks;
    }
    static int64_t Read() { return Ticks() += kTick; }
};
