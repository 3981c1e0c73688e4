/*
 * Writes small generated Vorbis files to a temporary directory and checks the length in seconds
 * that getOggFileDuration reads from them, along with its answer for unreadable files and its path
 * lookup.
 */
#include "Engine/dev/sound/getOggFileDuration.h"
#include "support/TempDir.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Turns each char into one wchar_t without decoding, which suits ASCII paths.
std::wstring Wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

struct ProbeCase {
    const char* name;
    int rate;
    int channels;
    int64_t frames;
    bool skeleton;
    int64_t presentationNum;
    int64_t presentationDen;
    float expected;
};

void PrintTo(const ProbeCase& c, std::ostream* os)
{
    *os << c.name;
}

class OggProbeTest : public ::testing::TestWithParam<ProbeCase> {
protected:
    TempDir dir;
};

// The expected time is frames / rate, less the skeleton's presentation time num / den: 110250 /
// 44100 = 2.5 s, and 1000 / 1000 takes off 1 s to leave 1.5 s. A denominator of 0 must be ignored,
// not divided by.
TEST_P(OggProbeTest, MeasuresThePlayingTime)
{
    const ProbeCase& c = GetParam();
    testsupport::VorbisSpec spec;
    spec.rate = c.rate;
    spec.channels = c.channels;
    spec.frames = c.frames;
    spec.skeleton = c.skeleton;
    spec.presentationNum = c.presentationNum;
    spec.presentationDen = c.presentationDen;
    std::string path = dir.Write("sound.ogg", testsupport::MakeVorbis(spec));
    EXPECT_NEAR(getOggFileDuration(Wide(path).c_str()), c.expected, 0.0005f);
}

INSTANTIATE_TEST_SUITE_P(All, OggProbeTest,
    ::testing::Values(ProbeCase{"TwoAndAHalfSeconds", 44100, 2, 110250, false, 0, 1, 2.5f},
        ProbeCase{"MonoAt22050", 22050, 1, 33075, false, 0, 1, 1.5f},
        ProbeCase{"SkeletonPresentationOneSecond", 44100, 2, 110250, true, 1000, 1000, 1.5f},
        ProbeCase{"SkeletonWithoutDenominator", 44100, 2, 44100, true, 5, 0, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OggProbe, UnreadableFilesGiveNoTime)
{
    TempDir dir;
    // The checks ask for zero or less, so callers should test for a positive time rather than for
    // one error value.
    EXPECT_LE(getOggFileDuration(Wide(dir / "missing.ogg").c_str()), 0.0f);
    EXPECT_LE(getOggFileDuration(Wide(dir.Write("junk.ogg", std::string(4000, 'j'))).c_str()), 0.0f);
    EXPECT_LE(getOggFileDuration(L""), 0.0f);
    EXPECT_LE(getOggFileDuration(nullptr), 0.0f);
}

TEST(OggProbe, DataPathsAreFoundWithoutRegardToCase)
{
    TempDir dir;
    testsupport::VorbisSpec spec;
    spec.frames = 22050;
    dir.Write("Audio/Voice/Line1.ogg", testsupport::MakeVorbis(spec));
    // Differs from the written path in case and in its backslashes, and both must be resolved.
    std::wstring asked = Wide(dir.Path().string()) + L"\\audio\\VOICE\\line1.OGG";
    EXPECT_NEAR(getOggFileDuration(asked.c_str()), 0.5f, 0.0005f);
}

} // namespace
