/*
 * Exercises a garden scene with three close-up views, built by code and fed with generated
 * pictures, tones and a text file. Tests prepare profile bits and items, enter the scene, click
 * components or post step events, then let frames pass and compare windows, texture corners,
 * sounds and recorded events. Using a held item depends on the listener below, which takes the
 * item off the cursor as the HUD would. Much of the expected behaviour is a timed chain, so checks
 * are placed between and just after the known moments. The last tests leave the scene in
 * mid-motion and prove that its timers and events go with it.
 */
#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/hud/hudRecords.h"
#include "game/scenes/scene29/cScene29.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"
#include "support/Utf16Bytes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scenekit_test;

namespace {

using S = cScene29;
// Sub-group 0 is the garden itself and 1 to 3 are its close-ups. Component ids are looked up
// together with one of these groups.
constexpr int kGarden = SceneGroupId(29, 0);
constexpr int kComet = SceneGroupId(29, 1);
constexpr int kCrescent = SceneGroupId(29, 2);
constexpr int kTablet = SceneGroupId(29, 3);

// While this suite runs, what the HUD does with a used object: it is marked used and leaves the
// cursor. The queue keeps its listeners for the process, so the stand-in is off for other suites.
bool g_hudStandIn = false;

// Runs for every event in the queue, so it checks the switch, the profile, the event id and the
// held item before it acts. The item is marked used before the pointer is cleared, since its id is
// read through that pointer.
void HudStandIn(int eventId, void*, int)
{
    cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    if (g_hudStandIn && profile && eventId == EVT_USE_HELD_ITEM && profile->GetHeldItem()) {
        profile->MarkItemUsed(profile->GetHeldItem()->GetId());
        profile->heldItem = nullptr;
    }
}

// A callback target that has nothing to do with the scene. It counts its calls to show that
// leaving the scene does not cancel callbacks of others.
struct sOtherTarget : CallbackTarget {
    int calls = 0;
    void OnCallback(int) override { ++calls; }
};

class cScene29Test : public HandBuiltSceneTest<cScene29> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/scene29/");
        WriteManifestPictures("data/Inventory/");
        // Hints 4 and 5 are full sentences because tests compare the shown text with them, while 1
        // to 3 are mere markers. The file is UTF-16 with a byte order mark and CRLF line ends.
        Tree().Write("data/scene29/text.txt",
                     Utf16LeWithBom(u"hint1=comet\r\nhint2=crescent\r\nhint3=deep\r\n"
                                    u"hint4=The rod needs a hook and a string.\r\n"
                                    u"hint5=I need something to hang the hook and string on first.\r\n"));
        cEventQueue::Instance().AddListener(&HudStandIn);
        g_hudStandIn = true;
    }
    void TearDown() override
    {
        // Switched off before the base tears down, so the listener left in the queue does nothing
        // from here on.
        g_hudStandIn = false;
        HandBuiltSceneTest::TearDown();
    }
    // Called before EnterScene by tests that listen for effects. The tones must be on disk before
    // the scene asks for them.
    void WithSound()
    {
        WriteTones("data/scene29/", {267, 268, 269, 270, 271, 272});
        OpenSound();
        HearSoundEvents();
    }
    // Returns a copy of the corner's texture coordinates. The component must exist, since its
    // pointer is used without a check.
    Vec2 Corner(int group, int id, int corner) { return *Component(group, id)->GetCornerUV(corner); }
    bool MapInterest(int n) { return getBit(Profile().Get().GetSceneRecord(29).map_sceneDiscoveredInterests, n) != 0; }
    bool Sounding(int id) { return cSoundEngine::Instance().IsSfxPlaying(id); }
    void OpenView(int group)
    {
        Gui().ShowGroup(group);
        Frame(kFrameStep);
    }
    // Sweeps the whole range of step events from Step(0) to Step(999). A failing ASSERT ends this
    // helper only, not the test that called it.
    void ExpectNothingPending()
    {
        Frame(kFrameStep); // cancelled events leave the queue's list on its next update
        for (int id = Step(0); id <= Step(999); ++id)
            ASSERT_FALSE(cEventQueue::Instance().IsPending(id)) << id;
    }
};

// --- Layout and restore ---

TEST_F(cScene29Test, AFirstVisitShowsTheGardenWithEmptySocketsAndNothingAtThePond)
{
    EnterScene();
    EXPECT_TRUE(Enabled(kGarden, S::kCometSpot));
    EXPECT_TRUE(Enabled(kGarden, S::kCrescentSpot));
    // The tablet's picture is there from the start, but its spot stays off until both sockets are
    // filled and the column has risen.
    EXPECT_FALSE(Enabled(kGarden, S::kTabletSpot));
    for (int id : {S::kFloatRipple, S::kHookWindow, S::kRodWindow, S::kLine, S::kCometInColumn, S::kMoonInColumn})
        EXPECT_FALSE(Visible(kGarden, id)) << id;
    EXPECT_TRUE(Visible(kGarden, S::kTablet));
    const Vec2 top = *Component(kGarden, S::kColumnTop)->GetPosition();
    EXPECT_NEAR(top.x, S::kLoweredTop.x, 1e-5f);
    EXPECT_NEAR(top.y, S::kLoweredTop.y, 1e-5f);
    // The dust takes 5250-5374 between the garden's windows; the float marker draws nothing.
    EXPECT_NE(Component(kGarden, 5250), nullptr);
    // Both ends of the dust's id range are probed: 5250 to 5374 is 125 windows.
    EXPECT_NE(Component(kGarden, 5374), nullptr);
    EXPECT_NE(Component(kGarden, S::kRodMarkerId), nullptr);
    EXPECT_NE(Component(kGarden, 171), nullptr);
    EXPECT_NE(Component(kTablet, 401), nullptr);
    EXPECT_NE(Component(kComet, S::kCometLight), nullptr);
    EXPECT_NE(Component(kCrescent, S::kMoonLight), nullptr);
    EXPECT_TRUE(m_scene.IsGrassSwaying());
}

TEST_F(cScene29Test, BothSocketsFilledOnEntryShowTheColumnRisenAtOnceWithoutASound)
{
    WithSound();
    // With both bits set before entry, the scene must show the final state directly instead of
    // playing the rise.
    Profile().Bit(29, S::kBitSaturn).Bit(29, S::kBitCrescent);
    EnterScene();
    // Corners 0 and 2 are the left and right ends of one edge, at x 0 and 1. A y of 1.7 on both is
    // the risen column; during a live rise the value climbs towards it.
    for (int corner : {0, 2}) {
        EXPECT_FLOAT_EQ(Corner(kGarden, S::kColumnTop, corner).y, 1.7f);
        EXPECT_FLOAT_EQ(Corner(kGarden, S::kColumnTop, corner).x, corner == 0 ? 0.0f : 1.0f);
    }
    const Vec2 top = *Component(kGarden, S::kColumnTop)->GetPosition();
    EXPECT_NEAR(top.x, pixelToWorld(385, 388).x, 1e-5f);
    EXPECT_NEAR(top.y, pixelToWorld(385, 388).y, 1e-5f);
    EXPECT_FLOAT_EQ(Alpha(kGarden, S::kColumnShadow), 1.0f);
    EXPECT_NEAR(Component(kGarden, 138)->GetPosition()->x, S::kRightPartOutAt.x, 1e-5f);
    EXPECT_NEAR(Component(kGarden, 140)->GetPosition()->x, S::kLeftPartOutAt.x, 1e-5f);
    for (int id : {S::kCometInColumn, S::kMoonInColumn})
        EXPECT_TRUE(Visible(kGarden, id));
    EXPECT_TRUE(Visible(kComet, S::kComet));
    EXPECT_TRUE(Visible(kCrescent, S::kMoon));
    EXPECT_TRUE(Enabled(kGarden, S::kTabletSpot));
    EXPECT_TRUE(Visible(kGarden, S::kTablet));
    RunWithSound(0.1);
    // Tries each sound id from the refusal to the rising column, as a restored state must not
    // replay any of the effects that led to it.
    for (int id = S::kPondRefusal; id <= S::kColumnRises; ++id)
        EXPECT_FALSE(Sounding(id)) << id;
    EXPECT_FALSE(Recorder().Saw(EVT_ZOOM_CLOSE));
    EXPECT_FALSE(m_scene.IsWiping());
    LeaveScene();

    // With the plate taken, tablet and spot are gone while the column stays up. The two states are
    // restored independently.
    Profile().Bit(29, S::kBitPlate);
    EnterScene();
    EXPECT_FALSE(Visible(kGarden, S::kTablet));
    EXPECT_FALSE(Enabled(kGarden, S::kTabletSpot));
    EXPECT_FLOAT_EQ(Corner(kGarden, S::kColumnTop, 0).y, 1.7f);
}

// Timeline from the click: both sounds start at 0 s, the close-up shuts and the rise begins at 1
// s, and the tablet spot opens at 3 s.
TEST_F(cScene29Test, TheSecondSocketFilledLiveClosesTheCloseUpThenRaisesTheColumnAndFreesTheTablet)
{
    WithSound();
    Profile().Bit(29, S::kBitSaturn).Found(S::kCrescent).Held(S::kCrescent);
    EnterScene();
    OpenView(kCrescent);
    // Cleared right before the click, so the recorded frames checked below can be read as time
    // since the click.
    Recorder().Clear();
    Click(kCrescent, S::kCrescentSocket);
    EXPECT_TRUE(Bit(S::kBitCrescent));
    EXPECT_TRUE(Recorder().Saw(EVT_USE_HELD_ITEM));
    EXPECT_TRUE(Sounding(S::kCrescentPlaced));
    EXPECT_TRUE(Sounding(S::kColumnRises)) << "272 at once";
    EXPECT_TRUE(Visible(kCrescent, S::kMoon));
    EXPECT_TRUE(Visible(kGarden, S::kMoonInColumn));
    EXPECT_FALSE(Enabled(kCrescent, S::kCrescentSocket));
    EXPECT_FALSE(Enabled(kGarden, S::kCrescentSpot));
    EXPECT_FALSE(Recorder().Saw(EVT_ZOOM_CLOSE));

    RunUntil(EVT_ZOOM_CLOSE, 1.2);
    EXPECT_TRUE(Recorder().Saw(Step(S::kColumnRise)));
    // A record's frame number times the frame step gives seconds. Two frames of slack cover the
    // queue delivering an event a frame late.
    EXPECT_NEAR(Recorder().Last(EVT_ZOOM_CLOSE)->frame * kFrameStep, 1.0, 2 * kFrameStep);
    EXPECT_FALSE(Enabled(kGarden, S::kTabletSpot));
    EXPECT_TRUE(m_scene.IsWiping());

    // One second after the close-up shut is about halfway through the rise, so the corner must lie
    // strictly between 1.0 and 1.7.
    Run(1.0);
    EXPECT_FALSE(Enabled(kGarden, S::kTabletSpot)) << "only when the column has risen";
    const float midway = Corner(kGarden, S::kColumnTop, 0).y;
    EXPECT_GT(midway, 1.0f);
    EXPECT_LT(midway, 1.7f);
    // About 2 s have passed, so a limit of 1.2 s takes in the expected moment at 3 s with a small
    // margin.
    RunUntil(Step(S::kTabletSpotOn), 1.2);
    EXPECT_NEAR(Recorder().Last(Step(S::kTabletSpotOn))->frame * kFrameStep, 3.0, 3 * kFrameStep);
    EXPECT_TRUE(Enabled(kGarden, S::kTabletSpot));
    const sRecordedEvent* sparkle = Recorder().Last(EVT_SHOW_SPARKLE);
    ASSERT_NE(sparkle, nullptr);
    ASSERT_NE(sparkle->Payload<cSparkleInfo>(), nullptr);
    EXPECT_EQ(sparkle->Payload<cSparkleInfo>()->target, Component(kGarden, S::kTabletSpot));
    Run(0.1);
    EXPECT_NEAR(Corner(kGarden, S::kColumnTop, 2).y, 1.7f, 1e-3f);
    EXPECT_FALSE(MapInterest(S::kInterestSockets));
}

TEST_F(cScene29Test, ASocketRefusesAnythingButItsFigureWithItsHint)
{
    struct sCase {
        int group, socket, held;
        const wchar_t* text;
    };
    // The three rows try an empty hand on the comet socket and then the wrong figure on each
    // socket. A held id of -1 stands for an empty hand.
    for (const sCase& c : {sCase{kComet, S::kCometSocket, -1, L"hint1"}, sCase{kComet, S::kCometSocket, S::kCrescent, L"hint1"},
                           sCase{kCrescent, S::kCrescentSocket, S::kSaturn, L"hint2"}}) {
        // Both figures are in the bag each time, so the refusal must depend on what is held and
        // not on what has been found.
        Profile().Found(S::kSaturn).Found(S::kCrescent).Held(c.held);
        EnterScene();
        Recorder().Clear();
        Click(c.group, c.socket);
        const sRecordedEvent* text = Recorder().Last(EVT_SHOW_TEXT);
        ASSERT_NE(text, nullptr);
        // Compares pointers: the event must carry the scene's own stored text for that key.
        EXPECT_EQ(text->data, m_scene.Text(c.text)) << c.text;
        EXPECT_FALSE(Bit(S::kBitSaturn));
        EXPECT_FALSE(Bit(S::kBitCrescent));
        EXPECT_FALSE(Recorder().Saw(EVT_USE_HELD_ITEM));
        LeaveScene();
    }
}

// --- The pond ---

TEST_F(cScene29Test, TheHookBeforeTheRodIsRefusedThenRodAndHookOpenThePondToScene71)
{
    WithSound();
    // Both parts are found but the hook is held first. The pond takes them in one order, rod and
    // then hook.
    Profile().Found(S::kFishingRod).Found(S::kHookAndString).Held(S::kHookAndString);
    EnterScene();
    EXPECT_TRUE(MapInterest(S::kInterestPond));
    Click(kGarden, S::kPondSpot);
    EXPECT_EQ(LastText(), L"I need something to hang the hook and string on first.");
    EXPECT_TRUE(Sounding(S::kPondRefusal));
    EXPECT_FALSE(Bit(S::kBitRod));
    EXPECT_FALSE(Bit(S::kBitHook));

    Profile().Held(S::kFishingRod);
    Click(kGarden, S::kPondSpot);
    EXPECT_TRUE(Bit(S::kBitRod));
    EXPECT_TRUE(Sounding(S::kRodPlaced));
    EXPECT_TRUE(MapInterest(S::kInterestPond)) << "the hook and string is in the bag";
    EXPECT_TRUE(Visible(kGarden, S::kRodWindow));
    // The rod window is visible at once but fades in. After 0.6 s it must be fully opaque.
    Run(0.6);
    EXPECT_FLOAT_EQ(Alpha(kGarden, S::kRodWindow), 1.0f);

    Profile().Held(S::kHookAndString);
    Click(kGarden, S::kPondSpot);
    EXPECT_TRUE(Bit(S::kBitHook));
    EXPECT_TRUE(Sounding(S::kHookPlaced));
    iGUIComponent* pond = Component(kGarden, S::kPondSpot);
    // Once both parts are in place, the spot is rewired to send the event for scene 71 directly.
    // The scene's own pond click must no longer fire, which the end of this test checks.
    EXPECT_EQ(pond->GetClickEvent(0.0f, 0.0f), 11017411);
    EXPECT_EQ(pond->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_ZOOM);
    EXPECT_EQ(pond->GetEventTag(), -1);
    for (int id : {S::kFloatRipple, S::kLine, S::kHookWindow})
        EXPECT_TRUE(Visible(kGarden, id)) << id;
    Recorder().Clear();
    Click(kGarden, S::kPondSpot);
    EXPECT_TRUE(Recorder().Saw(11017411));
    EXPECT_FALSE(Recorder().Saw(Step(S::kPondClick)));
}

// The interest mark means that something can be done here now. With the rod placed and no hook in
// the bag nothing can, so the mark goes, unlike in the test above.
TEST_F(cScene29Test, TheRodPlacedWithoutTheHookInTheBagClearsThePondMark)
{
    Profile().Found(S::kFishingRod).Held(S::kFishingRod);
    EnterScene();
    EXPECT_TRUE(MapInterest(S::kInterestPond));
    Click(kGarden, S::kPondSpot);
    EXPECT_FALSE(MapInterest(S::kInterestPond));
    // An empty hand with the rod in place gives the text about hook and string, not the one about
    // needing something to hang them on.
    Profile().Held(-1);
    Click(kGarden, S::kPondSpot);
    EXPECT_EQ(LastText(), L"The rod needs a hook and a string.");
}

TEST_F(cScene29Test, TheLineFollowsTheFloatOnceTheHookHangsInThePond)
{
    Profile().Bit(29, S::kBitRod).Bit(29, S::kBitHook);
    EnterScene();
    Run(1.0);
    const Vec2 p = m_scene.GetRod()->GetWindow()->GetCentre();
    const Vec2 ripple = Component(kGarden, S::kFloatRipple)->GetCentre();
    EXPECT_NEAR(ripple.x, p.x + 0.01f, 1e-5f);
    EXPECT_NEAR(ripple.y, p.y, 1e-5f);
    const Vec2 size = pixelSizeToWorld(64, 512);
    const Vec2 c0 = Corner(kGarden, S::kLine, 0);
    // The line's texture is shifted against the float's offset from (0.2909, -0.3676), scaled by 2
    // over the line's size. With the float exactly there, corner 0 would be (0, 1). Corner 2
    // always sits one unit to the right, so the picture slides without stretching.
    EXPECT_NEAR(c0.x, -2.0f / size.x * (p.x - 0.2909f), 1e-4f);
    EXPECT_NEAR(c0.y, 1.0f + 2.0f / size.y * (p.y + 0.3676f), 1e-4f);
    EXPECT_NEAR(Corner(kGarden, S::kLine, 2).x, 1.0f + c0.x, 1e-4f);
}

TEST_F(cScene29Test, WithTheClockHandFoundThePondIsClosedWhateverTheBitsSay)
{
    // The found clock hand overrides the rod, the hook and their bits: spot off, light hidden, no
    // interest on the map.
    Profile().Bit(29, S::kBitRod).Bit(29, S::kBitHook).Found(S::kFishingRod).Found(S::kClockHand1);
    EnterScene();
    EXPECT_FALSE(Enabled(kGarden, S::kPondSpot));
    EXPECT_FALSE(Visible(kGarden, S::kPondLight));
    EXPECT_FALSE(MapInterest(S::kInterestPond));
}

// --- Motion ---

TEST_F(cScene29Test, TheStonesFloatOnTheGameClockAndTheRocksOnlyWhileTheCometCloseUpIsOnTop)
{
    EnterScene();
    const Vec2 rest = m_scene.GetStoneRest(0);
    // The times 0.825 s and 3.575 s are 2.75 s apart and give equal and opposite offsets. The
    // sideways swing is a fortieth of the vertical one: 0.0075 / 40 = 0.0001875.
    m_scene.FloatStones(0.825f);
    Vec2 at = Component(kGarden, S::kFirstStone)->GetCentre();
    EXPECT_NEAR(at.x - rest.x, 0.0001875f, 1e-6f);
    EXPECT_NEAR(at.y - rest.y, 0.0075f, 1e-6f);
    m_scene.FloatStones(3.575f);
    at = Component(kGarden, S::kFirstStone)->GetCentre();
    EXPECT_NEAR(at.x - rest.x, -0.0001875f, 1e-6f);
    EXPECT_NEAR(at.y - rest.y, -0.0075f, 1e-6f);

    // Paused, the game clock stands and so do the stones.
    Run(0.5);
    // Frames go on while the game clock is paused. A stone moved by frame time instead of clock
    // time would drift here.
    GameClockTimer().SetPaused(true);
    const Vec2 held = Component(kGarden, S::kFirstStone + 5)->GetCentre();
    Run(0.5);
    const Vec2 still = Component(kGarden, S::kFirstStone + 5)->GetCentre();
    EXPECT_FLOAT_EQ(still.x, held.x);
    EXPECT_FLOAT_EQ(still.y, held.y);
    // The clock must run again before the rocks are tested, or their standing still would prove
    // nothing.
    GameClockTimer().SetPaused(false);

    const Vec2 rockRest = m_scene.GetRockRest(0);
    Run(0.5);
    Vec2 rock = Component(kComet, S::kFirstRock)->GetCentre();
    EXPECT_FLOAT_EQ(rock.y, rockRest.y) << "the close-up is shut";
    OpenView(kComet);
    m_scene.FloatCloseUpRocks(1.0f);
    rock = Component(kComet, S::kFirstRock)->GetCentre();
    // The phase is 1.35 / 4 + 0.4 = 0.7375 of a turn, whose sine is about -0.997. Times 30, halved
    // and scaled by 0.00065 this is about -0.0097, so the rock sits just below its rest.
    const float expected = 30 * std::sin(2.0f * 3.14159265f * (1.35f / 4.0f + 0.4f)) / 2.0f * 0.00065f;
    EXPECT_NEAR(rock.y - rockRest.y, expected, 1e-6f);
}

TEST_F(cScene29Test, TheFrogRestsUntilItsFirstPulseAndPulsesInSevenTenthsOfASecond)
{
    EnterScene();
    Frame(kFrameStep);
    // The frog rests at about (-0.6, 1.6) in texture coordinates, and the pulse brings x to 0 and
    // back.
    EXPECT_NEAR(Corner(kGarden, S::kFrog, 0).x, -0.6f, 0.05f);
    EXPECT_NEAR(Corner(kGarden, S::kFrog, 0).y, 1.6f, 0.05f);
    RunUntil(Step(S::kFrogPulse), 2.1);
    Run(0.35);
    EXPECT_NEAR(Corner(kGarden, S::kFrog, 0).x, 0.0f, 0.05f) << "the middle of the pulse";
    // 0.35 s and 0.4 s make 0.75 s, a little more than the 0.7 s pulse, so the frog must be back
    // at rest.
    Run(0.4);
    EXPECT_NEAR(Corner(kGarden, S::kFrog, 0).x, -0.6f, 0.05f);
    const float rested = Corner(kGarden, S::kFrog, 0).x;
    Run(0.3);
    EXPECT_FLOAT_EQ(Corner(kGarden, S::kFrog, 0).x, rested) << "one pulse at a time";
}

TEST_F(cScene29Test, TheGrassBendsAndTheRaysPulseEveryThreeAndThreeQuarterSeconds)
{
    EnterScene();
    Run(0.5);
    const Vec2 grass = Corner(kGarden, 151, 1);
    EXPECT_NE(grass.x, 0.0f);
    // Corners 1 and 3 move by the same amount and stay one unit apart, so the picture is slanted
    // and not squeezed.
    EXPECT_NEAR(Corner(kGarden, 151, 3).x - grass.x, 1.0f, 1e-4f);
    Recorder().Clear();
    // 3.8 s is barely longer than the 3.75 s interval, so one pulse has to fall within it.
    Run(3.8);
    EXPECT_EQ(Recorder().Count(Step(S::kRayPulse)), 1);
    EXPECT_EQ(Recorder().Last(Step(S::kRayPulse))->param, 0);
}

// --- Pick-ups, figure and hints ---

TEST_F(cScene29Test, TheFigureAndThePlateGoToTheHudAndAFoundCockooIsNotOfferedAgain)
{
    EnterScene();
    Recorder().Clear();
    // The step event is posted with the window as its data, and the collectible record must hand
    // that same window on.
    Post(Step(S::kFigure), Component(kGarden, S::kFigureWindow));
    const sRecordedEvent* figure = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(figure->Payload<CollectibleFound>(), nullptr);
    EXPECT_EQ(figure->Payload<CollectibleFound>()->window, Component(kGarden, S::kFigureWindow));
    EXPECT_EQ(figure->Payload<CollectibleFound>()->lift, 8);
    EXPECT_EQ(figure->Payload<CollectibleFound>()->variant, -1);

    EXPECT_EQ(Component(kGarden, S::kCockoo)->GetClickEvent(0.0f, 0.0f), EVT_COLLECT_ITEM);
    // One click does four things: it sets the plate's bit, offers the plate for collection, closes
    // the close-up and hides the tablet in the garden.
    Click(kTablet, S::kFormulaPlate);
    EXPECT_TRUE(Bit(S::kBitPlate));
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kTablet, S::kFormulaPlate));
    EXPECT_TRUE(Recorder().Saw(EVT_ZOOM_CLOSE));
    EXPECT_FALSE(Visible(kGarden, S::kTablet));
    LeaveScene();

    // The listener above deals only with used items, so the found mark is set by hand before the
    // second visit.
    Profile().Found(S::kCockoo);
    EnterScene();
    EXPECT_FALSE(Visible(kGarden, S::kCockoo));
    EXPECT_FALSE(Enabled(kGarden, S::kCockoo));
    EXPECT_FALSE(Visible(kTablet, S::kFormulaPlate));
}

TEST_F(cScene29Test, HintsWalkTheGardenAndItsCloseUps)
{
    EnterScene();
    // Clears the recorder before each request, so that the answer checked belongs to the latest
    // question.
    auto ask = [this] {
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
    };
    ask();
    ExpectHintAnswer(Recorder(), HintAt(-0.3045f, -0.2579f));
    Profile().Found(S::kCockoo).Found(S::kSaturn);
    ask();
    ExpectHintAnswer(Recorder(), HintKeptAt(-0.1496f, -0.1421f));
    // The profile stays the same, yet the answer changes: an open close-up gives hints of its own,
    // placed inside that view.
    OpenView(kComet);
    ask();
    ExpectHintAnswer(Recorder(), HintAt(-0.0053f, 0.2428f));
    Gui().HideGroup(kComet);
    OpenView(kTablet);
    ask();
    ExpectHintAnswer(Recorder(), HintAt(-0.0429f, 0.1812f));
    Gui().HideGroup(kTablet);
    Frame(kFrameStep);

    // Marks all four items as used, the clock hand as found and the three bits as set. Nothing is
    // left to do, so the scene must answer that it has no hint.
    Profile().Get().MarkItemUsed(S::kSaturn);
    Profile().Found(S::kCrescent).Found(S::kFishingRod).Found(S::kHookAndString).Found(S::kClockHand1);
    for (int item : {S::kCrescent, S::kFishingRod, S::kHookAndString})
        Profile().Get().MarkItemUsed(item);
    Profile().Bit(29, S::kBitSaturn).Bit(29, S::kBitCrescent).Bit(29, S::kBitPlate);
    ask();
    ExpectHintAnswer(Recorder(), NoHint(29));
}

// --- Leaving ---

TEST_F(cScene29Test, LeavingMidRiseStopsTheTimersAndCancelsOnlyTheScenesOwnCallbacks)
{
    sOtherTarget other;
    // Repeats the visit three times, so that objects or timers left over from one pass would show
    // up in the next.
    for (int visit = 0; visit < 3; ++visit) {
        // The click in the previous pass set this bit. Left set, the column would be up on entry
        // and the socket already filled, with no rise to interrupt.
        Profile().Bit(29, S::kBitCrescent, false);
        Profile().Bit(29, S::kBitSaturn).Found(S::kCrescent).Held(S::kCrescent);
        EnterScene();
        EXPECT_GT(m_scene.GetVisitObjectCount(), 0);
        EXPECT_EQ(m_scene.GetBuilderCount(), 4);
        Click(kCrescent, S::kCrescentSocket);
        // 1.5 s after the click lies inside the rise, which runs from 1 s to 3 s.
        Run(1.5);
        ASSERT_TRUE(m_scene.IsWiping());
        // Scheduled while the scene is still active and due a second later, so it is pending when
        // the scene cancels its own events.
        other.Schedule(0, 1.0f);
        LeaveScene();
        EXPECT_FALSE(m_scene.IsWiping());
        EXPECT_FALSE(m_scene.IsGrassSwaying());
        EXPECT_EQ(m_scene.GetVisitObjectCount(), 0);
        EXPECT_EQ(m_scene.GetBuilderCount(), 0);
        for (int group : {kGarden, kComet, kCrescent, kTablet})
            EXPECT_EQ(Gui().FindGroup(group), nullptr);
        ExpectNothingPending();
        EXPECT_TRUE(cEventQueue::Instance().IsPending(EVT_CALLBACK)) << "another target's callback lives on";
        Recorder().Clear();
        // Slightly longer than the other target's one-second delay. Its count must grow by one in
        // each pass, while the scene's ticks stay silent.
        Run(1.05);
        EXPECT_EQ(other.calls, visit + 1);
        EXPECT_FALSE(Recorder().Saw(Step(S::kGrassTick)));
        EXPECT_FALSE(Recorder().Saw(Step(S::kWipeTick)));
        EXPECT_FALSE(Recorder().Saw(EVT_ZOOM_CLOSE));
    }
}

TEST_F(cScene29Test, TheCloseUpOffsetsAreTakenOnceARun)
{
    EnterScene();
    // The offset is kept and compared after a second entry. If it were applied again on each
    // visit, the second value would differ from the first.
    const Vec2 first = m_scene.GetCometOffset();
    EXPECT_FLOAT_EQ(first.x, pixelSizeToWorld(408, -39).x);
    LeaveScene();
    EnterScene();
    EXPECT_FLOAT_EQ(m_scene.GetCometOffset().x, first.x);
}

} // namespace
