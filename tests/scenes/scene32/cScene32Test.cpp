#include "support/scenekit/DataDrivenSceneTest.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenes/scene20/cScene20.h"
#include "game/scenes/scene32/cScene32.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene32;

constexpr int kScene = 32;
constexpr int kLocation = 152900;
constexpr int kPendulumWall = 152901;
constexpr int kSunWall = 152902;
constexpr int kBush = 152903;
constexpr int kGriffon = 152904;

int PrivateStep(int k)
{
    return ScenePrivateEvent(kScene, k);
}

// The scene is built in code; the fixture writes the scene folder's files (pictures, atlases,
// sounds, texts and emitter paths) from the manifest, which Init reads through the real loaders.
class cScene32Test : public DataDrivenSceneTest<cScene32> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene32>::SetUp();
        ASSERT_GT(WriteManifestFiles("data/scene32/"), 0);
        ASSERT_GT(WriteManifestFiles("data/Scene32/"), 0);
    }
    void TearDown() override
    {
        cTimer::SetChannelFrozen(false, 0, 1, 0);
        DataDrivenSceneTest<cScene32>::TearDown();
    }

    cSceneRecord& Record(int scene = kScene) { return Profile().Get().GetSceneRecord(scene); }
    float Alpha(int group, int id)
    {
        iGUIComponent* c = Component(group, id);
        return c ? c->GetAlpha() : -1.0f;
    }
    bool Visible(int group, int id)
    {
        iGUIComponent* c = Component(group, id);
        return c && c->IsVisible();
    }
    bool Enabled(int group, int id)
    {
        iGUIComponent* c = Component(group, id);
        return c && c->IsEnabled();
    }
    float CentreY(int group, int id) { return Component(group, id)->GetCentre().y; }
    static bool Same(const Vec2& a, const Vec2& b) { return a.x == b.x && a.y == b.y; }
    std::vector<int> Params(int id)
    {
        std::vector<int> params;
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == id)
                params.push_back(e.param);
        return params;
    }
    std::vector<int> Frames(int id)
    {
        std::vector<int> frames;
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == id)
                frames.push_back(e.frame);
        return frames;
    }
    // The lowest and highest centre y of the window over the seconds.
    std::pair<float, float> RangeY(int group, int id, double seconds)
    {
        float low = CentreY(group, id);
        float high = low;
        for (double t = 0.0; t < seconds; t += kFrameStep) {
            Frame(kFrameStep);
            low = std::min(low, CentreY(group, id));
            high = std::max(high, CentreY(group, id));
        }
        return {low, high};
    }
};

// The location moves with the camera on layer 1000, its sparkles and the close-ups do not.
TEST_F(cScene32Test, TheLocationIsOnTheCameraLayerItsSparklesAndCloseUpsAreNot)
{
    EnterScene();
    std::vector<int> camera;
    for (int id = 100; id <= 128; ++id)
        camera.push_back(id);
    for (int id : {2800, 2807, 2808, 2809, 2810, S::kMetalSnake, 0, 1, 2, 3, 4, 5})
        camera.push_back(id);
    for (int id = S::kFirstDustId; id < S::kFirstDustId + 125; ++id)
        camera.push_back(id);
    for (int id : camera) {
        iGUIComponent* c = Component(kLocation, id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_EQ(c->GetLayer(), S::kCameraLayer) << id;
    }
    EXPECT_EQ(Component(kLocation, S::kFirstDustId + 125), nullptr) << "125 motes";
    for (int id : {1002, 1003, 1004, 1005, S::kMetalSnake + 1000, S::kDialogue}) {
        iGUIComponent* c = Component(kLocation, id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_EQ(c->GetLayer(), 0) << id;
    }
    const std::pair<int, std::vector<int>> closeUps[] = {
        {kPendulumWall, {200, 201, 206, 211, 212, 2805, 8, 9, 1008, 1009, S::kSaturnFigurine}},
        {kSunWall, {300, 303, 306, 314, 317, 2801, 2802, 6, 1006}},
        {kBush, {400, 407, 416, 418, 2804, 7, 1007, S::kLens}},
        {kGriffon, {500, 505, 508, S::kCrystalStar, S::kCrystalStar + 1000}},
    };
    for (const auto& [group, ids] : closeUps)
        for (int id : ids) {
            iGUIComponent* c = Component(group, id);
            ASSERT_NE(c, nullptr) << group << " " << id;
            EXPECT_EQ(c->GetLayer(), 0) << group << " " << id;
        }
}

// The sun clock restored shows its lights at once and the right rock only bobs; unsolved, the
// rock sinks and rises by 0.015 every 2.95 s.
TEST_F(cScene32Test, TheRightRockBobsOnceTheSunClockIsDoneAndSinksAndRisesBefore)
{
    struct sCase {
        bool done;
        float alpha121;
        float alpha122;
        float alpha303;
        float travel;
        bool bushOpen;
    };
    const sCase cases[] = {{true, 1.0f, 1.0f, 0.7f, 0.0015f, true}, {false, 0.0f, 0.0f, 0.0f, 0.015f, false}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.done);
        Record().bits = 0;
        Record().SetBit(S::kBitSunClockDone, c.done);
        EnterScene();
        EXPECT_FLOAT_EQ(Alpha(kLocation, 121), c.alpha121);
        EXPECT_FLOAT_EQ(Alpha(kLocation, 122), c.alpha122);
        EXPECT_FLOAT_EQ(Alpha(kSunWall, 303), c.alpha303);
        EXPECT_EQ(Visible(kLocation, 108), c.done);
        EXPECT_EQ(Enabled(kLocation, 4), c.bushOpen);
        EXPECT_EQ(Enabled(kLocation, 2), !c.done);
        EXPECT_EQ(m_scene.IsSunClockDone(), c.done);
        const float start = CentreY(kLocation, 115);
        const auto [low, high] = RangeY(kLocation, 115, 6.0);
        EXPECT_NEAR(high - low, c.travel, c.travel * 0.05f);
        EXPECT_NEAR(start - low, c.travel, c.travel * 0.05f) << "the first move goes down";
        if (!c.done) {
            Recorder().Clear();
            Run(6.0);
            const std::vector<int> downs = Frames(PrivateStep(S::kRightRockDown));
            ASSERT_EQ(downs.size(), 1u);
            const std::vector<int> ups = Frames(PrivateStep(S::kRightRockUp));
            ASSERT_EQ(ups.size(), 1u);
            EXPECT_NEAR(std::abs(downs[0] - ups[0]), 2.95 * 60, 2);
        }
        LeaveScene();
    }
}

// The sun rays take turns: 416, 417, 418, then 419 wraps to 416 while 418 fades back up.
TEST_F(cScene32Test, TheSunRaysTakeTurnsEveryOneAndAHalfSeconds)
{
    EnterScene();
    Recorder().Clear();
    Run(4.6);
    const std::vector<int> params = Params(PrivateStep(S::kSunRay));
    ASSERT_EQ(params, (std::vector<int>{417, 418, 419}));
    const std::vector<int> frames = Frames(PrivateStep(S::kSunRay));
    EXPECT_NEAR(frames[1] - frames[0], 90, 1);
    EXPECT_NEAR(frames[2] - frames[1], 90, 1);
    // At 419 the window fading down is 416 again and the one fading up is 418.
    const float ray416 = Alpha(kBush, 416);
    const float ray418 = Alpha(kBush, 418);
    Run(1.0);
    EXPECT_LT(Alpha(kBush, 416), ray416);
    EXPECT_GT(Alpha(kBush, 418), ray418);
}

// The lever pulled before: the compartment open, the left column lit, the lever spent, and the
// pendulum swinging 0.07 rad each way, one swing a second.
TEST_F(cScene32Test, ThePulledLeverIsRestoredAndThePendulumSwings)
{
    Profile().Bit(kScene, S::kBitPendulumHung).Bit(kScene, S::kBitLeverPulled);
    EnterScene();
    EXPECT_TRUE(Visible(kLocation, 106));
    EXPECT_TRUE(Visible(kLocation, 127));
    EXPECT_FLOAT_EQ(Alpha(kLocation, 123), 1.0f);
    EXPECT_FALSE(Enabled(kPendulumWall, 9));
    EXPECT_FALSE(Visible(kPendulumWall, 204));
    EXPECT_FLOAT_EQ(Alpha(kPendulumWall, 206), 0.8f);
    EXPECT_TRUE(Visible(kLocation, 109));
    Recorder().Clear();
    float low = 0.0f;
    float high = 0.0f;
    for (double t = 0.0; t < 3.0; t += kFrameStep) {
        Frame(kFrameStep);
        const float a = Component(kLocation, 109)->GetRotation();
        low = std::min(low, a);
        high = std::max(high, a);
    }
    EXPECT_NEAR(high, 0.07f, 0.002f);
    EXPECT_NEAR(low, -0.07f, 0.002f);
    const std::vector<int> a = Frames(PrivateStep(S::kPendulumSwingA));
    const std::vector<int> b = Frames(PrivateStep(S::kPendulumSwingB));
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NEAR(std::abs(a[0] - b[0]), 60, 2);
}

// The sun-clock rocks drift only while their close-up takes input and the game runs.
TEST_F(cScene32Test, TheRockWobbleRunsOnlyWhileTheSunWallTakesInputAndTheGameRuns)
{
    EnterScene();
    Run(0.5);
    const Vec2 hidden = Component(kSunWall, 306)->GetCentre();
    Run(1.0);
    EXPECT_TRUE(Same(Component(kSunWall, 306)->GetCentre(), hidden)) << "not shown";

    Gui().ShowGroup(kSunWall);
    ASSERT_TRUE(Gui().IsGroupActive(kSunWall));
    Run(0.5);
    const Vec2 shown = Component(kSunWall, 306)->GetCentre();
    EXPECT_FALSE(Same(shown, hidden));
    Run(0.5);
    EXPECT_FALSE(Same(Component(kSunWall, 306)->GetCentre(), shown));

    cTimer::SetChannelFrozen(true, 0, 0, 0);
    const Vec2 paused = Component(kSunWall, 314)->GetCentre();
    const float clock = SceneClock();
    Run(1.0);
    EXPECT_TRUE(Same(Component(kSunWall, 314)->GetCentre(), paused));
    EXPECT_FLOAT_EQ(SceneClock(), clock);
    cTimer::SetChannelFrozen(false, 0, 1, 0);

    Gui().ShowGroup(kBush);
    const Vec2 covered = Component(kSunWall, 306)->GetCentre();
    Run(1.0);
    EXPECT_TRUE(Same(Component(kSunWall, 306)->GetCentre(), covered)) << "covered by another close-up";
}

// With the arrival played the melody is not loaded; Release unloads its id all the same.
TEST_F(cScene32Test, TheArrivalMelodyIsLoadedOnlyWhileTheArrivalIsToCome)
{
    OpenSound();
    for (bool arrived : {false, true}) {
        SCOPED_TRACE(arrived);
        Record().SetBit(S::kBitGriffonArrived, arrived);
        EnterScene();
        EXPECT_EQ(cSoundEngine::Instance().IsLoaded(S::kMelody), !arrived);
        EXPECT_TRUE(cSoundEngine::Instance().IsLoaded(297));
        EXPECT_TRUE(cSoundEngine::Instance().IsLoaded(S::kVoiceLine));
        LeaveScene();
        RunWithSound(0.5); // the sound list lets go of unloaded sounds at its next step
        EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(S::kMelody));
        EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(297));
        EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(S::kVoiceLine));
    }
}

// The star hint waits for the first griffon close-up and for the griffon to have left the nest.
TEST_F(cScene32Test, TheStarHintNeedsTheFirstGriffonCloseUpAndTheFlight)
{
    struct sCase {
        bool opened;
        bool flown;
        bool hint;
    };
    for (const sCase& c : {sCase{false, true, false}, sCase{true, false, false}, sCase{true, true, true}}) {
        Record().SetBit(S::kBitGriffonOpened, c.opened);
        Record(20).SetBit(cScene20::kBitFlown, c.flown);
        EnterScene();
        EXPECT_EQ(m_scene.IsStarHintEnabled(), c.hint) << c.opened << c.flown;
        LeaveScene();
    }
}

// The griffon comes when scene 20's griffon was fed, and idles on the roof once it has come.
TEST_F(cScene32Test, TheGriffonComesWhenFedAndIdlesOnceArrived)
{
    Record(20).SetBit(cScene20::kBitFed, true);
    EnterScene();
    EXPECT_GE(Recorder().Count(PrivateStep(S::kGriffonArrival)), 1);
    EXPECT_FALSE(Enabled(kLocation, 5));
    LeaveScene();

    Record().SetBit(S::kBitGriffonArrived, true);
    Recorder().Clear();
    EnterScene();
    EXPECT_EQ(Recorder().Count(PrivateStep(S::kGriffonArrival)), 0);
    EXPECT_TRUE(Enabled(kLocation, 5));
    EXPECT_TRUE(Visible(kLocation, 112));
}

// A second visit restores from the record what the first left: the bush cut, the lens and the
// figurine taken, the star taken.
TEST_F(cScene32Test, ASecondVisitRestoresTheBushTheLensTheFigurineAndTheStar)
{
    EnterScene();
    EXPECT_TRUE(Enabled(kBush, 7));
    EXPECT_TRUE(Visible(kBush, 411));
    EXPECT_TRUE(Enabled(kLocation, 3));
    LeaveScene();

    for (int bit : {S::kBitBushCut, S::kBitLensTaken, S::kBitFigurineTaken, S::kBitStarTaken, S::kBitGriffonArrived})
        Record().SetBit(bit, true);
    Profile().Found(S::kMetalSnake);
    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(Enabled(kBush, 7));
    for (int id = 408; id <= 415; ++id)
        EXPECT_FALSE(Visible(kBush, id)) << id;
    EXPECT_FALSE(Enabled(kLocation, 4));
    EXPECT_FALSE(Visible(kLocation, 119));
    EXPECT_FLOAT_EQ(Alpha(kLocation, 2800), 0.0f);
    EXPECT_FALSE(Enabled(kLocation, 3));
    EXPECT_FALSE(Visible(kLocation, 127));
    EXPECT_FALSE(Enabled(kLocation, 5)) << "the star taken";
    EXPECT_EQ(Recorder().Count(EVT_HUD_IGNORE_RECT_ADD), 0) << "the snake is in the bag";
}

struct sOtherTarget : CallbackTarget {
    int calls = 0;
    void OnCallback(int) override { ++calls; }
};

// Leaving with every loop running and the reveals under way: nothing of the visit fires in
// the next scene, another cartridge's callback does, and the builders, crops and groups go.
TEST_F(cScene32Test, ReleaseLeavesNothingOfTheVisitPending)
{
    OpenSound();
    sOtherTarget other;
    for (int visit = 0; visit < 3; ++visit) {
        SCOPED_TRACE(visit);
        Record().bits = 0;
        Record().SetBit(S::kBitLeverPulled, visit == 1);
        Record().SetBit(S::kBitPendulumHung, visit == 1);
        Record().SetBit(S::kBitSunClockDone, visit == 2);
        EnterScene();
        Gui().ShowGroup(kSunWall);
        Post(PrivateStep(S::kSunLightRevealOn));
        Run(1.0);
        EXPECT_EQ(m_scene.GetCropCount(), 4);
        other.Schedule(0, 1.0f);
        LeaveScene();
        EXPECT_EQ(m_scene.GetBuilderCount(), 0);
        EXPECT_EQ(m_scene.GetVisitObjectCount(), 0);
        EXPECT_EQ(m_scene.GetCropCount(), 0);
        for (int group = kLocation; group <= kGriffon; ++group)
            EXPECT_EQ(Gui().FindGroup(group), nullptr) << group;
        EXPECT_TRUE(cEventQueue::Instance().IsPending(EVT_CALLBACK)) << "another target's callback lives on";
        Recorder().Clear();
        Run(10.0);
        for (const sRecordedEvent& e : Recorder().All())
            ASSERT_FALSE(e.id >= PrivateStep(0) && e.id <= PrivateStep(S::kLastStep)) << e.id;
        EXPECT_EQ(other.calls, visit + 1);
        EXPECT_EQ(m_scene.Sparkle(S::kSparkleSnake).target, nullptr);
    }
}

} // namespace
