#include "platform/os/Clock.h"
#include "platform/os/DebugOutput.h"
#include "platform/os/Random.h"
#include "platform/os/TextConv.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(Clock, FakeClockMovesOnlyWhenAdvancedAndRealClockComesBack)
{
    {
        plat::FakeClock clock;
        int64_t start = plat::ClockCounter();
        EXPECT_EQ(plat::ClockCounter(), start);
        clock.Advance(0.5);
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
    EXPECT_EQ(plat::Utf8ToWide("a\xff" "b"), L"a\uFFFDb");
    EXPECT_EQ(plat::Utf8ToWide("\xe4\xb8"), L"\uFFFD\uFFFD");
    EXPECT_EQ(plat::WideToUtf8(std::wstring(1, wchar_t(0xD800))), "\xEF\xBF\xBD");
}

} // namespace
