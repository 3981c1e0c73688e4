/*
 * These tests follow a tutorial step from the check that finds it due to its completion or
 * skipping. Check takes the input away and posts the step's show event one second ahead; handling
 * that event gives input back and posts EVT_TUTORIAL_SHOW with the step's record. Showing a step
 * can narrow input areas and disable the HUD panel, which Complete and Skip put back. What is due
 * depends on the profile's difficulty and tutorial bits, which all controllers share, so a test
 * sets them before it checks.
 */
#include "support/scenekit/SceneKitTest.h"

#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/cTutorialController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kScene = 40;
constexpr int kLocation = 160900;
constexpr int kQuestionShow = 160051;
constexpr int kStepShow = 160055;
// Profile bit that marks the step as done; while it is clear the step can come due.
constexpr int kStepBit = 3;

// A scene with the opening question and one step that points at an area of its location.
class TutorialScene : public cHandBuiltScene {
public:
    TutorialScene() : cHandBuiltScene(kScene, L"data/scene40/")
    {
        cTutorialController::sStep question;
        // The controller gets the address of the record, and the same pointer comes back as the
        // data of EVT_TUTORIAL_SHOW, which is how the tests tell the steps apart.
        question.record = &questionRecord;
        question.showEvent = kQuestionShow;
        tutorial.AddStep(question);

        cTutorialController::sStep step;
        step.record = &stepRecord;
        step.doneBit = kStepBit;
        step.showEvent = kStepShow;
        step.groupId = kLocation;
        // After the flag the numbers are left, top, right and bottom, with y growing upwards. They
        // replace the group's input area while the step is shown.
        step.groupArea = {true, -0.6954f, 0.0549f, -0.2218f, -0.3165f};
        step.hudArea = {true, 0.5901f, -0.5225f, 0.742f, -0.5961f};
        step.disableHudPanel = true;
        // Added second, so this step has index 1 in the calls to Show and Complete.
        tutorial.AddStep(step);
    }
    void Init() override { AddSceneGroup(0); }
    void Start() override { ShowSceneGroup(0); }
    void Update() override {}
    // Check, show and skip events reach the controller through this call alone; a controller that
    // a test creates itself must be handed its events directly.
    void OnEvent(int eventId, void* data, int param) override { tutorial.HandleEvent(eventId, data, param); }

    using cHandBuiltScene::Tutorial;

    // Separate from the controller the base class returns through Tutorial(), which the test about
    // leaving the scene uses.
    cTutorialController tutorial;
    TutorialStepParams questionRecord;
    TutorialStepParams stepRecord;
};

class cTutorialControllerTest : public SceneKitTest {
protected:
    void SetUp() override
    {
        SceneKitTest::SetUp();
        // The steps change these HUD groups, so they are added before the scene is entered.
        for (int id : {kHudMainGroup, kHudPanelGroup, kTutorialPanelGroup})
            Gui().AddGroup(id);
        Enter(m_scene);
        // Drops what entering the scene recorded, so that a test can compare the whole list of
        // event ids.
        Recorder().Clear();
    }
    void TearDown() override
    {
        Leave(m_scene);
        SceneKitTest::TearDown();
    }

    // Samples the middle and a point near the top left corner. A narrowed area that covers neither
    // would also count as blocked, so this suits tests where input is either gone or whole.
    bool InputBlocked() { return !Gui().IsPointInInputRects(0.0f, 0.0f) && !Gui().IsPointInInputRects(-0.99f, 0.99f); }
    static bool WholeScreen(const sWorldRect& r)
    {
        // Exact comparison works because a restored area holds exactly these values, not computed
        // ones.
        return r.left == -1.0f && r.top == 1.0f && r.right == 1.0f && r.bottom == -1.0f;
    }

    TutorialScene m_scene;
};

// One profile state and the show event its check should lead to.
struct sCheckCase {
    const char* name;
    int difficulty;
    // Bits set in the profile before the check; the others stay clear.
    std::vector<int> tutbits;
    int showEvent; // -1: the check posts nothing
};

class TutorialCheckTest : public cTutorialControllerTest, public ::testing::WithParamInterface<sCheckCase> {};

TEST_P(TutorialCheckTest, DueStepBlocksInputAndShowsOneSecondLater)
{
    const sCheckCase& c = GetParam();
    Profile().Difficulty(c.difficulty);
    for (int bit : c.tutbits)
        Profile().TutBits({bit});

    // With a delay of 0 the event is handled inside this call, so the results can be checked
    // without running a frame.
    cEventQueue::Instance().Post(EVT_TUTORIAL_CHECK, nullptr, -1, 0.0f);

    if (c.showEvent < 0) {
        // The check itself is the one event recorded, and nothing is left waiting in the queue.
        EXPECT_EQ(Recorder().Ids(), (std::vector<int>{EVT_TUTORIAL_CHECK}));
        EXPECT_EQ(cEventQueue::Instance().GetPendingCount(), 0);
        EXPECT_FALSE(InputBlocked());
        return;
    }
    EXPECT_TRUE(InputBlocked());
    // 0.95 s stays just short of the one second wait; the next 0.1 s brings it to 1.05 s and past
    // it.
    Frame(0.95);
    EXPECT_FALSE(Recorder().Saw(c.showEvent));
    Frame(0.1);
    EXPECT_EQ(Recorder().Count(c.showEvent), 1);
    // The show event gives input back and hands the step to the HUD.
    EXPECT_FALSE(InputBlocked());
    ASSERT_TRUE(Recorder().Saw(EVT_TUTORIAL_SHOW));
    const void* record = Recorder().Last(EVT_TUTORIAL_SHOW)->data;
    EXPECT_EQ(record, c.showEvent == kQuestionShow ? &m_scene.questionRecord : &m_scene.stepRecord);
}

// With no bits set the question is due. With bits 0 and 2 the step is due until bit 3 is set as
// well, and with bits 0 and 1 nothing is. Difficulty 2 shows nothing even with the bits that make
// the step due at difficulty 1.
INSTANTIATE_TEST_SUITE_P(Cases, TutorialCheckTest,
                         ::testing::Values(sCheckCase{"OtherDifficulty", 2, {0, 2}, -1},
                                           sCheckCase{"QuestionOpen", 1, {}, kQuestionShow},
                                           sCheckCase{"StepBitClear", 1, {0, 2}, kStepShow},
                                           sCheckCase{"Declined", 1, {0, 1}, -1},
                                           sCheckCase{"StepDone", 1, {0, 2, kStepBit}, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(cTutorialControllerTest, ShownStepLimitsInputAndCompletingPutsItBack)
{
    Profile().Difficulty(1).TutBits({0, 2});
    // The test opens the panel itself, so that there is something for Complete to close.
    Gui().ShowGroup(kTutorialPanelGroup);
    // Calling Show directly passes over the check and its one second wait.
    m_scene.tutorial.Show(1);
    const sWorldRect& area = Gui().FindGroup(kLocation)->GetRect();
    EXPECT_FLOAT_EQ(area.left, -0.6954f);
    EXPECT_FLOAT_EQ(area.bottom, -0.3165f);
    EXPECT_FLOAT_EQ(Gui().FindGroup(kHudMainGroup)->GetRect().left, 0.5901f);
    EXPECT_FALSE(Gui().FindGroup(kHudPanelGroup)->IsEnabled());

    m_scene.tutorial.Complete(1);
    EXPECT_TRUE(cTutorialController::GetTutBit(kStepBit));
    EXPECT_FALSE(Gui().IsGroupShown(kTutorialPanelGroup));
    EXPECT_TRUE(WholeScreen(Gui().FindGroup(kLocation)->GetRect()));
    EXPECT_TRUE(WholeScreen(Gui().FindGroup(kHudMainGroup)->GetRect()));
    EXPECT_TRUE(Gui().FindGroup(kHudPanelGroup)->IsEnabled());
    EXPECT_FALSE(InputBlocked());
}

TEST_F(cTutorialControllerTest, SkipTurnsTheTutorialOffAndClosesNextFrame)
{
    Profile().Difficulty(1).TutBits({0, 2});
    Gui().ShowGroup(kTutorialPanelGroup);
    m_scene.tutorial.Show(1);
    Recorder().Clear();

    cEventQueue::Instance().Post(EVT_TUTORIAL_SKIP, nullptr, -1, 0.0f);

    EXPECT_FALSE(cTutorialController::GetTutBit(cTutorialController::kOnBit));
    // Bit 0 stays set, so the opening question does not come up again after a skip.
    EXPECT_TRUE(cTutorialController::GetTutBit(0));
    EXPECT_FALSE(Gui().IsGroupShown(kTutorialPanelGroup));
    EXPECT_TRUE(WholeScreen(Gui().FindGroup(kLocation)->GetRect()));
    EXPECT_TRUE(Gui().FindGroup(kHudPanelGroup)->IsEnabled());
    // Skipping takes the input at once, but EVT_TUTORIAL_CLOSED waits for the next frame, even one
    // of zero length.
    EXPECT_TRUE(InputBlocked());
    EXPECT_FALSE(Recorder().Saw(EVT_TUTORIAL_CLOSED));
    Frame(0.0);
    ASSERT_EQ(Recorder().Count(EVT_TUTORIAL_CLOSED), 1);
    EXPECT_EQ(Recorder().Last(EVT_TUTORIAL_CLOSED)->frame, 1);
    // Later checks find nothing due.
    Recorder().Clear();
    m_scene.tutorial.Check();
    EXPECT_EQ(cEventQueue::Instance().GetPendingCount(), 0);
}

// Scenes 1 and 2 end their steps on any click; scene 40's steps end by what the player does.
TEST_F(cTutorialControllerTest, AClickCompletesOnlyStepsMadeForIt)
{
    Profile().Difficulty(1).TutBits({0, 2});
    // The order matters, as both passes use bit 7: the first must leave it clear, and the second
    // sets it. The other way round, the bit would already be set when the click is meant to do
    // nothing.
    for (bool byClick : {false, true}) {
        cTutorialController tutorial;
        cTutorialController::sStep step;
        step.doneBit = 7;
        step.showEvent = 121050;
        step.completesOnClick = byClick;
        tutorial.AddStep(step);
        tutorial.Show(0);
        Gui().ShowGroup(kTutorialPanelGroup);
        tutorial.HandleEvent(EVT_TUTORIAL_CLICK, nullptr, -1);
        EXPECT_EQ(cTutorialController::GetTutBit(7), byClick);
        EXPECT_EQ(Gui().IsGroupShown(kTutorialPanelGroup), !byClick);
        // Once done, a further click changes nothing.
        EXPECT_FALSE(tutorial.CompleteOnClick());
    }
}

TEST_F(cTutorialControllerTest, AStepWaitsForItsSceneCondition)
{
    bool keyReady = false;
    cTutorialController tutorial;
    cTutorialController::sStep step;
    step.doneBit = 4;
    step.showEvent = 160056;
    // The condition is asked again at each Check, so changing keyReady is enough to make the same
    // step due.
    step.ready = [&] { return keyReady; };
    tutorial.AddStep(step);
    // Difficulty and bits already allow the step, so the condition alone holds it back.
    Profile().Difficulty(1).TutBits({0, 2});
    EXPECT_FALSE(tutorial.Check());
    keyReady = true;
    EXPECT_TRUE(tutorial.Check());
}

// What a scene adds to a shown step (a narrower hit area) is undone when the step is completed
// or skipped.
TEST_F(cTutorialControllerTest, AStepsOwnAdditionsComeAndGoWithIt)
{
    Profile().Difficulty(1).TutBits({0, 2});
    // Both ways of ending a step must call onEnd exactly once, after onShow.
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipped" : "completed");
        std::vector<std::string> seen;
        cTutorialController tutorial;
        cTutorialController::sStep step;
        step.doneBit = 6;
        step.showEvent = 108058;
        step.onShow = [&] { seen.push_back("show"); };
        step.onEnd = [&] { seen.push_back("end"); };
        tutorial.AddStep(step);
        // In the second pass bit 6 is still set by the first, but Show does not ask whether the
        // step is due.
        tutorial.Show(0);
        EXPECT_EQ(seen, std::vector<std::string>{"show"});
        Gui().ShowGroup(kTutorialPanelGroup);
        if (skip)
            tutorial.Skip();
        else
            tutorial.Complete(0);
        EXPECT_EQ(seen, (std::vector<std::string>{"show", "end"}));
        // Skip turns this bit off in the shared profile; it is set again so that a further pass
        // would start with the tutorial on.
        cTutorialController::SetTutBit(cTutorialController::kOnBit, true);
    }
}

// Scenes 56 and 67 take the mouse away before their check; a check with no step due must
// give it back, or the player is left without input for the rest of the visit.
struct sHeldCase {
    const char* name;
    int difficulty;
    std::vector<int> tutbits;
    // Both the expected result of Check and whether the show event follows.
    bool shows;
};

class HeldCheckTest : public cTutorialControllerTest, public ::testing::WithParamInterface<sHeldCase> {
protected:
    // Stricter than the opposite of InputBlocked, which holds as soon as one of its two points is
    // open: here the middle and two opposite corners must all take input.
    bool WholeScreenInput()
    {
        return Gui().IsPointInInputRects(0.0f, 0.0f) && Gui().IsPointInInputRects(-0.99f, 0.99f) &&
               Gui().IsPointInInputRects(0.99f, -0.99f);
    }
};

TEST_P(HeldCheckTest, AHeldCheckShowsItsStepOrGivesInputBack)
{
    const sHeldCase& c = GetParam();
    Profile().Difficulty(c.difficulty);
    for (int bit : c.tutbits)
        Profile().TutBits({bit});
    cTutorialController tutorial;
    TutorialStepParams record;
    cTutorialController::sStep step;
    step.record = &record;
    step.doneBit = 9;
    step.showEvent = 187062;
    tutorial.AddStep(step);

    // Input is taken before the check, as those scenes do, so Check has to either keep it for the
    // coming step or release it.
    tutorial.HoldInput();
    EXPECT_TRUE(InputBlocked());
    EXPECT_EQ(tutorial.Check(), c.shows);
    if (!c.shows) {
        EXPECT_TRUE(WholeScreenInput());
        // The controller's own flag must be cleared along with the input area, or it would still
        // count itself as holding.
        EXPECT_FALSE(tutorial.IsHoldingInput());
        EXPECT_EQ(cEventQueue::Instance().GetPendingCount(), 0);
        return;
    }
    EXPECT_TRUE(InputBlocked());
    Frame(0.95);
    EXPECT_FALSE(Recorder().Saw(187062));
    Frame(0.1);
    ASSERT_EQ(Recorder().Count(187062), 1);
    // This controller belongs to the test and not to the scene, so the event that just fired has
    // to be passed to it by hand.
    tutorial.HandleEvent(187062, nullptr, -1);
    ASSERT_TRUE(Recorder().Saw(EVT_TUTORIAL_SHOW));
    EXPECT_EQ(Recorder().Last(EVT_TUTORIAL_SHOW)->data, &record);
    EXPECT_TRUE(WholeScreenInput());
}

// The cases without a step each change one thing in the last case: the difficulty, bit 2 missing,
// or the step's bit 9 already set.
INSTANTIATE_TEST_SUITE_P(Cases, HeldCheckTest,
                         ::testing::Values(sHeldCase{"DifficultyTwo", 2, {0, 2}, false},
                                           sHeldCase{"TutorialOff", 1, {0}, false},
                                           sHeldCase{"StepDone", 1, {0, 2, 9}, false},
                                           sHeldCase{"DifficultyOne", 1, {0, 2}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(cTutorialControllerTest, LeavingWhileACheckHoldsInputGivesItBack)
{
    Profile().Difficulty(1).TutBits({0, 2});
    // SetUp has already entered the scene; it is left here so that the step is in place before the
    // next Enter.
    Leave(m_scene);
    cTutorialController& tutorial = m_scene.Tutorial();
    cTutorialController::sStep step;
    step.doneBit = 12;
    // Built from the scene's number, which makes it one of the private events that are dropped
    // when the scene is left.
    step.showEvent = ScenePrivateEvent(kScene, 68);
    tutorial.AddStep(step);
    Enter(m_scene);
    ASSERT_TRUE(tutorial.Check());
    EXPECT_TRUE(InputBlocked());

    // Leaves during the one second wait, while the controller still holds the input and the show
    // event is still queued.
    Leave(m_scene);
    EXPECT_FALSE(InputBlocked());
    EXPECT_FALSE(tutorial.IsHoldingInput());
    // The show step went with the scene's private events.
    Run(1.2);
    // 1.2 s is past the moment the step would have been shown.
    EXPECT_FALSE(Recorder().Saw(EVT_TUTORIAL_SHOW));
    // TearDown leaves the scene, so it must be entered again first.
    Enter(m_scene);
}

} // namespace
