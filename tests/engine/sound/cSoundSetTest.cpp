/*
 * Plays sound sets, lists of music tracks with an ambience and sometimes an intro, through the
 * engine and checks which sounds are heard as time runs. A test loads short sounds under number
 * ids, fills in a parameter record by key, builds a set from those ids and the key, and hands it
 * to PlaySoundSet or QueueSoundSet. Run then moves time on, and the two players, the current set
 * and the collected events show the result. The parameter records are shared between tests, so
 * SetUp puts them back to defaults first.
 */
#include "SoundTestSupport.h"

#include <algorithm>
#include <random>
#include <ostream>
#include <set>

using namespace soundtest;

namespace {

class SoundSetTest : public SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        Engine().Init(cSoundEngine::kModeFMOD);
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test goes on with an
        // engine that did not start.
        ASSERT_TRUE(Engine().IsActive());
        // The records live for the whole run: start each test from the defaults.
        for (int key = 106000; key <= 106004; ++key) {
            // Looks up with Find rather than Get because Find creates nothing: a key that no test
            // has asked for yet stays without a record.
            if (cSoundSetParams* p = FindSoundSetParams(key)) {
                *p = cSoundSetParams{};
                // The assignment above overwrites the key too, so it has to be put back.
                p->key = key;
            }
        }
    }

    // The file name comes from the id, so an id stands for one sound within a test. A failed
    // ASSERT here leaves only this helper, and the calling test carries on.
    void Load(int id, double seconds)
    {
        ASSERT_TRUE(Engine().LoadSound(MakeSound("s" + std::to_string(id) + ".ogg", seconds).c_str(), id, false, 1));
    }

    cFMODPlayer* Music() { return Engine().GetSetMusicPlayer(); }
    cFMODPlayer* Ambience() { return Engine().GetSetAmbiencePlayer(); }
    // Needs a current set, as the pointer is dereferenced unchecked. Where a set may have gone,
    // the tests assert GetCurrentSoundSet() first.
    const cSoundSet& Current() { return *Engine().GetCurrentSoundSet(); }
    // Gives the sound id of the current track, not its slot, or -1 while no slot is chosen, as
    // during a start delay or in a set without tracks.
    int CurrentTrack() { return Current().currentIndex < 0 ? -1 : Current().tracks[Current().currentIndex]; }

    // Track ids in the order they ended by themselves.
    std::vector<int> EndedTracks()
    {
        std::vector<int> ids;
        for (auto& e : Events())
            if (e.id == EVT_SOUNDSET_TRACK_ENDED)
                ids.push_back(e.param);
        return ids;
    }
};

TEST_F(SoundSetTest, ParameterRecordsByKey)
{
    cSoundSetParams* a = GetSoundSetParams(106001);
    EXPECT_EQ(a->key, 106001);
    EXPECT_EQ(a->startDelay, 0.0f);
    EXPECT_EQ(a->ambienceVolume, 1.0f);
    // Asking again for the same key must return the same record, since sets keep a pointer to it.
    EXPECT_EQ(GetSoundSetParams(106001), a);
    cSoundSetParams* b = GetSoundSetParams(106004);
    EXPECT_EQ(GetDefaultSoundSetParams(), b);
    EXPECT_EQ(FindSoundSetParams(555), nullptr);

    // The arguments are eight track slots, the ambience, the record key and, where given, an
    // intro. A slot of -1 is empty.
    cSoundSet known(1, 2, -1, -1, -1, -1, -1, -1, 10, 106001);
    EXPECT_EQ(known.params, a);
    EXPECT_EQ(known.shuffle, true);
    EXPECT_EQ(known.lastPick, -1);
    EXPECT_EQ(known.intro, -1);
    // The message with this number must appear for the unknown key below and not for the known
    // one, so the order of the two sets matters.
    EXPECT_FALSE(LogHas("cSoundEngine", 177));
    cSoundSet unknown(1, -1, -1, -1, -1, -1, -1, -1, -1, 555);
    EXPECT_EQ(unknown.params, nullptr);
    EXPECT_TRUE(LogHas("cSoundEngine", 177));
    EXPECT_EQ(FindSoundSetParams(555), nullptr) << "the lookup creates nothing";

    // Playing a set without a record uses the defaults instead of failing.
    Load(1, 1.0);
    Engine().PlaySoundSet(&unknown);
    EXPECT_TRUE(Sounding(Music(), 1));
}

TEST_F(SoundSetTest, SameTracksAndAmbienceKeepPlayingWithoutRestart)
{
    for (int id : {1, 2, 3})
        Load(id, 3.0);
    Load(10, 1.0);
    cSoundSetParams* p = GetSoundSetParams(106000);
    p->ambienceVolume = 0.5f;
    cSoundSetParams* q = GetSoundSetParams(106001);
    q->ambienceVolume = 0.9f;
    q->ambienceFadeIn = 0.5f;

    cSoundSet a(1, 2, 3, -1, -1, -1, -1, -1, 10, 106000);
    Engine().PlaySoundSet(&a);
    const int track = CurrentTrack();
    ASSERT_TRUE(Sounding(Music(), track));
    ASSERT_TRUE(Sounding(Ambience(), 10));
    EXPECT_FLOAT_EQ(Ambience()->FindEntry(10)->volume, 0.5f);
    Run(0.5);
    const int64_t trackAt = Position(Music(), track);
    const int64_t ambienceAt = Position(Ambience(), 10);
    // Half a second of play must have moved the track well on. Without this the equal positions
    // below could also hold for a track that restarted at 0.
    EXPECT_GT(trackAt, kRate / 3);

    // Same tracks and ambience, but another record: the set takes over the new parameters while
    // the sounds run on from where they are.
    cSoundSet again(1, 2, 3, -1, -1, -1, -1, -1, 10, 106001);
    Engine().PlaySoundSet(&again);
    EXPECT_EQ(CurrentTrack(), track);
    EXPECT_EQ(Position(Music(), track), trackAt);
    EXPECT_EQ(Position(Ambience(), 10), ambienceAt);
    EXPECT_EQ(Current().params, q);
    // 0.6 s covers the new record's ambience fade of 0.5 s, so the volume must have arrived at
    // 0.9. With 1.1 s played in total, the 3 s track cannot have ended.
    Run(0.6);
    // Only the ambience's volume moves, to the new record's.
    EXPECT_TRUE(Sounding(Music(), track));
    EXPECT_GT(Position(Music(), track), trackAt);
    EXPECT_NEAR(Ambience()->FindEntry(10)->volume, 0.9f, 0.001f);
    EXPECT_EQ(Count(EVT_SOUNDSET_TRACK_ENDED), 0);
}

TEST_F(SoundSetTest, ShuffleNeverStartsARoundWithTheLastTrackOfThePrevious)
{
    for (int id : {1, 2, 3})
        Load(id, 0.05);
    GetSoundSetParams(106000);
    // The generator sits behind a shared pointer so that copies of the lambda draw from one
    // sequence, and the fixed seed makes the shuffle repeatable. The mask keeps values within 0 to
    // 32767.
    auto rng = std::make_shared<std::mt19937>(1234);
    plat::SetRandomSource([rng] { return static_cast<int>((*rng)() & 0x7fff); });
    // The empty slots between the tracks must be skipped, not played as silence or counted as
    // tracks.
    cSoundSet set(1, -1, 2, -1, 3, -1, -1, -1, -1, 106000);
    Engine().PlaySoundSet(&set);
    Run(4.0);
    std::vector<int> order = EndedTracks();
    // At 0.05 s each, 4 s has room for at most about 80 plays. Asking for 30 allows for time lost
    // between tracks and still covers many changes of round.
    ASSERT_GE(order.size(), 30u);
    for (size_t i = 1; i < order.size(); ++i)
        ASSERT_NE(order[i], order[i - 1]) << "at play " << i;
    // The first round plays every track once.
    EXPECT_EQ(std::set<int>(order.begin(), order.begin() + 3), (std::set<int>{1, 2, 3}));
}

TEST_F(SoundSetTest, OrderedSetWrapsAndASingleTrackRepeats)
{
    Load(1, 0.05);
    Load(2, 0.05);
    GetSoundSetParams(106000);
    // The order follows the slots, not the ids: slot 1 holds track 2 and slot 3 holds track 1, so
    // the plays run 2, 1, 2, 1.
    cSoundSet ordered(-1, 2, -1, 1, -1, -1, -1, -1, -1, 106000);
    ordered.shuffle = false;
    // With no set current, a queued set has to start by itself.
    Engine().QueueSoundSet(&ordered);
    Run(0.5);
    std::vector<int> order = EndedTracks();
    ASSERT_GE(order.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(order[i], i % 2 ? 1 : 2);

    Engine().StopSoundSet();
    // Drops the ordered set's events, as its track 2 would otherwise fail the check on the single
    // track.
    Events().clear();
    // Shuffle is on by default, and its rule against repeats must give way when the set has just
    // one track.
    cSoundSet single(1, -1, -1, -1, -1, -1, -1, -1, -1, 106000);
    Engine().PlaySoundSet(&single);
    Run(0.5);
    order = EndedTracks();
    ASSERT_GE(order.size(), 3u);
    EXPECT_TRUE(std::all_of(order.begin(), order.end(), [](int id) { return id == 1; }));
}

TEST_F(SoundSetTest, GapWaitsBetweenTracks)
{
    Load(1, 0.1);
    cSoundSetParams* p = GetSoundSetParams(106000);
    p->gap = 0.5f;
    cSoundSet set(1, -1, -1, -1, -1, -1, -1, -1, -1, 106000);
    Engine().PlaySoundSet(&set);
    // The track ends at 0.1 s and the gap lasts until about 0.6 s, so 0.3 s lies in the silence
    // and 0.7 s, after the next Run, in the second play.
    Run(0.3);
    EXPECT_EQ(Count(EVT_SOUNDSET_TRACK_ENDED), 1);
    EXPECT_FALSE(Sounding(Music(), 1));
    Run(0.4);
    EXPECT_TRUE(Sounding(Music(), 1));
}

// How the second set is handed over while the first fades out.
enum class Handover { Queue, Play };

// GoogleTest finds this by argument-dependent lookup and prints the word instead of the raw bytes
// of the enum.
void PrintTo(Handover h, std::ostream* os)
{
    *os << (h == Handover::Queue ? "queued" : "played");
}

// SoundSetTest is a plain fixture, so the parameter support is mixed in; each TEST_P body runs
// once per Handover value.
class StopFadeTest : public SoundSetTest, public ::testing::WithParamInterface<Handover> {};

TEST_P(StopFadeTest, StopFadesOutRemovesTheSetAndTheNextStartsAfterItsDelay)
{
    for (int id : {1, 2, 3, 4})
        Load(id, 3.0);
    Load(10, 1.0);
    Load(11, 1.0);
    cSoundSetParams* p = GetSoundSetParams(106000);
    p->fadeOut = 0.4f;
    cSoundSetParams* q = GetSoundSetParams(106001);
    q->startDelay = 0.5f;

    cSoundSet a(1, 2, -1, -1, -1, -1, -1, -1, 10, 106000);
    Engine().PlaySoundSet(&a);
    const int oldTrack = CurrentTrack();
    Run(0.2);
    Engine().StopSoundSet();
    EXPECT_TRUE(Current().stopping);
    cSoundSet b(3, 4, -1, -1, -1, -1, -1, -1, 11, 106001);
    if (GetParam() == Handover::Queue)
        Engine().QueueSoundSet(&b);
    else
        Engine().PlaySoundSet(&b);
    // Taken after the handover: while the old set fades, neither way of handing over may replace
    // it.
    const cSoundSet* old = Engine().GetCurrentSoundSet();

    Run(0.2);
    EXPECT_EQ(Engine().GetCurrentSoundSet(), old);
    EXPECT_TRUE(Sounding(Music(), oldTrack));
    // Half of the 0.4 s fade is over, so volumes that began at 1 must have dropped clearly, yet
    // the track is still heard.
    EXPECT_LT(Music()->FindEntry(oldTrack)->volume, 0.75f);
    EXPECT_LT(Ambience()->FindEntry(10)->volume, 0.75f);
    EXPECT_FALSE(Sounding(Ambience(), 11));

    Run(0.25); // the fade is over: the old set goes, the queued one comes
    EXPECT_FALSE(Sounding(Music(), oldTrack));
    EXPECT_FALSE(Sounding(Ambience(), 10));
    ASSERT_NE(Engine().GetCurrentSoundSet(), nullptr);
    EXPECT_EQ(Engine().GetQueuedSoundSet(), nullptr);
    EXPECT_EQ(Current().tracks[0], 3);
    EXPECT_FALSE(Current().stopping);
    EXPECT_TRUE(Sounding(Ambience(), 11));
    // The start delay holds back the tracks only; the new ambience already sounds.
    EXPECT_EQ(CurrentTrack(), -1) << "the start delay runs";

    // The delay of 0.5 s begins when the old set goes, about 0.4 s after the stop. At 0.75 s it
    // still runs, and at 1.05 s it is over.
    Run(0.3);
    EXPECT_EQ(CurrentTrack(), -1);
    Run(0.3);
    ASSERT_NE(CurrentTrack(), -1);
    EXPECT_TRUE(Sounding(Music(), CurrentTrack()));
    // The old set's removal, long due, took nothing of the new one.
    Run(0.5);
    ASSERT_NE(Engine().GetCurrentSoundSet(), nullptr);
    EXPECT_TRUE(Sounding(Music(), CurrentTrack()));
    EXPECT_FALSE(LogHas("cSoundEngine", 2487));
}

INSTANTIATE_TEST_SUITE_P(All, StopFadeTest, ::testing::Values(Handover::Queue, Handover::Play),
    [](const auto& info) { return std::string(info.param == Handover::Queue ? "Queue" : "Play"); });

TEST_F(SoundSetTest, StopWithoutFadeRemovesAtOnce)
{
    Load(1, 3.0);
    Load(10, 1.0);
    GetSoundSetParams(106000);
    cSoundSet a(1, -1, -1, -1, -1, -1, -1, -1, 10, 106000);
    Engine().PlaySoundSet(&a);
    Engine().StopSoundSet();
    // No Run comes between stop and check: without a fade the set and its sounds must be gone when
    // the call returns.
    EXPECT_EQ(Engine().GetCurrentSoundSet(), nullptr);
    EXPECT_FALSE(Sounding(Music(), 1));
    EXPECT_FALSE(Sounding(Ambience(), 10));
    // Stopping with no current set must be harmless and leave this log message.
    Engine().StopSoundSet();
    EXPECT_TRUE(LogHas("cSoundEngine", 3653));
}

TEST_F(SoundSetTest, NewTracksCutOverAndTheAmbienceCrossFades)
{
    for (int id : {1, 2})
        Load(id, 3.0);
    Load(10, 1.0);
    Load(11, 1.0);
    cSoundSetParams* p = GetSoundSetParams(106000);
    p->ambienceFadeIn = 0.2f;
    p->ambienceVolume = 0.6f;
    cSoundSetParams* q = GetSoundSetParams(106001);
    q->ambienceFadeIn = 1.0f;
    q->ambienceVolume = 0.3f;
    q->trackFadeIn[0] = 0.5f;

    cSoundSet a(1, -1, -1, -1, -1, -1, -1, -1, 10, 106000);
    Engine().PlaySoundSet(&a);
    Run(0.5);
    cSoundSet b(2, -1, -1, -1, -1, -1, -1, -1, 11, 106001);
    Engine().PlaySoundSet(&b);
    EXPECT_FALSE(Sounding(Music(), 1)) << "cut, not faded";
    EXPECT_TRUE(Sounding(Music(), 2));
    EXPECT_FLOAT_EQ(Music()->FindEntry(2)->volume, 0.0f) << "the new slot's fade-in";
    // During the change crossAmbience holds the incoming id and ambience the outgoing one. The
    // incoming id moves to ambience when the fade ends.
    EXPECT_EQ(Current().crossAmbience, 11);
    EXPECT_EQ(Current().ambience, 10);

    Run(0.5);
    EXPECT_NEAR(Music()->FindEntry(2)->volume, 1.0f, 0.05f);
    // The old ambience fades out over the new set's time; the new one fades in with the
    // record the set held when the change began.
    EXPECT_TRUE(Sounding(Ambience(), 10));
    // Halfway through the new record's 1 s the old ambience has gone from 0.6 to 0.3. That this
    // equals the new record's ambienceVolume is a coincidence; the new ambience stands at 0.6, the
    // first record's volume.
    EXPECT_NEAR(Ambience()->FindEntry(10)->volume, 0.3f, 0.05f);
    EXPECT_NEAR(Ambience()->FindEntry(11)->volume, 0.6f, 0.001f);
    Run(0.6);
    EXPECT_FALSE(Sounding(Ambience(), 10));
    EXPECT_TRUE(Sounding(Ambience(), 11));
    EXPECT_EQ(Current().ambience, 11);
    EXPECT_EQ(Current().crossAmbience, -1);
}

TEST_F(SoundSetTest, PlayingIntroGoesOnAndTheNewTracksFollowIt)
{
    Load(1, 3.0);
    Load(2, 3.0);
    Load(20, 0.3);
    GetSoundSetParams(106000);
    // The last argument is the intro, which plays before the first track.
    cSoundSet a(1, -1, -1, -1, -1, -1, -1, -1, -1, 106000, 20);
    Engine().PlaySoundSet(&a);
    EXPECT_TRUE(Sounding(Music(), 20));
    EXPECT_FALSE(Sounding(Music(), 1));
    Run(0.1);
    cSoundSet b(2, -1, -1, -1, -1, -1, -1, -1, -1, 106000);
    Engine().PlaySoundSet(&b);
    EXPECT_TRUE(Sounding(Music(), 20));
    // The intro lasts 0.3 s and 0.4 s have now run, so track 2 follows it and track 1 is never
    // heard.
    Run(0.3);
    EXPECT_FALSE(Sounding(Music(), 20));
    EXPECT_TRUE(Sounding(Music(), 2));
    EXPECT_FALSE(Sounding(Music(), 1));
}

TEST_F(SoundSetTest, SameTracksCutAnIntroThatIsNotKept)
{
    Load(1, 3.0);
    Load(20, 3.0);
    GetSoundSetParams(106000);
    cSoundSet a(1, -1, -1, -1, -1, -1, -1, -1, -1, 106000, 20);
    Engine().PlaySoundSet(&a);
    Run(0.1);
    cSoundSet b(1, -1, -1, -1, -1, -1, -1, -1, -1, 106000);
    Engine().PlaySoundSet(&b);
    // Unlike with new tracks, where a running intro plays out, the same track list without the
    // intro cuts it and starts the track within the call.
    EXPECT_FALSE(Sounding(Music(), 20));
    EXPECT_TRUE(Sounding(Music(), 1));
}

TEST_F(SoundSetTest, SetWithoutTracksPlaysOnlyItsAmbience)
{
    Load(10, 0.2);
    GetSoundSetParams(106000);
    cSoundSet a(-1, -1, -1, -1, -1, -1, -1, -1, 10, 106000);
    Engine().PlaySoundSet(&a);
    // Five times the length of the ambience, so it is heard at the end only if it loops.
    Run(1.0);
    EXPECT_TRUE(Sounding(Ambience(), 10)) << "the ambience loops";
    EXPECT_EQ(CurrentTrack(), -1);
    EXPECT_EQ(Count(EVT_SOUNDSET_TRACK_ENDED), 0);
}

TEST_F(SoundSetTest, GamePauseHoldsTheSetAndItsStartDelay)
{
    Load(1, 3.0);
    cSoundSetParams* p = GetSoundSetParams(106000);
    p->startDelay = 0.5f;
    cSoundSet a(1, -1, -1, -1, -1, -1, -1, -1, -1, 106000);
    Engine().PlaySoundSet(&a);
    Engine().PauseSoundSetMusic(true);
    cTimer::SetChannelFrozen(true, 0, 0, 0);
    // Twice the start delay passes while frozen; if it counted, the track would have begun.
    Run(1.0);
    EXPECT_FALSE(Music()->HoldsChannel(1));
    cTimer::SetChannelFrozen(false, 0, 1, 0);
    Engine().PauseSoundSetMusic(false);
    // Long enough for the full 0.5 s delay, even if none of it had passed before the pause.
    Run(0.6);
    EXPECT_TRUE(Sounding(Music(), 1));
}

} // namespace
