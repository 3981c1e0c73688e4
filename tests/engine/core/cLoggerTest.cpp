#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cException.h"
#include "Engine/dev/core/cLogger.h"
#include "platform/os/Clock.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_logPath = m_dir / "log.txt";
        std::wstring wide(m_logPath.begin(), m_logPath.end());
        m_logger.SetPath(wide.c_str());
    }

    TempDir m_dir;
    std::string m_logPath;
    cLogger m_logger;
};

TEST_F(LoggerTest, LinesEndInCrLfAndLabelsHaveNoBlanks)
{
    m_logger.Log("Loading settings...");
    m_logger.LogInt("Event id:", 107416);
    m_logger.LogText(L"lastprofile", L"Anna");
    EXPECT_EQ(TempDir::Read(m_logPath), "Loading settings...\r\nEvent id:=107416\r\nlastprofile=Anna\r\n");
}

TEST_F(LoggerTest, FileDeletedBetweenLinesIsCreatedAgain)
{
    m_logger.Log("one");
    std::filesystem::remove(m_logPath);
    m_logger.Log("two");
    EXPECT_EQ(TempDir::Read(m_logPath), "two\r\n");
}

TEST_F(LoggerTest, DisabledLoggerTouchesNoFile)
{
    m_logger.Disable();
    m_logger.Log("x");
    m_logger.LogInt("a", 1);
    m_logger.LogText("a", "b");
    EXPECT_FALSE(std::filesystem::exists(m_logPath));
}

// Start-up holds the lines logged before it knows where the log goes: they reach the file
// named afterwards, in order and before the later lines, and nowhere when the log is off.
TEST_F(LoggerTest, HeldLinesReachThePathSetLater)
{
    const std::string early = m_dir / "early.txt";
    m_logger.SetPath(std::wstring(early.begin(), early.end()).c_str());
    m_logger.HoldLines();
    m_logger.Log("one");
    m_logger.LogInt("two", 2);
    m_logger.SetPath(std::wstring(m_logPath.begin(), m_logPath.end()).c_str());
    EXPECT_FALSE(std::filesystem::exists(m_logPath));
    m_logger.ReleaseHeldLines();
    m_logger.Log("three");
    EXPECT_EQ(TempDir::Read(m_logPath), "one\r\ntwo=2\r\nthree\r\n");
    EXPECT_FALSE(std::filesystem::exists(early));

    cLogger off;
    off.SetPath(std::wstring(early.begin(), early.end()).c_str());
    off.HoldLines();
    off.Log("kept");
    off.Disable();
    off.ReleaseHeldLines();
    off.Log("after");
    EXPECT_FALSE(std::filesystem::exists(early));
}

TEST_F(LoggerTest, WideCharactersAboveByteRangeDoNotSurvive)
{
    m_logger.Log(L"caf\u00e9 \u4e2d");
    EXPECT_EQ(TempDir::Read(m_logPath), "caf\xe9 ?\r\n");
}

TEST_F(LoggerTest, UnwritablePathLosesTheLineQuietly)
{
    // The folder is never made, and the logger keeps working once it has a usable path again.
    const std::string missing = m_dir / "missing";
    const std::string unwritable = missing + "/for/log.txt";
    m_logger.SetPath(std::wstring(unwritable.begin(), unwritable.end()).c_str());
    m_logger.Log("lost");
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_TRUE(m_logger.IsEnabled());

    m_logger.SetPath(std::wstring(m_logPath.begin(), m_logPath.end()).c_str());
    m_logger.Log("kept");
    EXPECT_EQ(TempDir::Read(m_logPath), "kept\r\n");
}

// Repeats and the cap, on the engine's clock stepped by the test. Each row logs its steps in
// order and then flushes (as the game's end does); the file must read as the row says.
struct sLogStep {
    std::vector<std::string> lines; // logged in turn at every frame
    int frames = 1;
    double secondsPerFrame = 0; // the clock steps after each frame
    bool block = false;         // the frame's lines are one block
};

struct sRepeatRow {
    const char* name;
    std::vector<sLogStep> steps;
    std::vector<std::string> expected;
    bool flush = true;
};

void PrintTo(const sRepeatRow& row, std::ostream* os)
{
    *os << row.name;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

class LoggerRepeats : public LoggerTest, public ::testing::WithParamInterface<sRepeatRow> {
protected:
    void Play(const std::vector<sLogStep>& steps)
    {
        for (const sLogStep& step : steps) {
            for (int frame = 0; frame < step.frames; ++frame) {
                std::optional<cLogger::cBlock> block;
                if (step.block)
                    block.emplace(m_logger);
                for (const std::string& line : step.lines)
                    m_logger.Log(line.c_str());
                block.reset();
                m_clock.Advance(step.secondsPerFrame);
            }
        }
    }

    plat::FakeClock m_clock;
};

constexpr double kFrame = 0.02; // whole microseconds, so the counts below are exact
const std::string kBound = "Flowgraph work dropped=more than 10000 activations in one trigger, the rest of it dropped";
const std::string kDepth = "--->Error in file: IAnchor, on line:30";

TEST_P(LoggerRepeats, WritesAsTheRowSays)
{
    const sRepeatRow& row = GetParam();
    Play(row.steps);
    if (row.flush)
        m_logger.Flush();
    EXPECT_EQ(TempDir::Read(m_logPath), Lines(row.expected));
}

// A run writes this many copies in full: more than the game's own log has in a row.
constexpr int kInFull = 10;

std::vector<std::string> Copies(std::vector<std::string> lines, int times)
{
    std::vector<std::string> out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), lines.begin(), lines.end());
    return out;
}

std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& more)
{
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LoggerRepeats,
    ::testing::Values(
        sRepeatRow{"OneLineManyTimesWithinTheWindow",
                   {{{"Texture not found"}, 100, kFrame}},
                   Then(Copies({"Texture not found"}, kInFull), {"Texture not found ... repeated 90 times"})},
        // Scene 19 opens one video three times as it loads: the game's own runs are kept whole.
        sRepeatRow{"AShortRunIsKeptWhole",
                   {{{"Creating video from data source: data/scene19/video_charge.ogv"}, 3, 0}},
                   Copies({"Creating video from data source: data/scene19/video_charge.ogv"}, 3)},
        sRepeatRow{"CopiesFartherApartThanTheWindowAreEachWritten",
                   {{{"Texture not found"}, 12, 10.0}},
                   Copies({"Texture not found"}, 12)},
        // The flow that meets its bound every frame: its line and the depth report take turns.
        sRepeatRow{"TwoLinesTakingTurnsEveryFrame",
                   {{{kBound, kDepth}, 300, kFrame}},
                   Then(Copies({kBound, kDepth}, kInFull),
                        {kBound + " ... repeated 290 times", kDepth + " ... repeated 290 times"})},
        sRepeatRow{"DifferentLinesAreEachWritten",
                   {{{"one", "two", "three", "two=2", "one "}, 1, 0}},
                   {"one", "two", "three", "two=2", "one "}},
        // The count goes out with the first line after the window passed without a copy.
        sRepeatRow{"TheCountIsWrittenWhenTheWindowPasses",
                   {{{"a"}, 15, 0.1}, {{}, 1, 20}, {{"b"}, 1, 0}},
                   Then(Copies({"a"}, kInFull), {"a ... repeated 5 times", "b"}),
                   false},
        // A run that never ends gives its count once a window (501 copies of 10 s at 50 frames a
        // second), and the rest at the flush.
        sRepeatRow{"AFloodGivesItsCountOnceAWindow",
                   {{{kBound}, 3000, kFrame}},
                   Then(Copies({kBound}, kInFull),
                        Then(Copies({kBound + " ... repeated 501 times"}, 5), {kBound + " ... repeated 485 times"}))},
        // A line pushed out of the distinct lines looked back on gives its count then.
        sRepeatRow{"ALinePushedOutByNewerOnesGivesItsCount",
                   [] {
                       std::vector<sLogStep> steps{{{"a"}, 12, 0.01}};
                       for (int i = 0; i < 40; ++i)
                           steps.push_back({{"line " + std::to_string(i)}, 1, 0.01});
                       return steps;
                   }(),
                   [] {
                       std::vector<std::string> lines = Copies({"a"}, kInFull);
                       for (int i = 0; i < 40; ++i) {
                           if (i == 31) // "a" and 31 lines fill the 32 looked back on
                               lines.push_back("a ... repeated 2 times");
                           lines.push_back("line " + std::to_string(i));
                       }
                       return lines;
                   }(),
                   false},
        // Unflushed, the count waits.
        sRepeatRow{"TheCountWaitsForTheFlush", {{{"a"}, 15, kFrame}}, Copies({"a"}, kInFull), false},
        // A block (a report and its dump) is one piece: counted whole, its count naming its first
        // line and how many follow it.
        sRepeatRow{"ABlockComingAgainIsCountedWhole",
                   {{{"report", "event", "end"}, 15, kFrame, true}},
                   Then(Copies({"report", "event", "end"}, kInFull),
                        {"report (and the 2 lines after it) ... repeated 5 times"})},
        sRepeatRow{"ABlockOfTwoLines",
                   {{{"report", "end"}, 11, kFrame, true}},
                   Then(Copies({"report", "end"}, kInFull), {"report (and the line after it) ... repeated 1 time"})},
        sRepeatRow{"ABlockOfOneLineIsCountedAsTheLine",
                   {{{"report"}, 12, kFrame, true}},
                   Then(Copies({"report"}, kInFull), {"report ... repeated 2 times"})},
        // Blocks that share lines but differ in one are each written whole: the shared lines are
        // no run of their own.
        sRepeatRow{"BlocksSharingLinesAreEachWhole",
                   [] {
                       std::vector<sLogStep> steps;
                       for (int i = 0; i < 25; ++i)
                           steps.push_back({{"report", "param=" + std::to_string(i), "end"}, 1, kFrame, true});
                       return steps;
                   }(),
                   [] {
                       std::vector<std::string> lines;
                       for (int i = 0; i < 25; ++i)
                           lines = Then(lines, {"report", "param=" + std::to_string(i), "end"});
                       return lines;
                   }()},
        // The block's own lines are a run of its own, apart from the same lines logged alone.
        sRepeatRow{"ABlocksLinesAreNotTheLinesAlone",
                   {{{"report", "end"}, 6, kFrame, true}, {{"report", "end"}, 6, kFrame}},
                   Then(Copies({"report", "end"}, 6), Copies({"report", "end"}, 6))},
        // Counts waiting go out before a block is written, so the log reads in the order things
        // happened ...
        sRepeatRow{"ACountWaitingGoesOutBeforeABlock",
                   {{{"a"}, 15, kFrame}, {{"report", "end"}, 1, kFrame, true}, {{"a"}, 2, kFrame}},
                   Then(Copies({"a"}, kInFull), {"a ... repeated 5 times", "report", "end", "a ... repeated 2 times"})},
        // ... while a block that is itself counted writes nothing, and the counts wait on.
        sRepeatRow{"ACountedBlockLeavesTheCountsWaiting",
                   [] {
                       std::vector<sLogStep> steps{{{"a"}, kInFull, 0}, {{"report", "end"}, kInFull, 0, true}};
                       for (int i = 0; i < 5; ++i) {
                           steps.push_back({{"a"}, 1, kFrame});
                           steps.push_back({{"report", "end"}, 1, kFrame, true});
                       }
                       return steps;
                   }(),
                   Then(Then(Copies({"a"}, kInFull), Copies({"report", "end"}, kInFull)),
                        {"a ... repeated 5 times", "report (and the line after it) ... repeated 5 times"})}),
    [](const ::testing::TestParamInfo<sRepeatRow>& info) { return std::string(info.param.name); });

TEST_F(LoggerTest, FlushWritesThePendingCountAndTheNextCopyStartsAfresh)
{
    plat::FakeClock clock;
    for (int i = 0; i < kInFull + 4; ++i)
        m_logger.Log("a");
    m_logger.Flush();
    m_logger.Flush();
    for (int i = 0; i < kInFull + 1; ++i)
        m_logger.Log("a");
    m_logger.Flush();
    EXPECT_EQ(TempDir::Read(m_logPath),
              Lines(Then(Copies({"a"}, kInFull),
                         Then({"a ... repeated 4 times"}, Then(Copies({"a"}, kInFull), {"a ... repeated 1 time"})))));
}

// The log a child process leaves: the global logger at a file of its own, a run of one line
// past the copies written in full, then the child's end.
std::string LogLeftBy(void (*end)())
{
    TempDir dir;
    const std::string path = dir / "log.txt";
    EXPECT_EXIT(
        {
            plat::FakeClock clock;
            GetLogger() = cLogger();
            GetLogger().SetPath(std::wstring(path.begin(), path.end()).c_str());
            for (int i = 0; i < kInFull + 3; ++i)
                GetLogger().Log("Sound:SE_NOENGINE");
            end();
        },
        ::testing::ExitedWithCode(3), "");
    return TempDir::Read(path);
}

// The game's log counts what is still waiting when the program ends.
TEST(LoggerAtExit, TheGlobalLoggerWritesThePendingCount)
{
    EXPECT_EQ(LogLeftBy([] { std::exit(3); }),
              Lines(Then(Copies({"Sound:SE_NOENGINE"}, kInFull), {"Sound:SE_NOENGINE ... repeated 3 times"})));
}

// The cap holds whatever is logged: the last line says so, nothing comes after it, the file
// never passes the cap, and a count waiting at the cap is not written either.
TEST_F(LoggerTest, TheCapEndsTheRunsLogWithOneLineSayingSo)
{
    plat::FakeClock clock;
    constexpr size_t kCap = 300;
    m_logger.SetLimits(cLogRepeats::sRule{}, kCap);
    m_logger.Log("x");
    m_logger.Log("x");
    for (int i = 0; i < 100; ++i)
        m_logger.LogInt("line", i);
    m_logger.Log("after");
    m_logger.Flush();
    const std::string text = TempDir::Read(m_logPath);
    EXPECT_LE(text.size(), kCap);
    EXPECT_EQ(text.rfind("x\r\nx\r\nline=0\r\nline=1\r\n", 0), 0u) << text;
    const std::string last = "Log: this run's log has reached its cap of 300 bytes; nothing more is written until "
                             "the game starts again\r\n";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    EXPECT_EQ(text.find("after"), std::string::npos);
    EXPECT_EQ(text.find("repeated"), std::string::npos);
    EXPECT_GT(text.size(), kCap - 20) << "the cap is reached, not stopped short of";

    // A file removed behind the logger's back does not give the run a new allowance.
    std::filesystem::remove(m_logPath);
    m_logger.Log("more");
    EXPECT_FALSE(std::filesystem::exists(m_logPath));
}

// A block that does not fit under the cap is left out whole, for the line that says the log stops.
TEST_F(LoggerTest, ABlockMeetingTheCapIsNotCut)
{
    plat::FakeClock clock;
    m_logger.SetLimits(cLogRepeats::sRule{}, 300);
    m_logger.Log("first");
    {
        const cLogger::cBlock block(m_logger);
        for (const char* label : {"one", "two", "three"})
            m_logger.LogText(label, std::string(60, 'x').c_str());
    }
    EXPECT_EQ(TempDir::Read(m_logPath), "first\r\nLog: this run's log has reached its cap of 300 bytes; nothing more is "
                                        "written until the game starts again\r\n");
}

TEST_F(LoggerTest, TheDefaultCapIsAFewMegabytes)
{
    plat::FakeClock clock;
    const std::string line(200, 'x');
    for (int i = 0; i < 50'000; ++i)
        m_logger.LogText(line.c_str(), std::to_string(i).c_str());
    const auto size = std::filesystem::file_size(m_logPath);
    EXPECT_LE(size, cLogger::kCapBytes);
    EXPECT_GT(size, cLogger::kCapBytes - 256);
    EXPECT_GE(cLogger::kCapBytes, 2u << 20);
    EXPECT_LE(cLogger::kCapBytes, 16u << 20);
}

constexpr int kThreads = 4;

// Runs work(t) on each of kThreads threads at once.
void OnThreads(const std::function<void(int)>& work)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(work, t);
    for (std::thread& thread : threads)
        thread.join();
}

// Video, sound and loading threads log beside the main one: every line arrives whole, once.
TEST_F(LoggerTest, LinesFromSeveralThreadsArriveWholeAndOnce)
{
    constexpr int kLines = 400;
    OnThreads([this](int t) {
        for (int i = 0; i < kLines; ++i)
            m_logger.LogInt(("thread " + std::to_string(t) + " line").c_str(), i);
    });
    const std::string text = TempDir::Read(m_logPath);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kLines; i += 37) {
            const std::string line = "thread " + std::to_string(t) + " line=" + std::to_string(i) + "\r\n";
            EXPECT_NE(text.find(line), std::string::npos) << line;
        }
    size_t lines = 0;
    for (const char c : text)
        lines += c == '\n';
    EXPECT_EQ(lines, static_cast<size_t>(kThreads * kLines));
}

// Blocks logged by several threads at once arrive whole: no other line comes between a block's.
// The other thread is started from inside the open block, so its line always comes while the
// block is open: it must wait for the block's end, not land inside it or before it.
TEST_F(LoggerTest, ALineOfAnotherThreadWaitsForTheBlockOpenWhenItCame)
{
    std::atomic<bool> logged{false};
    std::thread other;
    {
        const cLogger::cBlock block(m_logger);
        m_logger.Log("block first");
        other = std::thread([&] {
            m_logger.Log("other thread");
            logged = true;
        });
        // Time for the other line to get through, were the block not holding it back; the
        // block holding it, the wait runs out and the order below holds however slow the machine.
        for (int i = 0; i < 50 && !logged; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        m_logger.Log("block last");
    }
    other.join();
    EXPECT_EQ(TempDir::Read(m_logPath), "block first\r\nblock last\r\nother thread\r\n");
}

TEST_F(LoggerTest, BlocksFromSeveralThreadsArriveWhole)
{
    constexpr int kBlocks = 200;
    OnThreads([this](int t) {
        const std::string label = "thread " + std::to_string(t) + " block";
        for (int i = 0; i < kBlocks; ++i) {
            const cLogger::cBlock block(m_logger);
            m_logger.LogInt(label.c_str(), i);
            m_logger.Log("in between");
            m_logger.LogInt("end of thread", t);
        }
    });
    std::istringstream text(TempDir::Read(m_logPath));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kBlocks * 3));
    for (size_t i = 0; i < lines.size(); i += 3) {
        const std::string thread = lines[i].substr(0, lines[i].find(" block="));
        ASSERT_EQ(thread.rfind("thread ", 0), 0u) << lines[i];
        ASSERT_EQ(lines[i + 1], "in between\r");
        ASSERT_EQ(lines[i + 2], "end of thread=" + thread.substr(7) + "\r");
    }
}

TEST(ErrorReport, GlobalLoggerWritesTheErrorLineAndTheFramesEvents)
{
    LogCapture log;
    cEventQueue::Instance().Reset();
    cEventQueue::Instance().Post(5);
    ReportErrorLine("cTimer", 96);
    ReportErrorLineAndEvents("cSoundEngine", 12);
    cEventQueue::Instance().Reset();
    EXPECT_EQ(log.Text(), "--->Error in file: cTimer, on line:96\r\n--->Error in file: cSoundEngine, on line:12\r\n"
                          "Last frame event log:\r\nEvent id:=5\r\nEvent extra desc:=-1\r\n"
                          "Event extra data:=NULL\r\nEnd event log\r\n");
    std::string before = log.Text();
    GetLogger().Disable();
    ReportErrorLine("cTimer", 97);
    EXPECT_EQ(log.Text(), before);
}

std::vector<std::string>& Observed()
{
    static std::vector<std::string> observed;
    return observed;
}

TEST(ErrorReport, TheObserverHearsEveryReportAfterItIsLoggedUntilItIsTakenAway)
{
    LogCapture log;
    Observed().clear();
    SetErrorLineObserver([](const char* source, int line) {
        Observed().push_back(std::string(source) + ":" + std::to_string(line) + " logged " +
                             std::to_string(GetLogger().IsEnabled()));
    });
    ReportErrorLine("cTimer", 96);
    ReportErrorLine(nullptr, 3);
    SetErrorLineObserver(nullptr);
    ReportErrorLine("cTimer", 97);
    EXPECT_EQ(Observed(), (std::vector<std::string>{"cTimer:96 logged 1", ":3 logged 1"}));
    EXPECT_NE(log.Text().find("cTimer, on line:97"), std::string::npos);
}

// Error reports with the frame's events under the game's repeat rule, on the stepped clock.
class ReportUnderTheRule : public ::testing::Test {
protected:
    using Events = std::vector<std::pair<int, int>>; // id and parameter, posted in turn

    void SetUp() override { cEventQueue::Instance().Reset(); }
    void TearDown() override { cEventQueue::Instance().Reset(); }

    static void Report(int line, const Events& events)
    {
        cEventQueue& queue = cEventQueue::Instance();
        queue.ClearFrameLog();
        for (const auto& [id, param] : events)
            queue.Post(id, nullptr, param);
        ReportErrorLineAndEvents("cHOList", line);
    }
    // What the report writes in full.
    static std::vector<std::string> Written(int line, const Events& events)
    {
        std::vector<std::string> lines{"--->Error in file: cHOList, on line:" + std::to_string(line),
                                       "Last frame event log:"};
        for (const auto& [id, param] : events)
            lines = Then(lines, {"Event id:=" + std::to_string(id), "Event extra desc:=" + std::to_string(param),
                                 "Event extra data:=NULL"});
        lines.push_back("End event log");
        return lines;
    }
    static Events Numbered(int count, int param)
    {
        Events events;
        for (int i = 0; i < count; ++i)
            events.push_back({107400 + i, param});
        return events;
    }

    plat::FakeClock m_clock;
    LogCapture m_log{LogCapture::eRepeats::kCounted};
};

// Fourteen events of one parameter: the parameter's line comes fourteen times in the one dump,
// and every one of them is written.
TEST_F(ReportUnderTheRule, ADumpOfFourteenEventsIsWrittenWhole)
{
    Report(31, Numbered(14, 7));
    GetLogger().Flush();
    const std::vector<std::string> written = Written(31, Numbered(14, 7));
    ASSERT_EQ(written.size(), 45u);
    EXPECT_EQ(m_log.Text(), Lines(written));
}

// The same report once a second is counted as a whole after its tenth copy; reports that differ
// in one event's parameter are each written whole.
TEST_F(ReportUnderTheRule, AReportOnceASecondIsWholeOrCountedWhole)
{
    for (int second = 0; second < 12; ++second) {
        Report(31, Numbered(3, 7));
        m_clock.Advance(1.0);
    }
    GetLogger().Flush();
    const std::vector<std::string> report = Written(31, Numbered(3, 7));
    ASSERT_EQ(report.size(), 12u);
    EXPECT_EQ(m_log.Text(), Lines(Then(Copies(report, kInFull),
                                       {report[0] + " (and the 11 lines after it) ... repeated 2 times"})));

    LogCapture differing(LogCapture::eRepeats::kCounted);
    std::vector<std::string> expected;
    for (int second = 0; second < 12; ++second) {
        Report(31, {{107400, 7}, {107401, second}, {107402, 7}});
        expected = Then(expected, Written(31, {{107400, 7}, {107401, second}, {107402, 7}}));
        m_clock.Advance(1.0);
    }
    GetLogger().Flush();
    EXPECT_EQ(differing.Text(), Lines(expected));
}

// A count waiting goes out before the report that follows its run: the log reads in the order
// things happened, and the count is on disk before the report, with no flush.
TEST_F(ReportUnderTheRule, CountsWaitingAreWrittenBeforeTheReport)
{
    for (int i = 0; i < kInFull + 5; ++i) {
        GetLogger().Log("Texture not found");
        m_clock.Advance(kFrame);
    }
    Report(31, Numbered(2, 7));
    EXPECT_EQ(m_log.Text(), Lines(Then(Copies({"Texture not found"}, kInFull),
                                       Then({"Texture not found ... repeated 5 times"}, Written(31, Numbered(2, 7))))));
}

// The game dies right after a report (no flush, no exit handlers): the counts waiting before it
// are in the file all the same.
TEST(ReportAtACrash, TheCountsWaitingBeforeTheReportAreNotLost)
{
    const std::string log = LogLeftBy([] {
        cEventQueue::Instance().Reset();
        cEventQueue::Instance().Post(5);
        ReportErrorLineAndEvents("cFramework", 301);
        std::_Exit(3);
    });
    EXPECT_EQ(log, Lines(Then(Copies({"Sound:SE_NOENGINE"}, kInFull),
                              {"Sound:SE_NOENGINE ... repeated 3 times", "--->Error in file: cFramework, on line:301",
                               "Last frame event log:", "Event id:=5", "Event extra desc:=-1", "Event extra data:=NULL",
                               "End event log"})));
}

TEST(Exception, NullMessageIsUnknownAndLongOnesAreCut)
{
    EXPECT_STREQ(cException(nullptr).GetMessage(), L"Unknown exception.");
    EXPECT_STREQ(cException(L"E008 - WINDOWED::Cannot create device").GetMessage(),
                 L"E008 - WINDOWED::Cannot create device");
    std::wstring longText(600, L'x');
    EXPECT_EQ(std::wstring(cException(longText.c_str()).GetMessage()).size(), 511u);
}

} // namespace
