// A stream's seek reads the file with the mixer's lock free. Whatever another thread does to the
// voice meanwhile (a stop, a close, a play of this or another sound) is what the voice does
// after: the seek's decoder goes back only onto the play it was taken from.
#include "platform/audio/AudioMixer.h"
#include "platform/audio/VorbisSource.h"
#include "support/AtFirstFileAccess.h"
#include "support/TempDir.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using plat::AudioMixer;

namespace {

constexpr int kRate = 44100;
constexpr int kVoice = 0;
constexpr int kOtherVoice = 5;
constexpr int64_t kSeekTo = 2 * kRate;
constexpr int kHeard = 2048;

struct Sounds {
    AudioMixer& mixer;
    plat::AudioStream* first;  // on kVoice, being sought
    plat::AudioStream* second; // another file
    plat::AudioSample* sample; // the second file, decoded
};

enum class eHeard { kNothing, kFirstFromTheSeek, kFirstFromItsStart, kSecondFromItsStart };

using Hold = testsupport::AtFirstFileAccess::eHold;

struct Row {
    const char* name;
    std::function<void(Sounds&)> meanwhile;
    // A play of the file sought waits on its reads: the seek reads on once the play has
    // stopped the voice and gone to the disk.
    Hold hold;
    bool seekLands;
    int voice; // where the sound is heard after
    eHeard heard;
    int decoders; // open after
};

void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

const Row kRows[] = {
    {"NothingElse", [](Sounds&) {}, Hold::kUntilDone, true, kVoice, eHeard::kFirstFromTheSeek, 1},
    {"StreamStop", [](Sounds& s) { s.mixer.StreamStop(s.first); }, Hold::kUntilDone, false, kVoice, eHeard::kNothing, 0},
    {"StopVoice", [](Sounds& s) { s.mixer.StopVoice(kVoice); }, Hold::kUntilDone, false, kVoice, eHeard::kNothing, 0},
    {"CloseStream", [](Sounds& s) { s.mixer.CloseStream(s.first); }, Hold::kUntilDone, false, kVoice, eHeard::kNothing,
     0},
    {"AnotherStreamPlayed", [](Sounds& s) { s.mixer.StreamPlay(kVoice, s.second); }, Hold::kUntilDone, false, kVoice,
     eHeard::kSecondFromItsStart, 1},
    {"TheSameStreamPlayedAgain", [](Sounds& s) { s.mixer.StreamPlay(kVoice, s.first); }, Hold::kUntilItsFileWork, false,
     kVoice, eHeard::kFirstFromItsStart, 1},
    {"TheSameStreamPlayedOnAnotherVoice", [](Sounds& s) { s.mixer.StreamPlay(kOtherVoice, s.first); },
     Hold::kUntilItsFileWork, false, kOtherVoice, eHeard::kFirstFromItsStart, 1},
    {"ASamplePlayed", [](Sounds& s) { s.mixer.PlaySample(kVoice, s.sample); }, Hold::kUntilDone, false, kVoice,
     eHeard::kSecondFromItsStart, 0},
};

class SeekMeetsAChange : public ::testing::TestWithParam<Row> {
protected:
    // kHeard frames of the file from frame on, as the mixer plays them at full volume.
    static std::vector<float> Frames(const std::string& bytes, int64_t frame)
    {
        std::vector<float> pcm(2 * kHeard);
        auto src = plat::VorbisSource::OpenMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        if (!src || (frame > 0 && !src->SeekFrame(frame)))
            return {};
        for (int done = 0; done < kHeard;) {
            const int n = src->ReadStereo(pcm.data() + 2 * done, kHeard - done);
            if (n <= 0)
                return {};
            done += n;
        }
        return pcm;
    }

    std::vector<float> Mix()
    {
        std::vector<float> out(2 * kHeard);
        mixer.Mix(out.data(), kHeard);
        return out;
    }

    TempDir dir;
    AudioMixer mixer{kRate};
};

TEST_P(SeekMeetsAChange, TheVoicePlaysWhatItWasLastGiven)
{
    const Row& row = GetParam();
    // Noise, so the seek reads far on, against a tone.
    const std::string first = testsupport::MakeVorbis({.frames = 3 * kRate, .signal = testsupport::Noise(0.5f)});
    const std::string second = testsupport::MakeVorbis({.frames = 3 * kRate});
    const std::string secondPath = dir.Write("second.ogg", second);
    Sounds s{mixer, mixer.OpenStream(dir.Write("first.ogg", first)), mixer.OpenStream(secondPath),
             mixer.LoadSample(secondPath)};
    ASSERT_TRUE(s.first && s.second && s.sample);
    ASSERT_EQ(mixer.StreamPlay(kVoice, s.first), kVoice);
    Mix();

    bool landed = false;
    {
        testsupport::AtFirstFileAccess meanwhile([&] { row.meanwhile(s); }, row.hold);
        landed = mixer.SetPosition(kVoice, kSeekTo);
        ASSERT_TRUE(meanwhile.Started()) << "the seek reads the file";
    }
    EXPECT_EQ(landed, row.seekLands);
    EXPECT_EQ(mixer.OpenDecoderCount(), row.decoders);

    const std::vector<float> heard = Mix();
    std::vector<float> expected(heard.size());
    int64_t from = 0;
    switch (row.heard) {
    case eHeard::kNothing:
        break;
    case eHeard::kFirstFromTheSeek:
        from = kSeekTo;
        expected = Frames(first, from);
        break;
    case eHeard::kFirstFromItsStart:
        expected = Frames(first, from);
        break;
    case eHeard::kSecondFromItsStart:
        expected = Frames(second, from);
        break;
    }
    ASSERT_EQ(expected.size(), heard.size());
    for (size_t i = 0; i < heard.size(); ++i)
        ASSERT_NEAR(heard[i], expected[i], 1e-6f) << "at " << i;
    EXPECT_EQ(mixer.IsPlaying(row.voice), row.heard != eHeard::kNothing);
    if (row.heard != eHeard::kNothing) {
        EXPECT_EQ(mixer.GetPosition(row.voice), from + kHeard);
    }

    // The voice is free for the next play, and its seek.
    mixer.StopVoice(kOtherVoice);
    ASSERT_EQ(mixer.StreamPlay(kVoice, s.second), kVoice);
    ASSERT_TRUE(mixer.SetPosition(kVoice, kRate));
    const std::vector<float> next = Mix();
    const std::vector<float> nextExpected = Frames(second, kRate);
    ASSERT_EQ(nextExpected.size(), next.size());
    for (size_t i = 0; i < next.size(); ++i)
        ASSERT_NEAR(next[i], nextExpected[i], 1e-6f) << "at " << i;
    EXPECT_EQ(mixer.OpenDecoderCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Meanwhile, SeekMeetsAChange, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace
