#include "support/scenekit/DataDrivenSceneTest.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/sound/cFMODPlayer.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/cSoundEntry.h"
#include "game/scenekit/sceneLeaveSteps.h"
#include "game/scenes/scene20/cScene20.h"
#include "game/scenes/scene32/cScene32.h"
#include "game/state/cSceneRecord.h"
#include "support/scenekit/HintAnswer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene32;

constexpr int kScene = 32;
constexpr int kLocation = SceneGroupId(32);
constexpr int kPendulumWall = SceneGroupId(32, 1);
constexpr int kSunWall = SceneGroupId(32, 2);
constexpr int kBush = SceneGroupId(32, 3);
constexpr int kGriffon = SceneGroupId(32, 4);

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
    // Frames from the first dispatch of one event to the first of another.
    int FramesBetween(int first, int then)
    {
        const std::vector<int> a = Frames(first);
        const std::vector<int> b = Frames(then);
        return a.empty() || b.empty() ? -1 : b.front() - a.front();
    }
    // A profile with nothing in it: no bits, nothing found, nothing held.
    void FreshProfile()
    {
        m_profile.reset();
        m_profile = std::make_unique<ProfileBuilder>(Tree() / "profiles/");
    }
    bool MapInterest(int n) { return (Record().map_sceneDiscoveredInterests >> n & 1) != 0; }
    cSpriteRenderEngine& Batch() { return *Gui().GetSpriteBatch(); }
    // The effect's own volume while it is loaded on the effects player, else -1.
    float EffectVolume(int sound)
    {
        const cFMODPlayer* player = cSoundEngine::Instance().GetEffectsPlayer();
        const cSoundEntry* entry = player ? player->FindEntry(sound) : nullptr;
        return entry ? entry->volume : -1.0f;
    }
    // The close-up as the HUD opens it: shown on top of the location.
    void OpenCloseUp(int group) { Gui().ShowGroup(group); }
    void CloseCloseUp(int group)
    {
        Gui().HideGroup(group);
        Post(EVT_ZOOM_CLOSE);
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
            const std::vector<int> downs = Frames(Step(S::kRightRockDown));
            ASSERT_EQ(downs.size(), 1u);
            const std::vector<int> ups = Frames(Step(S::kRightRockUp));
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
    const std::vector<int> params = Params(Step(S::kSunRay));
    ASSERT_EQ(params, (std::vector<int>{417, 418, 419}));
    const std::vector<int> frames = Frames(Step(S::kSunRay));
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
    const std::vector<int> a = Frames(Step(S::kPendulumSwingA));
    const std::vector<int> b = Frames(Step(S::kPendulumSwingB));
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
    EXPECT_GE(Recorder().Count(Step(S::kGriffonArrival)), 1);
    EXPECT_FALSE(Enabled(kLocation, 5));
    LeaveScene();

    Record().SetBit(S::kBitGriffonArrived, true);
    Recorder().Clear();
    EnterScene();
    EXPECT_EQ(Recorder().Count(Step(S::kGriffonArrival)), 0);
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

// The gears take only their own piece: with the wrong one or none they comment and change
// nothing; the right one is used, its bit set and the gears spent.
TEST_F(cScene32Test, TheClockGearsTakeOnlyTheirOwnPiece)
{
    struct sCase {
        int group;
        int spot;
        int piece;
        int bit;
        const wchar_t* text;
    };
    const sCase cases[] = {
        {kSunWall, 6, S::kSunClockPiece, S::kBitSunClockDone, L"A piece of this sun clock is missing."},
        {kPendulumWall, 8, S::kClockPendulum, S::kBitPendulumHung, L"This clock has no pendulum."},
    };
    for (const sCase& c : cases)
        for (int held : {-1, S::kGlassShard, c.piece}) {
            SCOPED_TRACE(testing::Message() << c.group << " holding " << held);
            FreshProfile();
            Profile().Held(held);
            EnterScene();
            OpenCloseUp(c.group);
            Recorder().Clear();
            Click(c.group, c.spot);
            const bool right = held == c.piece;
            EXPECT_EQ(Bit(c.bit), right);
            EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), right ? 1 : 0);
            EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), right ? 0 : 1);
            if (!right) {
                EXPECT_EQ(LastText(), c.text);
            }
            EXPECT_EQ(Enabled(c.group, c.spot), !right);
            if (c.group == kPendulumWall) {
                EXPECT_EQ(Enabled(kPendulumWall, 9), right) << "the lever";
            }
            LeaveScene();
        }
}

// The sun clock completed live: the clock whole, the wall closes itself after 1.5 s, the
// broken column's glow is revealed from the left over 1.2 s, and then the bush opens.
TEST_F(cScene32Test, TheSunClockClosesItsWallAndThenOpensTheWayToTheBush)
{
    Profile().Held(S::kSunClockPiece);
    EnterScene();
    Click(kLocation, 2);
    EXPECT_TRUE(MapInterest(0));
    EXPECT_EQ(Recorder().Count(EVT_OPEN_ZOOM), 1);
    OpenCloseUp(kSunWall);
    Recorder().Clear();
    Click(kSunWall, 6);
    EXPECT_FALSE(MapInterest(0));
    EXPECT_TRUE(Visible(kLocation, 108));
    EXPECT_TRUE(Visible(kSunWall, 315));
    EXPECT_FALSE(Enabled(kLocation, 2));
    EXPECT_TRUE(m_scene.IsSunClockDone());
    EXPECT_NEAR(RunUntil(EVT_ZOOM_CLOSE, 2.0), 1.5, 2 * kFrameStep);
    Gui().HideGroup(kSunWall);
    EXPECT_FALSE(Enabled(kLocation, 4));
    EXPECT_NEAR(RunUntilTrue([&] { return Enabled(kLocation, 4); }, 2.0), 1.2, 2 * kFrameStep);
    EXPECT_FLOAT_EQ(Alpha(kLocation, 121), 1.0f);
    EXPECT_NEAR(Component(kLocation, 121)->GetSize()->x, pixelSizeToWorld(425, 0).x, 1e-3f);
    EXPECT_TRUE(Visible(kLocation, 119));
    // A later close finds the glow revealed already.
    Recorder().Clear();
    Post(EVT_ZOOM_CLOSE);
    Run(1.5);
    EXPECT_EQ(Recorder().Count(Step(S::kBushOpens)), 0);
}

// The lever: its sound and the ticking loop, bit 8, the figurine takeable at 2.0 s and the
// compartment shown at 2.5 s, with the figurine in it only while it has not been taken.
TEST_F(cScene32Test, TheLeverOpensTheCompartmentAndTheFigurineBecomesTakeable)
{
    OpenSound();
    for (bool taken : {false, true}) {
        SCOPED_TRACE(taken);
        Record().bits = 0;
        Record().SetBit(S::kBitPendulumHung, true);
        Record().SetBit(S::kBitFigurineTaken, taken);
        EnterScene();
        OpenCloseUp(kPendulumWall);
        ASSERT_TRUE(Enabled(kPendulumWall, 9));
        iGUIComponent* mask = Component(kPendulumWall, 204);
        const Vec2 maskSize = *mask->GetSize();
        const Vec2 maskCentre = mask->GetCentre();
        Recorder().Clear();
        Click(kPendulumWall, 9);
        EXPECT_TRUE(Bit(S::kBitLeverPulled));
        EXPECT_FALSE(Enabled(kPendulumWall, 9));
        EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(299));
        EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(300));
        const double takeable = RunUntilTrue([&] { return Enabled(kPendulumWall, S::kSaturnFigurine); }, 3.0);
        EXPECT_NEAR(takeable, 2.0, 2 * kFrameStep);
        EXPECT_FALSE(Visible(kLocation, 106));
        const double shown = RunUntilTrue([&] { return Visible(kLocation, 106); }, 1.0);
        EXPECT_NEAR(takeable + shown, 2.5, 2 * kFrameStep);
        EXPECT_EQ(Visible(kLocation, 127), !taken);
        EXPECT_FLOAT_EQ(Alpha(kLocation, 123), 1.0f);
        // The rock mask sank by (15, -65) px into the ground: its bottom edge stayed where it
        // was and it was cropped there until nothing of it is left above.
        const Vec2 sunk = pixelSizeToWorld(15, -65);
        EXPECT_NEAR(mask->GetCentre().x, maskCentre.x + sunk.x, 1e-3f);
        EXPECT_NEAR(mask->GetCentre().y - mask->GetSize()->y / 2, maskCentre.y - maskSize.y / 2, 2e-3f);
        EXPECT_LT(std::fabs(mask->GetSize()->y), 0.01f);
        // Revealed from the bottom to its full height, give or take the frame the reveal stops in.
        EXPECT_NEAR(Component(kPendulumWall, 206)->GetSize()->y, pixelSizeToWorld(0, 505).y, 0.012f);
        RunWithSound(1.5);
        EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(300)) << "the ticking loops";
        LeaveScene();
    }
}

// Taking the figurine closes the wall for good.
TEST_F(cScene32Test, TheFigurineTakenClosesThePendulumWallForGood)
{
    Profile().Bit(kScene, S::kBitPendulumHung).Bit(kScene, S::kBitLeverPulled);
    EnterScene();
    Click(kLocation, 3);
    EXPECT_TRUE(MapInterest(1));
    OpenCloseUp(kPendulumWall);
    ASSERT_TRUE(Enabled(kPendulumWall, S::kSaturnFigurine));
    Recorder().Clear();
    Click(kPendulumWall, S::kSaturnFigurine);
    EXPECT_TRUE(Bit(S::kBitFigurineTaken));
    EXPECT_FALSE(Visible(kLocation, 127));
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Component(kPendulumWall, S::kSaturnFigurine));
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    EXPECT_FALSE(Enabled(kLocation, 3));
    EXPECT_FALSE(MapInterest(1));
}

// Opening the pendulum wall turns the ticking up, or starts it on a later visit; closing any
// close-up turns it down.
TEST_F(cScene32Test, ThePendulumWallTicksLoudAndTheRestHearsItSoftly)
{
    OpenSound();
    Profile().Bit(kScene, S::kBitPendulumHung).Bit(kScene, S::kBitLeverPulled);
    EnterScene();
    EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(300));
    Click(kLocation, 3);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(300));
    EXPECT_FLOAT_EQ(EffectVolume(300), 1.0f);
    CloseCloseUp(kPendulumWall);
    EXPECT_FLOAT_EQ(EffectVolume(300), 0.1f);
    Click(kLocation, 3);
    EXPECT_FLOAT_EQ(EffectVolume(300), 1.0f);
}

// The shard on the bush: the branches fall at 0.5, 2.05 and 3.85 s, the lens is takeable at
// 4.45 s; taking it ends the bush's glow and closes its way.
TEST_F(cScene32Test, TheShardCutsTheThreeBranchesAndFreesTheLens)
{
    OpenSound();
    Profile().Bit(kScene, S::kBitSunClockDone).Held(S::kGlassShard);
    EnterScene();
    OpenCloseUp(kBush);
    Recorder().Clear();
    Click(kBush, 7);
    EXPECT_TRUE(Bit(S::kBitBushCut));
    EXPECT_FALSE(Enabled(kBush, 7));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(304));
    EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(303));
    EXPECT_TRUE(Visible(kBush, 407));
    Run(5.0);
    const std::pair<int, double> times[] = {{S::kLeftBranchFalls, 0.5},
                                            {S::kMiddleBranchFalls, 2.05},
                                            {S::kRightBranchFalls, 3.85},
                                            {S::kShardFades, 3.85},
                                            {S::kLensTakeable, 4.45}};
    for (const auto& [step, seconds] : times)
        EXPECT_NEAR(FramesBetween(Step(S::kShardAppears), Step(step)) * kFrameStep, seconds,
                    4 * kFrameStep)
            << step;
    for (int id : {407, 408, 409, 410, 411, 412, 413, 414, 415})
        EXPECT_FLOAT_EQ(Alpha(kBush, id), 0.0f) << id;
    EXPECT_NEAR(Component(kBush, 410)->GetRotation(), -2.094395f, 1e-3f);
    ASSERT_TRUE(Enabled(kBush, S::kLens));

    Click(kLocation, 4);
    EXPECT_TRUE(MapInterest(2));
    Recorder().Clear();
    Click(kBush, S::kLens);
    EXPECT_TRUE(Bit(S::kBitLensTaken));
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    EXPECT_FALSE(Visible(kBush, 403));
    EXPECT_FALSE(Enabled(kLocation, 4));
    EXPECT_FALSE(Visible(kLocation, 119));
    EXPECT_FALSE(MapInterest(2));
    iParticleEmitter* glitter = Component(kLocation, 2800)->AsParticleEmitter();
    ASSERT_NE(glitter, nullptr);
    EXPECT_FALSE(glitter->IsStarted());
}

// Another object on the bush sounds as it touches it and then the thorns; no object only the
// thorns. Neither is used.
TEST_F(cScene32Test, TheBushRefusesEverythingButTheShard)
{
    OpenSound();
    for (int held : {-1, S::kSunClockPiece}) {
        SCOPED_TRACE(held);
        FreshProfile();
        Profile().Bit(kScene, S::kBitSunClockDone).Held(held);
        EnterScene();
        OpenCloseUp(kBush);
        Recorder().Clear();
        Click(kBush, 7);
        EXPECT_FALSE(Bit(S::kBitBushCut));
        EXPECT_EQ(cSoundEngine::Instance().IsSfxPlaying(304), held >= 0);
        EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(303));
        EXPECT_EQ(LastText(), L"The thorns are too sharp to touch.");
        EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
        EXPECT_TRUE(Enabled(kBush, 7));
        LeaveScene();
    }
}

// The arrival moves only the location's layer: at the end of the first leg it stands at
// (90, -186) px and scale 0.501, and 6.404 s after the start it is neutral again.
TEST_F(cScene32Test, TheArrivalSweepsTheLocationLayerAndReturnsItToNeutral)
{
    Record(20).SetBit(cScene20::kBitFed, true);
    EnterScene();
    EXPECT_TRUE(Bit(S::kBitGriffonArrived));
    EXPECT_TRUE(Visible(kLocation, 111));
    EXPECT_TRUE(Dialogues().IsPlaying(S::kDialogue) || Recorder().Count(Step(S::kCameraPath)) == 1);
    ASSERT_EQ(m_scene.GetCameraTo(), &S::kArrivalPath[1]);
    auto layerOnly = [&] {
        EXPECT_EQ(Batch().GetLayerTransformFirst(), S::kCameraLayer);
        EXPECT_EQ(Batch().GetLayerTransformLast(), S::kCameraLayer);
    };
    const double legOne = RunUntil(Step(S::kCameraLegEnded), 3.0);
    EXPECT_NEAR(legOne, 1.6, 2 * kFrameStep);
    layerOnly();
    const Vec2 roof = pixelSizeToWorld(90, -186);
    EXPECT_NEAR(Batch().GetLayerTransformZoom(), 0.501f, 1e-5f);
    EXPECT_NEAR(Batch().GetLayerTransformOffset().x, roof.x, 1e-5f);
    EXPECT_NEAR(Batch().GetLayerTransformOffset().y, roof.y, 1e-5f);
    double t = legOne;
    for (; t < 6.3; t += kFrameStep) {
        Frame(kFrameStep);
        layerOnly();
        ASSERT_NE(Batch().GetLayerTransformZoom(), 1.0f) << "still moving at " << t;
    }
    // Each leg's end comes in the update after its timer's last step.
    const double end = t + RunUntilTrue([&] { return !m_scene.GetCameraTo(); }, 1.0);
    EXPECT_NEAR(end, 6.404, 6 * kFrameStep);
    layerOnly();
    EXPECT_EQ(Batch().GetLayerTransformZoom(), 1.0f);
    EXPECT_EQ(Batch().GetLayerTransformOffset().x, 0.0f);
    EXPECT_EQ(Batch().GetLayerTransformOffset().y, 0.0f);
    EXPECT_EQ(m_scene.GetCameraFrom(), &S::kArrivalPath[3]);
    // The griffon lands after the flight's 9 s and idles on frames 2-11.
    EXPECT_NEAR(end + RunUntil(Step(S::kGriffonLands), 4.0), 9.0, 2 * kFrameStep);
    EXPECT_FALSE(Visible(kLocation, 111));
    EXPECT_TRUE(Visible(kLocation, 112));
    EXPECT_TRUE(Enabled(kLocation, 5));
    ASSERT_GE(RunUntil(Step(S::kGriffonIdles), 4.0), 0.0);
    auto* idle = Component(kLocation, 112)->AsAnimatedWindowUV2();
    EXPECT_EQ(idle->GetFrameCount(), 10);
    EXPECT_NEAR(idle->GetDuration(), 3.1f * 10.0f / 12.0f, 1e-5f);
}

// Leaving at 3 s into the arrival: the layer is neutral at once, the camera's timer and steps
// are gone and the soundtrack the melody held is given back.
TEST_F(cScene32Test, LeavingDuringTheArrivalPutsTheLayerBackAndGivesTheMusicBack)
{
    OpenSound();
    Record(20).SetBit(cScene20::kBitFed, true);
    EnterScene();
    EXPECT_TRUE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kMelody));
    EXPECT_FLOAT_EQ(cSoundEngine::Instance().GetSettledModifierProduct(0), 0.0f);
    Run(3.0);
    ASSERT_NE(m_scene.GetCameraTo(), nullptr);
    ASSERT_NE(Batch().GetLayerTransformZoom(), 1.0f);
    LeaveScene();
    EXPECT_TRUE(sceneLeave::IsNeutral(Batch()));
    EXPECT_EQ(m_scene.GetCameraTo(), nullptr);
    EXPECT_FLOAT_EQ(cSoundEngine::Instance().GetSettledModifierProduct(0), 1.0f);
    Recorder().Clear();
    Run(8.0);
    EXPECT_TRUE(sceneLeave::IsNeutral(Batch()));
    for (const sRecordedEvent& e : Recorder().All())
        ASSERT_FALSE(e.id >= Step(0) && e.id <= Step(S::kLastStep)) << e.id;
}

// The dialogue's end fades the arrival melody out, and its stop brings the soundtrack back.
TEST_F(cScene32Test, TheArrivalDialogueEndsTheMelodyAndTheSoundtrackReturns)
{
    OpenSound();
    HearSoundEvents();
    Record(20).SetBit(cScene20::kBitFed, true);
    EnterScene();
    RunWithSound(1.0);
    Post(EVT_DIALOG_ENDED);
    RunWithSound(0.8);
    EXPECT_FALSE(cSoundEngine::Instance().IsSceneMusicPlaying(S::kMelody));
    EXPECT_FLOAT_EQ(cSoundEngine::Instance().GetSettledModifierProduct(0), 1.0f);
}

// The first griffon close-up: the voice line at 0.4 s, and the kick's wait after 3.0 s, or at
// once when the line ends early (the queued wait is cancelled). Then the star falls and lands
// at full size, is taken and the griffon's way closes.
TEST_F(cScene32Test, TheVoiceLineLeadsToTheKickAndTheStarFallsToBeTaken)
{
    for (bool early : {true, false}) {
        SCOPED_TRACE(early);
        FreshProfile();
        Profile().Bit(kScene, S::kBitGriffonArrived).Bit(20, cScene20::kBitFlown);
        EnterScene();
        EXPECT_FALSE(m_scene.IsStarHintEnabled());
        Recorder().Clear();
        Click(kLocation, 5);
        EXPECT_TRUE(MapInterest(3));
        OpenCloseUp(kGriffon);
        EXPECT_NEAR(RunUntil(Step(S::kJaneLine), 1.0), 0.4, 2 * kFrameStep);
        EXPECT_TRUE(Bit(S::kBitGriffonOpened));
        EXPECT_TRUE(m_scene.IsJaneLineRunning());
        if (early) {
            Run(1.0);
            Post(EVT_DIALOG_ENDED);
            EXPECT_EQ(Recorder().Count(Step(S::kKickWaits)), 1) << "at once";
            EXPECT_FALSE(m_scene.IsJaneLineRunning());
        } else {
            ASSERT_GE(RunUntil(Step(S::kKickWaits), 3.5), 0.0);
            EXPECT_NEAR(FramesBetween(Step(S::kJaneLine), Step(S::kKickWaits)) * kFrameStep, 3.0,
                        kFrameStep);
        }
        ASSERT_GE(RunUntil(Step(S::kKick), 3.2), 0.0);
        EXPECT_TRUE(Visible(kGriffon, 504));
        EXPECT_FALSE(Visible(kGriffon, 503));
        Run(3.6);
        EXPECT_EQ(Recorder().Count(Step(S::kKickWaits)), 1) << "a queued wait was cancelled";
        EXPECT_EQ(Recorder().Count(S::kKickSoundEvent), 1);
        EXPECT_TRUE(Visible(kGriffon, 503));
        EXPECT_FALSE(Visible(kGriffon, 504));
        ASSERT_TRUE(Enabled(kGriffon, S::kCrystalStar));
        EXPECT_TRUE(m_scene.IsStarHintEnabled());
        iGUIComponent* star = Component(kGriffon, 505);
        const Vec2 landing = pixelSizeToWorld(0, -25) + Vec2{0.1557f, -0.1205f};
        EXPECT_NEAR(star->GetCentre().x, landing.x, 1e-3f);
        EXPECT_NEAR(star->GetCentre().y, landing.y, 1e-3f);
        EXPECT_NEAR(star->GetRotation(), 0.0f, 1e-4f);
        EXPECT_NEAR(star->GetSize()->x, pixelSizeToWorld(64, 0).x, 1e-4f) << "grown back to full size";

        Recorder().Clear();
        Click(kGriffon, S::kCrystalStar);
        EXPECT_TRUE(Bit(S::kBitStarTaken));
        EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
        const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
        ASSERT_NE(collect, nullptr);
        EXPECT_EQ(collect->data, Component(kGriffon, S::kCrystalStar));
        EXPECT_FALSE(Enabled(kLocation, 5));
        EXPECT_FALSE(MapInterest(3));
        LeaveScene();
    }
}

// With no end event the wait still comes 3.0 s after the line, and opening the close-up again
// starts nothing.
TEST_F(cScene32Test, ReopeningTheGriffonCloseUpStartsNoSequence)
{
    Profile().Bit(kScene, S::kBitGriffonArrived).Bit(kScene, S::kBitGriffonOpened);
    EnterScene();
    Recorder().Clear();
    Click(kLocation, 5);
    Run(1.0);
    EXPECT_EQ(Recorder().Count(Step(S::kJaneLine)), 0);
    EXPECT_TRUE(Enabled(kGriffon, S::kCrystalStar));
    EXPECT_NEAR(Component(kGriffon, 505)->GetRotation(), 0.0f, 1e-4f);
}

// The snake goes to the bag with its click and the HUD forgets the rectangle kept around it;
// the figure is a collectible that flies 13 px up.
TEST_F(cScene32Test, TheSnakeAndTheFigureAreTaken)
{
    EnterScene();
    Recorder().Clear();
    Click(kLocation, S::kMetalSnake);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Component(kLocation, S::kMetalSnake));
    EXPECT_EQ(Recorder().Count(EVT_HUD_IGNORE_RECTS_CLEAR), 1);
    iGUIComponent* figure = Component(kLocation, 128);
    Post(figure->GetPressEvent(0.0f, 0.0f), figure);
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    const CollectibleFound* record = found->Payload<CollectibleFound>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->window, figure);
    EXPECT_EQ(record->texture, nullptr);
    EXPECT_EQ(record->lift, 13);
    EXPECT_EQ(record->variant, -1);
}

// The snake is handed out once: a second press in the same visit gives nothing, and on a later
// visit, whether it is still in the bag or used up, it is gone from the ground and a press that
// reaches it anyway gives nothing either.
TEST_F(cScene32Test, TheSnakeOnceTakenIsNeverHandedOutAgain)
{
    EnterScene();
    Recorder().Clear();
    Click(kLocation, S::kMetalSnake);
    Click(kLocation, S::kMetalSnake);
    Frame(kFrameStep);
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
    LeaveScene();

    const std::function<void(ProfileBuilder&)> taken[] = {
        [](ProfileBuilder& p) { p.Found(S::kMetalSnake); },
        [](ProfileBuilder& p) { p.Used(S::kMetalSnake); },
    };
    for (const auto& take : taken) {
        take(Profile());
        EnterScene();
        EXPECT_FALSE(Visible(kLocation, S::kMetalSnake));
        EXPECT_FALSE(Enabled(kLocation, S::kMetalSnake));
        Recorder().Clear();
        Post(Step(S::kSnakeClick), Component(kLocation, S::kMetalSnake), -1);
        Frame(kFrameStep);
        EXPECT_FALSE(Recorder().Saw(EVT_COLLECT_ITEM));
        LeaveScene();
    }
}

// The hint asks only the first group that takes input, row by row; with nothing to point at
// it answers EVT_HINT_NONE for scene 32.
TEST_F(cScene32Test, TheHintFollowsTheFirstGroupTakingInput)
{
    struct sCase {
        const char* name;
        int open; // -1: the location
        std::function<void(ProfileBuilder&)> setup;
        sHintAnswer answer;
    };
    const auto handled = [](ProfileBuilder& p) {
        p.Found(S::kMetalSnake).Used(S::kSunClockPiece).Used(S::kGlassShard).Found(S::kLens);
        p.Used(S::kClockPendulum).Found(S::kSaturnFigurine).Found(S::kCrystalStar);
        for (int bit = 0; bit <= 8; ++bit)
            p.Bit(kScene, bit);
    };
    const sCase cases[] = {
        {"snake", -1, [](ProfileBuilder&) {}, HintAt(-0.2278f, -0.2924f)},
        {"sun piece", -1, [](ProfileBuilder& p) { p.Found(S::kMetalSnake).Found(S::kSunClockPiece); },
         HintKeptAt(0.094f, -0.0985f)},
        {"lens open with the shard used", -1,
         [](ProfileBuilder& p) { p.Found(S::kMetalSnake).Used(S::kGlassShard).Bit(kScene, S::kBitBushCut); },
         HintKeptAt(0.7059f, -0.2533f)},
        {"pendulum in the bag", -1, [](ProfileBuilder& p) { p.Found(S::kMetalSnake).Found(S::kClockPendulum); },
         HintKeptAt(-0.3706f, -0.0594f)},
        {"star", -1, [](ProfileBuilder& p) { p.Found(S::kMetalSnake).Bit(kScene, S::kBitGriffonArrived); },
         HintKeptAt(0.7089f, 0.1722f)},
        {"all done", -1, handled, NoHint(kScene)},
        {"wall: pendulum in the bag", kPendulumWall, [](ProfileBuilder& p) { p.Found(S::kClockPendulum); },
         HintAt(-0.0474f, 0.2774f)},
        {"wall: lever", kPendulumWall, [](ProfileBuilder& p) { p.Bit(kScene, S::kBitPendulumHung); },
         HintAt(-0.0459f, 0.1782f)},
        {"wall: figurine", kPendulumWall,
         [](ProfileBuilder& p) { p.Bit(kScene, S::kBitPendulumHung).Bit(kScene, S::kBitLeverPulled); },
         HintAt(-0.0068f, -0.1962f)},
        {"wall: nothing", kPendulumWall, [](ProfileBuilder&) {}, NoHint(kScene)},
        {"sun wall", kSunWall, [](ProfileBuilder& p) { p.Found(S::kSunClockPiece); }, HintAt(0.0804f, 0.0293f)},
        {"sun wall: nothing, though the snake waits", kSunWall, [](ProfileBuilder&) {}, NoHint(kScene)},
        {"bush: shard", kBush, [](ProfileBuilder& p) { p.Found(S::kGlassShard).Bit(kScene, S::kBitSunClockDone); },
         HintAt(0.0338f, 0.0654f)},
        {"bush: lens", kBush, [](ProfileBuilder& p) { p.Bit(kScene, S::kBitSunClockDone).Bit(kScene, S::kBitBushCut); },
         HintAt(0.1541f, 0.0985f)},
        {"griffon: star", kGriffon,
         [](ProfileBuilder& p) {
             p.Bit(kScene, S::kBitGriffonArrived).Bit(kScene, S::kBitGriffonOpened).Bit(20, cScene20::kBitFlown);
         },
         HintAt(0.1541f, -0.1571f)},
        {"griffon: star still on the roof", kGriffon,
         [](ProfileBuilder& p) { p.Bit(kScene, S::kBitGriffonArrived).Bit(20, cScene20::kBitFlown); }, NoHint(kScene)},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreshProfile();
        c.setup(Profile());
        EnterScene();
        if (c.open >= 0)
            OpenCloseUp(c.open);
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        ExpectHintAnswer(Recorder(), c.answer);
        LeaveScene();
    }
}

// Leaving while the griffon kicks and the shard flies: neither the kick's sound nor a step of
// the flight comes later.
TEST_F(cScene32Test, LeavingMidKickAndMidFlightLeavesNothingPending)
{
    Profile().Bit(kScene, S::kBitGriffonArrived).Bit(kScene, S::kBitSunClockDone).Held(S::kGlassShard);
    EnterScene();
    OpenCloseUp(kBush);
    Click(kBush, 7);
    Gui().HideGroup(kBush);
    Click(kLocation, 5);
    OpenCloseUp(kGriffon);
    ASSERT_GE(RunUntil(Step(S::kKick), 7.0), 0.0);
    LeaveScene();
    Recorder().Clear();
    Run(5.0);
    EXPECT_EQ(Recorder().Count(S::kKickSoundEvent), 0);
    for (const sRecordedEvent& e : Recorder().All())
        ASSERT_FALSE(e.id >= Step(0) && e.id <= Step(S::kLastStep)) << e.id;
    EXPECT_FALSE(m_scene.IsJaneLineRunning());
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
        Post(Step(S::kSunLightRevealOn));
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
            ASSERT_FALSE(e.id >= Step(0) && e.id <= Step(S::kLastStep)) << e.id;
        EXPECT_EQ(other.calls, visit + 1);
        EXPECT_EQ(m_scene.Sparkle(S::kSparkleSnake).target, nullptr);
    }
}

} // namespace
