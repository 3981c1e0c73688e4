/*
 * Puts a sound player through its life on a mixer opened with 32 channels: a file is opened as a
 * stream or loaded as a sample under an id, then played, faded, paused, sought or unloaded while
 * Frame and Run move time on. Results are read from three sides: events that a queue listener
 * records, numbered reports in the log, and the state of the mixer channel behind an entry. A
 * sound must be opened before Play, and must hold a channel before its volume can be asked. The
 * player under test works on the shared list, so further players made inside a test can meet it
 * there.
 */
#include "Engine/dev/sound/cFMODPlayer.h"
#include "SoundTestSupport.h"

#include "support/DataFileLines.h"
#include "support/VorbisTestFile.h"
#include "support/WaveTestFile.h"

#include <algorithm>
#include <memory>

using namespace soundtest;

namespace {

// Both ids lie within the 5000 to 5999 that RecordAll keeps; an id outside that range would never
// be counted.
constexpr int kFinished = 5001;
constexpr int kFadeEnd = 5002;

// Listener on the event queue. It appends to Events() in order of arrival, which is what lets the
// tests tell an event posted once from one posted twice.
void RecordAll(int id, void* data, int param)
{
    if (id >= 5000 && id < 6000)
        Events().push_back({id, data, param});
}

class PlayerTest : public SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        cEventQueue::Instance().AddListener(&RecordAll);
        ASSERT_TRUE(plat::sound::Init(kRate, 32));
        // Sharing is set before any sound is opened, so the sounds of these tests land in the
        // shared list, where a second shared player finds them.
        player.SetShared(true);
    }

    void TearDown() override
    {
        // The sounds are released before the base fixture's teardown. The player itself is a
        // member and is destroyed only after TearDown has returned.
        player.ReleaseAll();
        SoundFixture::TearDown();
    }

    // Reads the byte volume from the mixer, not the entry's own float. The entry is dereferenced
    // unchecked, so the id must be open and playing.
    int ChannelVolume(int id) const { return plat::sound::GetVolume(player.FindEntry(id)->channel); }

    cFMODPlayer player;
};

// Opening takes no channel, only Play does: 33 sounds open without complaint, 32 of them use up
// the channels, and the 33rd is refused at Play.
TEST_F(PlayerTest, ThirtyThirdSoundFailsWithTheChannelReports)
{
    std::wstring path = MakeSound("a.ogg", 1.0);
    for (int id = 1; id <= 33; ++id)
        ASSERT_TRUE(player.OpenStream(id, 0, path.c_str(), true)) << id;
    for (int id = 1; id <= 32; ++id)
        ASSERT_TRUE(player.Play(id, 1.0f, -1, true, false, 0.0f)) << id;
    EXPECT_EQ(cFMODPlayer::GetFreeChannelCount(), 0);
    EXPECT_FALSE(LogHas("cFMODPlayer", 125));

    EXPECT_FALSE(player.Play(33, 1.0f, kFinished, true, false, 0.0f));
    EXPECT_TRUE(LogHas("cFMODPlayer", 125));
    EXPECT_TRUE(LogHas("cFMODPlayer", 552));
    EXPECT_FALSE(player.HoldsChannel(33));
    Run(2.0);
    EXPECT_EQ(Count(kFinished, 33), 0) << "a sound that never played never ends";

    // Replaying one that holds a channel restarts it there.
    ASSERT_TRUE(player.Play(7, 1.0f, -1, true, false, 0.0f));
    int channel = player.FindEntry(7)->channel;
    Frame();
    // The Frame before has moved the sound on, so a position below 10 frames shows that this Play
    // went back to the start and did not merely leave the sound running.
    ASSERT_TRUE(player.Play(7, 1.0f, -1, true, false, 0.0f));
    EXPECT_EQ(player.FindEntry(7)->channel, channel);
    EXPECT_LT(Position(&player, 7), 10);
}

// Both sounds last 0.1 s and ask for the same event. The one stopped by hand gives its channel
// back at once and posts nothing, though the run goes well past its natural end.
TEST_F(PlayerTest, EndedSoundPostsItsFinishedEventOnceAndStoppedOneNone)
{
    std::wstring path = MakeSound("a.ogg", 0.1);
    ASSERT_TRUE(player.OpenStream(1, 0, path.c_str(), true));
    ASSERT_TRUE(player.OpenStream(2, 0, path.c_str(), true));
    ASSERT_TRUE(player.Play(1, 1.0f, kFinished, true, false, 0.0f));
    ASSERT_TRUE(player.Play(2, 1.0f, kFinished, true, false, 0.0f));
    player.Stop(2);
    EXPECT_FALSE(player.HoldsChannel(2));
    Run(0.5);
    EXPECT_EQ(Count(kFinished, 1), 1);
    EXPECT_EQ(Count(kFinished, 2), 0);
    EXPECT_FALSE(player.HoldsChannel(1));
    EXPECT_EQ(cFMODPlayer::GetFreeChannelCount(), 32);
}

TEST_F(PlayerTest, PausedSoundNeverEndsAndResumesWhereItStopped)
{
    std::wstring path = MakeSound("a.ogg", 0.1);
    ASSERT_TRUE(player.OpenStream(1, 0, path.c_str(), true));
    ASSERT_TRUE(player.Play(1, 1.0f, kFinished, true, false, 0.0f));
    Frame(0.05);
    player.Pause(1);
    int64_t at = Position(&player, 1);
    // Ten times the sound's length passes while it is paused. It keeps its channel and its exact
    // frame, and the 0.05 s left then play out within the next 0.2 s.
    Run(1.0);
    EXPECT_EQ(Count(kFinished), 0);
    EXPECT_TRUE(player.HoldsChannel(1));
    EXPECT_EQ(Position(&player, 1), at);
    player.Resume(1);
    Run(0.2);
    EXPECT_EQ(Count(kFinished, 1), 1);
}

// The user's pause and the system's are kept apart. A sound is heard only when neither holds it,
// so lifting the system's pause leaves sound 1 silent until Resume.
TEST_F(PlayerTest, SystemPauseLeavesTheUsersPauseAlone)
{
    std::wstring path = MakeSound("a.ogg", 2.0);
    for (int id : {1, 2, 3})
        ASSERT_TRUE(player.OpenStream(id, 0, path.c_str(), true));
    for (int id : {1, 2, 3})
        ASSERT_TRUE(player.Play(id, 1.0f, -1, true, false, 0.0f));
    player.Pause(1);
    player.PauseAllForSystem();
    EXPECT_FALSE(Sounding(&player, 2));
    player.ResumeAllForSystem();
    EXPECT_FALSE(Sounding(&player, 1));
    EXPECT_TRUE(Sounding(&player, 2));

    // The same one sound at a time.
    player.PauseForSystem(1);
    player.PauseForSystem(3);
    EXPECT_FALSE(Sounding(&player, 3));
    player.ResumeFromSystem(1);
    player.ResumeFromSystem(3);
    EXPECT_FALSE(Sounding(&player, 1));
    EXPECT_TRUE(Sounding(&player, 3));
    player.Resume(1);
    EXPECT_TRUE(Sounding(&player, 1));
}

TEST_F(PlayerTest, FadesReachTheirEndAndPostTheirEvent)
{
    std::wstring path = MakeSound("a.ogg", 2.0);
    ASSERT_TRUE(player.OpenStream(1, 0, path.c_str(), true));
    ASSERT_TRUE(player.Play(1, 0.8f, -1, true, false, 0.0f));
    // Volume 0.8 becomes 0.8 * 255 = 204 on the channel. Half way through the fade to 0 it is near
    // 102; the margin of 6 allows for updates that do not fall exactly on the half second.
    EXPECT_EQ(ChannelVolume(1), 204);
    // From -1: the present volume.
    player.Fade(1, -1.0f, 0.0f, 1.0f, kFadeEnd);
    EXPECT_EQ(ChannelVolume(1), 204);
    Run(0.5);
    EXPECT_NEAR(ChannelVolume(1), 102, 6);
    EXPECT_EQ(Count(kFadeEnd), 0);
    // This brings the fade to 1.1 s, just past its length of 1 s. The run after it shows that a
    // finished fade does not post its event again.
    Run(0.6);
    EXPECT_EQ(ChannelVolume(1), 0);
    EXPECT_EQ(Count(kFadeEnd, 1), 1);
    Run(0.2);
    EXPECT_EQ(Count(kFadeEnd, 1), 1);
}

TEST_F(PlayerTest, SoundEndingDuringItsFadePostsBothEvents)
{
    std::wstring path = MakeSound("a.ogg", 0.1);
    ASSERT_TRUE(player.OpenStream(1, 0, path.c_str(), true));
    ASSERT_TRUE(player.Play(1, 1.0f, kFinished, true, false, 0.0f));
    // A fade of 10 s on a sound of 0.1 s cannot finish. The call itself reports 1083, and when the
    // sound ends the fade's event is still posted, so whoever waits for it is not left waiting.
    player.Fade(1, -1.0f, 0.0f, 10.0f, kFadeEnd);
    EXPECT_TRUE(LogHas("cFMODPlayer", 1083));
    Run(0.5);
    EXPECT_EQ(Count(kFinished, 1), 1);
    EXPECT_EQ(Count(kFadeEnd, 1), 1);
    EXPECT_TRUE(LogHas("cFMODPlayer", 1361));
}

TEST_F(PlayerTest, MasterVolumeScalesTheSoundsThePlayerOwns)
{
    cFMODPlayer other;
    other.SetShared(true);
    std::wstring path = MakeSound("a.ogg", 2.0);
    ASSERT_TRUE(player.OpenStream(1, 0, path.c_str(), true));
    ASSERT_TRUE(player.OpenStream(2, 0, path.c_str(), true));
    ASSERT_TRUE(player.Play(1, 0.8f, -1, true, false, 0.0f));
    ASSERT_TRUE(other.Play(2, 0.8f, -1, true, false, 0.0f)); // through the shared list
    player.SetMasterVolume(0.5f);
    EXPECT_EQ(ChannelVolume(1), 102);
    // Sound 2 was opened through one player but played through the other, and it keeps 204. The
    // master volume follows the player that played a sound, not the one that opened it.
    EXPECT_EQ(ChannelVolume(2), 204);
    player.SetVolume(1, 1.0f);
    // 1.0 * 0.5 * 255 is 127.5, and the fraction is dropped. ByteVolume also clamps, so 2.0 gives
    // 255 and -1.0 gives 0.
    EXPECT_EQ(ChannelVolume(1), 127);
    EXPECT_EQ(cFMODPlayer::ByteVolume(2.0f, 1.0f), 255);
    EXPECT_EQ(cFMODPlayer::ByteVolume(-1.0f, 1.0f), 0);
}

TEST_F(PlayerTest, OpeningTheSameFileAgain)
{
    std::wstring path = MakeSound("a.ogg", 1.0);
    ASSERT_TRUE(player.OpenStream(1, 0, path.c_str(), false));
    // Same id and file, in another case: kept, nothing added.
    std::wstring upper = path;
    // Replaces the last five characters, which is the whole file name only because "a.ogg" is five
    // long. The folder part keeps its case.
    upper.replace(upper.size() - 5, 5, L"A.OGG");
    EXPECT_TRUE(player.OpenStream(1, 0, upper.c_str(), false));
    EXPECT_EQ(player.GetSoundCount(), 1);
    // Same id with unique ids: refused.
    EXPECT_FALSE(player.OpenStream(1, 0, path.c_str(), true));
    EXPECT_TRUE(LogHas("cFMODPlayer", 207));
    // Another id of the same file gets its own entry, and both play at once.
    EXPECT_TRUE(player.OpenStream(2, 0, path.c_str(), false));
    EXPECT_EQ(player.GetSoundCount(), 2);
    ASSERT_TRUE(player.Play(1, 1.0f, -1, true, false, 0.0f));
    ASSERT_TRUE(player.Play(2, 1.0f, -1, true, false, 0.0f));
    EXPECT_TRUE(Sounding(&player, 1));
    EXPECT_TRUE(Sounding(&player, 2));

    EXPECT_FALSE(player.OpenStream(3, 0, nullptr, false));
    EXPECT_TRUE(LogHas("cFMODPlayer", 184));
    // A failed open must leave no entry behind, or id 3 would seem to be loaded.
    EXPECT_FALSE(player.OpenStream(3, 0, Wide(dir / "missing.ogg").c_str(), false));
    EXPECT_TRUE(LogHas("cFMODPlayer", 441));
    EXPECT_FALSE(player.HasSound(3));
}

TEST_F(PlayerTest, SeekingSamplesBySampleRateAndStreamsByMilliseconds)
{
    std::wstring path = MakeSound("low.ogg", 2.0, 22050);
    ASSERT_TRUE(player.LoadSample(1, 0, path.c_str(), true));
    ASSERT_TRUE(player.OpenStream(2, 0, path.c_str(), true));
    // Only the sample's entry carries a frequency; the stream's has 0 and a length in milliseconds
    // instead. Both ways must reach the same frame: 0.5 s at 22050 is 11025.
    EXPECT_EQ(player.FindEntry(1)->frequency, 22050);
    EXPECT_EQ(player.FindEntry(2)->frequency, 0);
    EXPECT_EQ(player.FindEntry(2)->lengthMs, 2000);
    ASSERT_TRUE(player.Play(1, 1.0f, -1, true, false, 0.5f));
    ASSERT_TRUE(player.Play(2, 1.0f, -1, true, false, 0.5f));
    EXPECT_EQ(Position(&player, 1), 11025);
    EXPECT_EQ(Position(&player, 2), 11025);
    player.Seek(2, 1.25f);
    // 1.25 s is 1250 ms, and 1250 * 22050 / 1000 = 27562.5, cut to 27562.
    EXPECT_EQ(Position(&player, 2), 27562);
    player.Rewind(1);
    EXPECT_EQ(Position(&player, 1), 0);
}

TEST_F(PlayerTest, UnloadedSoundGoesAtTheNextUpdateUnlessLoadedAgain)
{
    std::wstring path = MakeSound("a.ogg", 2.0);
    ASSERT_TRUE(player.OpenStream(1, 0, path.c_str(), false));
    ASSERT_TRUE(player.OpenStream(2, 0, path.c_str(), false));
    ASSERT_TRUE(player.Play(1, 1.0f, kFinished, true, false, 0.0f));
    // Unload only marks the entry. It stays findable until the next update, and opening the same
    // id before then takes the mark back, as happens to sound 2. The sound that does go posts no
    // finished event.
    player.Unload(1);
    player.Unload(2);
    EXPECT_TRUE(player.HasSound(1));
    ASSERT_TRUE(player.OpenStream(2, 0, path.c_str(), false)); // wanted again
    Frame();
    EXPECT_FALSE(player.HasSound(1));
    EXPECT_TRUE(player.HasSound(2));
    EXPECT_EQ(cFMODPlayer::GetFreeChannelCount(), 32);
    EXPECT_EQ(Count(kFinished), 0);
}

// A scene entered again at once loads its unique ids while the last visit's entries still
// wait for the update that releases them: the same file comes back, another one replaces it.
TEST_F(PlayerTest, AUniqueIdUnloadedThisFrameCanBeLoadedAgain)
{
    std::wstring a = MakeSound("a.ogg", 2.0);
    std::wstring b = MakeSound("b.ogg", 1.0);
    ASSERT_TRUE(player.OpenStream(1, 0, a.c_str(), true));
    ASSERT_TRUE(player.LoadSample(2, 0, a.c_str(), true));
    ASSERT_TRUE(player.Play(2, 1.0f, kFinished, true, false, 0.0f));
    player.Unload(1);
    player.Unload(2);
    EXPECT_TRUE(player.OpenStream(1, 0, a.c_str(), true));
    EXPECT_TRUE(player.LoadSample(2, 0, b.c_str(), true));
    EXPECT_FALSE(LogHas("cFMODPlayer", 207));
    EXPECT_FALSE(LogHas("cFMODPlayer", 360));
    // The entry of a.ogg under id 2 has already given way to b.ogg, before any update. The Frame
    // below then must not remove either new entry through a mark left by Unload.
    EXPECT_EQ(player.GetSoundCount(), 2);
    EXPECT_EQ(cFMODPlayer::GetFreeChannelCount(), 32); // the replaced sample stopped
    Frame();
    EXPECT_TRUE(player.HasSound(1));
    EXPECT_EQ(player.FindEntry(2)->path, b);
    EXPECT_EQ(player.GetSoundCount(), 2);
    // Still refused while the entry is wanted.
    EXPECT_FALSE(player.OpenStream(1, 0, a.c_str(), true));
    EXPECT_TRUE(LogHas("cFMODPlayer", 207));
}

TEST_F(PlayerTest, SharedListIsUpdatedOnceAndOwnListsToo)
{
    cFMODPlayer second;
    second.SetShared(true);
    cFMODPlayer own;
    EXPECT_FALSE(own.IsShared());
    std::wstring path = MakeSound("a.ogg", 0.1);
    ASSERT_TRUE(player.OpenStream(1, 0, path.c_str(), true));
    ASSERT_TRUE(own.OpenStream(1, 0, path.c_str(), true));
    EXPECT_TRUE(second.HasSound(1));
    EXPECT_EQ(own.GetSoundCount(), 1);
    ASSERT_TRUE(second.Play(1, 1.0f, kFinished, true, false, 0.0f));
    // Both sounds have id 1, so the private list's one uses kFadeEnd as its finished event to be
    // told apart. With two players on the shared list, a single kFinished shows that the list's
    // end is handled once.
    ASSERT_TRUE(own.Play(1, 1.0f, kFadeEnd, true, false, 0.0f));
    Run(0.5);
    EXPECT_EQ(Count(kFinished, 1), 1);
    EXPECT_EQ(Count(kFadeEnd, 1), 1);
}

TEST_F(PlayerTest, UpdateIntervalThinsTheUpdates)
{
    std::wstring path = MakeSound("a.ogg", 0.05);
    ASSERT_TRUE(player.OpenStream(1, 0, path.c_str(), true));
    // With an update once a second the end at 0.05 s goes unnoticed at 0.5 s and is posted by 1.1
    // s.
    player.SetUpdateInterval(1.0f);
    ASSERT_TRUE(player.Play(1, 1.0f, kFinished, true, false, 0.0f));
    Run(0.5);
    EXPECT_EQ(Count(kFinished), 0);
    Run(0.6);
    EXPECT_EQ(Count(kFinished, 1), 1);
}

} // namespace

// A WAVE file opened as a stream is loaded whole without a word about Ogg data; a file neither
// streams nor decodes says which it is in a line of its own beside the error's.
TEST_F(PlayerTest, AWaveStreamSaysNothingOfOggAndAFailedOneNamesItsFile)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool opens;
    };
    const Case cases[] = {
        {"tone.wav", testsupport::Wave({1, 1, 16, 2, 0}, 2 * 2205, true), true},
        {"cut.ogg", testsupport::MakeVorbis({}).substr(0, 200), false},
        {"text.ogg", std::string(4000, 'x'), false},
    };
    int id = 1;
    for (const Case& c : cases) {
        DataFileLines lines;
        const std::wstring path = Wide(dir.Write(c.name, c.bytes));
        EXPECT_EQ(player.OpenStream(id, 0, path.c_str(), true), c.opens) << c.name;
        const std::vector<std::string> said = lines.Take();
        if (c.opens) {
            EXPECT_EQ(said, std::vector<std::string>{}) << c.name;
        }
        // The line must begin with the message, since rfind from position 0 matches only there,
        // and must also name the file.
        const bool named = std::any_of(said.begin(), said.end(), [&](const std::string& line) {
            return line.rfind("Sound not loaded", 0) == 0 && line.find(c.name) != std::string::npos;
        });
        EXPECT_EQ(named, !c.opens) << c.name;
        // Each case needs its own id: the WAVE sound stays loaded, and with unique ids a second
        // open of its id would be refused before the file mattered.
        ++id;
    }
}
