/*
 * Plays visits to a pair-matching scene and checks what is drawn, heard, posted and stored.
 * Windows 109 to 128 form ten pairs, an odd id with the next even one, while the round itself
 * lists one window of each pair. A typical test enters the scene, posts clicks or events, steps
 * time forward and reads the recorded events, the components and the scene's own state. Six tasks
 * hold pairs as well, and finishing one fades its panel and lights a mark. A round that should
 * start partly played has to be stored in the record before the scene is entered.
 */
#include "support/scenekit/ActiveRound.h"
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/ProbeObject.h"
#include "support/scenekit/TestPointer.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenes/scene65/cScene65.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene65;
constexpr int kScene = 65;
constexpr int kGuid = S::kGuid;
// One step at 60 frames a second. Timing checks mostly allow two of these, about 0.033 s, because
// an event can be noticed only on a frame boundary.
constexpr double kFrame = 1.0 / 60.0;
// Components report their rotation in radians, about 0.262 here, while the scene's GetRockingAngle
// gives the same tilt as 15 degrees.
constexpr float kTilt = 15.0f * 3.14159265f / 180.0f;
// The windows the round lists, one of each pair.
const std::vector<int> kListed = {109, 112, 114, 116, 118, 120, 122, 124, 126, 128};

// Fixture for all the tests below. Its helpers address components by id within the scene's group,
// so they need a scene that has been entered; the group is gone after LeaveScene.
class cScene65Test : public DataDrivenSceneTest<cScene65> {
protected:
    void SetUp() override
    {
        // The base set-up comes first, then the game parts, then the scene files. The assertion is
        // fatal, so when no file is written GoogleTest skips the test body instead of failing
        // later on absent components.
        DataDrivenSceneTest<cScene65>::SetUp();
        InstallGameParts(kFlowgraphs);
        ASSERT_GT(WriteSceneFiles(), 0);
    }

    cHiddenObjectManager& Lists() { return m_scene.GetHiddenObjects(); }
    // The mark is a single bit in the parent scene's record, not in this scene's. Shifting it down
    // to bit 0 and masking keeps the other interests in the same field from affecting the answer.
    bool ParentMark() { return (Record(S::kParent).map_sceneDiscoveredInterests >> S::kParentMapBit) & 1; }
    iGUIComponent* C(int id) { return Find(kGuid, id); }
    bool Playing(int sound) { return cSoundEngine::Instance().IsSfxPlaying(sound); }
    static int DataInt(const sRecordedEvent* e) { return static_cast<int>(reinterpret_cast<std::intptr_t>(e->data)); }

    // A click on the window as the GUI posts it; the scene file makes it the object click.
    void ClickObject(int id) { Click(kGuid, id); }
    // Both windows of the pair, the first one first, and the flight and find after them.
    void MatchPair(int first, int second)
    {
        // Order matters: the first click selects and the second one matches, so the first window
        // is the one kPairDone reports. The 0.6 s covers the 0.5 s flight and the find, but ends
        // before the bubble's update, which comes another 0.5 s after the find.
        ClickObject(first);
        ClickObject(second);
        Run(0.6);
    }
    // The round stored as found up to the listed windows still active.
    void StoreRound(const std::vector<int>& active)
    {
        // Has to run before EnterScene, which restores the round from these two lists. The
        // original list stays at all ten, so the found pairs are the difference: with {114}
        // active, nine pairs count as found and only 113/114 is left.
        Record().originalActiveItems = kListed;
        Record().activeItems = active;
    }
    // Shown with some alpha, so a player sees it.
    bool Seen(int id) { return C(id)->IsVisible() && C(id)->GetEffectiveAlpha() > 0.01f; }
    // Ids that began a sequence of the given event, in posting order. Param is the step number, so
    // keeping step 0 gives one entry per start and drops the later steps. The data pointer carries
    // the id itself as an integer and must not be dereferenced. It serves the marks' events as
    // well as the panels'.
    std::vector<int> Panels(int eventId)
    {
        std::vector<int> out;
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == eventId && e.param == 0)
                out.push_back(static_cast<int>(reinterpret_cast<std::intptr_t>(e.data)));
        return out;
    }
};

// Covers the state right after entry with an empty record: the listed windows, the tasks, the back
// target, the bubble and the sparkle. Many later tests build on these starting values.
TEST_F(cScene65Test, AFreshVisitDrawsOneWindowOfEachPairStartsPairModeAndCountsTenInTheBubble)
{
    EnterScene();
    EXPECT_EQ(ActiveIds(Lists()).size(), 10u);
    for (int id : kListed)
        EXPECT_TRUE(Lists().IsActive(id)) << id;
    EXPECT_TRUE(m_scene.IsPairMode());
    EXPECT_EQ(m_scene.GetSelected(), -1);
    EXPECT_TRUE(ParentMark());
    // While the round is unfinished the back target goes out as the hidden-object variant of the
    // event; a finished round uses EVT_SET_BACK_TARGET instead.
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET_HO)->param, SceneNumberToTravelEvent(S::kParent));
    EXPECT_EQ(Recorder().Last(EVT_SCENE_STATE_CHANGED)->param, S::kParent);
    const TaskPopupParams* bubble = Recorder().Last(EVT_TASK_BUBBLE)->Payload<TaskPopupParams>();
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->show);
    EXPECT_FALSE(bubble->crossFade);
    EXPECT_EQ(bubble->text, L"Find 10 more pairs.");
    EXPECT_NEAR(bubble->textPosition.x, -0.3762f, 1e-4f);
    EXPECT_NEAR(bubble->textPosition.y, -0.4157f, 1e-4f);
    EXPECT_FALSE(Recorder().Saw(EVT_HO_LIST_SHOW)) << "the bubble stands in for the list";
    EXPECT_FALSE(Actions::ActionList::Exists());

    for (int id = S::kFirstObject; id <= S::kLastObject; ++id) {
        EXPECT_EQ(C(id)->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_FINGER) << id;
        // Partners follow from parity: 109 gives 110, and 110 gives 109.
        EXPECT_EQ(m_scene.FindPartner(id), id % 2 ? id + 1 : id - 1) << id;
    }
    // A task has four slots of window ids, with -1 for an empty or already found one. A slot may
    // name either window of a pair: 117 and 113 here are not the listed ones.
    EXPECT_EQ(m_scene.GetTask(1), (S::Task{117, 126, 113, 120}));
    EXPECT_EQ(m_scene.GetTask(5), (S::Task{115, 127, 118, -1}));
    EXPECT_FLOAT_EQ(m_scene.GetRockingAngle(), 15.0f);
    // The expected pivot is given in screen pixels and converted, since the scene holds it in its
    // own coordinates.
    const Vec2 pivot = ToScenePoint(997, 138);
    EXPECT_FLOAT_EQ(m_scene.GetPivot(110).x, pivot.x);
    EXPECT_FLOAT_EQ(m_scene.GetPivot(110).y, pivot.y);
    for (int mark = S::kFirstMark; mark <= S::kLastMark; ++mark)
        EXPECT_FALSE(Visible(mark)) << mark;
    EXPECT_FALSE(Visible(S::kRoundComplete));
    // The sparkle is there, not started, and made once however often pair mode comes and goes.
    ASSERT_NE(m_scene.GetSparkle(), nullptr);
    EXPECT_FALSE(m_scene.GetSparkle()->IsStarted());
    Post(S::kPairModeOff);
    EXPECT_FALSE(m_scene.IsPairMode());
    Post(S::kPairModeOn);
    EXPECT_EQ(CountInGroup(kGuid, S::kSparkle), 1);
}

// Follows one pair through its whole sequence: selection, click on the partner, flight to the
// midpoint at 0.5 s, the find, and the new bubble 0.5 s after that.
TEST_F(cScene65Test, SelectingThenClickingThePartnerFliesBothTogetherAndFindsThePairOnce)
{
    OpenSound();
    EnterScene();
    // Both centres have to be read before the clicks, because the flight moves the windows to the
    // point halfway between them.
    const Vec2 a = C(109)->GetCentre();
    const Vec2 b = C(110)->GetCentre();
    const Vec2 middle{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f};
    ClickObject(109);
    EXPECT_EQ(m_scene.GetSelected(), 109);
    // Drops the events of the first click, so the rock-step count of zero further down speaks only
    // of the time after the match.
    Recorder().Clear();
    ClickObject(110);
    EXPECT_EQ(m_scene.GetSelected(), -1);
    EXPECT_FALSE(C(109)->IsEnabled());
    EXPECT_FALSE(C(110)->IsEnabled());
    EXPECT_FALSE(Playing(S::kMatchSound)) << "a click plays no sound";
    // Tasks 0 and 4 lose the pair at once.
    EXPECT_EQ(m_scene.GetTask(0), (S::Task{128, 112, -1, -1}));
    // Task 4 held this pair as 110 and task 0 as 109, so removing a pair has to clear whichever of
    // its windows a task names.
    EXPECT_EQ(m_scene.GetTask(4), (S::Task{119, -1, 121, 114}));

    EXPECT_NEAR(RunUntil(S::kPairDone, 1.0), 0.5, 2 * kFrame);
    for (int id : {109, 110}) {
        EXPECT_NEAR(C(id)->GetCentre().x, middle.x, 1e-3f) << id;
        EXPECT_NEAR(C(id)->GetCentre().y, middle.y, 1e-3f) << id;
    }
    EXPECT_EQ(Recorder().Last(S::kPairDone)->param, 109) << "the partner of the clicked one";
    // Two different ids can travel here: kPairDone carries the first selected window, while the
    // find carries the listed one. They agree at 109 because 109 is both.
    ASSERT_EQ(Recorder().Count(EVT_HO_OBJECT_CLICKED), 1);
    EXPECT_EQ(Recorder().Last(EVT_HO_OBJECT_CLICKED)->param, 109);
    EXPECT_FALSE(Lists().IsActive(109));
    EXPECT_EQ(Lists().GetActiveCount(), 9);
    EXPECT_TRUE(Recorder().Saw(EVT_HO_FOUND_EFFECT));
    EXPECT_FALSE(Visible(109));
    EXPECT_EQ(Recorder().Count(S::kRockStep), 0) << "the match ended the rocking";

    // The bubble counts nine 0.5 s after the find.
    const double bubbleAt = RunUntil(EVT_TASK_BUBBLE, 1.0);
    EXPECT_NEAR(bubbleAt, 0.5, 2 * kFrame);
    const TaskPopupParams* bubble = Recorder().Last(EVT_TASK_BUBBLE)->Payload<TaskPopupParams>();
    EXPECT_EQ(bubble->text, L"Find 9 more pairs.");
    EXPECT_TRUE(bubble->crossFade);
    EXPECT_FALSE(Recorder().Saw(S::kPanelStep));
    EXPECT_FALSE(Seen(110)) << "the clicked one fades out over 0.7 s";
    EXPECT_FALSE(C(110)->IsEnabled());
}

// Clicks in the opposite order must not change which object the round counts, so the scene has to
// translate the reported window into the listed one before posting the find.
TEST_F(cScene65Test, EitherWindowOfAPairMayBeSelectedFirstTheRoundCountsThePairAllTheSame)
{
    EnterScene();
    // 110 first: the partner reported is 110, which the round does not list.
    MatchPair(110, 109);
    EXPECT_EQ(Recorder().Last(S::kPairDone)->param, 110);
    EXPECT_EQ(Recorder().Last(EVT_HO_OBJECT_CLICKED)->param, 109);
    EXPECT_FALSE(Lists().IsActive(109));
    EXPECT_FALSE(Visible(109));
    EXPECT_FALSE(Visible(110));
    // And the other way round for a pair whose second window is the listed one.
    MatchPair(111, 112);
    EXPECT_EQ(Recorder().Last(EVT_HO_OBJECT_CLICKED)->param, 112);
    EXPECT_EQ(Lists().GetActiveCount(), 8);
    // The translation leaves a listed window as it is and maps its partner to it, so it may be
    // applied to either one.
    EXPECT_EQ(m_scene.RoundObjectOf(127), 128);
    EXPECT_EQ(m_scene.RoundObjectOf(128), 128);
}

// Traces the rocking of one selected window over time, together with the glow (window id plus
// 1000) and the sparkle, and then the return to upright.
TEST_F(cScene65Test, SelectingTiltsRocksAndSparklesClickingItAgainSwingsItBack)
{
    EnterScene();
    ClickObject(113);
    EXPECT_TRUE(cEventQueue::Instance().IsPending(S::kRockStep));
    // The glow's user flags tell its state: 2 while its window is selected, 1 when lit and 0 when
    // unlit.
    EXPECT_EQ(C(1113)->GetUserFlags(), 2);
    // Stops one frame short of the first 0.5 s tilt, so the angle is read near its far end and the
    // next kRockStep is still to come.
    Run(0.5 - kFrame);
    EXPECT_NEAR(C(113)->GetRotation(), -kTilt, 0.01f);
    // The swings: -15 to +15 degrees and back, 0.5 s each.
    RunUntil(S::kRockStep, 0.1);
    // Counted from the step event rather than from the click, so this half second spans exactly
    // one swing, from -15 to +15 degrees.
    Run(0.5);
    EXPECT_NEAR(C(113)->GetRotation(), kTilt, 0.02f);
    EXPECT_NEAR(C(1113)->GetRotation(), C(113)->GetRotation(), 1e-4f);

    cEmitter* sparkle = m_scene.GetSparkle();
    EXPECT_TRUE(sparkle->IsStarted());
    // The sparkle sits at the centre of a separate component, whose id is the window's plus 1500.
    EXPECT_NEAR(sparkle->GetCentre().x, C(1613)->GetCentre().x, 1e-4f);
    EXPECT_NEAR(sparkle->GetCentre().y, C(1613)->GetCentre().y, 1e-4f);

    // Again on the selected one: back to upright within 0.2 s, lit again after 0.2 s.
    Recorder().Clear();
    ClickObject(113);
    // A group above the scene's stops the glow passes, which would judge the state at once.
    Gui().AddGroup(999000);
    Gui().ShowGroup(999000, false, false);
    EXPECT_EQ(m_scene.GetSelected(), -1);
    EXPECT_FALSE(sparkle->IsStarted());
    EXPECT_NEAR(RunUntil(S::kGlowOn, 0.5), 0.2, 2 * kFrame);
    EXPECT_NEAR(C(113)->GetRotation(), 0.0f, 1e-3f);
    EXPECT_EQ(Recorder().Last(S::kGlowOn)->param, 113);
    EXPECT_EQ(C(1113)->GetUserFlags(), 1);
    // The covering group has to go before the last wait, so that the scene runs normally during
    // the second in which no rocking may resume.
    Gui().HideGroup(999000);
    Gui().RemoveGroup(999000);
    Run(1.0);
    EXPECT_EQ(Recorder().Count(S::kRockStep), 0);
}

// Clicking a window that is not the partner counts as a new selection, not a failed match: the old
// window returns upright and the new one starts tilting.
TEST_F(cScene65Test, AThirdObjectMovesTheSelectionAndTheSparkleBehindIt)
{
    EnterScene();
    ClickObject(113);
    Run(0.3);
    ClickObject(120);
    EXPECT_EQ(m_scene.GetSelected(), 120);
    Run(0.2);
    EXPECT_NEAR(C(113)->GetRotation(), 0.0f, 1e-3f);
    // Accepts anything from 0 to -0.8 of the full tilt, that is 0 to -12 degrees. After 0.2 s of a
    // 0.5 s tilt an even movement would be at 0.4, or -6 degrees.
    EXPECT_NEAR(C(120)->GetRotation(), -kTilt * 0.4f, kTilt * 0.4f) << "tilting";
    cEmitter* sparkle = m_scene.GetSparkle();
    EXPECT_TRUE(sparkle->IsStarted());
    EXPECT_NEAR(sparkle->GetCentre().x, C(1620)->GetCentre().x, 1e-4f);
    cGUIMenu* menu = Gui().FindGroup(kGuid);
    int sparkleAt = -1;
    int objectAt = -1;
    for (int i = 0; i < menu->GetComponentCount(); ++i) {
        if (menu->GetComponentAt(i)->GetId() == S::kSparkle)
            sparkleAt = i;
        if (menu->GetComponentAt(i)->GetId() == 120)
            objectAt = i;
    }
    // Components are drawn in list order, so the sparkle has to hold the index directly before its
    // object to appear behind it and still above what lies further back.
    EXPECT_EQ(sparkleAt + 1, objectAt) << "drawn just behind the object";
}

// One match can finish two tasks at once. Panels and marks must then start in task order: task 0
// with panel 106 and mark 1100, then task 4 with panel 103 and mark 1101.
TEST_F(cScene65Test, APairClosingTwoTasksFlashesBothPanelsAndLightsTheMarksInTaskOrder)
{
    OpenSound();
    EnterScene();
    // J, B, F, G and C leave tasks 0 and 4 waiting for pair A only.
    for (int first : {127, 111, 119, 121, 113})
        MatchPair(first, first + 1);
    // Each task now waits for the same pair under a different id, 109 in one and 110 in the other,
    // so a single find has to complete both.
    ASSERT_EQ(m_scene.GetTask(0), (S::Task{-1, -1, 109, -1}));
    ASSERT_EQ(m_scene.GetTask(4), (S::Task{-1, 110, -1, -1}));
    EXPECT_FALSE(Recorder().Saw(S::kPanelStep));

    Recorder().Clear();
    MatchPair(109, 110);
    EXPECT_EQ(Panels(S::kPanelStep), (std::vector<int>{106, 103}));
    EXPECT_EQ(Panels(S::kMarkStep), (std::vector<int>{1100, 1101}));
    EXPECT_TRUE(Playing(S::kTaskSound));
    EXPECT_FALSE(C(106)->IsEnabled());
    EXPECT_FALSE(C(103)->IsEnabled());
    Run(1.6);
    for (int mark : {1100, 1101})
        EXPECT_TRUE(Seen(mark)) << mark;
    EXPECT_FALSE(Visible(1102));
    EXPECT_LT(C(106)->GetEffectiveAlpha(), 0.01f) << "the panel fades out after its flash";
    // The flash is a component of its own, with the panel's id plus 3000.
    EXPECT_LT(C(3106)->GetEffectiveAlpha(), 0.05f) << "the flash goes to the top and back";
    // Four steps for each of the two marks make 8; a third mark starting by mistake would raise
    // the count.
    EXPECT_EQ(Recorder().Count(S::kMarkStep), 8) << "fade in, two flashes and the step after them, per mark";
    EXPECT_TRUE(Visible(1100 + S::kMarkFlashOffset));
}

// The next mark is chosen by which marks are visible, so showing all six by hand stands for six
// finished tasks without playing them. The next choice is then the round-complete picture.
TEST_F(cScene65Test, WithAllSixMarksShownTheNextFinishedTaskLightsTheRoundCompletePicture)
{
    EnterScene();
    for (int mark = S::kFirstMark; mark <= S::kLastMark; ++mark)
        C(mark)->SetVisible(true);
    EXPECT_EQ(m_scene.NextTaskMark(), S::kRoundComplete);
    // Task 0: J, B and A.
    for (int first : {127, 111})
        MatchPair(first, first + 1);
    // Clears what the first two matches posted, so the list below holds just the mark started by
    // pair 109/110, the last one task 0 needs.
    Recorder().Clear();
    MatchPair(109, 110);
    EXPECT_EQ(Panels(S::kMarkStep), (std::vector<int>{S::kRoundComplete}));
    EXPECT_TRUE(Seen(S::kRoundComplete));
    Run(1.2);
    EXPECT_TRUE(Visible(1908));
}

// These events do the same selecting and matching as clicks but add a sound. Param names the
// window, and the match still reports the listed one, 116, although 115 was selected first.
TEST_F(cScene65Test, TheObjectEventsPlayTheirSoundsAroundTheSameSteps)
{
    OpenSound();
    EnterScene();
    Post(S::kSelectWithSound, nullptr, 115);
    EXPECT_EQ(m_scene.GetSelected(), 115);
    EXPECT_TRUE(Playing(S::kSelectSound));
    Post(S::kMatchWithSound, nullptr, 116);
    EXPECT_TRUE(Playing(S::kMatchSound));
    EXPECT_EQ(m_scene.GetSelected(), -1);
    EXPECT_FALSE(C(115)->IsEnabled());
    // RunUntil's result is compared with zero to make sure the find came within the second; how
    // long it took does not matter here.
    EXPECT_EQ(RunUntil(EVT_HO_OBJECT_CLICKED, 1.0) >= 0.0, true);
    EXPECT_EQ(Recorder().Last(EVT_HO_OBJECT_CLICKED)->param, 116);
    Post(S::kSelectWithSound, nullptr, 117);
    Post(S::kDeselect);
    EXPECT_EQ(m_scene.GetSelected(), -1);
}

// Without a selection the request goes on to the hidden objects. With one, the scene answers
// itself with a two-point target, from the selected window to its partner, and drops the
// selection.
TEST_F(cScene65Test, HintsLeaveAnUnselectedRoundToTheObjectsAndPointASelectionAtItsPartner)
{
    EnterScene();
    AskHint();
    EXPECT_FALSE(Recorder().Saw(EVT_HINT_SHOW_POS)) << "the hidden-object chain, not the scene";
    EXPECT_TRUE(Recorder().Saw(EVT_HO_HINT_OBJECT));

    ClickObject(118);
    Run(0.3);
    // Taken in mid-tilt, so that the later comparison shows the window staying where it was
    // instead of swinging back when the hint ends the selection.
    const float angle = C(118)->GetRotation();
    AskHint();
    const sRecordedEvent* hint = Recorder().Last(EVT_HINT_SHOW_POS);
    ASSERT_NE(hint, nullptr);
    const cHintTarget* target = hint->Payload<cHintTarget>();
    EXPECT_EQ(target->kind, 2);
    EXPECT_FLOAT_EQ(target->x, C(118)->GetCentre().x);
    EXPECT_FLOAT_EQ(target->y, C(118)->GetCentre().y);
    EXPECT_FLOAT_EQ(target->x2, C(117)->GetCentre().x);
    EXPECT_FLOAT_EQ(target->y2, C(117)->GetCentre().y);
    EXPECT_EQ(target->last, -1);
    EXPECT_EQ(m_scene.GetSelected(), -1);
    EXPECT_FALSE(Recorder().Saw(EVT_HO_HINT_OBJECT));
    EXPECT_FLOAT_EQ(C(118)->GetRotation(), angle) << "no further animation";

    // An inactive scene neither answers nor passes the request on.
    ClickObject(118);
    // The request is tried both through the usual helper and by calling OnEvent directly, since an
    // inactive scene has to stay silent on either path.
    m_scene.SetActive(false);
    AskHint();
    m_scene.OnEvent(EVT_HINT_REQUEST, nullptr, -1);
    EXPECT_FALSE(Recorder().Saw(EVT_HINT_SHOW_POS));
    EXPECT_FALSE(Recorder().Saw(EVT_HO_HINT_OBJECT));
    m_scene.SetActive(true);
}

// Moving to the hint button posts a deselection before the hint is asked for. If that dropped the
// selection, the hint could no longer point at the partner, so the scene checks whether the
// pointer is over the button.
TEST_F(cScene65Test, ADeselectionOverTheHudHintButtonKeepsTheSelectionForTheHint)
{
    cGUIMenu* hud = Gui().AddGroup(kHudMainGroup);
    cWindow* button = Gui().AddWindow(kHudMainGroup);
    // The button needs the HUD's group and id as well as a real area, because the scene finds it
    // by those and compares the pointer with it.
    button->Init(0, S::kHudHintButton, &GetNullTexture(), pixelToWorld(900, 700), pixelSizeToWorld(64, 64));
    ASSERT_NE(hud, nullptr);
    TestPointer pointer;
    EnterScene();
    ClickObject(124);
    pointer.PointAt(button->GetCentre());
    Post(S::kDeselect);
    EXPECT_EQ(m_scene.GetSelected(), 124);
    Frame(kFrame);
    // Only the selected id is kept: the rocking stops as in any other deselection. The hint then
    // uses up the id, which is why it is -1 at the end.
    EXPECT_FALSE(cEventQueue::Instance().IsPending(S::kRockStep)) << "it still swings back";
    AskHint();
    ASSERT_TRUE(Recorder().Saw(EVT_HINT_SHOW_POS));
    EXPECT_FLOAT_EQ(Recorder().Last(EVT_HINT_SHOW_POS)->Payload<cHintTarget>()->x2, C(123)->GetCentre().x);
    EXPECT_EQ(m_scene.GetSelected(), -1);
}

// The glow follows the pointer by itself: the window under it reaches alpha 0.5 with flag 1, its
// partner stays dark, and both values go back once the pointer leaves.
TEST_F(cScene65Test, TheGlowLightsTheObjectUnderTheMouseOnlyInPairMode)
{
    TestPointer pointer;
    EnterScene();
    pointer.PointAt(C(1121)->GetCentre());
    Run(0.3);
    EXPECT_EQ(C(1121)->GetUserFlags(), 1);
    EXPECT_NEAR(C(1121)->GetEffectiveAlpha(), 0.5f, 0.01f);
    EXPECT_EQ(C(1122)->GetUserFlags(), 0);
    pointer.PointAt(ToScenePoint(640, 700));
    Run(0.1);
    EXPECT_EQ(C(1121)->GetUserFlags(), 0);
    EXPECT_LT(C(1121)->GetEffectiveAlpha(), 0.01f);

    Post(S::kPairModeOff);
    // Returns to the same spot that lit the glow before, so the missing light can come only from
    // pair mode being off.
    pointer.PointAt(C(1121)->GetCentre());
    Run(0.3);
    EXPECT_EQ(C(1121)->GetUserFlags(), 0);
    // Selecting and matching still work without the glow.
    MatchPair(121, 122);
    EXPECT_FALSE(Lists().IsActive(122));
}

// The pair is matched with the unlisted window first, so the restore also shows that the record
// keeps the listed id and that both windows stay hidden and disabled.
TEST_F(cScene65Test, ASecondVisitRestoresTheRoundFromTheRecord)
{
    EnterScene();
    MatchPair(110, 109);
    LeaveScene();

    EnterScene();
    EXPECT_EQ(Lists().GetActiveCount(), 9);
    EXPECT_FALSE(Lists().IsActive(109));
    for (int id : {109, 110}) {
        EXPECT_FALSE(Visible(id)) << id;
        EXPECT_FALSE(C(id)->IsEnabled()) << id;
    }
    EXPECT_TRUE(Visible(111));
    EXPECT_EQ(m_scene.GetSelected(), -1);
    EXPECT_TRUE(m_scene.IsPairMode());
    // Tasks are worked out again from the found pairs on entry, so task 0 has lost 109 just as it
    // did during the first visit.
    EXPECT_EQ(m_scene.GetTask(0), (S::Task{128, 112, -1, -1}));
    EXPECT_EQ(Recorder().Last(EVT_TASK_BUBBLE)->Payload<TaskPopupParams>()->text, L"Find 9 more pairs.");
}

// Finished tasks are restored straight to their end state. Marks fill up from the first one by
// number of finished tasks, not by task index: tasks 0, 2 and 3 give 1100, 1101 and 1102.
TEST_F(cScene65Test, ARevisitAfterThreeTasksShowsThemDoneWithoutSoundOrFlash)
{
    OpenSound();
    // Left to find: C, E and F; tasks 0, 2 and 3 are done.
    StoreRound({114, 118, 120});
    EnterScene();
    for (int panel : {106, 107, 102}) {
        EXPECT_FALSE(Visible(panel)) << panel;
        EXPECT_FALSE(C(panel)->IsEnabled()) << panel;
    }
    for (int panel : {105, 103, 104})
        EXPECT_TRUE(Visible(panel)) << panel;
    for (int mark : {1100, 1101, 1102})
        EXPECT_TRUE(Seen(mark)) << mark;
    for (int mark : {1103, 1104, 1105})
        EXPECT_FALSE(Visible(mark)) << mark;
    EXPECT_FALSE(Recorder().Saw(S::kPanelStep));
    EXPECT_FALSE(Recorder().Saw(S::kMarkStep));
    EXPECT_FALSE(Playing(S::kTaskSound));
    // The stored lists name one window of each pair, yet both windows have to be hidden for a
    // found pair and shown for one still to be found.
    for (int id : {109, 110, 127, 128})
        EXPECT_FALSE(Visible(id)) << id;
    for (int id : {113, 114, 117, 118})
        EXPECT_TRUE(Visible(id)) << id;
    EXPECT_EQ(Recorder().Last(EVT_TASK_BUBBLE)->Payload<TaskPopupParams>()->text, L"Find 3 more pairs.");
}

// Follows the end of the round in order: last find, bubble fading out, kRoundOver, then the
// parent's mark cleared one second later. A second entry checks that the finished state lasts.
TEST_F(cScene65Test, TheLastPairEndsTheRoundLeavingTheCompletePictureAndClearingTheMarkForGood)
{
    StoreRound({114});
    EnterScene();
    // Has to be set at this point, or finding it cleared at the end would prove nothing.
    ASSERT_TRUE(ParentMark());
    MatchPair(113, 114);
    ASSERT_TRUE(Recorder().Saw(S::kNothingLeft));
    ASSERT_GE(RunUntil(EVT_TASK_BUBBLE, 1.0), 0.0);
    const TaskPopupParams* last = Recorder().Last(EVT_TASK_BUBBLE)->Payload<TaskPopupParams>();
    EXPECT_FALSE(last->show) << "nothing left: the bubble fades out";

    // The scene file answers 1.5 s later with the round's end.
    Recorder().Clear();
    ASSERT_GE(RunUntil(S::kRoundOver, 2.0), 0.0);
    EXPECT_FALSE(m_scene.IsPairMode());
    EXPECT_TRUE(Bit(S::kBitRoundOver));
    EXPECT_TRUE(Record().visited);
    EXPECT_TRUE(Recorder().Saw(EVT_SAVE_PROFILE));
    // The round is already stored as over here while the mark still stands, because clearing it is
    // a separate delayed event.
    EXPECT_TRUE(ParentMark()) << "cleared a second later";
    EXPECT_NEAR(RunUntil(S::kClearParentMark, 1.5), 1.0, 2 * kFrame);
    EXPECT_FALSE(ParentMark());
    Run(0.1);
    for (int id = S::kFirstObject; id <= S::kLastObject; ++id)
        EXPECT_FALSE(Seen(id)) << id;
    for (int id = S::kFirstPanel; id <= S::kLastPanel; ++id)
        EXPECT_FALSE(Seen(id)) << id;
    for (int id = S::kFirstMark; id <= S::kLastMark; ++id)
        EXPECT_FALSE(Seen(id)) << id;
    EXPECT_TRUE(Seen(S::kRoundComplete));
    EXPECT_NEAR(C(S::kRoundComplete)->GetEffectiveAlpha(), 1.0f, 1e-3f);
    LeaveScene();

    // A later entry neither sets the mark again nor plays the round.
    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(ParentMark());
    EXPECT_EQ(Lists().GetActiveCount(), 0);
    EXPECT_FALSE(m_scene.IsPairMode());
    EXPECT_FALSE(Recorder().Saw(EVT_TASK_BUBBLE));
    // With the round over, entry posts the plain back target instead of the hidden-object one, and
    // the picture is all that remains visible.
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, SceneNumberToTravelEvent(S::kParent));
    EXPECT_TRUE(Seen(S::kRoundComplete));
    for (int id : {109, 1100, 102})
        EXPECT_FALSE(Seen(id)) << id;
}

// The mark is cleared by an event delayed by one second. Leaving inside that second would lose the
// event with the visit, so the release has to clear the mark itself.
TEST_F(cScene65Test, LeavingRightAfterTheRoundsEndStillClearsTheMark)
{
    StoreRound({114});
    EnterScene();
    MatchPair(113, 114);
    RunUntil(S::kRoundOver, 2.0);
    // Makes sure the scene is left while the clearing is still waiting; otherwise the ordinary
    // event could have done the work.
    ASSERT_TRUE(cEventQueue::Instance().IsPending(S::kClearParentMark));
    LeaveScene();
    EXPECT_FALSE(ParentMark());
}

// A probe placed among the scene's objects counts the events that reach it. Those the scene
// handles itself must not arrive, while the others must arrive exactly once.
TEST_F(cScene65Test, TheSceneKeepsItsOwnEventsFromItsObjectsAndSwallows109002)
{
    EnterScene();
    auto* probe = new ProbeObject;
    m_scene.Add(probe, 8);
    for (int id : {S::kSwallowed, S::kDeselect, 16001, 16003, 16012, 16013, 16021, 16024, 16025, 16026})
        Post(id, nullptr, 102);
    for (int id : {16009, 16014, 16020, 16022, 16023})
        Post(id, nullptr, -1);
    for (int id : {S::kSwallowed, 16001, 16003, 16012, 16013, 16021, 16024, 16025, 16026})
        EXPECT_EQ(probe->seen[id], 0) << id;
    for (int id : {16009, 16014, 16020, 16022, 16023})
        EXPECT_EQ(probe->seen[id], 1) << id;

    // The file's component events.
    Post(S::kHide, nullptr, 102);
    EXPECT_FALSE(Visible(102));
    Post(S::kShow, nullptr, 102);
    EXPECT_TRUE(Seen(102));
    Post(S::kDisable, nullptr, 103);
    EXPECT_FALSE(C(103)->IsEnabled());
    Post(S::kEnable, nullptr, 103);
    EXPECT_TRUE(C(103)->IsEnabled());
    Post(S::kFadeOut, nullptr, 104);
    // Waits on the alpha itself, because it is the visible fade that should take 0.5 s. The flash
    // after it is timed by its kFlashDone event instead.
    EXPECT_NEAR(RunUntilTrue([&] { return C(104)->GetEffectiveAlpha() < 0.001f; }, 1.0), 0.5, 2 * kFrame);
    Post(S::kFlashIn, nullptr, 104);
    EXPECT_NEAR(RunUntil(S::kFlashDone, 1.0), 0.5, 2 * kFrame);
}

// Leaves with as much as possible still under way: a match just made, a round end posted and
// delayed events in the queue. The release has to remove the scene's own events without touching
// foreign ones.
TEST_F(cScene65Test, ReleaseLeavesNothingOfTheVisitPending)
{
    EnterScene();
    // This selection is replaced by the click on 127 inside MatchPair, so the visit has moved a
    // selection as well as matched a pair before it ends.
    ClickObject(125);
    MatchPair(127, 128);
    Post(S::kRoundOver);
    cEventQueue::Instance().Post(16027, nullptr, -1, 1.0f);
    cEventQueue::Instance().Post(107000, nullptr, -1, 1.0f); // another cartridge's
    ASSERT_TRUE(cEventQueue::Instance().IsPending(S::kClearParentMark));
    // Cleared before leaving, so the footsteps and the events counted below come from the release
    // or later.
    Recorder().Clear();
    LeaveScene();
    EXPECT_EQ(Recorder().Count(EVT_FOOTSTEPS), 1);
    EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, S::kFootsteps);
    EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
    EXPECT_EQ(Lists().GetObjectCount(), 0);
    EXPECT_FALSE(Actions::ActionList::Exists());
    EXPECT_EQ(m_scene.GetSparkle(), nullptr);
    Frame(kFrame);
    EXPECT_TRUE(NothingOfTheScenePending(S::kFilesFirstEvent, S::kFilesLastEvent));
    EXPECT_TRUE(NothingOfTheScenePending(S::kObjectEventsFirst, S::kObjectEventsLast));
    // Longer than the one-second delay, so the foreign event 107000 has time to arrive once and a
    // leftover rock step would show up.
    Run(2.0);
    EXPECT_EQ(Recorder().Count(107000), 1);
    EXPECT_EQ(Recorder().Count(S::kRockStep), 0);
}

} // namespace
