/*
 * Checks how cStreamingConfig takes its settings from XML, which fields keep their defaults, and
 * what is logged for unusable input. The tests write a file into a temporary directory, load it
 * into a config object and compare its public fields. Child names are matched without regard to
 * case, but the root name must match exactly. A file that parses sets enabled even if nothing in
 * it is used, while one that is missing or malformed leaves the defaults untouched.
 */
#include "support/LogCapture.h"
#include "game/state/cStreamingConfig.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Bytes are widened one to one, so the path must be ASCII.
std::wstring Wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

class StreamingConfigTest : public ::testing::Test {
protected:
    bool Load(const std::string& text)
    {
        return m_config.Load(Wide(m_dir.Write("streaming_config.xml", text)));
    }

    TempDir m_dir;
    LogCapture m_log;
    cStreamingConfig m_config;
};

TEST_F(StreamingConfigTest, DefaultsUntilLoaded)
{
    // Reads the shared instance, not m_config, so the defaults hold only as long as no test loads
    // into Instance(). The other tests here load into objects of their own.
    const cStreamingConfig& c = cStreamingConfig::Instance();
    EXPECT_FALSE(c.enabled);
    EXPECT_EQ(c.OptionsMenuButton, 1);
    EXPECT_EQ(c.WideMonitorCorrectionEnabled, 0);
    EXPECT_EQ(c.UseCustomCursorEnabled, 0);
    EXPECT_FALSE(c.ExternalLinksEnabled);
    EXPECT_EQ(c.FPS, 24);
    EXPECT_EQ(c.ForceCustomCursor, 1);
    EXPECT_EQ(c.SplashScreens[4], L"undefined");
    EXPECT_FALSE(c.SplashScreenSet[0]);
    EXPECT_EQ(c.LoggingEnabled, 0);
    EXPECT_EQ(c.LogFilePath, L"c:/");
    EXPECT_EQ(c.CachedFilePath, L"c:/");
}

TEST_F(StreamingConfigTest, ElementNamesIgnoreCaseAndUnknownOnesAreSkipped)
{
    // Known names in odd case are mixed with unknown ones such as Bitrate and Verbosity. Where a
    // value differs from its default, as FPS 30 does from 24, an element that was not read shows
    // up below.
    ASSERT_TRUE(Load(R"(<?xml version="1.0" encoding="utf-8"?>
<StreamingServiceConfiguration>
  <fps>30</fps>
  <Bitrate>9000</Bitrate>
  <FORCECUSTOMCURSOR>0</FORCECUSTOMCURSOR>
  <splashscreens>
    <SplashScreen index="0">data/splash/one.png</SplashScreen>
    <splashScreen>data/splash/no-slot.png</splashScreen>
    <SPLASHSCREEN whatever="3" extra="1">data/splash/three.png</SPLASHSCREEN>
    <Banner index="1">data/splash/banner.png</Banner>
  </splashscreens>
  <LOGS>
    <loggingenabled>1</loggingenabled>
    <LogFilePath>/tmp/stream logs/</LogFilePath>
    <cachedFilePath>/var/cache/fenmarch</cachedFilePath>
    <Verbosity>9</Verbosity>
  </LOGS>
  <UserInterfaceConfiguration>
    <OptionsMenuButton enabled="0">
      <SoundVolumeEnabled>0</SoundVolumeEnabled>
      <musicvolumeenabled>0</musicvolumeenabled>
      <EnvironmentVolumeEnabled>0</EnvironmentVolumeEnabled>
      <VoiceVolumeEnabled>0</VoiceVolumeEnabled>
      <WideMonitorCorrectionEnabled>1</WideMonitorCorrectionEnabled>
      <FullScreenEnabled>0</FullScreenEnabled>
      <UseCustomCursorEnabled>1</UseCustomCursorEnabled>
      <ExternalLinksEnabled>7</ExternalLinksEnabled>
      <Brightness>3</Brightness>
    </OptionsMenuButton>
  </UserInterfaceConfiguration>
</StreamingServiceConfiguration>
)"));
    const cStreamingConfig& c = m_config;
    EXPECT_TRUE(c.enabled);
    EXPECT_EQ(c.FPS, 30);
    EXPECT_DOUBLE_EQ(c.GetFrameInterval(), 1.0 / 30.0);
    EXPECT_EQ(c.ForceCustomCursor, 0);

    // The slot number comes from the first attribute, whatever its name: whatever="3" selects slot
    // 3, and the extra="1" behind it is ignored. The element without an attribute has no slot and
    // is dropped.
    EXPECT_TRUE(c.SplashScreenSet[0]);
    EXPECT_EQ(c.SplashScreens[0], L"data/splash/one.png");
    // Banner carries index="1" but is not a splash element, so slot 1 stays unset.
    EXPECT_FALSE(c.SplashScreenSet[1]);
    EXPECT_EQ(c.SplashScreens[1], L"undefined");
    EXPECT_FALSE(c.SplashScreenSet[2]);
    EXPECT_TRUE(c.SplashScreenSet[3]);
    EXPECT_EQ(c.SplashScreens[3], L"data/splash/three.png");

    EXPECT_EQ(c.LoggingEnabled, 1);
    EXPECT_EQ(c.LogFilePath, L"/tmp/stream logs/");
    EXPECT_EQ(c.CachedFilePath, L"/var/cache/fenmarch");

    EXPECT_EQ(c.OptionsMenuButton, 0);
    EXPECT_EQ(c.SoundVolumeEnabled, 0);
    EXPECT_EQ(c.MusicVolumeEnabled, 0);
    EXPECT_EQ(c.EnvironmentVolumeEnabled, 0);
    EXPECT_EQ(c.VoiceVolumeEnabled, 0);
    EXPECT_EQ(c.WideMonitorCorrectionEnabled, 1);
    EXPECT_EQ(c.FullScreenEnabled, 0);
    EXPECT_EQ(c.UseCustomCursorEnabled, 1);
    // The field is a bool, and 7 must read as true just as 1 would.
    EXPECT_TRUE(c.ExternalLinksEnabled);
    // Skipping unknown elements and the splash screen without a slot is silent.
    EXPECT_EQ(m_log.Text(), "");
}

TEST_F(StreamingConfigTest, AnotherRootStillSwitchesStreamingOnWithDefaults)
{
    // The root differs only in case. Its FPS of 60 is not read, yet Load succeeds and streaming is
    // switched on.
    ASSERT_TRUE(Load("<streamingserviceconfiguration><FPS>60</FPS></streamingserviceconfiguration>"));
    EXPECT_TRUE(m_config.enabled);
    EXPECT_EQ(m_config.FPS, 24);
}

TEST_F(StreamingConfigTest, OptionsButtonWithoutAttributeIsIgnoredWithItsChildren)
{
    // Without its attribute the button element is passed over as a whole, so the 0 for the sound
    // volume inside it has no effect.
    ASSERT_TRUE(Load(R"(<StreamingServiceConfiguration><UserInterfaceConfiguration>
        <OptionsMenuButton><SoundVolumeEnabled>0</SoundVolumeEnabled></OptionsMenuButton>
    </UserInterfaceConfiguration></StreamingServiceConfiguration>)"));
    EXPECT_EQ(m_config.OptionsMenuButton, 1);
    EXPECT_EQ(m_config.SoundVolumeEnabled, 1);
}

TEST_F(StreamingConfigTest, SplashSlotsOutsideTheRecordAreSkipped)
{
    // Slots run from 0 to 4, so 5 and -1 are skipped with a log line each. The text x converts to
    // 0 and therefore lands in slot 0.
    ASSERT_TRUE(Load(R"(<StreamingServiceConfiguration><SplashScreens>
        <SplashScreen i="5">five.png</SplashScreen>
        <SplashScreen i="-1">minus.png</SplashScreen>
        <SplashScreen i="x">zero.png</SplashScreen>
    </SplashScreens></StreamingServiceConfiguration>)"));
    EXPECT_TRUE(m_config.SplashScreenSet[0]); // text that is no number reads as 0
    EXPECT_EQ(m_config.SplashScreens[0], L"zero.png");
    for (int slot = 1; slot < cStreamingConfig::kSplashSlots; ++slot)
        EXPECT_FALSE(m_config.SplashScreenSet[static_cast<size_t>(slot)]);
    EXPECT_NE(m_log.Text().find("slot out of range=5"), std::string::npos);
    EXPECT_NE(m_log.Text().find("slot out of range=-1"), std::string::npos);
}

TEST_F(StreamingConfigTest, FrameRateOfZeroOrBelowMeansNoLimit)
{
    // Zero, a negative number, an empty element and text that is no number must all end in the
    // same state.
    const char* cases[] = {"<FPS>0</FPS>", "<FPS>-12</FPS>", "<FPS/>", "<FPS>fast</FPS>"};
    for (const char* fps : cases) {
        SCOPED_TRACE(fps);
        // A new object for each case, so that a value left from the round before cannot satisfy
        // the checks.
        cStreamingConfig config;
        std::string path =
            m_dir.Write("fps.xml", std::string("<StreamingServiceConfiguration>") + fps + "</StreamingServiceConfiguration>");
        ASSERT_TRUE(config.Load(Wide(path)));
        EXPECT_TRUE(config.enabled);
        EXPECT_FALSE(config.HasFrameRateLimit());
        // The interval is exactly 0.0 and not 1 / FPS, which would divide by zero for 0 and be
        // negative for -12.
        EXPECT_EQ(config.GetFrameInterval(), 0.0);
    }
    std::string log = m_log.Text();
    // The line end belongs to the searched text, so the number has to match to its last digit.
    EXPECT_NE(log.find("frames are not paced; FPS=0\r\n"), std::string::npos);
    EXPECT_NE(log.find("frames are not paced; FPS=-12\r\n"), std::string::npos);
}

TEST_F(StreamingConfigTest, MissingOrMalformedFileChangesNothing)
{
    // The second text has a readable FPS of 5 but no closing root. That 24 remains shows that
    // nothing is taken from a document that fails to parse.
    const std::string broken[] = {"", "<StreamingServiceConfiguration><FPS>5</FPS>", "\x01\x02garbage<<"};
    for (const auto& text : broken) {
        cStreamingConfig config;
        EXPECT_FALSE(config.Load(Wide(m_dir.Write("bad.xml", text))));
        EXPECT_FALSE(config.enabled);
        EXPECT_EQ(config.FPS, 24);
    }
    cStreamingConfig config;
    EXPECT_FALSE(config.Load(Wide(m_dir / "missing.xml")));
    EXPECT_FALSE(config.enabled);
    std::string log = m_log.Text();
    size_t count = 0;
    // Counts the hits, resuming the search one character past the last one. The capture spans the
    // whole test, so three broken texts and one missing file make 3 + 1 = 4.
    for (size_t at = log.find("--->Error in file: cPlayerProfile.cpp, on line:19\r\n"); at != std::string::npos;
         at = log.find("--->Error in file: cPlayerProfile.cpp, on line:19\r\n", at + 1))
        ++count;
    EXPECT_EQ(count, 4u);
}

} // namespace
