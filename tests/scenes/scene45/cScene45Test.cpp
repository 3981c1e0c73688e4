#include "support/Utf16Bytes.h"
#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HintAnswer.h"
#include "support/scenekit/HudStandIns.h"
#include "support/scenekit/TestPointer.h"

#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenes/scene45/cScene45.h"
#include "platform/os/Mouse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene45;
using B = cScene45Board;
constexpr int kGroup = SceneGroupId(45, 0);

int RockAt(int layer, int row, int column) { return S::RockOfCell(B::CellOf(layer, row, column)); }

TEST(cScene45BoardTest, TheStartLayoutHasSixtyTilesAndItsTextBeginsWithTheFullBottomLayer)
{
    B board;
    EXPECT_EQ(board.Count(), 60);
    const std::wstring text = board.Save();
    ASSERT_EQ(text.size(), 240u);
    std::wstring full;
    for (int i = 0; i < 24; ++i)
        full += L"1|";
    EXPECT_EQ(text.substr(0, 48), full);
    EXPECT_EQ(text.substr(48, 4), L"0|1|"); // layer 1 starts with an empty corner
    // Ornaments 1..7 on four tiles each, 8..23 on two.
    int counts[24] = {};
    for (int cell = 0; cell < B::kCells; ++cell)
        if (B::InLayout(cell))
            ++counts[B::OrnamentOf(cell)];
    for (int o = 1; o <= 23; ++o)
        EXPECT_EQ(counts[o], o <= 7 ? 4 : 2) << o;
}

TEST(cScene45BoardTest, ATileIsFreeWithNothingOnTopAndOneSideOpen)
{
    B board;
    struct sCase {
        int layer, row, column;
        bool covered, blocked, free;
    };
    const sCase cases[] = {
        {0, 0, 0, false, false, true},  // a corner of the bottom layer
        {0, 1, 1, true, true, false},   // under layer 1
        {1, 0, 2, false, true, false},  // between two neighbours, nothing on top
        {1, 1, 0, false, false, true},  // the row's end
        {2, 1, 2, true, true, false},
        {4, 1, 2, false, false, true},  // the top layer is never covered
        {0, 0, 5, false, false, true},
    };
    for (const sCase& c : cases) {
        const int cell = B::CellOf(c.layer, c.row, c.column);
        EXPECT_EQ(board.IsCovered(cell), c.covered) << c.layer << c.row << c.column;
        EXPECT_EQ(board.IsBlocked(cell), c.blocked) << c.layer << c.row << c.column;
        EXPECT_EQ(board.IsFree(cell), c.free) << c.layer << c.row << c.column;
    }
    board.Set(B::CellOf(1, 0, 1), false);
    EXPECT_TRUE(board.IsFree(B::CellOf(1, 0, 2)));
}

// Only a whole text of 120 zeros and ones that fits the layout is a wall; anything else is the
// start layout.
TEST(cScene45BoardTest, OnlyAWholeTextThatFitsTheLayoutIsTaken)
{
    B cleared;
    for (int cell = 0; cell < B::kCells; ++cell)
        cleared.Set(cell, false);
    B twoGone;
    twoGone.Set(B::CellOf(0, 0, 0), false);
    twoGone.Set(B::CellOf(2, 1, 2), false);
    std::wstring oneTooMany = twoGone.Save() + L"0|";
    std::wstring short119 = twoGone.Save().substr(0, 238);
    std::wstring onEmptyCell = twoGone.Save();
    onEmptyCell[2 * B::CellOf(1, 0, 0)] = L'1';
    std::wstring two = twoGone.Save();
    two[0] = L'2';

    struct sCase {
        std::wstring text;
        bool taken;
        int count;
    };
    const sCase cases[] = {
        {L"", true, 60},
        {twoGone.Save(), true, 58},
        {cleared.Save(), true, 0},
        {L"1|0|x", false, 60},
        {short119, false, 60},
        {oneTooMany, false, 60},
        {onEmptyCell, false, 60},
        {two, false, 60},
        {twoGone.Save().substr(0, 239), false, 60}, // the last separator missing
    };
    for (const sCase& c : cases) {
        B board;
        board.Set(B::CellOf(0, 3, 3), false); // whatever it held before
        EXPECT_EQ(board.Load(c.text), c.taken) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(board.Count(), c.count) << std::string(c.text.begin(), c.text.end());
    }
}

class cScene45Test : public HandBuiltSceneTest<cScene45> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/scene45/");
        Tree().Write("data/scene45/text.txt",
                     Utf16LeWithBom(u"hint0=squirrel\r\nhint1=blocked\r\nhint2=three missing\r\nhint3=two missing\r\n"
                                    u"hint4=one missing\r\nhelp=help\r\n"));
        cEventQueue::Instance().AddListener(&UseHeldItemAsTheHudDoes);
        cEventQueue::Instance().AddListener(&CollectAsTheHudDoes);
    }
    void WithSounds()
    {
        OpenSound();
        WriteTones("data/Scene45/", {247, 248, 249, 250, 251, 252, 253, 254});
    }
    bool Playing(int id) { return cSoundEngine::Instance().IsSfxPlaying(id); }
    // The three pebbles set and the wall playable.
    void Playable()
    {
        for (int bit = S::kBitPebble1; bit <= S::kBitPlayable; ++bit)
            Profile().Bit(45, bit);
    }
    // The wall saved with only the rocks (0,0,0) and (2,1,2) left, and the scene entered.
    void EnterWithTheLastPair()
    {
        B two;
        for (int cell = 0; cell < B::kCells; ++cell)
            two.Set(cell, false);
        two.Set(B::CellOf(0, 0, 0), true);
        two.Set(B::CellOf(2, 1, 2), true);
        Profile().ExtraInfo(45, two.Save());
        EnterScene();
    }
    // The playable wall entered with its last pair, and that pair taken: the judgement is due.
    void TakeTheLastPair()
    {
        Playable();
        EnterWithTheLastPair();
        Pick(RockAt(0, 0, 0));
        Pick(RockAt(2, 1, 2));
        Recorder().Clear();
    }
    // The player points at the rock and clicks it, as the GUI reports it.
    void Pick(int rock)
    {
        iGUIComponent* c = Component(kGroup, rock);
        ASSERT_NE(c, nullptr);
        m_pointer.PointAt(c->GetCentre());
        if (c->IsEnabled())
            Post(Step(S::kRockEnter), c);
        Post(EVT_MOUSE_LEFT_UP);
        if (c->IsEnabled())
            Click(kGroup, rock);
        else if (Component(kGroup, rock + 1)->IsEnabled())
            Click(kGroup, rock + 1);
        Frame(kFrameStep);
    }
    std::wstring& Text() { return Profile().Get().GetSceneRecord(45).extrainfo; }
    bool NothingPending()
    {
        for (int id = Step(0); id <= Step(999); ++id)
            if (cEventQueue::Instance().IsPending(id)) {
                ADD_FAILURE() << "pending " << id;
                return false;
            }
        return !cEventQueue::Instance().IsPending(EVT_CALLBACK);
    }

    TestPointer m_pointer;
};

// Two free tiles of one ornament go together: both cells clear, the text is written at once,
// and the next visit shows exactly that wall.
TEST_F(cScene45Test, APairOfFreeEqualTilesIsRemovedAndTheNextVisitRestoresIt)
{
    WithSounds();
    Playable();
    EnterScene();
    EXPECT_TRUE(Recorder().Saw(EVT_SKIP_ENABLE));
    const int first = RockAt(1, 0, 4);  // both carry ornament 23
    const int second = RockAt(1, 2, 0);
    ASSERT_TRUE(Enabled(first));
    ASSERT_TRUE(Enabled(second));

    Pick(first);
    EXPECT_EQ(m_scene.GetSelected(), first);
    EXPECT_TRUE(Playing(251));
    EXPECT_FALSE(Enabled(first));
    EXPECT_TRUE(Enabled(first + 1));
    Run(0.3);
    EXPECT_NE(Component(kGroup, first)->GetRotation(), 0.0f); // it wobbles while selected

    Pick(second);
    EXPECT_EQ(m_scene.GetSelected(), -1);
    EXPECT_TRUE(Playing(253));
    const int firstCell = B::CellOf(1, 0, 4);
    const int secondCell = B::CellOf(1, 2, 0);
    EXPECT_FALSE(m_scene.GetBoard().IsSet(firstCell));
    EXPECT_FALSE(m_scene.GetBoard().IsSet(secondCell));
    ASSERT_EQ(Text().size(), 240u);
    EXPECT_EQ(Text().substr(0, 48), B().Save().substr(0, 48));
    EXPECT_EQ(Text().substr(2 * firstCell, 2), L"0|");
    EXPECT_EQ(Text().substr(2 * secondCell, 2), L"0|");
    // Under the first: a tile with both neighbours, blocked; beside it: a tile free on one side;
    // under the second: the row's end, free.
    const std::vector<int>& blocked = m_scene.GetBlockedList();
    EXPECT_NE(std::find(blocked.begin(), blocked.end(), RockAt(0, 0, 4)), blocked.end());
    EXPECT_FALSE(Enabled(RockAt(0, 0, 4)));
    EXPECT_TRUE(Enabled(RockAt(1, 0, 3)));
    EXPECT_EQ(std::find(blocked.begin(), blocked.end(), RockAt(1, 0, 3)), blocked.end());
    EXPECT_TRUE(Enabled(RockAt(0, 2, 0)));
    EXPECT_EQ(m_scene.GetNextEmitter(), S::kEmitterFirst + 2);
    cEmitter* burst = Component(kGroup, S::kEmitterFirst)->AsEmitter();
    ASSERT_NE(burst, nullptr);
    EXPECT_GT(burst->GetParticleCount(), 0);
    Run(0.3);
    EXPECT_NEAR(Component(kGroup, first)->GetAlpha(), 0.0f, 1e-4f);
    EXPECT_NEAR(Component(kGroup, second + 2)->GetAlpha(), 0.0f, 1e-4f);
    const std::wstring saved = Text();
    LeaveScene();

    EnterScene();
    EXPECT_EQ(m_scene.GetBoard().Save(), saved);
    EXPECT_FALSE(Visible(first));
    EXPECT_FALSE(Visible(second + 2));
    EXPECT_TRUE(Visible(RockAt(0, 0, 4)));
    EXPECT_FALSE(Enabled(RockAt(0, 0, 4)));
    EXPECT_TRUE(Enabled(RockAt(1, 0, 3)));
    EXPECT_TRUE(Enabled(RockAt(0, 2, 0)));
    EXPECT_FALSE(Enabled(RockAt(0, 1, 0))); // still under layer 1
}

// Clicks on a second tile of another ornament move the selection; the selected tile clicked
// again is deselected and answers again the frame after.
TEST_F(cScene45Test, SelectionMovesToAnotherOrnamentAndASecondClickDeselects)
{
    Playable();
    EnterScene();
    const int a = RockAt(0, 0, 0); // 15
    const int b = RockAt(0, 0, 5); // 13
    Pick(a);
    Pick(b);
    EXPECT_EQ(m_scene.GetSelected(), b);
    EXPECT_TRUE(m_scene.GetBoard().IsSet(B::CellOf(0, 0, 0)));
    EXPECT_TRUE(Enabled(a));
    EXPECT_FALSE(Enabled(a + 1));
    Pick(b);
    EXPECT_EQ(m_scene.GetSelected(), -1);
    EXPECT_TRUE(Enabled(b));
    EXPECT_EQ(m_scene.GetBoard().Count(), 60);
}

// A covered tile takes no input; a click that the scene hears for a tile not hovered does
// nothing.
TEST_F(cScene45Test, ACoveredTileNeverReacts)
{
    Playable();
    EnterScene();
    const int covered = RockAt(0, 1, 2);
    EXPECT_FALSE(Enabled(covered));
    Click(kGroup, covered);
    EXPECT_EQ(m_scene.GetSelected(), -1);
    EXPECT_EQ(m_scene.GetHovered(), -1);
    for (int rock : m_scene.GetBlockedList())
        EXPECT_NE(rock, covered);
}

// A blocked tile with nothing on top flashes red, shakes twice and says "hint1"; clicks in the
// next 0.7 s do nothing, later ones repeat it.
TEST_F(cScene45Test, ABlockedTileFlashesShakesTwiceAndIgnoresClicksForAWhile)
{
    WithSounds();
    Playable();
    EnterScene();
    const int blocked = RockAt(1, 0, 2);
    ASSERT_FALSE(Enabled(blocked));
    ASSERT_NE(std::find(m_scene.GetBlockedList().begin(), m_scene.GetBlockedList().end(), blocked),
              m_scene.GetBlockedList().end());
    Recorder().Clear();
    Pick(blocked);
    EXPECT_TRUE(Playing(252));
    EXPECT_EQ(LastText(), L"blocked");
    EXPECT_TRUE(m_scene.IsFeedbackBusy());
    Run(0.3);
    const Vec3 colour = Component(kGroup, blocked)->GetColour();
    EXPECT_FLOAT_EQ(colour.x, 1.0f);
    EXPECT_LT(colour.y, 0.95f);
    EXPECT_FLOAT_EQ(colour.y, colour.z);
    Pick(blocked);
    EXPECT_EQ(Recorder().Count(Step(S::kBlockedFeedback)), 1);
    Run(0.6);
    EXPECT_EQ(Recorder().Count(Step(S::kShake)), 1);
    EXPECT_EQ(Recorder().Count(Step(S::kShakeAgain)), 1);
    EXPECT_FALSE(m_scene.IsFeedbackBusy());
    EXPECT_NEAR(Component(kGroup, blocked)->GetColour().y, 1.0f, 1e-3f);
    Run(0.2);
    Pick(blocked);
    EXPECT_EQ(Recorder().Count(Step(S::kBlockedFeedback)), 2);

    // Before the pebbles the wall says nothing.
    LeaveScene();
    Profile().Bit(45, S::kBitPebble1 + 1, false).Bit(45, S::kBitPlayable, false);
    EnterScene();
    Recorder().Clear();
    Pick(blocked);
    EXPECT_FALSE(Recorder().Saw(EVT_SHOW_TEXT));
}

// Pebbles go in in any order; each fades its own tile in over 0.4 s; the third flashes every
// tile, starts the puzzle and makes the wall playable 1.5 s later.
TEST_F(cScene45Test, PebblesInAnyOrderThenTheThirdMakesTheWallPlayable)
{
    WithSounds();
    const int pebbles[3] = {S::kRunePebble3, S::kRunePebble1, S::kRunePebble2};
    const int cells[3] = {S::PebbleCell(2), S::PebbleCell(0), S::PebbleCell(1)};
    EnterScene();
    for (int p = 0; p < 3; ++p)
        EXPECT_FALSE(Visible(S::RockOfCell(cells[p])));
    EXPECT_FALSE(Enabled(RockAt(0, 0, 0)));
    for (int i = 0; i < 3; ++i) {
        Profile().Found(pebbles[i]).Held(pebbles[i]);
        Recorder().Clear();
        Click(kGroup, S::kPebblePlace);
        EXPECT_TRUE(Playing(249));
        EXPECT_TRUE(IsItemUsed(pebbles[i]));
        const int rock = S::RockOfCell(cells[i]);
        EXPECT_TRUE(Visible(rock));
        Run(0.2);
        EXPECT_GT(Component(kGroup, rock)->GetAlpha(), 0.2f);
        EXPECT_LT(Component(kGroup, rock + 2)->GetAlpha(), 0.95f);
        Run(0.25);
        EXPECT_NEAR(Component(kGroup, rock)->GetAlpha(), 1.0f, 1e-4f);
        if (i < 2) {
            EXPECT_FALSE(Recorder().Saw(EVT_SKIP_ENABLE));
        }
    }
    EXPECT_TRUE(Playing(250));
    const sRecordedEvent* puzzle = Recorder().Last(EVT_SKIP_ENABLE);
    ASSERT_NE(puzzle, nullptr);
    const sPuzzleRecord* info = puzzle->Payload<sPuzzleRecord>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->sceneNumber, 45);
    EXPECT_EQ(info->instruction, L"help");
    EXPECT_EQ(Recorder().Last(EVT_RESET_BUTTON)->param, -1);
    EXPECT_FALSE(Enabled(S::kPebblePlace));
    // Every tile's highlight flashes.
    EXPECT_GT(Component(kGroup, RockAt(0, 0, 0) + 1)->GetAlpha(), 0.1f);
    EXPECT_FALSE(Bit(S::kBitPlayable));
    EXPECT_NEAR(RunUntil(Step(S::kPlayable), 2.0) + 0.45, 1.5, 0.05);
    EXPECT_TRUE(Bit(S::kBitPlayable));
    EXPECT_TRUE(Enabled(RockAt(0, 0, 0)));
    EXPECT_NEAR(Component(kGroup, RockAt(0, 0, 0) + 1)->GetAlpha(), 0.0f, 0.05f);
}

// With empty hands the place answers by the number of pebbles set and lets the missing tiles
// glimpse, once per 0.8 s.
TEST_F(cScene45Test, EmptyHandsHearHowManyPebblesAreMissing)
{
    WithSounds();
    const std::wstring keys[3] = {L"three missing", L"two missing", L"one missing"};
    for (int n = 0; n < 3; ++n) {
        for (int p = 0; p < n; ++p)
            Profile().Bit(45, S::kBitPebble1 + p);
        EnterScene();
        Recorder().Clear();
        Click(kGroup, S::kPebblePlace);
        EXPECT_TRUE(Playing(247));
        EXPECT_EQ(LastText(), keys[n]);
        EXPECT_EQ(Recorder().Count(Step(S::kGlimpse)), 3 - n);
        Click(kGroup, S::kPebblePlace);
        EXPECT_EQ(Recorder().Count(Step(S::kPebbleCount)), 2);
        EXPECT_EQ(Recorder().Count(Step(S::kGlimpse)), 3 - n);
        Run(0.85);
        Click(kGroup, S::kPebblePlace);
        EXPECT_EQ(Recorder().Count(Step(S::kGlimpse)), 2 * (3 - n));
        LeaveScene();
    }
    // Anything else held is not taken.
    Profile().Found(S::kStatueKey2).Held(S::kStatueKey2);
    EnterScene();
    Click(kGroup, S::kPebblePlace);
    EXPECT_FALSE(IsItemUsed(S::kStatueKey2));
}

// The last pair: 0.5 s later sound 254, the statue key flies to the bag, the back button
// leads to scene 27; a later visit with the key in the bag goes straight back there.
TEST_F(cScene45Test, TheLastPairHandsOutTheKeyAndTheBackTargetStaysSceneTwentySeven)
{
    WithSounds();
    Playable();
    EnterWithTheLastPair();
    EXPECT_FALSE(Visible(RockAt(0, 0, 1)));
    Pick(RockAt(0, 0, 0));
    Pick(RockAt(2, 1, 2));
    Recorder().Clear();
    EXPECT_NEAR(RunUntil(Step(S::kSolvedTest), 1.0) + 2 * kFrameStep, 0.5, 0.03);
    EXPECT_TRUE(Playing(254));
    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_TRUE(S::IsSolved());
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Component(kGroup, S::kStatueKey2));
    EXPECT_EQ(collect->param, -1);
    EXPECT_TRUE(IsItemFound(S::kStatueKey2));
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, Step(S::kBackTarget));
    EXPECT_FALSE(Visible(S::kSquirrelKey));
    EXPECT_FALSE(Enabled(S::kSquirrelArea));
    Recorder().Clear();
    Post(Step(S::kBackTarget));
    EXPECT_TRUE(Recorder().Saw(110114));
    LeaveScene();

    Recorder().Clear();
    EnterScene();
    EXPECT_TRUE(Recorder().Saw(110114));
    EXPECT_FALSE(Recorder().Saw(EVT_SKIP_ENABLE));
    EXPECT_FALSE(Recorder().Saw(EVT_COLLECT_ITEM));
}

// The skip solves the wall without sound 254 and forgets the saved wall; a second skip hands
// nothing out again.
TEST_F(cScene45Test, TheSkipSolvesTheWallOnce)
{
    Playable();
    Profile().ExtraInfo(45, B().Save());
    EnterScene();
    Post(EVT_PUZZLE_SKIPPED);
    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_TRUE(Text().empty());
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
    EXPECT_TRUE(Recorder().Saw(EVT_SKIP_DISABLE));
    EXPECT_FALSE(Enabled(RockAt(0, 0, 0)));
    Post(EVT_PUZZLE_SKIPPED);
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
}

// A skip one frame after the last pair, before the wall is judged, solves it once: the key is
// handed out once and the judgement that was due finds the wall solved.
TEST_F(cScene45Test, ASkipRightAfterTheLastPairHandsTheKeyOutOnce)
{
    TakeTheLastPair();
    Post(EVT_PUZZLE_SKIPPED);
    ASSERT_TRUE(Bit(S::kBitSolved));
    Run(1.0);
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
    EXPECT_FALSE(Enabled(RockAt(0, 0, 0)));
    EXPECT_FALSE(Enabled(RockAt(2, 1, 2)));
    EXPECT_EQ(Recorder().Count(Step(S::kSolvedTest)), 0);
}

struct sLeaveCase {
    const char* name;
    double seconds;    // after the last pair
    bool byBackTarget; // else by the map
};

class cScene45LeaveTest : public cScene45Test, public testing::WithParamInterface<sLeaveCase> {};

// Left before the wall is judged, by the back button or the map: the wall is solved and the key
// handed out as the scene goes, and the next visit, with the key in the bag, hands out nothing
// and sends the player straight back to scene 27.
TEST_P(cScene45LeaveTest, LeavingRightAfterTheLastPairKeepsTheJudgement)
{
    TakeTheLastPair();
    Run(GetParam().seconds);
    if (GetParam().byBackTarget)
        Post(Step(S::kBackTarget));
    LeaveScene();
    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_TRUE(IsItemFound(S::kStatueKey2));
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);

    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(Recorder().Saw(EVT_COLLECT_ITEM));
    EXPECT_FALSE(Recorder().Saw(EVT_SKIP_ENABLE));
    EXPECT_TRUE(Recorder().Saw(110114));
}

INSTANTIATE_TEST_SUITE_P(Moments, cScene45LeaveTest,
                         testing::Values(sLeaveCase{"byTheMapAtOnce", 0.0, false},
                                         sLeaveCase{"byTheMapJustBeforeTheJudgement", 0.45, false},
                                         sLeaveCase{"byTheBackButton", 0.1, true}),
                         [](const testing::TestParamInfo<sLeaveCase>& info) { return info.param.name; });

// However the wall is solved and the visit ends (the map takes the player away, no back
// button), scene 27's mark for the wall goes; a solved wall entered with the mark still set (an
// older game) clears it.
TEST_F(cScene45Test, SolvingTheWallClearsSceneTwentySevensMarkWhateverEndsTheVisit)
{
    enum eHow { kLastPairJudged, kLastPairLeftAtOnce, kSkip, kEnteredSolved };
    const struct {
        const char* what;
        eHow how;
    } cases[] = {
        {"the last pair judged, then the map", kLastPairJudged},
        {"the last pair, the map before the judgement", kLastPairLeftAtOnce},
        {"the skip, then the map", kSkip},
        {"a solved wall entered with the mark set", kEnteredSolved},
    };
    const cSceneRecord& parent = Profile().Get().GetSceneRecord(S::kParentScene);
    auto marked = [&parent] { return (parent.map_sceneDiscoveredInterests >> S::kParentMapInterest) & 1; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Profile().Bit(45, S::kBitSolved, false);
        Profile().Get().foundInvObjects.clear();
        Profile().Get().GetSceneRecord(S::kParentScene).SetMapInterest(S::kParentMapInterest);
        if (c.how == kEnteredSolved) {
            Profile().Bit(45, S::kBitSolved).ExtraInfo(45, L"");
            EnterScene();
            Run(0.1);
            // The skip kept no wall: the solved one stands empty, nothing of it takes a press.
            const cPuzzleLifecycle& puzzle = m_scene.PuzzleLifecycle();
            EXPECT_TRUE(puzzle.IsLayoutSolved());
            ExpectNoBoardPress(puzzle);
        } else if (c.how == kSkip) {
            Playable();
            Profile().ExtraInfo(45, L"");
            EnterScene();
            Post(EVT_PUZZLE_SKIPPED);
        } else {
            TakeTheLastPair();
            Run(c.how == kLastPairJudged ? 0.6 : kFrameStep);
        }
        LeaveScene();
        EXPECT_TRUE(Bit(S::kBitSolved));
        EXPECT_FALSE(marked());
    }
}

// A save whose wall is empty but not solved (left before the judgement by an older game) is
// solved on entry: the key is handed out once and the wall takes no skip or reset.
TEST_F(cScene45Test, AnEmptyWallSavedUnsolvedIsSolvedOnEntry)
{
    Playable();
    B cleared;
    for (int cell = 0; cell < B::kCells; ++cell)
        cleared.Set(cell, false);
    Profile().ExtraInfo(45, cleared.Save());
    EnterScene();
    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
    EXPECT_TRUE(IsItemFound(S::kStatueKey2));
    EXPECT_FALSE(Recorder().Saw(EVT_SKIP_ENABLE));
    EXPECT_FALSE(Visible(S::kSquirrelKey));
    LeaveScene();

    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(Recorder().Saw(EVT_COLLECT_ITEM));
    EXPECT_TRUE(Recorder().Saw(110114));
}

// A skip with a tile selected ends the selection: the tile stops wobbling on the solved wall.
TEST_F(cScene45Test, ASkipWithATileSelectedStopsItsWobble)
{
    Playable();
    EnterScene();
    Pick(RockAt(0, 0, 5));
    ASSERT_GE(m_scene.GetSelected(), 0);
    Post(EVT_PUZZLE_SKIPPED);
    Recorder().Clear();
    Run(2.0);
    EXPECT_EQ(m_scene.GetSelected(), -1);
    EXPECT_EQ(Recorder().Count(Step(S::kWobble)), 0);
    EXPECT_NEAR(Component(kGroup, RockAt(0, 0, 5) + 1)->GetAlpha(), 0.0f, 1e-4f);
}

// Reset brings every tile back and empties the text, also after the text was saved.
TEST_F(cScene45Test, ResetRestoresAllSixtyTilesAndEmptiesTheText)
{
    Playable();
    EnterScene();
    Pick(RockAt(1, 0, 4));
    Pick(RockAt(1, 2, 0));
    Run(0.3);
    Pick(RockAt(0, 0, 5)); // selected when the reset comes
    ASSERT_EQ(Text().size(), 240u);
    Post(EVT_PUZZLE_RESET);
    Run(0.3);
    EXPECT_TRUE(Text().empty());
    EXPECT_EQ(m_scene.GetBoard().Count(), 60);
    EXPECT_EQ(m_scene.GetSelected(), -1);
    int shown = 0;
    for (int cell = 0; cell < B::kCells; ++cell) {
        const int rock = S::RockOfCell(cell);
        if (rock < 0)
            continue;
        shown += Visible(rock) && Visible(rock + 2) ? 1 : 0;
        EXPECT_NEAR(Component(kGroup, rock)->GetAlpha(), 1.0f, 1e-4f) << rock;
        EXPECT_EQ(Enabled(rock), m_scene.GetBoard().IsFree(cell)) << rock;
    }
    EXPECT_EQ(shown, 60);
    EXPECT_EQ(m_scene.GetBlockedList().size(), 4u);
    LeaveScene();
    EnterScene();
    EXPECT_EQ(m_scene.GetBoard().Count(), 60);
}

// A damaged text gives the start layout.
TEST_F(cScene45Test, ADamagedTextGivesTheStartLayout)
{
    Playable();
    B oneGone;
    oneGone.Set(B::CellOf(0, 0, 0), false);
    for (const std::wstring& text : {std::wstring(L"1|0|x"), oneGone.Save().substr(0, 238)}) {
        Profile().ExtraInfo(45, text);
        EnterScene();
        EXPECT_EQ(m_scene.GetBoard().Count(), 60);
        EXPECT_TRUE(Visible(RockAt(0, 0, 0)));
        EXPECT_TRUE(Enabled(RockAt(0, 0, 0)));
        LeaveScene();
    }
}

TEST_F(cScene45Test, TheHintPointsAtThePebblePlaceOnlyWithAPebbleInTheBag)
{
    EnterScene();
    Recorder().Clear();
    Post(EVT_HINT_REQUEST);
    ASSERT_TRUE(Recorder().Saw(EVT_HINT_NONE_REDIRECT));
    EXPECT_EQ(Recorder().Last(EVT_HINT_NONE_REDIRECT)->param, 27);

    Profile().Found(S::kRunePebble2);
    Recorder().Clear();
    Post(EVT_HINT_REQUEST);
    ExpectHintAnswer(Recorder(), HintAt(-0.1451f, 0.0068f));

    Profile().Used(S::kRunePebble2);
    Recorder().Clear();
    Post(EVT_HINT_REQUEST);
    EXPECT_EQ(Recorder().Last(EVT_HINT_NONE_REDIRECT)->param, 27);
}

// Start tells the HUD of scene 27 and marks the way on its map; the close button clears the
// mark and leads back 0.8 s later.
TEST_F(cScene45Test, EnteringTellsTheHudOfSceneTwentySevenAndBackLeadsThere)
{
    EnterScene();
    bool told = false;
    for (const sRecordedEvent& e : Recorder().All())
        told = told || (e.id == EVT_SCENE_STATE_CHANGED && e.param == 27);
    EXPECT_TRUE(told);
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, Step(S::kBackTarget));
    const cSceneRecord& parent = Profile().Get().GetSceneRecord(27);
    EXPECT_NE(parent.map_sceneDiscoveredInterests & (1 << S::kParentMapInterest), 0);
    Post(EVT_BACK);
    EXPECT_EQ(parent.map_sceneDiscoveredInterests & (1 << S::kParentMapInterest), 0);
    EXPECT_NEAR(RunUntil(110114, 1.5), 0.8, 0.03);
}

// A match sets the squirrel gesturing for 2 s; matches meanwhile start no second gesture.
TEST_F(cScene45Test, TheSquirrelMakesOneGestureWhileBusy)
{
    Playable();
    EnterScene();
    Recorder().Clear();
    Pick(RockAt(1, 0, 4));
    Pick(RockAt(1, 2, 0)); // 23
    EXPECT_TRUE(m_scene.IsSquirrelBusy());
    Pick(RockAt(1, 3, 1));
    Pick(RockAt(1, 2, 5)); // 22
    EXPECT_EQ(m_scene.GetBoard().Count(), 56);
    const int gestures = Recorder().Count(Step(S::kGestureNod)) + Recorder().Count(Step(S::kGestureWave)) +
                         Recorder().Count(Step(S::kGestureBoth));
    EXPECT_GE(gestures, 1);
    EXPECT_LE(gestures, 3); // 165011 brings its two parts along
    EXPECT_EQ(Recorder().Count(Step(S::kSquirrelFree)), 0);
    Run(2.1);
    EXPECT_FALSE(m_scene.IsSquirrelBusy());
    // The squirrel answers a click.
    Click(kGroup, S::kSquirrelArea);
    EXPECT_EQ(LastText(), L"squirrel");
}

// Leaving in the middle of everything leaves nothing of the scene pending.
TEST_F(cScene45Test, ReleaseLeavesNothingPending)
{
    Playable();
    EnterScene();
    Pick(RockAt(0, 0, 5)); // wobbling
    Pick(RockAt(0, 0, 5)); // deselected, enabled again next frame
    Pick(RockAt(1, 0, 2)); // blocked: flash and shakes running
    Pick(RockAt(1, 0, 4));
    Pick(RockAt(1, 2, 0)); // a gesture and the solved test pending
    Post(EVT_BACK);
    LeaveScene();
    Frame(kFrameStep); // cancelled steps leave the queue with the next update
    EXPECT_TRUE(NothingPending());
    EXPECT_EQ(m_scene.GetVisitObjectCount(), 0);
    EXPECT_EQ(Gui().FindGroup(kGroup), nullptr);
    EXPECT_FALSE(Recorder().Saw(110114));
}

// The highlight between two overlapping tiles: the later made, higher one keeps it while the
// pointer is over both, and hands it back to the lower one when the pointer leaves it there.
TEST_F(cScene45Test, TheHighlightPassesBetweenOverlappingTiles)
{
    Playable();
    EnterScene();
    const int lower = RockAt(0, 0, 0);
    const int upper = RockAt(1, 1, 0);
    ASSERT_LT(lower, upper);
    ASSERT_TRUE(Enabled(lower) && Enabled(upper));
    enum eMove { kEnterLower, kEnterUpper, kLeaveLower, kLeaveUpper };
    struct sStep {
        eMove move;
        int hovered; // -1, or lower/upper as 0/1
        bool lowerLit;
        bool upperLit;
    };
    struct sCase {
        const char* name;
        std::vector<sStep> steps;
    };
    const sCase cases[] = {
        {"upper first, then onto the lower part, off the upper",
         {{kEnterUpper, 1, false, true}, {kEnterLower, 1, false, true}, {kLeaveUpper, 0, true, false},
          {kLeaveLower, -1, false, false}}},
        {"lower first, then the upper over it, back",
         {{kEnterLower, 0, true, false}, {kEnterUpper, 1, false, true}, {kLeaveUpper, 0, true, false},
          {kLeaveLower, -1, false, false}}},
        {"lower first, the upper over it, the lower left under it",
         {{kEnterLower, 0, true, false}, {kEnterUpper, 1, false, true}, {kLeaveLower, 1, false, true},
          {kLeaveUpper, -1, false, false}}},
        {"upper first, the lower entered and left under it",
         {{kEnterUpper, 1, false, true}, {kEnterLower, 1, false, true}, {kLeaveLower, 1, false, true},
          {kLeaveUpper, -1, false, false}}},
        {"the lower handed back twice",
         {{kEnterLower, 0, true, false}, {kEnterUpper, 1, false, true}, {kLeaveUpper, 0, true, false},
          {kEnterUpper, 1, false, true}, {kLeaveUpper, 0, true, false}, {kLeaveLower, -1, false, false}}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const sStep& step = c.steps[i];
            SCOPED_TRACE(i);
            const int rock = step.move == kEnterLower || step.move == kLeaveLower ? lower : upper;
            const bool enter = step.move == kEnterLower || step.move == kEnterUpper;
            Post(Step(enter ? S::kRockEnter : S::kRockLeave), Component(kGroup, rock));
            Run(0.12);
            EXPECT_EQ(m_scene.GetHovered(), step.hovered < 0 ? -1 : (step.hovered == 0 ? lower : upper));
            EXPECT_NEAR(Component(kGroup, lower + 1)->GetAlpha(), step.lowerLit ? 1.0f : 0.0f, 1e-3f);
            EXPECT_NEAR(Component(kGroup, upper + 1)->GetAlpha(), step.upperLit ? 1.0f : 0.0f, 1e-3f);
        }
        ASSERT_EQ(m_scene.GetHovered(), -1);
    }

    // Handed back, the lower tile is the one a click selects.
    for (eMove move : {kEnterLower, kEnterUpper, kLeaveUpper}) {
        const int rock = move == kEnterLower ? lower : upper;
        Post(Step(move == kLeaveUpper ? S::kRockLeave : S::kRockEnter), Component(kGroup, rock));
    }
    Click(kGroup, upper);
    EXPECT_EQ(m_scene.GetSelected(), -1) << "the upper tile is no longer hovered";
    Click(kGroup, lower);
    EXPECT_EQ(m_scene.GetSelected(), lower);
}

} // namespace
