#include "GameInChildProcess.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <malloc.h>
#include <string>

namespace {

// What CTest takes for a test that did not run (SKIP_RETURN_CODE).
constexpr int kSkipped = 77;

// Rows that skipped, each with its reason: CTest shows only the run's code.
void ListSkipped(const testing::UnitTest& unit)
{
    std::printf("Skipped (%d of %d run):\n", unit.skipped_test_count(), unit.test_to_run_count());
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const testing::TestInfo& test = *suite.GetTestInfo(t);
            const testing::TestResult& result = *test.result();
            if (!test.should_run() || !result.Skipped())
                continue;
            std::string why;
            for (int p = 0; p < result.total_part_count(); ++p)
                if (result.GetTestPartResult(p).skipped())
                    why += result.GetTestPartResult(p).message();
            std::printf("  %s.%s: %s\n", suite.name(), test.name(), why.empty() ? "(no reason given)" : why.c_str());
        }
    }
}

// The run of all tests in one process (VORTA_ALL_IN_ONE_PROCESS, cmake/Layers.cmake) leaves out
// the suites that start the game in a child process (support/GameInChildProcess.h). A name that
// no suite has (renamed, mistyped) fails: the suite it meant would play the game here again.
bool LeaveOutTheGameInChildProcess(const testing::UnitTest& unit)
{
    std::string patterns;
    std::string names;
    for (const std::string& suite : childprocess::Suites()) {
        // "Suite", or "Prefix/Suite" for a parameterised one.
        const std::string tail = "/" + suite;
        bool found = false;
        for (int s = 0; s < unit.total_test_suite_count() && !found; ++s) {
            const std::string name = unit.GetTestSuite(s)->name();
            found = name == suite
                || (name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0);
        }
        if (!found) {
            std::printf("GAME_IN_CHILD_PROCESS(%s): no suite of that name\n", suite.c_str());
            return false;
        }
        patterns += (patterns.empty() ? "" : ":") + suite + ".*:*/" + suite + ".*";
        names += (names.empty() ? "" : ", ") + suite;
    }
    if (patterns.empty())
        return true;
    std::string filter = GTEST_FLAG_GET(filter);
    filter += (filter.find('-') == std::string::npos ? "-" : ":") + patterns;
    GTEST_FLAG_SET(filter, filter);
    if (!GTEST_FLAG_GET(list_tests))
        std::printf("All in one process but the suites that start the game in a child process: %s\n", names.c_str());
    return true;
}

} // namespace

// Every suite runs headless unless the caller chose otherwise.
int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The scene tests load and free large pictures over and over: kept in the heap, the memory
    // of one test serves the next instead of coming fresh (and slow to fault in) from the system.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    ::testing::InitGoogleTest(&argc, argv);
    if (const char* allInOne = std::getenv("VORTA_ALL_IN_ONE_PROCESS"); allInOne && *allInOne)
        if (!LeaveOutTheGameInChildProcess(*testing::UnitTest::GetInstance()))
            return 1;
    const int failed = RUN_ALL_TESTS();
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    // A run whose rows all passed but some skipped is shown as skipped, not as passed.
    if (failed == 0 && unit.skipped_test_count() > 0) {
        ListSkipped(unit);
        return kSkipped;
    }
    return failed;
}
