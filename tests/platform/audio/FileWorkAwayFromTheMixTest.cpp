// Every call of the sound system that opens, reads or seeks a file does it with the mixer's lock
// free, and with no decoder of that file in the mix's reach: at each open and read the device's
// thread could take the lock, and a mix step there hears the other sound playing.
#include "platform/audio/SoundSystem.h"
#include "support/MixerLockProbe.h"
#include "support/TempDir.h"
#include "support/VorbisTestFile.h"
#include "support/WaveTestFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace snd = plat::sound;

namespace {

constexpr int kRate = 44100;
// Rows also play on kChannel + 1, so channels 0 and 1 belong to the sound under test.
constexpr int kChannel = 0;
// The highest index of the 32 channels the test asks Init for, clear of the channels the rows use.
constexpr int kOtherChannel = 31;

// What one row works on. The test fills in both paths before any of the row's steps; stream stays
// null until a row's before or call opens it.
struct Sounds {
    std::string track; // 20 s of noise: a seek and a play on read far from the start
    std::string wave;
    snd::Stream* stream = nullptr; // the track, opened
};

// Runs the mix for the given seconds of output.
void MixFor(double seconds)
{
    std::vector<float> out(2 * 1024);
    // Mixes whole steps of 1024 stereo frames, so the time is rounded up: one second is 44100
    // frames, which takes 44 steps and mixes 45056.
    for (int64_t done = 0; done < static_cast<int64_t>(seconds * kRate); done += 1024)
        snd::MixManual(out.data(), 1024);
}

void PlayFor(Sounds& s, double seconds)
{
    // A failed ASSERT returns from this helper alone; the test learns of it through
    // HasFatalFailure once before has run.
    ASSERT_EQ(snd::StreamPlay(kChannel, s.stream), kChannel);
    MixFor(seconds);
}

// One call under watch. before brings the stream to the state the call needs, call runs while the
// lock probe lives, and check runs after the probe is gone, so its own use of the mixer is not
// watched.
struct Row {
    const char* name;
    std::function<void(Sounds&)> before; // not watched
    std::function<void(Sounds&)> call;   // watched
    std::function<void(Sounds&)> check;  // what the call did
};

void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

const std::function<void(Sounds&)> kNothing = [](Sounds&) {};

std::vector<Row> Rows()
{
    auto open = [](Sounds& s) { ASSERT_NE(s.stream = snd::StreamOpen(s.track), nullptr); };
    // Builds a check for an exact position, in frames rather than milliseconds. The frame is
    // captured by value because the returned check outlives this call.
    auto at = [](int64_t frame) {
        return [frame](Sounds&) { EXPECT_EQ(snd::GetMixer()->GetPosition(kChannel), frame); };
    };
    return {
        {"StreamOpen", kNothing, open, [](Sounds& s) { EXPECT_EQ(snd::StreamGetLengthMs(s.stream), 20000); }},
        {"SampleLoadOfOggVorbis", kNothing, [](Sounds& s) { EXPECT_NE(snd::SampleLoad(s.track), nullptr); }, kNothing},
        {"SampleLoadOfWave", kNothing, [](Sounds& s) { EXPECT_NE(snd::SampleLoad(s.wave), nullptr); }, kNothing},
        {"StreamPlay", open, [](Sounds& s) { snd::StreamPlay(kChannel, s.stream); }, at(0)},
        {"StreamPlayPaused", open, [](Sounds& s) { snd::StreamPlay(kChannel, s.stream, true); },
         [](Sounds&) { EXPECT_TRUE(snd::GetMixer()->GetPaused(kChannel)); }},
        {"StreamPlayFromAhead",
         [open](Sounds& s) {
             open(s);
             // Set while the stream is not yet playing: the play must then begin at 12 s, frame
             // 529200, not at the start.
             ASSERT_TRUE(snd::StreamSetTime(s.stream, 12000));
         },
         [](Sounds& s) { snd::StreamPlay(kChannel, s.stream); }, at(12 * kRate)},
        {"StreamPlayAgainWhilePlaying",
         [open](Sounds& s) {
             open(s);
             // Ten seconds in, the decoder is far from the start, so playing again has to take it
             // back to frame 0.
             PlayFor(s, 10);
         },
         [](Sounds& s) { snd::StreamPlay(kChannel, s.stream); }, at(0)},
        {"StreamPlayOnAnotherChannelWhilePlaying",
         [open](Sounds& s) {
             open(s);
             PlayFor(s, 10);
         },
         [](Sounds& s) { snd::StreamPlay(kChannel + 1, s.stream); },
         [](Sounds&) {
             // A stream sounds on one channel at a time: playing it on the second takes it off the
             // first.
             EXPECT_FALSE(snd::IsPlaying(kChannel));
             EXPECT_TRUE(snd::IsPlaying(kChannel + 1));
         }},
        {"StreamSetTimeAheadWhilePlaying",
         [open](Sounds& s) {
             open(s);
             PlayFor(s, 1);
         },
         [](Sounds& s) { EXPECT_TRUE(snd::StreamSetTime(s.stream, 15000)); }, at(15 * kRate)},
        {"StreamSetTimeBackToTheStartWhilePlaying",
         [open](Sounds& s) {
             open(s);
             PlayFor(s, 10);
         },
         [](Sounds& s) { EXPECT_TRUE(snd::StreamSetTime(s.stream, 0)); }, at(0)},
        {"StreamSetTimeWhilePaused",
         [open](Sounds& s) {
             open(s);
             PlayFor(s, 1);
             // Paused, the channel must still report the new position.
             snd::SetPaused(kChannel, true);
         },
         [](Sounds& s) { EXPECT_TRUE(snd::StreamSetTime(s.stream, 15000)); }, at(15 * kRate)},
        {"SetCurrentPositionOfAStream",
         [open](Sounds& s) {
             open(s);
             PlayFor(s, 1);
         },
         [](Sounds&) { EXPECT_TRUE(snd::SetCurrentPosition(kChannel, 15 * kRate)); }, at(15 * kRate)},
    };
}

class FileWorkAwayFromTheMix : public ::testing::TestWithParam<Row> {
protected:
    // Runs even when an ASSERT ended the test early, so the manual output does not carry over to
    // later tests.
    void TearDown() override
    {
        snd::Close();
        snd::SetOutput(snd::Output::Device);
    }
    // Destroyed with the fixture, after TearDown has closed the sound system, so the files outlast
    // the streams opened on them.
    TempDir dir;
};

TEST_P(FileWorkAwayFromTheMix, LeavesTheLockFreeAndTheOtherSoundsPlaying)
{
    const Row& row = GetParam();
    snd::SetOutput(snd::Output::Manual);
    ASSERT_TRUE(snd::Init(kRate, 32));
    Sounds s;
    // Encoded once and shared by the rows, each of which writes its own file from it.
    static const std::string track = testsupport::MakeVorbis({.frames = 20 * kRate, .signal = testsupport::Noise(0.3f)});
    s.track = dir.Write("track.ogg", track);
    s.wave = dir.Write("sound.wav", testsupport::Wave({1, 1, 16, 2, 0}, 2 * 22050, true));
    // Another sound plays throughout, from memory: its mix reads no file.
    const std::string tone = testsupport::MakeVorbis({});
    snd::Stream* other = snd::StreamOpenMemory(tone.data(), static_cast<int>(tone.size()));
    ASSERT_NE(other, nullptr);
    // The tone lasts one second while some rows mix ten before the watched call; without the loop
    // it would have ended by then.
    ASSERT_TRUE(snd::StreamSetLoop(other, true));
    ASSERT_EQ(snd::StreamPlay(kOtherChannel, other), kOtherChannel);
    row.before(s);
    // Stops here if the preparation failed, since an ASSERT inside a row's function does not end
    // the test.
    ASSERT_FALSE(HasFatalFailure());
    {
        testsupport::MixerLockProbe probe(*snd::GetMixer(), 1, kChannel);
        row.call(s);
        testsupport::ExpectNoSoundWaited(probe);
    }
    row.check(s);
    EXPECT_TRUE(snd::IsPlaying(kOtherChannel));
}

INSTANTIATE_TEST_SUITE_P(Calls, FileWorkAwayFromTheMix, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace
