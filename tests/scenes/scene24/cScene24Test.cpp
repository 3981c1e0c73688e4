/*
 * Drives a cScene24 through clicks and elapsed time and checks what it shows, posts and remembers.
 * A test first puts progress into the profile and the scene's record, because EnterScene builds
 * the view from them; it then clicks windows by group and id and runs frames until a numbered step
 * of the scene goes out. The recorder keeps events in the order they came, so clearing it limits a
 * count to what follows. Profile and record outlast LeaveScene, so a second EnterScene in the same
 * test shows what a later visit restores.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/scenes/scene24/cScene24.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kScene = 24;
constexpr int kRoom = SceneGroupId(24);
// The two close-ups are groups of their own beside the room, so a window is identified only by
// group and id together.
constexpr int kSafe = SceneGroupId(24, 1);
constexpr int kBarrel = SceneGroupId(24, 2);
using S = cScene24;

// Scene 24 is built in code; the fixture writes its folder's files from the manifests, which
// Init reads through the real loaders.
class cScene24Test : public DataDrivenSceneTest<cScene24> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene24>::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a scene
        // without its files.
        ASSERT_GT(WriteManifestFiles("data/scene24/"), 0);
        Dialogues().Add(S::kFireVideo);
        // The light cycle and the beam's target are static in the scene class and outlive a scene
        // object. Without this reset a test would start from wherever the previous one left them.
        S::LightCycle() = {};
        S::BeamTarget() = 0.0f;
    }

    // Bit n of the mask is interest n; the scene sets it when the spot is opened and clears it
    // once the spot is exhausted.
    bool Interest(int n) { return (Record().map_sceneDiscoveredInterests >> n) & 1; }
    // Both pointers are dereferenced unchecked, so the scene must be entered and the id must exist
    // in the group.
    Vec2 Position(int group, int id) { return *Component(group, id)->GetPosition(); }
    // The close-up in front, as the HUD puts it there on EVT_OPEN_ZOOM.
    void Front(int group) { Gui().ShowGroup(group, false, false); }
    // Counts the times a sound was started since the recorder was last cleared: each one that
    // stopped left an EVT_SFX_STOPPED, and one still playing adds 1. With one play stopped and a
    // second still sounding the result is 1 + 1 = 2.
    int Played(int soundId)
    {
        int n = 0;
        for (const sRecordedEvent& e : Recorder().All())
            n += e.id == EVT_SFX_STOPPED && e.param == soundId;
        return n + (cSoundEngine::Instance().IsSfxPlaying(soundId) ? 1 : 0);
    }
    // Keeps the order of arrival, so comparing the whole vector checks the number of events and
    // their sequence at once.
    std::vector<int> Params(int eventId)
    {
        std::vector<int> params;
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == eventId)
                params.push_back(e.param);
        return params;
    }
};

TEST_F(cScene24Test, AnOpenedSafeIsRestoredSilentlyWithTheWheelLeftDisabled)
{
    OpenSound();
    // Item used and both bits set together describe a safe opened on an earlier visit; they must
    // be in place before EnterScene.
    Profile().Used(S::kSafeHandle).Bit(kScene, S::kBitHandlePlaced).Bit(kScene, S::kBitSafeOpen);
    EnterScene();
    EXPECT_TRUE(Visible(kSafe, 207));
    EXPECT_FLOAT_EQ(Alpha(kSafe, 207), 1.0f);
    EXPECT_TRUE(Visible(kSafe, 204));
    EXPECT_FLOAT_EQ(Alpha(kSafe, 204), 1.0f);
    EXPECT_FALSE(Enabled(kSafe, 4802));
    EXPECT_FALSE(Enabled(kSafe, 4803));
    // The rods' expected places are their closed positions plus a pixel offset converted to world
    // units, so the check follows the conversion instead of a fixed result.
    EXPECT_NEAR(Position(kSafe, 201).y, 0.2097f + pixelSizeToWorld(3, 14).y, 1e-5f) << "the rods slid";
    EXPECT_NEAR(Position(kSafe, 202).y, 0.2052f + pixelSizeToWorld(3, 15).y, 1e-5f);
    EXPECT_NEAR(Position(kSafe, 201).x, -0.03082f + pixelSizeToWorld(3, 14).x, 1e-5f);
    // In the room's view 102 appears with the placed handle, 105 stays even when the safe is
    // empty, and 106 and 107 stand for the rose and the figurine.
    for (int id : {102, 105, 106, 107})
        EXPECT_TRUE(Visible(kRoom, id)) << id;
    EXPECT_TRUE(Enabled(kSafe, S::kWoodenRose)) << "the contents at once";
    EXPECT_TRUE(Enabled(kSafe, S::kHorseFigurine));
    EXPECT_EQ(Played(S::kHandleSound), 0);
    EXPECT_EQ(Played(S::kTurnSound), 0);

    // Fatal on purpose: if the step were not queued, the wheel would stay disabled anyway and the
    // last check would prove nothing.
    ASSERT_TRUE(cEventQueue::Instance().IsPending(Step(S::kWheelReady))) << "the handle's follow-up waits";
    Frame(kFrameStep);
    EXPECT_EQ(Recorder().Count(Step(S::kWheelReady)), 1);
    EXPECT_FALSE(Enabled(kSafe, 4803)) << "the safe is open already";
}

TEST_F(cScene24Test, TheHandleInTheSocketReadiesTheWheelWhoseTurnOpensTheSafe)
{
    OpenSound();
    // Found puts the handle among the player's items, Held puts it in the hand; the socket needs
    // it in the hand.
    Profile().Found(S::kSafeHandle).Held(S::kSafeHandle);
    EnterScene();
    Click(kRoom, 4800);
    EXPECT_TRUE(Interest(S::kInterestSafe));
    Front(kSafe);
    Click(kSafe, 4802);
    EXPECT_TRUE(Bit(S::kBitHandlePlaced));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_EQ(Played(S::kHandleSound), 1);
    EXPECT_FALSE(Enabled(kSafe, 4802));
    EXPECT_TRUE(Visible(kSafe, 207));
    EXPECT_TRUE(Visible(kRoom, 102));
    EXPECT_FALSE(Enabled(kSafe, 4803)) << "not before the next queue update";
    // The scene only posts EVT_USE_HELD_ITEM, so the test empties the hand itself (-1 is no item)
    // and marks the handle used before the follow-up step arrives.
    Profile().Held(-1).Used(S::kSafeHandle);
    Frame(kFrameStep);
    EXPECT_TRUE(Enabled(kSafe, 4803));

    // From here the counts cover the wheel's turn alone, without the handle's events.
    Recorder().Clear();
    Click(kSafe, 4803);
    EXPECT_TRUE(Bit(S::kBitSafeOpen));
    EXPECT_EQ(Played(S::kTurnSound), 1) << "a real click sounds";
    EXPECT_FALSE(Enabled(kSafe, 4803));
    // RunUntil gives the seconds that passed before the step, at most the limit passed in. The
    // second call starts where the first ended, so the contents are ready about 0.45 + 0.5 = 0.95
    // s after the click.
    const double door = RunUntil(Step(S::kDoorOpens), 1.0);
    EXPECT_NEAR(door, 0.45, 0.03);
    const double contents = RunUntil(Step(S::kContentsReady), 1.0);
    EXPECT_NEAR(contents, 0.5, 0.03);
    EXPECT_TRUE(Enabled(kSafe, S::kWoodenRose));
    EXPECT_TRUE(Enabled(kSafe, S::kHorseFigurine));
    EXPECT_EQ(Recorder().Count(EVT_SHOW_SPARKLE), 2);
}

TEST_F(cScene24Test, AWrongObjectTwiceWithinTheJiggleCommentsTwiceAndJigglesOnce)
{
    OpenSound();
    // The tap's handle belongs to the barrel, which makes it a wrong object for the safe's socket.
    Profile().Found(S::kTapHandle).Held(S::kTapHandle);
    EnterScene();
    Front(kSafe);
    Click(kSafe, 4802);
    // The second click has to land inside the first jiggle; the check below confirms that it is
    // still running after 0.2 s.
    Run(0.2);
    EXPECT_TRUE(m_scene.IsJiggling());
    Click(kSafe, 4802);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 2);
    EXPECT_EQ(LastText(), L"The safe's handle is missing. Something should fit into this socket.");
    EXPECT_EQ(Played(S::kWrongSound), 2);
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
    EXPECT_FALSE(Bit(S::kBitHandlePlaced));
    Run(0.5);
    // Both clicks post the step, but the one that comes during a jiggle starts no second one, so
    // only one end is recorded.
    EXPECT_EQ(Recorder().Count(Step(S::kJiggle)), 2);
    EXPECT_EQ(Recorder().Count(Step(S::kJiggleDone)), 1) << "one jiggle";
    EXPECT_FALSE(m_scene.IsJiggling());

    Recorder().Clear();
    // The reverse mix-up, the safe's handle on the barrel, and then an empty hand must both give
    // the same comment.
    Profile().Found(S::kSafeHandle).Held(S::kSafeHandle);
    Click(kBarrel, 4804);
    Profile().Held(-1);
    Click(kBarrel, 4804);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 2);
    EXPECT_EQ(LastText(), L"The tap of the barrel has no handle.") << "the barrel's comment, with no sound";
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
    EXPECT_FALSE(Bit(S::kBitTapPlaced));
}

TEST_F(cScene24Test, TheTapDrainsTheBarrelInItsTimeAndTheCanisterIsTakenLast)
{
    OpenSound();
    Profile().Found(S::kTapHandle).Held(S::kTapHandle);
    EnterScene();
    Click(kRoom, 4801);
    EXPECT_TRUE(Interest(S::kInterestBarrel));
    Front(kBarrel);
    Click(kBarrel, 4804);
    EXPECT_TRUE(Bit(S::kBitTapPlaced));
    EXPECT_EQ(Played(S::kTapHandleSound), 1);
    Profile().Held(-1).Used(S::kTapHandle);
    EXPECT_NEAR(RunUntil(Step(S::kTapReady), 1.0), 0.15, 0.03);
    EXPECT_TRUE(Enabled(kBarrel, 306));
    EXPECT_TRUE(Visible(kRoom, 109));

    // Starts the count of the draining afresh; the times below are measured from the click on the
    // ring, 306.
    Recorder().Clear();
    Click(kBarrel, 306);
    EXPECT_TRUE(Bit(S::kBitDrained));
    EXPECT_FALSE(Enabled(kBarrel, 306));
    // The three waits follow one another: the fuel flows at 0.35 s, the tap closes about 4.40 s
    // later at 4.75 s, and the canister is ready about 0.40 s after that, at 5.15 s. Summing them
    // before comparing keeps the checks tied to the click.
    const double flows = RunUntil(Step(S::kFuelFlows), 1.0);
    EXPECT_NEAR(flows, 0.35, 0.02);
    EXPECT_TRUE(Visible(kBarrel, 302));
    EXPECT_TRUE(Visible(kRoom, 110));
    // 109 shows the placed tap and gives way to 110 while the fuel flows; a later visit shows 109
    // again.
    EXPECT_FALSE(Visible(kRoom, 109));
    const double closes = RunUntil(Step(S::kTapCloses), 5.0);
    EXPECT_NEAR(flows + closes, 4.75, 0.03);
    EXPECT_FALSE(Enabled(kBarrel, S::kFuelCanister)) << "not while the fuel flows";
    EXPECT_FALSE(Enabled(kBarrel, 306));
    const double ready = RunUntil(Step(S::kCanisterReady), 1.0);
    EXPECT_NEAR(flows + closes + ready, 5.15, 0.04);
    EXPECT_TRUE(Enabled(kBarrel, S::kFuelCanister));
    EXPECT_FALSE(Visible(kBarrel, 301));
    EXPECT_FALSE(Visible(kBarrel, 302));

    Click(kBarrel, S::kFuelCanister);
    EXPECT_TRUE(Bit(S::kBitCanisterTaken));
    // The event carries the window itself, so this compares pointers and not only ids.
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kBarrel, S::kFuelCanister));
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    // The canister is the barrel's last item, so taking it also closes the close-up, switches off
    // its spot in the room and clears its interest.
    EXPECT_FALSE(Enabled(kRoom, 4801));
    EXPECT_FALSE(Visible(kRoom, 111));
    EXPECT_FALSE(Interest(S::kInterestBarrel));

    // Collecting only posts an event, so the test enters the canister in the profile before the
    // next visit is built.
    Profile().Found(S::kFuelCanister);
    LeaveScene();
    EnterScene();
    EXPECT_FALSE(Enabled(kRoom, 4801)) << "a second visit restored from the record";
    EXPECT_FALSE(Visible(kRoom, 111));
    EXPECT_TRUE(Visible(kRoom, 109));
    EXPECT_FALSE(Enabled(kBarrel, 4804));
}

TEST_F(cScene24Test, LeavingWhileTheFuelFlowsFindsTheCanisterReadyOnReturn)
{
    Profile().Used(S::kTapHandle).Bit(kScene, S::kBitTapPlaced);
    EnterScene();
    ASSERT_TRUE(Enabled(kBarrel, 306)) << "the ring and tap at once";
    Front(kBarrel);
    Click(kBarrel, 306);
    // Two seconds lie between the start of the flow at 0.35 s and the closing of the tap at 4.75
    // s, so both later steps are still outstanding when the scene is left.
    Run(2.0);
    LeaveScene();
    Frame(kFrameStep);
    EXPECT_FALSE(cEventQueue::Instance().IsPending(Step(S::kTapCloses)));
    EXPECT_FALSE(cEventQueue::Instance().IsPending(Step(S::kCanisterReady)));
    // The bit is set by the click, not at the end of the flow, which is why an interrupted flow
    // still counts as finished.
    EXPECT_TRUE(Bit(S::kBitDrained));

    EnterScene();
    // The return goes straight to the state the full run would have reached, with no wait for the
    // steps that were dropped.
    EXPECT_TRUE(Enabled(kBarrel, S::kFuelCanister));
    EXPECT_TRUE(Visible(kBarrel, S::kFuelCanister));
    EXPECT_FALSE(Enabled(kBarrel, 306));
    EXPECT_FALSE(Visible(kBarrel, 301));
    EXPECT_FALSE(Visible(kBarrel, 302));
    EXPECT_TRUE(Enabled(kRoom, 4801));
}

// Rose first or figurine first: the close-up closes and the safe's spot goes only after the
// second, and a later visit finds the safe emptied.
TEST_F(cScene24Test, EitherOrderOfTheSafesContentsEmptiesItAfterTheSecond)
{
    struct sOrder {
        int first;
        int second;
        // The room's window that disappears together with the first item; the other must stay
        // until the second is taken.
        int firstRoomWindow;
        int secondRoomWindow;
    };
    const sOrder orders[] = {
        {S::kWoodenRose, S::kHorseFigurine, 106, 107},
        {S::kHorseFigurine, S::kWoodenRose, 107, 106},
    };
    for (const sOrder& o : orders) {
        SCOPED_TRACE(o.first);
        // Both orders share one record. Without clearing it the second pass would start with both
        // items taken and the safe's interest already settled.
        Record().bits = 0;
        Record().map_sceneDiscoveredInterests = 0;
        Profile().Used(S::kSafeHandle).Bit(kScene, S::kBitHandlePlaced).Bit(kScene, S::kBitSafeOpen);
        EnterScene();
        // Opening the spot sets the interest; otherwise the later check that it is cleared would
        // pass without the scene doing anything.
        Click(kRoom, 4800);
        Front(kSafe);
        Recorder().Clear();
        Click(kSafe, o.first);
        EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 0);
        EXPECT_TRUE(Enabled(kRoom, 4800));
        EXPECT_TRUE(Interest(S::kInterestSafe));
        EXPECT_FALSE(Visible(kSafe, o.first));
        EXPECT_FALSE(Visible(kRoom, o.firstRoomWindow));
        EXPECT_TRUE(Visible(kRoom, o.secondRoomWindow));
        EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kSafe, o.first));
        Click(kSafe, o.second);
        EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
        EXPECT_FALSE(Enabled(kRoom, 4800));
        EXPECT_FALSE(Interest(S::kInterestSafe));
        EXPECT_FALSE(Visible(kRoom, o.secondRoomWindow));
        EXPECT_TRUE(Bit(S::kBitRoseTaken));
        EXPECT_TRUE(Bit(S::kBitFigurineTaken));
        LeaveScene();

        EnterScene();
        EXPECT_FALSE(Enabled(kRoom, 4800)) << "emptied on a second visit";
        EXPECT_TRUE(Visible(kRoom, 105));
        EXPECT_FALSE(Visible(kRoom, 106));
        EXPECT_FALSE(Visible(kRoom, 107));
        EXPECT_FALSE(Enabled(kSafe, S::kWoodenRose));
        EXPECT_FALSE(Enabled(kSafe, S::kHorseFigurine));
        LeaveScene();
    }
}

TEST_F(cScene24Test, TheLightCycleGoesRoundEveryTenSeconds)
{
    EnterScene();
    // The step's param is the light that begins to fade out, and the first step goes out on
    // entering, without waiting ten seconds.
    EXPECT_EQ(Params(Step(S::kLightCycle)), (std::vector<int>{127}));
    EXPECT_EQ(S::LightCycle().fadingOut, 127);
    EXPECT_EQ(S::LightCycle().fadingIn, 128) << "128 lights first";
    Run(5.0);
    // Halfway through its ten seconds the incoming light is at half strength, while the outgoing
    // one is already below 0.2: it fades faster than the other rises.
    EXPECT_NEAR(Alpha(kRoom, 128), 0.5f, 0.01f);
    EXPECT_LT(Alpha(kRoom, 127), 0.2f);
    // 5.0 + 5.05 = 10.05 s, just past the second step.
    Run(5.05);
    EXPECT_EQ(Params(Step(S::kLightCycle)), (std::vector<int>{127, 128}));
    EXPECT_EQ(S::LightCycle().fadingIn, 123);
    // At about 30 s the steps of 0, 10, 20 and 30 s have gone out, so the round 127, 128, 123 has
    // come back to 127 and 128 is next.
    Run(20.0);
    EXPECT_EQ(Params(Step(S::kLightCycle)), (std::vector<int>{127, 128, 123, 127}));
    EXPECT_EQ(S::LightCycle().next, 128);
}

TEST_F(cScene24Test, TheBeamPulsesOnlyWhileTheSafeIsInFront)
{
    EnterScene();
    // The first step comes within 3.1 s; the later runs are counted from it, with steps about 7 s
    // apart. The extra 0.05 s in the next run keeps each check just behind its step.
    ASSERT_GE(RunUntil(Step(S::kBeam), 3.1), 0.0);
    const float resting = Alpha(kSafe, 208);
    Run(7.05);
    EXPECT_EQ(Params(Step(S::kBeam)), (std::vector<int>{0, 0})) << "unchanged while the room is in front";
    EXPECT_FLOAT_EQ(Alpha(kSafe, 208), resting);

    // With the safe in front a step applies its param as the target alpha and the next step
    // carries the other value: 0 about 14 s after the first step, 1 at about 21 s.
    Front(kSafe);
    Run(7.0);
    EXPECT_EQ(Params(Step(S::kBeam)), (std::vector<int>{0, 0, 0}));
    EXPECT_FLOAT_EQ(S::BeamTarget(), 0.0f);
    // Four seconds are enough for the fade to arrive and still end before the next step changes
    // the target.
    Run(4.0);
    EXPECT_NEAR(Alpha(kSafe, 208), 0.0f, 0.01f);
    Run(3.0);
    EXPECT_EQ(Params(Step(S::kBeam)), (std::vector<int>{0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(S::BeamTarget(), 1.0f);
    Run(4.0);
    EXPECT_NEAR(Alpha(kSafe, 208), 1.0f, 0.01f);

    Gui().HideGroup(kSafe);
    // The step still goes out with param 0, but with the close-up hidden the target keeps its 1.
    Run(7.0);
    EXPECT_EQ(Params(Step(S::kBeam)).back(), 0) << "the param waits for the close-up";
    EXPECT_FLOAT_EQ(S::BeamTarget(), 1.0f);
}

TEST_F(cScene24Test, TheFiguresAreFoundAndTheLaterTwoKeepTheirBits)
{
    EnterScene();
    struct sFigure {
        int window;
        int picture; // hidden by the find; 0: none
        int bit;     // -1: the scene keeps none
        int lift;
    };
    const sFigure figures[] = {{116, 0, -1, 29}, {118, 117, S::kBitSecondFigure, 28}, {120, 119, S::kBitThirdFigure, 8}};
    for (const sFigure& f : figures) {
        SCOPED_TRACE(f.window);
        // Ensures that the event read below belongs to this figure and not to the one before.
        Recorder().Clear();
        Click(kRoom, f.window);
        const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
        ASSERT_NE(found, nullptr);
        const CollectibleFound* record = found->Payload<CollectibleFound>();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->window, Component(kRoom, f.window));
        EXPECT_EQ(record->texture, nullptr);
        EXPECT_EQ(record->lift, f.lift);
        EXPECT_EQ(record->variant, -1);
        if (f.bit >= 0) {
            EXPECT_TRUE(Bit(f.bit));
        }
        if (f.picture) {
            EXPECT_FALSE(Visible(kRoom, f.picture));
        }
    }
    // Comparing the whole mask also proves that no other bit was set on the way.
    EXPECT_EQ(Record().bits, (1 << S::kBitSecondFigure) | (1 << S::kBitThirdFigure)) << "no bit for 116";
    LeaveScene();
    EnterScene();
    EXPECT_FALSE(Visible(kRoom, 117));
    EXPECT_FALSE(Visible(kRoom, 119));
    EXPECT_TRUE(Visible(kRoom, 116)) << "the HUD's part, not the scene's";
}

TEST_F(cScene24Test, TheCrankFaceCommentsAndThePotFollowsTheFruits)
{
    OpenSound();
    EnterScene();
    EXPECT_FALSE(Visible(kRoom, 108)) << "the fruits only once they are used";
    Click(kRoom, 4806);
    EXPECT_EQ(LastText(), L"A face on the stove. Its eyes seem to follow me.");
    EXPECT_EQ(Played(S::kCrankSound), 1);
    Click(kRoom, 4805);
    EXPECT_TRUE(Recorder().Saw(GotoSceneEvent(42)));
    LeaveScene();

    // The profile accumulates over the three visits: nothing, then the fruits used, then the seeds
    // found as well. The last stage overrides the second and switches off both the pictures and
    // the way to scene 42.
    Profile().Used(S::kMagicFruits);
    EnterScene();
    EXPECT_TRUE(Visible(kRoom, 108));
    EXPECT_TRUE(Enabled(kRoom, 4805));
    LeaveScene();

    Profile().Found(S::kMagicSeeds);
    EnterScene();
    EXPECT_FALSE(Visible(kRoom, 108));
    EXPECT_FALSE(Visible(kRoom, 112));
    EXPECT_FALSE(Enabled(kRoom, 4805));
}

TEST_F(cScene24Test, TheCandleFlickersAndTheEyesBlink)
{
    EnterScene();
    EXPECT_FLOAT_EQ(S::FlickerAt(0.0f), 0.75f);
    Run(1.0);
    iGUIComponent* light = Component(kRoom, 125);
    // The candle's alpha is the last flicker value divided by 2.3, so it stays at or below about
    // 0.43. Comparing with the stored value avoids having to know the exact flicker time.
    EXPECT_FLOAT_EQ(light->GetAlphaMultiplier(0), S::LastFlicker() / 2.3f);
    EXPECT_GE(S::LastFlicker(), 0.0f);
    EXPECT_LE(S::LastFlicker(), 1.0f);

    const double on = RunUntil(Step(S::kEyesOn), 10.5);
    ASSERT_GE(on, 0.0);
    Run(0.2);
    EXPECT_NEAR(Alpha(kRoom, 115), 1.0f, 0.01f);
    const double off = RunUntil(Step(S::kEyesOff), 1.0);
    // The 0.2 s already run are added back, because RunUntil counts only from its own start: the
    // eyes stay on for 0.25 s in all.
    EXPECT_NEAR(off + 0.2, 0.25, 0.02);
    Run(0.25);
    EXPECT_NEAR(Alpha(kRoom, 115), 0.0f, 0.01f);
}

// The hint table: the room's marker stays at its spot, the close-ups' show at once.
TEST_F(cScene24Test, HintsFollowTheProgress)
{
    // Progress only grows through the visits below, and each answer depends both on it and on
    // which group is in front.
    Profile().Found(S::kSafeHandle);
    EnterScene();
    AskHint();
    ExpectHintAnswer(Recorder(), HintKeptAt(0.318f, -0.1436f));
    Front(kSafe);
    AskHint();
    ExpectHintAnswer(Recorder(), HintAt(0.0413f, 0.2849f));
    Gui().HideGroup(kSafe);
    LeaveScene();

    // With the figurine taken and the rose left, the close-up points at the rose, and the room
    // still points at the safe.
    Profile().Used(S::kSafeHandle).Bit(kScene, S::kBitHandlePlaced).Bit(kScene, S::kBitSafeOpen);
    Profile().Found(S::kHorseFigurine).Bit(kScene, S::kBitFigurineTaken);
    EnterScene();
    Front(kSafe);
    AskHint();
    ExpectHintAnswer(Recorder(), HintAt(-0.1f, 0.0729f));
    Gui().HideGroup(kSafe);
    AskHint();
    ExpectHintAnswer(Recorder(), HintKeptAt(0.318f, -0.1436f));
    LeaveScene();

    // Now the safe is empty and the tap's handle is at hand, so the hint moves on to the barrel
    // and, inside it, to the socket.
    Profile().Found(S::kWoodenRose).Bit(kScene, S::kBitRoseTaken).Found(S::kTapHandle);
    EnterScene();
    AskHint();
    ExpectHintAnswer(Recorder(), HintKeptAt(-0.1301f, -0.2353f));
    Front(kBarrel);
    AskHint();
    ExpectHintAnswer(Recorder(), HintAt(-0.0519f, 0.3405f));
    Gui().HideGroup(kBarrel);
    LeaveScene();

    // With the barrel finished, the fruits move the room's hint to a third spot; once the seeds
    // are found no hint is left.
    Profile().Used(S::kTapHandle).Bit(kScene, S::kBitTapPlaced).Bit(kScene, S::kBitDrained);
    Profile().Found(S::kFuelCanister).Bit(kScene, S::kBitCanisterTaken).Found(S::kMagicFruits);
    EnterScene();
    AskHint();
    ExpectHintAnswer(Recorder(), HintKeptAt(-0.4834f, -0.0368f));
    LeaveScene();

    Profile().Used(S::kMagicFruits).Found(S::kMagicSeeds);
    EnterScene();
    AskHint();
    ExpectHintAnswer(Recorder(), NoHint(kScene));
}

// Twenty visits, each left in the middle of the barrel's flow and the safe's jiggle: nothing of
// a visit stays pending or registered, and the fire's player leaves the registry each time.
TEST_F(cScene24Test, LeavingEndsEveryVisitWithNothingLeft)
{
    OpenSound();
    size_t resources = 0; // after the first visit: what the first use of the engine keeps
    for (int visit = 0; visit < 20; ++visit) {
        SCOPED_TRACE(visit);
        // Assigning the whole mask also removes the drained bit set by the previous visit's click,
        // without which 306 could not start the flow again.
        Record().bits = 1 << S::kBitTapPlaced;
        Profile().Used(S::kTapHandle);
        EnterScene();
        // Kept past LeaveScene only to ask the registry whether the player is still listed.
        cLibtheoraPlayer* fire = m_scene.GetFirePlayer();
        ASSERT_NE(fire, nullptr);
        EXPECT_TRUE(resourceManager::Instance().Contains(fire));
        EXPECT_TRUE(Dialogues().IsPlaying(S::kFireVideo));
        EXPECT_EQ(m_scene.GetBuilderCount(), 3);
        EXPECT_EQ(m_scene.GetVisitObjectCount(), 1) << "the gas stream's scroller";
        Front(kBarrel);
        Click(kBarrel, 306);
        Front(kSafe);
        Click(kSafe, 4802);
        // At 0.2 s the fuel, due at 0.35 s, has not begun to flow and the jiggle has not ended, so
        // leaving has steps of both to cancel.
        Run(0.2);
        LeaveScene();
        Frame(kFrameStep); // cancelled events leave the queue with its next update
        EXPECT_EQ(m_scene.GetBuilderCount(), 0);
        EXPECT_EQ(m_scene.GetVisitObjectCount(), 0);
        EXPECT_EQ(m_scene.GetGasScroller(), nullptr);
        EXPECT_FALSE(resourceManager::Instance().Contains(fire));
        if (visit == 0)
            resources = resourceManager::Instance().GetCount();
        // The first visit sets the baseline and the next nineteen must return to exactly that
        // number, so even one resource left per visit would show.
        EXPECT_EQ(resourceManager::Instance().GetCount(), resources) << "no resource grows with the visits";
        EXPECT_FALSE(Dialogues().IsPlaying(S::kFireVideo));
        for (int k = 0; k <= S::kLastStep; ++k)
            ASSERT_FALSE(cEventQueue::Instance().IsPending(Step(k))) << k;
        for (int group : {kRoom, kSafe, kBarrel})
            EXPECT_EQ(Gui().FindGroup(group), nullptr);
        EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(S::kTapOpenSound));
    }
    EXPECT_TRUE(Bit(S::kBitDrained)) << "progress stays";
}

} // namespace
