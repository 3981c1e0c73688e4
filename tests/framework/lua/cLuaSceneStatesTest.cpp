// The states of a scene's visit as a whole: many script states, each within its own part of
// memory, tiny, running away or refused memory as they load. A visit makes only so many, what
// they hold together stays within its bound, a refused state's memory is given back as its run
// returns, and the log says each kind of refusal once, then its count when the visit ends.
#include "framework/SceneTestSupport.h"

#include "game/framework/lua/cLuaHost.h"
#include "game/framework/lua/cLuaMemoryLimit.h"
#include "game/framework/lua/cLuaSceneStates.h"
#include "support/ScopedLuaLimits.h"
#include "support/Watchdog.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using eRefusal = cLuaSceneStates::eRefusal;

// More states than a visit makes, after one the scene made first.
constexpr int kStates = cLuaSceneStates::kMostStates + 44;
constexpr int kMadeAfterTheFirst = cLuaSceneStates::kMostStates - 1;

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

int ErrorsFrom(const std::string& log, const std::string& source)
{
    return Count(log, "--->Error in file: " + source + ",");
}

// A script within its own part: a table of 2000 strings, its length asked for.
constexpr const char* kFirst = "t = {} for i = 1, 2000 do t[i] = 'item ' .. i end function Length() return #t end";

const std::string kNotMadeLine = "Lua states refused=the scene's visit made its " +
                                 std::to_string(cLuaSceneStates::kMostStates) +
                                 " Lua states: the scripts past them are not loaded\r\n";
std::string NotMadeCount(int n)
{
    return "Lua states refused=" + std::to_string(n) + " scripts not loaded in this visit: it made its " +
           std::to_string(cLuaSceneStates::kMostStates) + " Lua states\r\n";
}
std::string StoppedCount(int n)
{
    return "Lua states refused=" + std::to_string(n) +
           " states stopped and closed in this visit (the first logged when it was)\r\n";
}
std::string MemoryCount(int n)
{
    return "Lua states refused=" + std::to_string(n) +
           " states closed in this visit, their main chunks refused memory (the first logged when it was)\r\n";
}

class LuaSceneStatesTest : public scenetest::SceneTest {};

TEST_F(LuaSceneStatesTest, AVisitsStatesAreBoundedAsAWholeAndEachKindOfRefusalIsOneLine)
{
    struct sRow {
        const char* data;
        // Each of the many states' file.
        std::string text;
        // What a made state's main chunk comes to: runs (none), or that refusal.
        std::optional<eRefusal> refusal;
        // The made states whose main chunk runs, at least and at most.
        int runsAtLeast;
        int runsAtMost;
        // What they hold together at most.
        size_t allAtMost = cLuaSceneStates::kMostBytes;
    };
    const sRow rows[] = {
        {
            .data = "states each keeping a string of 240,000 bytes, about its own part",
            .text = "X = ('x'):rep(240000)",
            .refusal = std::nullopt,
            .runsAtLeast = kMadeAfterTheFirst,
            .runsAtMost = kMadeAfterTheFirst,
        },
        {
            .data = "tiny states: a handler each",
            .text = "function OnEnd() return 'end' end",
            .refusal = std::nullopt,
            .runsAtLeast = kMadeAfterTheFirst,
            .runsAtMost = kMadeAfterTheFirst,
            // Making a state and its libraries stays within its own part.
            .allAtMost = cLuaSceneStates::kMostStates * cLuaMemoryLimit::kOwnBytes,
        },
        {
            .data = "runaway main chunks",
            .text = "X = ('x'):rep(100000) while true do end",
            .refusal = eRefusal::kStopped,
            .runsAtLeast = 0,
            .runsAtMost = 0,
        },
        {
            .data = "main chunks keeping 3 MiB each, past the scene's shared bytes",
            .text = "X = ('x'):rep(3 * 2^20)",
            .refusal = eRefusal::kMemory,
            // A string and, until collected, the buffer it was built in, beyond each own part.
            .runsAtLeast = static_cast<int>(cLuaMemoryLimit::kSceneBytes / (6 << 20)),
            .runsAtMost = static_cast<int>(cLuaMemoryLimit::kSceneBytes / (3 << 20)),
        },
    };

    Watchdog watchdog;
    cLuaInstructionBudget::sLimits limits = ScopedLuaLimits::InstructionsOnly();
    limits.instructions = 100'000;
    const ScopedLuaLimits scoped(limits);
    Write("data/first.lua", kFirst);
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.data);
        watchdog.Step(row.data);
        Write("data/many.lua", row.text);
        const size_t logStart = m_log.Text().size();
        cLuaMemoryLimit::ResetSharedPeak();
        int notMade = 0;
        int runs = 0;
        int refused = 0;
        {
            const cLuaSceneStates::cVisit visit;
            std::vector<std::unique_ptr<cLuaHost>> hosts;
            auto first = std::make_unique<cLuaHost>();
            ASSERT_TRUE(first->Init());
            ASSERT_TRUE(first->RunFile("data/first.lua"));
            for (int i = 0; i < kStates; ++i) {
                auto host = std::make_unique<cLuaHost>();
                const size_t before = cLuaMemoryLimit::AllInUse();
                if (!host->Init()) {
                    EXPECT_TRUE(host->IsRefused()) << i;
                    EXPECT_EQ(cLuaMemoryLimit::AllInUse(), before) << i;
                    ++notMade;
                    continue;
                }
                if (host->RunFile("data/many.lua")) {
                    EXPECT_FALSE(host->IsRefused()) << i;
                    EXPECT_NE(host->GetState(), nullptr) << i;
                    ++runs;
                } else {
                    EXPECT_TRUE(host->IsRefused()) << i;
                    EXPECT_TRUE(host->IsHalted()) << i;
                    EXPECT_EQ(host->GetState(), nullptr) << "closed: " << i;
                    EXPECT_EQ(cLuaMemoryLimit::AllInUse(), before) << "its memory given back at once: " << i;
                    ++refused;
                }
                hosts.push_back(std::move(host));
            }
            EXPECT_EQ(cLuaSceneStates::Made(), cLuaSceneStates::kMostStates);
            EXPECT_EQ(notMade, kStates - kMadeAfterTheFirst);
            EXPECT_EQ(cLuaSceneStates::Refused(eRefusal::kNotMade), notMade);
            EXPECT_GE(runs, row.runsAtLeast);
            EXPECT_LE(runs, row.runsAtMost);
            EXPECT_EQ(runs + refused, kMadeAfterTheFirst);
            if (row.refusal) {
                EXPECT_EQ(cLuaSceneStates::Refused(*row.refusal), refused);
            }
            EXPECT_LE(cLuaMemoryLimit::AllPeak(), row.allAtMost);
            EXPECT_LE(cLuaMemoryLimit::SharedPeak(), cLuaMemoryLimit::kSceneBytes);

            // The scene's first script runs on, whatever the others took.
            cLuaValue length;
            EXPECT_TRUE(first->CallGlobal("Length", {}, &length));
            EXPECT_EQ(length.number, 2000.0);
            if (!row.refusal && row.text.starts_with("X =")) {
                EXPECT_EQ(hosts.front()->GetGlobal("X").text.size(), 240000u);
            }

            // While the visit lasts: the first of each kind, in full.
            const std::string log = m_log.Text().substr(logStart);
            EXPECT_EQ(Count(log, kNotMadeLine), 1) << log.substr(0, 4096);
            const int kinds = 1 + (refused > 0 ? 1 : 0);
            EXPECT_EQ(Count(log, "Lua states refused="), 1) << log.substr(0, 4096);
            EXPECT_EQ(Count(log, "Lua script stopped="), row.refusal == eRefusal::kStopped ? 1 : 0);
            EXPECT_EQ(Count(log, "Lua script halted="), row.refusal == eRefusal::kStopped ? 1 : 0);
            EXPECT_EQ(Count(log, "Lua script error=data/many.lua, (main chunk): not enough memory"),
                      row.refusal == eRefusal::kMemory ? 1 : 0);
            EXPECT_EQ(ErrorsFrom(log, "cLuaHost"), kinds);
            // Its states go before the visit ends, as a scene's objects go before its release.
        }
        EXPECT_EQ(cLuaMemoryLimit::AllInUse(), 0u);
        EXPECT_EQ(cLuaSceneStates::Made(), 0) << "no visit open";

        // When it ends: one line for each kind refused more than once, with its count.
        const std::string log = m_log.Text().substr(logStart);
        EXPECT_EQ(Count(log, NotMadeCount(notMade)), 1) << log.substr(0, 4096);
        EXPECT_EQ(Count(log, StoppedCount(refused)), row.refusal == eRefusal::kStopped ? 1 : 0);
        EXPECT_EQ(Count(log, MemoryCount(refused)), row.refusal == eRefusal::kMemory ? 1 : 0);
        EXPECT_EQ(Count(log, "Lua states refused="), 2 + (refused > 1 ? 1 : 0)) << log.substr(0, 4096);
        EXPECT_LT(log.size(), 2048u) << "a few lines, however many states";

        // The next visit makes its states anew.
        const cLuaSceneStates::cVisit next;
        cLuaHost again;
        EXPECT_TRUE(again.Init());
        EXPECT_TRUE(again.RunFile("data/first.lua"));
    }
}

// A visit begun while another is open takes over, and the other's end leaves it open. Outside any
// visit, states are neither counted nor bounded, and each refusal is reported.
TEST_F(LuaSceneStatesTest, VisitsTakeOverAndStatesOutsideThemAreNotCounted)
{
    Watchdog watchdog;
    cLuaInstructionBudget::sLimits limits = ScopedLuaLimits::InstructionsOnly();
    limits.instructions = 100'000;
    const ScopedLuaLimits scoped(limits);
    Write("data/runaway.lua", "while true do end");

    std::optional<cLuaSceneStates::cVisit> leaving(std::in_place);
    cLuaHost made;
    ASSERT_TRUE(made.Init());
    EXPECT_EQ(cLuaSceneStates::Made(), 1);
    {
        const cLuaSceneStates::cVisit entering;
        EXPECT_EQ(cLuaSceneStates::Made(), 0) << "a new visit counts from nothing";
        leaving.reset();
        cLuaHost next;
        ASSERT_TRUE(next.Init());
        EXPECT_EQ(cLuaSceneStates::Made(), 1) << "the old visit's end left the new one open";
    }

    watchdog.Step("outside a visit");
    std::vector<std::unique_ptr<cLuaHost>> hosts;
    for (int i = 0; i < kStates; ++i) {
        hosts.push_back(std::make_unique<cLuaHost>());
        ASSERT_TRUE(hosts.back()->Init()) << i;
    }
    EXPECT_EQ(cLuaSceneStates::Made(), 0);
    const size_t logStart = m_log.Text().size();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(hosts[static_cast<size_t>(i)]->RunFile("data/runaway.lua"));
        EXPECT_EQ(hosts[static_cast<size_t>(i)]->GetState(), nullptr) << "closed all the same";
    }
    const std::string log = m_log.Text().substr(logStart);
    EXPECT_EQ(Count(log, "Lua script stopped=data/runaway.lua, (main chunk): "), 3) << log;
    EXPECT_EQ(cLuaSceneStates::Refused(eRefusal::kStopped), 0);
}

} // namespace
