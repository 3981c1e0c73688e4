/*
 * Exercises the sound engine as the game uses it: sounds are loaded by id, played in a category
 * such as effects or music, and stopped, faded, paused or unloaded, with time moved on by Run and
 * Frame. The engine keeps a list of what plays in each category and hands the work to that
 * category's player, so the tests compare the engine's answers with the player's entries, the
 * mixer's channels and the posted events. Volume modifiers belong to owners and multiply into the
 * players' master volumes. Tests with an active engine start it in SetUp; the others choose the
 * output or mode first, as Init acts on it.
 */
#include "SoundTestSupport.h"
#include "support/OggPages.h"

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

using namespace soundtest;

namespace {

class EngineTest : public SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        Engine().Init(cSoundEngine::kModeFMOD);
        // Without a device the engine falls back to a silent mode, where the checks on players and
        // channels would mean nothing, so the test ends here.
        ASSERT_TRUE(Engine().IsActive());
    }
};

// One category: how to play, stop and ask it, its player and its stopped event.
struct Category {
    // The five categories offer the same signatures, so a table of member pointers lets one test
    // body run for each of them.
    const char* name;
    void (cSoundEngine::*play)(int, float, float, float, int, bool);
    void (cSoundEngine::*stop)(int, float);
    bool (cSoundEngine::*isPlaying)(int) const;
    cFMODPlayer* (cSoundEngine::*player)() const;
    int stoppedEvent;
};

// Ambient sounds post EVT_SFX_STOPPED, the same event as effects; there is no ambient one in the
// table. The event alone therefore does not tell which of the two categories a sound was in.
const Category kCategories[] = {
    {"Sfx", &cSoundEngine::PlaySfx, &cSoundEngine::StopSfx, &cSoundEngine::IsSfxPlaying,
        &cSoundEngine::GetEffectsPlayer, EVT_SFX_STOPPED},
    {"Ambient", &cSoundEngine::PlayAmbient, &cSoundEngine::StopAmbient, &cSoundEngine::IsAmbientPlaying,
        &cSoundEngine::GetAmbientPlayer, EVT_SFX_STOPPED},
    {"Music", &cSoundEngine::PlayMusic, &cSoundEngine::StopMusic, &cSoundEngine::IsMusicPlaying,
        &cSoundEngine::GetMusicPlayer, EVT_MUSIC_STOPPED},
    {"SceneMusic", &cSoundEngine::PlaySceneMusic, &cSoundEngine::StopSceneMusic, &cSoundEngine::IsSceneMusicPlaying,
        &cSoundEngine::GetSceneThemePlayer, EVT_SCENE_SOUND_STOPPED},
    {"Voice", &cSoundEngine::PlayVoice, &cSoundEngine::StopVoice, &cSoundEngine::IsVoicePlaying,
        &cSoundEngine::GetVoicePlayer, EVT_VOICE_STOPPED},
};

// GoogleTest finds this by its name and argument types and uses it to print the parameter; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const Category& c, std::ostream* os)
{
    *os << c.name;
}

// Forwards each call through the member pointers of the current category. The parentheses around
// the pointer expression are required, since a call binds tighter than .* does.
class CategoryTest : public EngineTest, public ::testing::WithParamInterface<Category> {
protected:
    void Play(int id, float volume = 1.0f, float fadeIn = 0.0f, bool loop = false)
    {
        (Engine().*GetParam().play)(id, volume, fadeIn, 0.0f, 0, loop);
    }
    void Stop(int id, float fadeOut) { (Engine().*GetParam().stop)(id, fadeOut); }
    bool IsPlaying(int id) { return (Engine().*GetParam().isPlaying)(id); }
    cFMODPlayer* Player() { return (Engine().*GetParam().player)(); }
};

TEST_P(CategoryTest, EndedSoundPostsItsStoppedEventOnceAndStopPostsAtOnce)
{
    const int stopped = GetParam().stoppedEvent;
    ASSERT_TRUE(Engine().LoadSound(MakeSound("short.ogg", 0.1).c_str(), 10, false));
    ASSERT_TRUE(Engine().LoadSound(MakeSound("long.ogg", 3.0).c_str(), 11, false));
    Play(10);
    Play(11);
    EXPECT_TRUE(IsPlaying(10));
    EXPECT_TRUE(Sounding(Player(), 10));
    // Sound 10 lasts 0.1 s and ends by itself, while sound 11 with its 3 s plays on for the stop
    // below. The further run shows that the end is not posted a second time.
    Run(0.5);
    EXPECT_FALSE(IsPlaying(10));
    EXPECT_EQ(Count(stopped, 10), 1);
    Run(0.2);
    EXPECT_EQ(Count(stopped, 10), 1);

    // With no fade the event is there as soon as Stop returns, before any update. The later count
    // guards against a second one from the player's side.
    Stop(11, 0.0f);
    EXPECT_FALSE(IsPlaying(11));
    EXPECT_FALSE(Sounding(Player(), 11));
    EXPECT_EQ(Count(stopped, 11), 1);
    Run(0.5);
    EXPECT_EQ(Count(stopped, 11), 1);
}

TEST_P(CategoryTest, StopWithFadeEndsOnceEvenWhenAskedTwice)
{
    const int stopped = GetParam().stoppedEvent;
    ASSERT_TRUE(Engine().LoadSound(MakeSound("long.ogg", 3.0).c_str(), 11, false));
    Play(11, 0.8f);
    Stop(11, 0.5f);
    // Had this call replaced the running fade, the sound would be gone after 0.1 s. It is still
    // playing at 0.3 s and ends with the first fade, by 0.7 s.
    Stop(11, 0.1f); // already stopping: nothing
    EXPECT_TRUE(IsPlaying(11));
    Run(0.3);
    EXPECT_TRUE(IsPlaying(11));
    EXPECT_EQ(Count(stopped, 11), 0);
    EXPECT_LT(Player()->FindEntry(11)->volume, 0.8f);
    Run(0.4);
    EXPECT_FALSE(IsPlaying(11));
    EXPECT_FALSE(Sounding(Player(), 11));
    EXPECT_EQ(Count(stopped, 11), 1);
}

TEST_P(CategoryTest, PlayingAgainNeitherRestartsNorAddsAnEntry)
{
    ASSERT_TRUE(Engine().LoadSound(MakeSound("long.ogg", 3.0).c_str(), 11, false));
    Play(11);
    Run(0.5);
    const int64_t at = Position(Player(), 11);
    // A third of a second is a loose lower bound after a run of 0.5 s: enough to show that the
    // sound has moved, so that an unchanged position below means no restart.
    EXPECT_GT(at, kRate / 3);
    Play(11);
    EXPECT_EQ(Position(Player(), 11), at);
    // One Stop removes one entry. If the second Play had added another, the category would still
    // say that the sound plays.
    Stop(11, 0.0f);
    EXPECT_FALSE(IsPlaying(11)) << "one entry only";
}

// The last argument turns each category's name into the test's suffix. Such names must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(All, CategoryTest, ::testing::ValuesIn(kCategories),
    [](const auto& info) { return std::string(info.param.name); });

// The list of playing sounds is kept per category, so one id may be in two of them at the same
// time without the second request being taken for a repeat.
TEST_F(EngineTest, SameSoundPlaysInAnotherCategory)
{
    ASSERT_TRUE(Engine().LoadSound(MakeSound("long.ogg", 3.0).c_str(), 11, false));
    Engine().PlaySfx(11);
    Engine().PlayVoice(11);
    EXPECT_TRUE(Engine().IsSfxPlaying(11));
    EXPECT_TRUE(Engine().IsVoicePlaying(11));
}

TEST_F(EngineTest, ThirtyThirdSoundFailsAndNeverEntersThePlayingList)
{
    std::wstring path = MakeSound("long.ogg", 3.0);
    for (int id = 1; id <= 33; ++id)
        ASSERT_TRUE(Engine().LoadSound(path.c_str(), id, false)) << "a second id of one file loads too";
    for (int id = 1; id <= 32; ++id) {
        Engine().PlaySfx(id);
        ASSERT_TRUE(Sounding(Engine().GetEffectsPlayer(), id)) << id;
    }
    // All 32 channels are taken. The player refuses, and the engine must not list the sound, or it
    // would claim that 33 plays while no channel carries it.
    Engine().PlaySfx(33);
    EXPECT_TRUE(LogHas("cFMODPlayer", 125));
    EXPECT_TRUE(LogHas("cFMODPlayer", 552));
    EXPECT_FALSE(Engine().IsSfxPlaying(33));
    EXPECT_FALSE(Sounding(Engine().GetEffectsPlayer(), 33));
    // Once a channel is free again it plays.
    Engine().StopSfx(1);
    // No update lies between the stop and this call: stopping without a fade frees the channel at
    // once.
    Engine().PlaySfx(33);
    EXPECT_TRUE(Engine().IsSfxPlaying(33));
    EXPECT_TRUE(Sounding(Engine().GetEffectsPlayer(), 33));
}

TEST_F(EngineTest, LoadingRules)
{
    std::wstring a = MakeSound("a.ogg", 0.5);
    std::wstring b = MakeSound("b.ogg", 0.5);
    ASSERT_TRUE(Engine().LoadSound(a.c_str(), 1, true));
    EXPECT_TRUE(Engine().IsLoaded(1));
    EXPECT_EQ(Engine().GetSoundDuration(1), -1.0f) << "not measured while sound runs";
    // Another path under the same id: reported, the first one stays.
    Engine().LoadSound(b.c_str(), 1, false);
    EXPECT_TRUE(LogHas("cSoundEngine", 849));
    // The player still has the first path, so a clash of paths changes nothing about the sound
    // already loaded.
    EXPECT_EQ(Engine().GetEffectsPlayer()->FindEntry(1)->path, a);
    // Nothing on disk: the open fails and is reported.
    EXPECT_FALSE(Engine().LoadSound(Wide(dir / "none.ogg").c_str(), 2, false));
    EXPECT_TRUE(LogHas("cSoundEngine", 592));
    // Playing what has no path record, or what no player holds.
    Engine().PlaySfx(99);
    EXPECT_TRUE(LogHas("cSoundEngine", 1387));
    // Id 2 was asked for above but failed to open, and gets another report than id 99, which was
    // never loaded at all.
    Engine().PlayMusic(2);
    EXPECT_TRUE(LogHas("cSoundEngine", 1498));
    EXPECT_FALSE(Engine().IsMusicPlaying(2));
}

TEST_F(EngineTest, UnloadStopsTheSoundEverywhereEvenMidFade)
{
    ASSERT_TRUE(Engine().LoadSound(MakeSound("long.ogg", 3.0).c_str(), 11, false));
    Engine().PlaySfx(11);
    Engine().PlayMusic(11);
    Engine().StopSfx(11, 5.0f);
    // Effects are in the middle of a 5 s fade and music plays at full volume. Both end here and
    // post their events at once, without waiting for the fade; the player's entry itself goes only
    // at the next Frame.
    Engine().UnloadSound(11);
    EXPECT_FALSE(Engine().IsSfxPlaying(11));
    EXPECT_FALSE(Engine().IsMusicPlaying(11));
    EXPECT_EQ(Count(EVT_SFX_STOPPED, 11), 1);
    EXPECT_EQ(Count(EVT_MUSIC_STOPPED, 11), 1);
    EXPECT_EQ(Engine().GetSoundDuration(11), -1.0f);
    Frame();
    EXPECT_FALSE(Engine().IsLoaded(11));
    EXPECT_EQ(cFMODPlayer::GetFreeChannelCount(), 32);
}

TEST_F(EngineTest, SfxSoundVolumeReachesTheChannel)
{
    ASSERT_TRUE(Engine().LoadSound(MakeSound("long.ogg", 3.0).c_str(), 11, false));
    Engine().SetSfxVolume(0.5f);
    Engine().PlaySfx(11, 1.0f);
    const int channel = Engine().GetEffectsPlayer()->FindEntry(11)->channel;
    // Category, sound and modifier multiply before the fraction is dropped: 0.5 * 1.0 * 255 =
    // 127.5 gives 127, a sound volume of 0.4 gives 51, and a modifier of 0.5 on top gives 25.5, so
    // 25.
    EXPECT_EQ(plat::sound::GetVolume(channel), 127);
    Engine().SetSfxSoundVolume(11, 0.4f);
    EXPECT_EQ(plat::sound::GetVolume(channel), 51);
    Engine().AddSfxVolumeModifier(0.5f, 3);
    EXPECT_EQ(plat::sound::GetVolume(channel), 25);
}

// A category has five slots. Five halves make 1/32, the sixth modifier of 0.1 is dropped, and
// freeing owner 2's slot gives 1/16. The product reaches both the category's own player and the
// one for sound sets.
TEST_F(EngineTest, ModifiersMultiplyAndAFullCategoryTakesNoMore)
{
    Engine().SetMusicVolume(0.5f);
    for (int owner = 0; owner < 5; ++owner)
        Engine().AddMusicVolumeModifier(0.5f, owner);
    EXPECT_FLOAT_EQ(Engine().GetModifierProduct(0), 1.0f / 32);
    EXPECT_FLOAT_EQ(Engine().GetMusicPlayer()->GetMasterVolume(), 0.5f / 32);
    EXPECT_FLOAT_EQ(Engine().GetSetMusicPlayer()->GetMasterVolume(), 0.5f / 32);
    Engine().AddMusicVolumeModifier(0.1f, 9);
    EXPECT_FLOAT_EQ(Engine().GetModifierProduct(0), 1.0f / 32);
    Engine().RemoveMusicVolumeModifier(2);
    EXPECT_FLOAT_EQ(Engine().GetModifierProduct(0), 1.0f / 16);
    // An owner may hold several slots; removing frees them all.
    Engine().AddAmbientVolumeModifier(0.5f, 7);
    Engine().AddAmbientVolumeModifier(0.5f, 7);
    EXPECT_FLOAT_EQ(Engine().GetSetAmbiencePlayer()->GetMasterVolume(), 0.25f);
    Engine().RemoveAmbientVolumeModifier(7);
    EXPECT_FLOAT_EQ(Engine().GetAmbientPlayer()->GetMasterVolume(), 1.0f);
}

TEST_F(EngineTest, ModifierFadeRunsOnGameTimeAndKeepsItsEndValue)
{
    // From -1 for an owner without a modifier: from 1.0.
    Engine().FadeMusicVolumeModifier(-1.0f, 0.2f, 1.0f, 4);
    EXPECT_FLOAT_EQ(Engine().GetModifierProduct(0), 1.0f);
    Run(0.5);
    // Half way from 1.0 to 0.2 is 0.6, with some room for the length of a frame.
    EXPECT_NEAR(Engine().GetModifierProduct(0), 0.6f, 0.03f);
    Engine().AddMusicVolumeModifier(0.5f, 6);
    // The settled product takes the end value of a running fade in place of its present one: 0.2 *
    // 0.5 = 0.1, although the fade is still near 0.6.
    EXPECT_FLOAT_EQ(Engine().GetSettledModifierProduct(0), 0.1f);
    Engine().RemoveMusicVolumeModifier(6);
    // Paused game: the fade stands still.
    cTimer::SetChannelFrozen(true, 0, 0, 0);
    Run(1.0);
    EXPECT_NEAR(Engine().GetModifierProduct(0), 0.6f, 0.03f);
    cTimer::SetChannelFrozen(false, 0, 1, 0);
    // Only 0.5 s of the fade had counted before the freeze, so 0.6 s more carries it past its end.
    Run(0.6);
    EXPECT_FLOAT_EQ(Engine().GetModifierProduct(0), 0.2f);
    EXPECT_FLOAT_EQ(Engine().GetSettledModifierProduct(0), 0.2f);
    Run(0.5);
    EXPECT_FLOAT_EQ(Engine().GetModifierProduct(0), 0.2f);
    // Cancelling also works after the fade has ended, and it takes the modifier away: the product
    // goes back to 1.0 and does not stay at 0.2.
    Engine().CancelMusicVolumeFade(4);
    EXPECT_FLOAT_EQ(Engine().GetModifierProduct(0), 1.0f);
}

TEST_F(EngineTest, NewFadeOfAnOwnerReplacesItsRunningFade)
{
    Engine().FadeAmbientVolumeModifier(1.0f, 0.0f, 10.0f, 4);
    Run(1.0);
    // Starts from the present factor, about 0.9 after one of ten seconds, and climbs to 1.0. Were
    // the old fade still at work, the factor would be near 0.78 after the next run.
    Engine().FadeAmbientVolumeModifier(-1.0f, 1.0f, 1.0f, 4);
    Run(1.2);
    // A fade running beside it would still pull the factor towards 0.
    EXPECT_FLOAT_EQ(Engine().GetModifierProduct(1), 1.0f);
    Run(2.0);
    EXPECT_FLOAT_EQ(Engine().GetModifierProduct(1), 1.0f);
}

TEST_F(EngineTest, LiftingAnOwnerTakesItsHoldsOfEveryKindWithTheirFades)
{
    Engine().AddMusicVolumeModifier(0.0f, 5);
    Engine().FadeAmbientVolumeModifier(1.0f, 0.0f, 2.0f, 5);
    Engine().AddSfxVolumeModifier(0.5f, 5);
    Engine().AddVoiceVolumeModifier(0.5f, 5);
    Engine().AddMusicVolumeModifier(0.5f, 7);
    std::vector<cSoundEngine::sHold> holds;
    Engine().GetHolds(holds);
    ASSERT_EQ(holds.size(), 5u);
    // The holds come grouped by kind, music as 0 before ambience as 1. Owners 5 and 7 fill the
    // first two places, so the third is owner 5's ambience. No time has passed, so its factor is
    // still 1.0 while it settles at 0.
    EXPECT_EQ(holds[2].kind, 1);
    EXPECT_EQ(holds[2].owner, 5);
    EXPECT_TRUE(holds[2].fading);
    EXPECT_FLOAT_EQ(holds[2].factor, 1.0f);
    EXPECT_FLOAT_EQ(holds[2].settlesAt, 0.0f);
    EXPECT_TRUE(Engine().IsHolding(5));
    EXPECT_FALSE(Engine().IsGivingBack(5));

    Engine().LiftHolds(5);
    EXPECT_FALSE(Engine().IsHolding(5));
    // Owner 7's half on the music is left; only owner 5's modifiers are gone.
    EXPECT_FLOAT_EQ(Engine().GetModifierProduct(0), 0.5f);
    for (int kind = 1; kind < 4; ++kind)
        EXPECT_FLOAT_EQ(Engine().GetModifierProduct(kind), 1.0f) << cSoundEngine::KindName(kind);
    // The ambience's fade went with it: nothing pulls the factor down again.
    Run(1.0);
    EXPECT_FLOAT_EQ(Engine().GetModifierProduct(1), 1.0f);
    EXPECT_FLOAT_EQ(Engine().GetAmbientPlayer()->GetMasterVolume(), 1.0f);
    EXPECT_TRUE(Engine().IsHolding(7));
}

// One hold that does not fade to 1 is enough for the answer to be no, whatever the owner's other
// holds do. It is also no once the fades are over, though the slots stay taken.
TEST_F(EngineTest, AnOwnerGivesBackOnlyWhileEverythingItHoldsFadesToOne)
{
    Engine().AddMusicVolumeModifier(0.0f, 5);
    EXPECT_FALSE(Engine().IsGivingBack(5));
    Engine().FadeMusicVolumeModifier(0.0f, 1.0f, 0.25f, 5);
    EXPECT_TRUE(Engine().IsGivingBack(5));
    Engine().AddAmbientVolumeModifier(0.0f, 5);
    EXPECT_FALSE(Engine().IsGivingBack(5)) << "the ambience stays held";
    Engine().FadeAmbientVolumeModifier(0.0f, 1.0f, 0.25f, 5);
    EXPECT_TRUE(Engine().IsGivingBack(5));
    Run(0.5);
    // Back at 1, each still keeps its slot, and no fade runs any more.
    EXPECT_TRUE(Engine().IsHolding(5));
    EXPECT_FALSE(Engine().IsGivingBack(5));
    EXPECT_FLOAT_EQ(Engine().GetModifierProduct(0), 1.0f);
}

TEST_F(EngineTest, ZeroSecondFadeEndsAtOnceEvenWhilePaused)
{
    cTimer::SetChannelFrozen(true, 0, 0, 0);
    Engine().FadeMusicVolumeModifier(1.0f, 0.3f, 0.0f, 2);
    // Checked before any update, with the game's time frozen: the end value has to be set by the
    // call itself, since no later step would bring it.
    EXPECT_FLOAT_EQ(Engine().GetModifierProduct(0), 0.3f);
    Run(0.5);
    EXPECT_FLOAT_EQ(Engine().GetModifierProduct(0), 0.3f);
    // The freeze was made by a static call, not on an object of this test, so it is taken back
    // here.
    cTimer::SetChannelFrozen(false, 0, 1, 0);
}

TEST_F(EngineTest, GamePauseHoldsEverySoundAndResumeRestoresThem)
{
    ASSERT_TRUE(Engine().LoadSound(MakeSound("a.ogg", 3.0).c_str(), 1, false));
    ASSERT_TRUE(Engine().LoadSound(MakeSound("b.ogg", 3.0).c_str(), 2, false));
    Engine().PlaySfx(1);
    Engine().PlayVoice(2);
    Engine().GetVoicePlayer()->Pause(2); // the user's own pause
    // Despite its name this holds a playing effect too. Lifting it wakes the effect but not the
    // voice, which the user's own pause still keeps silent.
    Engine().PauseSoundSetMusic(true);
    EXPECT_FALSE(Sounding(Engine().GetEffectsPlayer(), 1));
    Engine().PauseSoundSetMusic(false);
    EXPECT_TRUE(Sounding(Engine().GetEffectsPlayer(), 1));
    EXPECT_FALSE(Sounding(Engine().GetVoicePlayer(), 2));

    Engine().PausePlayingSounds(true);
    EXPECT_FALSE(Sounding(Engine().GetEffectsPlayer(), 1));
    Run(0.5);
    // Held by the pause, the sound is silent but stays in the playing list, so nothing takes it
    // for ended and it can go on afterwards.
    EXPECT_TRUE(Engine().IsSfxPlaying(1));
    Engine().PausePlayingSounds(false);
    EXPECT_TRUE(Sounding(Engine().GetEffectsPlayer(), 1));
}

TEST_F(EngineTest, EndEventsWithoutASoundIdAreReported)
{
    // Hands the events straight to the handler, not through the queue. An id of -1 names no sound,
    // so each one is reported.
    Engine().OnEvent(EVT_SFX_ENDED, nullptr, -1);
    Engine().OnEvent(EVT_VOICE_FADED_OUT, nullptr, -1);
    EXPECT_TRUE(LogHas("cSoundEngine", 3021));
    EXPECT_TRUE(LogHas("cSoundEngine", 2971));
}

TEST_F(EngineTest, SecondInitIsReportedAndStartsAgain)
{
    Engine().SetVoiceVolume(0.25f);
    Engine().Init(cSoundEngine::kModeFMOD);
    EXPECT_TRUE(LogHas("cSoundEngine", 396));
    EXPECT_TRUE(Engine().IsActive());
    // The level was set before the second Init and is found again on the voice player after it, so
    // starting again does not reset the volumes.
    EXPECT_FLOAT_EQ(Engine().GetVoicePlayer()->GetMasterVolume(), 0.25f);
}

// Without a device the engine runs silent but keeps its books.
class SilentEngineTest : public SoundFixture {};

TEST_F(SilentEngineTest, NoDeviceGivesTheSilentModeWithMeasuredLengthsAndStoredLevels)
{
    plat::sound::SetOutput(plat::sound::Output::Unavailable);
    // The levels are set before Init as well, so the engine has to store them itself: in this mode
    // it cannot rely on a running player to remember them.
    Engine().SetMusicVolume(0.3f);
    Engine().SetAmbientVolume(0.4f);
    Engine().SetSfxVolume(0.5f);
    Engine().SetVoiceVolume(0.6f);
    Engine().Init(cSoundEngine::kModeFMOD);
    EXPECT_FALSE(Engine().IsActive());
    EXPECT_NE(Log().find("Sound:SE_NOENGINE\r\n"), std::string::npos);
    // The levels a save reads back are the player's, not 1.0.
    EXPECT_FLOAT_EQ(Engine().GetMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(Engine().GetAmbientVolume(), 0.4f);
    EXPECT_FLOAT_EQ(Engine().GetSfxVolume(), 0.5f);
    EXPECT_FLOAT_EQ(Engine().GetVoiceVolume(), 0.6f);
    Engine().SetVoiceVolume(0.7f);
    EXPECT_FLOAT_EQ(Engine().GetVoiceVolume(), 0.7f);

    std::wstring path = MakeSound("voice.ogg", 2.5);
    Engine().LoadSound(path.c_str(), 77, false, 1);
    // The length is measured here, whereas an active engine answers -1. Nothing is loaded for
    // playing, so IsLoaded stays false and PlayVoice lists nothing.
    EXPECT_NEAR(Engine().GetSoundDuration(77), 2.5f, 0.0005f);
    EXPECT_FALSE(Engine().IsLoaded(77));
    Engine().PlayVoice(77);
    EXPECT_FALSE(Engine().IsVoicePlaying(77));
    cSoundSet set(77, -1, -1, -1, -1, -1, -1, -1, -1, 106000);
    // With no device a sound set does not become the current one, and no event is posted for a
    // voice that was never heard.
    Engine().PlaySoundSet(&set);
    EXPECT_EQ(Engine().GetCurrentSoundSet(), nullptr);
    Frame();
    EXPECT_TRUE(Events().empty());

    // A scene's unload and its next visit's load: no second path under one id.
    Engine().UnloadSound(77);
    Engine().LoadSound(path.c_str(), 77, false, 1);
    EXPECT_FALSE(LogHas("cSoundEngine", 849));
    EXPECT_NEAR(Engine().GetSoundDuration(77), 2.5f, 0.0005f);
}

// Without a device a voice's length is read from its pages: a skeleton head whose presentation
// time is 2^60 over -1 is ignored, the voice as long as without it; a rate of 2^32 - 1 and a last
// granule position of 2^60 give the long time they say, in float seconds.
TEST_F(SilentEngineTest, NoDeviceMeasuresAVoiceWhoseHeadsHoldExtremeValues)
{
    plat::sound::SetOutput(plat::sound::Output::Unavailable);
    Engine().Init(cSoundEngine::kModeFMOD);
    ASSERT_FALSE(Engine().IsActive());
    testsupport::VorbisSpec spec;
    // Twice the rate in frames gives 2 s, the length expected below in spite of the added head.
    spec.frames = 2 * spec.rate;
    const std::string voice = testsupport::MakeVorbis(spec);
    const std::string skeleton = testsupport::WithSkeletonHead(voice, int64_t(1) << 60, -1);
    EXPECT_TRUE(Engine().LoadSound(Wide(dir.Write("skeleton.ogg", skeleton)).c_str(), 77, false, 1));
    EXPECT_NEAR(Engine().GetSoundDuration(77), 2.0f, 0.0005f);

    const std::string rate =
        testsupport::WithLastGranule(testsupport::WithFirstPageLE32(voice, 12, UINT32_MAX), int64_t(1) << 60);
    EXPECT_TRUE(Engine().LoadSound(Wide(dir.Write("rate.ogg", rate)).c_str(), 78, false, 1));
    // 2^60 / (2^32 - 1) is about 268435456.06. Floats of this size lie 16 to 32 apart, so the
    // margin of 100 covers a few rounding steps.
    EXPECT_NEAR(Engine().GetSoundDuration(78), 268435456.062f, 100.0f);
}

TEST_F(SilentEngineTest, ModeZeroStartsNothing)
{
    Engine().Init(cSoundEngine::kModeNone);
    EXPECT_FALSE(Engine().IsActive());
    EXPECT_FALSE(plat::sound::IsInitialised());
    // In this mode no players are made, so a caller has to expect a null pointer here.
    EXPECT_EQ(Engine().GetEffectsPlayer(), nullptr);
}

TEST_F(SilentEngineTest, RealDeviceStartsTheEngine)
{
    // The final 0 keeps a driver already set in the environment. It has to be set before Init,
    // because SDL looks at it when it opens the audio device.
    setenv("SDL_AUDIODRIVER", "dummy", 0); // headless machines have no sound card
    plat::sound::SetOutput(plat::sound::Output::Device);
    Engine().Init(cSoundEngine::kModeFMOD);
    ASSERT_TRUE(Engine().IsActive()) << "the dummy audio driver opens a device";
    EXPECT_NE(Log().find("Sound:SE_FMOD\r\n"), std::string::npos);
    ASSERT_TRUE(Engine().LoadSound(MakeSound("a.ogg", 1.0).c_str(), 5, false));
    Engine().PlayAmbient(5, 0.5f, 0.2f, 0.0f, 0, true);
    EXPECT_TRUE(Engine().IsAmbientPlaying(5));
    // Called while a looping ambience plays. Afterwards the mixer is closed and the playing list
    // empty, and IsAmbientPlaying may still be asked.
    Engine().Shutdown();
    EXPECT_FALSE(Engine().IsActive());
    EXPECT_FALSE(plat::sound::IsInitialised());
    EXPECT_FALSE(Engine().IsAmbientPlaying(5));
}

} // namespace
