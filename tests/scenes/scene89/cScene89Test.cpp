/*
 * Plays scene 89 against a hand-built set of windows, texts and sounds, and checks what the player
 * would see, hear, collect and find again on a later visit. A test first fills the profile with
 * scene bits and found, used or held items, then enters the scene, because the scene builds its
 * state from that profile. After that it clicks spots, posts step events and runs frames, and
 * reads the outcome from the windows, the event queue, the event recorder and the scene's getters.
 * The recorder keeps collecting until it is cleared, so tests clear it just before the action
 * whose events they count. Loops over several cases leave the scene after each one, and take a new
 * profile where the earlier case would change the next.
 */
#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HintAnswer.h"
#include "support/scenekit/HudStandIns.h"

#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cFMODPlayer.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/cSoundEntry.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene89/cScene89.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene89;

// Window group 0 is the location itself and groups 1 to 3 are its close-ups; component ids are
// looked up within one of these groups.
constexpr int kLocation = SceneGroupId(89, 0);
constexpr int kShelter = SceneGroupId(89, 1);
constexpr int kMechanism = SceneGroupId(89, 2);
constexpr int kTunnel = SceneGroupId(89, 3);
// Event ids that ask for a change of scene. The tests look for them in the recorder and never load
// the target scene.
constexpr int kGotoScene87 = 107703;
constexpr int kGotoScene90 = 107712;
constexpr int kGotoScene94 = 107724;
constexpr double kStep = 1.0 / 60.0; // the fixture's frame

// Adds the assets of scene 89 to the shared fixture, and helpers that do the HUD's share of the
// work, such as showing and hiding close-up groups.
class cScene89Test : public HandBuiltSceneTest<cScene89> {
protected:
    // The base set-up has to run first, since the pictures, texts and the two dialogue ids are
    // added to what it creates. Sound is left out here; tests that listen call WithSound.
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/CE/scene89/");
        WriteTexts();
        Dialogues().Add(S::kFeyDialogueId);
        Dialogues().Add(S::kJaneLine);
    }
    // Writes the scene's texts as UTF-16 little-endian: the byte order mark FF FE, then two bytes
    // per character. Each value is a short word of its own, so LastText tells which text was
    // shown.
    void WriteTexts()
    {
        std::string bytes = "\xFF\xFE";
        for (const std::string line :
             {"hint0=lock", "hint1=ice", "hint2=chain", "hint3=vane", "hint_tower=tower", "jane0=jane"})
            for (char ch : line + "\r\n") {
                // The low byte goes first and a zero high byte follows, so 'l' becomes 6C 00. This
                // holds for plain ASCII only; other characters would need a real conversion.
                bytes += ch;
                bytes += '\0';
            }
        Tree().Write("data/CE/scene89/text.txt", bytes);
    }
    // Opens the sound engine and writes tones for the effects and the two voice files. Tests call
    // it before EnterScene. The two folder spellings differ in letter case, which matters on a
    // case-sensitive file system.
    void WithSound()
    {
        OpenSound();
        WriteTones("data/ce/Scene89/", {578, 579, 580, 581, 582, 583, 584, 585, 586, 587});
        WriteTones("data/CE/scene89/", {"video_fey.ogg", "video_jane.ogg"});
    }
    // A new player: no bits, nothing found.
    void FreshProfile()
    {
        // The old builder is destroyed before the new one is made on the same folder. A plain
        // assignment would construct the new one while the old one still existed. References
        // returned earlier by Seen or Profile are dead after this.
        m_profile.reset();
        m_profile = std::make_unique<ProfileBuilder>(m_tree / "profiles/");
    }
    // A later visit: the fey has spoken.
    ProfileBuilder& Seen() { return Profile().Bit(89, S::kBitFeyTalked); }
    // Shifts bit n of the interest mask down to the lowest place and reads it: with a mask of 6,
    // interest 2 gives 6 >> 2 = 1, so true, and interest 0 gives false.
    bool Interest(int n) { return (Profile().Get().GetSceneRecord(89).map_sceneDiscoveredInterests >> n) & 1; }
    bool Playing(int sound) { return cSoundEngine::Instance().IsSfxPlaying(sound); }
    // The volume of a playing effect; -1 when it is not playing.
    float Volume(int sound)
    {
        // An entry may be found for a sound that is no longer playing, so both conditions are
        // checked. The -1 lies outside the range of volumes and cannot be mistaken for a muted
        // sound.
        const cSoundEntry* entry = cSoundEngine::Instance().GetEffectsPlayer()->FindEntry(sound);
        return entry && Playing(sound) ? entry->volume : -1.0f;
    }
    iGUIComponent* At(int id) { return Component(kLocation, id); }
    // Opens a close-up as the HUD does after the click on its location spot.
    void Open(int spot, int group)
    {
        // The click alone makes the scene ask for the close-up. Showing the group is done by hand
        // here, and the frame lets the steps that follow the opening run.
        Click(kLocation, spot);
        Gui().ShowGroup(group, false, false);
        Frame(kStep);
    }
    // The scene hears of the close before the group is hidden, and then gets one frame, which also
    // re-arms spots that wait for the next frame. The close event names no group, so this works
    // even when the close-up was never opened.
    void Close(int group)
    {
        Post(EVT_ZOOM_CLOSE);
        Gui().HideGroup(group);
        Frame(kStep);
    }
    // The held object on an item target, as the HUD hands it over; -1: nothing held.
    void Use(int group, int id, int item)
    {
        // The held item must be set before the click, because the scene decides on the click what
        // the object does. The frame run here counts towards the timings measured afterwards.
        Profile().Held(item);
        Click(group, id);
        Frame(kStep);
    }
    // Counts the collect events since the last clear that carry this very window. It compares
    // pointers, so the scene must still be loaded; after LeaveScene the tests use the recorder's
    // plain count.
    int CollectedFrom(int group, int id)
    {
        int n = 0;
        for (const sRecordedEvent& e : Recorder().All())
            n += e.id == EVT_COLLECT_ITEM && e.data == Component(group, id);
        return n;
    }
    // Counts the live queued events with this id. Null data means any data, so the helper cannot
    // ask for events that carry a null pointer.
    int Pending(int id, const void* data = nullptr)
    {
        int n = 0;
        cEventQueue::Instance().ForEachLivePending(
            [&](const sPendingEvent& e) { n += e.id == id && (!data || e.data == data); });
        return n;
    }
    // Seconds of frames until done() holds, or -1 after the limit.
    double SecondsUntil(const std::function<bool()>& done, double limit) { return RunUntilTrue(done, limit); }
};

// --- The sky ---

TEST_F(cScene89Test, TheSkyIsFullAtOnceAndCloudsLaunchOnlyFromTheFreeQueue)
{
    Seen();
    EnterScene();
    // Seventy launches on sixty windows: all of them fly, spread along their paths.
    EXPECT_EQ(m_scene.GetFreeCloudCount(), 0);
    // Elapsed time along the path stands for a cloud's position; the values are gathered here to
    // be compared once sorted.
    std::vector<float> progress;
    for (int id = S::kFirstCloud; id < S::kFirstCloud + S::kCloudCount; ++id) {
        cGUITransform* t = TransformOf(At(id));
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->IsMovingAlongBezier()) << id;
        progress.push_back(t->GetMoveTimer()->GetElapsed());
    }
    // Sorting brings equal values next to each other, so adjacent_find reaching the end proves
    // that no two clouds share a position. The smallest value above zero shows that each cloud is
    // already under way.
    std::sort(progress.begin(), progress.end());
    EXPECT_GT(progress.front(), 0.0f);
    EXPECT_EQ(std::adjacent_find(progress.begin(), progress.end()), progress.end()) << "clouds start apart";
    // A flight queues its own landing event. One landing per window means that the ten launches
    // beyond the sixty windows queued nothing.
    EXPECT_EQ(Pending(Step(S::kCloudLanded)), S::kCloudCount);
    // The launches go on with parameters that outlive Start.
    EXPECT_EQ(Pending(Step(S::kCloudLaunch)), 1);
    // Matching the address of the scene's own parameters shows that the queued event points into
    // the scene object and not at a local variable.
    EXPECT_EQ(Pending(Step(S::kCloudLaunch), &m_scene.GetCloudParams()), 1);
    EXPECT_FLOAT_EQ(m_scene.GetCloudParams().timeScale, 11.0f);

    // The snow: 306 flakes from window 185 on.
    EXPECT_EQ(m_scene.GetSnowfall().GetParticleCount(), 306);
    EXPECT_NE(At(S::kFirstSnow), nullptr);
    // The last of 306 flakes is window 185 + 305 = 490, and 491 must not exist.
    EXPECT_NE(At(S::kFirstSnow + 305), nullptr);
    EXPECT_EQ(At(S::kFirstSnow + 306), nullptr);

    // With every window in flight a launch does nothing.
    m_scene.LaunchCloud(0.0f);
    EXPECT_EQ(Pending(Step(S::kCloudLanded)), S::kCloudCount);

    // Landed windows come back in the order they landed.
    iGUIComponent* first = At(S::kFirstCloud + 7);
    iGUIComponent* second = At(S::kFirstCloud + 3);
    // These landings are posted by hand, so the landings queued at the real launch stay pending.
    // The counts further down include them.
    Post(Step(S::kCloudLanded), first);
    Post(Step(S::kCloudLanded), second);
    EXPECT_EQ(m_scene.GetFreeCloudCount(), 2);
    m_scene.LaunchCloud(0.0f);
    EXPECT_EQ(m_scene.GetFreeCloudCount(), 1);
    // The window that landed first flies again: its old landing plus the new one make 2. The
    // second window still has its old one alone, which proves first in, first out.
    EXPECT_EQ(Pending(Step(S::kCloudLanded), first), 2);
    EXPECT_EQ(Pending(Step(S::kCloudLanded), second), 1);
    // A launch with progress 0 starts at the beginning of its path, unlike the clouds spread out
    // on entering.
    EXPECT_NEAR(TransformOf(first)->GetMoveTimer()->GetElapsed(), 0.0f, 1e-6f);
}

TEST_F(cScene89Test, ANewCloudSetsOutEveryOneToTwoSeconds)
{
    Seen();
    EnterScene();
    Recorder().Clear();
    // With gaps of at most 2.2 seconds, 40 seconds hold at least 40 / 2.2 = 18 whole gaps, hence
    // the lower limit of 18 launches below.
    Run(40.0);
    std::vector<int> frames;
    for (const sRecordedEvent& e : Recorder().All())
        if (e.id == Step(S::kCloudLaunch))
            frames.push_back(e.frame);
    ASSERT_GE(frames.size(), 18u);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const double gap = (frames[i] - frames[i - 1]) * kStep;
        // The allowed gap is 1.1 to 2.2 seconds. Launches are seen on whole frames, so the limits
        // are widened by two frames at both ends.
        EXPECT_GE(gap, 1.1 - 2 * kStep) << i;
        EXPECT_LE(gap, 2.2 + 2 * kStep) << i;
    }
}

TEST_F(cScene89Test, LightningNeverRepeatsAPatternAndTakesTheThunderInTurn)
{
    WithSound();
    Seen();
    EnterScene();
    EXPECT_EQ(Pending(Step(S::kLightning)), 1);
    // Removes the lightning the scene has planned for itself, so that the ones posted in the loop
    // are the only ones that advance the pattern and the thunder counter.
    cEventQueue::Instance().CancelPending(Step(S::kLightning));

    // The stored pattern starts at 0 and already counts as the last one, so the first lightning
    // may not be pattern 0 either.
    int last = m_scene.GetLastPattern();
    EXPECT_EQ(last, 0);
    bool sawFive = false;
    for (int round = 0; round < 1000; ++round) {
        // The three thunders take turns: rounds 0, 1, 2 use the first, second and third, and round
        // 3 starts again with the first.
        const int thunder = S::kThunderFirst + round % 3;
        EXPECT_EQ(S::kThunderFirst + m_scene.GetThunderCounter(), thunder);
        // Silences the three thunders first. Otherwise one still sounding from an earlier round
        // could pass for the one expected now.
        for (int id = S::kThunderFirst; id < S::kThunderFirst + 3; ++id)
            cSoundEngine::Instance().StopSfx(id, 0.0f);
        Post(Step(S::kLightning));
        ASSERT_TRUE(Playing(thunder)) << round;
        const int pattern = m_scene.GetLastPattern();
        ASSERT_NE(pattern, last) << round;
        ASSERT_GE(pattern, 0);
        ASSERT_LE(pattern, 5);
        // Pattern 5 is the way out when a 4 would follow a 4, so the pattern before it must have
        // been 4.
        if (pattern == 5) {
            EXPECT_EQ(last, 4) << "five only replaces a repeated four";
            sawFive = true;
        }
        last = pattern;
        // Each lightning queues the next one. It is cancelled at once so that no extra lightning
        // gets in between the rounds.
        cEventQueue::Instance().CancelPending(Step(S::kLightning));
        // The recorder would otherwise keep the events of a thousand rounds; nothing in this loop
        // reads them.
        if (round % 50 == 0)
            Recorder().Clear();
    }
    // Without a single 5 in the thousand rounds the check inside the loop would never have run, so
    // the test insists on having seen one.
    EXPECT_TRUE(sawFive);
}

TEST_F(cScene89Test, ThunderIsQuietWhileACloseUpTakesInputAndTheLightsFlashBack)
{
    WithSound();
    Seen();
    EnterScene();
    // The planned lightning is cancelled here, and again after each posted one, so the first
    // thunder is surely the one heard next and the second belongs to the close-up.
    cEventQueue::Instance().CancelPending(Step(S::kLightning));
    Post(Step(S::kLightning));
    cEventQueue::Instance().CancelPending(Step(S::kLightning));
    EXPECT_NEAR(Volume(S::kThunderFirst), 1.0f, 1e-4f);
    Run(2.0);
    Open(S::kShelterSpot, kShelter);
    Post(Step(S::kLightning));
    cEventQueue::Instance().CancelPending(Step(S::kLightning));
    // The counter has moved on, so this is the second thunder. With the close-up open it plays at
    // a fifth of the volume it has in the location.
    EXPECT_NEAR(Volume(S::kThunderFirst + 1), 0.2f, 1e-4f);
    // Every light rises and goes dark again by itself.
    Run(2.0);
    // Walks the light windows by id and relies on their ids being consecutive.
    for (int id = S::kLightRight; id <= S::kLight1 + 3; ++id)
        EXPECT_NEAR(Alpha(kLocation, id), 0.0f, 1e-3f) << id;
}

// --- The shelter ---

TEST_F(cScene89Test, TheKeyOpensTheBagAndTheNippersSparkleWhenItIsOpen)
{
    WithSound();
    Seen().Found(S::kBagRingKey);
    EnterScene();
    Open(S::kShelterSpot, kShelter);
    EXPECT_TRUE(Interest(S::kInterestShelter));
    // Cleared after the close-up is open, so that the sparkle found below comes from the opening
    // of the bag.
    Recorder().Clear();
    Use(kShelter, S::kLockSpot, S::kBagRingKey);
    EXPECT_TRUE(Playing(S::kKeySound));
    EXPECT_TRUE(Bit(S::kBitBagOpen));
    EXPECT_TRUE(Recorder().Saw(EVT_USE_HELD_ITEM));
    EXPECT_FALSE(Enabled(kShelter, S::kLockSpot));
    EXPECT_TRUE(Visible(kShelter, S::kKeyInLock));
    const double armed = SecondsUntil([&] { return Enabled(kShelter, S::kNippers); }, 4.0);
    // The bag takes 2.35 seconds from the click. Use has already run one frame, so about 2.333
    // seconds remain, give or take two frames.
    EXPECT_NEAR(armed, 2.35 - kStep, 2 * kStep);
    EXPECT_TRUE(Visible(kShelter, S::kBagOpened));
    EXPECT_TRUE(Visible(kLocation, S::kFarBagOpen));
    EXPECT_TRUE(Visible(kLocation, S::kFarNippers));
    bool sparkled = false;
    // Other sparkles may be recorded as well, so the payload's target decides: it must be the
    // nippers' window.
    for (const sRecordedEvent& e : Recorder().All())
        if (e.id == EVT_SHOW_SPARKLE && e.Payload<cSparkleInfo>())
            sparkled |= e.Payload<cSparkleInfo>()->target == Component(kShelter, S::kNippers);
    EXPECT_TRUE(sparkled);
}

TEST_F(cScene89Test, TheLockAndTheIceAnswerWrongOrMissingObjects)
{
    WithSound();
    // One row per wrong attempt. The ice makes a noise for the bare hand alone; with a wrong
    // object in hand it just shows its text, and the lock is silent in both cases.
    struct sCase {
        int spot;
        int held;
        int sound; // -1: silent
        const wchar_t* text;
    } cases[] = {
        {S::kLockSpot, -1, -1, L"lock"},
        {S::kLockSpot, S::kGasBurner, -1, L"lock"},
        {S::kIceSpot, -1, S::kIceSound, L"ice"},
        {S::kIceSpot, S::kBagRingKey, -1, L"ice"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.spot) + " with " + std::to_string(c.held));
        // The profile is kept from case to case, so an object found earlier stays found. What
        // counts for the answer is the held object, which Use sets anew.
        Seen();
        if (c.held >= 0)
            Profile().Found(c.held);
        EnterScene();
        Open(S::kShelterSpot, kShelter);
        Recorder().Clear();
        Use(kShelter, c.spot, c.held);
        EXPECT_EQ(LastText(), c.text);
        // Compares two truths: the ice sound must play in the one row that names it and be silent
        // in the other three.
        EXPECT_EQ(Playing(S::kIceSound), c.sound == S::kIceSound);
        EXPECT_FALSE(Playing(S::kKeySound));
        EXPECT_FALSE(Playing(S::kBurnerSound));
        EXPECT_FALSE(Recorder().Saw(EVT_USE_HELD_ITEM));
        EXPECT_FALSE(Bit(S::kBitBagOpen));
        EXPECT_FALSE(Bit(S::kBitIceMelted));
        LeaveScene();
        // A tone still sounding from the third case would make the fourth, which expects silence,
        // fail.
        cSoundEngine::Instance().StopSfx(S::kIceSound, 0.0f);
    }
}

TEST_F(cScene89Test, TheBurnerMeltsTheIceAndTheFishCanBeTakenAfterFourAndAHalfSeconds)
{
    WithSound();
    Seen().Found(S::kGasBurner);
    EnterScene();
    Open(S::kShelterSpot, kShelter);
    Use(kShelter, S::kIceSpot, S::kGasBurner);
    EXPECT_TRUE(Playing(S::kBurnerSound));
    EXPECT_TRUE(Bit(S::kBitIceMelted));
    EXPECT_FALSE(Enabled(kShelter, S::kIceSpot));
    // The flame is checked one frame after the one run by Use.
    Frame(kStep);
    EXPECT_TRUE(m_scene.IsBurnerLit());
    Run(0.7);
    iParticleEmitter* steam = Component(kShelter, S::kSteam)->AsParticleEmitter();
    ASSERT_NE(steam, nullptr);
    EXPECT_TRUE(steam->IsStarted());
    EXPECT_FALSE(Enabled(kShelter, S::kFish));
    const double takeable = SecondsUntil([&] { return Enabled(kShelter, S::kFish); }, 6.0);
    // Adds up the time since the click: two single frames, the 0.7 seconds run above and the
    // measured rest. For a total of 4.5 seconds the rest is about 3.77.
    EXPECT_NEAR(0.7 + 2 * kStep + takeable, 4.5, 3 * kStep);
    EXPECT_FALSE(steam->IsStarted());
    EXPECT_NEAR(Alpha(kShelter, S::kIceOverFish), 0.0f, 1e-3f);
    // The flame outlasts the moment the fish is freed by a little, so it is checked after another
    // 0.2 seconds.
    Run(0.2);
    EXPECT_FALSE(m_scene.IsBurnerLit());
    EXPECT_NEAR(Alpha(kShelter, S::kBurner), 0.0f, 1e-3f);
}

TEST_F(cScene89Test, TheThirdPickUpInAnyOrderClosesTheShelterForGood)
{
    // Three orders are enough for each object to be first, second and last once.
    const int orders[][3] = {{S::kNippers, S::kCompass, S::kFish},
                             {S::kFish, S::kNippers, S::kCompass},
                             {S::kCompass, S::kFish, S::kNippers}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order[0]);
        // With the bag open and the ice melted the three objects can be taken without first
        // playing those steps.
        Seen().Bit(89, S::kBitBagOpen).Bit(89, S::kBitIceMelted);
        EnterScene();
        Open(S::kShelterSpot, kShelter);
        for (int i = 0; i < 3; ++i) {
            // Cleared before each pick-up, so the counts and the close event belong to this object
            // alone.
            Recorder().Clear();
            Click(kShelter, order[i]);
            Frame(kStep);
            EXPECT_EQ(CollectedFrom(kShelter, order[i]), 1) << i;
            EXPECT_FALSE(Enabled(kShelter, order[i])) << i;
            // The first two pick-ups leave the close-up open and its location spot enabled; the
            // third one closes the former and disables the latter.
            EXPECT_EQ(Recorder().Saw(EVT_ZOOM_CLOSE), i == 2) << i;
            EXPECT_EQ(Enabled(kLocation, S::kShelterSpot), i < 2) << i;
        }
        for (int id : {S::kFarNippers, S::kFarCompass, S::kFarFish})
            EXPECT_FALSE(Visible(kLocation, id)) << id;
        EXPECT_FALSE(Interest(S::kInterestShelter));
        EXPECT_TRUE(Bit(S::kBitNippersTaken) && Bit(S::kBitCompassTaken) && Bit(S::kBitFishTaken));
        LeaveScene();
        // The taken bits are now saved in the profile. Without a new one the next order would find
        // nothing left to take.
        FreshProfile();
    }
}

// --- The mechanism ---

TEST_F(cScene89Test, TheVaneStartsTheMechanismAndTheCompartmentLeadsToTheLinkPuzzle)
{
    WithSound();
    Seen().Found(S::kVane);
    EnterScene();
    Open(S::kMechanismSpot, kMechanism);
    EXPECT_TRUE(Interest(S::kInterestMechanism));
    // While the close-up is open and the vane is missing, the running noise plays at full volume.
    EXPECT_NEAR(Volume(S::kRunningSound), 1.0f, 1e-4f);
    Recorder().Clear();
    Use(kMechanism, S::kVaneSpot, S::kVane);
    EXPECT_TRUE(Playing(S::kVaneSound));
    EXPECT_TRUE(Bit(S::kBitVaneIn));
    EXPECT_TRUE(Recorder().Saw(EVT_USE_HELD_ITEM));
    EXPECT_TRUE(m_scene.IsMechanismRunning());
    EXPECT_FALSE(Enabled(kMechanism, S::kVaneSpot));
    HearSoundEvents();
    RunWithSound(0.3);
    EXPECT_FALSE(Playing(S::kRunningSound)) << "the running noise fades out";
    EXPECT_FALSE(Enabled(kMechanism, S::kCompartmentSpot));
    const double open = SecondsUntil([&] { return Enabled(kMechanism, S::kCompartmentSpot); }, 3.0);
    // The start-up takes 2.4 seconds in all. The frame run by Use is not added here; the tolerance
    // of three frames covers it.
    EXPECT_NEAR(0.3 + open, 2.4, 3 * kStep);
    EXPECT_FALSE(m_scene.IsMechanismRunning());
    // The location spot changes its click event from opening the close-up to leading to the
    // puzzle.
    EXPECT_EQ(At(S::kMechanismSpot)->GetClickEvent(0.0f, 0.0f), Step(S::kToPuzzle));
    // Leaves time for the far view to blend from the idle paddle to the spinning ones before the
    // alphas are read.
    Run(1.0);
    for (int id : {S::kFarCompartmentOpen, S::kFarEnergyDisk, S::kPaddlesSpinning})
        EXPECT_TRUE(Visible(kLocation, id)) << id;
    EXPECT_NEAR(Alpha(kLocation, S::kPaddlesSpinning), 1.0f, 1e-3f);
    EXPECT_NEAR(Alpha(kLocation, S::kPaddleIdle), 0.0f, 1e-3f);
    EXPECT_TRUE(TransformOf(Component(kMechanism, S::kSphere1))->IsRotatingAboutPivot());
    EXPECT_TRUE(TransformOf(Component(kMechanism, S::kRunningWing1))->IsRotatingAboutPivot());
    EXPECT_FALSE(Visible(kMechanism, S::kSpareShadow));

    Recorder().Clear();
    Click(kMechanism, S::kCompartmentSpot);
    EXPECT_TRUE(Recorder().Saw(kGotoScene94));
    // The location's spot now leads to the puzzle too; the close-up opened again stays quiet.
    Close(kMechanism);
    Recorder().Clear();
    Click(kLocation, S::kMechanismSpot);
    EXPECT_TRUE(Recorder().Saw(kGotoScene94));
    // The spot no longer sends this step, so it is posted directly to show that the noise stays
    // off even then.
    Post(Step(S::kMechanismClick));
    EXPECT_FALSE(Playing(S::kRunningSound));
}

TEST_F(cScene89Test, ClosingTheMechanismDuringItsStartUpShowsTheFinalStateAtOnce)
{
    WithSound();
    Seen().Found(S::kVane);
    EnterScene();
    // The running noise drops whenever a close-up closes and comes back with the mechanism.
    Open(S::kMechanismSpot, kMechanism);
    Close(kMechanism);
    // Closing does not stop the noise but lowers it to 0.02, so it can return to full volume when
    // the close-up opens again.
    EXPECT_NEAR(Volume(S::kRunningSound), 0.02f, 1e-4f);
    Open(S::kMechanismSpot, kMechanism);
    EXPECT_NEAR(Volume(S::kRunningSound), 1.0f, 1e-4f);
    Use(kMechanism, S::kVaneSpot, S::kVane);
    // Only a little of the 2.4 second start-up has passed at the close, so the far view cannot
    // have reached its end by itself.
    Run(0.1);
    Close(kMechanism);
    EXPECT_EQ(At(S::kMechanismSpot)->GetClickEvent(0.0f, 0.0f), Step(S::kToPuzzle));
    // The close finishes the far view alone. Inside the close-up the compartment still waits for
    // its own steps.
    EXPECT_FALSE(Enabled(kMechanism, S::kCompartmentSpot));
    EXPECT_NEAR(Alpha(kLocation, S::kPaddleIdle), 0.0f, 1e-3f);
    for (int id : {S::kFarCompartmentOpen, S::kFarEnergyDisk, S::kPaddlesSpinning}) {
        EXPECT_TRUE(Visible(kLocation, id)) << id;
        EXPECT_NEAR(Alpha(kLocation, id), 1.0f, 1e-3f) << id;
    }
    // The steps finish behind the closed close-up.
    Run(2.5);
    EXPECT_TRUE(Enabled(kMechanism, S::kCompartmentSpot));
}

TEST_F(cScene89Test, TheVaneSpotAnswersOtherObjectsWithItsText)
{
    // Covers the bare hand, -1, and a wrong object; both get the same text and change nothing.
    for (int held : {-1, S::kNippers}) {
        SCOPED_TRACE(held);
        Seen();
        if (held >= 0)
            Profile().Found(held);
        EnterScene();
        Open(S::kMechanismSpot, kMechanism);
        Recorder().Clear();
        Use(kMechanism, S::kVaneSpot, held);
        EXPECT_EQ(LastText(), L"vane");
        EXPECT_FALSE(Bit(S::kBitVaneIn));
        EXPECT_FALSE(m_scene.IsMechanismRunning());
        LeaveScene();
    }
}

// --- The tunnel ---

TEST_F(cScene89Test, TheNippersCutTheChainAndTheGateOpensOnTheNextBackPress)
{
    WithSound();
    Seen().Found(S::kNippers);
    EnterScene();
    Open(S::kTunnelSpot, kTunnel);
    EXPECT_TRUE(Interest(S::kInterestTunnel));
    Recorder().Clear();
    Use(kTunnel, S::kChainSpot, S::kNippers);
    EXPECT_TRUE(Playing(S::kNippersSound));
    EXPECT_TRUE(Bit(S::kBitChainCut));
    EXPECT_TRUE(Recorder().Saw(EVT_USE_HELD_ITEM));
    // Scene 90 is put on the map at the cut itself, before the chain has fallen and before the
    // gate opens.
    EXPECT_TRUE(Profile().Get().GetSceneRecord(90).IsOnMap()) << "scene 90 on the map";
    EXPECT_FALSE(Interest(S::kInterestTunnel));
    EXPECT_TRUE(m_scene.IsChainCutting());
    // A back press before the chain has fallen opens nothing.
    Post(EVT_BACK);
    EXPECT_TRUE(Visible(kLocation, S::kGateClosed));
    const double given = SecondsUntil([&] { return CollectedFrom(kTunnel, S::kChain) > 0; }, 8.0);
    // The chain is handed out 5.6 seconds after the click; kStep adds the frame that Use has
    // already run.
    EXPECT_NEAR(kStep + given, 5.6, 3 * kStep);
    // The hand-out ends the cut but leaves the gate closed: it is now pending and waits for the
    // back press.
    EXPECT_TRUE(m_scene.IsGatePending());
    EXPECT_FALSE(m_scene.IsChainCutting());
    EXPECT_FALSE(Visible(kLocation, S::kChainOnGate));
    EXPECT_TRUE(Visible(kLocation, S::kGateClosed));

    Recorder().Clear();
    // The press is handled before Post returns, so the gate's new state can be checked without
    // running a frame.
    Post(EVT_BACK);
    EXPECT_FALSE(m_scene.IsGatePending());
    EXPECT_FALSE(Visible(kLocation, S::kGateClosed));
    EXPECT_NEAR(Alpha(kLocation, S::kGateOpened), 1.0f, 1e-4f);
    iGUIComponent* exit = At(S::kTunnelSpot);
    EXPECT_EQ(exit->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_NORTHEAST);
    EXPECT_EQ(exit->GetClickEvent(0.0f, 0.0f), Step(S::kThroughGate));
    EXPECT_FALSE(exit->IsEnabled()) << "re-armed only in the next frame";
    // Close runs the one frame that the exit needs to be enabled again.
    Close(kTunnel);
    EXPECT_TRUE(exit->IsEnabled());
    Run(0.3);
    EXPECT_TRUE(Enabled(kTunnel, S::kWayThrough));
    Recorder().Clear();
    Click(kLocation, S::kTunnelSpot);
    EXPECT_TRUE(Recorder().Saw(kGotoScene90));
}

TEST_F(cScene89Test, ClosingTheTunnelMidCutGivesTheChainAtOnce)
{
    WithSound();
    Seen().Found(S::kNippers);
    EnterScene();
    Open(S::kTunnelSpot, kTunnel);
    Use(kTunnel, S::kChainSpot, S::kNippers);
    // Well inside the 5.6 second cut, so the hand-out below can come from the close alone.
    Run(1.0);
    Recorder().Clear();
    Close(kTunnel);
    EXPECT_EQ(CollectedFrom(kTunnel, S::kChain), 1);
    EXPECT_FALSE(Visible(kLocation, S::kChainOnGate));
    EXPECT_TRUE(m_scene.IsGatePending());
    // The close must also cancel the queued steps of the cut; left in the queue they would hand
    // the chain out again.
    EXPECT_EQ(Pending(Step(S::kCutting)) + Pending(Step(S::kChainFalls)), 0);
    // Six seconds reach past the normal end of the cut, so a leftover hand-out would show up as a
    // second event.
    Run(6.0);
    EXPECT_EQ(CollectedFrom(kTunnel, S::kChain), 1) << "the fall is skipped";
    Post(EVT_BACK);
    Frame(kStep);
    EXPECT_NEAR(Alpha(kLocation, S::kGateOpened), 1.0f, 1e-4f);
    EXPECT_TRUE(Enabled(kLocation, S::kTunnelSpot));
}

// The chain falls into the bag at the cut's end: a leave at any moment before, the cut's or the
// replay's on a later visit, hands it out at once, and only once.
TEST_F(cScene89Test, LeavingMidCutGivesTheChainAtOnceAndOnce)
{
    // The recorder only notes events. This listener acts on the collect event as the HUD would,
    // which the checks of the found chain below rely on.
    cEventQueue::Instance().AddListener(&CollectAsTheHudDoes);
    const struct {
        const char* name;
        bool replay;
        double leaveAt;
    } cases[] = {
        {"one frame into the cut", false, kStep},
        {"mid-cut", false, 1.0},
        {"as the chain falls", false, 4.0},
        {"before the replay hands it out", true, 0.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshProfile();
        Seen().Found(S::kNippers);
        // With the cut saved and the chain not found, entering the scene replays the hand-out, so
        // the nippers need not be used.
        if (c.replay)
            Profile().Bit(89, S::kBitChainCut);
        EnterScene();
        if (!c.replay) {
            Open(S::kTunnelSpot, kTunnel);
            Use(kTunnel, S::kChainSpot, S::kNippers);
        }
        Run(c.leaveAt);
        Recorder().Clear();
        // A precondition of the case: the chain must not have been given before the leave, or the
        // count below would prove nothing.
        ASSERT_FALSE(Profile().Get().IsItemFound(S::kChain));
        LeaveScene();
        EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
        EXPECT_TRUE(Profile().Get().IsItemFound(S::kChain));
        EXPECT_TRUE(Bit(S::kBitChainCut));
        // The second visit finds the chain both cut and taken. One second is longer than the
        // half-second replay delay, and the count, not cleared since the leave, must stay at 1.
        EnterScene();
        Run(1.0);
        EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
        LeaveScene();
    }
}

TEST_F(cScene89Test, TheChainAnswersOtherObjectsWithItsText)
{
    WithSound();
    for (int held : {-1, S::kVane}) {
        SCOPED_TRACE(held);
        Seen();
        if (held >= 0)
            Profile().Found(held);
        EnterScene();
        Open(S::kTunnelSpot, kTunnel);
        Use(kTunnel, S::kChainSpot, held);
        EXPECT_EQ(LastText(), L"chain");
        // The chain rattles for the bare hand, while a wrong object gets the text without the
        // sound.
        EXPECT_EQ(Playing(S::kChainSound), held < 0);
        EXPECT_FALSE(Playing(S::kNippersSound));
        EXPECT_FALSE(Bit(S::kBitChainCut));
        LeaveScene();
        cSoundEngine::Instance().StopSfx(S::kChainSound, 0.0f);
    }
}

// --- Visits ---

TEST_F(cScene89Test, TheFeySpeaksOnTheFirstVisitOnlyAndJaneRemarksOnTheShelterOnce)
{
    WithSound();
    // Seen is not called, so the profile is new and this counts as the first visit.
    EnterScene();
    EXPECT_TRUE(Bit(S::kBitFeyTalked));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kFeyDialogueId));
    const sRecordedEvent* avatar = Recorder().Last(EVT_DIALOG_AVATAR);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->param, S::kFeyDialogueId);
    EXPECT_NE(m_scene.GetFeyVideo(), nullptr);
    Open(S::kShelterSpot, kShelter);
    // The remark is saved a moment after the shelter opens, not with the click: the bit is still
    // clear after the first frame and set within the next 0.3 seconds.
    EXPECT_FALSE(Bit(S::kBitJaneRemarked));
    Run(0.3);
    EXPECT_TRUE(Bit(S::kBitJaneRemarked));
    LeaveScene();

    Recorder().Clear();
    // The same profile is used again, so the bit saved on the first visit must keep the fey from
    // speaking and its video from being made.
    EnterScene();
    EXPECT_EQ(m_scene.GetFeyVideo(), nullptr);
    EXPECT_EQ(At(S::kFeyVideo), nullptr);
    EXPECT_FALSE(Recorder().Saw(EVT_DIALOG_AVATAR));
}

TEST_F(cScene89Test, ALaterVisitFindsTheBagOpenWithTheNippersWaiting)
{
    Seen().Found(S::kBagRingKey);
    EnterScene();
    Open(S::kShelterSpot, kShelter);
    Use(kShelter, S::kLockSpot, S::kBagRingKey);
    // Longer than the 2.35 seconds the bag needs to open, so the visit ends with the nippers ready
    // but not taken.
    Run(3.0);
    LeaveScene();
    Frame(kStep); // cancelled steps leave the queue with its next update
    EXPECT_TRUE(NothingOfTheScenePending());

    Recorder().Clear();
    EnterScene();
    EXPECT_TRUE(Visible(kShelter, S::kBagOpened));
    EXPECT_TRUE(Visible(kShelter, S::kBagNippers));
    EXPECT_TRUE(Visible(kShelter, S::kKeyInLock));
    EXPECT_TRUE(Enabled(kShelter, S::kNippers));
    EXPECT_FALSE(Enabled(kShelter, S::kLockSpot));
    EXPECT_TRUE(Visible(kLocation, S::kFarNippers));
    // The sparkle has to be shown anew on this visit, as the recorder was cleared before entering.
    bool sparkled = false;
    for (const sRecordedEvent& e : Recorder().All())
        if (e.id == EVT_SHOW_SPARKLE && e.Payload<cSparkleInfo>())
            sparkled |= e.Payload<cSparkleInfo>()->target == Component(kShelter, S::kNippers);
    EXPECT_TRUE(sparkled);
    EXPECT_FALSE(Recorder().Saw(EVT_COLLECT_ITEM));
}

// Everything done: the state comes back at once, silently, with nothing handed out.
TEST_F(cScene89Test, AVisitAfterEverythingRebuildsTheFinalStateQuietly)
{
    WithSound();
    // Sets the scene's bits from 0 up to the vane's, so the loop depends on that bit staying the
    // last one.
    for (int bit = 0; bit <= S::kBitVaneIn; ++bit)
        Profile().Bit(89, bit);
    for (int item : {S::kNippers, S::kCompass, S::kFish, S::kChain, S::kBagRingKey, S::kGasBurner, S::kVane})
        Profile().Found(item);
    for (int item : {S::kBagRingKey, S::kGasBurner, S::kVane, S::kNippers})
        Profile().Used(item);
    EnterScene();
    // Right after entering, none of the scene's effects may play, the thunders included.
    for (int sound = S::kThunderFirst; sound <= S::kVaneSound; ++sound)
        EXPECT_FALSE(Playing(sound)) << sound;
    EXPECT_FALSE(Recorder().Saw(EVT_COLLECT_ITEM));
    EXPECT_FALSE(Recorder().Saw(EVT_USE_HELD_ITEM));
    EXPECT_FALSE(Recorder().Saw(EVT_ZOOM_CLOSE));
    // The shelter: bag open, everything taken, the ice gone.
    EXPECT_TRUE(Visible(kLocation, S::kFarBagOpen));
    for (int id : {S::kFarNippers, S::kFarCompass, S::kFarFish})
        EXPECT_FALSE(Visible(kLocation, id)) << id;
    EXPECT_FALSE(Enabled(kLocation, S::kShelterSpot));
    EXPECT_NEAR(Alpha(kShelter, S::kIceOverFish), 0.0f, 1e-4f);
    EXPECT_FALSE(m_scene.IsBurnerLit());
    // The gate: open, its spot the exit to scene 90.
    EXPECT_FALSE(Visible(kLocation, S::kGateClosed));
    EXPECT_FALSE(Visible(kLocation, S::kChainOnGate));
    EXPECT_NEAR(Alpha(kLocation, S::kGateOpened), 1.0f, 1e-4f);
    EXPECT_EQ(At(S::kTunnelSpot)->GetClickEvent(0.0f, 0.0f), Step(S::kThroughGate));
    EXPECT_EQ(At(S::kTunnelSpot)->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_NORTHEAST);
    // The mechanism: spinning, the compartment open.
    EXPECT_TRUE(Visible(kLocation, S::kFarCompartmentOpen));
    EXPECT_NEAR(Alpha(kLocation, S::kPaddlesSpinning), 1.0f, 1e-4f);
    EXPECT_NEAR(Alpha(kLocation, S::kPaddleIdle), 0.0f, 1e-4f);
    EXPECT_TRUE(Enabled(kMechanism, S::kCompartmentSpot));
    // The mechanism has been started, but its spot stays enabled until the energy disk is found.
    EXPECT_TRUE(Enabled(kLocation, S::kMechanismSpot)) << "the disk is still to be found";
    EXPECT_TRUE(TransformOf(Component(kMechanism, S::kSphere2))->IsRotatingAboutPivot());
    // The exit through the gate is enabled in the frame after entering, so it is checked only now.
    Frame(kStep);
    EXPECT_TRUE(Enabled(kLocation, S::kTunnelSpot));
    Run(1.0);
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 0);
    // The range starts at the key sound this time and leaves out the thunder, since lightning goes
    // on by itself and may strike during the second just run.
    for (int sound = S::kKeySound; sound <= S::kVaneSound; ++sound)
        EXPECT_FALSE(Playing(sound)) << sound;
    LeaveScene();

    // With the energy disk found the way to the mechanism closes.
    Profile().Found(S::kEnergyDisk);
    // The interest is set by hand first, so that its absence after entering shows that the scene
    // cleared it.
    Profile().Get().GetSceneRecord(89).SetMapInterest(S::kInterestMechanism);
    EnterScene();
    EXPECT_FALSE(Enabled(kLocation, S::kMechanismSpot));
    EXPECT_FALSE(Visible(kLocation, S::kFarEnergyDisk));
    EXPECT_FALSE(Interest(S::kInterestMechanism));
}

TEST_F(cScene89Test, AChainNeverTakenIsHandedOutHalfASecondIntoTheVisit)
{
    Seen().Bit(89, S::kBitChainCut);
    EnterScene();
    EXPECT_EQ(CollectedFrom(kTunnel, S::kChain), 0);
    EXPECT_TRUE(m_scene.IsChainCutting()) << "the replayed fall leaves the cut open";
    // The two runs lie on either side of the half second: nothing yet at 0.4 seconds, the chain at
    // 0.6.
    Run(0.4);
    EXPECT_EQ(CollectedFrom(kTunnel, S::kChain), 0);
    Run(0.2);
    EXPECT_EQ(CollectedFrom(kTunnel, S::kChain), 1);
}

TEST_F(cScene89Test, HintsPointAtWhatIsLeftInOrder)
{
    // One row gives the open view, the changes to the profile and the hint expected for them.
    struct sCase {
        const char* name;
        int view; // 0 location, else the close-up's group
        std::function<void(ProfileBuilder&)> profile;
        sHintAnswer answer;
    };
    // Brings the profile to the point where nothing is left to do in the shelter. It returns the
    // builder so that a case can chain what follows; the nippers are found but not used, so the
    // chain comes next.
    const auto done = [](ProfileBuilder& p) -> ProfileBuilder& {
        return p.Found(S::kCompass)
            .Found(S::kNippers)
            .Found(S::kFish)
            .Found(S::kBagRingKey)
            .Used(S::kBagRingKey)
            .Found(S::kGasBurner)
            .Used(S::kGasBurner);
    };
    // The location rows move forward in the story: using the nippers sends the hint from the
    // tunnel to the mechanism, using the vane keeps it there for the disk, and finding the disk
    // ends the hints. Progress is given through found and used objects, with no scene bits beyond
    // the one from Seen.
    const sCase cases[] = {
        {"compass left", 0, [](ProfileBuilder&) {}, HintKeptOn(kLocation, S::kShelterSpot)},
        {"key in the bag", 0, [](ProfileBuilder& p) { p.Found(S::kCompass).Found(S::kBagRingKey); },
         HintKeptOn(kLocation, S::kShelterSpot)},
        {"nippers for the chain", 0, [&](ProfileBuilder& p) { done(p); }, HintKeptOn(kLocation, S::kTunnelSpot)},
        {"vane for the mechanism", 0, [&](ProfileBuilder& p) { done(p).Used(S::kNippers).Found(S::kVane); },
         HintKeptOn(kLocation, S::kMechanismSpot)},
        {"disk still to find", 0, [&](ProfileBuilder& p) { done(p).Used(S::kNippers).Found(S::kVane).Used(S::kVane); },
         HintKeptOn(kLocation, S::kMechanismSpot)},
        {"all done", 0,
         [&](ProfileBuilder& p) { done(p).Used(S::kNippers).Found(S::kVane).Used(S::kVane).Found(S::kEnergyDisk); },
         NoHint(89)},
        {"shelter: compass", kShelter, [](ProfileBuilder&) {}, HintOn(kShelter, S::kCompass)},
        {"shelter: key", kShelter, [](ProfileBuilder& p) { p.Found(S::kCompass).Found(S::kBagRingKey); },
         HintOn(kShelter, S::kLockSpot)},
        {"shelter: burner", kShelter, [](ProfileBuilder& p) { p.Found(S::kCompass).Found(S::kGasBurner); },
         HintOn(kShelter, S::kIceSpot)},
        {"shelter: nippers", kShelter,
         [](ProfileBuilder& p) { p.Found(S::kCompass).Found(S::kBagRingKey).Used(S::kBagRingKey); },
         HintOn(kShelter, S::kLockSpot)},
        {"shelter: fish", kShelter,
         [](ProfileBuilder& p) { p.Found(S::kCompass).Found(S::kGasBurner).Used(S::kGasBurner); },
         HintOn(kShelter, S::kFish)},
        {"tunnel: nippers", kTunnel, [&](ProfileBuilder& p) { done(p); }, HintOn(kTunnel, S::kChainSpot)},
        {"tunnel: nothing", kTunnel, [](ProfileBuilder&) {}, NoHint(89)},
        {"mechanism: vane", kMechanism, [](ProfileBuilder& p) { p.Found(S::kVane); }, HintAt(-0.1511f, 0.2624f)},
        {"mechanism: disk", kMechanism, [](ProfileBuilder& p) { p.Found(S::kVane).Used(S::kVane); },
         HintOn(kMechanism, S::kCompartmentSpot)},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.profile(Seen());
        EnterScene();
        // The group is shown directly, without a click on its spot, so the close-up can be tested
        // even in a state where its spot may be disabled.
        if (c.view != 0)
            Gui().ShowGroup(c.view, false, false);
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        ExpectHintAnswer(Recorder(), c.answer);
        if (c.view != 0)
            Gui().HideGroup(c.view);
        LeaveScene();
        // The found and used objects of one case would change the hint of the next.
        FreshProfile();
    }
}

TEST_F(cScene89Test, TheBackTargetTheFigureAndTheTowerSpeak)
{
    Seen();
    EnterScene();
    // The scene announces its back target while entering, and the event's parameter carries the
    // step to post when the player goes back.
    const sRecordedEvent* back = Recorder().Last(EVT_SET_BACK_TARGET);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->param, Step(S::kBack));
    EXPECT_TRUE(Recorder().Saw(EVT_SCENE_STATE_CHANGED));
    Recorder().Clear();
    Post(Step(S::kBack));
    EXPECT_TRUE(Recorder().Saw(kGotoScene87));
    Click(kLocation, S::kTowerSpot);
    EXPECT_EQ(LastText(), L"tower");
    // The close-ups open also with an object held.
    Profile().Found(S::kVane).Held(S::kVane);
    // With the vane in hand each spot must still ask for its own close-up and show no refusal
    // text.
    for (const auto& [spot, group] : {std::pair {S::kShelterSpot, kShelter}, std::pair {S::kMechanismSpot, kMechanism},
                                      std::pair {S::kTunnelSpot, kTunnel}}) {
        Recorder().Clear();
        Click(kLocation, spot);
        const sRecordedEvent* open = Recorder().Last(EVT_OPEN_ZOOM);
        ASSERT_NE(open, nullptr) << spot;
        ASSERT_NE(open->Payload<ZoomRequest>(), nullptr);
        EXPECT_EQ(open->Payload<ZoomRequest>()->groupId, group);
        EXPECT_FALSE(Recorder().Saw(EVT_SHOW_TEXT));
    }
    Profile().Held(-1);
    Recorder().Clear();
    iGUIComponent* figure = At(S::kFigure);
    // The press event is read from the figure's window and posted with that window as data, since
    // the report must name the same window.
    Post(figure->GetPressEvent(0.0f, 0.0f), figure, -1);
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    ASSERT_NE(found->Payload<CollectibleFound>(), nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->window, figure);
    EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 12);
    EXPECT_EQ(found->Payload<CollectibleFound>()->texture, nullptr);
}

TEST_F(cScene89Test, LeavingDropsEverythingOfTheVisit)
{
    WithSound();
    Seen().Found(S::kVane).Found(S::kNippers).Found(S::kGasBurner);
    EnterScene();
    Open(S::kMechanismSpot, kMechanism);
    Use(kMechanism, S::kVaneSpot, S::kVane);
    Close(kMechanism);
    Open(S::kShelterSpot, kShelter);
    Use(kShelter, S::kIceSpot, S::kGasBurner);
    Close(kShelter);
    Open(S::kTunnelSpot, kTunnel);
    Use(kTunnel, S::kChainSpot, S::kNippers);
    // Half a second leaves the ice and the chain in the middle of their steps, so the leave has
    // running work to drop.
    Run(0.5);
    LeaveScene();
    Frame(kStep); // cancelled steps leave the queue with its next update
    EXPECT_TRUE(NothingOfTheScenePending());
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Gui().FindGroup(SceneGroupId(89, k)), nullptr) << k;
    EXPECT_EQ(m_scene.GetBuilderCount(), 0);
    EXPECT_FALSE(Playing(S::kRunningSound));
    EXPECT_FALSE(m_scene.IsBurnerLit());
    // Callbacks are queued under a general event id and not one of the scene's steps, so they are
    // counted separately.
    EXPECT_EQ(Pending(EVT_CALLBACK), 0);
}

// Back with the chain cut but never taken, a close in the first half second (as the hint router
// posts one) hands the chain out at once, and the later hand-out finds it given.
TEST_F(cScene89Test, ACloseBeforeTheReplayedHandOutGivesTheChainOnce)
{
    Seen().Bit(89, S::kBitChainCut);
    EnterScene();
    Frame(kStep);
    // The tunnel was never opened on this visit; the close event alone makes the scene hand the
    // chain out.
    Close(kTunnel);
    EXPECT_EQ(CollectedFrom(kTunnel, S::kChain), 1);
    // Runs past the half second at which the replayed hand-out would come; the count must stay at
    // 1.
    Run(1.0);
    EXPECT_EQ(CollectedFrom(kTunnel, S::kChain), 1);
    EXPECT_FALSE(m_scene.IsChainCutting());
}

} // namespace
