/*
 * Plays the hall of scene 31 and its five close-ups through the real scene class, driving it with
 * clicks, posted events, a faked pointer and stepped time, then checking windows, record bits, map
 * interests and the events the recorder caught. Most tests set up the profile or record, enter the
 * scene, bring a close-up to the front by hand, act, run time forward and compare; many then leave
 * and enter again to see what is restored. The sun clock's hands and the light cycle are static
 * state of the scene, so the fixture resets them before each test. Two parameterised suites check
 * the parsing of the hands' text and the mapping from pointer to sector without entering the
 * scene. Delays are measured from the previous awaited step, so the waits within a chain add up.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cVFXFireflySwarm.h"
#include "game/scenekit/sceneLeaveSteps.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "game/scenes/scene31/cScene31.h"
#include "game/state/cSceneRecord.h"
#include "platform/os/Mouse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kScene = 31;
// The group without a second number is the hall; numbers 1 to 5 give the close-ups, which exist
// beside the hall from the moment the scene is entered.
constexpr int kHall = SceneGroupId(31);
constexpr int kCube = SceneGroupId(31, 1);
constexpr int kTelescope = SceneGroupId(31, 2);
constexpr int kRunes = SceneGroupId(31, 3);
constexpr int kSunClock = SceneGroupId(31, 4);
constexpr int kRelief = SceneGroupId(31, 5);
using S = cScene31;

// Scene 31 is built in code; the fixture writes its folder's files from the manifest, which
// Init reads through the real loaders.
class cScene31Test : public DataDrivenSceneTest<cScene31> {
protected:
    // The manifest files must be written before a test enters the scene, because Init loads them.
    // A fatal failure here makes gtest skip the test body, so no test runs against an empty
    // folder.
    void SetUp() override
    {
        DataDrivenSceneTest<cScene31>::SetUp();
        ASSERT_GT(WriteManifestFiles("data/scene31/"), 0);
        // Hands and the light cycle are static in the scene class and outlive the scene of one
        // test. Without the reset a test would begin with the hands or rays the previous one left.
        S::Hands() = {};
        S::LightCycle() = {};
        // The two spoken lines are registered up front so that Talking can ask whether one of them
        // is playing.
        Dialogues().Add(S::kCuckooDialogueId);
        Dialogues().Add(S::kFiguresDialogueId);
    }
    void TearDown() override
    {
        // The pointer source is set through a free function rather than on the scene, so it has to
        // be removed here; otherwise the next test would begin with the pointer of this one.
        plat::SetCursorPosSource(nullptr);
        DataDrivenSceneTest<cScene31>::TearDown();
    }
    bool Talking(int dialogue) { return Dialogues().IsPlaying(dialogue); }
    bool Playing(int sound) { return cSoundEngine::Instance().IsSfxPlaying(sound); }

    // The object held and clicked on the spot, then used as the HUD marks it.
    void UseOn(int item, int group, int spot)
    {
        Profile().Found(item).Held(item);
        Click(group, spot);
        Profile().Held(-1);
        if (Recorder().Last(EVT_USE_HELD_ITEM))
            Profile().Used(item);
    }
    // The pointer over a point in world units, as the window reports it.
    void PointerAt(Vec2 p)
    {
        const Vec2 screen = worldToScreen(p);
        const int x = static_cast<int>(std::lround(screen.x));
        const int y = static_cast<int>(std::lround(screen.y));
        plat::SetCursorPosSource([x, y] { return plat::ScreenPoint{x, y}; });
    }
    // A hand's grip pressed, the pointer carried to the point, a frame, then let go.
    void DragHandTo(int grip, Vec2 p, bool release = true)
    {
        iGUIComponent* g = Component(kSunClock, grip);
        // ASSERT in a helper returns from the helper only, so the calling test goes on. When a
        // grip is missing or disabled, this failure comes first and the later ones follow from it.
        ASSERT_NE(g, nullptr);
        ASSERT_TRUE(g->IsEnabled()) << grip;
        Post(g->GetPressEvent(0.0f, 0.0f), g, g->GetEventTag());
        PointerAt(p);
        Frame(kFrameStep);
        if (release)
            Post(EVT_MOUSE_LEFT_UP, nullptr, 0);
    }
    // Rotation and Position dereference the component without a check, so they may be called only
    // while the scene is entered and the id exists in that group.
    float Rotation(int group, int id) { return Component(group, id)->GetRotation(); }
    Vec2 Position(int group, int id) { return *Component(group, id)->GetPosition(); }
    // Input counts as open when the centre of the world lies inside an input rectangle; during the
    // dial's zoom it does not.
    bool InputOpen() { return Gui().IsPointInInputRects(0.0f, 0.0f); }
    const cSpriteRenderEngine& Batch() { return *Gui().GetSpriteBatch(); }
    // The angle of a hand at the sector: 15 degrees clockwise for each mark past the first.
    static float HandAngle(int sector) { return static_cast<float>(sector - 1) * -S::kSectorAngle; }

    bool Interest(int n) { return (Record().map_sceneDiscoveredInterests >> n) & 1; }
    // Collects the params of one event id in the order they were recorded, so a test can compare a
    // whole sequence of steps and not just the latest.
    std::vector<int> Params(int eventId)
    {
        std::vector<int> params;
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == eventId)
                params.push_back(e.param);
        return params;
    }
    // The cuckoo and the other items are collected through the same event, so deliveries of the
    // hook are told apart by the window in data. The comparison needs the hall to be built, as it
    // looks up the live window.
    int HookDeliveries()
    {
        int n = 0;
        for (const sRecordedEvent& e : Recorder().All())
            n += e.id == EVT_COLLECT_ITEM && e.data == Component(kHall, S::kHookAndString);
        return n;
    }
    // The close-up in front, as the HUD puts it there on EVT_OPEN_ZOOM.
    void Front(int group) { Gui().ShowGroup(group, false, false); }
    // Posts the window's own press event with its tag. The two figure windows are tested with a
    // press where other windows get a Click.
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

// Needs no scene fixture: ReadSunClock is static and works on a text and a pair of hands alone.
class cScene31SunClockTextTest : public ::testing::TestWithParam<sSunClockCase> {};

TEST_P(cScene31SunClockTextTest, ReadsTheHandsOrKeepsTheDefaults)
{
    // The hands start as a fresh pair, so a value the text does not supply shows up as the default
    // 8 or 2.
    S::sHands hands;
    S::ReadSunClock(GetParam().text, hands);
    EXPECT_EQ(hands.first, GetParam().first);
    EXPECT_EQ(hands.second, GetParam().second);
}

// The valid range is 1 to 25. A first number that is missing or out of range drops the whole text,
// so "70000|3" gives 8 and 2 although 3 is valid. A bad second number costs only itself:
// "13|65536" gives 13 and 2. A leading space and trailing words are tolerated, and the separator
// need not be a bar, as "5x7" gives 5 and 7.
INSTANTIATE_TEST_SUITE_P(Texts, cScene31SunClockTextTest,
                         ::testing::Values(sSunClockCase{L"13|1", 13, 1}, sSunClockCase{L"", 8, 2},
                                           sSunClockCase{L"abc", 8, 2}, sSunClockCase{L"70000|3", 8, 2},
                                           sSunClockCase{L"5x7", 5, 7}, sSunClockCase{L" 4|65535", 4, 2},
                                           sSunClockCase{L"13|65536", 13, 2}, sSunClockCase{L"13", 13, 2},
                                           sSunClockCase{L"-3|4", 8, 2}, sSunClockCase{L"6|9 and more", 6, 9},
                                           sSunClockCase{L"25|1", 25, 1}, sSunClockCase{L"0|5", 8, 2},
                                           sSunClockCase{L"26|13", 8, 2}, sSunClockCase{L"7|0", 7, 2}));

TEST_F(cScene31Test, TheHandsGoIntoTheRecordAndComeBackOnTheNextVisit)
{
    EnterScene();
    EXPECT_EQ(S::Hands().first, 8);
    EXPECT_EQ(S::Hands().second, 2);
    // Hands that open no gate: entering judges a solved pair.
    S::Hands() = {12, 1};
    m_scene.SaveSunClock();
    EXPECT_EQ(Record().extrainfo, L"12|1");
    LeaveScene();

    // The static hands would survive leaving, so they are set to something else first. Reading 12
    // and 1 afterwards proves that the values came from the record's text.
    S::Hands() = {20, 20};
    EnterScene();
    EXPECT_EQ(S::Hands().first, 12);
    EXPECT_EQ(S::Hands().second, 1);

    LeaveScene();
    Record().extrainfo = L"garbage";
    // With unreadable text the stale pair 20 and 20 must not show through either; entry falls back
    // to the defaults before it reads.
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
    // The cube's spot carries the tag for item targets and a step of this scene as its click
    // event, whereas a spot that leads to another scene carries that scene's goto event.
    EXPECT_EQ(Component(kHall, S::kCubeSpot)->GetEventTag(), kItemTargetTag);
    EXPECT_EQ(Component(kHall, S::kCubeSpot)->GetClickEvent(0.0f, 0.0f), Step(S::kCubeClick));
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, Step(S::kBack));
    EXPECT_EQ(Recorder().Last(EVT_SCENE_STATE_CHANGED)->param, kScene);

    // The three figures circle the centre, a third of a turn apart, at 0.35 rad/s.
    auto angleOf = [this](int id) {
        const Vec2 c = Component(kHall, id)->GetCentre();
        const float dx = c.x - S::kOrbitX;
        const float dy = c.y - S::kOrbitY;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), S::kOrbitRadius, 1e-4f) << id;
        return std::atan2(dx, dy); // the angle a + phase, as sin gives x and cos gives y
    };
    // One frame is run before measuring so that the positions come from the scene's update.
    Frame(kFrameStep);
    const float before = angleOf(S::kFigureCube);
    // 2.0943952 is a third of a full turn and 4.1887903 two thirds. Angles from atan2 jump by a
    // full turn at the border, so the difference is folded with remainder, which brings a match
    // close to 0 wherever the figures happen to be.
    EXPECT_NEAR(std::remainder(angleOf(S::kFigurePyramid) - before - 2.0943952f, 6.2831853f), 0.0f, 1e-3f);
    EXPECT_NEAR(std::remainder(angleOf(S::kFigureIcosahedron) - before - 4.1887903f, 6.2831853f), 0.0f, 1e-3f);
    Run(2.0);
    // 2 seconds at 0.35 rad/s make 0.7 rad. The tolerance of 0.02 rad equals about 0.06 s of
    // motion and leaves room for whole frames.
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

// The second close at 0.3 s must neither restart the wait nor add another one. A restart would
// deliver at 0.9 s and fail the check for 0.6; a second delivery would raise the final count to 2.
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
    // The test marks the hook as found in the HUD's place. From then on a further EVT_BACK finds
    // nothing left to give.
    Profile().Found(S::kHookAndString); // the HUD took it
    Run(1.0);
    Post(EVT_BACK);
    Run(1.0);
    EXPECT_EQ(HookDeliveries(), 1);
}

// The hook's wait belongs to the visit and is cancelled on leaving, but the item is not lost: the
// next entry sees the cuckoo found and the hook not, and delivers it by itself without another
// EVT_BACK.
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

    // With the hook found as well, the same entry must stay quiet. The recorder is cleared because
    // the delivery of the previous visit is still in it.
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
    EXPECT_EQ(Params(Step(S::kLightCycle)), std::vector<int>{115});
    std::vector<double> times;
    // The step for 115 was posted on entry, so these three are 116, 142 and 143. After the loop
    // the step for 143 has just begun, 27 seconds into the visit.
    for (int i = 0; i < 3; ++i)
        times.push_back(RunUntil(Step(S::kLightCycle), 10.0));
    EXPECT_NEAR(Component(kHall, 115)->GetAlpha(), 0.0f, 1e-3f) << "the first three steps fade out in turn";
    EXPECT_NEAR(Component(kHall, 116)->GetAlpha(), 0.0f, 1e-3f);
    EXPECT_EQ(S::LightCycle().fadingOut, 143) << "the fourth fades the first back in";
    EXPECT_EQ(S::LightCycle().fadingIn, 115);
    // The exchange of 143 for 115 is complete after 6.1 s, well inside the 9 s step. From here
    // until the next step 115 is the one ray that shows.
    Run(6.1);
    EXPECT_NEAR(Component(kHall, 143)->GetAlpha(), 0.0f, 1e-3f);
    EXPECT_NEAR(Component(kHall, 115)->GetAlpha(), 0.75f, 1e-3f);
    int shown = 0;
    for (int id : {115, 116, 142, 143})
        shown += Component(kHall, id)->GetAlpha() > 0.01f;
    EXPECT_EQ(shown, 1);
    // 6.1 s of this interval have already passed, so they are added back before it is compared
    // with 9.
    times.push_back(RunUntil(Step(S::kLightCycle), 10.0) + 6.1);
    // The extra parentheses are needed: braces do not protect commas from the preprocessor, and
    // EXPECT_EQ would otherwise see too many arguments.
    EXPECT_EQ(Params(Step(S::kLightCycle)), (std::vector<int>{115, 116, 142, 143, 115}));
    for (double t : times)
        EXPECT_NEAR(t, 9.0, 0.03);
}

// On entry three flickers are posted, and each run of the loop posts further ones while the
// figures still circle. Once they have fallen the three first posts still arrive but schedule
// nothing more, so the count stays at 3.
TEST_F(cScene31Test, TheLightningFlickersRoundTheFiguresUntilTheyFall)
{
    EnterScene();
    Run(1.2);
    EXPECT_GE(Recorder().Count(Step(S::kFlicker)), 3 + 3);
    const Vec2 at = *Component(kHall, 130)->GetPosition();
    EXPECT_NEAR(at.y, 0.3466f, 1e-5f);
    // The flicker moves the window about its place sideways, within 0.015 either way, while its
    // height stays fixed; hence the wide tolerance on x and the tight one on y.
    EXPECT_NEAR(at.x, -0.4172f, 0.0151f);

    LeaveScene();
    // The compass bit makes the figures count as fallen, and the found item 500019 removes the
    // broken ones from view as well, so neither the circling nor the broken figures should show.
    Profile().Bit(kScene, S::kBitCompassPlaced).Found(500019);
    Recorder().Clear();
    EnterScene();
    EXPECT_TRUE(m_scene.AreFiguresFallen());
    const Vec2 cube = Component(kHall, S::kFigureCube)->GetCentre();
    Run(1.0);
    EXPECT_EQ(Recorder().Count(Step(S::kFlicker)), 3) << "the first posts find the figures fallen";
    EXPECT_FLOAT_EQ(Component(kHall, S::kFigureCube)->GetCentre().x, cube.x) << "no more circling";
    EXPECT_FALSE(Visible(kHall, S::kFigureCube));
}

// Planet and cube move in opposite directions and by different amounts: over 2.5 s the planet goes
// down 0.015 while the cube goes up 0.005, and the next 2.5 s bring both home. A step follows
// every 2.5 s, so three have been posted after 5.05 s.
TEST_F(cScene31Test, TheCubeAndThePlanetBreatheInTurn)
{
    EnterScene();
    iGUIComponent* planet = Component(kHall, S::kPlanet);
    iGUIComponent* cube = Component(kHall, S::kCubeClosed);
    const Vec2 planetAt = *planet->GetPosition();
    const Vec2 cubeAt = *cube->GetPosition();
    EXPECT_EQ(Params(Step(S::kBreathe)), std::vector<int>{-1});
    Run(2.5);
    EXPECT_NEAR(planet->GetPosition()->y - planetAt.y, -0.015f, 1e-3f) << "the first step lowers the planet";
    EXPECT_NEAR(cube->GetPosition()->y - cubeAt.y, 0.005f, 1e-3f) << "and lifts the cube";
    Run(2.55);
    EXPECT_NEAR(planet->GetPosition()->y, planetAt.y, 1e-3f) << "and back";
    EXPECT_NEAR(cube->GetPosition()->y, cubeAt.y, 1e-3f);
    EXPECT_EQ(Params(Step(S::kBreathe)), (std::vector<int>{-1, 0, 1}));
}

TEST_F(cScene31Test, TheFirstFigureEndsTheBlinkingForGood)
{
    EnterScene();
    EXPECT_NEAR(RunUntil(Step(S::kBlink), 2.0), 1.5, 0.03);
    Run(0.15);
    EXPECT_GT(Component(kHall, S::kEyelids)->GetAlpha(), 0.0f);
    const double next = RunUntil(Step(S::kBlink), 5.0);
    // The pause between blinks is random between 2.5 and 4.5 s. 0.15 s of it were already spent
    // looking at the eyelids, and 0.03 allows for whole frames.
    EXPECT_GE(next, 2.5 - 0.15 - 0.03);
    EXPECT_LE(next, 4.5 - 0.15 + 0.03);

    Recorder().Clear();
    Press(S::kFirstFigureWindow);
    EXPECT_TRUE(Bit(S::kBitFirstFigure));
    EXPECT_FALSE(Visible(kHall, S::kEyelids));
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    // The event carries a typed record. The pointer is checked before use so that a payload of
    // another type fails the test cleanly instead of being read through null.
    const CollectibleFound* record = found->Payload<CollectibleFound>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->window, Component(kHall, S::kFirstFigureWindow));
    EXPECT_EQ(record->lift, 30);
    // 6 s is longer than the longest pause of 4.5 s, so a blink still scheduled would have shown
    // up.
    Run(6.0);
    EXPECT_EQ(Recorder().Count(Step(S::kBlink)), 0);

    LeaveScene();
    Recorder().Clear();
    EnterScene();
    Run(6.0);
    EXPECT_EQ(Recorder().Count(Step(S::kBlink)), 0) << "also on later visits";
}

TEST_F(cScene31Test, TheSecondFigureIsFoundWithItsOwnLift)
{
    EnterScene();
    Press(S::kSecondFigureWindow);
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 15);
    // The blinking hangs on the first figure's bit, so finding the second figure must leave that
    // bit clear.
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

// The cube has three states, chosen from two bits: closed with neither, open with the bottle once
// the snake is placed, and open without it once the potion is taken. The potion's bit wins, as the
// snake's bit is still set in the second half.
TEST_F(cScene31Test, TheCubeSideFollowsTheSnakeAndThePotion)
{
    Profile().Bit(kScene, S::kBitSnakePlaced);
    EnterScene();
    EXPECT_EQ(m_scene.GetCubeSide(), Component(kHall, S::kCubeBottle));
    EXPECT_TRUE(Visible(kHall, S::kSnakeOnCube));
    EXPECT_FALSE(Visible(kHall, S::kCubeClosed));
    EXPECT_EQ(Recorder().Count(Step(S::kSnakeClimbs)), 1);
    // Param 1 marks the step as a restore from the record; it is posted once on entry and replaces
    // the climb a player would see when placing the snake.
    EXPECT_EQ(Recorder().Last(Step(S::kSnakeClimbs))->param, 1);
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
    // The tag changes with the event: a spot that leads to another scene no longer accepts items,
    // so it must not carry the tag of an item target.
    EXPECT_EQ(telescope->GetEventTag(), -1);
    EXPECT_TRUE(telescope->IsEnabled());
    LeaveScene();
    // Bit 0 of scene 49's own record ends the telescope's use here, although nothing in this
    // scene's record has changed.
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

    // The same compass bit is still set. Finding item 500019 alone puts away the broken figures,
    // their spot, the fireflies and the map interest.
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
    // Component returns the base interface, so a cast is needed to ask for the frames. One frame
    // means that the book is shown lying still and the fall is not played again.
    auto* book = dynamic_cast<cAnimatedWindowUV2*>(Component(kHall, S::kFallenBook));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->GetFrameCount(), 1);
    EXPECT_EQ(Recorder().Count(Step(S::kBookReady)), 1);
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

// Hints are tested as a walk through progress: each change to the profile must move the answer on
// to the next open task. An open close-up is asked for its own hint first, which is why the same
// progress gives a different place once the sun clock is in front.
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
    // Every group must fall silent, not just the hall. Each close-up is hidden again before the
    // next one, so that one close-up at a time is in front.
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

// --- The cube close-up ---

TEST_F(cScene31Test, TheSnakeOpensTheCubeAndAReentryDoesItAtOnceSilently)
{
    // Sound has to be open and its events heard for Playing to give an answer; without this the
    // checks of 484 would say nothing about the scene.
    OpenSound();
    HearSoundEvents();
    EnterScene();
    ASSERT_NE(m_scene.GetSnakePlayer(), nullptr) << "made while the snake is not placed";
    Click(kHall, S::kCubeSpot);
    EXPECT_TRUE(Interest(S::kInterestCube));
    ASSERT_NE(Recorder().Last(EVT_OPEN_ZOOM), nullptr);
    Front(kCube);

    // A wrong item is tried first: it must answer with the lock's hint and leave the bit clear, so
    // that the later success is due to the snake.
    UseOn(S::kCompass, kCube, S::kCubeLock);
    EXPECT_EQ(LastText(), std::wstring(m_scene.Text(L"hint0")));
    EXPECT_FALSE(Bit(S::kBitSnakePlaced));

    struct sPieceCase {
        int id;
        float angle;
        float distance;
        float scale;
    };
    // Each piece slides by distance along angle, in radians, while its size goes to scale times
    // the original. Piece 207 has an angle of 165 degrees and a distance of 0.085, so it moves by
    // about -0.082 in x and 0.022 in y and shrinks to 0.87 of its size.
    const sPieceCase pieces[] = {{207, 2.8797932f, 0.085f, 0.87f},
                                 {208, 1.3089969f, 0.115f, 0.92f},
                                 {209, 4.4505897f, 0.1f, 1.04f},
                                 {210, 5.941386f, 0.105f, 1.04f}};
    std::vector<Vec2> sizes;
    for (const sPieceCase& p : pieces)
        sizes.push_back(*Component(kCube, p.id)->GetSize());
    Recorder().Clear();
    UseOn(S::kMetalSnake, kCube, S::kCubeLock);
    EXPECT_TRUE(Bit(S::kBitSnakePlaced));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_TRUE(Playing(484));
    EXPECT_FALSE(Enabled(kCube, S::kCubeLock));
    EXPECT_TRUE(Visible(kHall, S::kSnakeOnCube));
    EXPECT_EQ(m_scene.GetCubeSide(), Component(kHall, S::kCubeBottle));
    EXPECT_FALSE(m_scene.IsBreathing()) << "the cube stands still while it opens";
    Run(1.05);
    EXPECT_NEAR(Alpha(kCube, S::kSnakeVideo), 1.0f, 1e-4f) << "the climb fades in";
    EXPECT_FALSE(Enabled(kCube, S::kFertilityPotion));

    // The pieces start sliding when the lights are out, 2.5 s after the snake.
    ASSERT_GE(RunUntil(Step(S::kPiecesSlide), 2.0), 0.0);
    EXPECT_NEAR(Alpha(kCube, S::kCubeLights), 0.0f, 1e-4f);
    EXPECT_NEAR(Alpha(kCube, S::kLockLight), 0.0f, 1e-4f);
    std::vector<Vec2> starts;
    for (const sPieceCase& p : pieces)
        starts.push_back(Position(kCube, p.id));
    // The slide takes 1.5 s after the 2.5 s of the climb and the fading lights, so the potion
    // becomes available about 4 s after the snake is placed.
    const double ready = RunUntil(Step(S::kPotionReady), 2.0);
    EXPECT_NEAR(ready, 1.5, 0.03);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(pieces[i].id);
        EXPECT_NEAR(Position(kCube, pieces[i].id).x - starts[i].x, pieces[i].distance * std::cos(pieces[i].angle),
                    2e-3f);
        EXPECT_NEAR(Position(kCube, pieces[i].id).y - starts[i].y, pieces[i].distance * std::sin(pieces[i].angle),
                    2e-3f);
        EXPECT_NEAR(Component(kCube, pieces[i].id)->GetSize()->x, sizes[i].x * pieces[i].scale, 1e-4f);
    }
    EXPECT_TRUE(Enabled(kCube, S::kFertilityPotion));
    EXPECT_TRUE(m_scene.IsBreathing()) << "and breathes again";
    EXPECT_TRUE(Talking(S::kCuckooDialogueId));
    ASSERT_NE(Recorder().Last(EVT_DIALOG_AVATAR), nullptr);
    EXPECT_EQ(Recorder().Last(EVT_DIALOG_AVATAR)->param, S::kCuckooDialogueId);
    const Vec2 opened = Position(kCube, 207);
    Run(0.5);
    LeaveScene();
    Frame(kFrameStep);
    EXPECT_FALSE(Talking(S::kCuckooDialogueId)) << "leaving ends the words";

    // The next visit: the cube opens inside Start, without the climb, its sound or the words.
    Recorder().Clear();
    EnterScene();
    // The player of the climb is made only for a visit that can still show it. Later visits have
    // neither the player, nor its window, nor the dialogue component, so code that runs each frame
    // has to cope with their absence.
    EXPECT_EQ(m_scene.GetSnakePlayer(), nullptr);
    EXPECT_EQ(Component(kCube, S::kSnakeVideo), nullptr);
    EXPECT_EQ(Component(kHall, S::kCuckooDialogueId), nullptr);
    EXPECT_TRUE(Visible(kCube, S::kSnakeStill));
    EXPECT_FALSE(Enabled(kCube, S::kCubeLock));
    EXPECT_TRUE(Enabled(kCube, S::kFertilityPotion));
    EXPECT_NEAR(Alpha(kCube, S::kCubeLights), 0.0f, 1e-4f);
    EXPECT_NEAR(Position(kCube, 207).x, opened.x, 0.02f) << "the pieces are apart already";
    EXPECT_FALSE(Playing(484));
    EXPECT_EQ(Recorder().Count(Step(S::kCuckooDialogue)), 0);
    // Update runs on with no player of the last visit to reach.
    Run(1.0);
    EXPECT_FALSE(Talking(S::kCuckooDialogueId));
}

TEST_F(cScene31Test, TakingThePotionClosesTheCubeAndPointsTheMapOn)
{
    Profile().Bit(kScene, S::kBitSnakePlaced).Visited(44);
    // Makes sure that scene 44 counts as visited beforehand; only then does the check that taking
    // the potion clears it prove anything.
    ASSERT_TRUE(Profile().Get().GetSceneRecord(44).visited);
    EnterScene();
    Front(kCube);
    Recorder().Clear();
    Click(kCube, S::kFertilityPotion);
    EXPECT_TRUE(Bit(S::kBitPotionTaken));
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Component(kCube, S::kFertilityPotion));
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    EXPECT_FALSE(Profile().Get().GetSceneRecord(44).visited);
    // Bit 0 of scene 22's interests lights up in return, so the map points to 44 as unvisited and
    // to 22 as having something to do.
    EXPECT_TRUE(Profile().Get().GetSceneRecord(22).map_sceneDiscoveredInterests & 1);
    EXPECT_FALSE(Enabled(kHall, S::kCubeSpot));
    EXPECT_FALSE(Interest(S::kInterestCube));
    EXPECT_EQ(m_scene.GetCubeSide(), Component(kHall, S::kCubeNoBottle));
    EXPECT_FALSE(Visible(kHall, S::kCubeBottle));
}

// --- The telescope ---

TEST_F(cScene31Test, TheSpyglassLeadsToScene49ASecondLaterAndTheEyepieceLeadsThereOnReturn)
{
    EnterScene();
    Click(kHall, S::kTelescopeSpot);
    EXPECT_TRUE(Interest(S::kInterestTelescope));
    Front(kTelescope);
    UseOn(S::kCompass, kTelescope, S::kEyepiece);
    EXPECT_EQ(LastText(), std::wstring(m_scene.Text(L"hint1")));
    UseOn(S::kSpyglass, kTelescope, S::kEyepiece);
    EXPECT_TRUE(Bit(S::kBitSpyglassPlaced));
    EXPECT_TRUE(Visible(kTelescope, S::kSmallTelescope));
    EXPECT_TRUE(Visible(kHall, S::kHallTelescope));
    EXPECT_FALSE(Enabled(kTelescope, S::kEyepiece));
    // While the second runs before the jump, neither the eyepiece nor the way through may be
    // clicked, or the player could set off twice.
    EXPECT_FALSE(Enabled(kTelescope, S::kLookThrough));
    EXPECT_NEAR(RunUntil(GotoSceneEvent(49), 2.0), 1.0, 0.03);
    LeaveScene();

    EnterScene();
    EXPECT_TRUE(Visible(kTelescope, S::kSmallTelescope));
    EXPECT_TRUE(Enabled(kTelescope, S::kLookThrough));
    EXPECT_EQ(Component(kTelescope, S::kLookThrough)->GetClickEvent(0.0f, 0.0f), GotoSceneEvent(49));
    EXPECT_EQ(Component(kHall, S::kTelescopeSpot)->GetClickEvent(0.0f, 0.0f), GotoSceneEvent(49));
    Recorder().Clear();
    // 1.5 s is longer than the 1 s delay of the first time, so a jump posted again by the restored
    // bit would be seen.
    Run(1.5);
    EXPECT_EQ(Recorder().Count(GotoSceneEvent(49)), 0) << "a return does not travel by itself";
}

// --- The runes and the figures ---

TEST_F(cScene31Test, TheCompassLightsTheRunesAndTheFiguresFallOnce)
{
    EnterScene();
    // The spot is clicked twice on purpose: opening the close-up again must not start a second
    // pulse.
    Click(kHall, S::kRunesSpot);
    Click(kHall, S::kRunesSpot);
    EXPECT_EQ(Recorder().Count(Step(S::kSideLightPulse)), 1) << "one pulse a visit";
    Front(kRunes);
    UseOn(S::kFormulaPlate, kRunes, S::kCompassSlot);
    EXPECT_EQ(LastText(), std::wstring(m_scene.Text(L"hint3")));
    Recorder().Clear();
    UseOn(S::kCompass, kRunes, S::kCompassSlot);
    EXPECT_TRUE(Bit(S::kBitCompassPlaced));
    EXPECT_TRUE(Visible(kRunes, S::kRunesCompass));
    EXPECT_TRUE(Visible(kHall, S::kHallCompass));
    EXPECT_FALSE(Enabled(kRunes, S::kCompassSlot));
    // The chain measured from the compass: second light at 1.0 s, third at 1.5, close-up closed at
    // 3.0, figures falling at 3.5 and fireflies at 5.2. Each wait below is counted from the step
    // before it.
    EXPECT_NEAR(RunUntil(Step(S::kSecondLight), 2.0), 1.0, 0.03);
    EXPECT_NEAR(RunUntil(Step(S::kThirdLight), 2.0), 0.5, 0.03);
    EXPECT_NEAR(RunUntil(Step(S::kRunesClose), 2.0), 1.5, 0.03);
    for (int id : {S::kRunesLight1, S::kRunesLight2, S::kRunesLight3})
        EXPECT_NEAR(Alpha(kRunes, id), 0.9f, 1e-3f) << id;
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1) << "the close-up closes";
    EXPECT_TRUE(Enabled(kHall, S::kRunesSpot)) << "the piece still lies there";
    EXPECT_FALSE(m_scene.AreFiguresFallen());

    EXPECT_NEAR(RunUntil(Step(S::kFiguresFall), 1.0), 0.5, 0.03);
    EXPECT_TRUE(m_scene.AreFiguresFallen());
    EXPECT_TRUE(Visible(kHall, S::kFallingFigures));
    EXPECT_FALSE(Visible(kHall, S::kFigureCube));
    EXPECT_NEAR(RunUntil(Step(S::kFirefliesGather), 2.0), 1.7, 0.03);
    ASSERT_NE(m_scene.GetFireflies(), nullptr);
    EXPECT_TRUE(Enabled(kHall, S::kBrokenFiguresSpot));
    EXPECT_EQ(Component(kHall, S::kBrokenFiguresSpot)->GetClickEvent(0.0f, 0.0f), GotoSceneEvent(50));
    // The words start with the frame after the fireflies, not in the same step, so one frame is
    // run before asking.
    Frame(kFrameStep);
    EXPECT_TRUE(Talking(S::kFiguresDialogueId));
    EXPECT_EQ(Recorder().Last(EVT_DIALOG_AVATAR)->param, S::kFiguresDialogueId);
    LeaveScene();

    // Later visits: the broken figures with their fireflies, the runes lit, no fall, no words.
    Recorder().Clear();
    EnterScene();
    EXPECT_EQ(Component(kHall, S::kFiguresDialogueId), nullptr);
    EXPECT_TRUE(Visible(kHall, S::kBrokenFigures));
    EXPECT_TRUE(Enabled(kHall, S::kBrokenFiguresSpot));
    EXPECT_NE(m_scene.GetFireflies(), nullptr);
    EXPECT_TRUE(Visible(kRunes, S::kRunesCompass));
    EXPECT_NEAR(Alpha(kRunes, S::kRunesLight3), 0.9f, 1e-4f);
    Run(3.0);
    EXPECT_EQ(Recorder().Count(Step(S::kFiguresFall)), 0);
    EXPECT_FALSE(Visible(kHall, S::kFallingFigures));
}

// The runes' close-up has two tasks, the piece and the compass. Whichever comes second retires the
// hall's spot and its interest; the piece does so at once, the compass after its lights.
TEST_F(cScene31Test, ThePieceTakenFirstKeepsTheRunesOpenAndAfterTheCompassClosesThem)
{
    EnterScene();
    Click(kHall, S::kRunesSpot);
    Front(kRunes);
    Recorder().Clear();
    Click(kRunes, S::kSunClockPiece);
    EXPECT_TRUE(Bit(S::kBitPieceTaken));
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kRunes, S::kSunClockPiece));
    EXPECT_FALSE(Visible(kRunes, S::kSunClockPiece));
    // The piece alone must not close the close-up, because the compass slot still waits for its
    // item.
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 0);
    EXPECT_TRUE(Enabled(kHall, S::kRunesSpot));
    Profile().Found(S::kSunClockPiece);
    UseOn(S::kCompass, kRunes, S::kCompassSlot);
    ASSERT_GE(RunUntil(Step(S::kRunesClose), 4.0), 0.0);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    EXPECT_FALSE(Enabled(kHall, S::kRunesSpot));
    EXPECT_FALSE(Interest(S::kInterestRunes));
    LeaveScene();

    // The other order: the compass first, then the piece closes the close-up at once.
    Record().bits = 1u << S::kBitCompassPlaced;
    EnterScene();
    EXPECT_TRUE(Enabled(kHall, S::kRunesSpot));
    Click(kHall, S::kRunesSpot);
    Front(kRunes);
    Recorder().Clear();
    Click(kRunes, S::kSunClockPiece);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    EXPECT_FALSE(Enabled(kHall, S::kRunesSpot));
    EXPECT_FALSE(Interest(S::kInterestRunes));
}

// --- The relief and the book ---

TEST_F(cScene31Test, ThePlateShowsTheTabletAndTheFallenBookIsTaken)
{
    EnterScene();
    Click(kHall, S::kReliefSpot);
    EXPECT_TRUE(Interest(S::kInterestRelief));
    Front(kRelief);
    UseOn(S::kCompass, kRelief, S::kForm);
    EXPECT_EQ(LastText(), std::wstring(m_scene.Text(L"hint2")));
    Recorder().Clear();
    UseOn(S::kFormulaPlate, kRelief, S::kForm);
    EXPECT_TRUE(Bit(S::kBitPlatePlaced));
    EXPECT_TRUE(Visible(kHall, S::kTablet));
    EXPECT_TRUE(Visible(kRelief, S::kFormStone));
    EXPECT_FALSE(Enabled(kHall, S::kReliefSpot));
    EXPECT_FALSE(Interest(S::kInterestRelief));
    // Measured from the plate: the close-up closes at 0.4 s, the book starts to fall at 0.6 and
    // can be taken at 2.1. Its window stays disabled during the fall.
    EXPECT_NEAR(RunUntil(EVT_ZOOM_CLOSE, 1.0), 0.4, 0.03);
    EXPECT_NEAR(Alpha(kRelief, S::kFormStone), 1.0f, 1e-4f);
    EXPECT_NEAR(RunUntil(Step(S::kBookFalls), 1.0), 0.2, 0.03);
    EXPECT_FALSE(Enabled(kHall, S::kFallenBook));
    EXPECT_NEAR(RunUntil(Step(S::kBookReady), 2.0), 1.5, 0.03);
    EXPECT_TRUE(Enabled(kHall, S::kFallenBook));

    Click(kHall, S::kFallenBook);
    EXPECT_TRUE(Bit(S::kBitBookTaken));
    // The window clicked is the fallen book, but the one handed over as the item is another,
    // kBook.
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kHall, S::kBook));
    EXPECT_FALSE(Visible(kHall, S::kFallenBook));
    EXPECT_TRUE(Visible(kHall, S::kLoweredHand));
}

// The player closes at 0.2 s, before the scene would at 0.4. The scene's own close must then be
// dropped, or it could shut a close-up opened in the meantime, while the book's steps run on as
// usual.
TEST_F(cScene31Test, ClosingTheReliefByHandBeforeTheSceneDoesMakesNoSecondClose)
{
    EnterScene();
    Click(kHall, S::kReliefSpot);
    Front(kRelief);
    UseOn(S::kFormulaPlate, kRelief, S::kForm);
    Run(0.2);
    // Cleared before the manual close, so that the count of 1 is exactly that close and a second
    // one would come from the scene.
    Recorder().Clear();
    Post(EVT_ZOOM_CLOSE);
    Run(2.0);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    EXPECT_EQ(Recorder().Count(Step(S::kBookReady)), 1) << "the book falls all the same";
}

// --- The sun clock ---

struct sSectorCase {
    const char* where;
    Vec2 offset;
    int sector;
};

class cScene31SectorTest : public ::testing::TestWithParam<sSectorCase> {};

// The point is given relative to the dial's centre, since only the direction from there decides
// the sector.
TEST_P(cScene31SectorTest, ThePointerNamesItsSector)
{
    const Vec2 p{S::kDialCentre.x + GetParam().offset.x, S::kDialCentre.y + GetParam().offset.y};
    EXPECT_EQ(S::SectorOf(p), GetParam().sector) << GetParam().where;
}

// Sectors run clockwise from straight up at 15 degrees each: right is 90 / 15 + 1 = 7, down is 13
// and left is 19. Just before a full turn there is an extra one, 25: a point 1.7 degrees left of
// up gives 25, while 5.7 degrees left still gives 24.
INSTANTIATE_TEST_SUITE_P(Dial, cScene31SectorTest,
                         ::testing::Values(sSectorCase{"up", {0.0f, 0.1f}, 1}, sSectorCase{"right", {0.1f, 0.0f}, 7},
                                           sSectorCase{"down", {0.0f, -0.1f}, 13},
                                           sSectorCase{"left", {-0.1f, 0.0f}, 19},
                                           sSectorCase{"just left of up", {-0.003f, 0.1f}, 25},
                                           sSectorCase{"further left of up", {-0.01f, 0.1f}, 24},
                                           sSectorCase{"just right of up", {0.01f, 0.1f}, 1}));

TEST_F(cScene31Test, TheFirstOpeningZoomsInOnTheDialWithInputShut)
{
    EnterScene();
    Click(kHall, S::kSunClockSpot);
    EXPECT_TRUE(Interest(S::kInterestSunClock));
    EXPECT_TRUE(Bit(S::kBitZoomShown));
    EXPECT_EQ(Recorder().Last(EVT_OPEN_ZOOM)->Payload<ZoomRequest>()->groupId, kSunClock);
    Front(kSunClock);
    // The zoom waits 0.25 s after the click and then shuts input. The close-up is brought to the
    // front by the test in the meantime, as the HUD would do on EVT_OPEN_ZOOM.
    EXPECT_NEAR(RunUntil(Step(S::kZoomInStart), 1.0), 0.25, 0.03);
    EXPECT_FALSE(InputOpen());
    EXPECT_FALSE(Enabled(kSunClock, S::kHandSlots));
    EXPECT_TRUE(m_scene.IsZoomRunning());
    Run(1.5);
    EXPECT_EQ(Batch().GetLayerTransformFirst(), S::kDialLayer);
    // kZoomedIn is smaller than 1, so a value strictly between the two shows a zoom halfway on its
    // way in.
    EXPECT_LT(Batch().GetLayerTransformZoom(), 1.0f);
    EXPECT_GT(Batch().GetLayerTransformZoom(), S::kZoomedIn);
    EXPECT_FALSE(InputOpen());
    const double back = RunUntil(Step(S::kZoomInputBack), 3.0);
    // 1.5 s of the zoom have passed before this wait, so both parts together must make 3.
    EXPECT_NEAR(1.5 + back, 3.0, 0.03) << "input waits for the whole zoom";
    EXPECT_TRUE(InputOpen());
    EXPECT_TRUE(Enabled(kSunClock, S::kHandSlots));
    // The input returns slightly before the last step of the zoom has settled, so a short run is
    // needed before the final values are compared.
    Run(0.2);
    EXPECT_FALSE(m_scene.IsZoomRunning());
    const Vec2 offset = pixelSizeToWorld(S::kZoomedInX, S::kZoomedInY);
    EXPECT_EQ(Batch().GetLayerTransformFirst(), S::kDialLayer);
    // First and last layer are the same, so the transform touches the dial's layer alone and the
    // rest of the batch stays as it is.
    EXPECT_EQ(Batch().GetLayerTransformLast(), S::kDialLayer);
    EXPECT_FLOAT_EQ(Batch().GetLayerTransformZoom(), S::kZoomedIn);
    EXPECT_NEAR(Batch().GetLayerTransformOffset().x, offset.x, 1e-6f);
    EXPECT_NEAR(Batch().GetLayerTransformOffset().y, offset.y, 1e-6f);
    Gui().HideGroup(kSunClock);
    Recorder().Clear();
    Click(kHall, S::kSunClockSpot);
    Run(0.5);
    EXPECT_EQ(Recorder().Count(Step(S::kZoomInStart)), 0) << "once a visit";
    LeaveScene();
    // The transform belongs to the shared sprite batch, not to the scene. Leaving must reset it,
    // or the next scene would be drawn with one layer enlarged.
    EXPECT_TRUE(sceneLeave::IsNeutral(Batch()));

    // Later visits replay it in a tenth of a second.
    Recorder().Clear();
    EnterScene();
    ASSERT_GE(RunUntil(Step(S::kZoomInStart), 0.1), 0.0);
    EXPECT_FALSE(InputOpen());
    EXPECT_NEAR(RunUntil(Step(S::kZoomInputBack), 1.0), 0.1, 0.03);
    EXPECT_TRUE(InputOpen());
    EXPECT_FLOAT_EQ(Batch().GetLayerTransformZoom(), S::kZoomedIn);
}

// The zoom starts 0.25 s after the click and lasts 3 s, so leaving at 1.0 s is in the middle of
// it. The asserts confirm that state, because a zoom not yet begun would make the checks after
// leaving pass for nothing.
TEST_F(cScene31Test, LeavingDuringTheZoomReopensInputAndPutsTheDialBack)
{
    EnterScene();
    Click(kHall, S::kSunClockSpot);
    Run(1.0);
    ASSERT_FALSE(InputOpen());
    ASSERT_FALSE(sceneLeave::IsNeutral(Batch()));
    LeaveScene();
    Frame(kFrameStep);
    EXPECT_TRUE(InputOpen());
    EXPECT_TRUE(sceneLeave::IsNeutral(Batch()));
    EXPECT_FALSE(m_scene.IsZoomRunning());
    // 3 s covers the 2.25 s that the zoom had left, so any step still queued would show its effect
    // by now.
    Run(3.0);
    EXPECT_TRUE(InputOpen());
    EXPECT_TRUE(sceneLeave::IsNeutral(Batch())) << "no step of the zoom is left to move it";
}

TEST_F(cScene31Test, TheHandsGoIntoTheirSlotsAtTheirSectorsAndStartTheClock)
{
    OpenSound();
    HearSoundEvents();
    Record().bits = 1u << S::kBitZoomShown;
    EnterScene();
    // With the zoom already shown in the record, entry replays it in a tenth of a second with
    // input shut. 0.3 s lets that finish before the slots are used; other sun clock tests wait for
    // the same reason.
    Run(0.3);
    Front(kSunClock);
    UseOn(S::kCompass, kSunClock, S::kHandSlots);
    EXPECT_EQ(LastText(), std::wstring(m_scene.Text(L"hint4")));
    // The second hand goes in first to show that the order is free. The hint for a wrong item
    // changes from hint4 with both slots empty to hint5 with one filled.
    UseOn(S::kClockHand2, kSunClock, S::kHandSlots);
    EXPECT_TRUE(Bit(S::kBitSecondHand));
    EXPECT_TRUE(Playing(480));
    EXPECT_TRUE(Visible(kSunClock, S::kSecondHandWindow));
    // A hand's shadow is the window with the id just below it and must appear together with the
    // hand.
    EXPECT_TRUE(Visible(kSunClock, S::kSecondHandWindow - 1)) << "its shadow";
    EXPECT_FALSE(Visible(kSunClock, S::kFirstHandWindow));
    EXPECT_NEAR(Rotation(kSunClock, S::kSecondHandWindow), HandAngle(2), 1e-5f);
    EXPECT_TRUE(Enabled(kSunClock, S::kHandSlots)) << "the other slot waits";
    UseOn(S::kCompass, kSunClock, S::kHandSlots);
    EXPECT_EQ(LastText(), std::wstring(m_scene.Text(L"hint5")));

    // Cleared so that the wheel turns counted below are those started by the second hand to go in,
    // which sets the clock running.
    Recorder().Clear();
    UseOn(S::kClockHand1, kSunClock, S::kHandSlots);
    EXPECT_TRUE(Bit(S::kBitFirstHand));
    EXPECT_TRUE(Playing(481));
    EXPECT_NEAR(Rotation(kSunClock, S::kFirstHandWindow), HandAngle(8), 1e-5f);
    EXPECT_NEAR(Rotation(kSunClock, S::kFirstGrip), HandAngle(8), 1e-5f);
    EXPECT_FALSE(Enabled(kSunClock, S::kHandSlots));
    EXPECT_TRUE(Visible(kSunClock, S::kBeam));
    EXPECT_FALSE(Enabled(kSunClock, S::kFirstGrip));
    // The grips stay disabled until the beam has come up, roughly 2.5 to 2.8 s after both hands
    // are in. Dragging is therefore impossible while the clock is still starting.
    const double grips = RunUntilTrue([this] { return Enabled(kSunClock, S::kFirstGrip); }, 4.0);
    EXPECT_GE(grips, 2.45);
    EXPECT_LE(grips, 2.85);
    EXPECT_TRUE(Enabled(kSunClock, S::kSecondGrip));
    EXPECT_NEAR(Alpha(kSunClock, S::kBeam), 1.0f, 1e-4f);
    EXPECT_GE(Recorder().Count(Step(S::kWheel502Turn)), 2) << "the small wheel turns every 1.5 s";
    EXPECT_EQ(Recorder().Count(Step(S::kWheel501Turn)), 1);
    LeaveScene();

    // A later visit shows both hands where they stood, the beam on and the grips free.
    EnterScene();
    // One frame is enough on a later visit: the beam is fully lit and the grips are free without
    // the start-up.
    Frame(kFrameStep);
    EXPECT_TRUE(Visible(kSunClock, S::kFirstHandWindow));
    EXPECT_TRUE(Visible(kSunClock, S::kSecondHandWindow));
    EXPECT_NEAR(Rotation(kSunClock, S::kFirstHandWindow), HandAngle(8), 1e-5f);
    EXPECT_TRUE(Enabled(kSunClock, S::kFirstGrip));
    EXPECT_FLOAT_EQ(Alpha(kSunClock, S::kBeam), 1.0f);
}

TEST_F(cScene31Test, DraggingTheHandsToOneAndThirteenOpensTheGate)
{
    OpenSound();
    HearSoundEvents();
    // Starting from the bits skips placing the hands and leaves them at their defaults 8 and 2,
    // with the quick replay of the zoom.
    Record().bits = (1u << S::kBitFirstHand) | (1u << S::kBitSecondHand) | (1u << S::kBitZoomShown);
    EnterScene();
    Run(0.3);
    Front(kSunClock);
    ASSERT_TRUE(Enabled(kSunClock, S::kFirstGrip));
    const Vec2 down{0.0f, -0.1f};
    // The point lies 0.005 right of up so that rounding to a pixel cannot carry it over to the
    // left, where it would be sector 25. The point on the left is 0.003 away for the same reason.
    const Vec2 up{0.005f, 0.1f}; // a pixel of the pointer is 0.0015 across
    const Vec2 justLeftOfUp{-0.003f, 0.1f};
    auto at = [](Vec2 d) { return Vec2{S::kDialCentre.x + d.x, S::kDialCentre.y + d.y}; };

    // The first hand to 13: the text follows every sector, letting go without a win comments.
    Recorder().Clear();
    // Not released yet: the hand must turn, be saved and block the other grip while it is still
    // held.
    DragHandTo(S::kFirstGrip, at(down), false);
    EXPECT_TRUE(m_scene.IsDragging());
    EXPECT_FALSE(Enabled(kSunClock, S::kSecondGrip));
    EXPECT_EQ(S::Hands().first, 13);
    EXPECT_EQ(Record().extrainfo, L"13|2");
    EXPECT_NEAR(Rotation(kSunClock, S::kFirstHandWindow), HandAngle(13), 1e-5f);
    EXPECT_TRUE(Playing(482)) << "a tick while the close-up shows";
    // The saved text follows the pointer with each sector, so passing over 7 on the way back to 13
    // writes "7|2" first. Leaving at any moment therefore keeps the hand where it was last seen.
    PointerAt(at({0.1f, 0.0f}));
    Frame(kFrameStep);
    EXPECT_EQ(Record().extrainfo, L"7|2");
    PointerAt(at(down));
    Frame(kFrameStep);
    Post(EVT_MOUSE_LEFT_UP, nullptr, 0);
    EXPECT_FALSE(m_scene.IsDragging());
    EXPECT_EQ(LastText(), std::wstring(m_scene.Text(L"hint6")));
    EXPECT_TRUE(Enabled(kSunClock, S::kFirstGrip));
    EXPECT_TRUE(Enabled(kSunClock, S::kSecondGrip));

    // 25 is not 1.
    DragHandTo(S::kSecondGrip, at(justLeftOfUp));
    // 25 is drawn at -360 degrees and looks like 1, yet the gate compares the numbers and stays
    // shut.
    EXPECT_EQ(S::Hands().second, 25);
    EXPECT_FALSE(Bit(S::kBitGateOpen));

    Recorder().Clear();
    // Still held when the gate opens: the pair is judged during the drag, not on letting go. The
    // mouse-up that follows must then be ignored and bring no comment.
    DragHandTo(S::kSecondGrip, at(up), false);
    EXPECT_EQ(S::Hands().second, 1);
    EXPECT_EQ(Record().extrainfo, L"13|1");
    EXPECT_TRUE(Bit(S::kBitGateOpen));
    EXPECT_TRUE(Playing(483));
    EXPECT_TRUE(Profile().Get().GetSceneRecord(32).IsOnMap());
    EXPECT_TRUE(Profile().Get().GetSceneRecord(33).IsOnMap());
    EXPECT_FALSE(Enabled(kHall, S::kSunClockSpot));
    EXPECT_FALSE(Interest(S::kInterestSunClock));
    Post(EVT_MOUSE_LEFT_UP, nullptr, 0);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0) << "no comment after the win";
    EXPECT_FALSE(Enabled(kSunClock, S::kFirstGrip));
    EXPECT_NEAR(RunUntil(EVT_ZOOM_CLOSE, 2.0), 1.0, 0.03);
    Gui().HideGroup(kSunClock);
    // The close-up closes 1 s after the win, and the gate's spot is enabled at 2.2 s in all, once
    // the closed picture has faded out and the open one in.
    const double gate = RunUntilTrue([this] { return Enabled(kHall, S::kGateSpot); }, 3.0);
    EXPECT_NEAR(1.0 + gate, 2.2, 0.04);
    EXPECT_NEAR(Alpha(kHall, S::kGateClosed), 0.0f, 1e-3f);
    EXPECT_NEAR(Alpha(kHall, S::kGateOpened), 1.0f, 1e-3f);
    EXPECT_TRUE(Visible(kHall, S::kGateOpened));
    EXPECT_EQ(Component(kHall, S::kGateSpot)->GetClickEvent(0.0f, 0.0f), GotoSceneEvent(32));
    LeaveScene();

    // The other order wins too, restored from the text of a saved game.
    Record().bits = (1u << S::kBitFirstHand) | (1u << S::kBitSecondHand) | (1u << S::kBitZoomShown);
    // 1 and 20 is no solution, so entry leaves the gate shut, and the win comes from the drag to
    // 13. Together with the first part this covers 13 and 1 as well as 1 and 13.
    Record().extrainfo = L"1|20";
    EnterScene();
    Run(0.3);
    Front(kSunClock);
    EXPECT_NEAR(Rotation(kSunClock, S::kFirstHandWindow), HandAngle(1), 1e-5f);
    DragHandTo(S::kSecondGrip, at(down));
    EXPECT_TRUE(Bit(S::kBitGateOpen));
}

// Checks from outside read the sun clock through its lifecycle: in front while its close-up is
// open (no puzzle mode tells), its board the slots and the grips, the record's text, solved with
// the gate open. A drag is a run; a close lets go of the hand, which then no longer turns with
// the pointer behind the closed close-up.
TEST_F(cScene31Test, TheSunClockIsReadThroughItsLifecycleAndAClosedCloseUpLetsGoOfTheHand)
{
    const cPuzzleLifecycle& puzzle = m_scene.PuzzleLifecycle();
    Record().bits = (1u << S::kBitFirstHand) | (1u << S::kBitSecondHand) | (1u << S::kBitZoomShown);
    EnterScene();
    // Even with the replayed zoom finished, the lifecycle must not report the puzzle as shown
    // until its close-up is in front.
    Run(0.3);
    EXPECT_TRUE(puzzle.HasPuzzle());
    EXPECT_FALSE(puzzle.IsShown());
    Front(kSunClock);
    EXPECT_TRUE(puzzle.IsShown());
    EXPECT_FALSE(puzzle.IsSolved());
    std::vector<iGUIComponent*> board;
    puzzle.GetBoard(board);
    EXPECT_EQ(board, (std::vector<iGUIComponent*>{Component(kSunClock, S::kHandSlots),
                                                  Component(kSunClock, S::kFirstGrip),
                                                  Component(kSunClock, S::kSecondGrip)}));
    EXPECT_FALSE(puzzle.IsStuck(false));
    EXPECT_EQ(puzzle.GetSavedLayoutText(), Record().extrainfo);

    auto at = [](Vec2 d) { return Vec2{S::kDialCentre.x + d.x, S::kDialCentre.y + d.y}; };
    DragHandTo(S::kFirstGrip, at({0.0f, -0.1f}), false);
    ASSERT_TRUE(m_scene.IsDragging());
    EXPECT_TRUE(puzzle.IsAnyRunning());
    EXPECT_FALSE(puzzle.IsStuck(false)) << "both grips are off while a hand is held";
    Recorder().Clear();
    Post(EVT_ZOOM_CLOSE);
    Gui().HideGroup(kSunClock);
    EXPECT_FALSE(m_scene.IsDragging());
    EXPECT_FALSE(puzzle.IsAnyRunning());
    EXPECT_TRUE(Enabled(kSunClock, S::kFirstGrip));
    EXPECT_TRUE(Enabled(kSunClock, S::kSecondGrip));
    // Taken after the close, with the hand at 13. If the scene still held it, the pointer moved to
    // the right would write sector 7 into the text.
    const std::wstring saved = Record().extrainfo;
    PointerAt(at({0.1f, 0.0f}));
    Frame(kFrameStep);
    EXPECT_EQ(Record().extrainfo, saved) << "the hand stays where it was let go";
    // The button is let go only after the close-up has closed. As the drag has already ended, this
    // must not count as a failed attempt and bring up the comment.
    Post(EVT_MOUSE_LEFT_UP, nullptr, 0);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);
}

TEST_F(cScene31Test, AHandOutsideTheDialInTheSavedTextIsNotTakenAndLeavingLetsGoOfAHand)
{
    Record().bits = (1u << S::kBitFirstHand) | (1u << S::kBitSecondHand) | (1u << S::kBitZoomShown);
    // 13 alone would be a valid second hand, but a first number out of range drops the whole text,
    // so both hands come from the defaults.
    Record().extrainfo = L"60000|13";
    EnterScene();
    Run(0.3);
    EXPECT_EQ(S::Hands().first, 8);
    EXPECT_EQ(S::Hands().second, 2);
    EXPECT_NEAR(Rotation(kSunClock, S::kFirstHandWindow), HandAngle(8), 1e-5f);
    EXPECT_NEAR(Rotation(kSunClock, S::kSecondHandWindow), HandAngle(2), 1e-5f);

    // Leaving with a hand in the fingers lets go of it.
    Front(kSunClock);
    DragHandTo(S::kFirstGrip, {S::kDialCentre.x + 0.1f, S::kDialCentre.y}, false);
    ASSERT_TRUE(m_scene.IsDragging());
    LeaveScene();
    EXPECT_FALSE(m_scene.IsDragging());
    // The drag to the right put the first hand at 7, and leaving keeps it: the text was written
    // during the drag, not on release.
    EXPECT_EQ(Record().extrainfo, L"7|2");
    EnterScene();
    Run(0.3);
    EXPECT_FALSE(m_scene.IsDragging());
    EXPECT_EQ(S::Hands().first, 7);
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
    // Declared outside the loop so that its count goes on across the visits and must grow by one
    // with each.
    sOtherTarget other;
    for (int visit = 0; visit < 4; ++visit) {
        SCOPED_TRACE(visit);
        Record().bits = 1u << S::kBitCompassPlaced;
        Profile().Found(S::kCuckoo);
        EnterScene();
        EXPECT_EQ(m_scene.GetBuilderCount(), 6);
        EXPECT_NE(m_scene.GetFireflies(), nullptr);
        Post(EVT_BACK);
        // One long frame of 0.3 s starts the hook's wait but stays below the 0.5 s it needs after
        // an entry, so the scene is left with the delivery pending.
        Frame(0.3);
        other.Schedule(0, 1.0f);
        LeaveScene();
        Frame(kFrameStep); // cancelled events leave the queue with its next update
        EXPECT_EQ(m_scene.GetBuilderCount(), 0);
        EXPECT_EQ(m_scene.GetVisitObjectCount(), 0);
        EXPECT_EQ(m_scene.GetFireflies(), nullptr);
        // Goes through the whole range of step numbers rather than the named ones, so a step added
        // to the scene later is covered without changing this test.
        for (int k = 0; k <= 999; ++k)
            ASSERT_FALSE(cEventQueue::Instance().IsPending(Step(k))) << k;
        for (int group : {kHall, kCube, kTelescope, kRunes, kSunClock, kRelief})
            EXPECT_EQ(Gui().FindGroup(group), nullptr);
        EXPECT_TRUE(cEventQueue::Instance().IsPending(EVT_CALLBACK)) << "another target's callback lives on";
        EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 0);
        // Longer than the 1 s given to the other target, so its callback has to arrive here
        // although the scene that was running is gone.
        Frame(1.05);
        Frame(kFrameStep);
        EXPECT_EQ(other.calls, visit + 1);
        EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 0) << "the hook waits for the next visit";
    }
}

// Leaving while the cube opens, the figures fall, the book falls and the dial zooms: nothing of
// it goes on, and the next visit builds everything from the bits alone.
TEST_F(cScene31Test, LeavingMidWayThroughEveryChainLeavesNothingPending)
{
    EnterScene();
    // The close-ups are hidden directly and not closed by an event, which lets the chains started
    // in them go on side by side.
    Front(kCube);
    UseOn(S::kMetalSnake, kCube, S::kCubeLock);
    Gui().HideGroup(kCube);
    Front(kRunes);
    UseOn(S::kCompass, kRunes, S::kCompassSlot);
    Gui().HideGroup(kRunes);
    Front(kRelief);
    UseOn(S::kFormulaPlate, kRelief, S::kForm);
    Gui().HideGroup(kRelief);
    Click(kHall, S::kSunClockSpot);
    // After 1 s all four chains are unfinished: the cube needs about 4 s, the figures and
    // fireflies 5.2, the book 2.1 and the zoom 3.25.
    Run(1.0);
    ASSERT_FALSE(InputOpen());
    ASSERT_NE(m_scene.GetSnakePlayer(), nullptr);
    LeaveScene();
    Frame(kFrameStep);
    for (int k = 0; k <= 999; ++k)
        ASSERT_FALSE(cEventQueue::Instance().IsPending(Step(k))) << k;
    EXPECT_EQ(m_scene.GetSnakePlayer(), nullptr);
    EXPECT_FALSE(m_scene.IsZoomRunning());
    EXPECT_FALSE(m_scene.IsDragging());
    EXPECT_TRUE(InputOpen());
    EXPECT_TRUE(sceneLeave::IsNeutral(Batch()));
    EXPECT_FALSE(Talking(S::kCuckooDialogueId));
    EXPECT_FALSE(Talking(S::kFiguresDialogueId));
    for (int group : {kHall, kCube, kTelescope, kRunes, kSunClock, kRelief})
        EXPECT_EQ(Gui().FindGroup(group), nullptr) << group;
    // With the 1 s already run this makes 6 s, past the 5.2 s at which the last chain would have
    // started its words.
    Run(5.0);
    EXPECT_EQ(Recorder().Count(EVT_DIALOG_AVATAR), 0) << "no words after the visit";

    Recorder().Clear();
    EnterScene();
    // Half a second covers the short replay of the zoom but not the chains themselves, so
    // everything checked below was set up by the entry and not by steps run again.
    Run(0.5);
    EXPECT_TRUE(Enabled(kCube, S::kFertilityPotion));
    EXPECT_TRUE(Visible(kRunes, S::kRunesCompass));
    EXPECT_TRUE(Enabled(kHall, S::kBrokenFiguresSpot)) << "the figures lie broken";
    EXPECT_TRUE(Enabled(kHall, S::kFallenBook)) << "the book lies ready";
    EXPECT_FLOAT_EQ(Batch().GetLayerTransformZoom(), S::kZoomedIn) << "the zoom replays";
    EXPECT_EQ(Recorder().Count(EVT_DIALOG_AVATAR), 0);
}

} // namespace

// Entering judges the hands the record kept: one at 1 and the other at 13 with the bit clear opens
// the gate and shows the scenes beyond; an open gate shows its hands there whatever the text.
TEST_F(cScene31Test, EnteringJudgesTheKeptHands)
{
    const struct {
        const char* name;
        bool open;
        const wchar_t* text;
    } cases[] = {
        {"solved hands, the bit clear", false, L"13|1"},
        {"other hands, the bit set", true, L"8|2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The bits of the two placed hands are not set in this test, so the entry goes by the
        // saved text and the gate's bit alone.
        Record().SetBit(S::kBitGateOpen, c.open);
        Record().extrainfo = c.text;
        EnterScene();
        EXPECT_TRUE(Bit(S::kBitGateOpen));
        EXPECT_TRUE(m_scene.PuzzleLifecycle().IsLayoutSolved());
        // The order of the hands is left open, since either hand may be at 1. In the second case
        // the text says 8 and 2, so the pair has to come from the open gate.
        const bool oneAndThirteen = (S::Hands().first == 1 && S::Hands().second == 13) ||
                                    (S::Hands().first == 13 && S::Hands().second == 1);
        EXPECT_TRUE(oneAndThirteen);
        for (int scene : {32, 33})
            EXPECT_TRUE(Profile().Get().GetSceneRecord(scene).IsOnMap()) << scene;
        LeaveScene();
    }
}
