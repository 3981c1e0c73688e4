#include "support/Utf16Bytes.h"
#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenes/scene60/cScene60.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene60;
using R = cScene60Rows;
constexpr int kGroup = SceneGroupId(60, 0);
constexpr int kGotoScene12 = 110084;

R::Row Slots(std::initializer_list<int> slots)
{
    R::Row row = R::kEmpty;
    int i = 0;
    for (int v : slots)
        row[static_cast<std::size_t>(i++)] = v;
    return row;
}

std::wstring Layout(const R::Row& upper, const R::Row& lower)
{
    std::wstring text;
    for (const R::Row* row : {&upper, &lower})
        for (int v : *row)
            text += std::to_wstring(v) + L"|";
    return text;
}

std::wstring InitialText()
{
    return Layout(R::kInitialUpper, R::kEmpty);
}

class cScene60Test : public HandBuiltSceneTest<cScene60> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/scene60/");
        WriteManifestPictures("data/Inventory/garden_gate_key_half_2_big.png");
        Tree().Write("data/scene60/text.txt",
                     Utf16LeWithBom(u"hint0=socket\r\nhint1=three missing\r\nhint2=two missing\r\n"
                                    u"hint3=one missing\r\nhelp=Order the cards\r\n"));
        // The advisor greets the first visit only; most tests come later.
        Profile().Bit(60, S::kBitAdvisor);
    }
    void WithSounds()
    {
        OpenSound();
        WriteTones("data/scene60/", {126, 127, 128, 129, 130, 131, 132, 133});
        WriteTones("data/scene60/", {"133a.ogg"});
    }
    bool Playing(int sound) { return cSoundEngine::Instance().IsSfxPlaying(sound); }
    iGUIComponent* At(int id) { return Component(kGroup, id); }
    iGUIComponent* Card(int k) { return At(113 + k); }
    std::wstring& Text() { return Profile().Get().GetSceneRecord(60).extrainfo; }
    cSceneRecord& RecordOf(int scene) { return Profile().Get().GetSceneRecord(scene); }
    void Bits(std::initializer_list<int> bits)
    {
        for (int bit : bits)
            Profile().Bit(60, bit);
    }
    // The puzzle live with this layout.
    void Live(const R::Row& upper, const R::Row& lower)
    {
        Bits({S::kBitHandle, S::kBitSlideBoxOpen, S::kBitSlide1, S::kBitSlide2, S::kBitSlide3, S::kBitLive});
        Profile().ExtraInfo(60, Layout(upper, lower));
    }
    void Press(int id)
    {
        iGUIComponent* c = At(id);
        ASSERT_NE(c, nullptr) << id;
        Post(c->GetPressEvent(0.0f, 0.0f), c, c->GetEventTag());
    }
    // A row or up/down button as its press posts it.
    void Button(int id) { Press(id); }
    bool Moving(iGUIComponent* c)
    {
        cGUITransform* t = c ? c->GetTransformIfMade() : nullptr;
        return t && t->IsMoving();
    }
    bool BoardTakesPress()
    {
        std::vector<iGUIComponent*> board;
        m_scene.PuzzleLifecycle().GetBoard(board);
        return std::any_of(board.begin(), board.end(), &cPuzzleLifecycle::TakesPress);
    }
    void ExpectAt(int card, bool upper, int cell)
    {
        const Vec2 p = *Card(card)->GetPosition();
        const Vec2 want = m_scene.CellPoint(upper, cell);
        EXPECT_NEAR(p.x, want.x, 1e-4f) << card;
        EXPECT_NEAR(p.y, want.y, 1e-4f) << card;
    }
};

// Closed: the handle fits the socket once held there; it gives the recipe part with it, the
// socket goes out of input and the crank shows. A second visit keeps the crank and gives no
// second recipe part.
TEST_F(cScene60Test, TheHandleFitsTheSocketAndBringsTheRecipePartOnce)
{
    WithSounds();
    Profile().Found(S::kSlideHandle).Held(S::kSlideHandle);
    EnterScene();
    EXPECT_FALSE(At(S::kHandle)->IsVisible());
    EXPECT_TRUE(RecordOf(12).map_sceneDiscoveredInterests & 1);
    Click(kGroup, S::kSocket);
    EXPECT_TRUE(Playing(S::kSoundHandle));
    EXPECT_TRUE(Bit(S::kBitHandle));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_EQ(Recorder().Count(EVT_RECIPE_PART_FOUND), 1);
    ASSERT_NE(Recorder().Last(EVT_RECIPE_PART_FOUND), nullptr);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(Recorder().Last(EVT_RECIPE_PART_FOUND)->data)),
              L"data/Bag/weed_killer_part_1.png");
    EXPECT_TRUE(Bit(S::kBitRecipe));
    EXPECT_FALSE(At(S::kRecipe)->IsVisible());
    EXPECT_TRUE(At(S::kHandle)->IsVisible());
    EXPECT_TRUE(At(S::kHandle)->IsEnabled());
    EXPECT_FALSE(At(S::kSocket)->IsEnabled());
    EXPECT_TRUE(At(S::kKnobPlate)->IsVisible());
    Frame(kFrameStep);
    LeaveScene();
    Frame(kFrameStep);
    EXPECT_TRUE(NothingOfTheScenePending());

    Recorder().Clear();
    EnterScene();
    EXPECT_TRUE(At(S::kHandle)->IsVisible());
    EXPECT_FALSE(At(S::kRecipe)->IsVisible());
    EXPECT_EQ(Recorder().Count(EVT_RECIPE_PART_FOUND), 0);
}

// Anything else on the socket, or nothing, only says so.
TEST_F(cScene60Test, TheSocketWithoutTheHandleOnlyShowsAText)
{
    Profile().Found(S::kSlide1).Held(S::kSlide1);
    EnterScene();
    Click(kGroup, S::kSocket);
    EXPECT_EQ(LastText(), L"socket");
    EXPECT_FALSE(Bit(S::kBitHandle));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
}

// The crank turns both knobs and opens the lid at 2.3 s; the tray then takes the slides.
TEST_F(cScene60Test, TheCrankOpensTheBoxAfterItsAnimation)
{
    WithSounds();
    Bits({S::kBitHandle, S::kBitRecipe});
    EnterScene();
    Press(S::kHandle);
    EXPECT_TRUE(Playing(S::kSoundCrank));
    EXPECT_TRUE(Bit(S::kBitSlideBoxOpen));
    EXPECT_FALSE(At(S::kHandle)->IsEnabled());
    Run(2.2);
    EXPECT_NEAR(At(S::kKnobRight)->GetRotation(), -1.903996f, 1e-3f);
    EXPECT_NEAR(At(S::kKnobLeft)->GetRotation(), 1.903996f, 1e-3f);
    EXPECT_FALSE(At(S::kOpenedLeft)->IsVisible());
    EXPECT_FALSE(At(S::kTray)->IsEnabled());
    Run(0.15);
    EXPECT_TRUE(At(S::kOpenedLeft)->IsVisible());
    EXPECT_FALSE(At(S::kHandle)->IsVisible());
    EXPECT_TRUE(At(S::kTray)->IsEnabled());
    EXPECT_EQ(m_scene.GetShineId(), S::kOpenedShine);
    for (int k : {1, 4, 7})
        EXPECT_FALSE(Card(k)->IsVisible()) << k;
    for (int k : {2, 3, 5, 6})
        EXPECT_TRUE(Card(k)->IsVisible()) << k;
}

// Entering an opened box: the knobs stand at their end angles at once, no crank animation.
TEST_F(cScene60Test, AnOpenedBoxShowsItsKnobsAtTheirEndAnglesOnEntry)
{
    Bits({S::kBitHandle, S::kBitSlideBoxOpen, S::kBitRecipe});
    EnterScene();
    EXPECT_NEAR(At(S::kKnobRight)->GetRotation(), -1.903996f, 1e-4f);
    EXPECT_NEAR(At(S::kKnobLeft)->GetRotation(), 1.903996f, 1e-4f);
    EXPECT_NEAR(At(S::kKnobShadowLeft)->GetRotation(), 1.942075f, 1e-4f);
    EXPECT_FALSE(At(S::kHandle)->IsVisible());
    EXPECT_FALSE(At(S::kShine)->IsVisible());
    EXPECT_TRUE(At(S::kOpenedLeft)->IsVisible());
    EXPECT_TRUE(At(S::kTray)->IsEnabled());
    EXPECT_FALSE(Moving(At(S::kHandle)));
}

// The slides go on the tray one by one; without one the tray counts what is missing. The third
// makes the puzzle live: the arrows flash, puzzle mode with "help" and the reset button.
TEST_F(cScene60Test, ThreeSlidesOnTheTrayStartThePuzzle)
{
    WithSounds();
    Bits({S::kBitHandle, S::kBitSlideBoxOpen, S::kBitRecipe});
    EnterScene();
    Click(kGroup, S::kTray);
    EXPECT_EQ(LastText(), L"three missing");

    const int slides[3][3] = {{S::kSlide1, S::kBitSlide1, 4}, {S::kSlide2, S::kBitSlide2, 7}, {S::kSlide3, S::kBitSlide3, 1}};
    const wchar_t* missing[2] = {L"two missing", L"one missing"};
    for (int i = 0; i < 3; ++i) {
        Profile().Found(slides[i][0]).Held(slides[i][0]);
        Click(kGroup, S::kTray);
        EXPECT_TRUE(Playing(S::kSoundSlide));
        EXPECT_TRUE(Bit(slides[i][1]));
        EXPECT_TRUE(Card(slides[i][2])->IsVisible());
        EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), i + 1);
        Profile().Held(-1);
        if (i < 2) {
            Click(kGroup, S::kTray);
            EXPECT_EQ(LastText(), missing[i]);
            EXPECT_FALSE(Bit(S::kBitLive));
        }
    }
    EXPECT_TRUE(Playing(S::kSoundLastSlide));
    EXPECT_TRUE(Bit(S::kBitLive));
    EXPECT_FALSE(At(S::kTray)->IsEnabled());
    const sRecordedEvent* puzzle = Recorder().Last(EVT_SKIP_ENABLE);
    ASSERT_NE(puzzle, nullptr);
    ASSERT_NE(puzzle->Payload<sPuzzleRecord>(), nullptr);
    EXPECT_EQ(puzzle->Payload<sPuzzleRecord>()->sceneNumber, 60);
    EXPECT_EQ(puzzle->Payload<sPuzzleRecord>()->instruction, L"Order the cards");
    ASSERT_NE(Recorder().Last(EVT_RESET_BUTTON), nullptr);
    EXPECT_EQ(Recorder().Last(EVT_RESET_BUTTON)->param, -1);
    EXPECT_FALSE(At(S::kFirstButton)->IsEnabled());
    Run(0.5);
    EXPECT_GT(At(S::kFirstButton)->GetAlpha(), 0.0f);
    Run(0.5);
    EXPECT_TRUE(At(S::kFirstButton)->IsEnabled());
    EXPECT_NEAR(At(S::kFirstButton)->GetAlpha(), 0.0f, 1e-3f);
    // Nothing has moved yet: the record keeps no text until the first move.
    EXPECT_TRUE(Text().empty());
}

// Four quick presses: one turn runs, three wait; a fifth is dropped; an opposite press takes
// one waiting turn back.
TEST_F(cScene60Test, QuickPressesQueueUpToThreeTurnsAndAnOppositeOneCancelsOne)
{
    struct sCase {
        int rights;
        int lefts;
        int pending;
        int turns;
    };
    const sCase cases[] = {{4, 0, 3, 4}, {5, 0, 3, 4}, {4, 1, 2, 3}};
    const R::Row lower = Slots({2, 1, 3, 4, 5, 6, 7});
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.rights * 10 + c.lefts);
        Live(R::kEmpty, lower);
        EnterScene();
        for (int i = 0; i < c.rights; ++i)
            Button(S::kFirstButton + 4);
        for (int i = 0; i < c.lefts; ++i)
            Button(S::kFirstButton + 5);
        EXPECT_EQ(m_scene.Pending(false, R::kRight), c.pending);
        EXPECT_EQ(m_scene.Pending(false, R::kLeft), 0);
        Run(0.35 * (c.turns + 1));
        EXPECT_FALSE(m_scene.IsBusy());
        R::Row want = lower;
        int from = 0, to = 0;
        for (int i = 0; i < c.turns; ++i)
            R::Turn(want, R::kRight, from, to);
        EXPECT_EQ(m_scene.Rows().Lower(), want);
        EXPECT_EQ(Text(), Layout(R::kEmpty, want));
        for (int cell = 0; cell < R::kSlots; ++cell)
            ExpectAt(want[static_cast<std::size_t>(cell)], false, cell);
        LeaveScene();
        Frame(kFrameStep);
        EXPECT_TRUE(NothingOfTheScenePending());
    }
}

// Down onto a taken lower middle: nothing changes, both cards bump and 131 sounds.
TEST_F(cScene60Test, DownOntoATakenLowerMiddleBumpsBothCards)
{
    WithSounds();
    const R::Row upper = Slots({-1, -1, -1, 4, -1, -1, -1});
    const R::Row lower = Slots({1, 2, 3, 5, 6, 7, -1});
    Live(upper, lower);
    EnterScene();
    EXPECT_TRUE(m_scene.IsEnlarged());
    EXPECT_NEAR(Card(4)->GetSize()->x, 1.05f * Card(5)->GetSize()->x, 1e-5f);
    Button(S::kFirstButton + 3);
    EXPECT_TRUE(Playing(S::kSoundBump));
    Run(0.25);
    EXPECT_TRUE(Moving(Card(4)));
    Run(0.4);
    EXPECT_TRUE(Moving(Card(5)));
    Run(0.6);
    EXPECT_FALSE(m_scene.IsBusy());
    EXPECT_EQ(m_scene.Rows().Upper(), upper);
    EXPECT_EQ(m_scene.Rows().Lower(), lower);
    EXPECT_EQ(Text(), Layout(upper, lower));
    EXPECT_FALSE(Bit(S::kBitSolved));
    ExpectAt(5, false, 3);
    // Grown again about its centre, never beyond 1.05.
    EXPECT_NEAR(Card(4)->GetSize()->x, 1.05f * Card(5)->GetSize()->x, 1e-5f);
}

// A card coming down completes the row: 3,4,5,6,7,1,2 turns left five times without the row
// sound, the cards glow and slide away, and the key half is offered; 5,4,3,2,1,7,6 is solved
// too.
TEST_F(cScene60Test, ACardComingDownSolvesTheRowForwardsOrBackwards)
{
    struct sCase {
        int falling;
        R::Row lower;
        R::Row aligned;
    };
    const sCase cases[] = {
        {6, Slots({3, 4, 5, -1, 7, 1, 2}), Slots({1, 2, 3, 4, 5, 6, 7})},
        {2, Slots({5, 4, 3, -1, 1, 7, 6}), Slots({2, 1, 7, 6, 5, 4, 3})},
    };
    WithSounds();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.falling);
        Live(Slots({-1, -1, -1, c.falling, -1, -1, -1}), c.lower);
        Profile().Bit(60, S::kBitSolved, false);
        Recorder().Clear();
        EnterScene();
        Button(S::kFirstButton + 3);
        Run(0.2 + 0.48 + 0.05);
        EXPECT_TRUE(Bit(S::kBitSolved));
        EXPECT_EQ(Recorder().Count(EVT_PUZZLE_MODE_OFF), 1);
        EXPECT_FALSE(At(S::kFirstButton)->IsEnabled());
        bool rowSound = false;
        bool glowed = false;
        for (double t = 0.0; t < 6.0; t += kFrameStep) {
            Frame(kFrameStep);
            rowSound = rowSound || Playing(S::kSoundRowTurns);
            glowed = glowed || At(422 + 3)->GetAlpha() > 0.0f;
        }
        EXPECT_FALSE(rowSound);
        EXPECT_TRUE(glowed);
        EXPECT_EQ(m_scene.Rows().Lower(), c.aligned);
        EXPECT_TRUE(At(S::kCompartment)->IsVisible());
        EXPECT_TRUE(At(S::kKeyHalf)->IsVisible());
        EXPECT_TRUE(At(S::kKeyHalf)->IsEnabled());
        EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, Step(S::kLeave));
        LeaveScene();
        Frame(kFrameStep);
        EXPECT_TRUE(NothingOfTheScenePending());
    }
}

// A move between the rows that does not complete it only frees the buttons.
TEST_F(cScene60Test, UpMovesTheLowerMiddleCardIntoAFreeUpperMiddle)
{
    Live(R::kEmpty, Slots({2, 1, 3, 4, 5, 6, 7}));
    EnterScene();
    Button(S::kFirstButton);
    Run(0.8);
    EXPECT_EQ(m_scene.Rows().Upper()[3], 4);
    EXPECT_EQ(m_scene.Rows().Lower()[3], -1);
    EXPECT_FALSE(m_scene.IsBusy());
    EXPECT_TRUE(m_scene.IsEnlarged());
    EXPECT_EQ(Text(), Layout(Slots({-1, -1, -1, 4, -1, -1, -1}), Slots({2, 1, 3, -1, 5, 6, 7})));
}

// Reset deals the initial layout and stores it, so the next visit shows it; a text that is no
// layout shows it too.
TEST_F(cScene60Test, AResetIsKeptAndATextThatIsNoLayoutGivesTheInitialOne)
{
    Live(Slots({-1, -1, -1, 4, -1, -1, -1}), Slots({2, 1, 3, 5, 6, 7, -1}));
    EnterScene();
    Post(EVT_PUZZLE_RESET);
    EXPECT_TRUE(m_scene.IsResetting());
    EXPECT_EQ(Text(), InitialText());
    EXPECT_FALSE(At(S::kFirstButton)->IsEnabled());
    Run(4.0);
    EXPECT_FALSE(m_scene.IsResetting());
    EXPECT_TRUE(At(S::kFirstButton)->IsEnabled());
    EXPECT_EQ(Text(), InitialText());
    // The middle card is grown about its centre; the others lie on their slots.
    for (int cell : {0, 1, 2, 4, 5, 6})
        ExpectAt(R::kInitialUpper[static_cast<std::size_t>(cell)], true, cell);
    EXPECT_TRUE(m_scene.IsEnlarged());
    LeaveScene();
    Frame(kFrameStep);
    EXPECT_TRUE(NothingOfTheScenePending());

    EnterScene();
    EXPECT_EQ(m_scene.Rows().Upper(), R::kInitialUpper);
    EXPECT_EQ(m_scene.Rows().Lower(), R::kEmpty);
    LeaveScene();

    Profile().ExtraInfo(60, L"9|9|x");
    EnterScene();
    EXPECT_EQ(m_scene.Rows().Upper(), R::kInitialUpper);
    for (int cell : {0, 1, 2, 4, 5, 6})
        ExpectAt(R::kInitialUpper[static_cast<std::size_t>(cell)], true, cell);
}

// The skip deals the solved row, fades the cards and offers the key.
TEST_F(cScene60Test, TheSkipSolvesThePuzzleAndOffersTheKey)
{
    WithSounds();
    Live(R::kInitialUpper, R::kEmpty);
    EnterScene();
    Post(EVT_PUZZLE_SKIPPED);
    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_TRUE(Playing(S::kSoundSkipped));
    Run(4.0);
    EXPECT_EQ(m_scene.Rows().Lower(), R::kSolvedLower);
    EXPECT_NEAR(Card(1)->GetAlpha(), 0.0f, 1e-3f);
    EXPECT_TRUE(At(S::kKeyHalf)->IsEnabled());
    EXPECT_TRUE(At(S::kCompartment)->IsVisible());
}

// A skip or a reset one frame into a turn, the arrows' first flash or a reset's deal is not lost:
// what runs stops where the saved layout has the cards, then the skip solves the puzzle (the
// arrows never take a press again) or the reset deals the initial layout.
TEST_F(cScene60Test, ASkipOrResetMidMoveFlashOrResetActsAtOnce)
{
    enum eBefore { kTurn, kFlash, kResetDeal };
    struct sCase {
        const char* name;
        eBefore before;
        int cut;
    };
    const sCase cases[] = {
        {"skip mid-turn", kTurn, EVT_PUZZLE_SKIPPED},
        {"reset mid-turn", kTurn, EVT_PUZZLE_RESET},
        {"skip mid-flash", kFlash, EVT_PUZZLE_SKIPPED},
        {"reset mid-flash", kFlash, EVT_PUZZLE_RESET},
        {"skip mid-reset", kResetDeal, EVT_PUZZLE_SKIPPED},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cSceneRecord& record = RecordOf(60);
        for (int b = 0; b < 32; ++b)
            record.SetBit(b, false);
        record.extrainfo.clear();
        Profile().Bit(60, S::kBitAdvisor);
        if (c.before == kFlash) {
            Bits({S::kBitHandle, S::kBitSlideBoxOpen, S::kBitRecipe, S::kBitSlide1, S::kBitSlide2});
            Profile().Found(S::kSlide3).Held(S::kSlide3);
            EnterScene();
            Click(kGroup, S::kTray);
            Profile().Held(-1);
            Run(0.3);
        } else {
            Live(R::kEmpty, Slots({2, 1, 3, 4, 5, 6, 7}));
            EnterScene();
            if (c.before == kTurn)
                Button(S::kFirstButton + 4);
            else
                Post(EVT_PUZZLE_RESET);
            Frame(kFrameStep);
        }
        Post(c.cut);
        const bool skip = c.cut == EVT_PUZZLE_SKIPPED;
        EXPECT_EQ(Bit(S::kBitSolved), skip);
        bool buttonsOn = false;
        for (double t = 0.0; t < 4.0; t += kFrameStep) {
            Frame(kFrameStep);
            buttonsOn = buttonsOn || At(S::kFirstButton)->IsEnabled();
        }
        if (skip) {
            EXPECT_FALSE(buttonsOn);
            EXPECT_EQ(m_scene.Rows().Lower(), R::kSolvedLower);
            EXPECT_TRUE(At(S::kKeyHalf)->IsEnabled());
        } else {
            EXPECT_EQ(m_scene.Rows().Upper(), R::kInitialUpper);
            EXPECT_EQ(Text(), InitialText());
            EXPECT_TRUE(At(S::kFirstButton)->IsEnabled());
            EXPECT_FALSE(m_scene.IsResetting());
        }
        EXPECT_FALSE(m_scene.IsBusy());
        LeaveScene();
    }
}

// The card that completes the row is saved in the lower row as it starts down and judged as it
// lands: a leave at any moment in between, or a saved solved row with the bit clear, comes back
// solved: the compartment open, the key half offered, no arrow taking a press.
TEST_F(cScene60Test, ASolvedRowCutShortByALeaveOrSavedUnjudgedEntersSolved)
{
    struct sCase {
        const char* name;
        double leaveAt; // after the press of down; below zero: the solved row saved, never judged
    };
    const sCase cases[] = {
        {"one frame into the fall", 0.2 + kFrameStep},
        {"mid-fall", 0.45},
        {"the frame before the win test", 0.2 + 0.48 - kFrameStep},
        {"a saved solved row", -1.0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Profile().Bit(60, S::kBitSolved, false);
        if (c.leaveAt >= 0.0) {
            Live(Slots({-1, -1, -1, 6, -1, -1, -1}), Slots({3, 4, 5, -1, 7, 1, 2}));
            EnterScene();
            Button(S::kFirstButton + 3);
            Run(c.leaveAt);
            ASSERT_FALSE(Bit(S::kBitSolved));
            LeaveScene();
            EXPECT_TRUE(Bit(S::kBitSolved));
        } else {
            Live(R::kEmpty, Slots({3, 4, 5, 6, 7, 1, 2}));
        }
        for (int visit = 0; visit < 2; ++visit) {
            Recorder().Clear();
            EnterScene();
            EXPECT_TRUE(Bit(S::kBitSolved));
            EXPECT_TRUE(R::IsSolved(m_scene.Rows().Lower()));
            EXPECT_FALSE(BoardTakesPress());
            EXPECT_TRUE(At(S::kCompartment)->IsVisible());
            EXPECT_TRUE(At(S::kKeyHalf)->IsEnabled());
            EXPECT_EQ(Recorder().Count(EVT_SKIP_ENABLE), 0);
            LeaveScene();
        }
    }
}

// A solved box is laid out solved whatever its text says.
TEST_F(cScene60Test, ASolvedBoxShowsItsRowSolvedWhateverItsText)
{
    Live(R::kInitialUpper, R::kEmpty);
    Profile().Bit(60, S::kBitSolved);
    EnterScene();
    EXPECT_TRUE(R::IsSolved(m_scene.Rows().Lower()));
    EXPECT_TRUE(m_scene.PuzzleLifecycle().IsLayoutSolved());
    EXPECT_EQ(Text(), Layout(R::kEmpty, R::kSolvedLower));
    EXPECT_FALSE(BoardTakesPress());
}

// The key half: bit 9, scene 59 to be visited again, the garden's mark on and the room's off;
// the next entry leaves for scene 12 at once.
TEST_F(cScene60Test, TakingTheKeyHalfEndsTheScenesUse)
{
    Live(R::kEmpty, R::kSolvedLower);
    Bits({S::kBitSolved, S::kBitRecipe});
    Profile().Visited(59);
    EnterScene();
    EXPECT_TRUE(At(S::kKeyHalf)->IsEnabled());
    EXPECT_TRUE(At(S::kCompartment)->IsVisible());
    EXPECT_EQ(Recorder().Count(EVT_SKIP_ENABLE), 0);
    Click(kGroup, S::kKeyHalf);
    EXPECT_TRUE(Bit(S::kBitKeyTaken));
    EXPECT_FALSE(RecordOf(59).visited);
    EXPECT_TRUE(RecordOf(11).map_sceneDiscoveredInterests & 1);
    EXPECT_FALSE(RecordOf(12).map_sceneDiscoveredInterests & 1);
    ASSERT_NE(Recorder().Last(EVT_COLLECT_ITEM), nullptr);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, At(S::kKeyHalf));
    LeaveScene();

    Recorder().Clear();
    EnterScene();
    EXPECT_EQ(Recorder().Count(kGotoScene12), 1);
    EXPECT_FALSE(RecordOf(12).map_sceneDiscoveredInterests & 1);
}

// The hint follows the box's state.
TEST_F(cScene60Test, TheHintPointsAtTheNextThingToDo)
{
    struct sCase {
        std::vector<int> bits;
        int waiting;
        sHintAnswer answer;
    };
    const sCase cases[] = {
        {{}, -1, HintAt(-0.4849f, 0.1646f)},
        {{S::kBitRecipe}, S::kSlideHandle, HintOn(kGroup, S::kHandle)},
        {{S::kBitRecipe, S::kBitHandle}, -1, HintOn(kGroup, S::kHandle)},
        {{S::kBitRecipe, S::kBitHandle, S::kBitSlideBoxOpen}, S::kSlide2, HintAt(-0.112f, 0.3105f)},
        {{S::kBitRecipe, S::kBitHandle, S::kBitSlideBoxOpen}, -1, {EVT_HINT_NONE_REDIRECT, 0, 0, 12}},
        {{S::kBitRecipe, S::kBitLive, S::kBitSolved}, -1, HintAt(0.0323f, -0.1195f)},
    };
    for (const sCase& c : cases) {
        for (int bit : c.bits)
            Profile().Bit(60, bit);
        if (c.waiting > 0)
            Profile().Found(c.waiting);
        EnterScene();
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        if (c.answer.event == EVT_HINT_NONE_REDIRECT) {
            ASSERT_NE(Recorder().Last(EVT_HINT_NONE_REDIRECT), nullptr);
            EXPECT_EQ(Recorder().Last(EVT_HINT_NONE_REDIRECT)->param, 12);
        } else {
            ExpectHintAnswer(Recorder(), c.answer);
        }
        LeaveScene();
        Profile().Get().GetSceneRecord(60) = cSceneRecord{};
        Profile().Bit(60, S::kBitAdvisor);
        if (c.waiting > 0)
            Profile().Used(c.waiting);
    }
}

// The advisor greets the first visit from off the screen; later visits make no video.
TEST_F(cScene60Test, TheAdvisorSpeaksOnTheFirstVisitOnly)
{
    Profile().Bit(60, S::kBitAdvisor, false);
    Dialogues().Add(S::kAdvisorDialogue, -1);
    EnterScene();
    EXPECT_TRUE(Bit(S::kBitAdvisor));
    ASSERT_NE(Recorder().Last(EVT_DIALOG_AVATAR), nullptr);
    EXPECT_EQ(Recorder().Last(EVT_DIALOG_AVATAR)->param, S::kAdvisorDialogue);
    ASSERT_NE(At(S::kAdvisorVideo), nullptr);
    EXPECT_GT(At(S::kAdvisorVideo)->GetPosition()->x, 2.0f);
    LeaveScene();
    Recorder().Clear();
    EnterScene();
    EXPECT_EQ(At(S::kAdvisorVideo), nullptr);
    EXPECT_EQ(Recorder().Count(EVT_DIALOG_AVATAR), 0);
}

// The room's light runs the whole run: it goes on from its step on the next visit. Leaving in
// the middle of the crank or of a turn leaves nothing of the scene pending, and another
// player's step lives on.
TEST_F(cScene60Test, LeavingMidwayLeavesNothingAndTheRoomLightGoesOn)
{
    Bits({S::kBitHandle, S::kBitRecipe});
    EnterScene();
    EXPECT_EQ(m_scene.RoomLight().GetIndex(), 1);
    Run(5.05);
    EXPECT_EQ(m_scene.RoomLight().GetIndex(), 2);
    Press(S::kHandle);
    Run(0.3);
    int foreign = 0;
    cEventQueue::Instance().Post(EVT_SEQUENCE_STEP, &foreign, -1, 3.0f);
    LeaveScene();
    Frame(kFrameStep); // cancelled events go at the next update
    EXPECT_TRUE(NothingOfTheScenePending());
    EXPECT_TRUE(cEventQueue::Instance().IsPending(EVT_SEQUENCE_STEP));
    cEventQueue::Instance().CancelPending(EVT_SEQUENCE_STEP);

    Live(R::kEmpty, Slots({2, 1, 3, 4, 5, 6, 7}));
    EnterScene();
    EXPECT_EQ(m_scene.RoomLight().GetIndex(), 3);
    Button(S::kFirstButton + 4);
    Run(0.1);
    LeaveScene();
    Frame(kFrameStep);
    EXPECT_TRUE(NothingOfTheScenePending());
    EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_SEQUENCE_STEP));
    EXPECT_FALSE(m_scene.IsBusy());
}

} // namespace
