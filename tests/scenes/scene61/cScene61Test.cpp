/*
 * Drives cScene61 through its scene files, the event queue and a mixer that is stepped by hand.
 * Events go in by Post or Click, and the results are read from the event recorder, the scene's
 * level and the volumes of the playing sounds. Raise events lift the level, and each frame sinks
 * it and sets the loop's volume to it, so a raise is heard only after a frame. Profile entries
 * made before EnterScene decide what a visit shows, and they last from one visit to the next
 * within a test.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/sound/cFMODPlayer.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/iSoundPlayer.h"
#include "game/framework/sceneCoords.h"
#include "game/framework/sceneobjects/iSceneObject.h"
#include "game/hud/hudEventIds.h"
#include "game/scenes/scene61/cScene61.h"
#include "platform/audio/SoundSystem.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene61;
constexpr int kGuid = S::kGuid;
constexpr int kSpikes = 500030;
constexpr int kSocket = 220;
constexpr int kSpikesPlaced = 221;
constexpr int kSfxStoppedAtOnce = 104017;

// Stands among the scene's objects and hears what reaches them.
class Listener : public iSceneObject {
public:
    explicit Listener(std::vector<int>& heard) : m_heard(heard) {}
    // Ids are kept in order of arrival, repeats included, so a test can compare the whole list.
    // The answer is false whatever the id.
    bool OnEvent(int eventId, void*, int) override
    {
        m_heard.push_back(eventId);
        return false;
    }

private:
    std::vector<int>& m_heard;
};

class cScene61Test : public DataDrivenSceneTest<cScene61> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene61>::SetUp();
        InstallGameParts(kFlowgraphs);
        // With no scene files written, this fatal failure ends SetUp and gtest skips the test
        // body.
        ASSERT_GT(WriteSceneFiles(), 0);
        OpenSound();
    }

    cSoundEngine& Sound() { return cSoundEngine::Instance(); }
    // The volume of a playing effect; -1 when it is not playing.
    float Volume(int id)
    {
        // An entry can exist for a sound that is not playing, so both are checked. A silent loop
        // gives 0 and a stopped one -1, which keeps the two apart.
        const cSoundEntry* entry = Sound().GetEffectsPlayer()->FindEntry(id);
        return entry && Sound().IsSfxPlaying(id) ? entry->volume : -1.0f;
    }
    // Lets the mixer play the seconds of sound; the players report what ended.
    void Mix(double seconds)
    {
        // Falls back to 44100 when no output rate is reported, so the frame count below never
        // becomes zero for lack of a rate.
        const int rate = plat::sound::OutputRate() > 0 ? plat::sound::OutputRate() : 44100;
        std::vector<float> out(2 * 1024);
        // Mixes whole blocks of 1024 stereo frames, rounding up: 0.2 s at 44100 is 8820 frames,
        // which takes 9 blocks or 9216 frames.
        for (int frames = static_cast<int>(seconds * rate); frames > 0; frames -= 1024)
            plat::sound::MixManual(out.data(), 1024);
        Sound().Update();
        UpdateSoundPlayers(&cEventQueue::Instance());
    }
    std::vector<int> LivePending()
    {
        std::vector<int> live;
        cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) { live.push_back(e.id); });
        return live;
    }
    // The param counts in twentieths of the full level: 5 asks for 0.25, 10 for 0.5 and 20 for 1.
    void Raise(int param) { Post(S::kEvtRaiseLevel, nullptr, param); }
    std::vector<int> PlayingSounds()
    {
        // Filled in ascending id order, so the result can be compared directly with an expected
        // list.
        std::vector<int> playing;
        for (int id = S::kFirstSound; id <= S::kLastSound; ++id)
            if (Sound().IsSfxPlaying(id))
                playing.push_back(id);
        return playing;
    }
};

TEST_F(cScene61Test, StartReportsLocation13AndPlaysTheLoopAtFullVolumeForOneFrameThenAtTheLevel)
{
    EnterScene();
    for (int id = S::kFirstSound; id <= S::kLastSound; ++id)
        EXPECT_TRUE(Sound().IsLoaded(id)) << id;
    EXPECT_TRUE(Gui().IsGroupShown(kGuid));
    ASSERT_TRUE(Recorder().Saw(EVT_SCENE_STATE_CHANGED));
    // Each state change reported on entry must carry 13, not just the last one.
    for (const sRecordedEvent& e : Recorder().All()) {
        if (e.id == EVT_SCENE_STATE_CHANGED) {
            EXPECT_EQ(e.param, 13);
        }
    }
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, SceneNumberToTravelEvent(13));

    // Read before the first frame: the loop starts at full volume although the level is already 0,
    // and the first update brings it down.
    EXPECT_FLOAT_EQ(Volume(S::kLoopSound), 1.0f);
    EXPECT_FLOAT_EQ(m_scene.GetLevel(), 0.0f);
    Frame(kFrameStep);
    EXPECT_FLOAT_EQ(Volume(S::kLoopSound), 0.0f);
    Run(0.5);
    EXPECT_FLOAT_EQ(Volume(S::kLoopSound), 0.0f) << "the level never sinks below 0";
}

TEST_F(cScene61Test, StirringRaisesTheLevelToAtMostOneAndItSinksByThreePerSecond)
{
    struct Case {
        std::vector<int> params; // posted in one frame on a level of 0.25
        float level;
    };
    // The level becomes the larger of its present value and the param's magnitude over 20, capped
    // at 1. So -8 then 12 gives 0.4, then 0.6, while 2 asks for 0.1 and leaves 0.25. The last case
    // is the smallest int, whose magnitude does not fit an int; it is written as a difference
    // because its digits alone would not fit either.
    const Case cases[] = {
        {{20}, 1.0f},     {{-5}, 0.25f},   {{0}, 0.25f},     {{2}, 0.25f} /* lower: kept */,
        {{6}, 0.3f},      {{5, 20}, 1.0f}, {{20, 5}, 1.0f},  {{-8, 12}, 0.6f},
        {{100000}, 1.0f}, {{-2147483647 - 1}, 1.0f},
    };
    EnterScene();
    for (const Case& c : cases) {
        Frame(1.0); // back to 0
        Raise(5);
        ASSERT_FLOAT_EQ(m_scene.GetLevel(), 0.25f);
        for (int p : c.params)
            Raise(p);
        EXPECT_NEAR(m_scene.GetLevel(), c.level, 1e-6f) << c.params.front();
        // A frame of zero length passes the level on to the loop without sinking it.
        Frame(0.0);
        EXPECT_NEAR(Volume(S::kLoopSound), c.level, 1e-6f) << "the loop follows the level";
    }

    Frame(1.0);
    Raise(20);
    Frame(0.1);
    // 1 - 3 * 0.1 = 0.7; the remaining 0.7 needs another 0.2333 s, which is the run below.
    EXPECT_NEAR(m_scene.GetLevel(), 0.7f, 1e-4f);
    EXPECT_NEAR(Volume(S::kLoopSound), 0.7f, 1e-4f);
    Run(1.0 / 3.0 - 0.1);
    EXPECT_NEAR(Volume(S::kLoopSound), 0.0f, 1e-4f) << "silent within a third of a second";
    Frame(kFrameStep);
    EXPECT_FLOAT_EQ(Volume(S::kLoopSound), 0.0f);
}

TEST_F(cScene61Test, EachSoundingEventRestartsItsSoundAndTheQuietOnesOnlyReachTheObjects)
{
    struct Case {
        int event;
        int sound; // -1: none
    };
    const Case cases[] = {
        {S::kEvtSound139, 139},  {S::kEvtSound140, 140},  {S::kEvtSound142, 142},  {S::kEvtSound143, 143},
        {S::kEvtSound144, 144},  {S::kEvtSilent938, -1},  {S::kEvtSilent942, -1},  {S::kEvtSilent943, -1},
    };
    HearSoundEvents();
    EnterScene();
    std::vector<int> heard;
    m_scene.Add(new Listener(heard), 15);
    for (const Case& c : cases) {
        heard.clear();
        Recorder().Clear();
        Post(c.event);
        EXPECT_EQ(heard, std::vector<int>{c.event}) << c.event;
        if (c.sound < 0) {
            // Holds only because each sounding case before this one has mixed its sound to its
            // end; the loop alone is left.
            EXPECT_EQ(PlayingSounds(), std::vector<int>{S::kLoopSound}) << c.event;
            continue;
        }
        EXPECT_FLOAT_EQ(Volume(c.sound), 1.0f) << c.event;
        EXPECT_FALSE(Recorder().Saw(kSfxStoppedAtOnce)) << "not playing: nothing to stop";
        // Gets the sound under way, so that the second post meets it still playing.
        Mix(0.2);
        // Again while it plays: stopped at once, then played from the start, not looped.
        Post(c.event);
        ASSERT_NE(Recorder().Last(kSfxStoppedAtOnce), nullptr) << c.event;
        EXPECT_EQ(Recorder().Last(kSfxStoppedAtOnce)->param, c.sound);
        EXPECT_FLOAT_EQ(Volume(c.sound), 1.0f) << c.event;
        // Long enough for the restarted sound to end, while a looped one would still be playing.
        Mix(1.5);
        EXPECT_FALSE(Sound().IsSfxPlaying(c.sound)) << c.event << ": played once, not looped";
    }
}

TEST_F(cScene61Test, ClicksOnTheSceneFilesObjectsPostTheirEventsAndStirTheLoop)
{
    struct Case {
        int object;
        int event;
        int param;
    };
    // A param of -1 goes with the events that carry no amount. Objects 206 to 208 stir by 5, 20
    // and -5, which ask for levels of 0.25, 1 and 0.25.
    const Case cases[] = {
        {201, S::kEvtSound139, -1}, {202, S::kEvtSound140, -1}, {203, S::kEvtSilent938, -1},
        {204, S::kEvtSound142, -1}, {205, S::kEvtSound143, -1}, {206, S::kEvtRaiseLevel, 5},
        {207, S::kEvtRaiseLevel, 20}, {208, S::kEvtRaiseLevel, -5}, {209, S::kEvtSilent942, -1},
        {210, S::kEvtSilent943, -1}, {211, S::kEvtSound144, -1},
    };
    EnterScene();
    for (const Case& c : cases) {
        Frame(1.0);
        Recorder().Clear();
        EXPECT_EQ(Find(kGuid, c.object)->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_HAND) << c.object;
        Click(kGuid, c.object);
        const sRecordedEvent* posted = Recorder().Last(c.event);
        ASSERT_NE(posted, nullptr) << c.object;
        EXPECT_EQ(posted->param, c.param) << c.object;
    }
    // The level is back at 0 here, so the 1 below can come only from this click.
    Frame(1.0);
    Click(kGuid, 207);
    EXPECT_FLOAT_EQ(m_scene.GetLevel(), 1.0f);
}

TEST_F(cScene61Test, TheLoopStoppedFromOutsideStartsAgainOnTheNextUpdate)
{
    EnterScene();
    Raise(10);
    Frame(kFrameStep);
    Sound().StopSfx(S::kLoopSound, 0.0f);
    ASSERT_FALSE(Sound().IsSfxPlaying(S::kLoopSound));
    Frame(kFrameStep);
    // A restarted loop has one frame at full volume, as on entry, although the level is 0.4 by
    // now.
    EXPECT_FLOAT_EQ(Volume(S::kLoopSound), 1.0f);
    Frame(kFrameStep);
    EXPECT_NEAR(Volume(S::kLoopSound), m_scene.GetLevel(), 1e-6f);
    // Three frames of 1/60 s have passed since the raise to 0.5, each taking 0.05, which leaves
    // 0.35.
    EXPECT_NEAR(m_scene.GetLevel(), 0.5f - 3.0f * 3.0f / 60.0f, 1e-4f);
}

TEST_F(cScene61Test, TheSpikesOnTheSocketFinishTheCloseUpAndASecondVisitShowsThemPlaced)
{
    Profile().Found(kSpikes).Held(kSpikes);
    EnterScene();
    EXPECT_FALSE(Find(kGuid, kSpikesPlaced)->IsVisible());
    EXPECT_EQ(Find(kGuid, kSocket)->GetEventTag(), 107475) << "takes clicks while an item is held";
    EXPECT_EQ(Find(kGuid, kSocket)->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_GEARS);
    Click(kGuid, kSocket);
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_TRUE(S::IsCloseUpFinished());
    EXPECT_TRUE(Find(kGuid, kSpikesPlaced)->IsVisible());
    EXPECT_FALSE(Find(kGuid, kSocket)->IsEnabled());
    LeaveScene();

    // Nothing is clicked on this visit: the placed spikes and the disabled socket must come from
    // what the first visit stored.
    EnterScene();
    EXPECT_TRUE(Find(kGuid, kSpikesPlaced)->IsVisible());
    EXPECT_FALSE(Find(kGuid, kSocket)->IsEnabled());
}

TEST_F(cScene61Test, TheSocketTakesNothingButTheSpikes)
{
    Profile().Found(500048).Held(500048);
    EnterScene();
    Click(kGuid, kSocket);
    EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_FALSE(S::IsCloseUpFinished());
    EXPECT_FALSE(Find(kGuid, kSpikesPlaced)->IsVisible());
}

TEST_F(cScene61Test, TheHintPointsAtTheSocketWhileTheSpikesAreInTheBagAndSaysWhatItWantsWithout)
{
    EnterScene();
    AskHint();
    EXPECT_EQ(LastText(), L"Something sharp and metal would fit into this stone.");
    EXPECT_FALSE(Recorder().Saw(EVT_HINT_SHOW_POS));
    EXPECT_FALSE(Recorder().Saw(EVT_HINT_NONE));
    LeaveScene();

    // Found but not held: having the spikes in the bag is enough for the hint to point at the
    // socket.
    Profile().Found(kSpikes);
    EnterScene();
    AskHint();
    ExpectHintAnswer(Recorder(), HintOn(kGuid, kSocket));
    LeaveScene();

    // The spikes are still in the bag, so this also shows that the finished bit outranks them.
    Profile().Bit(61, S::kBitCloseUpFinished);
    EnterScene();
    AskHint();
    EXPECT_TRUE(Recorder().Saw(EVT_HINT_NONE) || Recorder().Saw(EVT_HINT_NONE_REDIRECT));
    EXPECT_FALSE(Recorder().Saw(EVT_HINT_SHOW_POS));
}

TEST_F(cScene61Test, ReleaseUnloadsTheSoundsLeavesNothingPendingAndTheNextVisitStartsSilent)
{
    EnterScene();
    Raise(20);
    Post(S::kEvtSound139);
    // As the scene file may post them, later.
    for (int id = S::kEvtSound139; id <= S::kEvtSound144; ++id)
        cEventQueue::Instance().Post(id, nullptr, 20, 0.5f);
    // Clears what was posted so far, including the sound event above, so the checks below see only
    // what comes from the leave onwards.
    Recorder().Clear();
    LeaveScene();
    EXPECT_TRUE(PlayingSounds().empty());
    ASSERT_TRUE(Recorder().Saw(EVT_FOOTSTEPS));
    EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 1);
    // The sound list lets go of unloaded sounds, and the queue of cancelled events, at their
    // next step.
    RunWithSound(kFrameStep);
    for (int id = S::kFirstSound; id <= S::kLastSound; ++id)
        EXPECT_FALSE(Sound().IsLoaded(id)) << id;
    EXPECT_EQ(LivePending(), std::vector<int>{});
    // Runs past the 0.5 s at which the delayed events were due; one that survived the leave would
    // be recorded by now.
    Run(1.0);
    for (int id = S::kEvtSound139; id <= S::kEvtSound144; ++id)
        EXPECT_FALSE(Recorder().Saw(id)) << id;
    EXPECT_FALSE(Gui().FindGroup(kGuid));

    EnterScene();
    // The same scene object serves both visits, so the level of 1 raised in the first has to be
    // reset.
    EXPECT_FLOAT_EQ(m_scene.GetLevel(), 0.0f);
    Frame(kFrameStep);
    EXPECT_FLOAT_EQ(Volume(S::kLoopSound), 0.0f);
    EXPECT_FALSE(S::IsCloseUpFinished()) << "nothing of the visit is in the record";
}

} // namespace
