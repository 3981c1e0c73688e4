/*
 * Exercises the replaceable sources of the platform layer (clock, random numbers, clock seed,
 * debug output) and the UTF-8 to wide text conversion. Tests install a fake or a function of their
 * own, read through the plat free functions, then restore the default by passing nullptr or by
 * ending the fake's scope. These sources outlive a single test, so one left installed would change
 * what later tests read.
 */
#include "platform/os/Clock.h"
#include "platform/os/DebugOutput.h"
#include "platform/os/Random.h"
#include "platform/os/SeededRandom.h"
#include "platform/os/TextConv.h"

#include <gtest/gtest.h>
#include <ctime>
#include <string>

namespace {

TEST(Clock, FakeClockMovesOnlyWhenAdvancedAndRealClockComesBack)
{
    {
        plat::FakeClock clock;
        int64_t start = plat::ClockCounter();
        EXPECT_EQ(plat::ClockCounter(), start);
        clock.Advance(0.5);
        // Advance takes seconds, so 0.5 must move the counter by half of the ticks in one second.
        EXPECT_EQ(plat::ClockCounter() - start, plat::ClockFrequency() / 2);
    }
    EXPECT_EQ(plat::ClockFrequency(), 1'000'000'000);
    int64_t a = plat::ClockCounter();
    plat::SleepMs(2);
    EXPECT_GT(plat::ClockCounter(), a);
}

TEST(Random, FifteenBitsAndRepeatableFromASeed)
{
    plat::SeedRandom(7);
    int first[8];
    for (int& v : first) {
        v = plat::Rand15();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 32767);
    }
    plat::SeedRandom(7);
    for (int v : first)
        EXPECT_EQ(plat::Rand15(), v);
    plat::SetRandomSource([] { return 32767; });
    EXPECT_EQ(plat::Rand15(), 32767);
    plat::SetRandomSource(nullptr);
}

// A sequence of its own repeats the built-in generator's from the same seed, and draws from
// the shared one do not move it.
TEST(Random, ASeededSequenceOfItsOwnIsTheClassicOneAndKeepsToItself)
{
    plat::SeedRandom(42);
    int classic[8];
    for (int& v : classic)
        v = plat::Rand15();
    plat::SeededRandom own(42);
    for (int v : classic) {
        // This draw moves the shared generator between the private ones; if the two shared state,
        // the next comparison would break.
        plat::Rand15();
        EXPECT_EQ(own.Next(), v);
    }
    own.Seed(42);
    // Below(n) is the next draw modulo n: a draw of 32767 would give 32767 % 6 = 1.
    for (int v : classic)
        EXPECT_EQ(own.Below(6), v % 6);
    // A bound of zero gives 0 instead of a division by zero.
    EXPECT_EQ(own.Below(0), 0);
}

TEST(Random, TheClockSeedIsTheClockForAPlayerAndGivenOrFixedInAnInjectedRun)
{
    const auto now = static_cast<unsigned>(std::time(nullptr));
    const unsigned seed = plat::ClockSeed();
    EXPECT_GE(seed, now);
    // The slack of two covers the second changing between the two clock reads.
    EXPECT_LE(seed, now + 2);
    plat::SetRandomSource([] { return 5; });
    EXPECT_EQ(plat::ClockSeed(), 1u) << "the same in every run whose random numbers are injected";
    plat::SetClockSeedSource([] { return 98u; });
    EXPECT_EQ(plat::ClockSeed(), 98u);
    plat::SetRandomSource(nullptr);
    // An explicit seed source wins whether or not random numbers are injected, so dropping the
    // random source changes nothing here.
    EXPECT_EQ(plat::ClockSeed(), 98u);
    plat::SetClockSeedSource(nullptr);
    EXPECT_GE(plat::ClockSeed(), now);
}

TEST(DebugOutput, SinkReceivesTexts)
{
    std::string got;
    plat::SetDebugOutputSink([&](std::string_view t) { got += t; });
    plat::DebugOutput("hello ");
    plat::DebugOutput("world");
    plat::SetDebugOutputSink(nullptr);
    EXPECT_EQ(got, "hello world");
}

TEST(TextConv, RoundTripsAndReplacesMalformedBytes)
{
    std::wstring text = L"a\u00e9\u4e2d\U0001F600";
    EXPECT_EQ(plat::Utf8ToWide(plat::WideToUtf8(text)), text);
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xff escape.
    EXPECT_EQ(plat::Utf8ToWide("a\xff" "b"), L"a\uFFFDb");
    // Two bytes of an unfinished three-byte sequence give one replacement character per byte, not
    // one for the whole sequence.
    EXPECT_EQ(plat::Utf8ToWide("\xe4\xb8"), L"\uFFFD\uFFFD");
    // A lone surrogate has no UTF-8 form, so it becomes U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(plat::WideToUtf8(std::wstring(1, wchar_t(0xD800))), "\xEF\xBF\xBD");
}

} // namespace
