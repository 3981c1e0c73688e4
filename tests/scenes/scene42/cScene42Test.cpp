/*
 * Drives scene 42's fruit-and-press puzzle by posted events and stepped time, then checks what the
 * player would see, hear and be able to press. The fixture turns gestures into event sequences: a
 * press on a component, a pointer move with one frame, a button release. Larger helpers build on
 * these to drop a fruit on the bowl and to play a whole recipe. The tests read results from the
 * scene object, the GUI components, the profile record, the pending event queue and a recorder of
 * delivered events. The recorder accumulates, so a test clears it just before the step whose
 * events it counts. The profile must be prepared before the scene is entered.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"
#include "support/scenekit/HudStandIns.h"
#include "support/scenekit/TestPointer.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/actions/ActionList.h"
#include "game/framework/sceneCoords.h"
#include "game/framework/sceneobjects/cSOCursorHelper.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "game/scenekit/sceneIds.h"
#include "game/scenes/scene42/cScene42.h"
#include "game/state/cSceneRecord.h"
#include "platform/os/Mouse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene42;
constexpr int kScene = 42;
constexpr int kGuid = S::kGuid;
constexpr int kGotoScene24 = 110108;

// One fruit of each kind, and the rest of each kind.
constexpr int kKind0[] = {111, 116, 117};
// The three arrays together hold the ids 109 to 117 once each. Ids do not reveal the kind: 110 is
// kind 2, 111 is kind 0 and 112 is kind 1, so a test picks its fruit through these arrays.
constexpr int kKind1[] = {112, 113, 114};
constexpr int kKind2[] = {109, 110, 115};

class cScene42Test : public DataDrivenSceneTest<cScene42> {
protected:
    // Two listeners take the HUD's part, one for using the held item and one for collecting,
    // because the tests have the scene alone. The scene files must be written before a test enters
    // the scene. A failed assertion here makes GoogleTest skip the test's body.
    void SetUp() override
    {
        DataDrivenSceneTest<cScene42>::SetUp();
        cEventQueue::Instance().AddListener(&UseHeldItemAsTheHudDoes);
        cEventQueue::Instance().AddListener(&CollectAsTheHudDoes);
        ASSERT_GT(WriteSceneFiles(), 0);
    }

    // Asks for the list's existence first, because the list is gone once the scene has been left,
    // as ExpectNothingPending demands. The short circuit then gives false without asking the
    // scene.
    bool Running(int action) { return Actions::ActionList::Exists() && m_scene.IsActionRunning(action); }
    bool ParentMark()
    {
        // Shifts the wanted bit down to position 0 and masks the rest off. Were the interest's
        // index 3, a mask of 8 would give 8 >> 3 = 1. The mark lives in scene 24's record, not in
        // that of scene 42.
        return (Profile().Get().GetSceneRecord(24).map_sceneDiscoveredInterests >> S::kParentMapInterest) & 1;
    }

    // The puzzle in progress on entry: the fruits were used on an earlier visit.
    void EnterPuzzle()
    {
        // The fruits are marked as used before the entry, so that the scene comes up with the
        // puzzle already on the table and no click on the use spot is needed.
        Profile().Used(S::kMagicFruits);
        EnterScene();
    }

    // The first frame of a press on the component, as the GUI posts it.
    void Press(int id)
    {
        // Looks the component up on each call and posts its own press event, with its tag as the
        // parameter. It does not check whether the component is enabled, so a test that cares must
        // check that itself, as PlayRecipe does. The assertion returns from this helper only; the
        // calling test goes on.
        iGUIComponent* c = Find(kGuid, id);
        ASSERT_NE(c, nullptr) << id;
        m_pointer.PointAt(c->GetCentre());
        Post(c->GetPressEvent(0.0f, 0.0f), c, c->GetEventTag());
    }
    void MoveTo(Vec2 world)
    {
        m_pointer.PointAt(world);
        // Moving the pointer posts no event. The frame gives the scene the chance to carry the
        // dragged copy to the new place before anything else is posted.
        Frame(kFrameStep);
    }
    void DragFruitTo(int fruit, Vec2 world)
    {
        Press(fruit);
        MoveTo(world);
        // The release names neither a component nor a place, so the outcome of the drop rests on
        // where MoveTo left the pointer. Releasing before the move would drop the fruit where it
        // was picked up.
        Post(EVT_MOUSE_LEFT_UP);
    }
    void DropOnBowl(int fruit) { DragFruitTo(fruit, Find(kGuid, S::kBowl)->GetCentre()); }
    // Plays a recipe: its fruits onto the bowl, the press pulled and its animations over.
    void PlayRecipe(std::initializer_list<int> fruits)
    {
        for (int fruit : fruits)
            DropOnBowl(fruit);
        // The press is enabled only once the recipe is complete, so a wrong fruit in the list
        // stops the helper here, and the message tells at which level.
        ASSERT_TRUE(Enabled(S::kPress)) << "level " << m_scene.GetLevel();
        Press(S::kPress);
        // The press runs for 2 s, so 2.5 s reaches past its end and into the next recipe. After
        // the sixth recipe the remaining time falls into the solved animation, which is still
        // running when this returns.
        Run(2.5);
    }
    // Nothing of the scene waits: no object event of its files, no step of its block.
    void ExpectNothingPending()
    {
        // One frame passes first, so that events already due are delivered and the checks below
        // find only those still waiting. Both id ranges are checked including their last id.
        Frame(kFrameStep);
        cEventQueue& queue = cEventQueue::Instance();
        for (int id = 16000; id <= S::kLastObjectEvent; ++id)
            EXPECT_FALSE(queue.IsPending(id)) << id;
        for (int id = Step(0); id <= ScenePrivateEventLast(kScene); ++id)
            EXPECT_FALSE(queue.IsPending(id)) << id;
        for (int id : {EVT_HUD_IGNORE_RECTS_CLEAR, kGotoScene24, EVT_DRAG_END})
            EXPECT_FALSE(queue.IsPending(id)) << id;
        EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
        EXPECT_FALSE(Actions::ActionList::Exists());
        EXPECT_EQ(m_scene.GetDragObject(), nullptr);
    }

    TestPointer m_pointer;
};

// The magic fruits on the table start the puzzle; anything else held there does nothing.
TEST_F(cScene42Test, TheMagicFruitsOnTheTableStartThePuzzleAndNothingElseIsTaken)
{
    OpenSound();
    // Both objects are in the inventory, but the one held is not the magic fruits. The first click
    // below therefore tests the refusal, and the second one, after the held object is changed, the
    // start.
    Profile().Found(S::kMagicFruits).Found(500051).Held(500051);
    EnterScene();
    ExpectSpot(kGuid, S::kUseSpot, S::kUseFruits, EVT_CURSOR_GEARS);
    EXPECT_EQ(Find(kGuid, S::kUseSpot)->GetDragOverEvent(0.0f, 0.0f), EVT_CURSOR_GEARS);
    EXPECT_EQ(Find(kGuid, S::kUseSpot)->GetEventTag(), 107475) << "it takes the mouse while an object is held";
    EXPECT_EQ(CountInGroup(kGuid, S::kUseSpotSparkle), 1);
    m_scene.UpdateView();
    m_scene.UpdateView();
    EXPECT_EQ(CountInGroup(kGuid, S::kUseSpotSparkle), 1) << "one sparkle window a visit";
    for (int i = 0; i < S::kFruitCount; ++i)
        EXPECT_FALSE(Visible(S::kFirstFruit + i)) << i;
    EXPECT_TRUE(ParentMark());

    // Another object: nothing at all.
    Recorder().Clear();
    Click(kGuid, S::kUseSpot);
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
    EXPECT_EQ(Recorder().Count(EVT_SKIP_ENABLE), 0);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);
    EXPECT_EQ(m_scene.GetDragObject(), nullptr);
    EXPECT_TRUE(Enabled(S::kUseSpot));

    // The magic fruits.
    Profile().Held(S::kMagicFruits);
    Recorder().Clear();
    Click(kGuid, S::kUseSpot);
    ASSERT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    const sRecordedEvent* skip = Recorder().Last(EVT_SKIP_ENABLE);
    ASSERT_NE(skip, nullptr);
    const sPuzzleRecord* puzzle = skip->Payload<sPuzzleRecord>();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->sceneNumber, 42);
    EXPECT_FLOAT_EQ(puzzle->skipLockTime, 60.0f);
    EXPECT_EQ(puzzle->instruction, L"Put into the bowl the fruits the recipe asks for, then pull the press.");
    EXPECT_FLOAT_EQ(puzzle->textX, -0.6593f);
    EXPECT_FLOAT_EQ(puzzle->textY, 0.4999f);
    ASSERT_NE(Recorder().Last(EVT_RESET_BUTTON), nullptr);
    EXPECT_EQ(Recorder().Last(EVT_RESET_BUTTON)->param, 0);
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, kGotoScene24);
    EXPECT_EQ(m_scene.GetLevel(), 0);
    EXPECT_EQ(m_scene.GetPlacedCount(), 0);
    // The drag object exists only while there is something to drag: it was null after the refused
    // click above and is created when the puzzle starts.
    EXPECT_NE(m_scene.GetDragObject(), nullptr);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundFruitsUsed));
    EXPECT_FALSE(Enabled(S::kUseSpot));
    for (int i = 0; i < S::kFruitCount; ++i) {
        const int fruit = S::kFirstFruit + i;
        EXPECT_TRUE(Visible(fruit)) << fruit;
        EXPECT_TRUE(Enabled(fruit)) << fruit;
        EXPECT_EQ(Find(kGuid, fruit)->GetPressEvent(0.0f, 0.0f), S::kFruitPressed) << fruit;
        EXPECT_EQ(Find(kGuid, fruit)->GetEventTag(), fruit);
        // The fruit's kind travels in the component's user flags, and the table of kinds is
        // indexed by the fruit's offset from the first fruit. Reordering the fruits therefore
        // means reordering that table as well.
        EXPECT_EQ(static_cast<int>(Find(kGuid, fruit)->GetUserFlags()), S::kFruitKinds[i]) << fruit;
    }
    ExpectSpot(kGuid, S::kRemarkSpot, S::kRemarkClick, EVT_CURSOR_ZOOM_FLIP);
    EXPECT_TRUE(Enabled(S::kAskSpot));
    EXPECT_TRUE(Visible(2042)) << "the first recipe's lamp";
    EXPECT_TRUE(cEventQueue::Instance().IsPending(S::kPulse));
}

TEST_F(cScene42Test, TheTableWithNothingHeldShakesTheBowlOnce)
{
    OpenSound();
    EnterScene();
    Click(kGuid, S::kUseSpot);
    EXPECT_EQ(LastText(), L"Something should lie on this table.");
    EXPECT_TRUE(Running(S::kUseSpotAction));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundUseSpot));
    Recorder().Clear();
    Click(kGuid, S::kUseSpot);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0) << "not while the bowl still shakes";
}

// The fourth recipe (kinds 0 and 1): a wrong kind flies home, the right ones complete it.
TEST_F(cScene42Test, AWrongFruitFliesHomeAndTwoRightOnesCompleteTheRecipe)
{
    OpenSound();
    EnterPuzzle();
    // Levels count from 0, so 3 is the fourth recipe. Posting the start event jumps straight to it
    // without playing the three before.
    Post(S::kStartLevel, nullptr, 3);
    ASSERT_EQ(m_scene.GetLevel(), 3);

    // A kind-2 fruit: refused, its copy flies home at 0.5 s per world unit.
    const int wrong = kKind2[0];
    // The copy that is dragged has the fruit's id plus 100, here 209 for fruit 109. Its resting
    // place must be read before the drag, because the drag moves it.
    const Vec2 home = Find(kGuid, wrong + 100)->GetCentre();
    Recorder().Clear();
    DropOnBowl(wrong);
    EXPECT_EQ(LastText(), L"That fruit does not belong in this mixture.");
    EXPECT_EQ(m_scene.GetPlacedCount(), 0);
    const Vec2 from = Find(kGuid, wrong + 100)->GetCentre();
    // The flight's length follows from the distance. A copy 0.6 across and 0.8 up from home is 1.0
    // unit away and needs 0.5 s: after 0.45 s it is still under way, and 0.1 s later, at 0.55 s,
    // it has arrived. The check below keeps the first wait positive, since 0.05 s is taken off it.
    const float seconds = std::hypot(home.x - from.x, home.y - from.y) * 0.5f;
    ASSERT_GT(seconds, 0.1f);
    EXPECT_TRUE(Visible(wrong + 100));
    // Fruit and copy take turns: while the copy is away from home the fruit stays hidden, and on
    // arrival they swap. Showing both would put the same fruit on the screen twice.
    EXPECT_FALSE(Visible(wrong));
    Run(seconds - 0.05);
    EXPECT_TRUE(Visible(wrong + 100)) << "still on its way";
    Run(0.1);
    EXPECT_FALSE(Visible(wrong + 100));
    EXPECT_TRUE(Visible(wrong));
    EXPECT_TRUE(Enabled(wrong));
    EXPECT_NEAR(Find(kGuid, wrong + 100)->GetCentre().x, home.x, 1e-4f);
    EXPECT_NEAR(Find(kGuid, wrong + 100)->GetCentre().y, home.y, 1e-4f);
    EXPECT_EQ(Recorder().Count(EVT_HUD_IGNORE_RECT_ADD), 1);
    EXPECT_EQ(Recorder().Count(EVT_HUD_IGNORE_RECTS_CLEAR), 1) << "0.25 s after the drop";

    // Kind 0, then kind 0 again: the second is a kind already placed.
    DropOnBowl(kKind0[0]);
    EXPECT_EQ(m_scene.GetPlacedCount(), 1);
    EXPECT_TRUE(Visible(2027));
    EXPECT_FALSE(Visible(kKind0[0]));
    // A placed fruit is represented by the picture in the bowl alone, so both the fruit and its
    // copy are hidden. With one of two kinds placed, the press must stay disabled.
    EXPECT_FALSE(Visible(kKind0[0] + 100));
    EXPECT_FALSE(Enabled(S::kPress));
    DropOnBowl(kKind0[1]);
    EXPECT_EQ(LastText(), L"That fruit does not belong in this mixture.");
    // Lets the second refused copy get home before the next drag begins. At 0.5 s per unit, 2 s is
    // enough for a distance of 4 units.
    Run(2.0);

    // Kind 1 completes it.
    Recorder().Clear();
    DropOnBowl(kKind1[0]);
    EXPECT_EQ(m_scene.GetPlacedCount(), 2);
    EXPECT_TRUE(Visible(2028));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundRecipeComplete));
    EXPECT_EQ(Recorder().Count(S::kRecipeComplete), 1);
    ExpectSpot(kGuid, S::kPress, -1, EVT_CURSOR_HAND);
    EXPECT_EQ(Find(kGuid, S::kPress)->GetPressEvent(0.0f, 0.0f), S::kPressPulled);
    EXPECT_FALSE(Enabled(S::kAskSpot));
    cGUIMenu* group = Gui().FindGroup(kGuid);
    EXPECT_EQ(group->GetComponentAt(group->GetComponentCount() - 1)->GetId(), S::kBowlFront);

    // A third fruit: no more.
    DropOnBowl(kKind2[1]);
    // This fruit is of kind 2, which the recipe does not ask for either, yet the answer is about
    // the number. A full recipe is thus recognised before the kind is compared.
    EXPECT_EQ(LastText(), L"This recipe needs no more fruit.");
}

TEST_F(cScene42Test, ASecondFruitOnAOneFruitRecipeIsOneTooMany)
{
    EnterPuzzle();
    Run(0.1);
    DropOnBowl(kKind0[0]);
    EXPECT_EQ(m_scene.GetPlacedCount(), 1);
    EXPECT_TRUE(Enabled(S::kPress));
    Recorder().Clear();
    DropOnBowl(kKind0[1]);
    EXPECT_EQ(LastText(), L"This recipe needs no more fruit.");
    // The arrival event is posted with a delay when the flight begins. The recorder has not seen
    // it yet, while the queue already holds it, and it is this event's delivery that ends the
    // flight.
    EXPECT_EQ(Recorder().Count(S::kFlownHome), 0);
    EXPECT_TRUE(cEventQueue::Instance().IsPending(S::kFlownHome));
    Run(2.0);
    EXPECT_TRUE(Visible(kKind0[1]));
    EXPECT_FALSE(Visible(kKind0[1] + 100));
}

// A drop beside the bowl: the copy flies back by itself and the fruit is there again.
TEST_F(cScene42Test, ADropBesideTheBowlFliesBackAndPlacesNothing)
{
    EnterPuzzle();
    const int fruit = kKind0[0];
    Recorder().Clear();
    DragFruitTo(fruit, {0.0f, 0.3f});
    // A drop that misses the bowl is handled by the drag object's own return, which ends with the
    // fly-back event. A fruit refused by the bowl goes home another way, ending with the
    // flown-home event, so the two paths need separate tests.
    EXPECT_TRUE(m_scene.GetDragObject()->IsReturning());
    Run(2.0);
    EXPECT_EQ(m_scene.GetPlacedCount(), 0);
    EXPECT_TRUE(Visible(fruit));
    EXPECT_FALSE(Visible(fruit + 100));
    EXPECT_EQ(Recorder().Count(S::kFlyBackDone), 1);
    EXPECT_EQ(Recorder().Count(EVT_HUD_IGNORE_RECTS_CLEAR), 1);
}

TEST_F(cScene42Test, ThePressAsksForFruitsFirst)
{
    struct sCase {
        int level;
        std::vector<int> placed;
        const wchar_t* text; // null: the press bobs first
    };
    const sCase cases[] = {
        {0, {}, nullptr},
        {3, {}, nullptr},
        {3, {kKind0[0]}, L"The recipe asks for one more fruit."},
    };
    for (const sCase& c : cases) {
        // Gives each case its own number, level times ten plus fruits placed: 0, 30 and 31.
        SCOPED_TRACE(c.level * 10 + static_cast<int>(c.placed.size()));
        EnterPuzzle();
        Post(S::kStartLevel, nullptr, c.level);
        for (int fruit : c.placed)
            DropOnBowl(fruit);
        Recorder().Clear();
        Press(S::kAskSpot);
        if (c.text) {
            EXPECT_EQ(LastText(), c.text);
            EXPECT_FALSE(Running(S::kAskAction));
        } else {
            EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);
            EXPECT_TRUE(Running(S::kAskAction));
            // While the press bobs, both the spot and the fruits are out of input, so no second
            // question and no drag can start in the middle. One second later the text has come and
            // everything is enabled again.
            EXPECT_FALSE(Enabled(S::kAskSpot));
            for (int i = 0; i < S::kFruitCount; ++i)
                EXPECT_FALSE(Enabled(S::kFirstFruit + i)) << i;
            Run(1.0);
            EXPECT_EQ(LastText(), L"First the fruits go into the bowl.");
            EXPECT_TRUE(Enabled(S::kAskSpot));
            for (int i = 0; i < S::kFruitCount; ++i)
                EXPECT_TRUE(Enabled(S::kFirstFruit + i)) << i;
        }
        LeaveScene();
    }
}

// The six recipes played through: the lamps, the press, the solved view and the seeds.
TEST_F(cScene42Test, SixRecipesSolveThePuzzleAndTheSeedsAreTaken)
{
    OpenSound();
    EnterPuzzle();
    Run(0.8);
    EXPECT_GT(Find(kGuid, 2042)->GetAlpha(), 0.0f) << "the first lamp blinks";

    // The levels ask, in order, for kind 0, kind 2, kind 1, kinds 0 and 1, kinds 2 and 1, and
    // kinds 0 and 2. That makes 1 + 1 + 1 + 2 + 2 + 2 = 9 fruits, so each fruit is used exactly
    // once, and a fruit already spent cannot stand in for another of its kind.
    PlayRecipe({kKind0[0]});
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundPress));
    EXPECT_EQ(m_scene.GetLevel(), 1);
    EXPECT_FALSE(Visible(2027)) << "a new recipe empties the bowl";
    EXPECT_TRUE(Visible(2021)) << "the first mixture";
    EXPECT_FLOAT_EQ(Find(kGuid, 2042)->GetAlpha(), 1.0f) << "the first lamp stays lit";
    PlayRecipe({kKind2[0]});
    PlayRecipe({kKind1[0]});
    PlayRecipe({kKind0[1], kKind1[1]});
    PlayRecipe({kKind2[1], kKind1[2]});
    Recorder().Clear();
    PlayRecipe({kKind0[2], kKind2[2]});
    EXPECT_TRUE(Running(S::kSolvedAction));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundSolved));
    EXPECT_FALSE(Enabled(S::kSeedsSpot)) << "not while the seeds appear";
    Run(1.0);

    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_EQ(Recorder().Count(S::kSolved), 1);
    EXPECT_EQ(Recorder().Last(S::kSolved)->param, -1);
    EXPECT_GE(Recorder().Count(EVT_SKIP_DISABLE), 1);
    EXPECT_FALSE(Profile().Get().IsItemFound(S::kMagicSeeds)) << "played, not skipped: the seeds wait";
    for (int id : {2037, 2038, 2039, 2040, 2041, 2042}) {
        EXPECT_TRUE(Visible(id)) << id;
        EXPECT_FLOAT_EQ(Find(kGuid, id)->GetAlpha(), 1.0f) << id;
    }
    for (int i = 0; i < S::kFruitCount; ++i)
        EXPECT_FALSE(Visible(S::kFirstFruit + i)) << i;
    for (int id : {2021, 2022, 2023, 2024, 2025, 2026})
        EXPECT_FALSE(Visible(id)) << id;
    EXPECT_TRUE(Visible(S::kSeedsPicture));
    const Vec2 seedsAt = ToScenePoint(862, 527);
    EXPECT_FLOAT_EQ(Find(kGuid, S::kSeedsPicture)->GetPosition()->x, seedsAt.x);
    EXPECT_FLOAT_EQ(Find(kGuid, S::kSeedsPicture)->GetPosition()->y, seedsAt.y);
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, kGotoScene24) << "the solved view asks for it";
    ExpectSpot(kGuid, S::kSeedsSpot, S::kTakeSeeds, EVT_CURSOR_HAND);
    EXPECT_EQ(CountInGroup(kGuid, S::kSeedsSparkle), 1);
    EXPECT_FALSE(cEventQueue::Instance().IsPending(S::kPulse));
    EXPECT_TRUE(ParentMark());

    // The seeds go to the bag; the marker on scene 24 goes.
    Recorder().Clear();
    Click(kGuid, S::kSeedsSpot);
    ASSERT_NE(Recorder().Last(EVT_COLLECT_ITEM), nullptr);
    // The event carries the component itself, so this compares pointers: it must be the seeds'
    // window in this group and not the picture, which is a component of its own.
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Find(kGuid, S::kSeedsWindow));
    EXPECT_FALSE(Visible(S::kSeedsPicture));
    EXPECT_FALSE(Visible(107));
    EXPECT_FALSE(Visible(2043));
    EXPECT_FALSE(Enabled(S::kSeedsSpot));
    EXPECT_FALSE(ParentMark());
}

// The placed-fruit pictures sink with every press; the next recipe shows them in the bowl again.
TEST_F(cScene42Test, APlacedFruitIsBackInTheBowlForTheNextRecipe)
{
    EnterPuzzle();
    // A copy of the position, not the pointer: the presses move this picture, and a pointer would
    // compare the moved value with itself. Picture 2027 belongs to kind 0, which returns only in
    // the fourth recipe, hence the three recipes played in between.
    const Vec2 bowl = *Find(kGuid, 2027)->GetPosition();
    PlayRecipe({kKind0[0]});
    PlayRecipe({kKind2[0]});
    PlayRecipe({kKind1[0]});
    DropOnBowl(kKind0[1]);
    EXPECT_FLOAT_EQ(Find(kGuid, 2027)->GetPosition()->y, bowl.y);
    EXPECT_FLOAT_EQ(Find(kGuid, 2027)->GetAlpha(), 1.0f);
}

TEST_F(cScene42Test, ASkipPutsTheSeedsInTheBagAtOnce)
{
    EnterPuzzle();
    Recorder().Clear();
    Post(EVT_PUZZLE_SKIPPED);
    EXPECT_TRUE(Bit(S::kBitSolved));
    ASSERT_NE(Recorder().Last(EVT_COLLECT_ITEM), nullptr);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Find(kGuid, S::kSeedsWindow));
    // After a skip the item is found at once, whereas after a played solution it waits for a click
    // on the seeds. The solved animation is left out as well.
    EXPECT_TRUE(Profile().Get().IsItemFound(S::kMagicSeeds));
    EXPECT_FALSE(Running(S::kSolvedAction));
    EXPECT_FALSE(Visible(S::kSeedsPicture));
    EXPECT_FALSE(ParentMark());
    const auto location = Recorder().LocationEvents();
    ASSERT_GE(location.size(), 4u);
    EXPECT_EQ(std::get<0>(location[0]), EVT_SET_BACK_TARGET);
    EXPECT_EQ(std::get<2>(location[0]), kGotoScene24);
    LeaveScene();

    // Entered again: it closes itself after 0.5 s.
    Recorder().Clear();
    EnterScene();
    // The two waits enclose the 0.5 s delay: at 0.45 s no travel has been sent, and at 0.55 s
    // exactly one.
    Run(0.45);
    EXPECT_EQ(Recorder().Count(kGotoScene24), 0);
    Run(0.1);
    EXPECT_EQ(Recorder().Count(kGotoScene24), 1);
}

// A skip one frame into a drag, a fly-back, a refused fruit's flight home or a press ends it: the
// solved view keeps every fruit and copy hidden and out of input, its lamps lit and still, and the
// seeds go to the bag once.
TEST_F(cScene42Test, ASkipDuringADragAFlightOrAPressEndsIt)
{
    enum eWhat { kDragging, kFlyingBack, kRefused, kPressing };
    const struct {
        const char* what;
        eWhat at;
    } cases[] = {{"a drag", kDragging}, {"a fly-back", kFlyingBack}, {"a refused fruit", kRefused},
                 {"a press", kPressing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left the solved bit set. Without this reset the next entry would show
        // the solved view, with nothing to drag or press.
        Profile().Get().GetSceneRecord(kScene).bits = 0;
        EnterPuzzle();
        switch (c.at) {
        case kDragging:
            Press(kKind0[0]);
            MoveTo({0.0f, 0.3f});
            break;
        case kFlyingBack:
            DragFruitTo(kKind0[0], {0.0f, 0.3f});
            break;
        case kRefused:
            DropOnBowl(kKind2[0]);
            break;
        case kPressing:
            DropOnBowl(kKind0[0]);
            Press(S::kPress);
            break;
        }
        Frame(kFrameStep);
        Recorder().Clear();
        Post(EVT_PUZZLE_SKIPPED);
        ASSERT_TRUE(Bit(S::kBitSolved));
        // In the drag case the button is still down when the skip arrives. The late release must
        // neither place the fruit nor bring it back.
        Post(EVT_MOUSE_LEFT_UP);
        // Long enough to outlast the 2 s press, so that anything left over from the interrupted
        // move would show itself. In the press case such a leftover would be the start of the next
        // recipe, which the count of start events below rules out.
        Run(3.0);
        for (int i = 0; i < S::kFruitCount; ++i) {
            EXPECT_FALSE(Visible(S::kFirstFruit + i)) << i;
            EXPECT_FALSE(Enabled(S::kFirstFruit + i)) << i;
            EXPECT_FALSE(Visible(S::kFirstFruit + i + S::kCopyOffset)) << i;
        }
        for (int id : {2037, 2038, 2039, 2040, 2041, 2042}) {
            EXPECT_TRUE(Visible(id)) << id;
            EXPECT_FLOAT_EQ(Find(kGuid, id)->GetAlpha(), 1.0f) << id;
        }
        EXPECT_FALSE(cEventQueue::Instance().IsPending(S::kPulse));
        EXPECT_EQ(Recorder().Count(S::kStartLevel), 0);
        EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
        LeaveScene();
        // The skip put the seeds in the bag. They are taken out again so that the next case starts
        // without them; clearing the scene's bits does not touch the inventory.
        std::erase(Profile().Get().foundInvObjects, S::kMagicSeeds);
    }
}

// Left half-way: the next visit starts at the first recipe with all nine fruits, and drags work.
TEST_F(cScene42Test, APuzzleLeftHalfWayStartsAgainAndItsFruitsStillDrag)
{
    EnterPuzzle();
    PlayRecipe({kKind0[0]});
    PlayRecipe({kKind2[0]});
    ASSERT_EQ(m_scene.GetLevel(), 2);
    LeaveScene();

    // Cleared between the two visits, so that the single skip offer counted below belongs to the
    // second entry and not to the first.
    Recorder().Clear();
    EnterScene();
    EXPECT_EQ(m_scene.GetLevel(), 0);
    EXPECT_EQ(m_scene.GetPlacedCount(), 0);
    ASSERT_EQ(Recorder().Count(EVT_SKIP_ENABLE), 1);
    for (int i = 0; i < S::kFruitCount; ++i) {
        EXPECT_TRUE(Visible(S::kFirstFruit + i)) << i;
        EXPECT_TRUE(Enabled(S::kFirstFruit + i)) << i;
    }
    ASSERT_NE(m_scene.GetDragObject(), nullptr);
    Press(kKind0[0]);
    EXPECT_TRUE(m_scene.GetDragObject()->IsDragging()) << "the drag object is among the scene's objects";
    MoveTo(Find(kGuid, S::kBowl)->GetCentre());
    // During a drag it is the copy, id 211 for fruit 111, that follows the pointer, so its centre
    // is compared with the bowl's and not that of the fruit.
    EXPECT_NEAR(Find(kGuid, kKind0[0] + 100)->GetCentre().x, Find(kGuid, S::kBowl)->GetCentre().x, 0.01f);
    Post(EVT_MOUSE_LEFT_UP);
    EXPECT_EQ(m_scene.GetPlacedCount(), 1);
    EXPECT_TRUE(Enabled(S::kPress));
}

TEST_F(cScene42Test, ASecondVisitIsRestoredFromTheRecord)
{
    // Only the solved bit is set, and the magic fruits are not marked as used. The bit alone must
    // be enough to bring back the solved view, with the idle animation and not the solved one.
    Profile().Bit(kScene, S::kBitSolved);
    EnterScene();
    EXPECT_TRUE(Running(S::kSeedsIdleAction));
    EXPECT_FALSE(Running(S::kSolvedAction));
    ExpectSpot(kGuid, S::kSeedsSpot, S::kTakeSeeds, EVT_CURSOR_HAND);
    EXPECT_TRUE(Visible(S::kSeedsPicture));
    EXPECT_EQ(m_scene.GetDragObject(), nullptr);
    for (int id : {S::kUseSpot, S::kAskSpot, S::kRemarkSpot, S::kPress})
        EXPECT_FALSE(Enabled(id)) << id;
    for (int i = 0; i < S::kFruitCount; ++i)
        EXPECT_FALSE(Visible(S::kFirstFruit + i)) << i;
    EXPECT_TRUE(Visible(2037));
    EXPECT_TRUE(ParentMark());
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, kGotoScene24);
    // The close-up's own number, then its location's (-1 is the map's refresh).
    std::vector<int> states;
    for (const sRecordedEvent& e : Recorder().All())
        if (e.id == EVT_SCENE_STATE_CHANGED && e.param != -1)
            states.push_back(e.param);
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states[states.size() - 2], 42);
    EXPECT_EQ(states.back(), 24);
    EXPECT_EQ(Recorder().Count(EVT_SKIP_ENABLE), 0);
}

TEST_F(cScene42Test, TheHintPointsAtTheSeedsTheTableOrScene24)
{
    struct sCase {
        bool solved;
        int found;
        int used;
        int spot; // 0: no hint here
    };
    // A found or used value of -1 leaves the profile alone. The seeds are hinted at only when the
    // puzzle is solved and they are not yet found, the table only when the fruits are found and
    // not yet used. In the other cases there is nothing to point at here, and the hint is sent on
    // to scene 24.
    const sCase cases[] = {
        {true, -1, S::kMagicFruits, S::kSeedsSpot},
        {false, S::kMagicFruits, -1, S::kUseSpot},
        {false, -1, -1, 0},
        {false, -1, S::kMagicFruits, 0},
        {true, S::kMagicSeeds, S::kMagicFruits, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.spot + c.found);
        Profile().Bit(kScene, S::kBitSolved, c.solved);
        if (c.found >= 0)
            Profile().Found(c.found);
        if (c.used >= 0)
            Profile().Used(c.used);
        EnterScene();
        AskHint();
        if (c.spot) {
            ExpectHintAnswer(Recorder(), HintOn(kGuid, c.spot));
        } else {
            ASSERT_EQ(Recorder().Count(EVT_HINT_NONE_REDIRECT), 1);
            EXPECT_EQ(Recorder().Last(EVT_HINT_NONE_REDIRECT)->param, 24);
            EXPECT_EQ(Recorder().Count(EVT_HINT_SHOW_POS), 0);
        }
        LeaveScene();
        // The cases share one profile, and found or used items would carry over into the next one.
        // The reset comes after leaving, when the scene has finished with the record.
        Profile().Get().ResetProgress();
    }
}

TEST_F(cScene42Test, TheRemarkSpotSpeaks)
{
    OpenSound();
    EnterPuzzle();
    Click(kGuid, S::kRemarkSpot);
    EXPECT_EQ(LastText(), L"The recipe: six mixtures, one after the other.");
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundRemark));
}

// Leaving in the middle of things: a refused copy on its way home, a lamp blinking, the
// ignore rectangles about to clear, a press running; and the back button's delayed travel.
TEST_F(cScene42Test, ReleaseLeavesNothingOfTheScenePending)
{
    EnterPuzzle();
    Post(S::kStartLevel, nullptr, 3);
    DropOnBowl(kKind2[0]);
    ASSERT_TRUE(cEventQueue::Instance().IsPending(S::kFlownHome));
    ASSERT_TRUE(cEventQueue::Instance().IsPending(S::kPulse));
    // Going back posts the travel with a delay, so it is still waiting when the scene is left at
    // once.
    Post(EVT_BACK);
    LeaveScene();
    ExpectNothingPending();
    // Leaving sends events of its own, so the recorder is cleared afterwards. The 3 s of silence
    // then catch late events that the id ranges above do not cover.
    Recorder().Clear();
    Run(3.0);
    EXPECT_TRUE(Recorder().All().empty());

    // Mid-drag and mid-press.
    EnterScene();
    // One fruit fills the first recipe, so the press can be pulled right away. The second fruit is
    // then picked up with the press still running, which puts two activities in progress at the
    // moment of leaving.
    DropOnBowl(kKind0[0]);
    Press(S::kPress);
    Press(kKind0[1]);
    MoveTo({0.0f, -0.45f}); // out of the area: the copy flies back
    LeaveScene();
    ExpectNothingPending();
    Recorder().Clear();
    Run(3.0);
    EXPECT_TRUE(Recorder().All().empty());
}

} // namespace

// The sixth press solves the puzzle once its animation has run (2 s) and the solved step has
// come: a leave at any moment of it solves it there, and the next visit shows the seeds with no
// fruit taking a press.
TEST_F(cScene42Test, ALeaveDuringTheLastPressSolvesThePuzzle)
{
    struct sMoment {
        const char* name;
        std::function<void()> wait;
    };
    const sMoment moments[] = {
        {"a frame into the press", [this] { Frame(kFrameStep); }},
        {"half-way", [this] { Run(1.0); }},
        {"just before the press's end", [this] { Run(1.9); }},
    };
    for (const sMoment& m : moments) {
        SCOPED_TRACE(m.name);
        // Starts each round unsolved, since leaving the round before has set the bit. The seeds
        // are not taken here, so the inventory needs no such reset.
        Record().bits = 0;
        EnterPuzzle();
        PlayRecipe({kKind0[0]});
        PlayRecipe({kKind2[0]});
        PlayRecipe({kKind1[0]});
        PlayRecipe({kKind0[1], kKind1[1]});
        PlayRecipe({kKind2[1], kKind1[2]});
        // The last recipe is not played with PlayRecipe, because its 2.5 s wait would run past the
        // press and solve the puzzle before the leave. The longest wait, 1.9 s, stays just under
        // the 2 s.
        for (int fruit : {kKind0[2], kKind2[2]})
            DropOnBowl(fruit);
        Press(S::kPress);
        m.wait();
        // Proves that the bit comes from the leave itself. Were it already set here, the check
        // after leaving would show nothing.
        ASSERT_FALSE(Bit(S::kBitSolved)) << "not yet judged";
        LeaveScene();
        EXPECT_TRUE(Bit(S::kBitSolved));
        EnterScene();
        Frame(kFrameStep);
        EXPECT_TRUE(m_scene.PuzzleLifecycle().IsSolved());
        EXPECT_TRUE(Enabled(S::kSeedsSpot)) << "the seeds wait to be taken";
        ExpectNoBoardPress(m_scene.PuzzleLifecycle());
        LeaveScene();
    }
}
