/*
 * Compares the mixer's output, sample by sample, with the same Vorbis data decoded directly. Such
 * a test writes a generated file into a temporary folder, gets a reference from DecodeAll, starts
 * the file on a voice and pulls sound with MixFrames. Both buffers hold interleaved stereo, so
 * frame k is at 2k and 2k + 1. Voices move on only when Mix is called, so positions can be checked
 * to the frame without waiting. The other tests cover voice numbers, handles, lengths, open files
 * and input that is refused.
 */
#include "platform/audio/AudioMixer.h"
#include "platform/audio/VorbisSource.h"
#include "platform/os/OggStreamRule.h"
#include "support/OggPages.h"
#include "support/TempDir.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <vector>

using plat::AudioMixer;
using plat::VorbisSource;
using testsupport::MakeVorbis;
using testsupport::VorbisSpec;

namespace {

// Returns the whole sound as stereo, two floats a frame even for a mono source, or nothing if the
// data does not open. ReadStereo counts in frames, hence 4096 for a buffer of 8192 floats and n *
// 2 when copying.
std::vector<float> DecodeAll(const std::string& bytes)
{
    auto src = VorbisSource::OpenMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::vector<float> pcm;
    if (!src)
        return pcm;
    std::vector<float> chunk(8192);
    int n;
    while ((n = src->ReadStereo(chunk.data(), 4096)) > 0)
        pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + n * 2);
    return pcm;
}

// Pulls the frames in pieces, since the sound must not depend on how it is cut up. 10000 frames in
// pieces of 700 make 14 full calls and one of 200. The piece size must be above zero, or the loop
// never ends.
std::vector<float> MixFrames(AudioMixer& mixer, int frames, int chunk = 1024)
{
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    for (int done = 0; done < frames; done += chunk)
        mixer.Mix(out.data() + static_cast<size_t>(done) * 2, std::min(chunk, frames - done));
    return out;
}

// Linux lists the process's open descriptors here. The listing holds one itself, but does so in
// every call, so only differences between two counts mean anything.
int CountOpenDescriptors()
{
    int n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

enum class Kind { Stream, Sample };

class MixerTest : public ::testing::Test {
protected:
    // Starts the file on the voice as a stream or as a sample.
    bool Start(Kind kind, const std::string& path, int voice)
    {
        // Both branches succeed only if the mixer answers with the very voice asked for; a file
        // that does not load gives false.
        if (kind == Kind::Stream) {
            auto* s = mixer.OpenStream(path);
            return s && mixer.StreamPlay(voice, s) == voice;
        }
        auto* s = mixer.LoadSample(path);
        return s && mixer.PlaySample(voice, s) == voice;
    }

    // Declared before the mixer and so destroyed after it: the mixer lets go of its files while
    // the folder still exists.
    TempDir dir;
    AudioMixer mixer{44100};
};

// A volume setting and the factor it is expected to put on each sample.
struct VolumeCase {
    Kind kind;
    int volume;
    float factor;
};

// GoogleTest finds these overloads by the argument's namespace and uses them to name the case in a
// failure message instead of dumping its bytes.
void PrintTo(const VolumeCase& c, std::ostream* os)
{
    *os << (c.kind == Kind::Stream ? "stream" : "sample") << " at volume " << c.volume;
}

void PrintTo(Kind k, std::ostream* os)
{
    *os << (k == Kind::Stream ? "stream" : "sample");
}

class MixerVolumeTest : public MixerTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(MixerVolumeTest, VolumeScalesTheAmplitude)
{
    const VolumeCase c = GetParam();
    std::string bytes = MakeVorbis({.frames = 20000});
    std::string path = dir.Write("tone.ogg", bytes);
    std::vector<float> ref = DecodeAll(bytes);
    ASSERT_TRUE(Start(c.kind, path, 5));
    // Set before the first Mix, so the comparison can start at frame 0; a change made while the
    // voice sounds takes some frames to settle.
    ASSERT_TRUE(mixer.SetVolume(5, c.volume));
    std::vector<float> out = MixFrames(mixer, 10000, 700);
    float peak = 0;
    // 128 / 255 is about 0.50196, which is 0.00196 away from half and so within the 1 / 255 =
    // 0.0039 of the sample that the tolerance allows.
    for (size_t i = 0; i < out.size(); ++i) {
        // Volume 128 of 255 counts as half: within one volume step of it.
        ASSERT_NEAR(out[i], ref[i] * c.factor, 1e-6f + std::fabs(ref[i]) / 255) << "at " << i;
        peak = std::max(peak, std::fabs(ref[i]));
    }
    // Without a loud enough reference, silence would match silence and the test would show
    // nothing.
    EXPECT_GT(peak, 0.4f);
}

INSTANTIATE_TEST_SUITE_P(All, MixerVolumeTest,
    ::testing::Values(VolumeCase{Kind::Stream, 255, 1.0f}, VolumeCase{Kind::Stream, 128, 0.5f},
        VolumeCase{Kind::Sample, 128, 0.5f}, VolumeCase{Kind::Sample, 0, 0.0f}),
    [](const auto& info) {
        // Gives names such as Stream255 and Sample0. They must differ from each other and hold
        // only letters, digits or underscores.
        return std::string(info.param.kind == Kind::Stream ? "Stream" : "Sample") + std::to_string(info.param.volume);
    });

TEST_F(MixerTest, TwoVoicesSumAndClipToFullScale)
{
    std::string bytes = MakeVorbis({.frames = 8000, .signal = testsupport::Noise(0.9f)});
    std::string path = dir.Write("noise.ogg", bytes);
    std::vector<float> ref = DecodeAll(bytes);
    auto* sample = mixer.LoadSample(path);
    ASSERT_NE(sample, nullptr);
    ASSERT_EQ(mixer.PlaySample(3, sample), 3);
    // One sample may sound on two voices at once. Nothing is mixed between the two calls, so both
    // start on the same frame and the sum is exactly twice the reference.
    ASSERT_EQ(mixer.PlaySample(17, sample), 17);
    std::vector<float> out = MixFrames(mixer, 8000);
    int clipped = 0, inside = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        // A reference of 0.3 gives 0.6 and passes unchanged; 0.7 gives 1.4 and must come out as 1.
        float sum = 2 * ref[i];
        ASSERT_NEAR(out[i], std::clamp(sum, -1.0f, 1.0f), 1e-6f) << "at " << i;
        (std::fabs(sum) > 1.0f ? clipped : inside)++;
    }
    // Both counts must be well above zero, or the noise would have tested only one side of the
    // clipping.
    EXPECT_GT(clipped, 100);
    EXPECT_GT(inside, 100);
}

TEST_F(MixerTest, PauseIsSilentAndStillPlayingThenResumeContinues)
{
    std::string bytes = MakeVorbis({.frames = 20000});
    std::string path = dir.Write("tone.ogg", bytes);
    std::vector<float> ref = DecodeAll(bytes);
    ASSERT_TRUE(Start(Kind::Stream, path, 0));
    std::vector<float> first = MixFrames(mixer, 1000);
    ASSERT_TRUE(mixer.SetPaused(0, true));
    std::vector<float> paused = MixFrames(mixer, 3000);
    EXPECT_TRUE(std::all_of(paused.begin(), paused.end(), [](float s) { return s == 0.0f; }));
    EXPECT_TRUE(mixer.IsPlaying(0));
    EXPECT_TRUE(mixer.GetPaused(0));
    ASSERT_TRUE(mixer.SetPaused(0, false));
    std::vector<float> after = MixFrames(mixer, 1000);
    // The 1000 frames mixed before the pause are 2000 floats, so the sound goes on at ref[2000]:
    // the 3000 silent frames used up none of it.
    for (size_t i = 0; i < after.size(); ++i)
        ASSERT_NEAR(after[i], ref[2000 + i], 1e-6f) << "at " << i;
    // A position is counted in frames: 1000 before the pause and 1000 after it.
    EXPECT_EQ(mixer.GetPosition(0), 2000);
}

class MixerLoopTest : public MixerTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(MixerLoopTest, LoopWrapsWithoutGapAndEndsOnTimeWhenSwitchedOff)
{
    const int n = 5000;
    std::string bytes = MakeVorbis({.channels = 1, .frames = n, .signal = testsupport::Noise(0.5f)});
    std::string path = dir.Write("loop.ogg", bytes);
    std::vector<float> ref = DecodeAll(bytes);
    // The modulo below relies on the decoded length being exactly n frames; a padded or cut
    // reference would shift every round after the first.
    ASSERT_EQ(ref.size(), static_cast<size_t>(n) * 2);
    ASSERT_TRUE(Start(GetParam(), path, 9));
    ASSERT_TRUE(mixer.SetLoop(9, true));
    // Three whole rounds and 123 frames of a fourth, 15123 in all. The piece size of 777 does not
    // divide 5000, so the wraps fall inside a Mix call and not between two.
    const int total = 3 * n + 123;
    std::vector<float> out = MixFrames(mixer, total, 777);
    for (int k = 0; k < total; ++k) {
        ASSERT_NEAR(out[2 * k], ref[2 * (k % n)], 1e-6f) << "frame " << k;
        ASSERT_EQ(out[2 * k], out[2 * k + 1]) << "mono reaches both sides";
    }
    // Loop off in the fourth round: it plays to the end of this round and stops there.
    ASSERT_TRUE(mixer.SetLoop(9, false));
    std::vector<float> tail = MixFrames(mixer, n, 333);
    // The fourth round has 5000 - 123 = 4877 frames left; the last 123 frames of the tail must
    // then be exact silence.
    const int left = n - 123;
    for (int k = 0; k < left; ++k)
        ASSERT_NEAR(tail[2 * k], ref[2 * (123 + k)], 1e-6f) << "frame " << k;
    for (int k = left; k < n; ++k)
        ASSERT_EQ(tail[2 * k], 0.0f) << "frame " << k;
    EXPECT_FALSE(mixer.IsPlaying(9));
}

INSTANTIATE_TEST_SUITE_P(All, MixerLoopTest, ::testing::Values(Kind::Stream, Kind::Sample),
    [](const auto& info) { return std::string(info.param == Kind::Stream ? "Stream" : "Sample"); });

TEST_F(MixerTest, SeekToOneSecondStartsAtThatSample)
{
    std::string bytes = MakeVorbis({.frames = 3 * 44100, .signal = testsupport::Noise(0.5f)});
    std::string path = dir.Write("long.ogg", bytes);
    std::vector<float> ref = DecodeAll(bytes);

    auto* stream = mixer.OpenStream(path);
    ASSERT_EQ(mixer.StreamPlay(1, stream), 1);
    // The stream is moved in milliseconds and the sample in frames: 1000 ms at 44100 Hz is frame
    // 44100 for both.
    ASSERT_TRUE(mixer.StreamSetTimeMs(stream, 1000));
    auto* sample = mixer.LoadSample(path);
    ASSERT_EQ(mixer.PlaySample(2, sample), 2);
    ASSERT_TRUE(mixer.SetPosition(2, 44100));
    // Muted but still running, so the first comparison hears the stream alone while the sample
    // keeps pace with it.
    ASSERT_TRUE(mixer.SetVolume(2, 0));
    std::vector<float> out = MixFrames(mixer, 2048);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], ref[2 * 44100 + i], 1e-6f) << "at " << i;

    // The sample voice is at the same place.
    ASSERT_TRUE(mixer.SetVolume(1, 0));
    // The two voices swap volumes while they sound. They play the same samples, so as one glides
    // down and the other up their gains add up to one, and the sum can be compared from the first
    // frame.
    ASSERT_TRUE(mixer.SetVolume(2, AudioMixer::kMaxVolume));
    std::vector<float> more = MixFrames(mixer, 2048);
    // Both voices have moved on by the 2048 frames mixed above.
    for (size_t i = 0; i < more.size(); ++i)
        ASSERT_NEAR(more[i], ref[2 * (44100 + 2048) + i], 1e-6f) << "at " << i;
}

TEST_F(MixerTest, SoundEndsAfterItsLastFrame)
{
    const int n = 3000;
    std::string bytes = MakeVorbis({.frames = n, .signal = testsupport::Noise(0.5f)});
    std::string path = dir.Write("short.ogg", bytes);
    std::vector<float> ref = DecodeAll(bytes);
    ASSERT_TRUE(Start(Kind::Stream, path, 31));
    // Stops one frame short of the end, where the voice must still count as playing.
    std::vector<float> a = MixFrames(mixer, n - 1);
    EXPECT_TRUE(mixer.IsPlaying(31));
    std::vector<float> b = MixFrames(mixer, 100);
    EXPECT_NEAR(b[0], ref[2 * (n - 1)], 1e-6f);
    // b[0] and b[1] are the left and right of the last frame, so silence begins at the third
    // float.
    EXPECT_TRUE(std::all_of(b.begin() + 2, b.end(), [](float s) { return s == 0.0f; }));
    EXPECT_FALSE(mixer.IsPlaying(31));
    // A voice that has ended has no position left, and -1 says so.
    EXPECT_EQ(mixer.GetPosition(31), -1);
}

TEST_F(MixerTest, ResamplesToTheOutputRate)
{
    AudioMixer mixer48(48000);
    // One second of a 441 Hz tone at 22050 Hz.
    std::string bytes = MakeVorbis({.rate = 22050, .channels = 1, .frames = 22050, .signal = [](int64_t f, int) {
        return 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 441.0 * f / 22050.0));
    }});
    std::string path = dir.Write("low.ogg", bytes);
    auto* stream = mixer48.OpenStream(path);
    ASSERT_EQ(mixer48.StreamPlay(0, stream), 0);
    // The second of sound becomes 48000 frames at this rate; 2000 more are pulled to see it end.
    std::vector<float> out = MixFrames(mixer48, 50000);
    int last = 0, crossings = 0;
    for (int k = 1; k < 50000; ++k) {
        if (out[2 * k] != 0.0f)
            last = k;
        // Counts the sign changes on the left side, taking zero as positive. Stopping at 47000
        // keeps the end of the sound out of the count. A wrong rate would change the pitch and
        // with it this number, even if the length came out right.
        if ((out[2 * k - 2] < 0) != (out[2 * k] < 0) && k < 47000)
            ++crossings;
    }
    EXPECT_NEAR(last, 48000, 8);
    // 441 Hz has 882 sign changes a second; 47000 frames at 48 kHz hold about 863.
    EXPECT_NEAR(crossings, 441.0 * 2 * 47000 / 48000, 6);
    EXPECT_FALSE(mixer48.IsPlaying(0));
}

TEST_F(MixerTest, LoadedStreamsHoldNoFilesUntilTheyPlay)
{
    std::string path = dir.Write("tone.ogg", MakeVorbis({.frames = 2000}));
    const int before = CountOpenDescriptors();
    std::vector<plat::AudioStream*> streams;
    // With so many streams of one file, a descriptor kept by each would show at once in the count.
    for (int i = 0; i < 300; ++i)
        streams.push_back(mixer.OpenStream(path));
    ASSERT_TRUE(std::none_of(streams.begin(), streams.end(), [](auto* s) { return s == nullptr; }));
    EXPECT_EQ(CountOpenDescriptors(), before);
    // Whole milliseconds, rounded down: 2000 frames last 45.35 ms and give 45.
    EXPECT_EQ(mixer.StreamLengthMs(streams[0]), 2000 * 1000 / 44100);

    ASSERT_EQ(mixer.StreamPlay(4, streams[7]), 4);
    EXPECT_EQ(mixer.OpenDecoderCount(), 1);
    EXPECT_EQ(CountOpenDescriptors(), before + 1);
    // More than the 2000 frames of the sound, so the voice runs out during this call.
    MixFrames(mixer, 3000);
    EXPECT_FALSE(mixer.IsPlaying(4)); // ended: the poll closes the file
    EXPECT_EQ(mixer.OpenDecoderCount(), 0);
    EXPECT_EQ(CountOpenDescriptors(), before);
}

TEST_F(MixerTest, StreamMovesToAnotherVoiceAndSampleShares)
{
    std::string path = dir.Write("tone.ogg", MakeVorbis({.frames = 20000}));
    auto* stream = mixer.OpenStream(path);
    ASSERT_EQ(mixer.StreamPlay(0, stream), 0);
    // A stream has a single place in its file, so playing it on voice 6 takes it away from voice
    // 0. A sample, further down, can sound on both voices.
    ASSERT_EQ(mixer.StreamPlay(6, stream), 6);
    EXPECT_FALSE(mixer.IsPlaying(0));
    EXPECT_TRUE(mixer.IsPlaying(6));
    EXPECT_TRUE(mixer.StreamStop(stream));
    EXPECT_FALSE(mixer.IsPlaying(6));

    auto* sample = mixer.LoadSample(path);
    ASSERT_EQ(mixer.PlaySample(1, sample), 1);
    ASSERT_EQ(mixer.PlaySample(2, sample), 2);
    // Freeing the sample must stop every voice that plays it, for they would otherwise read its
    // frames after they are gone.
    mixer.FreeSample(sample);
    EXPECT_FALSE(mixer.IsPlaying(1));
    EXPECT_FALSE(mixer.IsPlaying(2));
}

TEST_F(MixerTest, MemoryStreamsAndWavSamples)
{
    std::string bytes = MakeVorbis({.frames = 4410});
    auto* stream = mixer.OpenStreamMemory(bytes.data(), bytes.size());
    ASSERT_NE(stream, nullptr);
    // 4410 frames at 44100 Hz are 100 ms, while the length in bytes is that of the compressed data
    // and not of the decoded sound.
    EXPECT_EQ(mixer.StreamLengthMs(stream), 100);
    EXPECT_EQ(mixer.StreamLengthBytes(stream), static_cast<int64_t>(bytes.size()));
    ASSERT_EQ(mixer.StreamPlay(0, stream), 0);
    std::vector<float> out = MixFrames(mixer, 1000);
    std::vector<float> ref = DecodeAll(bytes);
    // Index 1000 is the left side of frame 500.
    EXPECT_NEAR(out[1000], ref[1000], 1e-6f);

    // 16-bit mono WAV at 8 kHz with a ramp of values.
    std::string wav = "RIFF____WAVEfmt ";
    // WAV numbers are little-endian, so the low byte is written first.
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav += static_cast<char>(v >> (8 * i)); };
    auto put16 = [&](uint16_t v) { wav += static_cast<char>(v); wav += static_cast<char>(v >> 8); };
    // The byte rate, 16000, is 8000 frames of 2 bytes each, and the data size below, 200, is 100
    // frames of 2 bytes.
    put32(16); put16(1); put16(1); put32(8000); put32(16000); put16(2); put16(16);
    wav += "data";
    put32(200);
    for (int i = 0; i < 100; ++i)
        put16(static_cast<uint16_t>(i * 100));
    // The RIFF size leaves out its own four bytes and the tag before it: 244 bytes in all give
    // 236. It is known only now, so it is written over the four underscores.
    uint32_t riff = static_cast<uint32_t>(wav.size() - 8);
    for (int i = 0; i < 4; ++i)
        wav[4 + i] = static_cast<char>(riff >> (8 * i));
    auto* sample = mixer.LoadSampleMemory(wav.data(), wav.size());
    ASSERT_NE(sample, nullptr);
    // A sample keeps its own rate when loaded; the mixer does not convert it to 44100 at this
    // point.
    EXPECT_EQ(mixer.SampleRate(sample), 8000);
    EXPECT_EQ(mixer.SampleFrames(sample), 100);

    std::string junk(500, 'x');
    EXPECT_EQ(mixer.OpenStreamMemory(junk.data(), junk.size()), nullptr);
    EXPECT_EQ(mixer.LoadSampleMemory(junk.data(), junk.size()), nullptr);
    EXPECT_EQ(mixer.OpenStream(dir / "missing.ogg"), nullptr);
}

TEST_F(MixerTest, BadVoicesAndHandlesAreRefused)
{
    std::string path = dir.Write("tone.ogg", MakeVorbis({.frames = 2000}));
    auto* stream = mixer.OpenStream(path);
    // Voices run from 0 to 31, so 32 is the first one too high.
    EXPECT_EQ(mixer.StreamPlay(32, stream), -1);
    EXPECT_EQ(mixer.StreamPlay(-1, stream), -1);
    EXPECT_EQ(mixer.StreamPlay(0, nullptr), -1);
    EXPECT_FALSE(mixer.SetVolume(32, 10));
    EXPECT_EQ(mixer.GetVolume(-3), -1);
    EXPECT_FALSE(mixer.IsPlaying(40));
    EXPECT_FALSE(mixer.SetPosition(0, 10)); // nothing plays there
    // A volume out of range is held to 0..255.
    ASSERT_EQ(mixer.StreamPlay(0, stream), 0);
    mixer.SetVolume(0, 900);
    EXPECT_EQ(mixer.GetVolume(0), 255);
    // Closing a stream that is playing also ends its voice.
    mixer.CloseStream(stream);
    EXPECT_FALSE(mixer.IsPlaying(0));
}

TEST_F(MixerTest, VolumeChangeWhilePlayingGlidesAndSettles)
{
    // A constant signal, so any change in the output comes from the volume and not from the sound.
    std::string bytes = MakeVorbis({.frames = 20000, .signal = [](int64_t, int) { return 0.5f; }});
    std::string path = dir.Write("dc.ogg", bytes);
    std::vector<float> ref = DecodeAll(bytes);
    ASSERT_TRUE(Start(Kind::Sample, path, 0));
    MixFrames(mixer, 5000);
    mixer.SetVolume(0, 0);
    std::vector<float> out = MixFrames(mixer, 1000);
    EXPECT_GT(std::fabs(out[0]), 0.1f); // no jump to silence in one frame
    // The glide must be over within 64 frames, and from there on the output is exactly zero, not
    // merely quiet.
    for (int k = 64; k < 1000; ++k)
        ASSERT_EQ(out[2 * k], 0.0f) << "frame " << k;
}

} // namespace

// Data that ends before its sound (a stream running more pages of empty packets than the data
// may, with a look back that finds a page claiming frames past them) gives no frame: it is no
// stream, for each play would end at once and open the file again; whole, it is an empty sample.
TEST_F(MixerTest, DataEndingBeforeItsSoundIsNoStream)
{
    const std::string track = MakeVorbis({});
    // One page more than the rule allows, so the data counts as ended just past its headers,
    // before any sound.
    const std::string bytes = testsupport::WithBarePages(track, testsupport::HeaderPages(track),
                                                         plat::OggStreamRule::kMaxBarePages + 1, std::string(255, '\0'), 0);
    const std::string path = dir.Write("cut.ogg", bytes);
    // The same file gets two answers: nothing to play as a stream, but a valid handle as a sample.
    EXPECT_EQ(mixer.OpenStream(path), nullptr);
    EXPECT_NE(mixer.LoadSample(path), nullptr);
}
