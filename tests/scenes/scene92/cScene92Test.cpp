#include "support/Utf16Bytes.h"
#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HudStandIns.h"

#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenes/scene81/cScene81.h"
#include "game/scenes/scene92/cScene92.h"

#include <gtest/gtest.h>

#include <string>

using namespace scenekit_test;

namespace {

using S = cScene92;
constexpr int kGroup = SceneGroupId(92, 0);
constexpr int kGotoScene81 = 107685;


// shape (r + 2c) % 5, colour (2r + c) % 5: no side neighbours alike.
cHatBoard::Cells Solved()
{
    cHatBoard::Cells cells{};
    for (int k = 0; k < cHatBoard::kCells; ++k)
        cells[static_cast<std::size_t>(k)] = {(k / 5 + 2 * (k % 5)) % 5, (2 * (k / 5) + k % 5) % 5};
    return cells;
}

class cScene92Test : public HandBuiltSceneTest<cScene92> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/CE/scene92/");
        Tree().Write("data/CE/scene92/text.txt",
                     Utf16LeWithBom(u"help=Swap the tiles\r\nhint_one_hat_missing=One missing\r\n"
                                    u"hint_two_hats_missing=Two missing\r\n"));
        cEventQueue::Instance().AddListener(&UseHeldItemAsTheHudDoes);
    }
    void WithSounds()
    {
        OpenSound();
        WriteTones("data/ce/Scene92/", {536, 537, 538, 539, 540, 541});
    }
    bool Playing(int sound) { return cSoundEngine::Instance().IsSfxPlaying(sound); }
    std::wstring& Text() { return Profile().Get().GetSceneRecord(92).extrainfo; }
    const HatTile& Tile(int cell) { return Scene92().Board()[static_cast<std::size_t>(cell)]; }
    float GlowOf(int cell) { return Tile(cell).glow->GetAlpha(); }
    S& Scene92() { return m_scene; }
    void ClickCell(int cell)
    {
        iGUIComponent* g = Tile(cell).glow;
        ASSERT_TRUE(g->IsEnabled()) << cell;
        Post(g->GetClickEvent(0.0f, 0.0f), g, g->GetEventTag());
        Frame(kFrameStep);
    }
    void Drop(int item)
    {
        Profile().Found(item).Held(item);
        Click(kGroup, S::kDropTarget);
        Frame(kFrameStep);
    }
    void BothPlaced() { Profile().Bit(92, S::kBitRedPlaced).Bit(92, S::kBitGreenPlaced); }
    bool Interest81() { return Profile().Get().GetSceneRecord(81).map_sceneDiscoveredInterests & 1; }
    int LitCount()
    {
        int n = 0;
        for (int k = 0; k < cHatBoard::kCells; ++k)
            n += GlowOf(k) > 0.99f ? 1 : 0;
        return n;
    }
};

TEST_F(cScene92Test, TheStartLayoutIsBuiltWithItsTwoTilesMissingAndLightsSixCellsWhenPlayable)
{
    EnterScene();
    Frame(kFrameStep);
    EXPECT_EQ(Scene92().Pairs(), cHatBoard::StartLayout());
    for (int cell : {S::kRedCell, S::kGreenCell}) {
        EXPECT_FLOAT_EQ(Tile(cell).base->GetAlpha(), 0.0f) << cell;
        EXPECT_FLOAT_EQ(Tile(cell).overlay->GetAlpha(), 0.0f) << cell;
    }
    EXPECT_EQ(Tile(S::kRedCell).shape, 0);
    EXPECT_EQ(Tile(S::kRedCell).colour, 0);
    EXPECT_EQ(Tile(S::kGreenCell).colour, 1);
    EXPECT_FALSE(Scene92().AreTilesEnabled());
    EXPECT_TRUE(Interest81());
    // Windows 106-205 in the order base, glow, overlay, overlay glow; 206 the light after them.
    EXPECT_EQ(Tile(0).base->GetId(), 106);
    EXPECT_EQ(Tile(24).overlayGlow->GetId(), 205);
    EXPECT_NE(Component(kGroup, S::kSunLight), nullptr);
    LeaveScene();

    BothPlaced();
    EnterScene();
    Run(0.1);
    EXPECT_TRUE(Scene92().AreTilesEnabled());
    Run(0.3);
    EXPECT_EQ(LitCount(), 6);
}

TEST_F(cScene92Test, ADamagedBoardTextGivesTheStartLayoutAndAResetAfterItWorks)
{
    const std::wstring start = cHatBoard::Format(cHatBoard::StartLayout());
    std::wstring dup = start;
    dup.replace(4, 4, L"0,0|");
    std::wstring colour5 = start;
    colour5[6] = L'5';
    const std::wstring texts[] = {start.substr(0, 24 * 4), colour5, dup, L"#|,,|9999999999,-3|"};
    for (const std::wstring& text : texts) {
        BothPlaced();
        Profile().ExtraInfo(92, text);
        EnterScene();
        Run(0.1);
        EXPECT_EQ(Scene92().Pairs(), cHatBoard::StartLayout()) << std::string(text.begin(), text.end());
        for (const HatTile& t : Scene92().Board())
            ASSERT_TRUE(t.base && t.glow && t.overlay && t.overlayGlow);
        Post(EVT_PUZZLE_RESET);
        Run(0.5);
        EXPECT_TRUE(Text().empty());
        EXPECT_EQ(Scene92().Pairs(), cHatBoard::StartLayout());
        EXPECT_TRUE(Scene92().AreTilesEnabled());
        LeaveScene();
    }
    // The start text itself round-trips.
    Profile().ExtraInfo(92, start);
    EnterScene();
    EXPECT_EQ(Scene92().Pairs(), cHatBoard::StartLayout());
}

TEST_F(cScene92Test, TheBoardWithNothingHeldFlashesBothSlotsAndIgnoresClicksForNineTenths)
{
    WithSounds();
    EnterScene();
    Frame(kFrameStep);
    Click(kGroup, S::kDropTarget);
    Frame(kFrameStep);
    EXPECT_TRUE(Playing(S::kSoundMissing));
    EXPECT_EQ(LastText(), L"Two missing");
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 1);
    Run(0.45);
    EXPECT_GT(Tile(S::kRedCell).base->GetAlpha(), 0.8f);
    EXPECT_GT(Tile(S::kGreenCell).base->GetAlpha(), 0.8f);
    Click(kGroup, S::kDropTarget);
    Run(0.3);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 1);
    Run(0.2);
    EXPECT_LT(Tile(S::kRedCell).base->GetAlpha(), 0.05f);
    Click(kGroup, S::kDropTarget);
    Frame(kFrameStep);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 2);
}

TEST_F(cScene92Test, RedThenGreenLightTheBoardFromTheCentre)
{
    WithSounds();
    EnterScene();
    Frame(kFrameStep);
    Drop(S::kRedTile);
    EXPECT_TRUE(Playing(S::kSoundPlaced));
    EXPECT_TRUE(Bit(S::kBitRedPlaced));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    Frame(kFrameStep);
    EXPECT_FALSE(Component(kGroup, S::kRedSlot)->IsVisible());
    EXPECT_FLOAT_EQ(Tile(S::kRedCell).base->GetAlpha(), 1.0f);
    EXPECT_FALSE(Component(kGroup, S::kRedAnchor)->IsEnabled());
    EXPECT_EQ(Recorder().Count(EVT_SKIP_ENABLE), 0);
    // With one tile in, the message names the other one alone.
    Profile().Held(-1);
    Click(kGroup, S::kDropTarget);
    Frame(kFrameStep);
    EXPECT_EQ(LastText(), L"One missing");
    Run(1.0);

    cSoundEngine::Instance().StopSfx(S::kSoundPlaced, 0.0f);
    Drop(S::kGreenTile);
    EXPECT_TRUE(Playing(S::kSoundPlaced));
    EXPECT_TRUE(Bit(S::kBitGreenPlaced));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 2);
    Frame(kFrameStep); // the green tile shows
    Frame(kFrameStep); // puzzle mode: the ripple starts at the centre
    EXPECT_TRUE(Playing(S::kSoundLit));
    const sRecordedEvent* puzzle = Recorder().Last(EVT_SKIP_ENABLE);
    ASSERT_NE(puzzle, nullptr);
    ASSERT_NE(puzzle->Payload<sPuzzleRecord>(), nullptr);
    EXPECT_EQ(puzzle->Payload<sPuzzleRecord>()->sceneNumber, 92);
    EXPECT_FLOAT_EQ(puzzle->Payload<sPuzzleRecord>()->skipLockTime, 60.0f);
    EXPECT_EQ(puzzle->Payload<sPuzzleRecord>()->instruction, L"Swap the tiles");
    ASSERT_NE(Recorder().Last(EVT_RESET_BUTTON), nullptr);
    EXPECT_EQ(Recorder().Last(EVT_RESET_BUTTON)->param, -1);
    EXPECT_FALSE(Component(kGroup, S::kDropTarget)->IsEnabled());

    Frame(kFrameStep);
    const double t0 = 0.0;
    double centre = -1, corner = -1;
    double t = t0;
    while (t < 2.0 && (centre < 0 || corner < 0)) {
        if (centre < 0 && GlowOf(12) > 0.0f)
            centre = t;
        if (corner < 0 && GlowOf(0) > 0.0f)
            corner = t;
        Frame(kFrameStep);
        t += kFrameStep;
    }
    ASSERT_GE(centre, 0.0);
    EXPECT_NEAR(corner - centre, 0.8, 0.05);
    EXPECT_NEAR(GlowOf(24), GlowOf(0), 0.2f); // every corner at once
    EXPECT_FALSE(Scene92().AreTilesEnabled());
    Run(0.55);
    EXPECT_FALSE(Scene92().AreTilesEnabled());
    Run(0.1);
    EXPECT_TRUE(Scene92().AreTilesEnabled());
    Run(0.3);
    EXPECT_EQ(LitCount(), 6);
    EXPECT_FALSE(Bit(S::kBitFinished));
}

TEST_F(cScene92Test, ComingBackWithBothTilesIsPlayableAtOnceWithoutTheRipple)
{
    WithSounds();
    BothPlaced();
    EnterScene();
    Frame(kFrameStep);
    EXPECT_TRUE(Scene92().AreTilesEnabled());
    EXPECT_FALSE(Playing(S::kSoundLit));
    EXPECT_FALSE(Playing(S::kSoundPlaced));
    EXPECT_FALSE(Component(kGroup, S::kRedSlot)->IsVisible());
    EXPECT_FALSE(Component(kGroup, S::kGreenSlot)->IsVisible());
    EXPECT_FLOAT_EQ(Tile(S::kGreenCell).overlay->GetAlpha(), 1.0f);
    EXPECT_FALSE(Component(kGroup, S::kDropTarget)->IsEnabled());
    EXPECT_GE(Recorder().Count(EVT_SKIP_ENABLE), 1);
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
}

TEST_F(cScene92Test, ASwapIsSavedWhenTheTilesChangePlaces)
{
    const std::wstring before = cHatBoard::Format(cHatBoard::StartLayout());
    for (const bool stay : {false, true}) {
        BothPlaced();
        Profile().ExtraInfo(92, L"");
        EnterScene();
        Run(0.1);
        const Vec2 full = *Tile(0).base->GetSize();
        ClickCell(0);
        ClickCell(24);
        Run(0.17 - 2 * kFrameStep);
        EXPECT_TRUE(Text().empty());
        // Both tiles shrink out of sight while they trade places, then grow back.
        for (const int cell : {0, 24}) {
            EXPECT_NEAR(Tile(cell).base->GetSize()->x, full.x * 0.92f, 0.001f) << cell;
            EXPECT_NEAR(Tile(cell).base->GetSize()->y, full.y * 0.92f, 0.001f) << cell;
        }
        if (!stay) {
            LeaveScene();
            Run(0.3);
            // Left at 0.17 s, the swap lands: the two tiles trade places in the saved board.
            cHatBoard::Cells swapped = cHatBoard::StartLayout();
            std::swap(swapped[0], swapped[24]);
            EXPECT_EQ(Text(), cHatBoard::Format(swapped));
            Profile().ExtraInfo(92, L"");
            EXPECT_TRUE(NothingOfTheScenePending());
            continue;
        }
        Run(0.02);
        cHatBoard::Cells after = cHatBoard::StartLayout();
        std::swap(after[0], after[24]);
        EXPECT_EQ(Text(), cHatBoard::Format(after));
        EXPECT_EQ(Scene92().Pairs(), after);
        EXPECT_EQ(Tile(0).glow->GetEventTag(), 0);
        EXPECT_EQ(Tile(24).glow->GetEventTag(), 24);
        Run(0.3);
        for (const int cell : {0, 24})
            EXPECT_NEAR(Tile(cell).base->GetSize()->x, full.x, 0.001f) << cell;
        EXPECT_TRUE(Scene92().AreTilesEnabled());
        EXPECT_FALSE(Scene92().SelectionA().IsSet());
        LeaveScene();
        // The next visit finds the swapped board.
        EnterScene();
        EXPECT_EQ(Scene92().Pairs(), after);
    }
    (void)before;
}

TEST_F(cScene92Test, ClickingTheSelectedTileAgainDeselectsItSilently)
{
    WithSounds();
    BothPlaced();
    EnterScene();
    Run(0.1);
    ClickCell(7);
    EXPECT_TRUE(Playing(S::kSoundSelect));
    Frame(kFrameStep);
    EXPECT_EQ(Tile(7).overlayGlow->GetColour().z, 0.0f); // yellow
    cSoundEngine::Instance().StopSfx(S::kSoundSelect, 0.0f);
    ClickCell(7);
    Frame(kFrameStep);
    EXPECT_FALSE(Playing(S::kSoundSelect));
    EXPECT_FALSE(Playing(S::kSoundSwap));
    EXPECT_FALSE(Scene92().SelectionA().IsSet());
    EXPECT_FLOAT_EQ(Tile(7).overlayGlow->GetColour().z, 1.0f);
}

TEST_F(cScene92Test, AConflictFreeMoveEndsThePuzzleAndTheTilesGoDarkInOrder)
{
    WithSounds();
    cHatBoard::Cells nearly = Solved();
    std::swap(nearly[6], nearly[18]);
    ASSERT_GT(cHatBoard::ConflictCount(nearly), 0);
    BothPlaced();
    Profile().ExtraInfo(92, cHatBoard::Format(nearly));
    EnterScene();
    Run(0.3);
    ClickCell(6);
    ClickCell(18);
    const auto& board = Scene92().Board();
    auto glowOfPair = [&](int shape, int colour) {
        for (const HatTile& t : board)
            if (t.shape == shape && t.colour == colour)
                return t.glow->GetAlpha();
        return -1.0f;
    };
    // Seconds after the move (the second click's frame) when each thing first happened.
    double skipped = -1, first = -1, second = -1, third = -1, leave = -1;
    int litAtEnd = -1;
    for (double t = kFrameStep; t < 5.0 && leave < 0; t += kFrameStep) {
        Frame(kFrameStep);
        if (skipped < 0 && Recorder().Saw(EVT_PUZZLE_SKIPPED)) {
            skipped = t;
            EXPECT_TRUE(Bit(S::kBitFinished));
            EXPECT_FALSE(Interest81());
        }
        if (first < 0 && glowOfPair(0, 0) < 0.999f && skipped >= 0)
            first = t;
        if (second < 0 && glowOfPair(0, 1) < 0.999f && skipped >= 0)
            second = t;
        if (third < 0 && glowOfPair(0, 2) < 0.999f && skipped >= 0)
            third = t;
        if (Recorder().Saw(kGotoScene81)) {
            leave = t;
            litAtEnd = LitCount();
        }
    }
    EXPECT_NEAR(skipped, 0.21, 0.04);
    EXPECT_TRUE(Playing(S::kSoundFinished));
    EXPECT_FALSE(Scene92().AreTilesEnabled());
    EXPECT_NEAR(first - skipped, 0.4, 0.04);
    EXPECT_NEAR(second - first, 0.09, 0.03);
    EXPECT_NEAR(third - second, 0.09, 0.03);
    // 24 steps of 0.09 s and the last tile's 0.5 s, then the whole board's 0.3 s and 0.3 s more;
    // each step waits for a frame.
    EXPECT_GE(leave, 0.21 + 0.4 + 24 * 0.09 + 0.5 + 0.3);
    EXPECT_LE(leave, 0.21 + 0.4 + 24 * 0.09 + 0.5 + 0.3 + 26 * kFrameStep);
    EXPECT_EQ(litAtEnd, 0);
    EXPECT_EQ(Recorder().Count(kGotoScene81), 1);
    LeaveScene();

    // A later visit leaves after 0.3 s.
    Recorder().Clear();
    EnterScene();
    const double again = RunUntil(kGotoScene81, 1.0);
    EXPECT_NEAR(again, 0.3, 0.05);
}

// The swap that clears the last clash trades the tiles after 0.175 s and tests the board 0.21 s
// after the click: a leave at any moment before the test lands the swap and finishes the board
// at once; a board saved without a clash (the tiles not yet placed, so no entry test runs) enters
// finished; a finished board lies solved whatever its text.
TEST_F(cScene92Test, ALeaveBeforeTheWinTestOrASavedSolvedBoardFinishesIt)
{
    cHatBoard::Cells nearly = Solved();
    std::swap(nearly[6], nearly[18]);
    const struct {
        const char* name;
        double leaveAt; // after the second click; below zero: no play
        bool finished;
        std::wstring text;
    } cases[] = {
        {"one frame after the click", 0.0, false, cHatBoard::Format(nearly)},
        {"between the trade and the test", 0.17, false, cHatBoard::Format(nearly)},
        {"a solved board saved unfinished", -1.0, false, cHatBoard::Format(Solved())},
        {"finished, the start layout", -1.0, true, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cSceneRecord& record = Profile().Get().GetSceneRecord(92);
        for (int bit = 0; bit < 3; ++bit)
            record.SetBit(bit, false);
        Profile().Bit(92, S::kBitFinished, c.finished);
        Text() = c.text;
        if (c.leaveAt >= 0.0) {
            BothPlaced();
            EnterScene();
            Run(0.3);
            ClickCell(6);
            ClickCell(18);
            Run(c.leaveAt);
            ASSERT_FALSE(Bit(S::kBitFinished));
            LeaveScene();
            EXPECT_TRUE(Bit(S::kBitFinished));
            EXPECT_FALSE(Interest81());
        }
        for (int visit = 0; visit < 2; ++visit) {
            Recorder().Clear();
            EnterScene();
            EXPECT_TRUE(Bit(S::kBitFinished));
            EXPECT_FALSE(Interest81());
            EXPECT_EQ(cHatBoard::ConflictCount(Scene92().Pairs()), 0);
            std::wstring text = Text();
            cHatBoard::Cells saved{};
            ASSERT_TRUE(cHatBoard::Parse(text, saved));
            EXPECT_EQ(cHatBoard::ConflictCount(saved), 0);
            Frame(kFrameStep);
            EXPECT_FALSE(Scene92().AreTilesEnabled());
            EXPECT_GE(RunUntil(kGotoScene81, 1.0), 0.0);
            LeaveScene();
        }
    }
}

TEST_F(cScene92Test, TheSkipRunsTheFinishingRunWithoutTheWait)
{
    BothPlaced();
    EnterScene();
    Run(0.3);
    Post(EVT_PUZZLE_SKIPPED);
    Frame(kFrameStep);
    EXPECT_TRUE(Bit(S::kBitFinished));
    EXPECT_TRUE(Text().empty()) << "a skip leaves the board text alone";
    EXPECT_GE(RunUntil(kGotoScene81, 3.0), 0.0);
}

TEST_F(cScene92Test, AResetPutsTheStartLayoutBackAndIsIgnoredWhileTheTilesAreDisabled)
{
    cHatBoard::Cells moved = cHatBoard::StartLayout();
    std::swap(moved[3], moved[17]);
    Profile().Bit(92, S::kBitRedPlaced).ExtraInfo(92, cHatBoard::Format(moved));
    EnterScene();
    Run(0.1);
    Post(EVT_PUZZLE_RESET); // the board is not playable yet
    Run(0.5);
    EXPECT_EQ(Scene92().Pairs(), moved);
    EXPECT_FALSE(Text().empty());
    LeaveScene();

    BothPlaced();
    EnterScene();
    Run(0.1);

    ClickCell(5);
    Post(EVT_PUZZLE_RESET);
    Frame(kFrameStep);
    EXPECT_TRUE(Text().empty());
    EXPECT_FALSE(Scene92().AreTilesEnabled());
    Post(EVT_PUZZLE_RESET); // ignored while one runs
    Run(0.5);
    EXPECT_EQ(Scene92().Pairs(), cHatBoard::StartLayout());
    EXPECT_TRUE(Scene92().AreTilesEnabled());
    EXPECT_FALSE(Scene92().SelectionA().IsSet());
    EXPECT_EQ(LitCount(), 6);
    // Each tile is back on its own cell with its own windows.
    for (int k = 0; k < cHatBoard::kCells; ++k) {
        EXPECT_EQ(Tile(k).glow->GetEventTag(), k);
        const Vec2 c = Tile(k).base->GetCentre();
        const Vec2 want = Scene92().CellCentre(k / 5, k % 5);
        EXPECT_NEAR(c.x, want.x, 1e-3f) << k;
        EXPECT_NEAR(c.y, want.y, 1e-3f) << k;
    }
    LeaveScene();
    EnterScene();
    EXPECT_EQ(Scene92().Pairs(), cHatBoard::StartLayout());
}

TEST_F(cScene92Test, TheHintPointsAtTheSlotOfATileCarriedElseRedirectsTo81)
{
    struct Case {
        bool red, green;
        float x, y;
    };
    const Case cases[] = {
        {true, true, -0.5916f, 0.4368f},
        {false, true, -0.3f, -0.0865f},
        {false, false, 0.0f, 0.0f},
    };
    EnterScene();
    for (const Case& c : cases) {
        Profile().Get().foundInvObjects.clear();
        if (c.red)
            Profile().Found(S::kRedTile);
        if (c.green)
            Profile().Found(S::kGreenTile);
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        Frame(kFrameStep);
        const sRecordedEvent* hint = Recorder().Last(EVT_HINT_SHOW_POS);
        if (!c.red && !c.green) {
            EXPECT_EQ(hint, nullptr);
            ASSERT_NE(Recorder().Last(EVT_HINT_NONE_REDIRECT), nullptr);
            EXPECT_EQ(Recorder().Last(EVT_HINT_NONE_REDIRECT)->param, 81);
            continue;
        }
        ASSERT_NE(hint, nullptr);
        ASSERT_NE(hint->Payload<cHintTarget>(), nullptr);
        EXPECT_FLOAT_EQ(hint->Payload<cHintTarget>()->x, c.x);
        EXPECT_FLOAT_EQ(hint->Payload<cHintTarget>()->y, c.y);
    }
}

TEST_F(cScene92Test, ReleaseMarksScene81AndLeavesNothingPendingEvenMidRipple)
{
    EnterScene();
    Frame(kFrameStep);
    LeaveScene();
    Frame(kFrameStep);
    EXPECT_TRUE(cScene81::CameBackFromPuzzle());
    EXPECT_TRUE(NothingOfTheScenePending(kGotoScene81, kGotoScene81));

    Profile().Bit(92, S::kBitRedPlaced);
    EnterScene();
    Run(0.1);
    Drop(S::kGreenTile);
    Run(0.5); // the ripple runs
    LeaveScene();
    Frame(kFrameStep);
    EXPECT_TRUE(NothingOfTheScenePending(kGotoScene81, kGotoScene81));
    EXPECT_EQ(Scene92().GetVisitObjectCount(), 0);
    EXPECT_EQ(Gui().FindGroup(kGroup), nullptr);
    Recorder().Clear();
    Run(2.0);
    EXPECT_FALSE(Recorder().Saw(kGotoScene81));
    EXPECT_FALSE(Recorder().Saw(EVT_PUZZLE_SKIPPED));
}

// A skip one frame into a swap drops its win test: the finished board's tiles stay out of input
// and the puzzle ends once.
TEST_F(cScene92Test, ASkipDuringASwapLeavesTheFinishedBoardOutOfInput)
{
    BothPlaced();
    EnterScene();
    Run(0.1);
    ClickCell(0);
    ClickCell(24);
    Post(EVT_PUZZLE_SKIPPED);
    EXPECT_TRUE(Bit(S::kBitFinished));
    Recorder().Clear();
    for (double t = 0.0; t < 4.0; t += kFrameStep) {
        Frame(kFrameStep);
        ASSERT_FALSE(Scene92().AreTilesEnabled()) << t;
    }
    EXPECT_EQ(Recorder().Count(Step(S::kWinTest)), 0);
    EXPECT_EQ(Recorder().Count(kGotoScene81), 1);
}

} // namespace
