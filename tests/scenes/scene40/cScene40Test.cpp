/*
 * Plays scene 40 from the greeting to the advisor's visit and checks the events posted, the
 * progress bits, the components and the layer transform. The first fixture covers the room, the
 * falling picture, the advisor with melody and camera drift, and the hints. The second builds on
 * it for the tutorial steps, whose progress lies in the profile's own tutorial bits, apart from
 * the scene's bits. Tests prepare both sets before entering, because entry decides from them what
 * is due. They then step time or post events, and stand in for the HUD where a panel or close-up
 * has to be shown.
 */
#include "support/scenekit/HandBuiltSceneTest.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "game/scenes/scene40/cScene40.h"
#include "game/scenekit/cSequencePlayer.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/state/cSceneRecord.h"
#include "platform/audio/SoundSystem.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scenekit_test;

namespace {

constexpr int kRoom = SceneGroupId(40);
constexpr int kFrameCloseUp = SceneGroupId(40, 1);
constexpr int kDoorCloseUp = SceneGroupId(40, 2);
constexpr double kStep = 1.0 / 60.0;

// Base fixture of both test groups. The profile is left untouched here, so a test that wants to
// pass over the greeting has to set scene bit 0 itself before entering.
class cScene40Test : public HandBuiltSceneTest<cScene40> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/scene40/");
        for (int id : {kHudMainGroup, kHudPanelGroup, kTutorialPanelGroup})
            Gui().AddGroup(id);
        // The advisor's end posts a step of the scene, so a test finishes the visit by ending this
        // dialogue.
        Dialogues().Add(cScene40::kAdvisorDialogue, Step(cScene40::kAdvisorDone));
    }

    // Frames of 1/60 s for the seconds.
    // A click of the component as the GUI posts it.
    bool InputBlocked() { return !Gui().IsPointInInputRects(0.0f, 0.0f) && !Gui().IsPointInInputRects(-0.99f, 0.99f); }
    bool TutBit(int bit) { return getBit(Profile().Get().tutbits, bit); }
    cSpriteRenderEngine& Batch() { return *Gui().GetSpriteBatch(); }
    bool LayersAtRest()
    {
        // Compares exactly, without a tolerance: at rest means the transform was put back to zoom
        // 1 and offset 0, not that it drifted close to them.
        return Batch().GetLayerTransformZoom() == 1.0f && Batch().GetLayerTransformOffset().x == 0.0f &&
               Batch().GetLayerTransformOffset().y == 0.0f;
    }

    // A sound engine on a mixer the test drives, and the melody as a real clip.
    void WithSound()
    {
        WriteTones("data/scene40/", {"melody1.ogg"}, 3);
        OpenSound();
    }
};

TEST_F(cScene40Test, FirstVisitGreetsThenAsksTheTutorialQuestion)
{
    Profile().Difficulty(1);
    EnterScene();

    // The call answers true when it newly reveals the record, so false proves that entering scene
    // 40 had already revealed it.
    EXPECT_FALSE(Profile().Get().GetSceneRecord(39).MarkMapRevealed()) << "record 39 is already revealed";
    EXPECT_TRUE(Bit(0));
    EXPECT_TRUE(InputBlocked());
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, -1);
    // Searches all the events, since a later state change of another scene would hide the one
    // wanted here from a look at the last.
    bool stateChanged = false;
    for (const sRecordedEvent& e : Recorder().All())
        stateChanged = stateChanged || (e.id == EVT_SCENE_STATE_CHANGED && e.param == 40);
    EXPECT_TRUE(stateChanged);
    EXPECT_TRUE(Gui().IsGroupActive(kRoom));

    // The greeting waits 1.5 s: at 1.45 s input is still blocked and nothing plays, at 1.55 s both
    // have changed.
    Run(1.45);
    EXPECT_TRUE(InputBlocked());
    EXPECT_EQ(cNPCDialogs::Instance().CountPlayingExclusive(), 0);
    Run(0.1);
    EXPECT_FALSE(InputBlocked());
    EXPECT_EQ(cNPCDialogs::Instance().CountPlayingExclusive(), 1) << "the greeting line plays";

    // The greeting ends: the question follows a second later.
    static cNPCDialog greeting;
    cEventQueue::Instance().Post(EVT_DIALOG_ENDED, &greeting, -1, 0.0f);
    EXPECT_TRUE(InputBlocked());
    // The bounds fix the delay from both sides: the question may come no sooner than 0.95 s and is
    // waited for no longer than 1.2 s.
    ASSERT_GE(RunUntil(EVT_TUTORIAL_SHOW, 1.2), 0.95);
    const sRecordedEvent* shown = Recorder().Last(EVT_TUTORIAL_SHOW);
    ASSERT_NE(shown->data, nullptr);
    const auto* question = static_cast<const TutorialStepParams*>(shown->data);
    // Compares addresses: the event carries the scene's own record, so the record must live as
    // long as the panel uses it.
    EXPECT_EQ(question, &m_scene.GetTutorialRecord(0));
    EXPECT_EQ(question->yesEvent, cScene40::kQuestionYes);
    EXPECT_EQ(question->noEvent, cScene40::kQuestionNo);
    EXPECT_EQ(question->showSkip, 0);
    EXPECT_EQ(question->onTop, 1);
    EXPECT_FALSE(InputBlocked());
}

TEST_F(cScene40Test, TutorialStepsRunOnlyInDifficultyOne)
{
    // Scene bit 0 passes over the greeting, so the difficulty is the one reason left for the
    // missing question.
    Profile().Difficulty(2).Bit(40, 0);
    EnterScene();
    Run(2.0);
    EXPECT_FALSE(Recorder().Saw(EVT_TUTORIAL_SHOW));
    EXPECT_FALSE(InputBlocked());
}

// Either answer sets tutorial bit 0, so the question is settled. Yes also sets bit 2, which lets
// the steps run, and no sets bit 1, after which nothing more is shown.
TEST_F(cScene40Test, AnsweringTheQuestion)
{
    struct sCase {
        int answer;
        bool on;
        bool declined;
        bool nextStep;
    };
    for (const sCase& c : {sCase{cScene40::kQuestionYes, true, false, true},
                           sCase{cScene40::kQuestionNo, false, true, false}}) {
        SCOPED_TRACE(c.answer);
        // Both answers are tried on one profile; without this the second pass would find the
        // question already answered.
        Profile().Get().tutbits = 0;
        Profile().Difficulty(1).Bit(40, 0);
        EnterScene();
        Run(1.1);
        ASSERT_TRUE(Recorder().Saw(EVT_TUTORIAL_SHOW));
        // The test shows the panel itself, so that its disappearance after the answer means
        // something.
        Gui().ShowGroup(kTutorialPanelGroup);
        Recorder().Clear();
        cEventQueue::Instance().Post(c.answer, nullptr, -1, 0.0f);
        EXPECT_TRUE(Recorder().Saw(EVT_UI_SOUND_CLOSE));
        EXPECT_TRUE(TutBit(0));
        EXPECT_EQ(TutBit(2), c.on);
        EXPECT_EQ(TutBit(1), c.declined);
        EXPECT_FALSE(Gui().IsGroupShown(kTutorialPanelGroup));
        Run(1.1);
        const sRecordedEvent* shown = Recorder().Last(EVT_TUTORIAL_SHOW);
        EXPECT_EQ(shown != nullptr, c.nextStep);
        if (shown) {
            EXPECT_EQ(shown->data, &m_scene.GetTutorialRecord(1)) << "the close-up step";
        }
        LeaveScene();
        Frame(kStep);
    }
}

// Follows the fall from the click on component 4 to the rest position. Component 4 gives way to 5
// when the picture has landed, so the two are not enabled together at any point checked.
TEST_F(cScene40Test, ThePictureFallsOutOfItsFrame)
{
    Profile().Bit(40, 0);
    EnterScene();
    Frame(kStep);
    iGUIComponent* picture = Component(kFrameCloseUp, 133);
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(Component(kFrameCloseUp, 5)->IsEnabled());

    Click(kFrameCloseUp, 4);
    EXPECT_TRUE(Bit(3));
    EXPECT_FALSE(Component(kFrameCloseUp, 4)->IsEnabled());
    ASSERT_NE(picture->GetTransformIfMade(), nullptr);
    EXPECT_TRUE(picture->GetTransformIfMade()->IsMovingAlongBezier()) << "the flight starts at once";
    EXPECT_FALSE(picture->GetTransformIfMade()->IsRotating());

    // The flight starts with the click, the tilt later: no rotation at 0.1 s, rotation at 0.15 s.
    Run(0.1);
    EXPECT_FALSE(picture->GetTransformIfMade()->IsRotating()) << "the pause before the tilt";
    Run(0.05);
    EXPECT_TRUE(picture->GetTransformIfMade()->IsRotating());

    const double fell = RunUntil(Step(cScene40::kPictureFell), 1.5);
    // The wait was started 0.15 s after the click, so that much is added back: the picture lands
    // about 1 s after the click.
    EXPECT_NEAR(0.15 + fell, 1.0, 0.05);
    EXPECT_TRUE(Component(kRoom, 106)->IsVisible());
    EXPECT_FALSE(Component(kRoom, 109)->IsVisible());
    EXPECT_TRUE(Component(kFrameCloseUp, 5)->IsEnabled());
    // Time for the shadow and the tilt to settle after landing, before their final values are
    // compared.
    Run(0.3);
    EXPECT_NEAR(picture->GetRotation(), cScene40::kFallenAngle, 1e-3);
    EXPECT_NEAR(Component(kFrameCloseUp, 134)->GetAlpha(), 1.0f, 1e-3);
    EXPECT_NEAR(Component(kFrameCloseUp, 131)->GetAlpha(), 1.0f, 1e-3) << "the shadow faded in";
    EXPECT_NEAR(picture->GetCornerUV(1)->x, -0.045f, 1e-3) << "the tilt widened the top";
    EXPECT_EQ(m_scene.GetPicturePlayer()->GetIndex(), 0) << "the player stops rewound";
}

TEST_F(cScene40Test, AFallenPictureIsRestoredOnTheNextVisit)
{
    // Bit 3 is what the fall leaves behind. With it the end state is set up directly, without
    // replaying the flight.
    Profile().Bit(40, 0).Bit(40, 3);
    EnterScene();
    Frame(kStep);
    iGUIComponent* picture = Component(kFrameCloseUp, 133);
    EXPECT_NEAR(picture->GetRotation(), cScene40::kFallenAngle, 1e-5);
    EXPECT_FALSE(Component(kFrameCloseUp, 4)->IsEnabled());
    EXPECT_TRUE(Component(kFrameCloseUp, 5)->IsEnabled());
    EXPECT_TRUE(Component(kFrameCloseUp, 131)->IsVisible());
    EXPECT_FALSE(Component(kRoom, 109)->IsVisible());
    // The fall alone does not reveal the key; that takes bit 4 as well, as the next test shows.
    EXPECT_FALSE(Component(kFrameCloseUp, cScene40::kKey)->IsVisible());
}

TEST_F(cScene40Test, WithThePhotographFoundTheKeyLiesReady)
{
    Profile().Bit(40, 0).Bit(40, 3).Bit(40, 4);
    EnterScene();
    Run(0.05);
    EXPECT_TRUE(Component(kFrameCloseUp, 132)->IsVisible()) << "the empty frame";
    EXPECT_TRUE(Component(kFrameCloseUp, 135)->IsVisible()) << "the cleared glass";
    EXPECT_FALSE(Component(kFrameCloseUp, 133)->IsVisible());
    iGUIComponent* key = Component(kFrameCloseUp, cScene40::kKey);
    EXPECT_TRUE(key->IsVisible());
    EXPECT_TRUE(key->IsEnabled());
    EXPECT_EQ(key->GetClickEvent(0.0f, 0.0f), EVT_COLLECT_ITEM);
    // The key lying ready is not enough for the advisor. He comes once it has been taken.
    EXPECT_FALSE(Recorder().Saw(Step(cScene40::kAdvisor)));
}

TEST_F(cScene40Test, ASecondClickOnTheRattlingHandleDoesNothing)
{
    Profile().Bit(40, 0);
    EnterScene();
    Frame(kStep);
    Click(kDoorCloseUp, 3);
    Run(0.3);
    // Comes 0.3 s into the rattle and must be swallowed. Both the comment step and the text are
    // counted, so neither a second rattle nor a doubled text gets through.
    Click(kDoorCloseUp, 3);
    Run(1.5);
    EXPECT_EQ(Recorder().Count(Step(cScene40::kHandleComment)), 1);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 1);
    EXPECT_NEAR(Component(kDoorCloseUp, 151)->GetRotation(), 0.0f, 1e-4);

    // Free again: the next click rattles once more.
    Click(kDoorCloseUp, 3);
    Run(1.5);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 2);
}

// Goes through the whole visit: entering with the key found starts the dialogue and the drift and
// disables three components of the room. When the dialogue ends, the exit is enabled again and the
// camera goes back to zoom 1.
TEST_F(cScene40Test, TheKeyTakenBringsTheAdvisorAndTheCameraDrift)
{
    Profile().Bit(40, 0).Found(cScene40::kKey);
    Videos().Set(nullptr, 0.0f);
    EnterScene();
    EXPECT_TRUE(Recorder().Saw(Step(cScene40::kAdvisor)));
    EXPECT_TRUE(Bit(2));
    EXPECT_TRUE(Bit(5));
    EXPECT_TRUE(cNPCDialogs::Instance().IsPlaying(cScene40::kAdvisorDialogue));
    EXPECT_FALSE(Component(kRoom, 0)->IsEnabled());
    EXPECT_FALSE(Component(kRoom, 1)->IsEnabled());
    EXPECT_FALSE(Component(kRoom, 2)->IsEnabled());
    EXPECT_TRUE(Component(kRoom, 102)->IsVisible());
    EXPECT_EQ(Component(kRoom, 2)->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_NORTHWEST);

    ASSERT_GE(RunUntil(Step(cScene40::kCameraEnded), 2.5), 1.7);
    // First and last are the same layer, so the drift moves layer 1000 alone and leaves the others
    // where they are.
    EXPECT_EQ(Batch().GetLayerTransformFirst(), 1000);
    EXPECT_EQ(Batch().GetLayerTransformLast(), 1000);
    EXPECT_NEAR(Batch().GetLayerTransformZoom(), 0.501f, 0.01f);

    // While the advisor speaks there is nothing to do, and the answer to a hint request names the
    // scene, 40, instead of a position.
    Recorder().Clear();
    cEventQueue::Instance().Post(EVT_HINT_REQUEST, nullptr, -1, 0.0f);
    ASSERT_TRUE(Recorder().Saw(EVT_HINT_NONE));
    EXPECT_EQ(Recorder().Last(EVT_HINT_NONE)->param, 40);

    // The advisor's lines end: the exit comes back and the camera returns to rest.
    Dialogues().End(cScene40::kAdvisorDialogue);
    EXPECT_TRUE(Component(kRoom, 2)->IsEnabled());
    // The way back takes time as well, so the zoom is compared after 2.5 s and the camera must
    // have stopped by then.
    Run(2.5);
    EXPECT_NEAR(Batch().GetLayerTransformZoom(), 1.0f, 1e-4);
    EXPECT_FALSE(m_scene.GetCamera().IsRunning());

    Recorder().Clear();
    Click(kRoom, 2);
    EXPECT_TRUE(Recorder().Saw(GotoSceneEvent(39)));
}

TEST_F(cScene40Test, TheAdvisorsMelodySilencesTheMusicUntilItStops)
{
    // The engine and the melody's file have to be there before entering, because entry with the
    // key found starts the melody at once.
    WithSound();
    Profile().Bit(40, 0).Found(cScene40::kKey);
    EnterScene();
    cSoundEngine& sound = cSoundEngine::Instance();
    EXPECT_TRUE(sound.IsSceneMusicPlaying(cScene40::kMelody));
    EXPECT_EQ(sound.GetModifierProduct(0), 0.0f) << "the background music falls silent";

    // Another dialogue's end leaves the melody alone; the advisor's stops it and checks the
    // tutorial.
    static cNPCDialog other;
    // Any id other than the advisor's will do: it shows that the scene looks at which dialogue
    // ended before it stops the melody.
    other.id = 3000;
    cEventQueue::Instance().Post(EVT_DIALOG_ENDED, &other, -1, 0.0f);
    EXPECT_TRUE(sound.IsSceneMusicPlaying(cScene40::kMelody));
    EXPECT_FALSE(Recorder().Saw(EVT_TUTORIAL_CHECK));
    Dialogues().End(cScene40::kAdvisorDialogue);
    EXPECT_TRUE(Recorder().Saw(EVT_TUTORIAL_CHECK));

    // The test reports the stop of the melody itself. The background music comes back on this
    // event, not on the end of the dialogue.
    cEventQueue::Instance().Post(EVT_SCENE_SOUND_STOPPED, nullptr, cScene40::kMelody, 0.0f);
    RunWithSound(70 * kFrameStep);
    EXPECT_NEAR(sound.GetModifierProduct(0), 1.0f, 1e-3) << "back over 1 s";
}

// The music coming back on leaving is the kit's; the advisor's melody itself goes with the room.
TEST_F(cScene40Test, LeavingDuringTheAdvisorsMelodyStopsIt)
{
    WithSound();
    Profile().Bit(40, 0).Found(cScene40::kKey);
    EnterScene();
    cSoundEngine& sound = cSoundEngine::Instance();
    Run(1.0);
    ASSERT_TRUE(sound.IsSceneMusicPlaying(cScene40::kMelody));
    LeaveScene();
    RunWithSound(90 * kFrameStep);
    EXPECT_FALSE(sound.IsSceneMusicPlaying(cScene40::kMelody));
}

TEST_F(cScene40Test, LeavingMidDriftPutsTheRoomLayerBack)
{
    Profile().Bit(40, 0).Found(cScene40::kKey);
    EnterScene();
    // The drift out takes at least 1.7 s, so leaving after 1 s catches it in motion.
    Run(1.0);
    ASSERT_LT(Batch().GetLayerTransformZoom(), 0.99f);
    LeaveScene();
    EXPECT_TRUE(LayersAtRest());
    // Longer than the rest of the drift would have taken, so a segment still queued would show
    // itself by moving the layer.
    Run(3.0);
    EXPECT_TRUE(LayersAtRest()) << "no late segment moves it again";
    EXPECT_FALSE(m_scene.GetCamera().IsSegmentRunning());
}

// The hint depends on the bits and on whether the close-up is shown. Two targets agree with the
// tutorial's areas below: (-0.4262, -0.1286) lies inside kWallArea, and (0.1105, -0.1676) inside
// kKeyArea.
TEST_F(cScene40Test, HintsFollowTheProgress)
{
    struct sCase {
        const char* name;
        std::vector<int> bits;
        int view; // 0 room, 1 frame close-up
        bool none;
        float x, y;
    };
    const sCase cases[] = {
        {"room", {0}, 0, false, -0.4262f, -0.1286f},
        {"close-up, picture hangs", {0, 1}, 1, false, -0.1737f, 0.2082f},
        {"close-up, picture fallen", {0, 1, 3}, 1, false, 0.1105f, -0.1676f},
        {"room after the advisor", {0, 2, 3, 5}, 0, true, 0.0f, 0.0f},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Profile().Get().GetSceneRecord(40).bits = 0;
        for (int bit : c.bits)
            Profile().Bit(40, bit);
        EnterScene();
        Frame(kStep);
        // Setting bit 1 does not open the close-up on entry, so the test shows it for the cases
        // that are asked there.
        if (c.view == 1)
            Gui().ShowGroup(kFrameCloseUp);
        Recorder().Clear();
        cEventQueue::Instance().Post(EVT_HINT_REQUEST, nullptr, -1, 0.0f);
        if (c.none) {
            EXPECT_TRUE(Recorder().Saw(EVT_HINT_NONE));
        } else {
            const sRecordedEvent* hint = Recorder().Last(EVT_HINT_SHOW_POS);
            ASSERT_NE(hint, nullptr);
            EXPECT_NEAR(hint->Payload<cHintTarget>()->x, c.x, 1e-5);
            EXPECT_NEAR(hint->Payload<cHintTarget>()->y, c.y, 1e-5);
        }
        LeaveScene();
        Frame(kStep);
    }
}

} // namespace

namespace {

// Rects are given as left, top, right, bottom with y pointing up, so top is larger than bottom.
// ExpectRect reads the four values in this order.
constexpr float kWhole[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
constexpr float kHudArea[4] = {0.5901f, -0.5225f, 0.742f, -0.5961f};
constexpr float kWallArea[4] = {-0.6954f, 0.0549f, -0.2218f, -0.3165f};
constexpr float kKeyArea[4] = {0.0068f, -0.0774f, 0.2067f, -0.2443f};
constexpr float kStairsArea[4] = {-0.2759f, 0.4142f, 0.3706f, -0.1631f};

// Fixture for the steps after the question, with the greeting already done and difficulty 1. Step
// n is complete when tutorial bit n + 2 is set: 3 for the close-up, 4 for the key, 5 for the
// stairs. Bits 0 and 2 are needed before any of them runs.
class cScene40TutorialTest : public cScene40Test {
protected:
    void SetUp() override
    {
        cScene40Test::SetUp();
        Profile().Difficulty(1).Bit(40, 0);
    }
    // Taking the array by reference to four floats makes the compiler reject one of another
    // length. The group number is printed on failure, since one test checks several groups.
    void ExpectRect(int group, const float (&r)[4])
    {
        cGUIMenu* g = Gui().FindGroup(group);
        ASSERT_NE(g, nullptr) << group;
        EXPECT_FLOAT_EQ(g->GetRect().left, r[0]) << group;
        EXPECT_FLOAT_EQ(g->GetRect().top, r[1]) << group;
        EXPECT_FLOAT_EQ(g->GetRect().right, r[2]) << group;
        EXPECT_FLOAT_EQ(g->GetRect().bottom, r[3]) << group;
    }
    bool HudPanelEnabled() { return Gui().FindGroup(kHudPanelGroup)->IsEnabled(); }
    // The step shown a second after the check, with input back and the panel up.
    void ExpectStepShown(int step)
    {
        EXPECT_TRUE(InputBlocked()) << "until the step shows";
        EXPECT_NEAR(RunUntil(EVT_TUTORIAL_SHOW, 1.5), 1.0, 0.05);
        const sRecordedEvent* shown = Recorder().Last(EVT_TUTORIAL_SHOW);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->data, &m_scene.GetTutorialRecord(step));
        EXPECT_FALSE(InputBlocked());
        Gui().ShowGroup(kTutorialPanelGroup);
    }
    // The state each finished step must leave: its bit set, the panel gone, input open, and the
    // room, the close-up and the HUD back to their whole areas. Anything left narrowed would keep
    // the player from clicking on.
    void ExpectStepDone(int bit)
    {
        EXPECT_TRUE(TutBit(bit));
        EXPECT_FALSE(Gui().IsGroupShown(kTutorialPanelGroup));
        EXPECT_FALSE(InputBlocked());
        ExpectRect(kRoom, kWhole);
        ExpectRect(kFrameCloseUp, kWhole);
        ExpectRect(kHudMainGroup, kWhole);
        EXPECT_TRUE(HudPanelEnabled());
    }
    // The key lies ready in the open close-up: step 2 is due.
    void ShowTheTakeStep()
    {
        Profile().TutBits({0, 2, 3}).Bit(40, 1).Bit(40, 3).Bit(40, 4);
        EnterScene();
        Frame(kStep);
        Gui().ShowGroup(kFrameCloseUp);
        // Cleared before the trigger, so the zoom request a caller looks for afterwards comes from
        // closing the bag.
        Recorder().Clear();
        Post(EVT_BAG_WINDOW_CLOSE);
        ExpectStepShown(2);
    }
};

// Each step's panel: where it stands, its texts, pictures and arrow, and that the player can
// click through it and skip it.
TEST_F(cScene40TutorialTest, TheStepRecordsPlaceTheirPanelsAndPictures)
{
    struct sCase {
        int step;
        int panelX, panelY, bodyY, secondY;
        int anim1X, anim1Y, anim2X, anim2Y, markerX, markerY;
        bool anim1;
    };
    const sCase cases[] = {
        {1, 650, 290, 52, -100, 0, 0, 0, -37, -300, -100, false},
        {2, 260, 263, 62, -100, -32, -28, 20, -17, 260, -170, true},
        {3, 260, 470, 52, -89, 0, 0, 0, -37, 230, 190, false},
    };
    // The records are filled on entry, so all three can be read without any step being shown.
    EnterScene();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.step);
        const TutorialStepParams& r = m_scene.GetTutorialRecord(c.step);
        EXPECT_EQ(r.panelX, c.panelX);
        EXPECT_EQ(r.panelY, c.panelY);
        EXPECT_EQ(r.bodyX, 0);
        EXPECT_EQ(r.bodyY, c.bodyY);
        EXPECT_EQ(r.bodyFont, 101007);
        EXPECT_EQ(r.secondX, 0);
        EXPECT_EQ(r.secondY, c.secondY);
        EXPECT_EQ(r.titleX, 0);
        EXPECT_EQ(r.titleY, 158);
        // Step 2 alone has a first picture. For the others the frame pointer must be null, and
        // their zero positions in the table are not compared.
        EXPECT_EQ(r.anim1Frames[0] != nullptr, c.anim1);
        if (c.anim1) {
            EXPECT_EQ(r.anim1X, c.anim1X);
            EXPECT_EQ(r.anim1Y, c.anim1Y);
        }
        EXPECT_EQ(r.anim2X, c.anim2X);
        EXPECT_EQ(r.anim2Y, c.anim2Y);
        EXPECT_NE(r.marker1, nullptr) << "the arrow";
        EXPECT_EQ(r.marker1X, c.markerX);
        EXPECT_EQ(r.marker1Y, c.markerY);
        EXPECT_EQ(r.passesInput, 1);
        EXPECT_EQ(r.showSkip, 1);
        EXPECT_EQ(r.onTop, 0) << "under the HUD's bar";
        // A default record serves as the measure for no buttons, so the test does not depend on
        // which number stands for none.
        EXPECT_EQ(r.yesEvent, TutorialStepParams{}.yesEvent) << "no buttons";
    }
}

// Step 1 points at the wall picture: only it and the HUD's corner take the mouse until the
// player opens the close-up.
TEST_F(cScene40TutorialTest, TheCloseUpStepEndsWhenTheWallPictureIsOpened)
{
    Profile().TutBits({0, 2});
    EnterScene();
    ExpectStepShown(1);
    ExpectRect(kRoom, kWallArea);
    ExpectRect(kHudMainGroup, kHudArea);
    EXPECT_TRUE(HudPanelEnabled());

    // Clears the check recorded on the way here, so the one seen below is known to follow the
    // completed step.
    Recorder().Clear();
    Click(kRoom, 1);
    ExpectStepDone(3);
    const sRecordedEvent* zoom = Recorder().Last(EVT_OPEN_ZOOM);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->Payload<ZoomRequest>()->groupId, kFrameCloseUp);
    EXPECT_TRUE(Recorder().Saw(EVT_TUTORIAL_CHECK)) << "the next step is looked for";
}

// Step 2 waits for the open close-up with the key lying ready.
TEST_F(cScene40TutorialTest, TheTakeStepWaitsForTheKeyInTheOpenCloseUp)
{
    struct sCase {
        const char* name;
        bool open, keyReady;
    };
    const sCase cases[] = {
        {"close-up shut", false, true},
        {"key not ready", true, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything but the case's own condition is met, so each pass shows that this one
        // condition is enough to hold the step back. The last argument clears bit 4 when the key
        // is not to be ready.
        Profile().TutBits({0, 2, 3}).Bit(40, 1).Bit(40, 3).Bit(40, 4, c.keyReady);
        EnterScene();
        Frame(kStep);
        if (c.open)
            Gui().ShowGroup(kFrameCloseUp);
        Recorder().Clear();
        Post(EVT_TUTORIAL_CHECK);
        // A step that is not due must not block input even for a moment, or the player would be
        // stuck with no panel to end the wait.
        EXPECT_FALSE(InputBlocked());
        Run(1.5);
        EXPECT_FALSE(Recorder().Saw(EVT_TUTORIAL_SHOW));
        LeaveScene();
        // The test showed the group itself and has to hide it, or the next pass would start with
        // an open close-up.
        Gui().HideGroup(kFrameCloseUp);
        Frame(kStep);
    }
}

// Step 2 is due as soon as the close-up with the key is on the screen, even while the bag
// window closing over it still takes the input.
TEST_F(cScene40TutorialTest, TheTakeStepIsDueWhileTheCloseUpIsShown)
{
    constexpr int kBagWindow = 103291;
    Profile().TutBits({0, 2, 3}).Bit(40, 1).Bit(40, 3).Bit(40, 4);
    EnterScene();
    Frame(kStep);
    Gui().ShowGroup(kFrameCloseUp);
    Gui().AddGroup(kBagWindow);
    Gui().ShowGroup(kBagWindow);
    // Secures the situation under test: the close-up is shown but not active, as the bag window
    // lies above it. A scene that asked for the active group would not start the step.
    ASSERT_FALSE(Gui().IsGroupActive(kFrameCloseUp));
    Recorder().Clear();
    Post(EVT_TUTORIAL_CHECK);
    ExpectStepShown(2);
    ExpectRect(kFrameCloseUp, kKeyArea);
}

// Closing the bag reopens the close-up and shows step 2, which limits the close-up to the key
// and switches the HUD's panel off until the key is taken.
TEST_F(cScene40TutorialTest, TheTakeStepEndsWhenTheKeyIsTaken)
{
    ShowTheTakeStep();
    const sRecordedEvent* zoom = Recorder().Last(EVT_OPEN_ZOOM);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->Payload<ZoomRequest>()->groupId, kFrameCloseUp);
    ExpectRect(kFrameCloseUp, kKeyArea);
    ExpectRect(kHudMainGroup, kHudArea);
    // Differs from steps 1 and 3, which leave the HUD's panel enabled.
    EXPECT_FALSE(HudPanelEnabled());

    // Posts the collect event with the key as its sender, which is how the scene can tell this
    // item from another.
    Post(EVT_COLLECT_ITEM, Component(kFrameCloseUp, cScene40::kKey), -1);
    ExpectStepDone(4);
}

// Step 3 points at the stairs once the advisor has been; leaving by them ends it.
TEST_F(cScene40TutorialTest, TheExitStepEndsWhenThePlayerLeavesByTheStairs)
{
    // Bits 3 and 4 mark the first two steps as done, so the check on entry comes to step 3. Of the
    // scene's bits, 2 and 5 are the ones the advisor's visit sets.
    Profile().TutBits({0, 2, 3, 4});
    for (int bit : {1, 2, 3, 4, 5})
        Profile().Bit(40, bit);
    EnterScene();
    ExpectStepShown(3);
    ExpectRect(kRoom, kStairsArea);
    ExpectRect(kHudMainGroup, kHudArea);
    EXPECT_TRUE(HudPanelEnabled());

    Recorder().Clear();
    Click(kRoom, 2);
    // The step ends and the travel event goes out on the same click; finishing the tutorial must
    // not swallow the exit.
    ExpectStepDone(5);
    EXPECT_TRUE(Recorder().Saw(GotoSceneEvent(39)));
}

// Skipping switches the tutorial off wherever it stands: the panel goes, every area and the
// HUD's panel come back, and the mouse waits one frame for the HUD's EVT_TUTORIAL_CLOSED.
TEST_F(cScene40TutorialTest, SkippingEndsTheTutorialForGood)
{
    // Step 1 narrows the room and step 2 the close-up and the HUD's panel, so the two passes
    // together show that skipping undoes each kind of limit.
    for (const int step : {1, 2}) {
        SCOPED_TRACE(step);
        Profile().Get().tutbits = 0;
        Profile().Get().GetSceneRecord(40).bits = 0;
        Profile().Bit(40, 0);
        if (step == 1) {
            Profile().TutBits({0, 2});
            EnterScene();
            ExpectStepShown(1);
        } else {
            ShowTheTakeStep();
        }
        Recorder().Clear();
        Post(EVT_TUTORIAL_SKIP);
        // Clearing bit 2 is what ends the tutorial for good, while bit 0 stays set.
        EXPECT_FALSE(TutBit(2));
        EXPECT_TRUE(TutBit(0)) << "the question is not asked again";
        EXPECT_FALSE(Gui().IsGroupShown(kTutorialPanelGroup));
        ExpectRect(kRoom, kWhole);
        ExpectRect(kFrameCloseUp, kWhole);
        ExpectRect(kHudMainGroup, kWhole);
        EXPECT_TRUE(HudPanelEnabled());
        // The closing event comes a frame later, so the click that skipped cannot also hit
        // something in the room. Until then input stays blocked, which is why the event must be
        // missing before the frame and present after it.
        EXPECT_TRUE(InputBlocked());
        EXPECT_FALSE(Recorder().Saw(EVT_TUTORIAL_CLOSED));
        Frame(kStep);
        EXPECT_TRUE(Recorder().Saw(EVT_TUTORIAL_CLOSED));

        Recorder().Clear();
        Post(EVT_TUTORIAL_CHECK);
        Run(1.5);
        EXPECT_FALSE(Recorder().Saw(EVT_TUTORIAL_SHOW)) << "no step after a skip";
        LeaveScene();
        Gui().HideGroup(kFrameCloseUp);
        // Input was left blocked for the HUD to release. The test opens the whole screen again, so
        // the next pass does not start with a blocked mouse.
        Gui().SetInputRect(-1.0f, 1.0f, 1.0f, -1.0f);
        Frame(kStep);
    }
}

} // namespace
