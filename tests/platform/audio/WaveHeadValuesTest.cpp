// A WAVE sound whose format and data chunk hold extreme values: its layout says a frame count it
// can stand by, and the mixer loads it at a sane rate or refuses it, playing and seeking it
// without overflowing anything.
#include "platform/audio/AudioMixer.h"
#include "platform/audio/WavLayout.h"
#include "support/WaveTestFile.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testsupport::Wave;
using testsupport::WaveFormat;

// Stereo 16-bit PCM: 2 channels of 2 bytes make the block of 4, so 4000 data bytes are 1000
// frames.
const WaveFormat kPcm{1, 2, 16, 4, 0};
// Mono 4-bit IMA ADPCM. A 1024-byte block has a 4-byte header that carries one frame, then 1020
// bytes of two frames each: 1 + 2040 = 2041.
const WaveFormat kIma{0x11, 1, 4, 1024, 2041};

// The format's sample rate (bytes 24 to 27).
std::string WithRate(std::string wave, uint32_t rate)
{
    // Low byte first, as RIFF stores numbers: 44100 is 0xAC44 and becomes 44 AC 00 00.
    for (int i = 0; i < 4; ++i)
        wave[24 + static_cast<size_t>(i)] = static_cast<char>(rate >> (8 * i));
    return wave;
}

struct WaveRow {
    const char* name;
    // A function, so the bytes are built when the row's test runs and not while the tests are
    // being registered.
    std::function<std::string()> bytes;
    // Whether the mixer gives a sample. The layout is not held to this: it may be read for a row
    // the mixer refuses.
    bool loads;
};

// GoogleTest finds this by argument type and prints the row's name in place of its raw bytes.
void PrintTo(const WaveRow& row, std::ostream* os)
{
    *os << row.name;
}

// Works on its own copy of the format, so the shared constants stay as they are and a row differs
// from its control in the one field it names.
WaveFormat With(WaveFormat f, const std::function<void(WaveFormat&)>& change)
{
    change(f);
    return f;
}

class WaveHeadValues : public ::testing::TestWithParam<WaveRow> {};

// Runs the same bytes through the layout reader and then the mixer. Checks on the layout apply if
// one was read; a sample must appear exactly when the row says so, and is then played, sought and
// played again.
TEST_P(WaveHeadValues, LoadAtASaneRateOrAreRefused)
{
    const WaveRow& row = GetParam();
    const std::string wave = row.bytes();
    // The stream reads straight from the string's memory, so the string has to outlive it. Closing
    // it frees the stream and not the bytes.
    SDL_RWops* rw = SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size()));
    const std::optional<plat::WavLayout> layout = plat::WavLayout::Read(rw);
    SDL_RWclose(rw);
    if (layout) {
        // A count of -1 is accepted too; anything lower would be a count that went wrong.
        EXPECT_GE(layout->Frames(), -1);
        EXPECT_GE(layout->DataBytes(), 0);
        // Holds even where the head claims UINT32_MAX data bytes and just 4000 follow: the end is
        // bounded by the real size.
        EXPECT_LE(layout->DataEnd(), static_cast<int64_t>(wave.size()));
    }
    plat::AudioMixer mixer{44100};
    plat::AudioSample* sample = mixer.LoadSampleMemory(wave.data(), wave.size());
    ASSERT_EQ(sample != nullptr, row.loads);
    if (!sample)
        return;
    EXPECT_GE(mixer.SampleRate(sample), 1);
    EXPECT_GE(mixer.SampleFrames(sample), 0);
    std::vector<float> out(2 * 1024);
    ASSERT_EQ(mixer.PlaySample(0, sample), 0);
    mixer.Mix(out.data(), 1024);
    // The result is not checked, because a short sound may have played out in the first mix.
    mixer.SetPosition(0, mixer.SampleFrames(sample) / 2); // ended already at the highest rates
    mixer.Mix(out.data(), 1024);
}

// The two controls load, so a refusal in another row comes from the value that row changed. Rates
// 1 and 384000 mark loads at both ends, while 0, INT_MAX and those past the int range are refused.
// An overlong data size alone is no reason to refuse.
INSTANTIATE_TEST_SUITE_P(
    Rows, WaveHeadValues,
    ::testing::Values(
        WaveRow{"Control", [] { return Wave(kPcm, 4000, true); }, true},
        WaveRow{"RateZero", [] { return WithRate(Wave(kPcm, 4000, true), 0); }, false},
        WaveRow{"RateOne", [] { return WithRate(Wave(kPcm, 4000, true), 1); }, true},
        // SDL's conversion takes no rate this high.
        WaveRow{"RateIntMax", [] { return WithRate(Wave(kPcm, 4000, true), INT_MAX); }, false},
        WaveRow{"Rate384k", [] { return WithRate(Wave(kPcm, 4000, true), 384000); }, true},
        WaveRow{"RatePastInt", [] { return WithRate(Wave(kPcm, 4000, true), 0x80000000u); }, false},
        WaveRow{"RateMaxUint32", [] { return WithRate(Wave(kPcm, 4000, true), UINT32_MAX); }, false},
        WaveRow{"DataBytesMaxUint32", [] { return Wave(kPcm, UINT32_MAX, false) + std::string(4000, 'd'); }, true},
        WaveRow{"ChannelsZero", [] { return Wave(With(kPcm, [](WaveFormat& f) { f.channels = 0; }), 4000, true); }, false},
        WaveRow{"ChannelsMax", [] { return Wave(With(kPcm, [](WaveFormat& f) { f.channels = 65535; }), 4000, true); },
                false},
        WaveRow{"BitsZero", [] { return Wave(With(kPcm, [](WaveFormat& f) { f.bits = 0; }), 4000, true); }, false},
        WaveRow{"BitsMax", [] { return Wave(With(kPcm, [](WaveFormat& f) { f.bits = 65535; }), 4000, true); }, false},
        WaveRow{"BlockAlignZero", [] { return Wave(With(kPcm, [](WaveFormat& f) { f.blockAlign = 0; }), 4000, true); },
                false},
        WaveRow{"BlockAlignMax", [] { return Wave(With(kPcm, [](WaveFormat& f) { f.blockAlign = 65535; }), 4000, true); },
                false},
        WaveRow{"AdpcmControl", [] { return Wave(kIma, 4096, true); }, true},
        WaveRow{"AdpcmBlockAlignMax",
                [] { return Wave(With(kIma, [](WaveFormat& f) { f.blockAlign = 65535; }), 4096, true); }, false},
        WaveRow{"AdpcmSamplesPerBlockMax",
                [] { return Wave(With(kIma, [](WaveFormat& f) { f.samplesPerBlock = 65535; }), 4096, true); }, false},
        WaveRow{"AdpcmChannelsMax",
                [] { return Wave(With(kIma, [](WaveFormat& f) { f.channels = 65535; }), 4096, true); }, false}),
    [](const ::testing::TestParamInfo<WaveRow>& info) { return std::string(info.param.name); });

} // namespace
