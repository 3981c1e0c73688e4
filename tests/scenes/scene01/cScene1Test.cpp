#include "support/scenekit/HandBuiltSceneTest.h"

#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/cSoundSet.h"
#include "game/scenes/scene01/cScene1.h"
#include "game/state/cSceneRecord.h"
#include "platform/audio/SoundSystem.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kMain = 121900;
constexpr int kCloseUp = 121902;
constexpr double kStep = 1.0 / 60.0;

class cScene1Test : public HandBuiltSceneTest<cScene1> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/Scene1/");
        WriteManifestPictures("data/Inventory/");
    }
    // A sound engine with a mixer the test drives, so that sound sets are kept.
    void WithSound() { OpenSound(); }
    // Short tones for the scene's sounds, so that plays can be seen.
    void WriteSounds(std::initializer_list<int> ids) { WriteTones("data/Scene1/", ids); }
    int SetAmbience()
    {
        const cSoundEngine& sound = cSoundEngine::Instance();
        if (const cSoundSet* set = sound.GetQueuedSoundSet())
            return set->ambience;
        const cSoundSet* set = sound.GetCurrentSoundSet();
        if (!set)
            return -1;
        // A change of ambience cross-fades inside the current set.
        if (set->crossAmbience >= 0)
            return set->crossAmbience;
        return set->queuedAmbience >= 0 ? set->queuedAmbience : set->ambience;
    }
    // A press on floating figurine i, then the release of that press over niche s (-1: empty ground).
    void PressAndRelease(int i, int s)
    {
        Post(121027, Component(kMain, 80 + i), -1);
        Run(0.05);
        // The release reaches the scene before the niche's click in the same frame.
        Post(EVT_MOUSE_LEFT_UP);
        if (s >= 0)
            Post(121031, Component(kMain, 5 + s), -1);
        Run(0.05);
    }
    // Veteran player who brought the figurines: intro seen, face calmed, figurines floating.
    void FloatingFigurines()
    {
        Profile().Bit(1, 0).Bit(1, 3).Bit(1, 4).Bit(1, 25);
        EnterScene();
        Run(0.1);
    }
};

// Entering tells the HUD a location without a puzzle is in front: no back target, the puzzle
// buttons and the skip off, then the normal layout.
TEST_F(cScene1Test, EnteringPutsTheHudInLocationMode)
{
    EnterScene();
    EXPECT_EQ(Recorder().LocationEvents(),
              (SceneEventRecorder::LocationEventList{{EVT_SET_BACK_TARGET, nullptr, -1},
                                                     {EVT_PUZZLE_MODE_OFF, nullptr, -1},
                                                     {EVT_SKIP_DISABLE, nullptr, -1},
                                                     {EVT_HUD_NORMAL_MODE, nullptr, -1}}));
}

TEST_F(cScene1Test, OpenGateBuildsOnlyTheOpenGate)
{
    WithSound();
    Profile().Bit(1, 0).Bit(1, 3);
    for (int i = 0; i < 10; ++i)
        Profile().Bit(1, 5 + i).Bit(1, 15 + i);
    EnterScene();

    for (int id : {23, 24, 25, 26, 28, 29, 30, 31, 32, 33, 3})
        EXPECT_EQ(Component(kMain, id), nullptr) << id;
    for (int id = 39; id <= 99; ++id)
        EXPECT_EQ(Component(kMain, id), nullptr) << id;
    EXPECT_EQ(Gui().FindGroup(kCloseUp), nullptr);
    for (int id : {20, 21}) {
        ASSERT_NE(Component(kMain, id), nullptr);
        EXPECT_TRUE(Component(kMain, id)->IsVisible());
    }
    iGUIComponent* gate = Component(kMain, 22);
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->IsEnabled());
    EXPECT_EQ(gate->GetClickEvent(0.0f, 0.0f), 11017410);
    EXPECT_EQ(gate->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_NORTH);
    iGUIComponent* background = Component(kMain, 15);
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(background->IsVisible());
    EXPECT_TRUE(background->IsEnabled());
    EXPECT_FLOAT_EQ(background->GetAlpha(), 1.0f);
    EXPECT_EQ(SetAmbience(), 105001);
}

TEST_F(cScene1Test, FigurineFitsOnlyANicheOfItsKind)
{
    WithSound();
    WriteSounds({107, 202, 203, 204});
    FloatingFigurines();
    ASSERT_TRUE(m_scene.IsReleased());
    cSoundEngine& sound = cSoundEngine::Instance();
    ASSERT_TRUE(sound.IsLoaded(107));

    PressAndRelease(0, 7);
    EXPECT_FALSE(sound.IsSfxPlaying(107));
    EXPECT_EQ(m_scene.GetHeld(), 0) << "a snail over a turtle niche stays picked";
    EXPECT_FALSE(Bit(5));
    EXPECT_FALSE(Bit(22));
    EXPECT_FALSE(Recorder().Saw(121032));

    Post(121031, Component(kMain, 5 + 2), -1);
    EXPECT_TRUE(sound.IsSfxPlaying(107));
    EXPECT_TRUE(sound.IsSfxPlaying(202) || sound.IsSfxPlaying(203) || sound.IsSfxPlaying(204));
    EXPECT_TRUE(Bit(5));
    EXPECT_TRUE(Bit(17));
    EXPECT_FALSE(Component(kMain, 7)->IsEnabled());
    const double reaction = RunUntil(121016, 1.0);
    EXPECT_NEAR(reaction, 0.4, 0.05);
    Run(0.3);
    EXPECT_EQ(m_scene.GetHeld(), -1);
    EXPECT_TRUE(Component(kMain, 41)->IsVisible());
}

TEST_F(cScene1Test, ReleaseOverEmptyGroundKeepsThePickThenTheNextClickPutsItBack)
{
    FloatingFigurines();
    PressAndRelease(3, -1);
    EXPECT_EQ(m_scene.GetHeld(), 3);
    Post(EVT_MOUSE_LEFT_UP);
    Run(1.3);
    EXPECT_EQ(m_scene.GetHeld(), -1);
    iGUIComponent* figurine = Component(kMain, 73);
    EXPECT_TRUE(figurine->IsVisible());
    EXPECT_TRUE(Component(kMain, 83)->IsEnabled());
    EXPECT_NEAR(figurine->GetAlpha(), 1.0f, 1e-3f);
}

TEST_F(cScene1Test, TenthPlacementOpensTheGate)
{
    WithSound();
    Profile().Bit(1, 0).Bit(1, 3).Bit(1, 4).Bit(1, 25);
    for (int i = 0; i < 9; ++i)
        Profile().Bit(1, 5 + i).Bit(1, 15 + i);
    EnterScene();
    Run(0.1);
    EXPECT_EQ(SetAmbience(), 105000);

    PressAndRelease(9, 9);
    const double placed = RunUntil(121032, 1.0);
    EXPECT_NEAR(placed + 0.05, 0.2, 0.05);
    for (int scene : {67, 3, 2, 8})
        EXPECT_FALSE(Profile().Get().GetSceneRecord(scene).MarkMapRevealed()) << scene << " already revealed";
    const double opening = RunUntil(121033, 5.0);
    EXPECT_NEAR(opening, 4.3, 0.05);
    EXPECT_EQ(SetAmbience(), 105000);
    EXPECT_NEAR(RunUntil(cScene1::kGateMusicEvent, 1.0), 0.7, 0.05);
    Run(1.0);
    for (int id : {22, 39, 48, 23, 28, 32})
        EXPECT_TRUE(!Component(kMain, id)->IsVisible() || Component(kMain, id)->GetAlpha() < 0.01f) << id;
    EXPECT_TRUE(Component(kMain, 20)->IsVisible());
    EXPECT_EQ(Component(kMain, 22)->GetClickEvent(0.0f, 0.0f), 11017410);

    // The greybox test tree has no music, so the change of ambience is seen on a fresh engine.
    cSoundEngine::Destroy();
    cSoundEngine::Instance().Init(cSoundEngine::kModeFMOD);
    Post(cScene1::kGateMusicEvent);
    EXPECT_EQ(SetAmbience(), 105001);
}

TEST_F(cScene1Test, HintPointsFromTheFirstFreeFigurineToItsNiche)
{
    FloatingFigurines();
    Post(EVT_HINT_REQUEST);
    const sRecordedEvent* hint = Recorder().Last(EVT_HINT_SHOW_POS);
    ASSERT_NE(hint, nullptr);
    const cHintTarget* target = hint->Payload<cHintTarget>();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->kind, 2);
    EXPECT_FLOAT_EQ(target->x, 0.5225f);
    EXPECT_FLOAT_EQ(target->y, -0.2052f);
    EXPECT_FLOAT_EQ(target->x2, -0.3375f);
    EXPECT_FLOAT_EQ(target->y2, 0.1661f);

    // With one held, the hint points at its niche and does not drop it.
    PressAndRelease(6, -1);
    Post(EVT_MOUSE_LEFT_UP);
    Post(EVT_HINT_REQUEST);
    Run(0.05);
    EXPECT_EQ(m_scene.GetHeld(), 6);
    target = Recorder().Last(EVT_HINT_SHOW_POS)->Payload<cHintTarget>();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->kind, 1);
    EXPECT_FLOAT_EQ(target->x, -0.2383f);
}

TEST_F(cScene1Test, IntroEndBeforeTheBlackKeepsTheCutsceneAway)
{
    EnterScene();
    EXPECT_TRUE(Bit(0));
    EXPECT_FALSE(Component(kMain, 22)->IsEnabled());
    Run(1.0);
    Post(121000);
    EXPECT_TRUE(Component(kMain, 22)->IsEnabled());
    Run(34.0);
    EXPECT_FALSE(Recorder().Saw(121037));
    EXPECT_FALSE(Recorder().Saw(121039));
    EXPECT_LT(Component(kMain, 10217)->GetAlpha(), 0.01f);
}

TEST_F(cScene1Test, FiguresStayFiniteWhileBobbing)
{
    FloatingFigurines();
    Run(3.0);
    for (int i = 0; i < 10; ++i) {
        iGUIComponent* f = Component(kMain, 70 + i);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(std::isfinite(f->GetCentre().x) && std::isfinite(f->GetCentre().y));
        EXPECT_TRUE(f->IsVisible());
    }
}

} // namespace

namespace {

TEST_F(cScene1Test, TutorialStepShowsASecondAfterTheCheckWithItsPictures)
{
    Profile().Difficulty(1).TutBits({0, 2}).Bit(1, 0).Bit(1, 3);
    EnterScene();
    EXPECT_FALSE(Recorder().Saw(EVT_TUTORIAL_SHOW));
    const double shown = RunUntil(EVT_TUTORIAL_SHOW, 2.0);
    EXPECT_NEAR(shown, 1.0, 0.05);
    const TutorialStepParams& step = m_scene.GetTutorialRecord();
    EXPECT_EQ(step.panelX, 480);
    EXPECT_NE(step.anim1Frames[0], nullptr) << "the hint picture is found whatever the folder's case";
    EXPECT_NE(step.marker1, nullptr);
    EXPECT_EQ(step.anim2Frames[0], nullptr);
}

} // namespace
