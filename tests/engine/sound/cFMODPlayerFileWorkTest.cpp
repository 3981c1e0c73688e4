// Every call of the sound player that opens, reads or seeks a file does it with the mixer's lock
// free and no decoder of that file in the mix's reach, so the other sounds play on meanwhile.
#include "Engine/dev/sound/cFMODPlayer.h"
#include "SoundTestSupport.h"

#include "support/MixerLockProbe.h"

#include <algorithm>
#include <functional>
#include <ostream>

using namespace soundtest;

namespace {

constexpr int kTrack = 1;
constexpr int kTrackChannel = 0; // the first the player hands out
constexpr int kOtherChannel = 31;

struct Row {
    const char* name;
    std::function<void(cFMODPlayer&, const std::wstring& track)> before; // not watched
    std::function<void(cFMODPlayer&, const std::wstring& track)> call;   // watched
    int64_t frame; // where the track stands after the call; -1: not played
};

void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

// 20 s of noise, made once: a play on and a seek read far from the start.
const std::string& Track()
{
    static const std::string track = testsupport::MakeVorbis({.frames = 20 * 44100, .signal = testsupport::Noise(0.3f)});
    return track;
}

void Open(cFMODPlayer& player, const std::wstring& track)
{
    ASSERT_TRUE(player.OpenStream(kTrack, 0, track.c_str(), true));
}

void MixFor(double seconds)
{
    std::vector<float> out(2 * 1024);
    for (int64_t done = 0; done < static_cast<int64_t>(seconds * 44100); done += 1024)
        plat::sound::MixManual(out.data(), 1024);
}

// Opened, and played for ten seconds.
void Playing(cFMODPlayer& player, const std::wstring& track)
{
    Open(player, track);
    ASSERT_TRUE(player.Play(kTrack, 0.5f, -1, false, false, 0.0f));
    MixFor(10);
}

std::vector<Row> Rows()
{
    constexpr int64_t kRate = 44100;
    auto nothing = [](cFMODPlayer&, const std::wstring&) {};
    auto play = [](bool rewind, float start) {
        return [rewind, start](cFMODPlayer& player, const std::wstring&) {
            EXPECT_TRUE(player.Play(kTrack, 0.5f, -1, rewind, true, start));
        };
    };
    return {
        {"OpenStream", nothing, Open, -1},
        {"LoadSample", nothing,
         [](cFMODPlayer& player, const std::wstring& track) { EXPECT_TRUE(player.LoadSample(kTrack, 0, track.c_str(), true)); },
         -1},
        {"Play", Open, play(false, 0.0f), 0},
        {"PlayRewound", Open, play(true, 0.0f), 0},
        {"PlayFromAhead", Open, play(false, 12.0f), 12 * kRate},
        {"PlayAgainWhilePlaying", Playing, play(true, 0.0f), 0},
        {"PlayAgainFromAheadWhilePlaying", Playing, play(false, 15.0f), 15 * kRate},
        {"SeekWhilePlaying", Playing, [](cFMODPlayer& player, const std::wstring&) { player.Seek(kTrack, 15.0f); }, 15 * kRate},
        {"RewindWhilePlaying", Playing, [](cFMODPlayer& player, const std::wstring&) { player.Rewind(kTrack); }, 0},
    };
}

class PlayerFileWork : public SoundFixture, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        ASSERT_TRUE(plat::sound::Init(kRate, 32));
    }

    void TearDown() override
    {
        player.ReleaseAll();
        SoundFixture::TearDown();
    }

    cFMODPlayer player;
};

TEST_P(PlayerFileWork, LeavesTheLockFreeAndTheOtherSoundsPlaying)
{
    const Row& row = GetParam();
    const std::wstring track = Wide(dir.Write("track.ogg", Track()));
    // Another sound plays throughout, from memory: its mix reads no file.
    const std::string tone = testsupport::MakeVorbis({});
    plat::sound::Stream* other = plat::sound::StreamOpenMemory(tone.data(), static_cast<int>(tone.size()));
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(plat::sound::StreamSetLoop(other, true));
    ASSERT_EQ(plat::sound::StreamPlay(kOtherChannel, other), kOtherChannel);
    row.before(player, track);
    ASSERT_FALSE(HasFatalFailure());
    {
        testsupport::MixerLockProbe probe(*plat::sound::GetMixer(), 1, kTrackChannel);
        row.call(player, track);
        testsupport::ExpectNoSoundWaited(probe);
    }
    EXPECT_EQ(Position(&player, kTrack), row.frame);
    if (row.frame >= 0) {
        EXPECT_EQ(player.FindEntry(kTrack)->channel, kTrackChannel);
        EXPECT_TRUE(Sounding(&player, kTrack));
        EXPECT_EQ(plat::sound::GetVolume(player.FindEntry(kTrack)->channel), 127) << "the volume it was played at";
    }
    EXPECT_TRUE(plat::sound::IsPlaying(kOtherChannel));
}

INSTANTIATE_TEST_SUITE_P(Calls, PlayerFileWork, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace
