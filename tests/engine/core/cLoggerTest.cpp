#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cException.h"
#include "Engine/dev/core/cLogger.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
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

TEST(Exception, NullMessageIsUnknownAndLongOnesAreCut)
{
    EXPECT_STREQ(cException(nullptr).GetMessage(), L"Unknown exception.");
    EXPECT_STREQ(cException(L"E008 - WINDOWED::Cannot create device").GetMessage(),
                 L"E008 - WINDOWED::Cannot create device");
    std::wstring longText(600, L'x');
    EXPECT_EQ(std::wstring(cException(longText.c_str()).GetMessage()).size(), 511u);
}

} // namespace
