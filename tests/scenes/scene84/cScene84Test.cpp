/*
 * Plays the scene's door, snail and worktable against a profile, a moved pointer and a recorder of
 * events, and times the steps on the test's own clock. The first fixture serves the location and
 * the door; the second builds on it and opens the worktable, where tools are pressed, carried and
 * used on two shoes. Progress lives in the profile as items and bits of record 84, so a case can
 * start at any stage by setting them before entry, and a second entry must rebuild the same
 * picture. Items handed over are marked used by the test, because the scene posts only the event.
 * Cases that leave midway also check that no step, callback or visit object survives.
 */
#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HintAnswer.h"
#include "support/scenekit/TestPointer.h"
#include "support/scenekit/SceneEventRecorder.h"
#include "support/Utf16Bytes.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/cVFXFireflySwarm.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "game/scenes/scene84/cScene84.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene84;
// The location, the two close-ups and the enlarged instructions are four groups of scene 84,
// numbered 0 to 3; ids are looked up within one of them.
constexpr int kLocation = SceneGroupId(84, 0);
constexpr int kWorktable = SceneGroupId(84, 1);
constexpr int kDoor = SceneGroupId(84, 2);
constexpr int kInstructions = SceneGroupId(84, 3);

// Gives the cases the scene's data and the shortcuts for sound, map marks and the snail. The
// second fixture derives from it, so a change to SetUp or NextCase reaches the worktable's cases
// as well.
class cScene84Test : public HandBuiltSceneTest<cScene84> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/CE/Scene84/");
        // Most values repeat their own key, so a failed LastText check names the key that was
        // shown; the first five are short words for the ice and the snail.
        Tree().Write("data/CE/Scene84/text.txt", Utf16LeWithBom(u"need_bowl_boiling_water=water\r\n"
                                                                u"snail_is_asleep=asleep\r\n"
                                                                u"need_comb=comb\r\n"
                                                                u"need_carrot=carrot\r\n"
                                                                u"need_comb_and_carrot=both\r\n"
                                                                u"need_horseshoe=need_horseshoe\r\n"
                                                                u"table_hint=table_hint\r\n"
                                                                u"instructions_hint=instructions_hint\r\n"
                                                                u"awl_hint=awl_hint\r\n"
                                                                u"scissors_hint=scissors_hint\r\n"
                                                                u"needle_hint=needle_hint\r\n"
                                                                u"leather_strap_hint=leather_strap_hint\r\n"
                                                                u"use_awl=use_awl\r\n"
                                                                u"use_needle=use_needle\r\n"
                                                                u"use_scissors=use_scissors\r\n"
                                                                u"use_leather_straps=use_leather_straps\r\n"
                                                                u"need_leather_straps=need_leather_straps\r\n"));
    }
    void NextCase()
    {
        if (m_entered)
            LeaveScene();
        Recorder().Clear();
        // Reset first, so that the old builder is gone before the new one opens the same folder.
        m_profile.reset();
        m_profile = std::make_unique<ProfileBuilder>(m_tree / "profiles/");
    }
    // Frame comes first because the queue drops the left scene's steps at its next step. Callbacks
    // are checked on top of the scene's own steps, and the EXPECT names the cause while the
    // returned value fails the caller.
    bool LeftNothingPending()
    {
        Frame(kFrameStep);
        const bool callbacks = cEventQueue::Instance().IsPending(EVT_CALLBACK);
        EXPECT_FALSE(callbacks) << "a snowflake's relaunch outlived the visit";
        return NothingOfTheScenePending() && !callbacks;
    }
    void WithSound()
    {
        OpenSound();
        WriteTones("data/ce/Scene84/", {546, 547, 548, 549, 550, 551, 552}, 1);
    }
    bool Playing(int id) { return cSoundEngine::Instance().IsSfxPlaying(id); }
    bool MapInterest(int n) { return getBit(Profile().Get().GetSceneRecord(84).map_sceneDiscoveredInterests, n) != 0; }
    // The shell's top-left in logical pixels, less its breathing (at most 1.5 px).
    float ShellX()
    {
        // Turns a world position into pixels: the world position of pixel 0 is taken off and the
        // rest divided by the width of one pixel. Callers compare with a tolerance of 1.6, just
        // above the breathing.
        const Vec2 at = *Component(kLocation, 32)->GetPosition();
        const Vec2 origin = pixelToWorldF(0.0f, 0.0f);
        return (at.x - origin.x) / pixelSizeToWorldF(1.0f, 0.0f).x;
    }
    // Hands the item to the snail's hot spot as the HUD's drop does, and marks it used as the
    // HUD does on EVT_HELD_ITEM_CONSUMED.
    void GiveSnail(int item, int spot = S::kSnailSpot)
    {
        Profile().Found(item).Held(item);
        Click(kLocation, spot);
        Profile().Used(item).Held(-1);
    }
};

// Ice without water alternates the fey's remark and the text, afresh on every entry; boiled
// water thaws it in 2 s; the bolt opens the door; the way on shows only while scene 96 waits.
TEST_F(cScene84Test, TheIceThawsTheBoltOpensTheDoorAndTheWayOnShowsWhileScene96Waits)
{
    // The thaw and the door go the same way in both runs. Only the end differs: with scene 96
    // already visited there is no exit, no map mark and no firefly.
    for (bool visited : {false, true}) {
        SCOPED_TRACE(visited ? "scene 96 visited" : "scene 96 not visited");
        WithSound();
        Profile().Found(S::kBoiledWater);
        if (visited)
            Profile().Visited(96);
        EnterScene();
        Gui().ShowGroup(kDoor);
        Click(kLocation, S::kDoorSpot);
        EXPECT_TRUE(MapInterest(S::kInterestDoor));
        Click(kDoor, S::kIceSpot);
        EXPECT_TRUE(Playing(S::kSoundIce));
        ASSERT_NE(Recorder().Last(EVT_DIALOG_AVATAR), nullptr);
        EXPECT_EQ(Recorder().Last(EVT_DIALOG_AVATAR)->param, S::kFeyDialogue);
        // Remark, text, remark: after the second click the avatar count is still 1, and after the
        // third it is 2.
        Click(kDoor, S::kIceSpot);
        EXPECT_EQ(LastText(), L"water");
        EXPECT_EQ(Recorder().Count(EVT_DIALOG_AVATAR), 1);
        Click(kDoor, S::kIceSpot);
        EXPECT_EQ(Recorder().Count(EVT_DIALOG_AVATAR), 2);
        LeaveScene();

        // Every Init starts with the remark again.
        Recorder().Clear();
        EnterScene();
        Gui().ShowGroup(kDoor);
        Click(kDoor, S::kIceSpot);
        EXPECT_EQ(Recorder().Count(EVT_DIALOG_AVATAR), 1);
        EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);

        Profile().Held(S::kBoiledWater);
        Click(kDoor, S::kIceSpot);
        EXPECT_TRUE(Playing(S::kSoundWater));
        EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
        EXPECT_FALSE(Enabled(kDoor, S::kIceSpot));
        // The water is marked used while the ice is still thawing, as the HUD would do on the
        // consumed event.
        Profile().Used(S::kBoiledWater).Held(-1);
        // The checks at 1.9 and 2.05 s bracket the thaw of 2 s. Until it ends the bolt must stay
        // off, although the water has already been spent.
        Run(1.9);
        EXPECT_TRUE(Visible(kDoor, 136));
        EXPECT_FALSE(Enabled(kDoor, S::kBoltSpot));
        Run(0.15);
        EXPECT_FALSE(Visible(kDoor, 136));
        EXPECT_FALSE(Visible(kLocation, 52));
        EXPECT_TRUE(Enabled(kDoor, S::kBoltSpot)) << "armed once the ice is gone";

        Click(kDoor, S::kBoltSpot);
        EXPECT_TRUE(Playing(S::kSoundBolt));
        EXPECT_TRUE(Bit(S::kBitDoorOpen));
        EXPECT_FALSE(MapInterest(S::kInterestDoor));
        EXPECT_FALSE(Enabled(kLocation, S::kDoorSpot));
        // The scene asks for the close-up to be closed 1 s after the bolt. The test then hides the
        // group itself, and the door in the location opens about 0.1 s after that.
        const double closed = RunUntil(EVT_ZOOM_CLOSE, 2.0);
        EXPECT_NEAR(closed, 1.0, 0.05);
        Gui().HideGroup(kDoor);
        EXPECT_FALSE(Visible(kLocation, 49));
        const double opened = RunUntilTrue([&] { return Visible(kLocation, 49); }, 1.0);
        EXPECT_NEAR(opened, 0.1, 0.04);
        // Leaves time for the closed door, picture 51, to fade out fully before its alpha is read.
        Run(0.2);
        EXPECT_NEAR(Alpha(kLocation, 51), 0.0f, 1e-5f);
        EXPECT_EQ(Enabled(kLocation, S::kExitSpot), !visited);
        EXPECT_EQ(MapInterest(S::kInterestWayTo96), !visited);
        // There may be no swarm at all when scene 96 has been visited, so a null pointer is read
        // as a count of zero.
        const cVFXFireflySwarm* fireflies = m_scene.Fireflies();
        EXPECT_EQ(fireflies ? fireflies->GetFireflyCount() : 0, visited ? 0 : 40);

        LeaveScene();
        EXPECT_EQ(m_scene.GetVisitObjectCount(), 0) << "the fireflies went with the visit";
        EXPECT_TRUE(LeftNothingPending());
        CloseSound();
        NextCase();
    }
}

// With the bolt's bit set, the door stands open from the first moment, with its alphas at their
// end values rather than fading, and the exit is armed.
TEST_F(cScene84Test, EnteringWithTheBoltPulledShowsTheOpenDoorAtOnce)
{
    Profile().Used(S::kBoiledWater).Bit(84, S::kBitDoorOpen);
    EnterScene();
    EXPECT_TRUE(Visible(kLocation, 49));
    EXPECT_FLOAT_EQ(Alpha(kLocation, 49), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(kLocation, 51), 0.0f);
    EXPECT_FALSE(Enabled(kLocation, S::kDoorSpot));
    EXPECT_TRUE(Enabled(kLocation, S::kExitSpot));
    EXPECT_FALSE(Visible(kLocation, 52));
    // Watched over 30 frames, since a refresh in any of them could arm the door's spot again.
    for (int frame = 0; frame < 30; ++frame) {
        Frame(kFrameStep);
        ASSERT_FALSE(Enabled(kLocation, S::kDoorSpot)) << frame;
    }
    ASSERT_NE(m_scene.Fireflies(), nullptr);
    EXPECT_EQ(m_scene.Fireflies()->GetFireflyCount(), 40);
    // A close-up closed later opens nothing twice.
    Post(EVT_ZOOM_CLOSE);
    Run(0.2);
    EXPECT_EQ(m_scene.Fireflies()->GetFireflyCount(), 40);
    EXPECT_FALSE(Enabled(kLocation, S::kDoorSpot));
}

// Either order: the first item leaves the snail awake and clickable (one 67 px step after the
// carrot's four chews of 0.9 s, none after the comb); the second sends it five steps in all to
// sleep and arms the worktable and the bowl 2.25 s later. The comb's strokes shut out all input
// until the last begins and are drawn where the snail stands.
TEST_F(cScene84Test, CarrotAndCombInEitherOrderPutTheSnailToSleepFiveStepsOn)
{
    // Both orders must end alike: five steps in all, asleep, table and bowl armed. Only the way
    // there differs, as the carrot's step comes before or after the comb.
    for (bool carrotFirst : {true, false}) {
        SCOPED_TRACE(carrotFirst ? "carrot first" : "comb first");
        TestPointer pointer;
        pointer.PointAt(pixelToWorld(450, 400));
        EnterScene();
        // The starting place is measured after a short run and not assumed, so later steps are
        // read as differences from it.
        Run(0.1);
        const float startX = ShellX();
        // The carrot place and the snail both go off at once, so the snail cannot be given
        // anything more while it eats.
        const auto giveCarrot = [&] {
            GiveSnail(S::kCarrot);
            EXPECT_TRUE(Visible(kLocation, 48));
            EXPECT_FALSE(Enabled(kLocation, S::kSnailSpot));
            EXPECT_FALSE(Enabled(kLocation, S::kCarrotPlaceSpot));
        };
        const auto giveComb = [&] {
            // Read before the comb is given, because the comb is drawn where the snail stands at
            // that moment.
            const int stepsBefore = S::SnailSteps();
            GiveSnail(S::kComb);
            EXPECT_FALSE(Enabled(kLocation, S::kSnailSpot));
            // Waits for four strokes one after another and looks at the input in each frame up to
            // the beginning of the stroke. A failed ASSERT in here leaves only this lambda, not
            // the whole test.
            for (int k = 0; k < 4; ++k) {
                const int before = Recorder().Count(Step(S::kCombStroke));
                while (Recorder().Count(Step(S::kCombStroke)) == before) {
                    ASSERT_FALSE(Gui().IsPointInInputRects(0.0f, 0.0f)) << "input shut out before stroke " << k;
                    Frame(kFrameStep);
                }
                if (k == 0) {
                    const Vec2 corner = *Component(kLocation, S::kCombAtWork)->GetPosition();
                    // Step by step of 67 pixels: with no step taken the comb is expected at x =
                    // 444, after the carrot's one step at 444 + 67 = 511.
                    const Vec2 expected = pixelToWorldF(444.0f + 67.0f * stepsBefore, 350.0f);
                    const float px = pixelSizeToWorldF(2.0f, 0.0f).x;
                    EXPECT_NEAR(corner.x, expected.x, px);
                    EXPECT_NEAR(corner.y, expected.y, px);
                }
            }
            // Checked right after the fourth stroke has begun: the input is open again although
            // the combing is not over yet.
            EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
            EXPECT_TRUE(Gui().IsPointInInputRects(0.99f, -0.99f)) << "(-1, 1, 1, -1): the whole screen";
        };

        if (carrotFirst) {
            giveCarrot();
            // Lets the snail get to its carrot before the frames of eating are counted.
            Run(0.7);
            std::vector<int> chewFrames;
            cMesh* ear = Component(kLocation, 23)->AsMesh();
            ASSERT_NE(ear, nullptr);
            int eatingFrames = 0;
            for (double t = 0.0; t < 5.0; t += kFrameStep) {
                const plat::Vec3 before = ear->GetVertex(2, 7);
                Frame(kFrameStep);
                // Compares the ear before and after each frame of eating exactly, so even a tiny
                // leftover wobble would show. The count below makes sure that enough such frames
                // were seen.
                if (S::SnailState() == S::kEating) {
                    ++eatingFrames;
                    ASSERT_EQ(ear->GetVertex(2, 7).x, before.x) << "no wobble while it eats";
                    ASSERT_EQ(ear->GetVertex(2, 7).y, before.y);
                }
                // The recorder holds all events since it was last cleared, so only those of the
                // present frame are taken; otherwise one chew would be counted again in every
                // later frame.
                for (const sRecordedEvent& e : Recorder().All())
                    if (e.id == Step(S::kChew) && e.frame == Recorder().GetFrame() && e.param >= 1)
                        chewFrames.push_back(e.frame);
            }
            Run(0.5);
            EXPECT_GT(eatingFrames, 100);
            ASSERT_EQ(chewFrames.size(), 4u) << "four chews";
            // Frame numbers times the step give seconds. Spacing is compared rather than absolute
            // times, so the moment at which the eating began does not matter.
            for (std::size_t i = 1; i < chewFrames.size(); ++i)
                EXPECT_NEAR((chewFrames[i] - chewFrames[i - 1]) * kFrameStep, 0.9, 0.02);
            EXPECT_EQ(S::SnailSteps(), 1);
            EXPECT_NEAR(ShellX(), startX + 67.0f, 1.6f);
            EXPECT_EQ(S::SnailState(), S::kAwake);
            EXPECT_TRUE(Enabled(kLocation, S::kSnailSpot));
            EXPECT_TRUE(Visible(kLocation, 24)) << "front view again";
            giveComb();
        } else {
            giveComb();
            // Time enough for a crawl to begin if the comb were wrongly to cause one; the snail
            // has to be awake in its old place and clickable for the carrot.
            Run(1.5);
            EXPECT_EQ(S::SnailSteps(), 0) << "no crawl";
            EXPECT_NEAR(ShellX(), startX, 1.6f);
            EXPECT_EQ(S::SnailState(), S::kAwake);
            EXPECT_TRUE(Enabled(kLocation, S::kSnailSpot)) << "armed again";
            EXPECT_FLOAT_EQ(Alpha(kLocation, 31), 0.0f) << "combed";
            EXPECT_FLOAT_EQ(Alpha(kLocation, 30), 1.0f);
            giveCarrot();
        }

        // The last treat: the crawl, and 2.25 s later the worktable and the bowl.
        const double last = RunUntilTrue([] { return S::SnailState() == S::kCrawling && S::SnailSteps() > 1; }, 12.0);
        ASSERT_GE(last, 0.0);
        EXPECT_FALSE(Enabled(kLocation, S::kTableSpot));
        // The wait above ends some time after the snail set off, and the expected value counts 0.4
        // s for that: 2.25 - 0.4 = 1.85 s remain.
        const double armed = RunUntil(Step(S::kTableReachable), 3.0);
        EXPECT_NEAR(armed, 2.25 - 0.4, 0.05) << "counted from the snail's leaving";
        EXPECT_TRUE(Enabled(kLocation, S::kTableSpot));
        EXPECT_TRUE(Enabled(kLocation, S::kBowl));
        ASSERT_GE(RunUntilTrue([] { return S::SnailState() == S::kSleeping; }, 8.0), 0.0);
        EXPECT_EQ(S::SnailSteps(), 5);
        // The snail's spot and the sleeper's spot change places, so a click on the sleeping snail
        // gives its own text and no longer asks for food.
        EXPECT_FALSE(Enabled(kLocation, S::kSnailSpot));
        EXPECT_TRUE(Enabled(kLocation, S::kSleepingSpot));
        Click(kLocation, S::kSleepingSpot);
        EXPECT_EQ(LastText(), L"asleep");
        cEmitter* z = Component(kLocation, 34)->AsEmitter();
        ASSERT_NE(z, nullptr);
        EXPECT_TRUE(z->IsStarted());
        NextCase();
    }
}

// The snail's answer names what is still missing: with nothing used it wants both, with the comb
// used the carrot, with the carrot used the comb.
TEST_F(cScene84Test, TheSnailAnswersOtherItemsAndEmptyClicksWithWhatItStillWants)
{
    struct sCase {
        const char* name;
        std::vector<int> used;
        const wchar_t* text;
    };
    const sCase cases[] = {
        {"neither", {}, L"both"},
        {"comb used", {S::kComb}, L"carrot"},
        {"carrot used", {S::kCarrot}, L"comb"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        WithSound();
        for (int id : c.used)
            Profile().Used(id);
        // The boiled water stands for any item the snail has no use for: it is refused with a
        // sound and stays in hand.
        Profile().Found(S::kBoiledWater).Held(S::kBoiledWater);
        EnterScene();
        Click(kLocation, S::kSnailSpot);
        EXPECT_TRUE(Playing(S::kSoundSnailNo));
        EXPECT_EQ(LastText(), c.text);
        EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
        // The carrot place answers only the carrot, and not in the frame the snail answered.
        Profile().Found(S::kCarrot).Held(S::kCarrot);
        // Skipped once the carrot has been used, as its place is then off. Otherwise the snail and
        // the carrot place are clicked with no frame between them, and the carrot may be consumed
        // only once.
        if (Enabled(kLocation, S::kCarrotPlaceSpot)) {
            Click(kLocation, S::kSnailSpot);
            Click(kLocation, S::kCarrotPlaceSpot);
            EXPECT_EQ(Recorder().Count(EVT_HELD_ITEM_CONSUMED), 1) << "fed once";
        }
        CloseSound();
        NextCase();
    }
}

TEST_F(cScene84Test, ASecondVisitRestoresTheSnailAsTheItemsSay)
{
    // The carrot only: one step on, front view, the ruffled face, no fades.
    Profile().Used(S::kCarrot);
    // The single step of 67 pixels is rebuilt at once: the shell goes from -11 to 56 and the face
    // from 390 to 457. With the comb still unused the ruffled face 31 shows, not 30.
    EnterScene();
    Frame(kFrameStep);
    EXPECT_EQ(S::SnailSteps(), 1);
    EXPECT_NEAR(ShellX(), -11.0f + 67.0f, 1.6f);
    const Vec2 face = *Component(kLocation, 21)->GetPosition();
    EXPECT_NEAR(face.x, pixelToWorldF(390.0f + 67.0f, 0.0f).x, 1e-4f);
    EXPECT_TRUE(Visible(kLocation, 24));
    EXPECT_FALSE(Visible(kLocation, 12));
    EXPECT_TRUE(Visible(kLocation, 31));
    EXPECT_FALSE(Visible(kLocation, 30));
    EXPECT_FALSE(Visible(kLocation, 48));
    EXPECT_FALSE(Enabled(kLocation, S::kCarrotPlaceSpot));
    // The map still marks the comb as something to do here and no longer the carrot.
    EXPECT_TRUE(MapInterest(S::kInterestComb));
    EXPECT_FALSE(MapInterest(S::kInterestCarrot));
    LeaveScene();
    EXPECT_TRUE(LeftNothingPending());

    // Both: asleep at once, no fades; the worktable and the bowl armed.
    NextCase();
    Profile().Used(S::kCarrot).Used(S::kComb);
    EnterScene();
    EXPECT_EQ(S::SnailState(), S::kSleeping);
    // Asleep on entry counts no steps, unlike the five of a snail seen crawling there. The
    // sleeping pictures 36 to 41 stand at their own place, and the awake snail is hidden through
    // its alpha.
    EXPECT_EQ(S::SnailSteps(), 0);
    for (int id : {36, 37, 38, 39, 40, 41}) {
        EXPECT_TRUE(Visible(kLocation, id)) << id;
        EXPECT_FLOAT_EQ(Alpha(kLocation, id), 1.0f) << id;
    }
    EXPECT_FLOAT_EQ(Alpha(kLocation, 32), 0.0f);
    EXPECT_FLOAT_EQ(Alpha(kLocation, 20), 0.0f);
    EXPECT_FLOAT_EQ(Alpha(kLocation, S::kBreathControl), 1.0f);
    EXPECT_TRUE(Enabled(kLocation, S::kSleepingSpot));
    EXPECT_FALSE(Enabled(kLocation, S::kSnailSpot));
    EXPECT_TRUE(Enabled(kLocation, S::kTableSpot));
    EXPECT_TRUE(Enabled(kLocation, S::kBowl));
    // No remark either, since the snail has already been treated.
    EXPECT_FALSE(Recorder().Saw(EVT_DIALOG_AVATAR));
    LeaveScene();

    // With the bowl taken it stays away.
    Profile().Found(S::kBowl);
    EnterScene();
    EXPECT_FALSE(Visible(kLocation, 61));
    EXPECT_FALSE(Enabled(kLocation, S::kBowl));
}

// A click on the worktable where the bowl stands takes only the bowl; elsewhere, or with the
// bowl gone, it opens the close-up and marks what is still to find there.
TEST_F(cScene84Test, AWorktableClickOnTheBowlTakesOnlyTheBowl)
{
    Profile().Used(S::kCarrot).Used(S::kComb);
    TestPointer pointer;
    // The pointer lies on the bowl, where the table's spot lies beneath it. It has to be set
    // before entry and stays there for both halves of the test.
    pointer.PointAt(pixelToWorld(211, 481));
    EnterScene();
    // Both spots get the click within one frame. The table must see that the pointer is on the
    // bowl and do nothing, or the close-up would open over the pick-up.
    Click(kLocation, S::kTableSpot);
    Click(kLocation, S::kBowl);
    EXPECT_FALSE(Recorder().Saw(EVT_OPEN_ZOOM));
    ASSERT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kLocation, S::kBowl));
    EXPECT_FALSE(Visible(kLocation, 61));

    // The pointer has not moved, but with the bowl found the same click now opens the worktable.
    Profile().Found(S::kBowl);
    Click(kLocation, S::kTableSpot);
    const sRecordedEvent* zoom = Recorder().Last(EVT_OPEN_ZOOM);
    ASSERT_NE(zoom, nullptr);
    // The payload is checked before it is read, as Payload gives null for an event that carries no
    // such request.
    ASSERT_NE(zoom->Payload<ZoomRequest>(), nullptr);
    EXPECT_EQ(zoom->Payload<ZoomRequest>()->groupId, kWorktable);
    for (int interest : {S::kInterestSnowshoes, S::kInterestTuningFork, S::kInterestLockFragment})
        EXPECT_TRUE(MapInterest(interest)) << interest;
}

TEST_F(cScene84Test, TheHintFollowsTheSnailTheBowlAndTheDoor)
{
    struct sCase {
        const char* name;
        std::vector<int> found, used;
        bool doorOpen, visited96;
        int view; // group shown on top, 0: the location
        sHintAnswer answer;
    };
    const Vec2 snail0 = pixelToWorld(460, 394);
    // One step of 67 pixels to the right of snail0: the hint has to follow the snail to where it
    // stands after the carrot.
    const Vec2 snail1 = pixelToWorld(527, 394);
    const Vec2 bowl = pixelToWorld(215, 484);
    const Vec2 door = pixelToWorld(848, 369);
    const Vec2 ice = pixelToWorld(518, 291);
    const Vec2 bolt = pixelToWorld(586, 298);
    // In the location the order is snail, bowl, door. The door's point answers for three stages,
    // water in the bag, bolt to pull and the way to scene 96; with that scene visited nothing is
    // left.
    const sCase cases[] = {
        {"comb in the bag", {S::kComb}, {}, false, false, 0, HintAt(snail0.x, snail0.y)},
        {"comb in the bag a step on", {S::kComb}, {S::kCarrot}, false, false, 0, HintAt(snail1.x, snail1.y)},
        {"bowl still there", {}, {S::kComb, S::kCarrot}, false, false, 0, HintAt(bowl.x, bowl.y)},
        {"water in the bag", {S::kBowl, S::kBoiledWater}, {S::kComb, S::kCarrot}, false, false, 0,
         HintAt(door.x, door.y)},
        {"bolt to pull", {S::kBowl}, {S::kComb, S::kCarrot, S::kBoiledWater}, false, false, 0, HintAt(door.x, door.y)},
        {"way to 96", {S::kBowl}, {S::kComb, S::kCarrot, S::kBoiledWater}, true, false, 0, HintAt(door.x, door.y)},
        {"all done here", {S::kBowl}, {S::kComb, S::kCarrot, S::kBoiledWater}, true, true, 0, NoHint(84)},
        {"nothing found yet", {}, {}, false, false, 0, NoHint(84)},
        {"door: water in the bag", {S::kBoiledWater}, {}, false, false, kDoor, HintAt(ice.x, ice.y)},
        {"door: bolt to pull", {}, {S::kBoiledWater}, false, false, kDoor, HintAt(bolt.x, bolt.y)},
        {"door: nothing to do", {}, {}, false, false, kDoor, NoHint(84)},
        {"worktable: nothing to show yet", {S::kBowl}, {S::kComb, S::kCarrot}, false, false, kWorktable, NoHint(84)},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int id : c.found)
            Profile().Found(id);
        for (int id : c.used)
            Profile().Used(id);
        if (c.doorOpen)
            Profile().Bit(84, S::kBitDoorOpen);
        if (c.visited96)
            Profile().Visited(96);
        EnterScene();
        // A frame with the location in front comes before the close-up is shown, and the recorder
        // is emptied last, so only the answer to the request is judged.
        Frame(kFrameStep);
        if (c.view != 0)
            Gui().ShowGroup(c.view);
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        ExpectHintAnswer(Recorder(), c.answer);
        NextCase();
    }
}

// The remark comes between 0.9 and 1.1 s and is kept in the record, so the second visit is silent.
// With the comb already used it is neither spoken nor marked as spoken.
TEST_F(cScene84Test, JaneRemarksOnceASecondInOnlyBeforeTheSnailIsTreated)
{
    EnterScene();
    Run(0.9);
    EXPECT_FALSE(Recorder().Saw(EVT_DIALOG_AVATAR));
    Run(0.2);
    const sRecordedEvent* avatar = Recorder().Last(EVT_DIALOG_AVATAR);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->param, S::kJaneDialogue);
    EXPECT_TRUE(Bit(S::kBitJaneRemark));
    LeaveScene();
    Recorder().Clear();
    EnterScene();
    Run(1.5);
    EXPECT_FALSE(Recorder().Saw(EVT_DIALOG_AVATAR));
    NextCase();

    Profile().Used(S::kComb);
    EnterScene();
    Run(1.5);
    EXPECT_FALSE(Recorder().Saw(EVT_DIALOG_AVATAR));
    EXPECT_FALSE(Bit(S::kBitJaneRemark));
}

// Leaving while the comb works: input open again, no step, callback or firefly left behind.
TEST_F(cScene84Test, LeavingMidwayLeavesNothingOfTheScenePending)
{
    Profile().Used(S::kCarrot).Found(S::kComb).Held(S::kComb);
    EnterScene();
    Click(kLocation, S::kSnailSpot);
    Run(0.3);
    // The test needs the input to be shut at this moment; otherwise finding it open after leaving
    // would prove nothing about the clean-up.
    ASSERT_FALSE(Gui().IsPointInInputRects(0.0f, 0.0f));
    LeaveScene();
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
    EXPECT_TRUE(LeftNothingPending());
    for (int k : {0, 1, 2, 3})
        EXPECT_EQ(Gui().FindGroup(SceneGroupId(84, k)), nullptr) << k;
    NextCase();

    // The second half leaves with the open door's fireflies in flight, since they are objects of
    // the visit and must go with it.
    Profile().Used(S::kBoiledWater).Bit(84, S::kBitDoorOpen);
    EnterScene();
    Run(0.5);
    LeaveScene();
    EXPECT_EQ(m_scene.GetVisitObjectCount(), 0);
    EXPECT_TRUE(LeftNothingPending());
}

// After the carrot the snail stands one step on, so the ear's points lie 67 pixels to the right of
// the grid's; that step is taken off before the swing is measured.
TEST_F(cScene84Test, TheWobbleFollowsTheSnailAndAFrozenClockHoldsIt)
{
    Profile().Used(S::kCarrot);
    EnterScene();
    auto* ear = Component(kLocation, 23)->AsMesh();
    ASSERT_NE(ear, nullptr);
    const plat::Vec3 rest = S::WobbleGrid(0).GetVertex(2, 7);
    const float step = pixelSizeToWorldF(67.0f, 0.0f).x;
    const float threePixels = pixelSizeToWorldF(3.0f, 0.0f).x;
    float largest = 0.0f;
    for (int frame = 0; frame < 300; ++frame) {
        Frame(kFrameStep);
        const plat::Vec3 v = ear->GetVertex(2, 7);
        largest = std::max(largest, std::hypot(v.x - step - rest.x, v.y - rest.y));
    }
    EXPECT_LE(largest, threePixels * 1.001f);
    // A still ear would pass the upper bound, so the swing must also go beyond 1.5 pixels. The
    // zero step afterwards must change nothing at all.
    EXPECT_GT(largest, 0.5f * threePixels);
    const plat::Vec3 before = ear->GetVertex(2, 7);
    Frame(0.0);
    EXPECT_EQ(ear->GetVertex(2, 7).x, before.x);
    EXPECT_EQ(ear->GetVertex(2, 7).y, before.y);
}

// --- The worktable close-up ---

class cScene84BenchTest : public cScene84Test {
protected:
    // Only writes the tone files. Cases that listen open the sound themselves, before entering the
    // scene.
    void SetUp() override
    {
        cScene84Test::SetUp();
        WriteTones("data/ce/Scene84/", {553, 554, 555, 556, 557, 558, 559, 560, 561, 562, 563, 564}, 1);
    }
    // The scene with the worktable open and the pointer on the logical pixel.
    void OpenTable(float px = 500.0f, float py = 300.0f)
    {
        // The pointer is placed before entry, so no frame of the visit sees it anywhere else. On
        // return the refresh has set the spots, which several cases read straight away.
        PointAtPixel(px, py);
        EnterScene();
        Gui().ShowGroup(kWorktable);
        Frame(kFrameStep);
        Frame(kFrameStep);
    }
    void PointAtPixel(float px, float py) { m_pointer.PointAt(pixelToWorldF(px, py)); }
    // Posts the component's own press event with its tag, which is what takes a tool; Click stands
    // for the full click. A missing component ends only this helper, so the caller goes on.
    void Press(int id)
    {
        iGUIComponent* c = Component(kWorktable, id);
        ASSERT_NE(c, nullptr) << id;
        Post(c->GetPressEvent(0.0f, 0.0f), c, c->GetEventTag());
        Frame(kFrameStep);
    }
    // Runs a frame after the click. Where the profile must change before that frame's refresh, the
    // cases call Click and Frame themselves.
    void ClickTable(int id)
    {
        Click(kWorktable, id);
        Frame(kFrameStep);
    }
    // A release of the button anywhere: the scene judges it by the pointer's place and by the time
    // since the press, not by a component.
    void LeftUp()
    {
        Post(EVT_MOUSE_LEFT_UP);
        Frame(kFrameStep);
        Frame(kFrameStep);
    }
    // Frames laid, and the bits of record 84 set.
    void Bench(std::initializer_list<int> bits, bool straps = false)
    {
        Profile().Found(S::kSnowshoeFrames).Used(S::kSnowshoeFrames);
        if (straps)
            Profile().Found(S::kLeatherStraps).Used(S::kLeatherStraps);
        for (int bit : bits)
            Profile().Bit(84, bit);
    }
    int Cursor(int group, int id)
    {
        iGUIComponent* c = Component(group, id);
        // -3 stands for a missing component, a value the rules do not use: -1 and -2 both occur as
        // results of BenchSpot.
        return c ? c->GetHoverEvent(0.0f, 0.0f) : -3;
    }

    // A member rather than a local, so the pointer stays in force from one visit or case to the
    // next within a test.
    TestPointer m_pointer;
};

using BenchState = cScene84::sBench;

// The refresh's rules over no tool or a tool held, frames and straps laid or not, and all the
// bench bits 1-10.
TEST(cScene84Bench, TheRefreshRulesCoverEverySpotOverAllBenchStates)
{
    // Runs through 8192 states: the lowest three mask bits are hands, frames and straps, the other
    // ten are the bench bits 1 to 10.
    for (unsigned mask = 0; mask < (1u << 13); ++mask) {
        BenchState b;
        b.handsFree = mask & 1u;
        b.framesUsed = mask & 2u;
        b.strapsUsed = mask & 4u;
        // The shift back by one puts the first of them at bit 1. For mask 9, 9 >> 3 is 1 and 1 <<
        // 1 is 2, so shoe A has its holes.
        b.bits = (mask >> 3) << 1;
        // Five more flags follow the mask by different primes instead of doubling the number of
        // states five times. Mask 15, for one, has the horseshoe used and the fork found but not
        // the fragment.
        b.horseshoeUsed = mask % 3 == 0;
        b.forkFound = mask % 5 == 0;
        b.fragmentFound = mask % 7 == 0;
        b.snowshoesFound = mask % 11 == 0;
        b.bigInstructionsShown = mask % 13 == 0;
        const auto n = [&](int bit) { return ((b.bits >> bit) & 1u) != 0; };
        const bool H = b.handsFree;
        const bool F = b.framesUsed;
        // Bits 7 and 8 are left out: the work is done when both straps lie on the shoes, whatever
        // those two bits say.
        const bool done = n(1) && n(2) && n(3) && n(4) && n(5) && n(6) && n(9) && n(10);
        const int hand = EVT_CURSOR_HAND;
        const int zoom = EVT_CURSOR_ZOOM;
        // A spot on a shoe shows the gears only to an empty hand; with a tool held it gives -1,
        // while whether it is enabled does not change.
        const int gears = H ? EVT_CURSOR_GEARS : -1;
        struct sExpect {
            int id;
            bool enabled;
            int cursor;
        };
        // Written out apart from the code under test. With just the holes of shoe A made, the
        // needle has a shoe to work on and shows the hand; without such a shoe its spot stays
        // enabled but shows the zoom. A cursor of -2 marks spots for which the rules give no
        // cursor.
        const sExpect expected[] = {
            {S::kAwlSpot, H && !(n(1) && n(2)), F ? hand : zoom},
            {S::kNeedleSpot, H && !(n(3) && n(4)), F && ((n(1) && !n(3)) || (n(2) && !n(4))) ? hand : zoom},
            {S::kScissorsSpot, H && !(n(5) && n(6)), F && ((n(3) && !n(5)) || (n(4) && !n(6))) ? hand : zoom},
            {S::kStrapSpot, H && b.strapsUsed && !(n(7) && n(8)), F ? hand : zoom},
            {S::kInstructionsSpot, H && !done, -2},
            {S::kBigInstructionsSpot, b.bigInstructionsShown, -2},
            {S::kDrawerSpot, H && !b.horseshoeUsed, -2},
            {S::kTuningFork, H && b.horseshoeUsed && !b.forkFound, -2},
            {S::kLockFragment, H && b.horseshoeUsed && !b.fragmentFound, -2},
            {124, F && !n(1), gears},
            {125, F && !n(2), gears},
            {126, F && n(1) && !n(3), gears},
            {127, F && n(2) && !n(4), gears},
            {128, F && n(1) && n(3) && !n(5), gears},
            {129, F && n(2) && n(4) && !n(6), gears},
            {130, F && !n(9), gears},
            {131, F && !n(10), gears},
            {S::kSnowshoes, done && !b.snowshoesFound, -2},
            {S::kBenchSpot, false, F ? -1 : EVT_CURSOR_GEARS},
        };
        for (const sExpect& e : expected) {
            const S::sSpotState got = S::BenchSpot(e.id, b);
            ASSERT_EQ(got.enabled, e.enabled) << "spot " << e.id << " state " << mask;
            ASSERT_EQ(got.cursor, e.cursor) << "spot " << e.id << " state " << mask;
        }
        ASSERT_EQ(b.WorkDone(), done) << mask;
    }
}

// Leaves out one needed bit at a time; -1 leaves out none and is the one round in which the work
// counts as done. No scene is entered, since the answer comes from the profile alone.
TEST_F(cScene84BenchTest, TheWorkIsDoneOnlyWithBits1To6And9And10)
{
    const int needed[] = {1, 2, 3, 4, 5, 6, 9, 10};
    for (int missing = -1; missing < 8; ++missing) {
        NextCase();
        for (int i = 0; i < 8; ++i)
            if (i != missing)
                Profile().Bit(84, needed[i]);
        EXPECT_EQ(S::IsSnowshoeWorkDone(), missing == -1) << missing;
    }
    NextCase();
    // Both shoes punched, laced and cut and both straps taken are still not enough while 9 and 10,
    // the straps in place, are missing.
    for (int bit : {1, 2, 3, 4, 5, 6, 7, 8})
        Profile().Bit(84, bit);
    EXPECT_FALSE(S::IsSnowshoeWorkDone());
}

// The rules reach the close-up's own spots: each one's enabled flag and cursor after a visit's
// refresh, with hands free and with the awl taken.
TEST_F(cScene84BenchTest, TheRefreshSetsTheCloseUpsSpotsAsTheRulesSay)
{
    struct sCase {
        const char* name;
        std::initializer_list<int> bits;
        bool frames, straps, takeAwl;
    };
    // The rows go along the work from an empty bench to the finished shoes, including stages in
    // which the two shoes are not equally far.
    const sCase cases[] = {
        {"empty bench", {}, false, false, false},
        {"frames only", {}, true, false, false},
        {"frames and straps", {}, true, true, false},
        {"punched A", {1}, true, true, false},
        {"laced A, punched B", {1, 2, 3}, true, false, false},
        {"cut A, strap on A", {1, 2, 3, 4, 5, 7, 9}, true, true, false},
        {"all but B's strap", {1, 2, 3, 4, 5, 6, 7, 9}, true, true, false},
        {"awl taken", {}, true, true, true},
        {"done", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true, true, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        if (c.frames)
            Profile().Found(S::kSnowshoeFrames).Used(S::kSnowshoeFrames);
        if (c.straps)
            Profile().Found(S::kLeatherStraps).Used(S::kLeatherStraps);
        for (int bit : c.bits)
            Profile().Bit(84, bit);
        OpenTable();
        if (c.takeAwl) {
            Press(S::kAwlSpot);
            ASSERT_EQ(S::HeldTool(), S::kAwl);
            // One more frame after the press, so that the refresh has seen the awl in hand before
            // the flags are read.
            Frame(kFrameStep);
        }
        // The same state is put together by hand and given to the rules. The fields for the
        // horseshoe and the drawer keep their defaults, so the spots that depend on them are not
        // in the list below.
        BenchState b;
        b.handsFree = !c.takeAwl;
        b.framesUsed = c.frames;
        b.strapsUsed = c.straps;
        for (int bit : c.bits)
            b.bits |= 1u << bit;
        for (int id : {116, 118, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 500185, 500186, 500195}) {
            const S::sSpotState want = S::BenchSpot(id, b);
            EXPECT_EQ(Enabled(kWorktable, id), want.enabled) << id;
            // -2 means that the rules say nothing of the cursor, so there is nothing to compare.
            if (want.cursor != -2) {
                EXPECT_EQ(Cursor(kWorktable, id), want.cursor) << id;
            }
        }
        // The bench's own spot is an exception: BenchSpot gives false for it, yet it is on while
        // the hands are free and frames or straps are still to be laid.
        EXPECT_EQ(Enabled(kWorktable, S::kBenchSpot), !c.takeAwl && !(c.frames && c.straps));
        EXPECT_EQ(Cursor(kWorktable, S::kBenchSpot), c.frames ? -1 : EVT_CURSOR_GEARS);
    }
}

// A release within 0.3 s of the press keeps the tool in hand; a later one elsewhere puts it
// back; leaving the close-up's area puts it back at once.
TEST_F(cScene84BenchTest, AToolStaysInHandAfterAQuickReleaseAndGoesBackLaterOrOutside)
{
    // Frames are laid, since without them the awl cannot be taken and gives only its hint.
    Bench({});
    OpenTable(300.0f, 120.0f);
    Press(S::kAwlSpot);
    EXPECT_EQ(S::HeldTool(), S::kAwl);
    // The awl exists twice: picture 70 lying on the table and the one that is carried. One is
    // hidden while the other shows.
    EXPECT_FALSE(Visible(kWorktable, 70));
    EXPECT_TRUE(Visible(kWorktable, S::kAwl));
    EXPECT_TRUE(Recorder().Saw(EVT_CURSOR_HIDE));
    // Well inside the 0.3 s, so this release is the end of a click that took the tool and not a
    // wish to put it down.
    Run(0.1);
    LeftUp();
    EXPECT_EQ(S::HeldTool(), S::kAwl) << "a quick release keeps the awl";
    // It follows the pointer.
    PointAtPixel(700.0f, 500.0f);
    Frame(kFrameStep);
    const Vec2 at = Component(kWorktable, S::kAwl)->GetCentre();
    const Vec2 want = pixelToWorldF(700.0f, 500.0f);
    EXPECT_NEAR(at.x, want.x, pixelSizeToWorldF(1.0f, 0.0f).x);
    // Now far more than 0.3 s after the press, so the release puts the awl back. It is out of hand
    // at once, but its picture on the table is read only after 0.25 s.
    Run(0.5);
    LeftUp();
    EXPECT_EQ(S::HeldTool(), -1);
    Run(0.25);
    EXPECT_TRUE(Visible(kWorktable, 70));
    EXPECT_FALSE(Visible(kWorktable, S::kAwl));
    EXPECT_TRUE(Recorder().Saw(EVT_CURSOR_SHOW));

    // Out of x -90..1100 or y -70..610: back at once.
    const Vec2 outside[] = {{1101, 300}, {-91, 300}, {500, -71}, {500, 611}};
    for (Vec2 p : outside) {
        // The pointer has to be back inside before the press, or the awl would be put down again
        // in the next frame.
        PointAtPixel(300.0f, 120.0f);
        Frame(kFrameStep);
        Press(S::kAwlSpot);
        ASSERT_EQ(S::HeldTool(), S::kAwl);
        PointAtPixel(p.x, p.y);
        Frame(kFrameStep);
        EXPECT_EQ(S::HeldTool(), -1) << p.x << ", " << p.y;
        // Gives the awl time to get back to its place before the next press.
        Run(0.3);
    }
    LeaveScene();
    EXPECT_TRUE(LeftNothingPending());
}

// A wrong tool on a shoe's spot gives that spot's text, except right after it was taken; the
// strap in hand makes the other spots quiet.
TEST_F(cScene84BenchTest, AWrongToolOnAShoeGivesItsTextUnlessJustTaken)
{
    // With shoe A punched, its needle spot and the awl's spot of shoe B are both on, so each tool
    // has a wrong place to be tried on.
    Bench({1}, true);
    OpenTable(300.0f, 120.0f);
    Press(S::kAwlSpot);
    Recorder().Clear();
    ClickTable(S::kNeedleTargetA);
    EXPECT_FALSE(Recorder().Saw(EVT_SHOW_TEXT)) << "just taken";
    // Waits until the press is more than 0.3 s old; from then on the same click counts as a try
    // and gives the text.
    Run(0.4);
    ClickTable(S::kNeedleTargetA);
    EXPECT_EQ(LastText(), L"use_needle");
    // A pointer far outside puts the tool back without a release, which leaves the hands free for
    // the next tool.
    PointAtPixel(2000.0f, 300.0f);
    Run(0.3);
    ASSERT_EQ(S::HeldTool(), -1);

    PointAtPixel(650.0f, 120.0f);
    Frame(kFrameStep);
    Press(S::kNeedleSpot);
    ASSERT_EQ(S::HeldTool(), S::kNeedle);
    Run(0.4);
    // The spots of the two shoes have neighbouring ids, so adding 1 to shoe A's gives shoe B's.
    ClickTable(S::kAwlTargetA + 1);
    EXPECT_EQ(LastText(), L"use_awl");
    PointAtPixel(2000.0f, 300.0f);
    Run(0.3);
    ASSERT_EQ(S::HeldTool(), -1);

    PointAtPixel(700.0f, 200.0f);
    Frame(kFrameStep);
    Press(S::kStrapSpot);
    ASSERT_EQ(S::HeldTool(), S::kStrap);
    Run(0.4);
    Recorder().Clear();
    // Neither the needle's, the awl's nor the scissors' spot may speak up while a strap is held,
    // though the wait above has already passed.
    for (int id : {S::kNeedleTargetA, S::kAwlTargetA + 1, S::kScissorsTargetA})
        ClickTable(id);
    EXPECT_FALSE(Recorder().Saw(EVT_SHOW_TEXT)) << "a held strap quiets the other spots";
    ClickTable(S::kStrapTargetA);
    // Laying the strap on sets two bits: one for shoe A's strap and one that a first strap has
    // been taken, which decides how long the strap's spot remains on.
    EXPECT_TRUE(Bit(S::kBitStrapA));
    EXPECT_TRUE(Bit(S::kBitFirstStrapTaken));
    Run(0.1);
    EXPECT_EQ(S::HeldTool(), -1);
    EXPECT_TRUE(Visible(kWorktable, 80));
}

// Punching: the holes show at 0.375 + 0.55 r s; after shoe A the awl fades out and in at the
// pointer, after shoe B it goes back.
TEST_F(cScene84BenchTest, TheAwlPunchesFourHolesAShoeThenFadesBackOrGoesHome)
{
    Bench({});
    OpenTable(300.0f, 120.0f);
    Press(S::kAwlSpot);
    // Lets the time of the press run out, so the click on the shoe is a use of the awl.
    Run(0.4);
    PointAtPixel(340.0f, 200.0f);
    Frame(kFrameStep);
    Click(kWorktable, S::kAwlTargetA);
    // The order in which the holes appear, which is not the order of their ids.
    const int holes[] = {101, 103, 102, 104};
    double t = 0.0;
    for (int r = 0; r < 4; ++r) {
        // The four moments are 0.375, 0.925, 1.475 and 2.025 s. Each hole must be hidden 0.05 s
        // before and visible 0.05 s after; t runs on through all four.
        const double due = 0.375 + 0.55 * r;
        for (; t < due - 0.05; t += kFrameStep)
            Frame(kFrameStep);
        EXPECT_FALSE(Visible(kWorktable, holes[r])) << r;
        for (; t < due + 0.05; t += kFrameStep)
            Frame(kFrameStep);
        EXPECT_TRUE(Visible(kWorktable, holes[r])) << r;
    }
    EXPECT_TRUE(Bit(S::kBitHolesA));
    // The holes are finished and recorded, but the tool is still busy until it has faded out and
    // come back at the pointer.
    EXPECT_TRUE(S::ToolBusy());
    float lowest = 1.0f;
    for (; t < 2.5; t += kFrameStep) {
        Frame(kFrameStep);
        // Keeps the lowest alpha of the whole stretch, so the fade is found without knowing the
        // frame in which it is deepest.
        lowest = std::min(lowest, Alpha(kWorktable, S::kAwl));
    }
    EXPECT_LT(lowest, 0.2f) << "the awl fades out";
    EXPECT_FALSE(S::ToolBusy());
    EXPECT_EQ(S::HeldTool(), S::kAwl);
    EXPECT_NEAR(Alpha(kWorktable, S::kAwl), 1.0f, 1e-3f);

    PointAtPixel(600.0f, 230.0f);
    Frame(kFrameStep);
    Click(kWorktable, S::kAwlTargetA + 1);
    const int holesB[] = {105, 107, 106, 108};
    // Just beyond the last hole at 2.025 s.
    Run(2.1);
    for (int id : holesB)
        EXPECT_TRUE(Visible(kWorktable, id)) << id;
    Run(0.5);
    // With both shoes punched the awl has no work left: it returns by itself, and its spot goes
    // off so that it cannot be taken again.
    EXPECT_EQ(S::HeldTool(), -1) << "after both shoes the awl goes home";
    EXPECT_TRUE(Visible(kWorktable, 70));
    EXPECT_FALSE(Enabled(kWorktable, S::kAwlSpot));
}

// Lacing: eight swings, the lace pieces at 0.9, 2.35 and 3.4 s, the end at 4.4 s; shoe B's
// passes are offset by (218, 45) and (226, 33); the thread sways by at most 0.05 rad.
TEST_F(cScene84BenchTest, TheNeedleLacesAShoeInEightSwingsWithItsPiecesOnTime)
{
    // Shoe A is already laced and shoe B only punched, so this lacing is the last one and the
    // needle must go home after it.
    Bench({1, 2, 3});
    OpenTable(650.0f, 120.0f);
    Press(S::kNeedleSpot);
    ASSERT_EQ(S::HeldTool(), S::kNeedle);
    PointAtPixel(600.0f, 250.0f);
    Run(0.4);

    // The thread sways about its value while the needle hangs from the pointer.
    const iGUIComponent* valueWindow = Component(kWorktable, 91);
    ASSERT_NE(valueWindow, nullptr);
    float low = 10.0f;
    float high = -10.0f;
    for (int i = 0; i < 80; ++i) {
        Frame(kFrameStep);
        const float sway = Component(kWorktable, 89)->GetRotation() - valueWindow->GetPosition()->x;
        low = std::min(low, sway);
        high = std::max(high, sway);
    }
    // The sway lies between 0 and 0.05 and has to cover more than 0.04 of that within 80 frames; a
    // stiff thread would fail the last check.
    EXPECT_GE(low, -1e-4f);
    EXPECT_LE(high, 0.05f + 1e-4f);
    EXPECT_GT(high - low, 0.04f);

    Recorder().Clear();
    Click(kWorktable, S::kNeedleTargetA + 1);
    Frame(kFrameStep);
    // The lacing is recorded one frame after the click and not at its end, so leaving or closing
    // midway loses nothing.
    EXPECT_TRUE(Bit(S::kBitLacedB));
    const int pieces[] = {85, 86, 87};
    const double due[] = {0.9, 2.35, 3.4};
    std::vector<int> steps;
    bool firstPass = false;
    bool secondPass = false;
    // Runs one frame and notes which step the needle waits for, only when it has changed. The
    // offsets are noted as well, because each of the two passes over shoe B has its own.
    const auto tick = [&] {
        Frame(kFrameStep);
        const int step = m_scene.GetNeedle().GetPendingEvent();
        if (steps.empty() || steps.back() != step)
            steps.push_back(step);
        const Vec2 offset = m_scene.GetNeedle().PassOffset();
        // Exact comparison is right here: the offsets are whole numbers that a float holds
        // exactly.
        firstPass = firstPass || (offset.x == 218.0f && offset.y == 45.0f);
        secondPass = secondPass || (offset.x == 226.0f && offset.y == 33.0f);
    };
    // One frame has already run since the click.
    double t = kFrameStep;
    for (int i = 0; i < 3; ++i) {
        for (; t < due[i] - 0.05; t += kFrameStep) {
            tick();
            EXPECT_FALSE(Visible(kWorktable, pieces[i])) << i;
        }
        for (; t < due[i] + 0.05; t += kFrameStep)
            tick();
        EXPECT_TRUE(Visible(kWorktable, pieces[i])) << i;
    }
    for (; t < 4.6; t += kFrameStep)
        tick();
    // The needle waits for steps 1 to 9 in turn, none left out or repeated, and 0 means that
    // nothing is pending any more.
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0})) << "eight swings, then the end";
    EXPECT_TRUE(firstPass);
    EXPECT_TRUE(secondPass);
    const sRecordedEvent* done = Recorder().Last(Step(S::kLacingDone));
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(Recorder().Count(Step(S::kLacingDone)), 1);
    // Both shoes laced: the needle goes home.
    Run(0.5);
    EXPECT_EQ(S::HeldTool(), -1);
    EXPECT_TRUE(Visible(kWorktable, 72));
}

TEST_F(cScene84BenchTest, TheLacingEndsFourPointFourSecondsAfterTheClick)
{
    Bench({1});
    OpenTable(650.0f, 120.0f);
    Press(S::kNeedleSpot);
    PointAtPixel(340.0f, 200.0f);
    Run(0.4);
    // Emptied before the click, so that the wait can end only on this lacing's own last step.
    Recorder().Clear();
    Click(kWorktable, S::kNeedleTargetA);
    const double at = RunUntil(Step(S::kLacingDone), 6.0);
    EXPECT_NEAR(at, 4.4, 0.05);
    for (int id : {82, 83, 84})
        EXPECT_TRUE(Visible(kWorktable, id)) << id;
    // Shoe A is the one the needle's path was laid out for, so it needs no offset in x, unlike
    // shoe B.
    EXPECT_EQ(m_scene.GetNeedle().PassOffset().x, 0.0f) << "shoe A's second pass";
}

// The horseshoe opens the drawer: its sound, scene 96 to be played again with the way there
// open, and 0.6 s later the fork and the fragment to take.
TEST_F(cScene84BenchTest, TheHorseshoeOpensTheDrawerAndTheWayToScene96Again)
{
    // Sound is opened before the scene is entered, because the horseshoe's tone is checked right
    // after the click.
    OpenSound();
    WriteTones("data/ce/Scene84/", {553}, 1);
    // Starts with the way to scene 96 shut although the door is open, since that scene counts as
    // visited.
    Profile().Found(S::kHorseshoe).Held(S::kHorseshoe).Visited(96).Bit(84, S::kBitDoorOpen);
    OpenTable();
    EXPECT_FALSE(Enabled(kLocation, S::kExitSpot));
    ClickTable(S::kDrawerSpot);
    EXPECT_TRUE(Playing(S::kSoundHorseshoe));
    // Using the horseshoe takes back the visited mark of scene 96. The exit, the fireflies and the
    // map mark depend on that mark and come back in the same visit.
    EXPECT_FALSE(Profile().Get().GetSceneRecord(96).visited);
    EXPECT_TRUE(Enabled(kLocation, S::kExitSpot));
    EXPECT_NE(m_scene.Fireflies(), nullptr);
    EXPECT_TRUE(MapInterest(S::kInterestWayTo96));
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_TRUE(Visible(kWorktable, 68));
    // The horseshoe is marked used before the drawer's time is up, since fork and fragment can be
    // taken only once it is.
    Profile().Used(S::kHorseshoe).Held(-1);
    // 0.5 and 0.7 s lie on either side of the drawer's 0.6 s.
    Run(0.5);
    EXPECT_FALSE(Enabled(kWorktable, S::kTuningFork));
    Run(0.2);
    EXPECT_TRUE(Visible(kWorktable, 67));
    EXPECT_TRUE(Enabled(kWorktable, S::kTuningFork));
    EXPECT_TRUE(Enabled(kWorktable, S::kLockFragment));
    EXPECT_FALSE(Visible(kLocation, 59));
    EXPECT_TRUE(Visible(kLocation, 60));
    // The picture of the fork goes at the click, before the profile knows of the find, so it
    // cannot be taken twice.
    ClickTable(S::kTuningFork);
    EXPECT_FALSE(Visible(kWorktable, 66));
    EXPECT_FALSE(Enabled(kWorktable, S::kTuningFork));
    ASSERT_NE(Recorder().Last(EVT_COLLECT_ITEM), nullptr);

    // Next visit: the drawer open at once, the fork gone, the fragment still there.
    Profile().Found(S::kTuningFork);
    LeaveScene();
    OpenTable();
    // The drawer is open without a wait, and the two things in it are restored one by one: the one
    // found is gone, the other can still be taken.
    EXPECT_TRUE(Visible(kWorktable, 67));
    EXPECT_FALSE(Visible(kWorktable, 66));
    EXPECT_TRUE(Visible(kWorktable, 65));
    EXPECT_FALSE(Enabled(kWorktable, S::kTuningFork));
    EXPECT_TRUE(Enabled(kWorktable, S::kLockFragment));
    EXPECT_FALSE(Enabled(kWorktable, S::kDrawerSpot));
}

// Begins with an empty profile, so each spot can only say what it lacks. Straps and frames are
// then laid in the less usual order, straps first.
TEST_F(cScene84BenchTest, WithoutTheHorseshoeTheDrawerAsksForItAndTheBenchTakesFramesAndStraps)
{
    OpenTable();
    ClickTable(S::kDrawerSpot);
    EXPECT_EQ(LastText(), L"need_horseshoe");
    ClickTable(S::kBenchSpot);
    EXPECT_EQ(LastText(), L"table_hint");
    // Without frames on the bench the press gives the tool's hint and leaves the hands empty.
    Press(S::kAwlSpot);
    EXPECT_EQ(LastText(), L"awl_hint");
    EXPECT_EQ(S::HeldTool(), -1);
    // The HUD marks the object used on its consumed event, before the refresh reads it.
    Profile().Found(S::kLeatherStraps).Held(S::kLeatherStraps);
    // The straps are dropped on the drawer's spot and not on the bench, and still land on the
    // table. Click is used without its frame, so that the item is marked used before the refresh.
    Click(kWorktable, S::kDrawerSpot);
    Profile().Used(S::kLeatherStraps).Held(-1);
    Frame(kFrameStep);
    EXPECT_TRUE(Visible(kWorktable, 74));
    EXPECT_TRUE(Visible(kWorktable, 75));
    Press(S::kStrapSpot);
    EXPECT_EQ(LastText(), L"leather_strap_hint") << "no frames on the bench yet";
    Profile().Found(S::kSnowshoeFrames).Held(S::kSnowshoeFrames);
    Click(kWorktable, S::kBenchSpot);
    Profile().Used(S::kSnowshoeFrames).Held(-1);
    Frame(kFrameStep);
    EXPECT_TRUE(Visible(kWorktable, 77));
    // The frames are visible after the first frame; the bench's spot is checked after one more.
    Frame(kFrameStep);
    EXPECT_FALSE(Enabled(kWorktable, S::kBenchSpot)) << "frames and straps both lie there";
}

// The snowshoes taken, the close button: 0.9 s later the close-up closes and the worktable is
// done for good. A visit with bits 1-10 shows the bench as they say, silently.
// Checks from outside read the snowshoe work through its lifecycle: in front while the worktable
// is open (no puzzle mode tells), its board the bench, the tools' and the shoes' spots, solved
// with the work done, when none of them takes a press any more.
TEST_F(cScene84BenchTest, TheSnowshoeWorkIsReadThroughItsLifecycle)
{
    // The reference stays good for both cases, because the scene object belongs to the fixture and
    // outlives each visit.
    const cPuzzleLifecycle& puzzle = m_scene.PuzzleLifecycle();
    std::vector<iGUIComponent*> board;
    Bench({1, 2});
    OpenTable();
    EXPECT_TRUE(puzzle.HasPuzzle());
    EXPECT_TRUE(puzzle.IsShown());
    EXPECT_FALSE(puzzle.IsSolved());
    // The number of pieces on the board is 13 at both stages: spots that are off still belong to
    // it.
    puzzle.GetBoard(board);
    EXPECT_EQ(board.size(), 13u);
    EXPECT_FALSE(puzzle.IsStuck(false));
    // With the close-up gone the work is no longer in front, though the location goes on running.
    Gui().HideGroup(kWorktable);
    Frame(kFrameStep);
    EXPECT_FALSE(puzzle.IsShown());

    NextCase();
    Bench({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true);
    OpenTable();
    EXPECT_TRUE(puzzle.IsSolved());
    // Emptied first, so the count is right whether GetBoard adds to the vector or replaces it.
    board.clear();
    puzzle.GetBoard(board);
    EXPECT_EQ(board.size(), 13u);
    EXPECT_TRUE(std::none_of(board.begin(), board.end(), &cPuzzleLifecycle::TakesPress));
}

TEST_F(cScene84BenchTest, TakingTheSnowshoesThenClosingShutsTheWorktableForGood)
{
    // Everything is done and the drawer is empty, so the snowshoes are the last thing the
    // worktable has to give.
    Bench({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true);
    Profile().Found(S::kTuningFork).Found(S::kLockFragment).Found(S::kHorseshoe).Used(S::kHorseshoe);
    OpenSound();
    // Sound is open before entry, so a sound made while the finished bench is being restored would
    // be heard below.
    OpenTable();
    for (int id : {77, 80, 81, 82, 83, 85, 86, 101, 104, 105, 108})
        EXPECT_TRUE(Visible(kWorktable, id)) << id;
    // The lace ends that were cut off and the straps that were used up must not come back.
    for (int id : {84, 87, 74, 75})
        EXPECT_FALSE(Visible(kWorktable, id)) << id;
    for (int sound = 553; sound <= 564; ++sound)
        EXPECT_FALSE(Playing(sound)) << sound;
    EXPECT_TRUE(Enabled(kWorktable, S::kSnowshoes));
    ClickTable(S::kSnowshoes);
    ASSERT_NE(Recorder().Last(EVT_COLLECT_ITEM), nullptr);
    // The finished shoes are made of many pictures, which all have to go with the click; four of
    // them stand for the rest.
    for (int id : {77, 80, 81, 101})
        EXPECT_FALSE(Visible(kWorktable, id)) << id;
    Profile().Found(S::kSnowshoes);
    Recorder().Clear();
    // EVT_BACK stands for the close button. The checks at 0.85 and 0.95 s bracket the delay of 0.9
    // s.
    Post(EVT_BACK);
    Run(0.85);
    EXPECT_FALSE(Recorder().Saw(EVT_ZOOM_CLOSE));
    Run(0.1);
    EXPECT_TRUE(Recorder().Saw(EVT_ZOOM_CLOSE));
    // With nothing left to take, the table's spot in the location stays off.
    EXPECT_FALSE(Enabled(kLocation, S::kTableSpot));
}

// The big instructions open on a click and close on a click outside them; the shoes ignore the
// next click until a tool spot is left.
TEST_F(cScene84BenchTest, TheInstructionsEnlargeAndCloseOnAClickOutside)
{
    Bench({});
    // The pointer starts on the small instructions, at the left of the table.
    OpenTable(150.0f, 300.0f);
    ClickTable(S::kInstructionsSpot);
    EXPECT_TRUE(Gui().IsGroupActive(kInstructions));
    // Gives the enlarged sheet time to appear before its spot is read.
    Run(0.3);
    EXPECT_TRUE(Visible(kInstructions, 111));
    EXPECT_TRUE(Enabled(kInstructions, S::kBigInstructionsSpot));
    PointAtPixel(700.0f, 300.0f);
    // The release is judged by the pointer's place: (700, 300) lies on the sheet and keeps it,
    // (200, 100) lies beside it and closes it.
    LeftUp();
    EXPECT_TRUE(Gui().IsGroupActive(kInstructions)) << "a click inside keeps them";
    PointAtPixel(200.0f, 100.0f);
    Post(EVT_MOUSE_LEFT_UP);
    Run(0.4);
    EXPECT_FALSE(Gui().IsGroupActive(kInstructions));
    EXPECT_FALSE(Visible(kInstructions, 111));
    EXPECT_EQ(S::HoveredTool(), -2);
    ClickTable(S::kBenchSpot);
    // No tool is in hand, so the click on the shoe must not make holes.
    Click(kWorktable, S::kAwlTargetA);
    Frame(kFrameStep);
    EXPECT_FALSE(Bit(S::kBitHolesA));
}

// The worktable's hint, step by step of the work.
TEST_F(cScene84BenchTest, TheWorktableHintFollowsTheWork)
{
    // A row expects either one answer at a point or, with fromTo set, a hint that leads from a
    // tool to the shoe it is needed on.
    struct sCase {
        const char* name;
        std::function<void(ProfileBuilder&)> set;
        sHintAnswer expected;
        bool fromTo;
        Vec2 from, to;
    };
    // Pixel coordinates as read off the picture are turned into world positions here; kept makes
    // the other kind of answer, as for things to be picked up.
    const auto at = [](int x, int y) { return HintAt(pixelToWorld(x, y).x, pixelToWorld(x, y).y); };
    const auto kept = [](int x, int y) { return HintKeptAt(pixelToWorld(x, y).x, pixelToWorld(x, y).y); };
    const auto frames = [](ProfileBuilder& p) { p.Found(S::kSnowshoeFrames).Used(S::kSnowshoeFrames); };
    // Shoe A is finished up to the cut before shoe B is begun: with bits 1, 3 and 5 the hint goes
    // from the awl at (318, 104) to shoe B at (594, 231). The straps come after both.
    const sCase cases[] = {
        {"horseshoe in the bag", [](ProfileBuilder& p) { p.Found(S::kHorseshoe); }, at(666, 422), false, {}, {}},
        {"drawer open", [](ProfileBuilder& p) { p.Found(S::kHorseshoe).Used(S::kHorseshoe); }, kept(619, 428), false,
         {}, {}},
        {"fork taken",
         [](ProfileBuilder& p) { p.Found(S::kHorseshoe).Used(S::kHorseshoe).Found(S::kTuningFork); },
         kept(687, 379), false, {}, {}},
        {"frames in the bag", [](ProfileBuilder& p) { p.Found(S::kSnowshoeFrames); }, at(531, 210), false, {}, {}},
        {"frames laid", frames, {}, true, {318, 104}, {343, 205}},
        {"A punched", [&](ProfileBuilder& p) { frames(p); p.Bit(84, 1); }, {}, true, {665, 106}, {343, 205}},
        {"A laced", [&](ProfileBuilder& p) { frames(p); p.Bit(84, 1).Bit(84, 3); }, {}, true, {375, 387}, {343, 205}},
        {"A cut", [&](ProfileBuilder& p) { frames(p); p.Bit(84, 1).Bit(84, 3).Bit(84, 5); }, {}, true, {318, 104},
         {594, 231}},
        {"B laced",
         [&](ProfileBuilder& p) { frames(p); p.Bit(84, 1).Bit(84, 3).Bit(84, 5).Bit(84, 2).Bit(84, 4); }, {}, true,
         {375, 387}, {594, 231}},
        {"straps in the bag",
         [&](ProfileBuilder& p) {
             frames(p);
             p.Found(S::kLeatherStraps);
             for (int b : {1, 2, 3, 4, 5, 6})
                 p.Bit(84, b);
         },
         at(343, 205), false, {}, {}},
        {"straps laid, A strapped",
         [&](ProfileBuilder& p) {
             frames(p);
             p.Found(S::kLeatherStraps).Used(S::kLeatherStraps);
             for (int b : {1, 2, 3, 4, 5, 6, 7, 9})
                 p.Bit(84, b);
         },
         {}, true, {765, 189}, {594, 231}},
        {"done",
         [&](ProfileBuilder& p) {
             frames(p);
             for (int b : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
                 p.Bit(84, b);
         },
         kept(511, 258), false, {}, {}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        // The snail and the bowl are done with in each row, so the answer depends on the bench
        // alone.
        Profile().Used(S::kCarrot).Used(S::kComb).Found(S::kBowl);
        c.set(Profile());
        OpenTable();
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        Frame(kFrameStep);
        if (!c.fromTo) {
            ExpectHintAnswer(Recorder(), c.expected);
            continue;
        }
        const sRecordedEvent* answer = Recorder().Last(EVT_HINT_SHOW_POS);
        ASSERT_NE(answer, nullptr);
        // The hint with two points comes as a payload of kind 2, with the tool in x and y and the
        // shoe in x2 and y2.
        const cHintTarget* target = answer->Payload<cHintTarget>();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->kind, 2);
        const Vec2 a = pixelToWorld(static_cast<int>(c.from.x), static_cast<int>(c.from.y));
        const Vec2 b = pixelToWorld(static_cast<int>(c.to.x), static_cast<int>(c.to.y));
        EXPECT_NEAR(target->x, a.x, 1e-5f);
        EXPECT_NEAR(target->y, a.y, 1e-5f);
        EXPECT_NEAR(target->x2, b.x, 1e-5f);
        EXPECT_NEAR(target->y2, b.y, 1e-5f);
    }
}

// Scissors on a laced shoe: the lace is cut and its end flies off; leaving mid-lacing leaves
// nothing pending and the cursor shown.
TEST_F(cScene84BenchTest, TheScissorsCutTheLaceAndLeavingMidWorkLeavesNothing)
{
    // Shoe A is laced and shoe B not even punched, so after this one cut the scissors have no work
    // and must go home.
    Bench({1, 3});
    OpenTable(200.0f, 380.0f);
    Press(S::kScissorsSpot);
    ASSERT_EQ(S::HeldTool(), S::kScissors);
    Run(0.4);
    PointAtPixel(340.0f, 200.0f);
    Frame(kFrameStep);
    // The place of the lace's end before the cut. It is read as a difference afterwards, since its
    // flight is 200 pixels in y from wherever it lay.
    const Vec2 before = *Component(kWorktable, 84)->GetPosition();
    Click(kWorktable, S::kScissorsTargetA);
    Run(0.8);
    EXPECT_TRUE(Bit(S::kBitCutA));
    const Vec2 after = *Component(kWorktable, 84)->GetPosition();
    EXPECT_NEAR(after.y - before.y, pixelSizeToWorldF(0.0f, 200.0f).y, 1e-4f);
    Run(0.5);
    EXPECT_EQ(S::HeldTool(), -1) << "nothing more to cut: the scissors go home";
    EXPECT_TRUE(Visible(kWorktable, 71));
    LeaveScene();

    NextCase();
    Bench({1});
    OpenTable(650.0f, 120.0f);
    Press(S::kNeedleSpot);
    Run(0.4);
    Click(kWorktable, S::kNeedleTargetA);
    // Leaves about one second into the 4.4 s of lacing, with the needle still on its way.
    Run(1.0);
    // Emptied so that the event which shows the cursor can only come from leaving; the press had
    // hidden it.
    Recorder().Clear();
    LeaveScene();
    EXPECT_TRUE(Recorder().Saw(EVT_CURSOR_SHOW));
    EXPECT_EQ(S::HeldTool(), -1);
    EXPECT_TRUE(LeftNothingPending());
    EXPECT_EQ(m_scene.GetVisitObjectCount(), 0);
    // A second visit restores the lace from the record.
    OpenTable();
    // The lace is complete, though only a part of it had been drawn: the record held the lacing
    // since the click. Hole 105 belongs to shoe B and stays hidden.
    for (int id : {101, 102, 103, 104, 82, 83, 84})
        EXPECT_TRUE(Visible(kWorktable, id)) << id;
    EXPECT_FALSE(Visible(kWorktable, 105));
}

// Closing the worktable one frame into the lacing ends it at once: the laces show, and a tool
// taken after reopening stays in hand and follows the pointer past the lacing's old end.
TEST_F(cScene84BenchTest, ClosingMidLacingShowsTheLacesAndLeavesTheNextToolInHand)
{
    Bench({1});
    OpenTable(650.0f, 120.0f);
    Press(S::kNeedleSpot);
    PointAtPixel(340.0f, 200.0f);
    Run(0.4);
    // The steps of this lacing are due over the next 4.4 s, so closing after one frame leaves
    // nearly all of them to be dropped.
    Click(kWorktable, S::kNeedleTargetA);
    Frame(kFrameStep);
    ASSERT_TRUE(Bit(S::kBitLacedA));
    // The event tells the scene of the closing and the test hides the group itself, as nothing
    // else does so here.
    Post(EVT_ZOOM_CLOSE);
    Gui().HideGroup(kWorktable);
    Frame(kFrameStep);
    for (int id : {82, 83, 84})
        EXPECT_TRUE(Visible(kWorktable, id)) << id;
    EXPECT_EQ(S::HeldTool(), -1);
    Run(0.5);

    Gui().ShowGroup(kWorktable);
    Frame(kFrameStep);
    PointAtPixel(200.0f, 380.0f);
    Press(S::kScissorsSpot);
    ASSERT_EQ(S::HeldTool(), S::kScissors);
    // Waits beyond the 4.4 s at which the old lacing would have ended. A step left over from it
    // would take the scissors out of the hand.
    Run(5.0);
    EXPECT_EQ(S::HeldTool(), S::kScissors);
    // The lacing was cut short, so its last step must not have come at all.
    EXPECT_EQ(Recorder().Count(Step(S::kLacingDone)), 0);
    // A tool that is still held has to follow the pointer, too; one left stuck by the old lacing
    // would stay behind.
    PointAtPixel(420.0f, 300.0f);
    Frame(kFrameStep);
    Frame(kFrameStep);
    const Vec2 at = Component(kWorktable, S::kScissors)->GetCentre();
    const Vec2 pointer = pixelToWorldF(420.0f, 300.0f);
    EXPECT_NEAR(at.x, pointer.x, 0.01f);
    EXPECT_NEAR(at.y, pointer.y, 0.02f);
}

} // namespace
