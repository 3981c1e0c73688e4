/*
 * Drives a cScene9 through scripted visits and compares the events, windows and timings it
 * produces with fixed numbers. A test puts the saved progress into Profile() first, then enters
 * the scene, clicks or lets time run, and reads the outcome from Recorder(), the scene bits and
 * the windows. Progress outlives LeaveScene, which is how the restore tests work, while the
 * recorder keeps its records until it is cleared. Bit 7 marks the opening as already played, so
 * nearly all scene tests set it before entering. One plain test checks cRingHandOver::Delay
 * without any scene.
 */
#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenes/scene09/cRingHandOver.h"
#include "game/scenes/scene09/cScene9.h"
#include "game/state/cSceneRecord.h"
#include "platform/audio/SoundSystem.h"
#include "support/TheoraTestClip.h"
#include "support/VorbisTestFile.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace scenekit_test;

namespace {

// The three window groups of the scene: the location itself and its two zooms, the kings table and
// the panel. Window ids are looked up per group, so id 2 in kPanel and id 2 elsewhere are separate
// lookups.
constexpr int kLocation = SceneGroupId(9);
constexpr int kTable = SceneGroupId(9, 1);
constexpr int kPanel = SceneGroupId(9, 2);

class cScene9Test : public HandBuiltSceneTest<cScene9> {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the picture writing that follows relies on the
        // fixture it prepares.
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/scene9/");
        WriteManifestPictures("data/Inventory/");
    }

    // The params of every dispatch of the event, in order.
    std::vector<int> Params(int id)
    {
        // Gathers parameters in dispatch order, which lets a test compare a whole cycle, such as
        // the ray ids, with one expected list.
        std::vector<int> params;
        for (const auto& e : Recorder().All())
            if (e.id == id)
                params.push_back(e.param);
        return params;
    }
    iParticleEmitter* Emitter(int group, int id)
    {
        // A missing window and a window that is no emitter both come back as null, so callers
        // assert on the result before using it where that matters.
        iGUIComponent* c = Component(group, id);
        return c ? c->AsParticleEmitter() : nullptr;
    }
    float Y(int group, int id)
    {
        // A missing window reads as 0. The bobbing checks still notice that, because 0 is further
        // from the expected 0 - 0.0077 than their 0.0005 tolerance.
        iGUIComponent* c = Component(group, id);
        return c ? c->GetPosition()->y : 0.0f;
    }
    // Index of the first record of the id, or -1.
    int IndexOf(int id, int param = -2)
    {
        // The default param of -2 means any parameter. It cannot be -1, because -1 is a real value
        // that the panel test searches for explicitly.
        const auto& all = Recorder().All();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].id == id && (param == -2 || all[i].param == param))
                return int(i);
        return -1;
    }
    void WithSound()
    {
        // The tone files have to exist before the sound is opened, and the panel test calls this
        // before it enters the scene.
        WriteTones("data/scene9/", {449, 450}, 3);
        OpenSound();
    }
};

void ExpectUV(iGUIComponent* flare, int corner, Vec2 expected, const char* when)
{
    // A fatal assertion in a helper leaves only the helper: the calling test goes on to its next
    // check, but the null pointer is not read here.
    const Vec2* uv = flare->GetCornerUV(corner);
    ASSERT_NE(uv, nullptr);
    EXPECT_NEAR(uv->x, expected.x, 0.02f) << when << ", corner " << corner;
    EXPECT_NEAR(uv->y, expected.y, 0.02f) << when << ", corner " << corner;
}

TEST_F(cScene9Test, FirstVisitPlaysTheOpeningOnceWithTheFlareSteps)
{
    // No progress is set here, so this is a true first visit. Entering sets bit 7 at once, and
    // that bit is what keeps the opening from playing again.
    EnterScene();
    EXPECT_TRUE(Bit(7));
    // RunUntil gives the time waited from this call, not from Start: 0.4 s here plus the 0.9 s of
    // the flare wait below make the 1.3 s in the message.
    EXPECT_NEAR(RunUntil(Step(cScene9::kFairy), 1.0), 0.4, 0.02);
    EXPECT_TRUE(Recorder().Saw(EVT_DIALOG_AVATAR));
    EXPECT_NEAR(RunUntil(Step(cScene9::kFlare), 1.5), 0.9, 0.02) << "1.3 s after Start";

    iGUIComponent* flare = Component(kLocation, cScene9::kFountainFire);
    ASSERT_NE(flare, nullptr);
    // Size of the texture shift. Corners 1 and 3 move together and stay 1.0 apart in x, for
    // example -0.3 and 0.7 after one second, so the flare slides over its picture without being
    // stretched.
    const float h = 0.3f;
    Run(1.0);
    ExpectUV(flare, 1, {-h, -h}, "1 s");
    ExpectUV(flare, 3, {1.0f - h, -h}, "1 s");
    Run(1.0);
    ExpectUV(flare, 1, {h, -0.2f}, "2 s");
    ExpectUV(flare, 3, {1.0f + h, -0.2f}, "2 s");
    // The extra 0.1 s takes the total to 3.1 s, past the last step, where the corners are back at
    // their unshifted 0 and 1.
    Run(1.1);
    ExpectUV(flare, 1, {0.0f, 0.0f}, "3 s");
    ExpectUV(flare, 3, {1.0f, 0.0f}, "3 s");
    LeaveScene();

    // Without this the records of the first visit would satisfy Saw, and the checks below could
    // not speak for the second visit alone.
    Recorder().Clear();
    EnterScene();
    // Longer than the 1.3 s in which both opening steps came on the first visit, so a repeat would
    // have shown up by now.
    Run(2.0);
    EXPECT_FALSE(Recorder().Saw(Step(cScene9::kFairy)));
    EXPECT_FALSE(Recorder().Saw(Step(cScene9::kFlare)));
    EXPECT_EQ(Component(kLocation, cScene9::kFairyDialogue), nullptr) << "no fairy video on the second visit";
}

// The hand-over waits for the idle clip's next cut point, leaves at once when the clip is
// nearly over and, between the last cut point and that limit, at the clip's end.
TEST(cRingHandOverTest, DelayByClipProgressAndCrown)
{
    // Cut points are fractions of the clip, in rising order. The delay is the distance to the next
    // one times the duration: at 0.2 of a 4 s clip that is (0.49 - 0.2) * 4 = 1.16 s.
    const std::vector<float> two = {0.49f};
    const std::vector<float> red = {0.26f, 0.49f, 0.75f};
    const std::vector<float> blue = {0.16f, 0.33f, 0.49f, 0.66f, 0.82f};
    // The cases hold pointers to the cut lists above, so those lists must outlive the table. The
    // delay is in the same unit as the duration.
    struct sCase {
        const char* name;
        const std::vector<float>* cuts;
        float progress, duration, delay;
    } cases[] = {
        {"bronze first, two rings before the cut", &two, 0.2f, 4.0f, (0.49f - 0.2f) * 4.0f},
        {"golden first, two rings on the cut", &two, 0.49f, 4.0f, 0.0f},
        {"two rings in the gap ends with the clip", &two, 0.6f, 4.0f, 0.4f * 4.0f},
        {"two rings past the limit", &two, 0.95f, 4.0f, 0.0f},
        {"golden after bronze, blue clip", &blue, 0.5f, 2.0f, (0.66f - 0.5f) * 2.0f},
        {"golden after bronze, blue clip gap", &blue, 0.9f, 2.0f, 0.1f * 2.0f},
        {"bronze after golden, red clip", &red, 0.0f, 3.0f, 0.26f * 3.0f},
        {"bronze after golden, red clip gap", &red, 0.8f, 3.0f, 0.2f * 3.0f},
        {"bronze after golden, red clip late", &red, 0.92f, 3.0f, 0.0f},
    };
    // The limit near the end shows in two neighbours: progress 0.9 still waits for the clip's end,
    // 0.1 * 2 = 0.2, while 0.92 gives 0. At 0.5 the blue list skips three cuts already passed and
    // waits for 0.66.
    for (const sCase& c : cases)
        EXPECT_NEAR(cRingHandOver::Delay(*c.cuts, c.progress, c.duration), c.delay, 1e-4) << c.name;
}

TEST_F(cScene9Test, BronzeCrownSendsTheRedRingFlying)
{
    // The crown is both in the bag and in the hand; the click on the stand acts on the held item.
    Profile().Bit(9, 7).Found(500133).Held(500133);
    EnterScene();
    Click(kTable, 5507);
    EXPECT_TRUE(Bit(4));
    EXPECT_TRUE(Recorder().Saw(EVT_USE_HELD_ITEM));
    // No idle clip file is written for this test, so there is no cut point to wait for and the
    // ring leaves within 0.1 s.
    Run(0.1);
    EXPECT_TRUE(Recorder().Saw(Step(cScene9::kTwoRingsRed))) << "without a clip the idle clip is over";
    EXPECT_TRUE(Component(kTable, 3019)->IsVisible());
    EXPECT_TRUE(Component(kLocation, 106)->IsVisible());
    EXPECT_FALSE(Component(kTable, 5507)->IsEnabled());

    // The bronze crown on the golden stand is dropped with a comment.
    Recorder().Clear();
    // The first click used the crown up, so it is put back in the hand to try the wrong stand. Bit
    // 4 belongs to stand 5507 and bit 5 to stand 5508, which must stay unset.
    Profile().Held(500133);
    Click(kTable, 5508);
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CLEAR));
    EXPECT_FALSE(Bit(5));
}

TEST_F(cScene9Test, MacheteOnTheBranchHandsTheWebThreadOut)
{
    Profile().Bit(9, 7).Held(500090);
    EnterScene();
    Click(kTable, 5506);
    // The bit is saved at the click, not at the end of the sequence. A visit that ends half way
    // therefore still counts the branch as cut, and the next test depends on that.
    EXPECT_TRUE(Bit(2)) << "at once";
    // 0.375 + 0.6 + 0.6 + 0.4615 + 0.3 + 0.3 s of swings, blow, fall and fade.
    EXPECT_NEAR(RunUntil(EVT_COLLECT_ITEM, 4.0), 2.64, 0.05);
    // The event carries the thread's own window, from which the HUD starts its flight. Bit 3 then
    // records that the thread was handed out.
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kTable, 500132));
    EXPECT_TRUE(Bit(3));
}

TEST_F(cScene9Test, LeavingMidMacheteRehandsTheThreadAfterStart)
{
    Profile().Bit(9, 7).Held(500090);
    EnterScene();
    Click(kTable, 5506);
    // Stops inside the sequence of about 2.64 s: bit 2 is already set, but the thread has not been
    // handed out.
    Run(1.0);
    LeaveScene();
    // The remaining 1.64 s or so fit well into these 3 s, so a sequence that survived the visit
    // would have posted its event.
    Run(3.0);
    EXPECT_FALSE(Recorder().Saw(EVT_COLLECT_ITEM)) << "the sequence died with the visit";

    EnterScene();
    // With bit 2 set and bit 3 not, the new visit skips the swings and hands the thread out half a
    // second after Start, with the branch already gone.
    EXPECT_NEAR(RunUntil(EVT_COLLECT_ITEM, 1.0), 0.5, 0.02);
    EXPECT_FALSE(Component(kTable, 217)->IsVisible());
    EXPECT_FALSE(Component(kTable, 5506)->IsEnabled());
}

TEST_F(cScene9Test, SecondPanelPieceSolvesThePanel)
{
    WithSound();
    // Bit 1 stands for the piece already fitted and 500063 is the heart in the hand, so a single
    // click on 5502 completes the pair by setting bit 0.
    Profile().Bit(9, 7).Bit(9, 1).Held(500063);
    EnterScene();
    EXPECT_FALSE(Component(kPanel, 5505)->IsEnabled());
    Click(kPanel, 5502);
    EXPECT_TRUE(Bit(0));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(449));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(450));
    const int fit = IndexOf(Step(cScene9::kFitHeart));
    // Asks for the record with parameter -1 exactly, not for any parameter.
    const int solved = IndexOf(Step(cScene9::kPanelSolved), -1);
    // Needed before the comparison: a missing fit record gives -1, and any solved index from 0 up
    // would then pass as later.
    ASSERT_GE(fit, 0);
    EXPECT_GT(solved, fit) << "449 before 450";
    EXPECT_FALSE(Component(kPanel, 5502)->IsEnabled());
    for (int id : {2, 3})
        EXPECT_TRUE(Emitter(kPanel, id)->IsStarted()) << "the sparks start at once";

    EXPECT_NEAR(RunUntil(Step(cScene9::kOpeningReady), 3.5), 2.7, 0.05);
    // The opening's hotspot is looked at one frame after the ready event, once the scene has had
    // an update to enable it.
    Frame(kFrameStep);
    EXPECT_TRUE(Component(kPanel, 5505)->IsEnabled());
    Click(kPanel, 5505);
    EXPECT_TRUE(Recorder().Saw(110176));
}

TEST_F(cScene9Test, SolvedPanelSendsTheLocationHotspotToScene58)
{
    // Bits 0 and 1 together mean a solved panel. The hotspot is then usable after one frame
    // instead of the 2.7 s the live solve takes, and the location's hotspot 5500 leads on directly
    // instead of opening the zoom.
    Profile().Bit(9, 7).Bit(9, 0).Bit(9, 1);
    EnterScene();
    Frame(kFrameStep);
    EXPECT_TRUE(Component(kPanel, 5505)->IsEnabled()) << "restored at once";
    EXPECT_FALSE(Component(kLocation, 110)->IsVisible());
    Click(kLocation, 5500);
    EXPECT_TRUE(Recorder().Saw(110176));
    EXPECT_FALSE(Recorder().Saw(EVT_OPEN_ZOOM));
}

// The location's idle life is built by Init and running from Start: rippling meshes, dust
// in its own window ids, glitter over the location and the kings table, the scrolling
// fountain streams and the sways; the panel's sparks wait for the solve.
TEST_F(cScene9Test, AmbienceRunsFromStart)
{
    Profile().Bit(9, 7);
    EnterScene();
    // The rippling windows must have been built as cMesh, since only a mesh has vertices to move;
    // the ids in the second list must not be meshes.
    for (int id : {101, 115, 116, 118, 119, 123})
        EXPECT_NE(dynamic_cast<cMesh*>(Component(kLocation, id)), nullptr) << id;
    for (int id : {102, 114, 117, 120, 136})
        EXPECT_EQ(dynamic_cast<cMesh*>(Component(kLocation, id)), nullptr) << id;
    cGUITransform* streams = Component(kLocation, 101)->GetTransform();
    ASSERT_NE(streams, nullptr);
    EXPECT_TRUE(streams->IsScrolling());

    // The dust takes 125 windows, 5250 to 5374. The check on 5375 pins the end of the range, so it
    // fails if the dust grows beyond its ids.
    for (int id = 5250; id <= 5374; ++id)
        ASSERT_NE(Component(kLocation, id), nullptr) << "dust window " << id;
    EXPECT_EQ(Component(kLocation, 5375), nullptr);

    // Naming std::pair in the first element fixes the list's type; the bare braces after it
    // convert to that pair.
    for (auto [group, id] : {std::pair{kLocation, 0}, {kLocation, 1}, {kTable, 4}, {kTable, 5}}) {
        iParticleEmitter* e = Emitter(group, id);
        ASSERT_NE(e, nullptr) << group << "/" << id;
        EXPECT_TRUE(e->IsStarted()) << group << "/" << id;
    }
    EXPECT_FLOAT_EQ(Component(kLocation, 1)->GetAlphaMultiplier(0), 0.5f);
    for (int id : {2, 3}) {
        ASSERT_NE(Emitter(kPanel, id), nullptr) << id;
        EXPECT_FALSE(Emitter(kPanel, id)->IsStarted()) << "the sparks wait for the solve";
    }

    const struct {
        int group, id;
    } swaying[] = {{kLocation, 114}, {kLocation, 128}, {kLocation, 125}, {kLocation, 3038}, {kLocation, 129},
                   {kLocation, 130}, {kTable, 217},    {kTable, 203},    {kTable, 218},     {kTable, 219},
                   {kTable, 201},    {kTable, 202}};
    for (const auto& s : swaying) {
        cGUITransform* t = Component(s.group, s.id)->GetTransform();
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->IsRotatingAboutPivot()) << s.group << "/" << s.id;
    }
    // Right after Start these timers already read 0.3 s and 0.7 s or more, which shows that the
    // sways begin part way through their swing and not all in step.
    EXPECT_GE(Component(kLocation, 130)->GetTransform()->GetRotationTimer()->GetElapsed(), 0.3f) << "phase";
    EXPECT_GE(Component(kTable, 201)->GetTransform()->GetRotationTimer()->GetElapsed(), 0.7f) << "phase";

    // The water moves.
    cMesh* water = dynamic_cast<cMesh*>(Component(kLocation, 123));
    ASSERT_NE(water, nullptr);
    // Lets the ripple get going before the first sample. The test asks only that the vertex height
    // changes over the next 0.3 s, not for a particular shape.
    Run(0.2);
    const float before = water->GetVertex(8, 5).z;
    Run(0.3);
    EXPECT_NE(water->GetVertex(8, 5).z, before);
}

// The four location rays and the three of the kings table take turns for as long as the
// scene runs.
TEST_F(cScene9Test, LightRaysTakeTurns)
{
    Profile().Bit(9, 7);
    EnterScene();
    // Ray 120 comes in first, to full light in 5 s, while 113 goes out over 7.5 s.
    Run(4.95);
    // Sampled just before the 5 s mark. A straight fade gives 4.95 / 5 = 0.99 for the incoming ray
    // and 1 - 4.95 / 7.5 = 0.34 for the outgoing one, so both bounds are close.
    EXPECT_GT(Component(kLocation, 120)->GetAlpha(), 0.98f);
    EXPECT_LT(Component(kLocation, 113)->GetAlpha(), 0.35f);
    EXPECT_GT(Component(kLocation, 113)->GetAlpha(), 0.0f);
    Run(7.6 - 4.95);
    // Each step's parameter is the window id of its ray. In 7.6 s the location goes through its
    // four rays once, while the table's shorter cycle of three comes round twice.
    EXPECT_EQ(Params(Step(cScene9::kRays)), (std::vector<int>{113, 117, 120, 136}));
    EXPECT_EQ(Params(Step(cScene9::kTableRays)), (std::vector<int>{203, 219, 218, 203, 219, 218}));
    LeaveScene();
    Recorder().Clear();
    Run(5.0);
    EXPECT_FALSE(Recorder().Saw(Step(cScene9::kRays))) << "the cycle ends with the visit";
    EnterScene();
    EXPECT_EQ(Params(Step(cScene9::kRays)), (std::vector<int>{113})) << "a new visit starts from 113";
}

// A ring that has flown bobs once its flight clip is over; a later visit bobs the still
// picture at once; the green ring bobs from Start while the table has work left.
TEST_F(cScene9Test, FlownRingsBob)
{
    Profile().Bit(9, 7).Found(500133).Held(500133);
    EnterScene();
    EXPECT_TRUE(Recorder().Saw(Step(cScene9::kGreenBob)));
    // Gives the flight clip a length of 1 s, which sets the moment the bobbing may begin.
    Videos().Set(m_scene.Player(cScene9::kRedFlightClip), 1.0f);
    const float rest = Y(kTable, cScene9::kRedFlightClip);
    Click(kTable, 5507);
    EXPECT_NEAR(RunUntil(Step(cScene9::kRedBob), 1.5), 1.0, 0.05) << "after the flight";
    EXPECT_FALSE(Recorder().Saw(Step(cScene9::kBlueBob)));
    // Half of a 2.1 s bob: the ring is 0.0077 off its resting height now and back at it after
    // another 1.05 s, when the next bob is announced.
    Run(1.05);
    EXPECT_NEAR(Y(kTable, cScene9::kRedFlightClip), rest - 0.0077f, 0.0005f) << "half way: lowest";
    EXPECT_NEAR(RunUntil(Step(cScene9::kRedBob), 1.5), 1.05, 0.05) << "the next bob";
    EXPECT_NEAR(Y(kTable, cScene9::kRedFlightClip), rest, 0.0005f);
    // The flight already started the bobbing: a second start does not double it.
    const int bobs = Recorder().Count(Step(cScene9::kRedBob));
    cEventQueue::Instance().Post(Step(cScene9::kStartBobbing), nullptr, 1, 0.0f);
    EXPECT_EQ(Recorder().Count(Step(cScene9::kRedBob)), bobs);
    LeaveScene();

    Recorder().Clear();
    EnterScene();
    EXPECT_EQ(Component(kTable, cScene9::kRedFlightClip), nullptr);
    // On a restored visit the flight clip's window does not exist; the ring is the still picture
    // 212, and its own resting height is the one to compare with.
    const float still = Y(kTable, 212);
    Frame(kFrameStep);
    EXPECT_TRUE(Recorder().Saw(Step(cScene9::kRedBob))) << "restored: at the next update";
    Run(1.05);
    EXPECT_NEAR(Y(kTable, 212), still - 0.0077f, 0.0005f);
    LeaveScene();

    // With the table done nothing bobs.
    Recorder().Clear();
    // The web thread and the scepter ball are the last things to take from the table. With both
    // found, its hotspot 5501 is disabled and even the green ring stays still.
    Profile().Found(500132).Found(500062);
    EnterScene();
    Run(0.5);
    EXPECT_FALSE(Recorder().Saw(Step(cScene9::kGreenBob)));
    EXPECT_FALSE(Recorder().Saw(Step(cScene9::kRedBob)));
    EXPECT_FALSE(Component(kLocation, 5501)->IsEnabled());
}

// The clips of a visit stop with it: the next visit plays its own clips (a clip still
// counted as playing would refuse to start again, with nothing to show).
TEST_F(cScene9Test, ANewVisitPlaysItsOwnClips)
{
    Profile().Bit(9, 7);
    for (int id : {3015, 3016, 3036, 3037, 3038, 3065})
        Dialogues().Add(id);
    EnterScene();
    ASSERT_TRUE(Dialogues().IsPlaying(3036));
    LeaveScene();
    // Each clip is checked by itself, because one left marked as playing would be refused on the
    // next visit.
    for (int id : {3015, 3016, 3036, 3037, 3038, 3065})
        EXPECT_FALSE(Dialogues().IsPlaying(id)) << id;
    EnterScene();
    for (int id : {3015, 3016, 3036, 3037, 3038, 3065}) {
        ASSERT_TRUE(Dialogues().IsPlaying(id)) << id;
        const cNPCDialog* dialog = cNPCDialogs::Instance().FindDialog(id);
        ASSERT_NE(dialog, nullptr);
        // Playing alone is not enough: the dialogue must point at the player created for this
        // visit, not at one from the visit before.
        EXPECT_EQ(dialog->video, m_scene.Player(id)) << id << " plays this visit's clip";
    }
}

// The hand-over on a real two-ring clip of 2 s: placed at progress p, the crown sends its
// ring off at the clip's cut point 0.49, or, past it and before 0.918, at the clip's end.
TEST_F(cScene9Test, RingHandOverFollowsTheIdleClip)
{
    // The test places the clip by counting frames, so decoding has to keep pace with those frames
    // and not with a thread of its own.
    SetTheoraDecodeMode(plat::TheoraDecodeMode::Synchronous);
    testsupport::TheoraClipSpec spec;
    spec.width = 32;
    spec.height = 32;
    spec.frames = 50;
    spec.mask = [](int, int, int) { return 255; };
    Tree().Write("data/scene9/rings_two_idle_zoomer.ogv", testsupport::MakeTheoraClip(spec));
    cNPCDialogs::Instance().LoadFromText("<npcdialogsdb><dialog><index>3016</index><video>play</video>"
                                         "<endcase>time,100000</endcase></dialog></npcdialogsdb>");
    // Frames with the dialogues run, as the HUD runs them.
    auto step = [&] {
        Frame(kFrameStep);
        cNPCDialogs::Instance().Update();
    };
    const struct {
        const char* name;
        int stand;
        int event;
        // Both values are seconds. On the 2 s clip 0.6 s is progress 0.3, so the cut at 0.49 is
        // 0.38 s away; 1.2 s is progress 0.6, past the cut, so the wait is the remaining 0.8 s.
        double placedAt, delay;
    } cases[] = {
        {"bronze before the cut", 5507, cScene9::kTwoRingsRed, 0.6, (0.49 - 0.3) * 2.0},
        {"golden in the gap", 5508, cScene9::kTwoRingsBlue, 1.2, (1.0 - 0.6) * 2.0},
    };
    for (const auto& c : cases) {
        // Progress is kept from one case to the next, so both crowns are taken off their stands
        // again to bring back the two-ring idle clip.
        Profile().Get().GetSceneRecord(9).SetBit(4, false);
        Profile().Get().GetSceneRecord(9).SetBit(5, false);
        Profile().Bit(9, 7).Held(c.stand == 5507 ? 500133 : 500134);
        Recorder().Clear();
        EnterScene();
        // Fetched anew in every case, since each visit has its own player.
        cLibtheoraPlayer* idle = m_scene.Player(cScene9::kTwoRingsIdle);
        ASSERT_NE(idle, nullptr);
        // The small slack keeps rounding in the summed time from adding one frame too many.
        for (double t = 0.0; t < c.placedAt - 1e-9; t += kFrameStep)
            step();
        // Confirms the starting point before the click; a clip at the wrong progress would make
        // the measured wait meaningless.
        ASSERT_NEAR(idle->GetProgress(), c.placedAt / 2.0, 0.03) << c.name;
        Click(kTable, c.stand);
        double waited = -1.0;
        // Looks before it steps, so a ring that leaves at the click counts as 0 s. If the event
        // does not come within 1.5 s, waited stays -1 and fails the comparison.
        for (double t = 0.0; t <= 1.5; t += kFrameStep) {
            if (Recorder().Saw(Step(c.event))) {
                waited = t;
                break;
            }
            step();
        }
        EXPECT_NEAR(waited, c.delay, 0.06) << c.name;
        LeaveScene();
    }
}

// The hint answers of the location, the kings table and the panel, each in the view that
// receives input, from the first stone to nothing left.
TEST_F(cScene9Test, HintsPointAtWhatIsLeftInTheOpenView)
{
    constexpr int little = 500107, big = 500108, bronze = 500133, golden = 500134, ball = 500062;
    constexpr int machete = 500090, heart = 500063, feather = 500071;
    struct sCase {
        const char* name;
        int view;
        // An item is in found while it is in the bag and in used once it has been placed; no case
        // lists it in both.
        std::vector<int> found, used;
        bool puzzle58Done;
        sHintAnswer answer;
    };
    const std::vector<int> stones = {little, big};
    const std::vector<int> crowns = {bronze, golden};
    // From the location, work left on the table or the panel is answered with the place of that
    // zoom, not of the single item inside it.
    const sHintAnswer table = HintKeptAt(0.2503f, 0.2112f), panel = HintKeptAt(-0.4548f, -0.0774f);
    // Several cases settle priority: with crown and machete both in the bag the machete comes
    // first, and the feather comes before the heart. Work on the table also comes before the
    // panel.
    const sCase cases[] = {
        {"nothing found: the little stone", kLocation, {}, {}, false, HintAt(0.3962f, -0.1812f)},
        {"the little stone taken: the big one", kLocation, {little}, {}, false, HintAt(0.3932f, -0.0669f)},
        {"the big stone alone taken: the little one", kLocation, {big}, {}, false, HintAt(0.3962f, -0.1812f)},
        {"stones taken, bronze crown on the table", kLocation, stones, {}, false, table},
        {"bronze crown in the bag", kLocation, {little, big, bronze}, {}, false, table},
        {"machete in the bag", kLocation, {little, big, machete}, {bronze}, false, table},
        {"golden crown in the bag", kLocation, {little, big, golden}, {bronze}, false, table},
        {"crowns placed, ball waiting", kLocation, stones, crowns, false, table},
        {"table done, heart in the bag", kLocation, {little, big, ball, heart}, crowns, false, panel},
        {"table done, feather in the bag", kLocation, {little, big, ball, feather}, crowns, false, panel},
        {"pieces fitted, puzzle 58 open", kLocation, {little, big, ball}, {bronze, golden, heart, feather}, false,
         panel},
        {"everything done", kLocation, {little, big, ball}, {bronze, golden, heart, feather}, true, NoHint(9)},
        {"table done, no piece yet", kLocation, {little, big, ball}, crowns, false, NoHint(9)},
        {"table: the bronze crown", kTable, {}, {}, false, HintAt(-0.2308f, -0.1767f)},
        {"table: the machete before the crown", kTable, {bronze, machete}, {}, false, HintAt(0.1496f, -0.0429f)},
        {"table: the bronze stand", kTable, {bronze}, {}, false, HintAt(-0.312f, 0.3541f)},
        {"table: the golden stand", kTable, {golden}, {bronze}, false, HintAt(0.2774f, 0.3616f)},
        {"table: the ball", kTable, {}, crowns, false, HintAt(0.0158f, 0.1451f)},
        {"table: done", kTable, {ball}, crowns, false, NoHint(9)},
        {"table: only the golden crown placed", kTable, {bronze}, {golden}, false, HintAt(-0.312f, 0.3541f)},
        {"panel: the feather before the heart", kPanel, {heart, feather}, {}, false, HintAt(-0.1511f, 0.0128f)},
        {"panel: the heart", kPanel, {heart}, {feather}, false, HintAt(0.1391f, -0.0053f)},
        {"panel: the opening", kPanel, {}, {heart, feather}, false, HintAt(-0.0053f, 0.1015f)},
        {"panel: puzzle 58 done", kPanel, {}, {heart, feather}, true, NoHint(9)},
        {"panel: nothing to fit", kPanel, {}, {}, false, NoHint(9)},
    };
    Profile().Bit(9, 7);
    EnterScene();
    // The routine reads the progress when asked.
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both lists are emptied because the items added for one case would otherwise remain for
        // the next. The puzzle bit is written as true or false each time for the same reason.
        Profile().Get().foundInvObjects.clear();
        Profile().Get().usedInvObjects.clear();
        Profile().Bit(58, 1, c.puzzle58Done);
        for (int id : c.found)
            Profile().Found(id);
        for (int id : c.used)
            Profile().Used(id);
        // Exactly the view under test is left open; for kLocation both zooms are hidden, so the
        // location itself receives the request.
        for (int view : {kTable, kPanel})
            if (view == c.view)
                Gui().ShowGroup(view);
            else
                Gui().HideGroup(view);
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        ExpectHintAnswer(Recorder(), c.answer);
    }
}

// A later visit with the machete used and the thread not yet in the bag hands the thread out
// 0.5 s after Start; leaving before that hands nothing to the HUD, whose flight would start
// from a window that went with the visit. The next visit hands it and counts it, so taking the
// scepter ball then closes the table.
TEST_F(cScene9Test, LeavingBeforeTheThreadIsHandedOutHandsNothingLater)
{
    // Machete used and both crowns placed, but bit 3 is unset: the thread is still owed to the
    // player.
    Profile().Bit(9, 7).Bit(9, 2).Bit(9, 4).Bit(9, 5);
    EnterScene();
    // Leaves 0.3 s before the thread would be handed out; the 1 s run after the visit covers that
    // moment.
    Run(0.2);
    LeaveScene();
    Recorder().Clear();
    Run(1.0);
    EXPECT_FALSE(Recorder().Saw(EVT_COLLECT_ITEM));
    EXPECT_FALSE(Bit(3));

    EnterScene();
    EXPECT_NEAR(RunUntil(EVT_COLLECT_ITEM, 1.0), 0.5, 0.02);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kTable, 500132));
    // The bit is set only with the actual hand-over, so the cut-short visit above did not lose the
    // thread.
    EXPECT_TRUE(Bit(3));

    Click(kLocation, 5501);
    Frame(kFrameStep);
    // The thread's own collect event is already recorded and would satisfy the check meant for the
    // ball.
    Recorder().Clear();
    Click(kTable, 500062);
    EXPECT_TRUE(Recorder().Saw(EVT_COLLECT_ITEM));
    // The table closes because thread and ball are now both counted. Had the thread been handed
    // out without being counted, the ball alone would not finish the table.
    EXPECT_TRUE(Recorder().Saw(EVT_ZOOM_CLOSE)) << "the scepter ball closes the table";
    EXPECT_FALSE(Component(kLocation, 5501)->IsEnabled());
}

} // namespace
