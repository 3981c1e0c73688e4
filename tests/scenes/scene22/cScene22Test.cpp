/*
 * Plays cScene22 in a small hand-built data folder and checks what it shows, plays and stores in
 * the profile. A test seeds the profile first and only then calls EnterScene, because the scene
 * builds its starting state from those records. After that it clicks, posts step events or runs
 * frames, and reads the outcome from the components, the profile and the recorded events. Clearing
 * the recorder also restarts its frame count, so timings are taken from the last clear. The event
 * queue, the sound engine and the HUD flag outlive a single test, which is why set-up and
 * tear-down must stay paired.
 */
#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cVFXFireflySwarm.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/sceneLeaveSteps.h"
#include "game/scenes/scene22/cScene22.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"
#include "support/Utf16Bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene22;
// Component ids are looked up within a group, so each check has to name the group it means.
constexpr int kLocation = SceneGroupId(22, 0);
constexpr int kCloseUp = SceneGroupId(22, 1);
constexpr int kRods[] = {30, 31, 32, 33, 34, 35, 36};
// 14 is also part of the open door and stays hidden until the gnome has come. The tests on this
// list therefore compare alpha only, not visibility.
constexpr int kLights[] = {14, 25, 26, 27, 28, 29};

// While this suite runs, what the HUD does with a consumed object, so that the profile ends as
// in the game: it is marked used and leaves the cursor. The queue keeps its listeners for the
// process, so the stand-in is off for other suites.
bool g_hudStandIn = false;

// The id is read from the held item before the pointer is cleared, so the two statements cannot be
// swapped. SetUp adds this listener for every test; should it run more than once for one event,
// the later runs find nothing held and do nothing.
void HudStandIn(int eventId, void*, int)
{
    cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    if (g_hudStandIn && profile && eventId == EVT_HELD_ITEM_CONSUMED && profile->GetHeldItem()) {
        profile->MarkItemUsed(profile->GetHeldItem()->GetId());
        profile->heldItem = nullptr;
    }
}

class cScene22Test : public HandBuiltSceneTest<cScene22> {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the folder tree and the dialogues used below are
        // reached through the base class. Everything must be written before a test enters the
        // scene.
        HandBuiltSceneTest::SetUp();
        for (const char* folder : {"data/Scene22/", "data/Inventory/"})
            WriteManifestPictures(folder);
        // Each key gets a short word of its own, so a test can tell from LastText() alone which
        // line was shown.
        Tree().Write("data/Scene22/text.txt", Utf16LeWithBom(u"wheel_is_stuck=stuck\r\n"
                                                             u"wheel_is_stuck_must_start=must start\r\n"
                                                             u"need_potion=potion\r\n"
                                                             u"door_locked=locked\r\n"
                                                             u"need_1_pinwheel=one\r\n"
                                                             u"need_2_pinwheels=two\r\n"));
        for (const char* strip : {"anim_gutter_water", "anim_gutter_water_foam", "anim_wheel_start",
                                  "anim_wheel_looped", "anim_rake", "anim_wheel_water_start", "anim_wheel_water_looped"})
            Tree().Write(std::string("data/Scene22/") + strip + ".xml", Atlas(strip));
        // Each dialogue is paired with the step that follows its last word. A test finishes the
        // talk with Dialogues().End() instead of waiting for a recording to play out.
        Dialogues().Add(S::kFirstDialogue, Step(S::kFirstWordsEnded));
        Dialogues().Add(S::kPotionDialogue, Step(S::kPotionWordsEnded));
        Dialogues().Add(S::kWheelDialogue, Step(S::kWheelWordsEnded));
        cEventQueue::Instance().AddListener(&HudStandIn);
        g_hudStandIn = true;
    }
    void TearDown() override
    {
        g_hudStandIn = false;
        HandBuiltSceneTest::TearDown();
    }
    // Four trimmed cells of a 1280 x 768 frame.
    static std::string Atlas(const std::string& name)
    {
        std::string xml = "<?xml version=\"1.0\"?>\n<root>\n";
        // The cells lie side by side in the atlas, 8 pixels apart: i = 2 gives rect "16,0,8,8" and
        // the file name ending in "2.png". The last index is 3, which the re-entry test expects as
        // the resting frame.
        for (int i = 0; i < 4; ++i)
            xml += "  <sprite file=\"" + name + std::to_string(i) + ".png\" index=\"" + std::to_string(i) + "\" rect=\"" +
                   std::to_string(8 * i) + ",0,8,8\" origsize=\"1280,768\" cut_offset=\"600,400\"/>\n";
        return xml + "</root>\n";
    }
    // Call it before EnterScene, so that the files are there when the scene loads its sounds.
    // Tests that do not listen to anything skip it.
    void WithSound()
    {
        WriteTones("data/Scene22/", {397, 398, 399, 400, 401});
        WriteTones("data/Scene22/", {"av_170.ogg", "av_172.ogg", "av_174.ogg", "melody24.ogg"}, 3);
        OpenSound();
        HearSoundEvents();
    }
    // The gnome stands at the waterfall and has said his first words.
    void GnomeHere(bool firstWordsSaid = true)
    {
        // The gnome's arrival is a bit of scene 25's record, while his first words are a bit of
        // this scene's own. Passing false leaves the words unsaid, and the scene then starts them
        // by itself half a second after entry.
        Profile().Bit(25, 0);
        if (firstWordsSaid)
            Profile().Bit(22, S::kBitFirstWords);
    }
    void NewProfile()
    {
        // The scene is left while its profile still exists. This lets a loop over cases go on to
        // the next one without leaving the scene itself.
        if (m_entered)
            LeaveScene();
        // The old builder is destroyed before the new one is made. A plain assignment would
        // construct the new one first, with both alive over the profiles folder for a moment.
        m_profile.reset();
        m_profile = std::make_unique<ProfileBuilder>(m_tree / "profiles/");
    }
    // The floodgate's close-up opened, as the HUD shows it on top.
    void OpenFloodgate()
    {
        // Opening takes one frame of game time, so tests that measure a delay start counting after
        // this call.
        Click(kLocation, S::kFloodgateSpot);
        Gui().ShowGroup(kCloseUp);
        Frame(kFrameStep);
    }
    iGUIComponent* Main(int id) { return Component(kLocation, id); }
    // Gives null when the component is missing or is not an animated strip.
    cAnimatedWindowUV2* Strip(int id) { return dynamic_cast<cAnimatedWindowUV2*>(Main(id)); }
    bool MapInterest(int n) { return getBit(Profile().Get().GetSceneRecord(22).map_sceneDiscoveredInterests, n) != 0; }
    cSpriteRenderEngine& Batch() { return *Gui().GetSpriteBatch(); }
    bool InputOpen() { return Gui().IsPointInInputRects(0.0f, 0.0f); }
    // The frames, counted from the first, at which the event was dispatched.
    std::vector<int> FramesOf(int id)
    {
        // The list is empty if the event has not been dispatched since the recorder was cleared.
        // Check the size or wait for the event before indexing into it.
        std::vector<int> frames;
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == id)
                frames.push_back(e.frame);
        return frames;
    }
    // Nothing of the scene waits any more: no step of its block, input open, the layers at rest.
    void ExpectNothingPending()
    {
        Frame(kFrameStep); // cancelled events leave the queue's list on its next update
        // The whole range of step numbers is tried, so a step added to the scene later is covered
        // too. A failed ASSERT ends only this helper, not the test that called it.
        for (int id = Step(0); id <= Step(999); ++id)
            ASSERT_FALSE(cEventQueue::Instance().IsPending(id)) << id;
        EXPECT_TRUE(InputOpen());
        EXPECT_TRUE(sceneLeave::IsNeutral(Batch()));
    }
    void ExpectLayerOne(float zoom, int px, int py)
    {
        // The offset is given in pixels and converted here. First and last layer both being 1
        // means that the transform touches that layer alone; at rest the values are zoom 1 and
        // offset 0, 0.
        const Vec2 offset = pixelSizeToWorld(px, py);
        EXPECT_EQ(Batch().GetLayerTransformFirst(), 1);
        EXPECT_EQ(Batch().GetLayerTransformLast(), 1);
        EXPECT_NEAR(Batch().GetLayerTransformZoom(), zoom, 1e-4f);
        EXPECT_NEAR(Batch().GetLayerTransformOffset().x, offset.x, 1e-5f);
        EXPECT_NEAR(Batch().GetLayerTransformOffset().y, offset.y, 1e-5f);
    }
};

// --- The floodgate's close-up ---

TEST_F(cScene22Test, OneClickOnTheGearTrainReachesBothHotspotsButSetsOnePinwheel)
{
    Profile().Found(S::kPinwheel1).Found(S::kPinwheel2).Held(S::kPinwheel1);
    EnterScene();
    OpenFloodgate();
    Recorder().Clear();
    // Both hotspots share one outline: the GUI posts the click of each.
    Click(kCloseUp, S::kGearTrainA);
    Click(kCloseUp, S::kGearTrainB);
    EXPECT_EQ(Recorder().Count(Step(S::kGearTrainClick)), 2);
    EXPECT_EQ(Recorder().Count(EVT_HELD_ITEM_CONSUMED), 1);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);
    for (int id : {1066, 1065, 1064})
        EXPECT_TRUE(Visible(kCloseUp, id)) << id;
    for (int id : {1069, 1068, 1067})
        EXPECT_FALSE(Visible(kCloseUp, id)) << id;
    // Each pinwheel closes only its own hotspot. The outline is shared, so the other one must stay
    // enabled or the second pinwheel could not be placed.
    EXPECT_FALSE(Enabled(kCloseUp, S::kGearTrainA));
    EXPECT_TRUE(Enabled(kCloseUp, S::kGearTrainB));

    // The next update frees the train: the second pinwheel goes into its own place.
    Frame(kFrameStep);
    Profile().Held(S::kPinwheel2);
    Click(kCloseUp, S::kGearTrainB);
    EXPECT_EQ(Recorder().Count(EVT_HELD_ITEM_CONSUMED), 2);
    EXPECT_TRUE(Visible(kCloseUp, 1069));
    EXPECT_FALSE(Enabled(kCloseUp, S::kGearTrainB));
    // The part counts as visible from the click on, but full alpha is only required 0.2 s later.
    Run(0.2);
    EXPECT_FLOAT_EQ(Component(kCloseUp, 1069)->GetAlpha(), 1.0f);

    // A later visit shows both where they were set.
    LeaveScene();
    // The new visit has only the profile to go by. Both pinwheels were marked used by HudStandIn,
    // and that is enough for the scene to show all six parts and close both hotspots.
    EnterScene();
    for (int id : {1066, 1065, 1064, 1069, 1068, 1067})
        EXPECT_TRUE(Visible(kCloseUp, id)) << id;
    EXPECT_FALSE(Enabled(kCloseUp, S::kGearTrainA));
    EXPECT_FALSE(Enabled(kCloseUp, S::kGearTrainB));
    EXPECT_TRUE(Enabled(kCloseUp, S::kLeverSpot));
}

TEST_F(cScene22Test, TheLeverWithAPinwheelMissingShakesTwiceAndSaysWhatIsMissing)
{
    WithSound();
    struct sCase {
        const char* name;
        std::vector<int> used;
        const wchar_t* text;
    };
    // The text follows the number of pinwheels still missing, not which one it is: none set gives
    // "two", either one set gives "one".
    const std::vector<sCase> cases = {
        {"no pinwheel", {}, L"two"},
        {"the first", {S::kPinwheel1}, L"one"},
        {"the second", {S::kPinwheel2}, L"one"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewProfile();
        for (int id : c.used)
            Profile().Used(id);
        EnterScene();
        OpenFloodgate();
        Recorder().Clear();
        Click(kCloseUp, S::kLeverSpot);
        EXPECT_EQ(LastText(), c.text);
        EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kLeverJammed));
        Run(0.5);
        const std::vector<int> shakes = FramesOf(Step(S::kLeverJams));
        ASSERT_EQ(shakes.size(), 2u);
        EXPECT_EQ(shakes[0], 0);
        // Steps are dispatched on whole frames, so a delay can land up to a frame away from its
        // nominal time. One and a half frames allow for that plus rounding; where two waits are
        // added up, the tests allow two and a half.
        EXPECT_NEAR(shakes[1] * kFrameStep, 0.24, 1.5 * kFrameStep);
        EXPECT_EQ(Profile().Get().GetSceneRecord(22).bits, 0) << "no bit";
        EXPECT_TRUE(Enabled(kCloseUp, S::kLeverSpot));
        LeaveScene();
    }
}

TEST_F(cScene22Test, BothPinwheelsAndTheLeverOpenTheGateCloseTheCloseUpAndStartTheWheel)
{
    // Marking the pinwheels used skips placing them, so the test starts with the gear train
    // complete.
    Profile().Used(S::kPinwheel1).Used(S::kPinwheel2);
    EnterScene();
    OpenFloodgate();
    EXPECT_TRUE(MapInterest(1));
    Click(kCloseUp, S::kLeverSpot);
    EXPECT_TRUE(Bit(S::kBitWaterRuns));
    // The map mark moves along with the task: opening the gate clears interest 1 and sets 2, which
    // in turn is cleared once the rake is taken.
    EXPECT_FALSE(MapInterest(1));
    EXPECT_TRUE(MapInterest(2));
    EXPECT_FALSE(Enabled(kCloseUp, S::kLeverSpot));
    EXPECT_FALSE(Enabled(kLocation, S::kWheelSpot));
    EXPECT_FALSE(Enabled(kLocation, S::kFloodgateSpot));

    ASSERT_NEAR(RunUntil(Step(S::kGateRises), 1.0), 0.85, 1.5 * kFrameStep);
    Recorder().Clear();
    Frame(kFrameStep);
    // The single frame run above is added back, so the time counts from the rising of the gate.
    // The close-up closes at 1.75 s and the wheel starts 0.5 s later, at 2.25 s; counted from the
    // lever click that is about 0.85 + 2.25 = 3.1 s.
    const double closes = RunUntil(EVT_ZOOM_CLOSE, 3.0) + kFrameStep;
    EXPECT_NEAR(closes, 1.75, 1.5 * kFrameStep);
    const double starts = RunUntil(Step(S::kWheelStarts), 1.0) + closes;
    EXPECT_NEAR(starts, 2.25, 2.5 * kFrameStep);
    EXPECT_TRUE(Visible(kLocation, S::kGutterWater));
    EXPECT_TRUE(Visible(kLocation, 1044));
    EXPECT_FALSE(Visible(kLocation, 1043));
    Run(0.3);
    EXPECT_FLOAT_EQ(Component(kCloseUp, 1054)->GetAlpha(), 1.0f) << "the streaks faded in";
}

TEST_F(cScene22Test, TheCameraZoomsLayerOneAndBackAndTheRakeWakesAfterThePath)
{
    // The gnome has to be here so that his hotspot is open before the ride; only then does its
    // closing at the camera's start show anything.
    GnomeHere();
    EnterScene();
    Run(0.5);
    ASSERT_TRUE(Enabled(kLocation, S::kGnomeSpot));
    Recorder().Clear();
    // Posting the step directly skips the floodgate and the lever, so the times below count from
    // the water's arrival.
    Post(Step(S::kWaterArrives));
    EXPECT_TRUE(Visible(kLocation, S::kWheelStart));
    EXPECT_FALSE(Enabled(kLocation, S::kRake));

    ASSERT_NEAR(RunUntil(Step(S::kCameraStart), 1.0), 0.5, 1.5 * kFrameStep);
    const int cameraFrame = FramesOf(Step(S::kCameraStart))[0];
    EXPECT_FALSE(Enabled(kLocation, S::kGnomeSpot));
    // The zoom must have reached its target by the end of the first leg, about 1.7 s in. The
    // second look 0.3 s later finds the same values, which shows a pause and not a passing match.
    Run(1.7 - kFrameStep);
    ExpectLayerOne(0.51f, 21, 95);
    Run(0.3);
    ExpectLayerOne(0.51f, 21, 95); // held between the legs

    // The rake wakes while the view is still on its way back.
    EXPECT_GE(RunUntil(Step(S::kRakeLoose), 5.0), 0.0);
    EXPECT_NEAR(FramesOf(Step(S::kRakeLoose))[0] * kFrameStep, 6.3, 1.5 * kFrameStep);
    EXPECT_TRUE(Enabled(kLocation, S::kRake));
    // The rake comes loose 6.3 s after the water arrives. The camera started at 0.5 s and needs
    // 6.3 s, so it ends near 6.8 s. That leaves about half a second in which the zoom lies
    // strictly between its two end values.
    EXPECT_GT(Batch().GetLayerTransformZoom(), 0.52f);
    EXPECT_LT(Batch().GetLayerTransformZoom(), 1.0f);

    // The path ends with a refresh, the view back at rest.
    EXPECT_GE(RunUntil(Step(S::kRefresh), 2.0), 0.0);
    EXPECT_NEAR((FramesOf(Step(S::kRefresh)).back() - cameraFrame) * kFrameStep, 6.3, 2.5 * kFrameStep);
    ExpectLayerOne(1.0f, 0, 0);
    EXPECT_EQ(m_scene.GetCameraTarget(), nullptr);

    // The rake is taken to the bag.
    Recorder().Clear();
    Click(kLocation, S::kRake);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Main(S::kRake));
    EXPECT_FALSE(Visible(kLocation, S::kRakeAnimation));
    EXPECT_FALSE(Enabled(kLocation, S::kRake));
    EXPECT_FALSE(MapInterest(2));
}

TEST_F(cScene22Test, TheWheelStartsItsLightsAndTheRakeIsDrawnInFrontOfTheMask)
{
    EnterScene();
    Post(Step(S::kWaterArrives));
    Run(1.5 + kFrameStep);
    EXPECT_TRUE(Visible(kLocation, S::kGutterFoam));
    EXPECT_FALSE(Visible(kLocation, S::kWheelStart));
    EXPECT_TRUE(Visible(kLocation, S::kWheelLooped));
    EXPECT_FALSE(Visible(kLocation, S::kWheelWaterStart));
    EXPECT_TRUE(Visible(kLocation, S::kWheelWaterLooped));
    cGUIMenu* group = Gui().FindGroup(kLocation);
    int rake = -1;
    int mask = -1;
    // The position in the group decides what is drawn in front: a component with a higher index
    // covers one with a lower index.
    for (int i = 0; i < group->GetComponentCount(); ++i) {
        if (group->GetComponentAt(i) == Main(S::kRakeAnimation))
            rake = i;
        if (group->GetComponentAt(i) == Main(S::kWheelMask))
            mask = i;
    }
    EXPECT_LT(rake, mask) << "behind the mask until the rake turns out of the wheel";
    Run(0.2);
    // Both indices are looked up again, because moving the rake shifts the others. With the rake
    // at 4 and the mask at 7, taking the rake out puts the mask at 6, and the rake goes back in at
    // 7, directly in front of it.
    rake = -1;
    mask = -1;
    for (int i = 0; i < group->GetComponentCount(); ++i) {
        if (group->GetComponentAt(i) == Main(S::kRakeAnimation))
            rake = i;
        if (group->GetComponentAt(i) == Main(S::kWheelMask))
            mask = i;
    }
    EXPECT_EQ(rake, mask + 1);
    Run(2.5);
    for (int id : {25, 26, 27, 28, 29})
        EXPECT_FLOAT_EQ(Main(id)->GetAlpha(), 1.0f) << id;
}

// --- Re-entry ---

TEST_F(cScene22Test, ReEntryWithTheWaterRunningShowsTheWheelTurningAtOnce)
{
    WithSound();
    // The single bit stands for the whole sequence. On entry the scene must show its end state
    // without playing the gate, the starting strips or the camera ride again.
    Profile().Bit(22, S::kBitWaterRuns);
    EnterScene();
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kFlowingWater));
    EXPECT_TRUE(Visible(kLocation, S::kGutterWater));
    for (int id : {S::kGutterWater, S::kRakeAnimation}) {
        // The strip is cut down to one frame, yet its current frame keeps the atlas's numbering: a
        // count of 1 together with index 3 is a still picture of the last cell.
        ASSERT_EQ(Strip(id)->GetFrameCount(), 1) << id;
        EXPECT_EQ(Strip(id)->GetCurrentFrame(), 3) << "the atlas's last frame";
    }
    for (int id : {S::kGutterFoam, S::kWheelWaterLooped, S::kWheelLooped}) {
        EXPECT_TRUE(Visible(kLocation, id)) << id;
        EXPECT_TRUE(Strip(id)->IsPlaying()) << id;
    }
    for (int id : kLights)
        EXPECT_FLOAT_EQ(Main(id)->GetAlpha(), 1.0f) << id;
    EXPECT_FALSE(Enabled(kLocation, S::kWheelSpot));
    EXPECT_FALSE(Enabled(kLocation, S::kFloodgateSpot));
    EXPECT_FALSE(Enabled(kCloseUp, S::kLeverSpot));
    EXPECT_TRUE(Enabled(kLocation, S::kRake)) << "the rake is still to take";

    // The rods flicker while the water loops; the reflection follows their mean, capped at 1.
    RunWithSound(2.0);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kFlowingWater)) << "looped past its second";
    // There are seven rods, so more than seven dips within two seconds means the flicker repeats
    // instead of running once for each rod.
    EXPECT_GT(Recorder().Count(Step(S::kRodDown)), 7);
    Frame(kFrameStep);
    float sum = 0.0f;
    for (int id : kRods)
        sum += Main(id)->GetAlpha();
    // The divisor is 5 although seven rods are summed, so the cap is really reached. With all rods
    // at 0.5 the result is 3.5 / 5 = 0.7; with all at 0.8 it would be 1.12 and is held at 1.
    EXPECT_FLOAT_EQ(Main(37)->GetAlpha(), std::min(1.0f, sum / 5.0f));
    EXPECT_EQ(Recorder().Count(Step(S::kCameraStart)), 0);
    EXPECT_TRUE(sceneLeave::IsNeutral(Batch())) << "layer 1 untouched";
}

TEST_F(cScene22Test, WithTheRakeTakenTheWheelShowsNoRakeAndNoSparkle)
{
    Profile().Bit(22, S::kBitWaterRuns).Found(S::kRake);
    EnterScene();
    EXPECT_FALSE(Visible(kLocation, S::kRakeAnimation));
    EXPECT_FALSE(Enabled(kLocation, S::kRake));
    // Other sparkles are allowed; only one aimed at the rake would be wrong.
    for (const sRecordedEvent& e : Recorder().All()) {
        if (e.id == EVT_SHOW_SPARKLE) {
            EXPECT_NE(e.Payload<cSparkleInfo>()->target, Main(S::kRake));
        }
    }
}

// --- The gnome ---

TEST_F(cScene22Test, BeforeTheGnomeComesTheDoorIsLockedAndNothingOfHimShows)
{
    EnterScene();
    for (int id : {39, 40, 14})
        EXPECT_FALSE(Visible(kLocation, id)) << id;
    EXPECT_FALSE(Enabled(kLocation, S::kGnomeSpot));
    EXPECT_EQ(m_scene.GetFireflies(), nullptr);
    EXPECT_EQ(m_scene.GetVideo(S::kIdleVideo).GetPlayer(), nullptr) << "a still picture";
    Click(kLocation, S::kDoorSpot);
    EXPECT_EQ(LastText(), L"locked");
    EXPECT_TRUE(Enabled(kLocation, S::kWheelSpot));
    EXPECT_TRUE(Enabled(kLocation, S::kFloodgateSpot));
}

TEST_F(cScene22Test, OnceTheGnomeCameTheDoorLeadsToScene44UntilItIsVisited)
{
    GnomeHere();
    EnterScene();
    EXPECT_TRUE(Visible(kLocation, 39));
    EXPECT_TRUE(Visible(kLocation, 40));
    EXPECT_TRUE(Visible(kLocation, 14));
    ASSERT_NE(m_scene.GetFireflies(), nullptr);
    EXPECT_EQ(m_scene.GetFireflies()->GetFireflyCount(), 50);
    // The event is read from the component instead of clicking it, so the test stays in this scene
    // and does not ask for the change to scene 44.
    EXPECT_EQ(Main(S::kDoorSpot)->GetClickEvent(0.0f, 0.0f), GotoSceneEvent(44));
    EXPECT_TRUE(MapInterest(0));
    EXPECT_TRUE(Enabled(kLocation, S::kGnomeSpot));
    LeaveScene();

    Profile().Visited(44);
    EnterScene();
    EXPECT_FALSE(Enabled(kLocation, S::kDoorSpot));
    EXPECT_TRUE(Visible(kLocation, 14)) << "the open door stays";
    EXPECT_EQ(m_scene.GetFireflies(), nullptr);
    EXPECT_FALSE(MapInterest(0));
}

TEST_F(cScene22Test, TheFirstWordsComeHalfASecondInWithTheTuneAndTheMusicHeld)
{
    WithSound();
    GnomeHere(false);
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    EXPECT_TRUE(sound.IsLoaded(S::kFirstDialogue));
    EXPECT_TRUE(sound.IsLoaded(S::kTune));
    EXPECT_NEAR(RunUntil(Step(S::kFirstWords), 1.0), 0.5, 1.5 * kFrameStep);
    EXPECT_TRUE(Bit(S::kBitFirstWords));
    EXPECT_TRUE(sound.IsSceneMusicPlaying(S::kTune));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kFirstDialogue));
    EXPECT_TRUE(MapInterest(3));
    // The idle video is hidden while the gnome speaks and has to return when the dialogue ends.
    EXPECT_FALSE(m_scene.GetVideo(S::kIdleVideo).GetWindow()->IsVisible());

    Dialogues().End(S::kFirstDialogue);
    EXPECT_TRUE(m_scene.GetVideo(S::kIdleVideo).GetWindow()->IsVisible());
    RunWithSound(1.0);
    EXPECT_FALSE(sound.IsSceneMusicPlaying(S::kTune)) << "cut short when the words end";
    EXPECT_TRUE(Enabled(kLocation, S::kGnomeSpot));

    LeaveScene();
    // The sound engine gets a moment to run before the unloading is checked.
    RunWithSound(0.1);
    EXPECT_FALSE(sound.IsLoaded(S::kFirstDialogue));
    EnterScene();
    // The first-words bit is set by now, so this visit must neither load the dialogue and the tune
    // nor start them.
    EXPECT_FALSE(sound.IsLoaded(S::kFirstDialogue));
    EXPECT_FALSE(sound.IsLoaded(S::kTune));
    Run(1.0);
    EXPECT_FALSE(Dialogues().IsPlaying(S::kFirstDialogue));
}

TEST_F(cScene22Test, TheGnomeWithoutThePotionAsksForIt)
{
    GnomeHere();
    EnterScene();
    Click(kLocation, S::kGnomeSpot);
    EXPECT_EQ(LastText(), L"potion");
    EXPECT_FALSE(Bit(S::kBitPotionDrunk));
}

TEST_F(cScene22Test, LeavingJustAfterGivingThePotionStillHandsOverTheGlue)
{
    GnomeHere();
    Profile().Found(S::kPotion).Held(S::kPotion);
    EnterScene();
    Click(kLocation, S::kGnomeSpot);
    EXPECT_TRUE(Profile().Get().IsItemUsed(S::kPotion));
    EXPECT_FALSE(Enabled(kLocation, S::kGnomeSpot));
    // Drinking is due 0.5 s after the click, so leaving at 0.2 s cancels it. The potion is then
    // used but the bit for drinking is not set, and from this pair the next visit knows that it
    // has to start the drinking again.
    Run(0.2);
    LeaveScene();
    ExpectNothingPending();
    EXPECT_FALSE(Bit(S::kBitPotionDrunk));

    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(Enabled(kLocation, S::kGnomeSpot)) << "the potion was given";
    EXPECT_NEAR(RunUntil(Step(S::kDrinkPotion), 1.0), 0.5, 1.5 * kFrameStep);
    EXPECT_TRUE(Bit(S::kBitPotionDrunk));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kPotionDialogue));
    Dialogues().End(S::kPotionDialogue);
    EXPECT_NEAR(RunUntil(EVT_COLLECT_ITEM, 1.0), 0.5, 1.5 * kFrameStep);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Main(S::kGrassGlue));
    EXPECT_EQ(static_cast<iGUIComponent*>(collect->data)->GetId(), 500183);
    // The component itself travels in the event's data, and the parameter stays at -1.
    EXPECT_EQ(collect->param, -1);
}

TEST_F(cScene22Test, TheGlueIsHandedOverOnEachVisitUntilItIsFound)
{
    GnomeHere();
    // The potion is drunk but the glue is not found, as after leaving before the hand-over. The
    // glue then comes 1 s after entry without the drinking step; once it is found, neither
    // happens.
    Profile().Bit(22, S::kBitPotionDrunk).Used(S::kPotion);
    EnterScene();
    EXPECT_NEAR(RunUntil(EVT_COLLECT_ITEM, 2.0), 1.0, 1.5 * kFrameStep);
    LeaveScene();
    Profile().Found(S::kGrassGlue);
    Recorder().Clear();
    EnterScene();
    Run(2.0);
    EXPECT_FALSE(Recorder().Saw(EVT_COLLECT_ITEM));
    EXPECT_FALSE(Recorder().Saw(Step(S::kDrinkPotion)));
}

// --- The wheel ---

TEST_F(cScene22Test, TheWheelTalksThenCommentsInTurnStartingWithTheTalkOnEveryVisit)
{
    EnterScene();
    Click(kLocation, S::kWheelSpot);
    EXPECT_EQ(LastText(), L"stuck");
    EXPECT_FALSE(Dialogues().IsPlaying(S::kWheelDialogue));
    LeaveScene();

    // This bit of scene 23 changes the answer at the wheel. Without it a click shows only the
    // "stuck" text; with it talk and comment take turns.
    Profile().Bit(23, 8);
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        // The avatar count below is per visit, so the recorder is cleared each time round. The
        // second visit begins with the wheel-words bit already set and must still open with the
        // talk.
        Recorder().Clear();
        EnterScene();
        Click(kLocation, S::kWheelSpot);
        EXPECT_TRUE(Dialogues().IsPlaying(S::kWheelDialogue));
        EXPECT_TRUE(Bit(S::kBitWheelWords));
        const sRecordedEvent* avatar = Recorder().Last(EVT_DIALOG_AVATAR);
        ASSERT_NE(avatar, nullptr);
        EXPECT_EQ(avatar->param, S::kWheelDialogue);
        EXPECT_EQ(*avatar->Payload<std::wstring>(), L"av_174");
        // The talk is ended before each further click, so that the click meets a scene that is no
        // longer speaking.
        Dialogues().End(S::kWheelDialogue);
        Click(kLocation, S::kWheelSpot);
        EXPECT_EQ(LastText(), L"must start");
        Click(kLocation, S::kWheelSpot);
        EXPECT_TRUE(Dialogues().IsPlaying(S::kWheelDialogue));
        EXPECT_EQ(Recorder().Count(EVT_DIALOG_AVATAR), 2);
        Dialogues().End(S::kWheelDialogue);
        Click(kLocation, S::kWheelSpot);
        LeaveScene();
    }
}

// --- Collectibles ---

TEST_F(cScene22Test, TheFiguresAreCollectiblesSevenAndZero)
{
    EnterScene();
    Click(kLocation, 1045);
    Click(kLocation, 1046);
    // The list keeps the order of the clicks and holds pointers, not copies.
    std::vector<const CollectibleFound*> found;
    for (const sRecordedEvent& e : Recorder().All())
        if (e.id == EVT_COLLECTIBLE_FOUND)
            found.push_back(e.Payload<CollectibleFound>());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->window, Main(1045));
    EXPECT_EQ(found[0]->lift, 7);
    EXPECT_EQ(found[0]->texture, nullptr);
    EXPECT_EQ(found[1]->window, Main(1046));
    EXPECT_EQ(found[1]->lift, 0);
    ExpectHitRectAtPixels(Main(1045), 176, 280, 199, 327);
    ExpectHitRectAtPixels(Main(1046), 869, 156, 903, 213);
}

// --- Hints ---

TEST_F(cScene22Test, HintsWalkTheLocationAndTheCloseUpInOrder)
{
    struct sCase {
        const char* name;
        std::vector<int> found;
        std::vector<int> used;
        std::vector<std::pair<int, int>> bits;
        bool closeUp;
        float x, y;
        int event;
        // Visited by default, because an unvisited scene 44 can make the door the answer; only the
        // first case turns it off.
        bool scene44Visited = true;
        int on = -1; // the location's spot or item the hint lies on (x, y unused); -1: at x, y
    };
    const int keep = EVT_HINT_SHOW_POS_KEEP;
    const int show = EVT_HINT_SHOW_POS;
    // Each profile is the smallest one that leads to its answer. The potion case, for instance,
    // also has the rake found, since a loose rake would be hinted at first.
    const std::vector<sCase> cases = {
        {"the door while scene 44 waits", {}, {}, {{25, 0}, {22, 1}}, false, 0, 0, keep, false, S::kDoorSpot},
        {"the stuck wheel", {}, {}, {{23, 12}}, false, 550, 481, keep},
        {"both pinwheels in the bag", {S::kPinwheel1, S::kPinwheel2}, {}, {}, false, 0, 0, keep, true, S::kFloodgateSpot},
        {"both set, the gate shut", {}, {S::kPinwheel1, S::kPinwheel2}, {}, false, 0, 0, keep, true, S::kFloodgateSpot},
        {"the rake loose", {}, {}, {{22, 0}}, false, 0, 0, show, true, S::kRake},
        {"the potion", {S::kPotion, S::kRake}, {}, {{22, 0}}, false, 708, 437, show},
        {"all done", {S::kRake}, {S::kPinwheel1, S::kPinwheel2}, {{22, 0}}, false, 0, 0, EVT_HINT_NONE},
        {"close-up, the first pinwheel", {S::kPinwheel1}, {}, {}, true, 606, 356, show},
        {"close-up, the second pinwheel", {S::kPinwheel2}, {S::kPinwheel1}, {}, true, 651, 386, show},
        {"close-up, the lever", {}, {S::kPinwheel1, S::kPinwheel2}, {}, true, 682, 229, show},
        {"close-up, nothing", {}, {}, {}, true, 0, 0, EVT_HINT_NONE},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewProfile();
        for (int id : c.found)
            Profile().Found(id);
        for (int id : c.used)
            Profile().Used(id);
        for (const auto& [scene, bit] : c.bits)
            Profile().Bit(scene, bit);
        if (c.scene44Visited)
            Profile().Visited(44);
        EnterScene();
        if (c.closeUp)
            OpenFloodgate();
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        // The kinds of answer are tested from the most special to the plainest: no hint, a hint on
        // a component, a hint at pixels. Skipping ahead with continue leaves the scene open, and
        // NewProfile closes it for the next case.
        if (c.event == EVT_HINT_NONE) {
            ExpectHintAnswer(Recorder(), NoHint(22));
            continue;
        }
        if (c.on >= 0) {
            ExpectHintAnswer(Recorder(), c.event == keep ? HintKeptOn(kLocation, c.on) : HintOn(kLocation, c.on));
            continue;
        }
        const Vec2 p = pixelToWorldF(c.x, c.y);
        ExpectHintAnswer(Recorder(), c.event == keep ? HintKeptAt(p.x, p.y) : HintAt(p.x, p.y));
    }
}

// --- Leaving ---

TEST_F(cScene22Test, LeavingWhileTheCameraMovesLeavesNothingOfTheSceneBehind)
{
    Profile().Used(S::kPinwheel1).Used(S::kPinwheel2);
    GnomeHere();
    EnterScene();
    OpenFloodgate();
    Click(kCloseUp, S::kLeverSpot);
    ASSERT_GE(RunUntil(Step(S::kCameraLeg), 6.0), 0.0);
    Run(0.5);
    // These two checks make sure the camera really is under way. Without them the test would pass
    // even if the ride had never begun.
    ASSERT_NE(m_scene.GetCameraTarget(), nullptr);
    ASSERT_FALSE(sceneLeave::IsNeutral(Batch()));
    LeaveScene();
    ExpectNothingPending();
    EXPECT_EQ(m_scene.GetCameraTarget(), nullptr);
    EXPECT_EQ(Gui().FindGroup(kLocation), nullptr);
    EXPECT_EQ(Gui().FindGroup(kCloseUp), nullptr);
    Recorder().Clear();
    // Eight seconds outlast the camera's path of about 6.3 s, so a timer that survived the leaving
    // would show up within this wait.
    Run(8.0);
    EXPECT_FALSE(Recorder().Saw(Step(S::kCameraLegEnded))) << "the camera's timer went with the scene";
    EXPECT_TRUE(sceneLeave::IsNeutral(Batch()));

    // Back again: the gate is open for good and nothing moves the view.
    EnterScene();
    Run(1.0);
    EXPECT_TRUE(sceneLeave::IsNeutral(Batch()));
    EXPECT_TRUE(Visible(kLocation, S::kWheelLooped));
}

TEST_F(cScene22Test, LeavingDuringTheFirstWordsGivesTheMusicBack)
{
    WithSound();
    GnomeHere(false);
    EnterScene();
    // Past the half-second delay of the first words, so the tune is playing and the music is held
    // down to 0 when the scene is left.
    Run(0.6);
    ASSERT_TRUE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kTune));
    ASSERT_EQ(cSoundEngine::Instance().GetModifierProduct(0), 0.0f);
    LeaveScene();
    ExpectNothingPending();
    // The music is given time to come back, so its level is compared only after 1.5 s.
    RunWithSound(1.5);
    EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(S::kTune));
    EXPECT_NEAR(cSoundEngine::Instance().GetModifierProduct(0), 1.0f, 1e-3f) << "the soundtrack is back";
}

} // namespace
