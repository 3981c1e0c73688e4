#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/vfx/cVFXFireflySwarm.h"
#include "game/scenes/scene31/cScene31.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kScene = 31;
constexpr int kHall = 151900;
constexpr int kCube = 151901;
constexpr int kTelescope = 151902;
constexpr int kRunes = 151903;
constexpr int kSunClock = 151904;
constexpr int kRelief = 151905;
using S = cScene31;

int PrivateStep(int k)
{
    return ScenePrivateEvent(kScene, k);
}

// Scene 31 is built in code; the fixture writes its folder's files from the manifest, which
// Init reads through the real loaders.
class cScene31Test : public DataDrivenSceneTest<cScene31> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene31>::SetUp();
        ASSERT_GT(WriteManifestFiles("data/scene31/"), 0);
        S::Hands() = {};
        S::LightCycle() = {};
    }

    cSceneRecord& Record() { return Profile().Get().GetSceneRecord(kScene); }
    bool Interest(int n) { return (Record().map_sceneDiscoveredInterests >> n) & 1; }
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
    std::vector<int> Params(int eventId)
    {
        std::vector<int> params;
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == eventId)
                params.push_back(e.param);
        return params;
    }
    int HookDeliveries()
    {
        int n = 0;
        for (const sRecordedEvent& e : Recorder().All())
            n += e.id == EVT_COLLECT_ITEM && e.data == Component(kHall, S::kHookAndString);
        return n;
    }
    // The close-up in front, as the HUD puts it there on EVT_OPEN_ZOOM.
    void Front(int group) { Gui().ShowGroup(group, false, false); }
    void Press(int id)
    {
        iGUIComponent* c = Component(kHall, id);
        ASSERT_NE(c, nullptr);
        Post(c->GetPressEvent(0.0f, 0.0f), c, c->GetEventTag());
    }
};

// --- The hands' text ---

struct sSunClockCase {
    const wchar_t* text;
    int first;
    int second;
};

class cScene31SunClockTextTest : public ::testing::TestWithParam<sSunClockCase> {};

TEST_P(cScene31SunClockTextTest, ReadsTheHandsOrKeepsTheDefaults)
{
    S::sHands hands;
    S::ReadSunClock(GetParam().text, hands);
    EXPECT_EQ(hands.first, GetParam().first);
    EXPECT_EQ(hands.second, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Texts, cScene31SunClockTextTest,
                         ::testing::Values(sSunClockCase{L"13|1", 13, 1}, sSunClockCase{L"", 8, 2},
                                           sSunClockCase{L"abc", 8, 2}, sSunClockCase{L"70000|3", 8, 2},
                                           sSunClockCase{L"5x7", 5, 7}, sSunClockCase{L" 4|65535", 4, 65535},
                                           sSunClockCase{L"13|65536", 13, 2}, sSunClockCase{L"13", 13, 2},
                                           sSunClockCase{L"-3|4", 8, 2}, sSunClockCase{L"6|9 and more", 6, 9}));

TEST_F(cScene31Test, TheHandsGoIntoTheRecordAndComeBackOnTheNextVisit)
{
    EnterScene();
    EXPECT_EQ(S::Hands().first, 8);
    EXPECT_EQ(S::Hands().second, 2);
    S::Hands() = {13, 1};
    m_scene.SaveSunClock();
    EXPECT_EQ(Record().extrainfo, L"13|1");
    LeaveScene();

    S::Hands() = {20, 20};
    EnterScene();
    EXPECT_EQ(S::Hands().first, 13);
    EXPECT_EQ(S::Hands().second, 1);

    LeaveScene();
    Record().extrainfo = L"garbage";
    S::Hands() = {20, 20};
    EnterScene();
    EXPECT_EQ(S::Hands().first, 8) << "every entry starts from 8 and 2";
    EXPECT_EQ(S::Hands().second, 2);
}

// --- The first visit ---

TEST_F(cScene31Test, AFirstVisitShowsTheClosedCubeTheCirclingFiguresAndWhatIsToFind)
{
    EnterScene();
    EXPECT_EQ(m_scene.GetCubeSide(), Component(kHall, S::kCubeClosed));
    EXPECT_TRUE(Visible(kHall, S::kCubeClosed));
    for (int id : {S::kSnakeOnCube, S::kCubeNoBottle, S::kCubeBottle, S::kGateOpened, S::kBrokenFigures,
                   S::kFallingFigures})
        EXPECT_FALSE(Visible(kHall, id)) << id;
    for (int id : {S::kGateClosed, S::kFigureCube, S::kFigurePyramid, S::kFigureIcosahedron, S::kFirstFigureWindow,
                   S::kSecondFigureWindow, S::kCuckoo})
        EXPECT_TRUE(Visible(kHall, id)) << id;
    EXPECT_TRUE(Enabled(kHall, S::kCuckoo));
    for (int id : {S::kCubeSpot, S::kTelescopeSpot, S::kRunesSpot, S::kSunClockSpot, S::kReliefSpot})
        EXPECT_TRUE(Enabled(kHall, id)) << id;
    EXPECT_FALSE(Enabled(kHall, S::kGateSpot));
    EXPECT_FALSE(Enabled(kHall, S::kBrokenFiguresSpot));
    EXPECT_FALSE(Enabled(kHall, S::kFallenBook));
    EXPECT_EQ(m_scene.GetFireflies(), nullptr);
    for (int group : {kCube, kTelescope, kRunes, kSunClock, kRelief})
        EXPECT_NE(Gui().FindGroup(group), nullptr) << group;
    EXPECT_EQ(Component(kHall, S::kCubeSpot)->GetEventTag(), kItemTargetTag);
    EXPECT_EQ(Component(kHall, S::kCubeSpot)->GetClickEvent(0.0f, 0.0f), PrivateStep(S::kCubeClick));
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, PrivateStep(S::kBack));
    EXPECT_EQ(Recorder().Last(EVT_SCENE_STATE_CHANGED)->param, kScene);

    // The three figures circle the centre, a third of a turn apart, at 0.35 rad/s.
    auto angleOf = [this](int id) {
        const Vec2 c = Component(kHall, id)->GetCentre();
        const float dx = c.x - S::kOrbitX;
        const float dy = c.y - S::kOrbitY;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), S::kOrbitRadius, 1e-4f) << id;
        return std::atan2(dx, dy); // the angle a + phase, as sin gives x and cos gives y
    };
    Frame(kFrameStep);
    const float before = angleOf(S::kFigureCube);
    EXPECT_NEAR(std::remainder(angleOf(S::kFigurePyramid) - before - 2.0943952f, 6.2831853f), 0.0f, 1e-3f);
    EXPECT_NEAR(std::remainder(angleOf(S::kFigureIcosahedron) - before - 4.1887903f, 6.2831853f), 0.0f, 1e-3f);
    Run(2.0);
    EXPECT_NEAR(std::remainder(angleOf(S::kFigureCube) - before, 6.2831853f), 0.7f, 0.02f);

    LeaveScene();
    EnterScene();
    EXPECT_TRUE(Visible(kHall, S::kCubeClosed)) << "a second visit restored from the record";
    EXPECT_TRUE(Visible(kHall, S::kCuckoo));
    EXPECT_FALSE(Enabled(kHall, S::kGateSpot));
}

// --- The cuckoo and the hook ---

TEST_F(cScene31Test, TheCuckooIsCollectedByItsOwnClick)
{
    EnterScene();
    Click(kHall, S::kCuckoo);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Component(kHall, S::kCuckoo));
    EXPECT_GT(Recorder().Count(EVT_SHOW_SPARKLE), 0);
}

TEST_F(cScene31Test, ClosingTheCuckoosPictureGivesTheHookOnceAfterSixTenths)
{
    EnterScene();
    Profile().Found(S::kCuckoo);
    Recorder().Clear();
    Post(EVT_BACK);
    Run(0.3);
    Post(EVT_BACK); // a second close while the hook is on its way
    EXPECT_EQ(HookDeliveries(), 0);
    const double t = RunUntilTrue([this] { return HookDeliveries() > 0; }, 1.0);
    EXPECT_NEAR(0.3 + t, 0.6, 0.03);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->param, -1);
    Profile().Found(S::kHookAndString); // the HUD took it
    Run(1.0);
    Post(EVT_BACK);
    Run(1.0);
    EXPECT_EQ(HookDeliveries(), 1);
}

TEST_F(cScene31Test, LeavingBeforeTheHookArrivesGivesItHalfASecondAfterTheNextEntry)
{
    EnterScene();
    Profile().Found(S::kCuckoo);
    Post(EVT_BACK);
    Run(0.2);
    LeaveScene();
    Frame(kFrameStep);
    Run(1.0);
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 0) << "leaving cancels it";

    EnterScene();
    EXPECT_FALSE(Visible(kHall, S::kCuckoo));
    EXPECT_FALSE(Enabled(kHall, S::kCuckoo));
    const double t = RunUntilTrue([this] { return HookDeliveries() > 0; }, 1.0);
    EXPECT_NEAR(t, 0.5, 0.03);

    LeaveScene();
    Profile().Found(S::kHookAndString);
    Recorder().Clear();
    EnterScene();
    Run(1.0);
    EXPECT_EQ(HookDeliveries(), 0) << "found already";
}

// --- Ambience ---

TEST_F(cScene31Test, TheRaysTakeTurnsEveryNineSeconds)
{
    EnterScene();
    for (int id : {115, 116, 142, 143})
        EXPECT_FLOAT_EQ(Component(kHall, id)->GetAlpha(), 0.75f) << id;
    EXPECT_EQ(Params(PrivateStep(S::kLightCycle)), std::vector<int>{115});
    std::vector<double> times;
    for (int i = 0; i < 3; ++i)
        times.push_back(RunUntil(PrivateStep(S::kLightCycle), 10.0));
    EXPECT_NEAR(Component(kHall, 115)->GetAlpha(), 0.0f, 1e-3f) << "the first three steps fade out in turn";
    EXPECT_NEAR(Component(kHall, 116)->GetAlpha(), 0.0f, 1e-3f);
    EXPECT_EQ(S::LightCycle().fadingOut, 143) << "the fourth fades the first back in";
    EXPECT_EQ(S::LightCycle().fadingIn, 115);
    Run(6.1);
    EXPECT_NEAR(Component(kHall, 143)->GetAlpha(), 0.0f, 1e-3f);
    EXPECT_NEAR(Component(kHall, 115)->GetAlpha(), 0.75f, 1e-3f);
    int shown = 0;
    for (int id : {115, 116, 142, 143})
        shown += Component(kHall, id)->GetAlpha() > 0.01f;
    EXPECT_EQ(shown, 1);
    times.push_back(RunUntil(PrivateStep(S::kLightCycle), 10.0) + 6.1);
    EXPECT_EQ(Params(PrivateStep(S::kLightCycle)), (std::vector<int>{115, 116, 142, 143, 115}));
    for (double t : times)
        EXPECT_NEAR(t, 9.0, 0.03);
}

TEST_F(cScene31Test, TheLightningFlickersRoundTheFiguresUntilTheyFall)
{
    EnterScene();
    Run(1.2);
    EXPECT_GE(Recorder().Count(PrivateStep(S::kFlicker)), 3 + 3);
    const Vec2 at = *Component(kHall, 130)->GetPosition();
    EXPECT_NEAR(at.y, 0.3466f, 1e-5f);
    EXPECT_NEAR(at.x, -0.4172f, 0.0151f);

    LeaveScene();
    Profile().Bit(kScene, S::kBitCompassPlaced).Found(500019);
    Recorder().Clear();
    EnterScene();
    EXPECT_TRUE(m_scene.AreFiguresFallen());
    const Vec2 cube = Component(kHall, S::kFigureCube)->GetCentre();
    Run(1.0);
    EXPECT_EQ(Recorder().Count(PrivateStep(S::kFlicker)), 3) << "the first posts find the figures fallen";
    EXPECT_FLOAT_EQ(Component(kHall, S::kFigureCube)->GetCentre().x, cube.x) << "no more circling";
    EXPECT_FALSE(Visible(kHall, S::kFigureCube));
}

TEST_F(cScene31Test, TheCubeAndThePlanetBreatheInTurn)
{
    EnterScene();
    iGUIComponent* planet = Component(kHall, S::kPlanet);
    iGUIComponent* cube = Component(kHall, S::kCubeClosed);
    const Vec2 planetAt = *planet->GetPosition();
    const Vec2 cubeAt = *cube->GetPosition();
    EXPECT_EQ(Params(PrivateStep(S::kBreathe)), std::vector<int>{-1});
    Run(2.5);
    EXPECT_NEAR(planet->GetPosition()->y - planetAt.y, -0.015f, 1e-3f) << "the first step lowers the planet";
    EXPECT_NEAR(cube->GetPosition()->y - cubeAt.y, 0.005f, 1e-3f) << "and lifts the cube";
    Run(2.55);
    EXPECT_NEAR(planet->GetPosition()->y, planetAt.y, 1e-3f) << "and back";
    EXPECT_NEAR(cube->GetPosition()->y, cubeAt.y, 1e-3f);
    EXPECT_EQ(Params(PrivateStep(S::kBreathe)), (std::vector<int>{-1, 0, 1}));
}

TEST_F(cScene31Test, TheFirstFigureEndsTheBlinkingForGood)
{
    EnterScene();
    EXPECT_NEAR(RunUntil(PrivateStep(S::kBlink), 2.0), 1.5, 0.03);
    Run(0.15);
    EXPECT_GT(Component(kHall, S::kEyelids)->GetAlpha(), 0.0f);
    const double next = RunUntil(PrivateStep(S::kBlink), 5.0);
    EXPECT_GE(next, 2.5 - 0.15 - 0.03);
    EXPECT_LE(next, 4.5 - 0.15 + 0.03);

    Recorder().Clear();
    Press(S::kFirstFigureWindow);
    EXPECT_TRUE(Bit(S::kBitFirstFigure));
    EXPECT_FALSE(Visible(kHall, S::kEyelids));
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    const CollectibleFound* record = found->Payload<CollectibleFound>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->window, Component(kHall, S::kFirstFigureWindow));
    EXPECT_EQ(record->lift, 30);
    Run(6.0);
    EXPECT_EQ(Recorder().Count(PrivateStep(S::kBlink)), 0);

    LeaveScene();
    Recorder().Clear();
    EnterScene();
    Run(6.0);
    EXPECT_EQ(Recorder().Count(PrivateStep(S::kBlink)), 0) << "also on later visits";
}

TEST_F(cScene31Test, TheSecondFigureIsFoundWithItsOwnLift)
{
    EnterScene();
    Press(S::kSecondFigureWindow);
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 15);
    EXPECT_FALSE(Bit(S::kBitFirstFigure));
}

// --- Restoring from the bits ---

TEST_F(cScene31Test, AnOpenGateLeadsToScene32AndTheSunClockSpotRests)
{
    Profile().Bit(kScene, S::kBitGateOpen);
    EnterScene();
    EXPECT_FALSE(Visible(kHall, S::kGateClosed));
    EXPECT_TRUE(Visible(kHall, S::kGateOpened));
    EXPECT_TRUE(Enabled(kHall, S::kGateSpot));
    EXPECT_EQ(Component(kHall, S::kGateSpot)->GetClickEvent(0.0f, 0.0f), GotoSceneEvent(32));
    EXPECT_FALSE(Enabled(kHall, S::kSunClockSpot));
}

TEST_F(cScene31Test, TheCubeSideFollowsTheSnakeAndThePotion)
{
    Profile().Bit(kScene, S::kBitSnakePlaced);
    EnterScene();
    EXPECT_EQ(m_scene.GetCubeSide(), Component(kHall, S::kCubeBottle));
    EXPECT_TRUE(Visible(kHall, S::kSnakeOnCube));
    EXPECT_FALSE(Visible(kHall, S::kCubeClosed));
    EXPECT_EQ(Recorder().Count(PrivateStep(S::kSnakeClimbs)), 1);
    EXPECT_EQ(Recorder().Last(PrivateStep(S::kSnakeClimbs))->param, 1);
    LeaveScene();

    Profile().Bit(kScene, S::kBitPotionTaken);
    EnterScene();
    EXPECT_EQ(m_scene.GetCubeSide(), Component(kHall, S::kCubeNoBottle));
    EXPECT_TRUE(Visible(kHall, S::kCubeNoBottle));
    EXPECT_FALSE(Visible(kHall, S::kCubeBottle));
    EXPECT_FALSE(Enabled(kHall, S::kCubeSpot));
}

TEST_F(cScene31Test, TheSpyglassInPlaceTurnsTheTelescopeIntoTheWayToScene49)
{
    Profile().Bit(kScene, S::kBitSpyglassPlaced);
    EnterScene();
    iGUIComponent* telescope = Component(kHall, S::kTelescopeSpot);
    EXPECT_EQ(telescope->GetClickEvent(0.0f, 0.0f), GotoSceneEvent(49));
    EXPECT_EQ(telescope->GetEventTag(), -1);
    EXPECT_TRUE(telescope->IsEnabled());
    LeaveScene();
    Profile().Bit(49, 0);
    EnterScene();
    EXPECT_FALSE(Enabled(kHall, S::kTelescopeSpot));
}

TEST_F(cScene31Test, FallenFiguresShowFirefliesAndTheWayToTheRoundUntilThePyramidIsFound)
{
    Profile().Bit(kScene, S::kBitCompassPlaced);
    EnterScene();
    EXPECT_TRUE(Visible(kHall, S::kBrokenFigures));
    EXPECT_TRUE(Enabled(kHall, S::kBrokenFiguresSpot));
    ASSERT_NE(m_scene.GetFireflies(), nullptr);
    EXPECT_EQ(m_scene.GetFireflies()->GetFireflyCount(), 28);
    EXPECT_TRUE(Interest(S::kInterestRound));
    LeaveScene();

    Profile().Found(500019);
    EnterScene();
    EXPECT_FALSE(Visible(kHall, S::kBrokenFigures));
    EXPECT_FALSE(Enabled(kHall, S::kBrokenFiguresSpot));
    EXPECT_EQ(m_scene.GetFireflies(), nullptr);
    EXPECT_FALSE(Interest(S::kInterestRound));
}

TEST_F(cScene31Test, APlacedPlateLeavesTheBookFallenAndATakenBookShowsTheLoweredHand)
{
    Profile().Bit(kScene, S::kBitPlatePlaced);
    EnterScene();
    EXPECT_FALSE(Enabled(kHall, S::kReliefSpot));
    EXPECT_TRUE(Visible(kHall, 135));
    auto* book = dynamic_cast<cAnimatedWindowUV2*>(Component(kHall, S::kFallenBook));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->GetFrameCount(), 1);
    EXPECT_EQ(Recorder().Count(PrivateStep(S::kBookReady)), 1);
    LeaveScene();

    Profile().Bit(kScene, S::kBitBookTaken);
    EnterScene();
    EXPECT_FALSE(Visible(kHall, S::kFallenBook));
    EXPECT_FALSE(Enabled(kHall, S::kFallenBook));
    EXPECT_TRUE(Visible(kHall, 119));
}

// --- Hints ---

TEST_F(cScene31Test, TheCubeCloseUpHintsTheLockThenThePotion)
{
    Profile().Found(S::kCuckoo).Found(S::kMetalSnake);
    EnterScene();
    Front(kCube);
    AskHint();
    ExpectHintAnswer(Recorder(), HintAt(-0.0053f, 0.2624f));
    Profile().Used(S::kMetalSnake);
    AskHint();
    ExpectHintAnswer(Recorder(), HintAt(0.2864f, 0.2022f));
    Profile().Found(S::kFertilityPotion);
    AskHint();
    ExpectHintAnswer(Recorder(), NoHint(kScene));
}

TEST_F(cScene31Test, TheHallHintsInItsOrderAndNothingOnceAllIsDone)
{
    EnterScene();
    AskHint();
    ExpectHintAnswer(Recorder(), HintAt(-0.6007f, 0.0368f));
    Profile().Found(S::kCuckoo).Found(S::kSpyglass).Found(S::kSunClockPiece);
    AskHint();
    ExpectHintAnswer(Recorder(), HintKeptAt(0.4683f, -0.0023f));
    Profile().Found(S::kClockHand1);
    Profile().Used(S::kSpyglass);
    Profile().Bit(49, 0);
    AskHint();
    ExpectHintAnswer(Recorder(), HintKeptAt(0.1992f, 0.1827f));
    Front(kSunClock);
    AskHint();
    ExpectHintAnswer(Recorder(), HintAt(-0.0173f, 0.109f));
    Gui().HideGroup(kSunClock);

    // Everything done.
    for (int item : {S::kMetalSnake, S::kCompass, S::kFormulaPlate, S::kClockHand1, S::kClockHand2})
        Profile().Found(item).Used(item);
    Profile().Found(S::kFertilityPotion).Found(S::kBook).Visited(50).Found(S::kHookAndString);
    Profile().Bit(kScene, S::kBitPlatePlaced).Bit(kScene, S::kBitGateOpen);
    for (int group : {kHall, kCube, kTelescope, kRunes, kSunClock, kRelief}) {
        SCOPED_TRACE(group);
        if (group != kHall)
            Front(group);
        AskHint();
        ExpectHintAnswer(Recorder(), NoHint(kScene));
        if (group != kHall)
            Gui().HideGroup(group);
    }
}

// --- Leaving ---

struct sOtherTarget : CallbackTarget {
    int calls = 0;
    void OnCallback(int) override { ++calls; }
};

// Leaving with every loop running, the hook on its way and the fireflies out: nothing of the
// visit stays pending, another cartridge's callback does, and later visits leave nothing.
TEST_F(cScene31Test, LeavingEndsTheVisitAndOnlyTheVisit)
{
    sOtherTarget other;
    for (int visit = 0; visit < 4; ++visit) {
        SCOPED_TRACE(visit);
        Record().bits = 1u << S::kBitCompassPlaced;
        Profile().Found(S::kCuckoo);
        EnterScene();
        EXPECT_EQ(m_scene.GetBuilderCount(), 6);
        EXPECT_NE(m_scene.GetFireflies(), nullptr);
        Post(EVT_BACK);
        Frame(0.3);
        other.Schedule(0, 1.0f);
        LeaveScene();
        Frame(kFrameStep); // cancelled events leave the queue with its next update
        EXPECT_EQ(m_scene.GetBuilderCount(), 0);
        EXPECT_EQ(m_scene.GetVisitObjectCount(), 0);
        EXPECT_EQ(m_scene.GetFireflies(), nullptr);
        for (int k = 0; k <= 999; ++k)
            ASSERT_FALSE(cEventQueue::Instance().IsPending(PrivateStep(k))) << k;
        for (int group : {kHall, kCube, kTelescope, kRunes, kSunClock, kRelief})
            EXPECT_EQ(Gui().FindGroup(group), nullptr);
        EXPECT_TRUE(cEventQueue::Instance().IsPending(EVT_CALLBACK)) << "another target's callback lives on";
        EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 0);
        Frame(1.05);
        Frame(kFrameStep);
        EXPECT_EQ(other.calls, visit + 1);
        EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 0) << "the hook waits for the next visit";
    }
}

} // namespace
