/*
 * Exercises the sound functions over three kinds of output: one that cannot open, one mixed by
 * hand, and a device that mixes on its own thread. The functions share state that is not held by
 * the fixture, so a test picks its output before Init, and the fixture closes the system and puts
 * the output back afterwards. Sounds come from small Vorbis files written to a temporary
 * directory, and what is heard is judged from the mixed floats or from the voice's state.
 */
#include "platform/audio/SoundSystem.h"
#include "support/TempDir.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace snd = plat::sound;
using testsupport::MakeVorbis;

namespace {

class SoundSystemTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Close comes before the output changes. The device test never calls SetOutput, so it
        // needs Device left here by whichever test ran before it.
        snd::Close();
        snd::SetOutput(snd::Output::Device);
    }
    TempDir dir;
};

TEST_F(SoundSystemTest, WithoutOutputEveryCallFailsQuietly)
{
    snd::SetOutput(snd::Output::Unavailable);
    EXPECT_FALSE(snd::Init(44100, 32));
    EXPECT_FALSE(snd::IsInitialised());
    std::string path = dir.Write("a.ogg", MakeVorbis({.frames = 1000}));
    EXPECT_EQ(snd::StreamOpen(path), nullptr);
    EXPECT_EQ(snd::SampleLoad(path), nullptr);
    EXPECT_EQ(snd::StreamPlay(0, nullptr), -1);
    EXPECT_FALSE(snd::IsPlaying(0));
    EXPECT_EQ(snd::GetVolume(0), -1);
    // Filled with ones, so the zeros below prove that MixManual writes silence and does not just
    // leave the buffer alone.
    std::vector<float> out(64, 1.0f);
    snd::MixManual(out.data(), 32);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0f; }));
}

TEST_F(SoundSystemTest, ManualOutputPlaysThroughTheMixStep)
{
    snd::SetOutput(snd::Output::Manual);
    ASSERT_TRUE(snd::Init(44100, 32));
    EXPECT_EQ(snd::OutputRate(), 44100);
    std::string path = dir.Write("a.ogg", MakeVorbis({.frames = 4410}));
    auto* stream = snd::StreamOpen(path);
    ASSERT_NE(stream, nullptr);
    // 4410 frames at 44100 Hz are 100 ms.
    EXPECT_EQ(snd::StreamGetLengthMs(stream), 100);
    EXPECT_GT(snd::StreamGetLength(stream), 0);
    ASSERT_EQ(snd::StreamPlay(12, stream, true), 12);
    ASSERT_TRUE(snd::SetVolume(12, 200));
    ASSERT_TRUE(snd::StreamSetLoop(stream, false));
    std::vector<float> held(2 * 256);
    snd::MixManual(held.data(), 256);
    EXPECT_TRUE(std::all_of(held.begin(), held.end(), [](float s) { return s == 0.0f; })) << "started paused";
    ASSERT_TRUE(snd::SetPaused(12, false));
    EXPECT_EQ(snd::GetVolume(12), 200);
    std::vector<float> out(2 * 2048);
    snd::MixManual(out.data(), 2048);
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](float s) { return s != 0.0f; }));
    EXPECT_TRUE(snd::IsPlaying(12));
    // The paused mix used up nothing, so 2048 of the 4410 frames are gone by now. These two mixes
    // ask for 4096 more where 2314 are left, and with looping off the voice ends.
    snd::MixManual(out.data(), 2048);
    snd::MixManual(out.data(), 2048);
    EXPECT_FALSE(snd::IsPlaying(12));

    auto* sample = snd::SampleLoad(path);
    int freq = 0;
    ASSERT_TRUE(snd::SampleGetDefaults(sample, &freq));
    EXPECT_EQ(freq, 44100);
    ASSERT_EQ(snd::PlaySound(3, sample), 3);
    ASSERT_TRUE(snd::SetCurrentPosition(3, 4000));
    ASSERT_TRUE(snd::SetPaused(3, true));
    snd::MixManual(out.data(), 2048);
    // A paused voice still counts as playing; StopSound is what ends it.
    EXPECT_TRUE(snd::IsPlaying(3));
    ASSERT_TRUE(snd::StopSound(3));
    EXPECT_FALSE(snd::IsPlaying(3));

    snd::Close();
    EXPECT_FALSE(snd::IsInitialised());
    EXPECT_EQ(snd::StreamOpen(path), nullptr);
}

TEST_F(SoundSystemTest, DeviceMixesOnItsThreadWhileTheMainThreadChangesVoices)
{
    // The last argument, 0, keeps a driver already named in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0); // headless machines have no sound card
    ASSERT_TRUE(snd::Init(44100, 32)) << "the dummy audio driver opens a device";
    EXPECT_GT(snd::OutputRate(), 0);
    std::string path = dir.Write("a.ogg", MakeVorbis({.frames = 44100, .signal = testsupport::Noise(0.3f)}));
    std::vector<snd::Stream*> streams;
    for (int i = 0; i < 32; ++i)
        streams.push_back(snd::StreamOpen(path));
    auto* sample = snd::SampleLoad(path);
    for (int round = 0; round < 20; ++round) {
        for (int ch = 0; ch < 32; ++ch) {
            // Voices start paused, so volume, loop and position are in place before the device
            // thread can mix them.
            if (ch % 2)
                snd::StreamPlay(ch, streams[static_cast<size_t>(ch)], true);
            else
                snd::PlaySound(ch, sample, true);
            snd::SetVolume(ch, (round * 13 + ch) % 256);
            // Looping keeps the voice from running out on the device thread, which the IsPlaying
            // check below relies on.
            snd::SetLoopMode(ch, true);
            snd::SetCurrentPosition(ch, static_cast<unsigned>(round * 1000));
            snd::SetPaused(ch, false);
        }
        for (int ch = 0; ch < 32; ch += 3) {
            snd::SetPaused(ch, round % 2 == 0);
            EXPECT_TRUE(snd::IsPlaying(ch));
        }
        // Rounds with an even number stop a stream that was never played, as even voices play the
        // sample.
        snd::StreamStop(streams[static_cast<size_t>(round % 32)]);
    }
    // Streams close while the device still runs and voices may be playing them.
    for (auto* s : streams)
        snd::StreamClose(s);
    snd::SampleFree(sample);
    snd::Close();
    EXPECT_FALSE(snd::IsInitialised());
}

} // namespace
