#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HintAnswer.h"
#include "support/scenekit/TestPointer.h"
#include "support/Utf16Bytes.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/cVFXFireflySwarm.h"
#include "game/scenes/scene84/cScene84.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene84;
constexpr int kLocation = SceneGroupId(84, 0);
constexpr int kWorktable = SceneGroupId(84, 1);
constexpr int kDoor = SceneGroupId(84, 2);

int StepEvent(int k)
{
    return ScenePrivateEvent(84, k);
}

class cScene84Test : public HandBuiltSceneTest<cScene84> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/CE/Scene84/");
        Tree().Write("data/CE/Scene84/text.txt", Utf16LeWithBom(u"need_bowl_boiling_water=water\r\n"
                                                                u"snail_is_asleep=asleep\r\n"
                                                                u"need_comb=comb\r\n"
                                                                u"need_carrot=carrot\r\n"
                                                                u"need_comb_and_carrot=both\r\n"));
    }
    void NextCase()
    {
        if (m_entered)
            LeaveScene();
        Recorder().Clear();
        m_profile.reset();
        m_profile = std::make_unique<ProfileBuilder>(m_tree / "profiles/");
    }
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
    bool Enabled(int group, int id)
    {
        iGUIComponent* c = Component(group, id);
        return c && c->IsEnabled();
    }
    bool Visible(int group, int id)
    {
        iGUIComponent* c = Component(group, id);
        return c && c->IsVisible();
    }
    float Alpha(int group, int id)
    {
        iGUIComponent* c = Component(group, id);
        return c ? c->GetAlpha() : -1.0f;
    }
    bool MapInterest(int n) { return getBit(Profile().Get().GetSceneRecord(84).map_sceneDiscoveredInterests, n) != 0; }
    // The shell's top-left in logical pixels, less its breathing (at most 1.5 px).
    float ShellX()
    {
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
        Profile().Used(S::kBoiledWater).Held(-1);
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
        const double closed = RunUntil(EVT_ZOOM_CLOSE, 2.0);
        EXPECT_NEAR(closed, 1.0, 0.05);
        Gui().HideGroup(kDoor);
        EXPECT_FALSE(Visible(kLocation, 49));
        const double opened = RunUntilTrue([&] { return Visible(kLocation, 49); }, 1.0);
        EXPECT_NEAR(opened, 0.1, 0.04);
        Run(0.2);
        EXPECT_NEAR(Alpha(kLocation, 51), 0.0f, 1e-5f);
        EXPECT_EQ(Enabled(kLocation, S::kExitSpot), !visited);
        EXPECT_EQ(MapInterest(S::kInterestWayTo96), !visited);
        const cVFXFireflySwarm* fireflies = m_scene.Fireflies();
        EXPECT_EQ(fireflies ? fireflies->GetFireflyCount() : 0, visited ? 0 : 40);

        LeaveScene();
        EXPECT_EQ(m_scene.GetVisitObjectCount(), 0) << "the fireflies went with the visit";
        EXPECT_TRUE(LeftNothingPending());
        CloseSound();
        NextCase();
    }
}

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
    for (bool carrotFirst : {true, false}) {
        SCOPED_TRACE(carrotFirst ? "carrot first" : "comb first");
        TestPointer pointer;
        pointer.PointAt(pixelToWorld(450, 400));
        EnterScene();
        Run(0.1);
        const float startX = ShellX();
        const auto giveCarrot = [&] {
            GiveSnail(S::kCarrot);
            EXPECT_TRUE(Visible(kLocation, 48));
            EXPECT_FALSE(Enabled(kLocation, S::kSnailSpot));
            EXPECT_FALSE(Enabled(kLocation, S::kCarrotPlaceSpot));
        };
        const auto giveComb = [&] {
            const int stepsBefore = S::SnailSteps();
            GiveSnail(S::kComb);
            EXPECT_FALSE(Enabled(kLocation, S::kSnailSpot));
            for (int k = 0; k < 4; ++k) {
                const int before = Recorder().Count(StepEvent(S::kCombStroke));
                while (Recorder().Count(StepEvent(S::kCombStroke)) == before) {
                    ASSERT_FALSE(Gui().IsPointInInputRects(0.0f, 0.0f)) << "input shut out before stroke " << k;
                    Frame(kFrameStep);
                }
                if (k == 0) {
                    const Vec2 corner = *Component(kLocation, S::kCombAtWork)->GetPosition();
                    const Vec2 expected = pixelToWorldF(444.0f + 67.0f * stepsBefore, 350.0f);
                    const float px = pixelSizeToWorldF(2.0f, 0.0f).x;
                    EXPECT_NEAR(corner.x, expected.x, px);
                    EXPECT_NEAR(corner.y, expected.y, px);
                }
            }
            EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
            EXPECT_TRUE(Gui().IsPointInInputRects(0.99f, -0.99f)) << "(-1, 1, 1, -1): the whole screen";
        };

        if (carrotFirst) {
            giveCarrot();
            Run(0.7);
            std::vector<int> chewFrames;
            cMesh* ear = Component(kLocation, 23)->AsMesh();
            ASSERT_NE(ear, nullptr);
            int eatingFrames = 0;
            for (double t = 0.0; t < 5.0; t += kFrameStep) {
                const plat::Vec3 before = ear->GetVertex(2, 7);
                Frame(kFrameStep);
                if (S::SnailState() == S::kEating) {
                    ++eatingFrames;
                    ASSERT_EQ(ear->GetVertex(2, 7).x, before.x) << "no wobble while it eats";
                    ASSERT_EQ(ear->GetVertex(2, 7).y, before.y);
                }
                for (const sRecordedEvent& e : Recorder().All())
                    if (e.id == StepEvent(S::kChew) && e.frame == Recorder().GetFrame() && e.param >= 1)
                        chewFrames.push_back(e.frame);
            }
            Run(0.5);
            EXPECT_GT(eatingFrames, 100);
            ASSERT_EQ(chewFrames.size(), 4u) << "four chews";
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
        const double armed = RunUntil(StepEvent(S::kTableReachable), 3.0);
        EXPECT_NEAR(armed, 2.25 - 0.4, 0.05) << "counted from the snail's leaving";
        EXPECT_TRUE(Enabled(kLocation, S::kTableSpot));
        EXPECT_TRUE(Enabled(kLocation, S::kBowl));
        ASSERT_GE(RunUntilTrue([] { return S::SnailState() == S::kSleeping; }, 8.0), 0.0);
        EXPECT_EQ(S::SnailSteps(), 5);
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
        Profile().Found(S::kBoiledWater).Held(S::kBoiledWater);
        EnterScene();
        Click(kLocation, S::kSnailSpot);
        EXPECT_TRUE(Playing(S::kSoundSnailNo));
        EXPECT_EQ(LastText(), c.text);
        EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
        // The carrot place answers only the carrot, and not in the frame the snail answered.
        Profile().Found(S::kCarrot).Held(S::kCarrot);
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
    EXPECT_TRUE(MapInterest(S::kInterestComb));
    EXPECT_FALSE(MapInterest(S::kInterestCarrot));
    LeaveScene();
    EXPECT_TRUE(LeftNothingPending());

    // Both: asleep at once, no fades; the worktable and the bowl armed.
    NextCase();
    Profile().Used(S::kCarrot).Used(S::kComb);
    EnterScene();
    EXPECT_EQ(S::SnailState(), S::kSleeping);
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
    pointer.PointAt(pixelToWorld(211, 481));
    EnterScene();
    Click(kLocation, S::kTableSpot);
    Click(kLocation, S::kBowl);
    EXPECT_FALSE(Recorder().Saw(EVT_OPEN_ZOOM));
    ASSERT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kLocation, S::kBowl));
    EXPECT_FALSE(Visible(kLocation, 61));

    Profile().Found(S::kBowl);
    Click(kLocation, S::kTableSpot);
    const sRecordedEvent* zoom = Recorder().Last(EVT_OPEN_ZOOM);
    ASSERT_NE(zoom, nullptr);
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
    const Vec2 snail1 = pixelToWorld(527, 394);
    const Vec2 bowl = pixelToWorld(215, 484);
    const Vec2 door = pixelToWorld(848, 369);
    const Vec2 ice = pixelToWorld(518, 291);
    const Vec2 bolt = pixelToWorld(586, 298);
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
        Frame(kFrameStep);
        if (c.view != 0)
            Gui().ShowGroup(c.view);
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        ExpectHintAnswer(Recorder(), c.answer);
        NextCase();
    }
}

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
    ASSERT_FALSE(Gui().IsPointInInputRects(0.0f, 0.0f));
    LeaveScene();
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
    EXPECT_TRUE(LeftNothingPending());
    for (int k : {0, 1, 2, 3})
        EXPECT_EQ(Gui().FindGroup(SceneGroupId(84, k)), nullptr) << k;
    NextCase();

    Profile().Used(S::kBoiledWater).Bit(84, S::kBitDoorOpen);
    EnterScene();
    Run(0.5);
    LeaveScene();
    EXPECT_EQ(m_scene.GetVisitObjectCount(), 0);
    EXPECT_TRUE(LeftNothingPending());
}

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
    EXPECT_GT(largest, 0.5f * threePixels);
    const plat::Vec3 before = ear->GetVertex(2, 7);
    Frame(0.0);
    EXPECT_EQ(ear->GetVertex(2, 7).x, before.x);
    EXPECT_EQ(ear->GetVertex(2, 7).y, before.y);
}

} // namespace
