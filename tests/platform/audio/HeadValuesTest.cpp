// A sound whose heads or granule positions hold extreme values, every checksum right: each
// reader of them (the length probe, the decoder, the mixer's stream and sample) gives a sane
// result, crashing and overflowing on none of them.
#include "platform/audio/AudioMixer.h"
#include "platform/audio/OggProbe.h"
#include "platform/audio/VorbisSource.h"
#include "platform/os/DataKind.h"
#include "support/OggPages.h"
#include "support/TempDir.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using plat::AudioMixer;

constexpr int64_t k2e60 = int64_t(1) << 60;

// One second of 44.1 kHz stereo: the probe says 1000 ms, the mixer 1000 ms.
const std::string& Tone()
{
    static const std::string tone = testsupport::MakeVorbis({});
    return tone;
}

std::string WithSkeleton(int64_t num, int64_t den)
{
    return testsupport::WithSkeletonHead(Tone(), num, den);
}

// The Vorbis head's sample rate, a 32-bit field of the first page's packet.
std::string WithRate(uint32_t rate, const std::string& bytes = Tone())
{
    return testsupport::WithFirstPageLE32(bytes, 12, rate);
}

std::string WithLastGranule(int64_t granule, const std::string& bytes = Tone())
{
    return testsupport::WithLastGranule(bytes, granule);
}

struct HeadRow {
    const char* name;
    std::function<std::string()> bytes;
    int64_t probeAtLeast; // the probe's length in ms
    int64_t probeAtMost;
    bool plays;           // the decoder opens it; else it is refused
    int lengthAtLeast;    // the mixer's length in ms, when it streams it
    int lengthAtMost;
};

void PrintTo(const HeadRow& row, std::ostream* os)
{
    *os << row.name;
}

std::vector<HeadRow> Rows()
{
    return {
        {"Control", [] { return Tone(); }, 1000, 1000, true, 1000, 1000},
        // The skeleton's presentation time: taken off where it is a time within the length, else
        // ignored, the length as without the skeleton.
        {"SkeletonQuarterSecond", [] { return WithSkeleton(1, 4); }, 750, 750, true, 1000, 1000},
        {"Skeleton2e60OverMinus1", [] { return WithSkeleton(k2e60, -1); }, 1000, 1000, true, 1000, 1000},
        {"SkeletonInt64MinOverMinus1", [] { return WithSkeleton(INT64_MIN, -1); }, 1000, 1000, true, 1000, 1000},
        {"SkeletonInt64MinOverOne", [] { return WithSkeleton(INT64_MIN, 1); }, 1000, 1000, true, 1000, 1000},
        {"SkeletonInt64MaxOverOne", [] { return WithSkeleton(INT64_MAX, 1); }, 1000, 1000, true, 1000, 1000},
        {"SkeletonInt64MaxOverInt64Min", [] { return WithSkeleton(INT64_MAX, INT64_MIN); }, 1000, 1000, true, 1000, 1000},
        {"SkeletonOverZero", [] { return WithSkeleton(5, 0); }, 1000, 1000, true, 1000, 1000},
        {"SkeletonZeroOverZero", [] { return WithSkeleton(0, 0); }, 1000, 1000, true, 1000, 1000},
        {"SkeletonPastTheLength", [] { return WithSkeleton(2, 1); }, 1000, 1000, true, 1000, 1000},
        {"SkeletonBeforeTheStart", [] { return WithSkeleton(-1, 4); }, 1000, 1000, true, 1000, 1000},
        // The Vorbis head's rate: any 32-bit number but 0 to the probe; past an int the decoder
        // refuses it.
        {"RateZero", [] { return WithRate(0); }, -1, -1, false, 0, 0},
        {"RateOne", [] { return WithRate(1); }, 44'100'000, 44'100'000, true, 44'100'000, 44'100'000},
        {"RateIntMax", [] { return WithRate(INT_MAX); }, 0, 0, true, 0, 0},
        {"RatePastInt", [] { return WithRate(uint32_t(1) << 31); }, 0, 0, false, 0, 0},
        {"RateMaxUint32WithGranule2e60", [] { return WithLastGranule(k2e60, WithRate(UINT32_MAX)); }, 268'435'456'062,
         268'435'456'062, false, 0, 0},
        // The last granule position: a time that does not fit is none, the page before it tells.
        {"LastGranuleZero", [] { return WithLastGranule(0); }, 0, 0, true, 0, INT_MAX},
        {"LastGranuleMinus1", [] { return WithLastGranule(-1); }, 0, 1000, true, 0, INT_MAX},
        {"LastGranuleInt64Min", [] { return WithLastGranule(INT64_MIN); }, 0, 1000, true, 0, INT_MAX},
        {"LastGranule2e60", [] { return WithLastGranule(k2e60); }, 26'143'344'775'665'464, 26'143'344'775'665'464, true,
         0, INT_MAX},
        {"LastGranuleInt64Max", [] { return WithLastGranule(INT64_MAX); }, 209'146'758'205'323'714,
         209'146'758'205'323'714, true, 0, INT_MAX},
        {"LastGranuleInt64MaxAtRateOne", [] { return WithLastGranule(INT64_MAX, WithRate(1)); }, 0, 44'100'000, true, 0,
         INT_MAX},
    };
}

class SoundHeadValues : public ::testing::TestWithParam<HeadRow> {
protected:
    TempDir dir;
};

TEST_P(SoundHeadValues, GiveASaneLength)
{
    const HeadRow& row = GetParam();
    const std::string path = dir.Write("sound.ogg", row.bytes());
    const int64_t ms = plat::OggDurationMs(path);
    EXPECT_GE(ms, row.probeAtLeast);
    EXPECT_LE(ms, row.probeAtMost);
}

TEST_P(SoundHeadValues, DecodeAtASaneRateOrAreRefused)
{
    const HeadRow& row = GetParam();
    const std::string path = dir.Write("sound.ogg", row.bytes());
    const auto source = plat::VorbisSource::OpenFile(path, plat::datakind::kStream);
    ASSERT_EQ(source != nullptr, row.plays);
    if (!source)
        return;
    EXPECT_GE(source->Rate(), 1);
    EXPECT_GE(source->Channels(), 1);
    EXPECT_GE(source->TotalFrames(), 0);
    std::vector<float> out(2 * 4096);
    EXPECT_GT(source->ReadStereo(out.data(), 4096), 0);
    source->SeekFrame(INT64_MAX); // as far as it goes
    EXPECT_TRUE(source->SeekFrame(0));
}

TEST_P(SoundHeadValues, PlayInTheMixerAsAStreamAndAsASample)
{
    const HeadRow& row = GetParam();
    const std::string path = dir.Write("sound.ogg", row.bytes());
    AudioMixer mixer{44100};
    std::vector<float> out(2 * 2048);
    // A stream whose decoder finds no frame is none: the sample answers for it.
    plat::AudioStream* stream = mixer.OpenStream(path);
    if (!row.plays) {
        EXPECT_EQ(stream, nullptr);
    }
    if (stream) {
        EXPECT_GE(mixer.StreamLengthMs(stream), row.lengthAtLeast);
        EXPECT_LE(mixer.StreamLengthMs(stream), row.lengthAtMost);
        ASSERT_EQ(mixer.StreamPlay(0, stream), 0);
        mixer.Mix(out.data(), 2048);
        mixer.StreamSetTimeMs(stream, INT64_MAX);
        mixer.Mix(out.data(), 2048);
        mixer.StreamSetTimeMs(stream, 500);
        mixer.Mix(out.data(), 2048);
        EXPECT_GE(mixer.GetPosition(0), -1);
        mixer.CloseStream(stream);
    }
    plat::AudioSample* sample = mixer.LoadSample(path);
    EXPECT_EQ(sample != nullptr, row.plays);
    if (sample) {
        EXPECT_GE(mixer.SampleRate(sample), 1);
        ASSERT_EQ(mixer.PlaySample(1, sample), 1);
        mixer.Mix(out.data(), 2048);
        mixer.SetPosition(1, mixer.SampleFrames(sample)); // ended already at the highest rates
        mixer.Mix(out.data(), 2048);
        mixer.FreeSample(sample);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SoundHeadValues, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
