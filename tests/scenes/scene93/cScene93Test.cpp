/*
 * Plays the puzzle of scene 93 through posted events and clicks, and checks the two ships, the
 * windows, the record, the sounds and the events that follow. The fixture writes the scene's data
 * files and adds listeners that answer item events as the HUD would, so a click on the drop area
 * or the frames runs its full round. A test sets record bits or the bag first, then enters the
 * scene, acts, lets simulated time pass with Run or RunUntil, and reads the Recorder. Longer games
 * are not scripted by hand: ShortestSolution searches the scene's own grid, and PlayPresses turns
 * the found way into arrow events. The order matters, since the way is worked out from where the
 * ships stand when it is asked for.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HudStandIns.h"
#include "support/scenekit/TestPointer.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/sceneIds.h"
#include "game/scenekit/sceneLeaveSteps.h"
#include "game/scenes/scene93/cScene93.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <queue>
#include <string>
#include <tuple>
#include <vector>

using namespace scenekit_test;
using S = cScene93;

namespace {

constexpr int kGuid = S::kGuid;
constexpr int kArrowEvents[] = {S::kEvtArrowLeft, S::kEvtArrowRight, S::kEvtArrowUp, S::kEvtArrowDown};
// Window ids that must stand above the picture on a visit to a solved board.
constexpr int kLifted[] = {106, 129, 130, 110, 116, 117, 118, 119, 120, 121};
// Tests that look for silence first stop each of these, then ask AnySoundPlaying, so a sound left
// over from an earlier press can't be mistaken for a new one.
constexpr int kSounds[] = {S::kSoundNothingHeld, S::kSoundOnePart, S::kSoundBothParts,
                           S::kSoundSideways,    S::kSoundUpDown,  S::kSoundSolved};

// Both ships' cells.
using Board = std::tuple<int, int, int, int>;

class cScene93Test : public DataDrivenSceneTest<cScene93> {
protected:
    // The base fixture is set up before anything is added to it. The two listeners take the HUD's
    // part in using a held item and in collecting one. The assertion is fatal: if no scene file
    // was written, the test body does not run, rather than failing later on missing windows.
    void SetUp() override
    {
        DataDrivenSceneTest<cScene93>::SetUp();
        InstallGameParts(0);
        cEventQueue::Instance().AddListener(&UseHeldItemAsTheHudDoes);
        cEventQueue::Instance().AddListener(&CollectAsTheHudDoes);
        ASSERT_GT(WriteSceneFiles(), 0);
    }

    // A missing window is recorded as a failure here, but null still comes back, so callers have
    // to test the pointer before they use it.
    iGUIComponent* Part(int id)
    {
        iGUIComponent* c = Find(kGuid, id);
        EXPECT_NE(c, nullptr) << id;
        return c;
    }
    // The -1 for a missing window matches none of the alphas expected in these tests (0, 0.5 and
    // 1), so a comparison fails instead of dereferencing null.
    float Alpha(int id)
    {
        iGUIComponent* c = Part(id);
        return c ? c->GetAlpha() : -1.0f;
    }
    // A missing window reads as hidden, yet EXPECT_FALSE on it can't pass unnoticed, because Part
    // has already recorded the failure.
    bool Visible(int id)
    {
        iGUIComponent* c = Part(id);
        return c && c->IsVisible();
    }
    bool Enabled(int id)
    {
        iGUIComponent* c = Part(id);
        return c && c->IsEnabled();
    }
    // The window's top-left corner is that scene pixel.
    void ExpectAtScenePixel(int id, int x, int y)
    {
        iGUIComponent* c = Part(id);
        // A fatal assertion in a helper returns from the helper alone; the calling test goes on
        // with its next line.
        ASSERT_NE(c, nullptr);
        const Vec2 at = ToScenePoint(x, y);
        EXPECT_NEAR(c->GetPosition()->x, at.x, 1e-4f) << id;
        EXPECT_NEAR(c->GetPosition()->y, at.y, 1e-4f) << id;
    }
    // The parent scene's interests are bits of one number; shifting right by the interest's index
    // and masking with 1 leaves just that bit.
    bool ParentMarked() { return (Record(S::kParentScene).map_sceneDiscoveredInterests >> S::kParentInterest) & 1; }
    // Order is column and row of ship A, then column and row of ship B. ShortestSolution unpacks a
    // Board in the same order, and expected values such as Board(6, 1, 10, 1) depend on it.
    Board Ships()
    {
        return {m_scene.ShipA().column, m_scene.ShipA().row, m_scene.ShipB().column, m_scene.ShipB().row};
    }
    void EnterWithBothParts()
    {
        // Both bits are in the record before the scene is entered, so the visit starts with the
        // puzzle open and the arrows ready.
        Profile().Bit(S::kScene, S::kBitPart1Fitted).Bit(S::kScene, S::kBitPart2Fitted);
        EnterScene();
    }
    // One arrow pressed and its move run to its end.
    void Press(int arrowEvent)
    {
        Post(arrowEvent);
        // A move takes about 0.25 s, so 0.3 s sees it finished. With a shorter wait the next press
        // would arrive during the move and be lost.
        Run(0.3);
    }
    bool AnySoundPlaying()
    {
        for (int id : kSounds)
            if (cSoundEngine::Instance().IsSfxPlaying(id))
                return true;
        return false;
    }
    const cSparkleInfo* SparkleOn(int spot)
    {
        // Searched from the newest event backwards, so a spot that sparkled more than once gives
        // its latest sparkle. The match is by window pointer, which ties the result to the window
        // standing in the group now.
        for (auto it = Recorder().All().rbegin(); it != Recorder().All().rend(); ++it)
            if (it->id == EVT_SHOW_SPARKLE)
                if (const cSparkleInfo* s = it->Payload<cSparkleInfo>(); s && s->target == Find(kGuid, spot))
                    return s;
        return nullptr;
    }
    void ExpectSparkle(int spot, int x, int y)
    {
        const cSparkleInfo* s = SparkleOn(spot);
        ASSERT_NE(s, nullptr) << spot;
        ASSERT_NE(s->sparkleWindow, nullptr);
        // The sparkle has a window of its own, numbered 5000 above the spot it belongs to.
        EXPECT_EQ(s->sparkleWindow->GetId(), 5000 + spot);
        const Vec2 at = ToScenePoint(x, y);
        EXPECT_FLOAT_EQ(s->x, at.x);
        EXPECT_FLOAT_EQ(s->y, at.y);
    }

    // The shortest way to both docks from the board's start, searched over the scene's own
    // grid: each press moves both ships one cell where CellValue lets them.
    std::vector<int> ShortestSolution()
    {
        // The search starts from the ships' present cells, not from fixed ones. Called after some
        // presses it would give the rest of the way, and the checks for 35 presses would fail.
        const Board start = Ships();
        // Maps each board reached to the board before it and the direction pressed there. It
        // doubles as the visited set. The start has itself as predecessor and direction -1, which
        // ends the walk back.
        std::map<Board, std::pair<Board, int>> from;
        std::queue<Board> open;
        from[start] = {start, -1};
        open.push(start);
        // An index into dx and dy is a direction: 0 is column - 1, 1 is column + 1, 2 is row - 1,
        // 3 is row + 1. EventOf compares these indices with the scene's direction constants, so
        // the two orders must agree.
        const int dx[] = {-1, 1, 0, 0};
        const int dy[] = {0, 0, -1, 1};
        while (!open.empty()) {
            const Board b = open.front();
            open.pop();
            auto [ax, ay, bx, by] = b;
            // The test is made when a board leaves the queue. Boards leave in order of their
            // number of presses, so the first one with both ships docked has a shortest way. Each
            // ship needs its own dock; swapped docks don't count.
            if (m_scene.CellValue(ax, ay) == S::kDockA && m_scene.CellValue(bx, by) == S::kDockB) {
                std::vector<int> path;
                // Walks from the goal to the start and puts each direction in front, which leaves
                // the path in playing order.
                for (Board at = b; from[at].second >= 0; at = from[at].first)
                    path.insert(path.begin(), from[at].second);
                return path;
            }
            for (int d = 0; d < 4; ++d) {
                // The ships are tested separately, so one can stand against a wall while the other
                // moves. From (6,1) and (10,1), up leads to (6,0) and (10,0); down is blocked for
                // both and gives the same board again.
                const bool aMoves = m_scene.CellValue(ax + dx[d], ay + dy[d]) != S::kBlocked;
                const bool bMoves = m_scene.CellValue(bx + dx[d], by + dy[d]) != S::kBlocked;
                const Board next{aMoves ? ax + dx[d] : ax, aMoves ? ay + dy[d] : ay, bMoves ? bx + dx[d] : bx,
                                 bMoves ? by + dy[d] : by};
                // emplace refuses a board that is already known, so a press that moved nothing, or
                // led back, is not queued again. This keeps the first, shortest arrival and lets
                // the search end.
                if (from.emplace(next, std::pair{b, d}).second)
                    open.push(next);
            }
        }
        // An empty way means that no sequence of presses docks both ships; callers notice it
        // because its size is not 35.
        return {};
    }
    static int EventOf(int direction)
    {
        // Left, right and up are named; the remaining direction, down, falls to the default.
        switch (direction) {
        case S::kLeft:
            return S::kEvtArrowLeft;
        case S::kRight:
            return S::kEvtArrowRight;
        case S::kUp:
            return S::kEvtArrowUp;
        default:
            return S::kEvtArrowDown;
        }
    }
    // The first presses of the shortest way, each run to its end.
    std::vector<int> PlayPresses(std::size_t count)
    {
        // The whole way is worked out before the first press and returned whole, even when only
        // part of it is played. A caller can therefore read the next direction from it: after 27
        // presses that is way[27]. The board must be at its start cells.
        std::vector<int> way = ShortestSolution();
        EXPECT_EQ(way.size(), 35u);
        // The second bound matters when the size check above has failed: that check isn't fatal,
        // and a shorter way must not be read past its end.
        for (std::size_t i = 0; i < count && i < way.size(); ++i)
            Press(EventOf(way[i]));
        return way;
    }
    // Every press of the shortest way but the last.
    std::vector<int> PlayAllButLast() { return PlayPresses(34); }
};

TEST_F(cScene93Test, TheGridAsDataIsSolvedInThirtyFivePressesFromTheStartCells)
{
    EnterWithBothParts();
    EXPECT_EQ(Ships(), Board(6, 1, 10, 1));
    EXPECT_EQ(m_scene.CellValue(7, 8), S::kDockA);
    EXPECT_EQ(m_scene.CellValue(9, 8), S::kDockB);
    // ShortestSolution has no bounds check of its own. It stays on the grid because CellValue
    // answers kBlocked for columns -1 and 17 and for rows -1 and 9.
    for (auto [column, row] : {std::pair{-1, 1}, std::pair{17, 1}, std::pair{6, -1}, std::pair{6, 9}})
        EXPECT_EQ(m_scene.CellValue(column, row), S::kBlocked) << column << "," << row;
    const std::vector<int> way = ShortestSolution();
    EXPECT_EQ(way.size(), 35u);
}

TEST_F(cScene93Test, FromTheStartOnlyUpMovesBothShipsAndBlockedMovesAreReadyAtOnce)
{
    struct sCase {
        int event;
        int sound;
        Board after;
        bool readyAtOnce;
    };
    // A blocked press still makes its arrow's sound but leaves the board ready at once. Up is the
    // one press that starts a move, and it stands last because the window checks after the loop
    // look at where it left the ships.
    const sCase cases[] = {
        {S::kEvtArrowDown, S::kSoundUpDown, {6, 1, 10, 1}, true},
        {S::kEvtArrowLeft, S::kSoundSideways, {6, 1, 10, 1}, true},
        {S::kEvtArrowRight, S::kSoundSideways, {6, 1, 10, 1}, true},
        {S::kEvtArrowUp, S::kSoundUpDown, {6, 0, 10, 0}, false},
    };
    OpenSound();
    EnterWithBothParts();
    for (const sCase& c : cases) {
        // Each case has to begin on the start cells, whatever the one before it did.
        m_scene.ResetShips();
        ASSERT_TRUE(m_scene.IsInputReady());
        Recorder().Clear();
        Post(c.event);
        EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(c.sound)) << c.event;
        // The cells change as soon as the press is handled, before any time has run. The windows
        // follow during the move.
        EXPECT_EQ(Ships(), c.after) << c.event;
        EXPECT_EQ(m_scene.IsInputReady(), c.readyAtOnce) << c.event;
        EXPECT_EQ(Recorder().Saw(S::kEvtMoveDone), c.readyAtOnce) << "a move that moved nothing ends at once";
        Run(0.3);
        EXPECT_TRUE(m_scene.IsInputReady()) << c.event;
    }
    // Up: both windows went one cell (60 pixels) up.
    ExpectAtScenePixel(S::kShipA, 458, -19);
    // The windows start with their tops at 41 and 43, so one cell up gives 41 - 60 = -19 and 43 -
    // 60 = -17, both above the picture's top edge.
    ExpectAtScenePixel(S::kShipB, 710, -17);
}

TEST_F(cScene93Test, ArrowsWaitForTheRunningMoveAndFlashWhenTheyAreTaken)
{
    EnterWithBothParts();
    Post(S::kEvtArrowUp);
    EXPECT_FALSE(m_scene.IsInputReady());
    // 0.1 s lies well inside the move of about 0.25 s, so the next press meets a busy board.
    Run(0.1);
    Post(S::kEvtArrowDown);
    Run(0.3);
    EXPECT_EQ(Ships(), Board(6, 0, 10, 0)) << "the press during the move is lost";
    // One move started means the early press was dropped, not kept for later; a queued one would
    // have brought the ships back to row 1.
    EXPECT_EQ(Recorder().Count(S::kEvtMove), 1);
    Post(S::kEvtArrowDown);
    // Looked at almost at once, because the flash starts at alpha 1 and fades; the 0.3 s that
    // follow cover both the fade and the move.
    Run(0.01);
    EXPECT_GT(Alpha(S::kArrowDown), 0.8f) << "the pressed arrow flashes from alpha 1";
    Run(0.3);
    EXPECT_FLOAT_EQ(Alpha(S::kArrowDown), 0.0f);
    EXPECT_EQ(Ships(), Board(6, 1, 10, 1));
}

TEST_F(cScene93Test, ADockMarkLightsUnderItsShipAndGoesAtOnceWhenTheShipLeaves)
{
    EnterWithBothParts();
    // The 27th press brings ship A alone onto its dock; the 28th takes it on to the right.
    const std::vector<int> way = PlayPresses(27);
    ASSERT_EQ(way.size(), 35u);
    // Gives the mark time to fade in to its full alpha of 0.5.
    Run(0.3);
    ASSERT_EQ(m_scene.ShipA().column, 7);
    ASSERT_EQ(m_scene.ShipA().row, 8);
    // Ship B must be off its dock, or the puzzle would be solved and the marks would be fading out
    // instead.
    ASSERT_NE(m_scene.CellValue(m_scene.ShipB().column, m_scene.ShipB().row), S::kDockB);
    EXPECT_EQ(Part(S::kMarkA)->GetUserFlags(), 1);
    EXPECT_NEAR(Alpha(S::kMarkA), 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(Part(S::kMarkA)->GetPosition()->x, Part(S::kShipA)->GetPosition()->x);
    EXPECT_FLOAT_EQ(Part(S::kMarkA)->GetPosition()->y, Part(S::kShipA)->GetPosition()->y);
    EXPECT_FLOAT_EQ(Alpha(S::kMarkB), 0.0f);
    EXPECT_EQ(Part(S::kMarkB)->GetUserFlags(), 0);
    // Indices start at 0, so way[27] is the 28th press. Pinning its direction first shows that the
    // arrow posted next is the one that takes ship A off its dock.
    ASSERT_EQ(way[27], S::kRight);
    Post(S::kEvtArrowRight);
    // No frame runs between the press and this check, so the mark must be hidden by the press
    // itself and not by a fade.
    EXPECT_FLOAT_EQ(Alpha(S::kMarkA), 0.0f) << "hidden with the press";
    EXPECT_EQ(Part(S::kMarkA)->GetUserFlags(), 0);
}

TEST_F(cScene93Test, BothShipsDockedSolveThePuzzleAndTheFramesAreOfferedAfterTheAction)
{
    OpenSound();
    EnterWithBothParts();
    const std::vector<int> way = PlayAllButLast();
    // Cleared before the last press, so the location events compared below come from the solve and
    // not from entering the scene.
    Recorder().Clear();
    Post(EventOf(way.back()));
    // RunUntil gives the seconds it took, and a negative number when the event didn't come in
    // time; hence the comparison with 0.
    ASSERT_GE(RunUntil(S::kEvtSolution, 1.0), 0.0);
    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundSolved));
    EXPECT_TRUE(m_scene.IsActionRunning(S::kActionSolved));
    EXPECT_FALSE(m_scene.IsInputReady());
    const SceneEventRecorder::LocationEventList expected = {{EVT_SET_BACK_TARGET, nullptr, S::kGotoScene85},
                                       {EVT_PUZZLE_MODE_OFF, nullptr, -1},
                                       {EVT_SKIP_DISABLE, nullptr, -1},
                                       {EVT_HUD_NORMAL_MODE, nullptr, -1}};
    EXPECT_EQ(Recorder().LocationEvents(), expected);
    for (int id : {S::kArrowRight, S::kArrowDown, S::kArrowLeft, S::kArrowUp})
        EXPECT_FALSE(Enabled(id)) << id;
    // The marks fade out from where they stood.
    EXPECT_EQ(Part(S::kMarkA)->GetUserFlags(), 1);
    // The user flag still reads 1 at the moment of the solve, though the marks are on their way to
    // alpha 0; it can't be used here to tell that a fade has begun.
    EXPECT_EQ(Part(S::kMarkB)->GetUserFlags(), 1);
    EXPECT_FALSE(Enabled(S::kFramesSpot)) << "not while the panel lifts";
    Run(0.3);
    EXPECT_FLOAT_EQ(Alpha(S::kMarkA), 0.0f);
    EXPECT_FLOAT_EQ(Alpha(S::kMarkB), 0.0f);

    // kEvtRefresh comes when the panel has finished lifting. From then on the frames' spot takes
    // clicks and sparkles.
    ASSERT_GE(RunUntil(S::kEvtRefresh, 5.0), 0.0);
    ExpectSpot(kGuid, S::kFramesSpot, S::kEvtTakeFrames, EVT_CURSOR_HAND);
    ExpectSparkle(S::kFramesSpot, 636, 242);
    EXPECT_TRUE(ParentMarked());
}

// The ships take their docks as the last move starts and the board is judged as it ends: a leave
// at any moment in between keeps the solve, and the next visit shows the ships docked, the
// arrows out of input and the frames offered, where it used to restart the board.
TEST_F(cScene93Test, ALeaveDuringTheDockingMoveKeepsTheSolve)
{
    // The three moments are the press itself, the middle of the move, and one frame before its end
    // at 0.25 s.
    for (double leaveAt : {0.0, 0.1, 0.25 - kFrameStep}) {
        SCOPED_TRACE(leaveAt);
        // The round before left the board solved, so the bit has to be cleared for the arrows to
        // work again.
        Record().SetBit(S::kBitSolved, false);
        EnterWithBothParts();
        const std::vector<int> way = PlayAllButLast();
        Post(EventOf(way.back()));
        Run(leaveAt);
        // Shows that the move had not been judged yet, so the bit found after LeaveScene was set
        // by the leave.
        ASSERT_FALSE(Bit(S::kBitSolved));
        LeaveScene();
        EXPECT_TRUE(Bit(S::kBitSolved));
        Recorder().Clear();
        EnterScene();
        EXPECT_TRUE(m_scene.PuzzleLifecycle().IsLayoutSolved());
        EXPECT_FALSE(Recorder().Saw(EVT_SKIP_ENABLE));
        for (int id : {S::kArrowRight, S::kArrowDown, S::kArrowLeft, S::kArrowUp})
            EXPECT_FALSE(Enabled(id)) << id;
        ExpectSpot(kGuid, S::kFramesSpot, S::kEvtTakeFrames, EVT_CURSOR_HAND);
        LeaveScene();
    }
}

TEST_F(cScene93Test, TakingTheFramesSendsThemToTheBagAndClosingTheRewardLeavesForScene85)
{
    Profile().Bit(S::kScene, S::kBitSolved).Bit(S::kScene, S::kBitPart1Fitted).Bit(S::kScene, S::kBitPart2Fitted);
    EnterScene();
    ExpectSpot(kGuid, S::kFramesSpot, S::kEvtTakeFrames, EVT_CURSOR_HAND);
    Recorder().Clear();
    // The click posts kEvtTakeFrames, the scene answers with EVT_COLLECT_ITEM, and the listener
    // added in SetUp enters the item in the profile, which is why IsItemFound holds without a real
    // HUD.
    Click(kGuid, S::kFramesSpot);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Find(kGuid, S::kFrames));
    EXPECT_EQ(collect->param, -1);
    EXPECT_TRUE(Profile().Get().IsItemFound(S::kFrames));
    EXPECT_TRUE(Bit(S::kBitFramesTaken));
    EXPECT_FALSE(Enabled(S::kFramesSpot));
    EXPECT_FALSE(Visible(S::kFramesInBox));
    EXPECT_FALSE(ParentMarked());
    // The reward window's close button.
    Post(EVT_BACK);
    // The lower bound proves that the scene waits about half a second before it leaves. It also
    // catches the negative result of an event that never came.
    EXPECT_GE(RunUntil(S::kGotoScene85, 0.6), 0.45);
}

TEST_F(cScene93Test, TheDropAreaWithNothingHeldFlashesTheMissingPartTwiceThenHidesIt)
{
    OpenSound();
    // With part 2 fitted, part 1 is the missing one, so its two windows are the ones that flash.
    Profile().Bit(S::kScene, S::kBitPart2Fitted);
    EnterScene();
    ExpectSpot(kGuid, S::kDropArea, S::kEvtDropArea, -1);
    EXPECT_EQ(Part(S::kDropArea)->GetEventTag(), 107475) << "clicks reach it while an item is held";
    EXPECT_TRUE(Visible(S::kPart2Main));
    EXPECT_FALSE(Visible(S::kPart1Main));
    Recorder().Clear();
    Click(kGuid, S::kDropArea);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundNothingHeld));
    EXPECT_EQ(LastText(), L"Two parts of the controls are missing.");
    EXPECT_TRUE(Visible(S::kPart1Main));
    EXPECT_TRUE(Visible(S::kPart1Second));
    // One flash lasts 0.55 s, so its brightest point is near 0.275 s; 0.25 s is close enough for
    // the tolerance of 0.1.
    Run(0.25);
    EXPECT_NEAR(Alpha(S::kPart1Main), 1.0f, 0.1f) << "full at the middle of the flash";
    // A second click during the flash starts nothing new.
    Click(kGuid, S::kDropArea);
    EXPECT_EQ(Recorder().Count(S::kEvtFlashPart), 2);
    ASSERT_GE(RunUntil(S::kEvtFlashPart, 0.5), 0.0);
    EXPECT_EQ(Recorder().Last(S::kEvtFlashPart)->param, 0);
    // At 60 frames a second the first flash ends at frame 0.55 * 60 = 33 and the second at 1.1 *
    // 60 = 66. Each may be off by a frame, so the second check allows two.
    EXPECT_NEAR(Recorder().Last(S::kEvtFlashPart)->frame, std::lround(0.55 * 60), 1);
    Run(0.25);
    EXPECT_NEAR(Alpha(S::kPart1Second), 1.0f, 0.1f) << "the second flash";
    ASSERT_GE(RunUntil(S::kEvtFlashPart, 0.6), 0.0);
    EXPECT_EQ(Recorder().Last(S::kEvtFlashPart)->param, 1);
    EXPECT_NEAR(Recorder().Last(S::kEvtFlashPart)->frame, std::lround(1.1 * 60), 2);
    EXPECT_FALSE(Visible(S::kPart1Main));
    EXPECT_FALSE(Visible(S::kPart1Second));
    // The windows are hidden but their alpha is back at 1, so a part fitted later shows at full
    // strength.
    EXPECT_FLOAT_EQ(Alpha(S::kPart1Main), 1.0f);
    EXPECT_EQ(Part(S::kPart1Main)->GetUserFlags(), 0);
}

TEST_F(cScene93Test, FittingThePartsOneByOneOpensThePuzzle)
{
    OpenSound();
    EnterScene();
    EXPECT_TRUE(ParentMarked());
    ExpectSparkle(S::kPart1Slot, 686, 284);
    ExpectSparkle(S::kPart2Slot, 592, 190);
    EXPECT_EQ(Part(S::kPart1Slot)->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_GEARS);
    EXPECT_FALSE(Enabled(S::kArrowUp));

    // Another object held over the drop area stays held, without a word.
    Profile().Found(500001).Held(500001);
    Recorder().Clear();
    Click(kGuid, S::kDropArea);
    EXPECT_FALSE(Recorder().Saw(EVT_USE_HELD_ITEM));
    EXPECT_FALSE(Recorder().Saw(EVT_SHOW_TEXT));

    Profile().Found(S::kPart2).Held(S::kPart2);
    Recorder().Clear();
    Click(kGuid, S::kDropArea);
    EXPECT_TRUE(Recorder().Saw(EVT_USE_HELD_ITEM));
    EXPECT_TRUE(Bit(S::kBitPart2Fitted));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundOnePart));
    // One part is not enough: the skip is offered when the second part goes in and the puzzle
    // opens.
    EXPECT_FALSE(Recorder().Saw(EVT_SKIP_ENABLE));
    EXPECT_TRUE(Visible(S::kPart2Main));
    EXPECT_TRUE(Visible(S::kPart2Second));
    EXPECT_FALSE(Enabled(S::kPart2Slot));

    Profile().Found(S::kPart1).Held(S::kPart1);
    Recorder().Clear();
    Click(kGuid, S::kDropArea);
    EXPECT_TRUE(Bit(S::kBitPart1Fitted));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundBothParts));
    const sRecordedEvent* skip = Recorder().Last(EVT_SKIP_ENABLE);
    ASSERT_NE(skip, nullptr);
    const sPuzzleRecord* puzzle = skip->Payload<sPuzzleRecord>();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->sceneNumber, 93);
    EXPECT_FLOAT_EQ(puzzle->skipLockTime, 60.0f);
    EXPECT_EQ(puzzle->instruction, L"Fit both control parts, then steer the two ships onto their docks with the arrows. "
                                   L"Both ships move at once.");
    ASSERT_NE(Recorder().Last(EVT_RESET_BUTTON), nullptr);
    EXPECT_EQ(Recorder().Last(EVT_RESET_BUTTON)->param, -1);
    // Ids keeps the order of arrival, so this checks the sequence: back target, then skip, then
    // reset button.
    EXPECT_EQ(Recorder().Ids({EVT_SET_BACK_TARGET, EVT_SKIP_ENABLE, EVT_RESET_BUTTON}),
              (std::vector<int>{EVT_SET_BACK_TARGET, EVT_SKIP_ENABLE, EVT_RESET_BUTTON}));
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, S::kGotoScene85);
    EXPECT_TRUE(m_scene.IsInputReady());
    for (auto [arrow, event] : {std::pair{S::kArrowDown, S::kEvtArrowDown}, std::pair{S::kArrowUp, S::kEvtArrowUp},
                                std::pair{S::kArrowLeft, S::kEvtArrowLeft},
                                std::pair{S::kArrowRight, S::kEvtArrowRight}}) {
        iGUIComponent* c = Part(arrow);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->IsEnabled() && c->IsVisible()) << arrow;
        // The arrows are enabled and visible but have alpha 0, so they take clicks without being
        // seen until a press makes them flash.
        EXPECT_FLOAT_EQ(c->GetAlpha(), 0.0f);
        EXPECT_EQ(c->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_FINGER);
    }
    for (int id : {S::kDropArea, S::kPart1Slot, S::kPart2Slot})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(Visible(S::kPart1Second));
    EXPECT_FALSE(Visible(S::kPart2Second));
    EXPECT_TRUE(Visible(S::kPart1Main));
    EXPECT_TRUE(Visible(S::kPart2Main));
}

TEST_F(cScene93Test, AFittedPartStopsTheFlashOfTheOtherOne)
{
    EnterScene();
    Click(kGuid, S::kDropArea);
    // Stops inside the first flash, while part 1 is shown merely as a hint and is not fitted yet.
    Run(0.2);
    ASSERT_TRUE(Visible(S::kPart1Main));
    Profile().Found(S::kPart1).Held(S::kPart1);
    Click(kGuid, S::kDropArea);
    // A frame of zero length adds no time, so a flash event that is gone now was cancelled and did
    // not simply run out.
    Frame(0.0);
    EXPECT_FALSE(cEventQueue::Instance().IsPending(S::kEvtFlashPart));
    EXPECT_FLOAT_EQ(Alpha(S::kPart1Main), 1.0f);
    EXPECT_TRUE(Visible(S::kPart1Main));
    EXPECT_EQ(Part(S::kPart1Main)->GetUserFlags(), 0);
    EXPECT_FALSE(Visible(S::kPart2Main)) << "part 2 is still missing";
}

TEST_F(cScene93Test, AResetDuringAMoveWaitsForItsEndAndPutsTheShipsBackWithoutASound)
{
    OpenSound();
    EnterWithBothParts();
    Press(S::kEvtArrowUp);
    Post(S::kEvtArrowDown);
    Run(0.1);
    // The presses above made sounds of their own; stopping them here means that whatever plays
    // later came from the reset.
    for (int id : kSounds)
        cSoundEngine::Instance().StopSfx(id, 0.0f);
    Post(EVT_PUZZLE_RESET);
    // The reset must not cancel the move's end: the event is still pending, and the ships are put
    // back once it arrives.
    EXPECT_TRUE(cEventQueue::Instance().IsPending(S::kEvtMoveDone));
    ASSERT_GE(RunUntil(S::kEvtMoveDone, 0.3), 0.0);
    Run(0.1);
    EXPECT_EQ(Ships(), Board(6, 1, 10, 1));
    ExpectAtScenePixel(S::kShipA, 458, 41);
    ExpectAtScenePixel(S::kShipB, 710, 43);
    for (int mark : {S::kMarkA, S::kMarkB}) {
        EXPECT_FLOAT_EQ(Alpha(mark), 0.0f);
        EXPECT_EQ(Part(mark)->GetUserFlags(), 0);
    }
    EXPECT_FALSE(AnySoundPlaying());
    EXPECT_TRUE(m_scene.IsInputReady());
    // The next press starts from the start cells.
    Press(S::kEvtArrowUp);
    EXPECT_EQ(Ships(), Board(6, 0, 10, 0));
    ExpectAtScenePixel(S::kShipA, 458, -19);
}

TEST_F(cScene93Test, AResetOnAStillBoardPutsTheMarkedShipsBackAtOnce)
{
    OpenSound();
    EnterWithBothParts();
    // 27 presses leave ship A on its dock with its mark lit, so the reset has a mark to clear as
    // well as ships to move.
    PlayPresses(27);
    ASSERT_EQ(Part(S::kMarkA)->GetUserFlags(), 1);
    Run(0.5);
    for (int id : kSounds)
        cSoundEngine::Instance().StopSfx(id, 0.0f);
    Post(EVT_PUZZLE_RESET);
    // Checked right after the post, with no time run: a still board has no move to wait for.
    EXPECT_EQ(Ships(), Board(6, 1, 10, 1));
    ExpectAtScenePixel(S::kShipA, 458, 41);
    ExpectAtScenePixel(S::kShipB, 710, 43);
    EXPECT_FLOAT_EQ(Alpha(S::kMarkA), 0.0f);
    EXPECT_EQ(Part(S::kMarkA)->GetUserFlags(), 0);
    EXPECT_FALSE(AnySoundPlaying());
    EXPECT_TRUE(m_scene.IsInputReady());
}

TEST_F(cScene93Test, TheSkipDocksBothShipsAndFadesThemInEvenDuringAMove)
{
    EnterWithBothParts();
    Post(S::kEvtArrowUp);
    Run(0.1);
    Recorder().Clear();
    Post(EVT_PUZZLE_SKIPPED);
    Frame(0.0);
    // The skip drops the end of the interrupted move. Arriving late, it would act on a board that
    // is already solved.
    EXPECT_FALSE(cEventQueue::Instance().IsPending(S::kEvtMoveDone));
    EXPECT_TRUE(Recorder().Saw(S::kEvtSolution));
    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_TRUE(m_scene.IsActionRunning(S::kActionSolved));
    // The docked corners are positions of their own, not sums of cell steps: seven rows of 60
    // pixels below 41 would be 461, while ship A docks at 458.
    ExpectAtScenePixel(S::kShipA, 522, 458);
    ExpectAtScenePixel(S::kShipB, 638, 458);
    EXPECT_FLOAT_EQ(Alpha(S::kShipA), 0.0f);
    // The fade takes about half a second: alpha is 0 at the skip, near 0.5 after 0.25 s, and 1 by
    // 0.55 s.
    Run(0.25);
    EXPECT_NEAR(Alpha(S::kShipB), 0.5f, 0.05f);
    Run(0.3);
    EXPECT_FLOAT_EQ(Alpha(S::kShipA), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(S::kShipB), 1.0f);
    ExpectAtScenePixel(S::kShipA, 522, 458);
    ExpectAtScenePixel(S::kShipB, 638, 458);
    EXPECT_EQ(Recorder().Count(S::kEvtSolution), 1);
}

// Solved, the board takes no reset (one the HUD still sends): the ships stay on their docks.
TEST_F(cScene93Test, AResetAfterTheSkipLeavesTheShipsDocked)
{
    EnterWithBothParts();
    Post(S::kEvtArrowUp);
    Frame(kFrameStep);
    Post(EVT_PUZZLE_SKIPPED);
    Frame(kFrameStep);
    Post(EVT_PUZZLE_RESET);
    Run(0.6);
    ExpectAtScenePixel(S::kShipA, 522, 458);
    ExpectAtScenePixel(S::kShipB, 638, 458);
    EXPECT_EQ(Recorder().Count(S::kEvtSolution), 1);
    EXPECT_FALSE(m_scene.PuzzleLifecycle().IsAnyRunning());
}

// The frames go to the bag once, however many takes arrive.
TEST_F(cScene93Test, TheFramesAreHandedOutOnce)
{
    Profile().Bit(S::kScene, S::kBitSolved).Bit(S::kScene, S::kBitPart1Fitted).Bit(S::kScene, S::kBitPart2Fitted);
    EnterScene();
    Recorder().Clear();
    Post(S::kEvtTakeFrames);
    // Both takes are posted before any time runs, so the second must be turned away by the state
    // that the first one left.
    Post(S::kEvtTakeFrames);
    Run(0.2);
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
    EXPECT_TRUE(Bit(S::kBitFramesTaken));
}

TEST_F(cScene93Test, HintsFollowThePuzzlesState)
{
    struct sCase {
        std::vector<int> bits;
        std::vector<int> inBag;
        int spot; // -1: the redirect to scene 85
    };
    // Checked in the order of progress. While part 1 isn't fitted, either part in the bag points
    // to part 1's slot, even when the bag holds just part 2. With no usable part, or with both
    // fitted and the board unsolved, the hint redirects.
    const sCase cases[] = {
        {{}, {}, -1},
        {{}, {S::kPart2}, S::kPart1Slot},
        {{}, {S::kPart1}, S::kPart1Slot},
        {{S::kBitPart1Fitted}, {S::kPart2}, S::kPart2Slot},
        {{S::kBitPart1Fitted}, {}, -1},
        {{S::kBitPart1Fitted, S::kBitPart2Fitted}, {}, -1},
        {{S::kBitSolved}, {}, S::kFramesSpot},
        {{S::kBitSolved, S::kBitFramesTaken}, {}, -1},
    };
    EnterScene();
    for (const sCase& c : cases) {
        // Bits and bag are emptied for each case, because all of them run in one visit and would
        // otherwise add up.
        for (int bit = 0; bit < 4; ++bit)
            Record().SetBit(bit, false);
        for (int bit : c.bits)
            Record().SetBit(bit, true);
        Profile().Get().foundInvObjects.clear();
        for (int item : c.inBag)
            Profile().Found(item);
        AskHint();
        SCOPED_TRACE(c.spot);
        if (c.spot < 0) {
            ASSERT_EQ(Recorder().Count(EVT_HINT_NONE_REDIRECT), 1);
            EXPECT_EQ(Recorder().Last(EVT_HINT_NONE_REDIRECT)->param, 85);
            EXPECT_FALSE(Recorder().Saw(EVT_HINT_SHOW_POS));
        } else {
            ExpectHintAnswer(Recorder(), HintOn(kGuid, c.spot));
        }
    }
}

TEST_F(cScene93Test, TheGlowsFollowThePointerOverTheArrowsWhileTheBoardIsReady)
{
    TestPointer pointer;
    EnterWithBothParts();
    iGUIComponent* up = Part(S::kArrowUp);
    ASSERT_NE(up, nullptr);
    pointer.PointAt(up->GetCentre());
    Run(0.3);
    // An arrow's glow is the window whose id is the arrow's id plus kGlowOffset; its full alpha is
    // 0.5.
    EXPECT_NEAR(Alpha(S::kArrowUp + S::kGlowOffset), 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(Alpha(S::kArrowDown + S::kGlowOffset), 0.0f);
    // A move makes the board busy: the glow goes.
    Post(S::kEvtArrowUp);
    Run(0.05);
    EXPECT_EQ(Part(S::kArrowUp + S::kGlowOffset)->GetUserFlags(), 0);
    Run(0.5);
    // The pointer has not moved since the press, so the glow must return because the board became
    // ready again, not because of a new hover.
    EXPECT_NEAR(Alpha(S::kArrowUp + S::kGlowOffset), 0.5f, 1e-3f) << "ready again under the pointer";
    pointer.PointAt(ToScenePoint(100, 700));
    Run(0.3);
    EXPECT_FLOAT_EQ(Alpha(S::kArrowUp + S::kGlowOffset), 0.0f);
}

TEST_F(cScene93Test, ASecondVisitRestartsAnUnsolvedBoardAndShowsASolvedOneAsTheRecordSays)
{
    EnterWithBothParts();
    Press(S::kEvtArrowUp);
    LeaveScene();
    Recorder().Clear();
    EnterScene();
    EXPECT_EQ(Ships(), Board(6, 1, 10, 1));
    ExpectAtScenePixel(S::kShipA, 458, 41);
    EXPECT_TRUE(Recorder().Saw(EVT_SKIP_ENABLE));
    EXPECT_TRUE(m_scene.IsInputReady());
    LeaveScene();

    // Solved and left before the frames were taken.
    Record().SetBit(S::kBitSolved, true);
    Recorder().Clear();
    EnterScene();
    // The last four events are those a solve sends; the back target at the front is the one that
    // entering adds before them.
    const SceneEventRecorder::LocationEventList location = {{EVT_SET_BACK_TARGET, nullptr, S::kGotoScene85},
                                       {EVT_SET_BACK_TARGET, nullptr, S::kGotoScene85},
                                       {EVT_PUZZLE_MODE_OFF, nullptr, -1},
                                       {EVT_SKIP_DISABLE, nullptr, -1},
                                       {EVT_HUD_NORMAL_MODE, nullptr, -1}};
    EXPECT_EQ(Recorder().LocationEvents(), location);
    EXPECT_FALSE(Recorder().Saw(EVT_SKIP_ENABLE));
    ExpectAtScenePixel(S::kShipA, 522, 458);
    ExpectAtScenePixel(S::kShipB, 638, 458);
    ExpectAtScenePixel(106, 544, 136 - 550);
    // The panel and what lies on it are moved up by 550 pixels: 136 - 550 = -414 for window 106
    // and 320 - 550 = -230 for the up arrow.
    ExpectAtScenePixel(S::kArrowUp, 584, 320 - 550);
    // Window y grows upwards while scene pixels count downwards, so a y greater than that of pixel
    // row 0 means above the picture.
    for (int id : kLifted)
        EXPECT_GT(Part(id)->GetPosition()->y, ToScenePoint(0, 0).y) << id << " lifted out of the picture";
    for (int id : {122, 131, 124})
        EXPECT_FLOAT_EQ(Alpha(id), 0.0f) << id;
    ExpectSpot(kGuid, S::kFramesSpot, S::kEvtTakeFrames, EVT_CURSOR_HAND);
    EXPECT_FALSE(Enabled(S::kArrowUp));
    // While the frames still wait, the visit must not leave by itself; that begins once they are
    // taken.
    EXPECT_FALSE(cEventQueue::Instance().IsPending(S::kGotoScene85));
    LeaveScene();

    // With the frames taken the visit leaves for scene 85 after half a second.
    Record().SetBit(S::kBitFramesTaken, true);
    EnterScene();
    EXPECT_FALSE(Visible(S::kFramesInBox));
    EXPECT_FALSE(Enabled(S::kFramesSpot));
    const double after = RunUntil(S::kGotoScene85, 1.0);
    EXPECT_NEAR(after, 0.5, 0.03);
}

TEST_F(cScene93Test, ReleaseLeavesNothingOfTheScenePending)
{
    OpenSound();
    for (int moment = 0; moment < 3; ++moment) {
        SCOPED_TRACE(moment);
        // The first round needs part 1 missing, or there would be nothing to flash. The other two
        // need both parts, so that the puzzle is open.
        Record().SetBit(S::kBitPart1Fitted, moment > 0);
        Record().SetBit(S::kBitPart2Fitted, true);
        Record().SetBit(S::kBitSolved, false);
        EnterScene();
        switch (moment) {
        case 0: // a flash of the missing part
            Click(kGuid, S::kDropArea);
            Run(0.1);
            ASSERT_TRUE(cEventQueue::Instance().IsPending(S::kEvtFlashPart));
            break;
        case 1: // a move under way, a reset waiting for it and the way back asked for
            Post(S::kEvtArrowUp);
            Run(0.1);
            Post(EVT_PUZZLE_RESET);
            Post(EVT_BACK);
            ASSERT_TRUE(cEventQueue::Instance().IsPending(S::kEvtMoveDone));
            break;
        default: // the skip: action 100 lifts the panel and 16010 is still to come
            Post(EVT_PUZZLE_SKIPPED);
            Run(0.2);
            ASSERT_TRUE(m_scene.IsActionRunning(S::kActionSolved));
            break;
        }
        LeaveScene();
        // Lets the queue settle without adding time, so the checks see what the leave removed and
        // not what merely ran out.
        Frame(0.0);
        EXPECT_TRUE(NothingOfTheScenePending(16000, 16013));
        EXPECT_FALSE(cEventQueue::Instance().IsPending(S::kGotoScene85));
        EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_CALLBACK));
        EXPECT_TRUE(sceneLeave::IsNeutral(*Gui().GetSpriteBatch()));
        EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
        ASSERT_TRUE(Recorder().Last(EVT_FOOTSTEPS));
        EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 8);
        // Marks the end of the recording so far; only events that arrive after the leave are
        // searched. One second outlasts the flash, the move and the half-second wait before
        // leaving.
        const int before = static_cast<int>(Recorder().All().size());
        Run(1.0);
        for (std::size_t i = static_cast<std::size_t>(before); i < Recorder().All().size(); ++i)
            EXPECT_FALSE(Recorder().All()[i].id >= 16000 && Recorder().All()[i].id <= 16013)
                << Recorder().All()[i].id << " arrived after the visit";
    }
}

TEST_F(cScene93Test, ShipsCarryTheirTagsAndTheDebugLineEventOnTheRightButton)
{
    EnterWithBothParts();
    // The tags run against the letters: ship B has 1 and ship A has 2.
    EXPECT_EQ(Part(S::kShipB)->GetEventTag(), 1);
    EXPECT_EQ(Part(S::kShipA)->GetEventTag(), 2);
    EXPECT_EQ(Part(S::kShipA)->GetRightClickEvent(0.0f, 0.0f), S::kEvtShipDebug);
    EXPECT_EQ(Part(S::kShipB)->GetRightClickEvent(0.0f, 0.0f), S::kEvtShipDebug);
}

} // namespace
