/*
 * Drives scene 8 through whole visits on a hand-built profile and data tree, and checks it by the
 * events it sends and the state of its windows. A test usually prepares the profile, enters the
 * scene, clicks or posts a step, runs frames and then reads the recorder, the profile and the
 * components. Clips, tones and profile marks have to be in place before entering, since that is
 * when the scene picks its windows, players and sounds. Progress lives in the profile, so leaving
 * and entering again shows what the scene rebuilds from it.
 */
#include "support/scenekit/HandBuiltSceneTest.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "game/scenes/scene08/cScene8.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"
#include "platform/audio/SoundSystem.h"
#include "support/TheoraTestClip.h"
#include "support/Utf16Bytes.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kMain = SceneGroupId(8);
// One frame in seconds. Multiplying a difference of recorded frames by it gives a time: 36 frames
// after the click are 0.6 s. A tolerance of 1.5 steps is 25 ms.
constexpr double kStep = 1.0 / 60.0;

// What the HUD does with the held object and with a gift, so that the profile ends as in the
// game: a consumed object is marked used and leaves the cursor, a given one is found.
void HudStandIn(int eventId, void*, int param)
{
    cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    if (!profile)
        return;
    // The held object may be null, so it is checked along with the event; a consumed event with an
    // empty hand changes nothing.
    if (eventId == EVT_HELD_ITEM_CONSUMED && profile->GetHeldItem()) {
        // The id is read through the held object, so the item has to be marked before the pointer
        // is cleared.
        profile->MarkItemUsed(profile->GetHeldItem()->GetId());
        profile->heldItem = nullptr;
    }
    if (eventId == EVT_GIVE_ITEM)
        profile->MarkItemFound(param);
}

// The bits of record 8 as the tests use them: 0 says the opening has been, 1 that the cobweb is
// burnt, 2 that the vines are cut. Map interests 2 and 3 belong to the cobweb and the vines: a
// refused click can set them and success clears them.
class cScene8Test : public HandBuiltSceneTest<cScene8> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        for (const char* folder : {"data/Scene8/", "data/Common/", "data/Inventory/"})
            WriteManifestPictures(folder);
        // The two lines differ so that a test can tell by LastText which refusal the vines gave.
        Tree().Write("data/Scene8/text.txt", Utf16LeWithBom(u"need_machete=need a machete\r\n"
                                                            u"knife_wont_do=not with a knife\r\n"));
        // Both lines are registered up front so that a test can ask whether they play and end them
        // by hand.
        Dialogues().Add(cScene8::kOpeningDialogue);
        Dialogues().Add(cScene8::kCobwebDialogue);
    }
    // The three clips of the scene, decoded in step with the test.
    void WithVideos()
    {
        // Decoding within the calling thread keeps the video frames tied to the frames the test
        // runs, so the result doesn't depend on how fast a decoder thread gets on.
        SetTheoraDecodeMode(plat::TheoraDecodeMode::Synchronous);
        testsupport::TheoraClipSpec spec;
        spec.width = 32;
        spec.height = 32;
        spec.frames = 10;
        for (const char* file : {"smoke.ogv", "cutscene.ogv", "av_075.ogv"})
            Tree().Write(std::string("data/Scene8/") + file, testsupport::MakeTheoraClip(spec));
    }
    // A sound engine on a mixer the test drives, with tones for every sound of the scene.
    void WithSound()
    {
        // The tones are written before the engine opens, and tests call this before entering, so
        // that the scene finds its sound files when it registers them.
        WriteTones("data/Scene8/",
                   {"209.ogg", "210.ogg", "av_075.ogg", "smoke_plus_cutscene_073.ogg", "smoke_plus_cutscene_073_SFX.ogg",
                    "melody8.ogg"},
                   4);
        OpenSound();
        HearSoundEvents();
    }
    // A fresh profile, for a table of cases.
    void NewProfile()
    {
        // The old builder is destroyed before the new one is made. A plain assignment would build
        // the new one first, and for a moment two builders would work on the same profiles folder.
        m_profile.reset();
        m_profile = std::make_unique<ProfileBuilder>(m_tree / "profiles/");
    }
    iGUIComponent* Main(int id) { return Component(kMain, id); }
    bool Interest(int n) { return getBit(Profile().Get().GetSceneRecord(8).map_sceneDiscoveredInterests, n); }
    // A returning player: the opening has been.
    void Returning() { Profile().Bit(8, 0); }
    // Looks through everything recorded since the last Clear and compares the sparkle's target
    // with the present window of that id. It therefore has to be asked while the visit that sent
    // the sparkle is still on, as the next visit has windows of its own.
    bool SparkledOn(int id)
    {
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == EVT_SHOW_SPARKLE && e.Payload<cSparkleInfo>() && e.Payload<cSparkleInfo>()->target == Main(id))
                return true;
        return false;
    }
    cSpriteRenderEngine& Batch() { return *Gui().GetSpriteBatch(); }
    bool LayerZeroAtRest()
    {
        // The batch applies one transform to a range of layers. If the range leaves out layer 0,
        // its zoom and offset don't matter here. If it takes layer 0 in, they must be exactly
        // neutral: range 0 to 0 with zoom 1 and no offset is at rest, the same range with zoom
        // 0.592 is not.
        const bool covered = Batch().GetLayerTransformFirst() <= 0 && Batch().GetLayerTransformLast() >= 0;
        return !covered || (Batch().GetLayerTransformZoom() == 1.0f && Batch().GetLayerTransformOffset().x == 0.0f &&
                            Batch().GetLayerTransformOffset().y == 0.0f);
    }
    // The outline tells which shape the cobweb's hotspot has: 13 points while the dozing figure is
    // there, 9 once it is gone.
    std::vector<Vec2> CobwebOutline() { return Main(cScene8::kCobwebHotspot)->GetHitPolygon(); }
};

TEST_F(cScene8Test, TheFlameBurnsTheCobwebOnTheScheduleOfItsSparks)
{
    // With bit 0 set the opening doesn't run, so its camera and dialogue can't mix with the burn.
    Returning();
    Profile().Found(cScene8::kFlame).Held(cScene8::kFlame);
    // The interest is set beforehand, so that finding it cleared after the click proves something.
    Profile().Get().GetSceneRecord(8).SetMapInterest(2);
    EnterScene();
    Run(0.1);
    ASSERT_TRUE(Main(cScene8::kCobwebHotspot)->IsEnabled());
    ASSERT_FALSE(Main(cScene8::kExitTen)->IsEnabled());
    Recorder().Clear();
    // Taken right before the click, with no frame between, so that the times below count from the
    // click itself.
    const int start = Recorder().GetFrame();

    Click(kMain, cScene8::kCobwebHotspot);
    EXPECT_TRUE(Bit(1));
    EXPECT_TRUE(Profile().Get().GetSceneRecord(10).IsOnMap()) << "the path north shows on the map";
    EXPECT_FALSE(Main(cScene8::kCobwebHotspot)->IsEnabled());
    EXPECT_TRUE(Main(cScene8::kExitTen)->IsEnabled());
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_FALSE(Interest(2));

    // Every emitter starts and stops once, at the times of the burn.
    const std::map<int, std::pair<double, double>> schedule = {
        {37, {0.0, 2.2}}, {38, {0.0, 2.2}}, {40, {0.6, 2.5}}, {39, {0.8, 2.7}}, {41, {0.3, 2.5}}, {42, {0.3, 2.5}},
        {44, {0.9, 2.8}}, {43, {1.1, 3.0}}, {45, {0.6, 2.4}}, {46, {0.6, 2.4}}, {47, {1.4, 3.3}}, {48, {0.9, 3.1}},
        {49, {0.9, 3.1}}, {50, {1.7, 3.6}}, {51, {0.9, 3.1}}, {52, {0.9, 3.1}}, {53, {1.7, 3.6}}};
    iParticleEmitter* first = Main(37)->AsParticleEmitter();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsStarted()) << "the first sparks fly at once";
    // The close-up opens 4.0 s after the click, when the last sparks have been out for 0.4 s (the
    // latest stop is at 3.6 s). The wait is capped at 4.5 s, so a step that fails to come can't
    // hang the test.
    EXPECT_NEAR(RunUntilTrue([&] { return Main(cScene8::kCloseUp)->IsEnabled(); }, 4.5), 4.0, 1.5 * kStep);
    EXPECT_TRUE(Main(cScene8::kDoor)->IsEnabled());
    EXPECT_TRUE(SparkledOn(cScene8::kCloseUp));
    EXPECT_TRUE(SparkledOn(cScene8::kDoor));

    // The steps carry the emitter's id as their parameter. Collecting lists instead of single
    // times lets a step that is sent twice show up as a count of two.
    std::map<int, std::vector<double>> starts;
    std::map<int, std::vector<double>> stops;
    for (const sRecordedEvent& e : Recorder().All()) {
        const double at = (e.frame - start) * kStep;
        if (e.id == Step(cScene8::kSparksOn))
            starts[e.param].push_back(at);
        if (e.id == Step(cScene8::kSparksOff))
            stops[e.param].push_back(at);
    }
    // The sizes are compared before the loop, because indexing a map adds missing keys. Equal
    // sizes together with one entry for each scheduled id rule out steps for an emitter that isn't
    // in the schedule.
    ASSERT_EQ(starts.size(), schedule.size());
    ASSERT_EQ(stops.size(), schedule.size());
    for (const auto& [id, times] : schedule) {
        SCOPED_TRACE(id);
        ASSERT_EQ(starts[id].size(), 1u);
        ASSERT_EQ(stops[id].size(), 1u);
        EXPECT_NEAR(starts[id][0], times.first, 1.5 * kStep);
        EXPECT_NEAR(stops[id][0], times.second, 1.5 * kStep);
        iParticleEmitter* emitter = Main(id)->AsParticleEmitter();
        ASSERT_NE(emitter, nullptr);
        EXPECT_FALSE(emitter->IsStarted());
        EXPECT_NEAR(Main(id)->GetAlpha(), 1.0f, 1e-4f);
    }
    // The fades outlast the opening of the close-up, so the picture is checked only at about 4.8
    // s.
    Run(0.8);
    EXPECT_NEAR(Main(34)->GetAlpha(), 0.0f, 1e-4f) << "the cobweb is gone";
    EXPECT_NEAR(Main(36)->GetAlpha(), 0.0f, 1e-3f) << "and so are its flames";
}

TEST_F(cScene8Test, LeavingDuringTheBurnCancelsItsStepsAndTheNextVisitShowsItBurnt)
{
    Returning();
    Profile().Found(cScene8::kFlame).Held(cScene8::kFlame);
    EnterScene();
    Click(kMain, cScene8::kCobwebHotspot);
    // At 1.0 s the burn is half done: the sparks of 43, 47, 50 and 53 are still to start, and no
    // emitter has reached its stop yet.
    Run(1.0);
    LeaveScene();
    // Cleared after leaving, so the steps that were rightly sent in the first second don't count.
    // The 4 s that follow reach past the time at which the close-up would have opened.
    Recorder().Clear();
    Run(4.0);
    for (int k : {cScene8::kSparksOn, cScene8::kSparksOff, cScene8::kCobwebFade, cScene8::kCloseUpOpen})
        EXPECT_FALSE(Recorder().Saw(Step(k))) << k;

    // The hand is emptied so that the burnt state of the second visit comes from bit 1, which the
    // click set at once, and not from the flame.
    Profile().Held(-1);
    EnterScene();
    EXPECT_FALSE(Main(34)->IsVisible());
    EXPECT_FALSE(Main(cScene8::kCobwebHotspot)->IsEnabled());
    EXPECT_TRUE(Main(cScene8::kExitTen)->IsEnabled());
    EXPECT_TRUE(Main(cScene8::kCloseUp)->IsEnabled());
    for (int id = 37; id <= 53; ++id)
        EXPECT_FALSE(Main(id)->AsParticleEmitter()->IsStarted()) << id;
}

TEST_F(cScene8Test, ABurntCobwebStaysBurntAndTheCloseUpShutsOnceItsObjectIsFound)
{
    for (const bool found : {false, true}) {
        SCOPED_TRACE(found);
        NewProfile();
        Returning();
        Profile().Bit(8, 1);
        if (found)
            Profile().Found(cScene8::kCloseUpItem);
        // The recorder is emptied before entering and not after, since the sparkle looked for
        // below is sent while the scene is entered.
        Recorder().Clear();
        EnterScene();
        EXPECT_FALSE(Main(cScene8::kCobwebHotspot)->IsEnabled());
        EXPECT_FALSE(Main(34)->IsVisible());
        EXPECT_FALSE(Main(35)->IsVisible());
        EXPECT_TRUE(Main(cScene8::kExitTen)->IsEnabled());
        EXPECT_TRUE(SparkledOn(cScene8::kCloseUp)) << "the sparkle is posted before the object is checked";
        EXPECT_EQ(Main(cScene8::kCloseUp)->IsEnabled(), !found);
        EXPECT_TRUE(Main(cScene8::kDoor)->IsEnabled()) << "the door waits for its disks";
        LeaveScene();
    }
}

TEST_F(cScene8Test, TheCobwebWithoutTheFlameTalksAndMarksTheMap)
{
    Returning();
    // The machete stands for any wrong object here: it belongs to the vines, so the cobweb must
    // neither burn nor use it up.
    Profile().Found(cScene8::kMachete).Held(cScene8::kMachete);
    EnterScene();
    Click(kMain, cScene8::kCobwebHotspot);
    EXPECT_FALSE(Bit(1));
    EXPECT_TRUE(Interest(2));
    EXPECT_TRUE(Dialogues().IsPlaying(cScene8::kCobwebDialogue));
    const sRecordedEvent* avatar = Recorder().Last(EVT_DIALOG_AVATAR);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->param, cScene8::kCobwebDialogue);
    EXPECT_EQ(*avatar->Payload<std::wstring>(), L"av_075");
    EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_TRUE(Main(cScene8::kCobwebHotspot)->IsEnabled());
}

TEST_F(cScene8Test, TheMacheteHacksTheVinesInFourStrokesAndComesBack)
{
    // The checks on found and used read the profile. This listener turns the scene's consumed and
    // give events into marks there, so it has to be in place before the click.
    cEventQueue::Instance().AddListener(&HudStandIn);
    Returning();
    Profile().Found(cScene8::kMachete).Held(cScene8::kMachete);
    Profile().Get().GetSceneRecord(8).SetMapInterest(3);
    EnterScene();
    Run(0.1);
    Recorder().Clear();
    Click(kMain, cScene8::kVinesHotspot);
    EXPECT_TRUE(Bit(2));
    EXPECT_TRUE(Profile().Get().GetSceneRecord(9).IsOnMap());
    EXPECT_FALSE(Interest(3));
    EXPECT_FALSE(Main(cScene8::kVinesHotspot)->IsEnabled());
    // Bit 2 and the map are set at the click, while the exit waits for the strokes. A player who
    // leaves in between still finds the way open on the next visit.
    EXPECT_FALSE(Main(cScene8::kExitNine)->IsEnabled()) << "the way opens after the last stroke";
    EXPECT_TRUE(Profile().Get().IsItemFound(cScene8::kMachete));
    EXPECT_FALSE(Profile().Get().IsItemUsed(cScene8::kMachete)) << "the machete is wanted again";
    EXPECT_FLOAT_EQ(Main(80)->GetAlpha(), 1.0f);

    // About 4.27 s for the four strokes, with three frames of tolerance either way.
    EXPECT_NEAR(RunUntilTrue([&] { return Main(cScene8::kExitNine)->IsEnabled(); }, 6.0), 4.27, 0.05);
    EXPECT_EQ(m_scene.GetMachete().GetState(), 4);
    EXPECT_FLOAT_EQ(Main(79)->GetAlpha(), 0.0f) << "only the blade shows";

    // Two or three pieces a stroke; the second stroke sends no first piece.
    std::vector<int> pieces;
    for (const sRecordedEvent& e : Recorder().All())
        if (e.id == Step(cScene8::kVinePiece))
            pieces.push_back(e.param);
    // The whole list is compared, so order and repeats count too. Split where the numbers stop
    // rising it reads {0, 1}, {1, 2}, {0, 1, 2} and {1, 2}: nine pieces in four strokes.
    EXPECT_EQ(pieces, (std::vector<int>{0, 1, 1, 2, 0, 1, 2, 1, 2}));

    Run(1.1);
    EXPECT_NEAR(Main(80)->GetAlpha(), 0.0f, 1e-4f);
    EXPECT_NEAR(Main(10)->GetAlpha(), 0.0f, 1e-4f);
    LeaveScene();

    EnterScene();
    EXPECT_TRUE(Main(cScene8::kExitNine)->IsEnabled());
    EXPECT_FALSE(Main(cScene8::kVinesHotspot)->IsEnabled());
    EXPECT_FALSE(Main(10)->IsVisible());
    // Half a second is given to the new visit so that a stroke started by mistake would have moved
    // the blade or the pieces at 84 and 85 from rest.
    Run(0.5);
    EXPECT_FLOAT_EQ(Main(80)->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(Main(84)->GetPosition()->x, 0.0f);
    EXPECT_FLOAT_EQ(Main(85)->GetPosition()->x, 0.0f);
}

// A visit left mid-stroke: the next one builds the machete afresh on its own windows, the
// arm turning about its shoulder and the blade, three times as long, hanging on the arm's end.
TEST_F(cScene8Test, TheMacheteIsBuiltAfreshOnEachVisitEvenWhenLeftMidStroke)
{
    cEventQueue::Instance().AddListener(&HudStandIn);
    Returning();
    Profile().Found(cScene8::kMachete).Held(cScene8::kMachete);
    EnterScene();
    Run(0.1);
    Click(kMain, cScene8::kVinesHotspot);
    Run(1.0);
    // Makes sure that the visit is left with the strokes under way; otherwise the checks for
    // leftovers below would prove nothing.
    ASSERT_EQ(m_scene.GetMachete().GetSwingIndex(), 1);
    LeaveScene();

    // The click has already set bit 2. Clearing it makes the next visit find the vines uncut, so
    // that the machete is built for use again and its hotspot is on.
    Profile().Bit(8, 2, false);
    Recorder().Clear();
    EnterScene();
    cScene8::Machete& machete = m_scene.GetMachete();
    // -1 means that no swing has begun. The scene object is the same as in the first visit, so the
    // index 1 from there must have been reset.
    EXPECT_EQ(machete.GetSwingIndex(), -1);
    EXPECT_EQ(machete.GetState(), -1);
    ASSERT_EQ(machete.GetSegmentCount(), 2);
    Ragdoll::Segment& arm = machete.GetSegment(0);
    Ragdoll::Segment& blade = machete.GetSegment(1);
    // The segments must hold the windows of this visit. Pointers kept from the first one would
    // belong to windows that went with it.
    EXPECT_EQ(arm.GetWindow(), Main(79));
    EXPECT_EQ(blade.GetWindow(), Main(80));
    EXPECT_EQ(arm.GetParent(), nullptr);
    EXPECT_EQ(blade.GetParent(), &arm);
    EXPECT_FLOAT_EQ(arm.GetRestAngle(), 0.0f);
    EXPECT_FLOAT_EQ(blade.GetRestAngle(), 0.0f);
    // The lengths are compared as a ratio, 162 / 49 or about 3.31, which holds whatever unit the
    // segments use.
    EXPECT_NEAR(blade.GetLength() / arm.GetLength(), 162.0f / 49.0f, 1e-3f);
    Run(2.0);
    EXPECT_FLOAT_EQ(Main(84)->GetPosition()->x, 0.0f) << "no stroke of the visit before goes on";
    EXPECT_FALSE(Recorder().Saw(Step(cScene8::kVinePiece)));
    EXPECT_TRUE(Main(cScene8::kVinesHotspot)->IsEnabled());
}

TEST_F(cScene8Test, TheVinesRefuseEverythingButTheMachete)
{
    struct sCase {
        int held;
        bool returned;
        const wchar_t* text;
        bool interest;
    };
    // The knife is the one object that is handed back with a line of its own and leaves the map
    // alone. An empty hand and any other object get the general line and mark interest 3.
    const sCase cases[] = {{cScene8::kKnife, true, L"not with a knife", false},
                           {-1, false, L"need a machete", true},
                           {cScene8::kFlame, false, L"need a machete", true}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.held);
        NewProfile();
        Returning();
        // -1 stands for an empty hand, which the fresh profile already has, so nothing is marked
        // as found for it.
        if (c.held >= 0)
            Profile().Found(c.held).Held(c.held);
        EnterScene();
        Recorder().Clear();
        Click(kMain, cScene8::kVinesHotspot);
        EXPECT_EQ(Recorder().Saw(EVT_HELD_ITEM_RETURN), c.returned);
        EXPECT_EQ(LastText(), c.text);
        EXPECT_EQ(Interest(3), c.interest);
        EXPECT_FALSE(Bit(2));
        EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
        EXPECT_TRUE(Main(cScene8::kVinesHotspot)->IsEnabled());
        // Longer than the 4.27 s a successful cutting takes, so an exit opened late by mistake
        // would be seen.
        Run(5.0);
        EXPECT_FALSE(Main(cScene8::kExitNine)->IsEnabled());
        LeaveScene();
    }
}

TEST_F(cScene8Test, TheOpeningPansAndZoomsLayerZeroAlongItsKeyframes)
{
    // Written before entering, as the players checked below are made during it.
    WithVideos();
    EnterScene();
    EXPECT_TRUE(Bit(0));
    EXPECT_NE(m_scene.GetSmokeVideo().GetPlayer(), nullptr);
    EXPECT_NE(m_scene.GetCutsceneVideo().GetPlayer(), nullptr);
    EXPECT_NE(m_scene.GetOpeningHead().GetPlayer(), nullptr);
    EXPECT_TRUE(Dialogues().IsPlaying(cScene8::kOpeningDialogue));
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f)) << "the opening leaves input open";

    // Halfway through the first move, which ends at 2.6 s: the zoom has left 1 but must not have
    // reached 0.592 yet.
    Run(1.35);
    EXPECT_EQ(Batch().GetLayerTransformFirst(), 0);
    EXPECT_EQ(Batch().GetLayerTransformLast(), 0);
    EXPECT_LT(Batch().GetLayerTransformZoom(), 0.99f);
    EXPECT_GT(Batch().GetLayerTransformZoom(), 0.6f);

    // The runs add up, so this one ends at 2.6 s from the start. The later stops are at 8.6 s
    // (zoom 0.511), 10.7 s (0.619) and 11.7 s, when the layer is back at 1.
    Run(2.6 - 1.35);
    const Vec2 t1 = pixelSizeToWorld(2, -136);
    EXPECT_NEAR(Batch().GetLayerTransformZoom(), 0.592f, 0.002f);
    EXPECT_NEAR(Batch().GetLayerTransformOffset().x, t1.x, 0.002f);
    EXPECT_NEAR(Batch().GetLayerTransformOffset().y, t1.y, 0.002f);

    Run(6.0);
    EXPECT_NEAR(Batch().GetLayerTransformZoom(), 0.511f, 0.003f);
    Run(2.1);
    EXPECT_NEAR(Batch().GetLayerTransformZoom(), 0.619f, 0.003f);
    Run(1.0);
    EXPECT_EQ(m_scene.GetCameraTarget(), nullptr) << "the last move has ended";
    // The end is compared as a plain 1 and not with the wider tolerance of the moves, since a
    // remainder of zoom would stay on the layer for the rest of the visit.
    EXPECT_FLOAT_EQ(Batch().GetLayerTransformZoom(), 1.0f);
    EXPECT_NEAR(Batch().GetLayerTransformOffset().x, 0.0f, 1e-6f);
    EXPECT_NEAR(Batch().GetLayerTransformOffset().y, 0.0f, 1e-6f);
}

TEST_F(cScene8Test, ALaterVisitRegistersNoOpeningAndMakesItsVideosStills)
{
    // With the clips in the tree, a missing player on the second visit is the scene's choice and
    // not the result of a file that can't be opened.
    WithVideos();
    WithSound();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    // 5018, 8000 and 8001 belong to the opening and are registered on the first visit alone; 5019,
    // 209 and 210 are there on both.
    for (int id : {5018, 8000, 8001, 5019, 209, 210})
        EXPECT_TRUE(sound.IsLoaded(id)) << id;
    EXPECT_TRUE(sound.IsSceneMusicPlaying(cScene8::kMelody));
    Dialogues().End(cScene8::kOpeningDialogue);
    LeaveScene();
    // Unloaded sounds are let go in the engine's own updates, so it has to run on before the next
    // visit asks what is loaded.
    RunWithSound(0.5);

    Recorder().Clear();
    EnterScene();
    for (int id : {5018, 8000, 8001})
        EXPECT_FALSE(sound.IsLoaded(id)) << id;
    for (int id : {5019, 209, 210})
        EXPECT_TRUE(sound.IsLoaded(id)) << id;
    EXPECT_EQ(m_scene.GetSmokeVideo().GetPlayer(), nullptr);
    EXPECT_EQ(m_scene.GetCutsceneVideo().GetPlayer(), nullptr);
    EXPECT_EQ(m_scene.GetOpeningHead().GetPlayer(), nullptr);
    EXPECT_NE(m_scene.GetCobwebHead().GetPlayer(), nullptr) << "the cobweb's line can always play";
    // The windows are still made without their players, so code that looks them up by id finds
    // them on each visit.
    ASSERT_NE(Main(cScene8::kSmokeVideo), nullptr);
    ASSERT_NE(Main(cScene8::kCutsceneVideo), nullptr);
    EXPECT_FALSE(Dialogues().IsPlaying(cScene8::kOpeningDialogue));
    Run(3.0);
    EXPECT_TRUE(LayerZeroAtRest());
    EXPECT_FALSE(Recorder().Saw(Step(cScene8::kCameraNext)));
}

TEST_F(cScene8Test, LeavingDuringTheOpeningLeavesLayerZeroAtRestAndDoesNotReplayIt)
{
    EnterScene();
    Run(1.5);
    // Without a camera that has really moved the layer, the check for rest after leaving would
    // pass by itself.
    ASSERT_LT(Batch().GetLayerTransformZoom(), 0.99f);
    Dialogues().End(cScene8::kOpeningDialogue);
    LeaveScene();
    EXPECT_TRUE(LayerZeroAtRest());
    Recorder().Clear();
    // The whole opening takes less than 11.7 s, so any step left in the queue would have come due
    // by now.
    Run(12.0);
    EXPECT_FALSE(Recorder().Saw(Step(cScene8::kCameraEnded))) << "the camera's chain went with the scene";
    EXPECT_FALSE(Recorder().Saw(Step(cScene8::kCutsceneIn)));

    EnterScene();
    Run(3.0);
    EXPECT_TRUE(LayerZeroAtRest());
    EXPECT_FALSE(Dialogues().IsPlaying(cScene8::kOpeningDialogue));
}

TEST_F(cScene8Test, TheOpeningMelodyEndsWithItsOwnLineOnly)
{
    WithSound();
    EnterScene();
    cSoundEngine& sound = cSoundEngine::Instance();
    ASSERT_TRUE(sound.IsSceneMusicPlaying(cScene8::kMelody));
    EXPECT_EQ(sound.GetModifierProduct(0), 0.0f) << "the music is held while the melody plays";

    // A local dialogue is enough: the event is handled within Post, as the checks right after it
    // show, so the pointer isn't needed once the call is over.
    cNPCDialog other;
    other.id = cScene8::kCobwebDialogue;
    Post(EVT_DIALOG_ENDED, &other, -1);
    EXPECT_TRUE(sound.IsSceneMusicPlaying(cScene8::kMelody));

    Post(EVT_DIALOG_ENDED, nullptr, -1);
    EXPECT_TRUE(sound.IsSceneMusicPlaying(cScene8::kMelody));
    // Exactly one error, so the foreign dialogue before it was passed over silently and only the
    // missing one was reported.
    EXPECT_EQ(m_log.ErrorsFrom("cScene8"), 1) << "an end without its dialogue is reported";

    Dialogues().End(cScene8::kOpeningDialogue);
    // The melody fades out before it stops, and the held music then rises again, which is why the
    // two checks are 1.1 s apart.
    RunWithSound(0.7);
    EXPECT_FALSE(sound.IsSceneMusicPlaying(cScene8::kMelody));
    RunWithSound(1.1);
    EXPECT_NEAR(sound.GetModifierProduct(0), 1.0f, 1e-3) << "the music comes back";
}

TEST_F(cScene8Test, TakingTheDozingFigureReshapesTheCobwebOneUpdateLater)
{
    Returning();
    EnterScene();
    Run(0.1);
    ASSERT_EQ(CobwebOutline().size(), 13u);
    Post(Step(cScene8::kDozingFigure), Main(1103), -1);
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    ASSERT_NE(found->Payload<CollectibleFound>(), nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->window, Main(1103));
    EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 58);
    EXPECT_EQ(found->Payload<CollectibleFound>()->texture, FindTexture(L"data/Scene8/zodod_1_found.png"));
    // If the picture weren't found, both sides of the comparison above could be the null texture
    // and still be equal. This rules that out.
    EXPECT_NE(found->Payload<CollectibleFound>()->texture, &GetNullTexture());
    for (int id = 1103; id <= 1107; ++id)
        EXPECT_FALSE(Main(id)->IsVisible()) << id;
    EXPECT_EQ(CobwebOutline().size(), 13u) << "not yet";

    // One update is enough for the scene to notice that the figure's window is hidden and to give
    // the hotspot its smaller outline.
    Frame(kStep);
    const std::vector<Vec2> outline = CobwebOutline();
    ASSERT_EQ(outline.size(), 9u);
    const Vec2 first = pixelToWorldF(761.0f, 594.0f);
    EXPECT_NEAR(outline[0].x, first.x, 1e-5f);
    EXPECT_NEAR(outline[0].y, first.y, 1e-5f);
}

TEST_F(cScene8Test, FiguresTakenBeforeStayHiddenAndIdleNoMore)
{
    Returning();
    EnterScene();
    // The HUD applies the saved states of taken figures right after the scene's start.
    for (int id : {1103, 1109}) {
        Main(id)->SetVisible(false);
        Main(id)->SetEnabled(false);
    }
    // The windows were hidden behind the scene's back, without its own steps, so the scene can
    // learn of it only by looking at them in its next update.
    Recorder().Clear();
    Frame(kStep);
    for (int id = 1103; id <= 1112; ++id) {
        // 1108 is left out because it is not one of the parts hidden with the two figures.
        if (id != 1108) {
            EXPECT_FALSE(Main(id)->IsVisible()) << id;
        }
    }
    EXPECT_EQ(CobwebOutline().size(), 9u);
    const Vec2 placeB = pixelToWorldF(42.0f, 301.0f);
    EXPECT_NEAR(Main(1113)->GetPosition()->x, placeB.x, 1e-5f);
    EXPECT_NEAR(Main(1113)->GetPosition()->y, placeB.y, 1e-5f);
    EXPECT_NEAR(Main(1113)->GetRotation(), degToRad(-20.0f), 1e-5f);
    // 15 s is well beyond the latest first wake (6.8 s) and the longest wait for an ear choice (7
    // s), so an idle step still alive would have shown itself.
    Run(15.0);
    for (int k : {cScene8::kWake, cScene8::kLidBlink, cScene8::kEarChoice, cScene8::kFlowerUp})
        EXPECT_FALSE(Recorder().Saw(Step(k))) << k;
}

TEST_F(cScene8Test, TheDozingFigureWakesOnItsCycle)
{
    Returning();
    EnterScene();
    const double wake = RunUntil(Step(cScene8::kWake), 8.0);
    // RunUntil gives a negative time when the step doesn't come within the limit.
    ASSERT_GE(wake, 0.0);
    // The wake can come on one of three beats, 1.6 s apart: 3.6, 5.2 or 6.8 s. Which one it is may
    // differ from run to run, so any of them is accepted, within 0.05 s.
    const double expected[3] = {3.6, 5.2, 6.8};
    bool onCycle = false;
    for (double e : expected)
        onCycle = onCycle || std::fabs(wake - e) < 0.05;
    EXPECT_TRUE(onCycle) << wake;
    Run(0.45);
    EXPECT_NEAR(Main(1108)->GetPosition()->x, 1.6f, 1e-4f) << "the rocking lifts";
    EXPECT_FLOAT_EQ(Main(1106)->GetAlpha(), 0.0f) << "the eyes open";
    EXPECT_FLOAT_EQ(Main(1105)->GetAlpha(), 1.0f) << "the ears prick up";
}

TEST_F(cScene8Test, RaysAndShadowsFollowTheLowestLeafOfTheLeftTree)
{
    Returning();
    EnterScene();
    const int followers[5] = {60, 61, 63, 28, 32};
    Vec2 created[5];
    for (int i = 0; i < 5; ++i)
        created[i] = *Main(followers[i])->GetPosition();
    // At time 0 the leaf is at rest: everything stays where it was made.
    m_scene.Update();
    ASSERT_FLOAT_EQ(Main(57)->GetRotation(), 0.0f);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(Main(followers[i])->GetPosition()->x, created[i].x) << followers[i];
        EXPECT_FLOAT_EQ(Main(followers[i])->GetPosition()->y, created[i].y) << followers[i];
    }
    Run(0.7);
    const float r = Main(57)->GetRotation();
    // With a rotation of 0 the offsets below would be 0 as well and the test would pass without
    // any follower moving.
    ASSERT_NE(r, 0.0f);
    // 60, 61 and 63 move in y by a third of the leaf's angle; 28 and 32 move in x by 1 and 1.4
    // times it. At an angle of 0.03 that is 0.01, 0.03 and 0.042. The offset is added to the place
    // where the window was made, so nothing drifts over time.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(Main(followers[i])->GetPosition()->y, created[i].y + r / 3.0f, 1e-6f) << followers[i];
    EXPECT_NEAR(Main(28)->GetPosition()->x, created[3].x + r, 1e-6f);
    EXPECT_NEAR(Main(32)->GetPosition()->x, created[4].x + 1.4f * r, 1e-6f);
}

TEST_F(cScene8Test, AFinishedTwitchSeriesChoosesAgainLater)
{
    Returning();
    EnterScene();
    Run(0.1);
    // The visit has started a chain of its own. It is cancelled so that the next ear choice can
    // come only from the step posted below.
    for (int k : {cScene8::kEarChoice, cScene8::kEarTilt, cScene8::kTwitchOut})
        cEventQueue::Instance().CancelPending(Step(k));
    Recorder().Clear();
    // The parameter is the count of twitches left. At 0 the series is over, so the scene waits 3
    // to 7 s and chooses again instead of turning the ear.
    Post(Step(cScene8::kTwitchOut), nullptr, 0);
    const double again = RunUntil(Step(cScene8::kEarChoice), 8.0);
    EXPECT_GE(again, 3.0 - kStep);
    EXPECT_LE(again, 7.0 + kStep);
    EXPECT_NEAR(Main(1110)->GetRotation(), 0.0f, 1e-6f) << "no twitch for the last count";
}

TEST_F(cScene8Test, TheDoorOpensWithItsDisksAndLeadsOnUntilVisited)
{
    struct sCase {
        bool visited;
        bool enabled;
        int fireflies;
    };
    for (const sCase c : {sCase{false, true, 50}, sCase{true, false, 0}}) {
        SCOPED_TRACE(c.visited);
        NewProfile();
        Returning();
        Profile().Used(cScene8::kFireDisk).Used(cScene8::kWaterDisk).Used(cScene8::kAirDisk);
        if (c.visited)
            Profile().Visited(57);
        // A scene object of its own for each case, so that fireflies made for the first can't be
        // counted in the second.
        cScene8 scene;
        Enter(scene);
        for (int id : {5, 6, 7, 8})
            EXPECT_TRUE(Component(kMain, id)->IsVisible()) << id;
        EXPECT_EQ(Component(kMain, cScene8::kDoor)->IsEnabled(), c.enabled);
        EXPECT_EQ(scene.GetFireflyCount(), c.fireflies);
        Leave(scene);
    }
}

TEST_F(cScene8Test, HintsFollowTheOrderOfTheTasks)
{
    struct sCase {
        const char* name;
        std::function<void(ProfileBuilder&)> setUp;
        bool point;
        Vec2 at;
    };
    const Vec2 door = pixelToWorldF(710.0f, 362.0f);
    // Each row has the tasks of the rows before it done, so the hint must move on to the next open
    // one. Bit 1 is set from the close-up on and bit 2 from the disk on, while visiting 57 is what
    // leaves nothing to point at.
    const sCase cases[] = {
        {"emerald", [](ProfileBuilder&) {}, true, pixelToWorld(91, 494)},
        {"cobweb", [](ProfileBuilder& p) { p.Found(500002).Found(500027); }, true, pixelToWorldF(470.0f, 499.0f)},
        {"close-up", [](ProfileBuilder& p) { p.Found(500002).Bit(8, 1); }, true, {-0.0444f, -0.1661f}},
        {"vines", [](ProfileBuilder& p) { p.Found(500002).Bit(8, 1).Found(500015).Found(500090); }, true,
         pixelToWorldF(1006.0f, 421.0f)},
        {"disk", [](ProfileBuilder& p) { p.Found(500002).Bit(8, 1).Found(500015).Bit(8, 2).Found(500128); }, true, door},
        {"open door", [](ProfileBuilder& p) {
             p.Found(500002).Bit(8, 1).Found(500015).Bit(8, 2).Used(500070).Used(500128).Used(500170);
         },
         true, door},
        {"nothing", [](ProfileBuilder& p) {
             p.Found(500002).Bit(8, 1).Found(500015).Bit(8, 2).Used(500070).Used(500128).Used(500170).Visited(57);
         },
         false, {}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The set-up functions only add marks, so each row needs a profile without those of the
        // row before.
        NewProfile();
        Returning();
        c.setUp(Profile());
        EnterScene();
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        if (!c.point) {
            ASSERT_TRUE(Recorder().Saw(EVT_HINT_NONE));
            EXPECT_EQ(Recorder().Last(EVT_HINT_NONE)->param, 8);
        } else {
            const sRecordedEvent* hint = Recorder().Last(EVT_HINT_SHOW_POS);
            ASSERT_NE(hint, nullptr);
            ASSERT_NE(hint->Payload<cHintTarget>(), nullptr);
            EXPECT_NEAR(hint->Payload<cHintTarget>()->x, c.at.x, 1e-5f);
            EXPECT_NEAR(hint->Payload<cHintTarget>()->y, c.at.y, 1e-5f);
        }
        LeaveScene();
    }
}

TEST_F(cScene8Test, AHintWhileAnotherGroupTakesTheInputPointsElsewhere)
{
    Returning();
    EnterScene();
    Gui().AddGroup(103500);
    Gui().ShowGroup(103500, false, false);
    // Confirms that the added group really takes the input from the scene; a hint is otherwise
    // answered with a position, as a returning player still has the emerald to find.
    ASSERT_FALSE(Gui().IsGroupActive(kMain));
    Post(EVT_HINT_REQUEST);
    ASSERT_TRUE(Recorder().Saw(EVT_HINT_NONE));
    EXPECT_EQ(Recorder().Last(EVT_HINT_NONE)->param, 8);
    EXPECT_FALSE(Recorder().Saw(EVT_HINT_SHOW_POS));
}

TEST_F(cScene8Test, TheEmeraldIsTakenOnce)
{
    Returning();
    EnterScene();
    iGUIComponent* emerald = Main(cScene8::kEmeraldItem);
    Post(Step(cScene8::kEmerald), emerald, -1);
    ASSERT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, emerald);
    EXPECT_FALSE(emerald->IsEnabled());
    EXPECT_FALSE(Main(73)->IsVisible());
    EXPECT_FALSE(Main(74)->IsVisible());
    LeaveScene();

    // This test adds no HudStandIn, so it marks the emerald as found itself, as the HUD would on
    // the collect event.
    Profile().Found(cScene8::kEmeraldItem);
    EnterScene();
    EXPECT_FALSE(Main(cScene8::kEmeraldItem)->IsEnabled());
    EXPECT_FALSE(Main(73)->IsVisible());
}

TEST_F(cScene8Test, EventsWithForeignDataAreLeftAlone)
{
    Returning();
    EnterScene();
    Run(0.1);
    int stranger = 0;
    // A camera start or a vine piece whose data is not the scene's own does nothing.
    Post(Step(cScene8::kCameraStart), &stranger, -1);
    // The parameters 0 and 1 are valid piece numbers, so it must be the foreign or null data that
    // makes the scene ignore these events.
    Post(Step(cScene8::kVinePiece), &stranger, 0);
    Post(Step(cScene8::kVinePiece), nullptr, 1);
    Run(3.0);
    EXPECT_EQ(m_scene.GetCameraTarget(), nullptr);
    EXPECT_TRUE(LayerZeroAtRest());
    for (int id : {81, 82, 83})
        EXPECT_FLOAT_EQ(Main(id)->GetAlpha(), 0.0f) << id;
    // An emitter id out of the spark range starts nothing.
    Post(Step(cScene8::kSparksOn), nullptr, 10);
    // Window 10 exists but lies outside the emitters 37 to 53, so the step must leave it as it
    // was.
    EXPECT_FLOAT_EQ(Main(10)->GetAlpha(), 1.0f);
}

} // namespace
