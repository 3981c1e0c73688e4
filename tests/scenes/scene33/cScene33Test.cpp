/*
 * Drives cScene33 through its events, pointer moves and saved record, and checks the windows,
 * running actions, sounds and recorded events that result. A test first sets bits, items or puzzle
 * text in the profile, then calls EnterScene, since entering lays the windows out from the record,
 * and then clicks or posts events and runs time. Where the scene asks for something outside
 * itself, such as taking the held item, collecting an item or showing a close-up, the test does
 * that part by hand. Many tests leave and enter again to see what the record alone brings back.
 * The Recorder keeps events until it is cleared, so a count covers what came after the last Clear.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"
#include "support/scenekit/ProbeObject.h"
#include "support/scenekit/TestPointer.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/actions/ActionList.h"
#include "game/framework/actions/CPlay.h"
#include "game/framework/iFrameworkScene.h"
#include "game/framework/sceneCoords.h"
#include "game/framework/sceneobjects/CSOVideo.h"
#include "game/hud/hudRecords.h"
#include "game/scenes/scene33/cScene33.h"
#include "game/state/cSceneRecord.h"
#include "game/state/cSceneTable.h"
#include "platform/os/Mouse.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene33;
constexpr int kScene = 33;
constexpr int kGuid = S::kGuid;
constexpr int kMirror = S::kMirrorGroup;
constexpr int kDoor = S::kDoorGroup;
constexpr int kLock = S::kLockGroup;

// The fixture adds to the base the steps that several tests share: profile set-ups for a later
// visit, the drag of a mirror piece, and the checks for a loose piece, a placed piece and a scene
// that has been left.
class cScene33Test : public DataDrivenSceneTest<cScene33> {
protected:
    // The base is set up first, then the game parts and the scene files that EnterScene works
    // with. A fatal failure here keeps the test body from running, so no test goes on without its
    // files.
    void SetUp() override
    {
        DataDrivenSceneTest<cScene33>::SetUp();
        InstallGameParts(kVideos);
        ASSERT_GT(WriteSceneFiles(), 0);
    }

    // The intro is over: a later visit.
    void Returning() { Profile().Bit(kScene, S::kBitVisited).Bit(kScene, S::kBitIntroOver); }
    // There are only four bits because the third socket is always filled and has none: three are
    // for the sockets that take a lens and one is for all lenses being in. It must be called
    // before EnterScene to be seen on entry.
    void AllSockets()
    {
        for (int bit : {S::kBitSocket0, S::kBitSocket1, S::kBitSocket3, S::kBitAllLenses})
            Profile().Bit(kScene, bit);
    }

    // The mirror open and in front, as the HUD shows it.
    void OpenMirror()
    {
        // The event asks for the close-up and the next line shows the group. A frame then passes
        // before a test looks at the windows or presses a piece.
        Post(S::kOpenMirror);
        Gui().ShowGroup(kMirror, false, false);
        Frame(kFrameStep);
    }
    // Gives the id of the window that is dragged. The piece's other windows lie at fixed distances
    // from it: +100 is the piece at home, +200 the piece in its place and +300 its light.
    int DragWindow(int piece) const { return S::Mirror::kDragWindows[piece]; }
    // The first frame of a press on the loose piece, as the GUI posts it.
    void PressPiece(int piece)
    {
        // A failed assertion ends only this helper, not the test that called it. It fails for a
        // piece that cannot be pressed, for example once the mirror is solved, when the press
        // event is -1.
        iGUIComponent* home = Find(kMirror, DragWindow(piece) + 100);
        ASSERT_NE(home, nullptr);
        ASSERT_EQ(home->GetPressEvent(0.0f, 0.0f), S::kPiecePressed);
        // The pointer must be on the piece before the press is posted, so that the drag starts
        // from the centre of the home window.
        m_pointer.PointAt(home->GetCentre());
        Post(S::kPiecePressed, home, home->GetEventTag());
    }
    // Takes the same world units that GetCentre returns. The frame is part of the move: the scene
    // gets to see the new pointer position before the next step.
    void MoveTo(Vec2 world)
    {
        m_pointer.PointAt(world);
        Frame(kFrameStep);
    }
    // The event carries no position. Where the piece is dropped follows from the last MoveTo.
    void Release() { Post(EVT_MOUSE_LEFT_UP); }
    // A whole drag: press at home, one move to the centre of the +200 window, release there. The
    // piece must be loose and the mirror open and unsolved.
    void PlacePiece(int piece)
    {
        PressPiece(piece);
        MoveTo(Find(kMirror, DragWindow(piece) + 200)->GetCentre());
        Release();
    }
    // Loose: the home window shown and pressable, the placed one hidden.
    void ExpectLoose(int piece)
    {
        SCOPED_TRACE(piece);
        EXPECT_TRUE(Visible(kMirror, DragWindow(piece) + 100));
        EXPECT_TRUE(Find(kMirror, DragWindow(piece) + 100)->IsEnabled());
        EXPECT_FALSE(Visible(kMirror, DragWindow(piece) + 200));
        // The dragged window is hidden for a loose piece and for a placed one alike, so a drag
        // that did not end properly fails both checks.
        EXPECT_FALSE(Visible(kMirror, DragWindow(piece)));
    }
    // The reverse of ExpectLoose. The home window must be disabled as well as hidden, so that a
    // placed piece cannot be picked up again.
    void ExpectPlaced(int piece)
    {
        SCOPED_TRACE(piece);
        EXPECT_FALSE(Visible(kMirror, DragWindow(piece) + 100));
        EXPECT_FALSE(Find(kMirror, DragWindow(piece) + 100)->IsEnabled());
        EXPECT_TRUE(Visible(kMirror, DragWindow(piece) + 200));
        EXPECT_FALSE(Visible(kMirror, DragWindow(piece)));
    }
    // Nothing of the scene waits: no object event of its files, no step of its block.
    void ExpectNothingPending()
    {
        // One frame runs first, so that events due at once are delivered before the queue is
        // searched for leftovers.
        Frame(kFrameStep);
        for (int id = 16000; id <= 16027; ++id)
            ASSERT_FALSE(cEventQueue::Instance().IsPending(id)) << id;
        // The block holds a thousand steps. The check is an ASSERT, so the first pending id ends
        // the helper instead of a failure being listed for each one.
        for (int id = Step(0); id <= Step(999); ++id)
            ASSERT_FALSE(cEventQueue::Instance().IsPending(id)) << id;
        // All four groups are gone after a leave, so a window must be looked up again with Find on
        // the next visit.
        for (int group : {kGuid, kMirror, kDoor, kLock})
            EXPECT_EQ(Gui().FindGroup(group), nullptr) << group;
        EXPECT_FALSE(Actions::ActionList::Exists());
    }

    // Starts at a screen point in pixels, while PointAt is given world positions in this fixture.
    TestPointer m_pointer {plat::ScreenPoint {500, 300}};
};

// --- Entering ---

TEST_F(cScene33Test, TheFirstVisitPlaysTheIntroAndTheMirrorSpotWaitsForItsEnd)
{
    // Sound is opened only in the tests that ask whether an effect is playing.
    OpenSound();
    EnterScene();
    EXPECT_TRUE(Bit(S::kBitVisited));
    EXPECT_FALSE(Bit(S::kBitIntroOver));
    EXPECT_TRUE(m_scene.IsActionRunning(100));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(526));
    EXPECT_FALSE(Find(kGuid, 143)->IsEnabled());
    cGUIMenu* menu = Gui().FindGroup(kGuid);
    // Starting at -1 makes missing windows fail: if neither id is found, the check below compares
    // -1 with 0.
    int at115 = -1;
    int at374 = -1;
    for (int i = 0; i < menu->GetComponentCount(); ++i) {
        const int id = menu->GetComponentAt(i)->GetId();
        at115 = id == 115 ? i : at115;
        at374 = id == 374 ? i : at374;
    }
    EXPECT_EQ(at374, at115 + 1) << "374 drawn just in front of 115";
    // The last component is drawn in front of the rest of the group. Window 467 therefore covers
    // the room, until its alpha has run down to nothing.
    EXPECT_EQ(menu->GetComponentAt(menu->GetComponentCount() - 1)->GetId(), 467);
    ExpectSpot(kGuid, 144, S::kSocketComment, EVT_CURSOR_ZOOM);
    ExpectSpot(kGuid, 368, S::kSocket0Click, EVT_CURSOR_GEARS);
    EXPECT_FALSE(Find(kGuid, 142)->IsEnabled());
    EXPECT_TRUE(Visible(kGuid, 133)) << "the third socket is always filled";

    // The intro's end makes the mirror available.
    ASSERT_GE(RunUntil(S::kIntroOver, 5.0), 0.0);
    // RunUntil gives a negative time when the event does not come within the limit. One more frame
    // passes after the event before the spot is checked.
    Frame(kFrameStep);
    EXPECT_TRUE(Bit(S::kBitIntroOver));
    ExpectSpot(kGuid, 143, S::kOpenMirror, EVT_CURSOR_ZOOM);
    // A count is used because a lookup by id would not show that the window had been added twice.
    EXPECT_EQ(CountInGroup(kGuid, 5143), 1);
}

TEST_F(cScene33Test, CuttingTheIntroShortShowsTheMirrorAtOnce)
{
    EnterScene();
    // Posted right after entering, while action 100 still runs. The scene has to stop the action,
    // set the bit and show the end state itself, as the intro will not get there any more.
    Post(S::kIntroCut);
    EXPECT_FALSE(m_scene.IsActionRunning(100));
    EXPECT_TRUE(Bit(S::kBitIntroOver));
    EXPECT_TRUE(Visible(kGuid, 466));
    EXPECT_FLOAT_EQ(Find(kGuid, 466)->GetAlpha(), 1.0f);
    EXPECT_TRUE(m_scene.IsActionRunning(400));
    cAnimatedWindowUV2* glow = Find(kGuid, 106)->AsAnimatedWindowUV2();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->GetFrameCount(), 1);
    // A frame count of 1 with the current frame at 12 means that the animation is held on frame 12
    // and does not play through.
    EXPECT_EQ(glow->GetCurrentFrame(), 12);
    ExpectSpot(kGuid, 143, S::kOpenMirror, EVT_CURSOR_ZOOM);
    Run(0.6);
    EXPECT_LT(Find(kGuid, 467)->GetAlpha(), 0.01f);
}

// A second visit restored from the record, and a leave that leaves nothing behind.
TEST_F(cScene33Test, ASecondVisitIsRestoredFromTheRecordAndLeavingLeavesNothing)
{
    EnterScene();
    // The lens has to be in the bag and in the hand before the click, because the socket looks at
    // the held item.
    Profile().Found(S::kLens2).Held(S::kLens2);
    Click(kGuid, 367);
    // The scene only asks for the held item to be used. The test empties the hand and marks the
    // lens as used.
    Profile().Held(-1).Used(S::kLens2);
    Run(0.5); // the intro is under way
    LeaveScene();
    ExpectNothingPending();
    // Cleared after the leave, so the count below would show an end of the intro that was still
    // scheduled when the scene closed.
    Recorder().Clear();
    Run(4.0);
    EXPECT_EQ(Recorder().Count(S::kIntroOver), 0);

    EnterScene();
    EXPECT_TRUE(Bit(S::kBitIntroOver)) << "a later visit ends the intro";
    EXPECT_FALSE(m_scene.IsActionRunning(100));
    EXPECT_TRUE(Visible(kGuid, 466));
    EXPECT_TRUE(m_scene.IsActionRunning(400));
    // The same picture as after a cut: a visit that finds the intro unfinished goes straight to
    // its end state.
    EXPECT_EQ(Find(kGuid, 106)->AsAnimatedWindowUV2()->GetCurrentFrame(), 12);
    ExpectSpot(kGuid, 143, S::kOpenMirror, EVT_CURSOR_ZOOM);
    EXPECT_TRUE(Visible(kGuid, 113));
    // The filled socket stays shut on the new visit, while the untouched one at 368 still takes a
    // lens.
    EXPECT_FALSE(Find(kGuid, 367)->IsEnabled());
    EXPECT_FALSE(Visible(kGuid, 109));
    ExpectSpot(kGuid, 368, S::kSocket0Click, EVT_CURSOR_GEARS);
    EXPECT_EQ(CountInGroup(kGuid, 1466), 1);
    cWindow* glow = dynamic_cast<cWindow*>(Find(kGuid, 1466));
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->GetTexture(), m_scene.GetTextures().Find(L"sm2"));
    // Rules out that the two sides of the comparison above are equal only because both are the
    // null texture.
    EXPECT_NE(glow->GetTexture(), &GetNullTexture());
    // The glow has to cover window 466 exactly, so its size and position are compared with that
    // window and not with fixed numbers.
    EXPECT_FLOAT_EQ(glow->GetSize()->x, Find(kGuid, 466)->GetSize()->x);
    EXPECT_FLOAT_EQ(glow->GetPosition()->y, Find(kGuid, 466)->GetPosition()->y);
}

TEST_F(cScene33Test, ReEnteringAfterTheLastLensPlaysTheSocketsActionAndNoGlow)
{
    Returning();
    AllSockets();
    EnterScene();
    EXPECT_FALSE(Visible(kGuid, 466));
    EXPECT_FALSE(m_scene.IsActionRunning(400));
    // Entering with all lenses in starts action 305. Action 304 belongs to the moment the last
    // lens goes in during a visit.
    EXPECT_TRUE(m_scene.IsActionRunning(305));
    EXPECT_FALSE(Visible(kGuid, 1466));
    // Window 1466 exists here too but has no texture, whereas a visit with empty sockets gives it
    // sm2.
    EXPECT_EQ(dynamic_cast<cWindow*>(Find(kGuid, 1466))->GetTexture(), nullptr);
    for (int id : {109, 113, 133, 137})
        EXPECT_TRUE(Visible(kGuid, id)) << id;
    ExpectSpot(kGuid, 142, GotoSceneEvent(34), EVT_CURSOR_NORTHEAST);
    ExpectSpot(kGuid, 141, S::kOpenDoor, EVT_CURSOR_ZOOM);
    EXPECT_FALSE(Find(kGuid, 144)->IsEnabled());
}

// --- The lens sockets ---

TEST_F(cScene33Test, AnyLensFitsAnyEmptySocketAndTheThirdOpensTheWayTo34)
{
    // The two arrays are read in step: lens i is held while hotspot i is clicked.
    struct sCase {
        std::array<int, 3> lenses;
        std::array<int, 3> hotspots;
    };
    // Each row is the row before it rotated by one, so each socket is filled once as the first,
    // once as the second and once as the last. The way to scene 34 must depend on the number of
    // filled sockets and not on which one came last.
    const sCase cases[] = {
        {{S::kLens1, S::kLens2, S::kLens3}, {368, 367, 366}},
        {{S::kLens3, S::kLens1, S::kLens2}, {366, 368, 367}},
        {{S::kLens2, S::kLens3, S::kLens1}, {367, 366, 368}},
    };
    OpenSound();
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hotspots[0] << " first");
        // The record outlives a visit. Without this reset the second case would enter with all
        // sockets filled and their spots disabled.
        for (int bit : {S::kBitSocket0, S::kBitSocket1, S::kBitSocket3, S::kBitAllLenses})
            Record().SetBit(bit, false);
        // A fresh record takes scene 34 off the map again, so IsOnMap can be false for the first
        // two lenses of this case too.
        Profile().Get().GetSceneRecord(34) = cSceneRecord{};
        Returning();
        EnterScene();
        for (int i = 0; i < 3; ++i) {
            // Cleared for each lens, so the count of 1 belongs to this click alone.
            Recorder().Clear();
            Profile().Found(c.lenses[i]).Held(c.lenses[i]);
            Click(kGuid, c.hotspots[i]);
            EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
            Profile().Held(-1).Used(c.lenses[i]);
            EXPECT_FALSE(Find(kGuid, c.hotspots[i])->IsEnabled());
            // The first two lenses give sound 531 and action 401 and leave the exit shut. The
            // third gives sound 532 with actions 304 and 402, puts scene 34 on the map and opens
            // both the exit and the door spot.
            if (i < 2) {
                EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(531));
                EXPECT_TRUE(m_scene.IsActionRunning(401));
                EXPECT_FALSE(Find(kGuid, 142)->IsEnabled());
                EXPECT_FALSE(Profile().Get().GetSceneRecord(34).IsOnMap());
            }
        }
        EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(532));
        EXPECT_TRUE(m_scene.IsActionRunning(304));
        EXPECT_TRUE(m_scene.IsActionRunning(402));
        EXPECT_TRUE(Bit(S::kBitAllLenses));
        EXPECT_TRUE(Profile().Get().GetSceneRecord(34).IsOnMap());
        ExpectSpot(kGuid, 142, GotoSceneEvent(34), EVT_CURSOR_NORTHEAST);
        EXPECT_FALSE(Find(kGuid, 144)->IsEnabled());
        ExpectSpot(kGuid, 141, S::kOpenDoor, EVT_CURSOR_ZOOM);
        LeaveScene();
        // Both sounds are stopped between cases, since one still playing would satisfy the
        // IsSfxPlaying checks of the next case.
        cSoundEngine::Instance().StopSfx(531, 0.0f);
        cSoundEngine::Instance().StopSfx(532, 0.0f);
    }
}

TEST_F(cScene33Test, ASocketWithoutALensCommentsAndTakesNothingElse)
{
    Returning();
    EnterScene();
    Click(kGuid, 366);
    EXPECT_EQ(LastText(), L"A lens belongs in this socket.");
    // The hand now holds an item that is no lens. The click must neither ask for the item to be
    // used nor set the socket's bit.
    Profile().Found(S::kLilly).Held(S::kLilly);
    Recorder().Clear();
    Click(kGuid, 366);
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
    EXPECT_FALSE(Bit(S::kBitSocket3));
    Profile().Held(-1);
    Click(kGuid, 144);
    EXPECT_EQ(LastText(), L"Three sockets are empty. They wait for lenses.");
}

// --- The mirror puzzle ---

TEST_F(cScene33Test, PlacedPiecesAreWrittenAndRestoredOnTheNextVisit)
{
    Returning();
    EnterScene();
    OpenMirror();
    // Opening an unsolved mirror enables the skip. Tests with a solved mirror expect this event
    // not to come at all.
    const sRecordedEvent* puzzle = Recorder().Last(EVT_SKIP_ENABLE);
    ASSERT_NE(puzzle, nullptr);
    for (int i = 0; i < 9; ++i)
        ExpectLoose(i);

    PlacePiece(0);
    // The text is a T, then nine states in piece order parted by commas, then a semicolon; 0 is
    // placed and 1 is loose. It is written after each drop on the right place, so placing piece 0
    // changes only the first state.
    EXPECT_EQ(Record().extrainfo, L"T0,1,1,1,1,1,1,1,1;");
    PlacePiece(1);
    EXPECT_EQ(Record().extrainfo, L"T0,0,1,1,1,1,1,1,1;");
    ExpectPlaced(0);
    ExpectPlaced(1);
    ExpectLoose(2);
    // The next visit has only the record to go by, so the two zeros in the text must bring back
    // pieces 0 and 1 as placed.
    LeaveScene();

    EnterScene();
    OpenMirror();
    ExpectPlaced(0);
    ExpectPlaced(1);
    for (int i = 2; i < 9; ++i)
        ExpectLoose(i);
}

TEST_F(cScene33Test, ThePuzzleTextIsReadAsFarAsItGoes)
{
    struct sCase {
        const wchar_t* text;
        std::array<int, 9> states;
    };
    // Without the leading T nothing is read and all pieces are loose. Reading stops at the first
    // value that is not a plain 0 or 1, and the pieces from there on stay loose: in T0,5,0; piece
    // 0 is placed, the 5 ends the reading and the 0 after it no longer counts. A text that breaks
    // off, such as T1,0, keeps the values it has.
    const sCase cases[] = {
        {L"", {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {L"garbage", {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {L"T1,0", {1, 0, 1, 1, 1, 1, 1, 1, 1}},
        {L"T1,0,1,1,1,0,1,1,1;", {1, 0, 1, 1, 1, 0, 1, 1, 1}},
        {L"T0,0,0,0,0,0,0,0,0;", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {L"T0,5,0;", {0, 1, 1, 1, 1, 1, 1, 1, 1}},
        {L"T0,10,0;", {0, 1, 1, 1, 1, 1, 1, 1, 1}},
        {L"X0,0,0;", {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const sCase& c : cases) {
        // The wide text is narrowed character by character for the trace, which is enough for the
        // plain ASCII texts above.
        SCOPED_TRACE(testing::Message() << "\"" << std::string(c.text, c.text + std::wcslen(c.text)) << "\"");
        Record().extrainfo = c.text;
        // Nine placed pieces solve the mirror on entry: the next text is read afresh.
        Record().SetBit(S::kBitMirrorSolved, false);
        Returning();
        EnterScene();
        for (int i = 0; i < 9; ++i) {
            // The state in memory and the window on screen are both checked, as the layout has to
            // follow what was read.
            EXPECT_EQ(m_scene.GetMirror()->GetPiece(i).state, c.states[static_cast<std::size_t>(i)]) << i;
            EXPECT_EQ(Visible(kMirror, DragWindow(i) + 100), c.states[static_cast<std::size_t>(i)] == 1) << i;
        }
        LeaveScene();
    }
    // The writer gives exactly the text of the fourth case above, so what is written can be read
    // back unchanged.
    EXPECT_EQ(S::Mirror::FormatStates({1, 0, 1, 1, 1, 0, 1, 1, 1}), L"T1,0,1,1,1,0,1,1,1;");
}

TEST_F(cScene33Test, OnceSolvedThePuzzleTextIsNotRead)
{
    Returning();
    // The two sources disagree on purpose: the bit says solved, the text says all nine are loose.
    // The bit must win.
    Profile().Bit(kScene, S::kBitMirrorSolved).ExtraInfo(kScene, L"T1,1,1,1,1,1,1,1,1;");
    EnterScene();
    OpenMirror();
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(Visible(kMirror, DragWindow(i) + 200)) << i;
        EXPECT_FALSE(Visible(kMirror, DragWindow(i) + 100)) << i;
        // A press event of -1 means that the window takes no press, so no drag can start from it.
        EXPECT_EQ(Find(kMirror, DragWindow(i) + 100)->GetPressEvent(0.0f, 0.0f), -1) << i;
    }
    EXPECT_EQ(Recorder().Count(EVT_SKIP_ENABLE), 0) << "no puzzle mode once solved";
    EXPECT_TRUE(Visible(kGuid, 1)) << "the background stays";
}

// Nine pieces placed with the bit clear (a save from before the judgement) is a solved mirror:
// entering sets the bit, lays the mirror out whole with nothing to move, no puzzle mode, and the
// glue's spot waits.
TEST_F(cScene33Test, NinePlacedPiecesSavedUnsolvedAreSolvedOnEntry)
{
    Returning();
    Profile().ExtraInfo(kScene, L"T0,0,0,0,0,0,0,0,0;");
    // The first visit finds only the text and sets the bit, and the second finds the bit already
    // set. Both must end in the same layout.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        EnterScene();
        OpenMirror();
        EXPECT_TRUE(Bit(S::kBitMirrorSolved));
        const cPuzzleLifecycle& puzzle = m_scene.PuzzleLifecycle();
        EXPECT_TRUE(puzzle.IsSolved());
        EXPECT_TRUE(puzzle.IsLayoutSolved());
        for (int i = 0; i < 9; ++i)
            ExpectPlaced(i);
        std::vector<iGUIComponent*> board;
        puzzle.GetBoard(board);
        // The size is checked before the loop, because an empty board would pass the loop without
        // testing anything.
        EXPECT_EQ(board.size(), 9u);
        for (iGUIComponent* c : board)
            EXPECT_FALSE(cPuzzleLifecycle::TakesPress(c)) << c->GetId();
        EXPECT_EQ(Recorder().Count(EVT_SKIP_ENABLE), 0) << "no puzzle mode once solved";
        iGUIComponent* glue = Find(kMirror, 362);
        EXPECT_TRUE(glue->IsEnabled());
        EXPECT_EQ(glue->GetPressEvent(0.0f, 0.0f), S::kGluePress);
        LeaveScene();
        // Cleared so that the count of skip events on the second visit does not include those of
        // the first.
        Recorder().Clear();
    }
}

TEST_F(cScene33Test, ADropOffItsPlaceOrADragLeavingTheAreaFliesBackAndWritesNothing)
{
    // The point is used only when otherPlace is false; otherwise the target is looked up once the
    // mirror is open.
    struct sCase {
        const char* what;
        bool otherPlace;
        Vec2 at; // world units
    };
    const sCase cases[] = {
        {"another piece's place", true, {0.0f, 0.0f}},
        {"below the area", false, {0.0f, -0.42f}},
        {"left of the area", false, {-0.97f, 0.0f}},
        {"right of the area", false, {0.965f, 0.0f}},
    };
    Returning();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        EnterScene();
        OpenMirror();
        PressPiece(2);
        // Copied before the drag begins, to compare with where the piece ends up.
        const Vec2 home = m_scene.GetMirror()->GetPiece(2).home;
        MoveTo({0.1f, 0.1f}); // the piece follows the pointer inside the area
        MoveTo(c.otherPlace ? Find(kMirror, DragWindow(5) + 200)->GetCentre() : c.at);
        // Leaving the area ends the drag by itself, so only the drop on another piece's place
        // needs a release.
        if (c.otherPlace)
            Release();
        Recorder().Clear();
        // Two seconds are enough for the flight home, whose end is reported by kPieceFlownBack.
        Run(2.0);
        EXPECT_EQ(Recorder().Count(S::kPieceDropped), 0);
        EXPECT_EQ(Recorder().Count(S::kPieceFlownBack), 1);
        EXPECT_EQ(Record().extrainfo, L"");
        ExpectLoose(2);
        ExpectLoose(5);
        const Vec2 at = Find(kMirror, DragWindow(2))->GetCentre();
        // The dragged window is hidden by now, but it must be back at the home position, where the
        // next drag starts. The small tolerance allows for float rounding.
        EXPECT_NEAR(at.x, home.x, 1e-4f);
        EXPECT_NEAR(at.y, home.y, 1e-4f);
        LeaveScene();
    }
}

TEST_F(cScene33Test, SkippingWithEightPiecesPlacedSolvesAtOnce)
{
    Returning();
    // Eight zeros and a final 1: only piece 8 is still loose.
    Profile().ExtraInfo(kScene, L"T0,0,0,0,0,0,0,0,1;");
    EnterScene();
    OpenMirror();
    ExpectLoose(8);
    Recorder().Clear();
    Post(EVT_PUZZLE_SKIPPED);
    EXPECT_TRUE(Bit(S::kBitMirrorSolved));
    for (int i = 0; i < 9; ++i)
        ExpectPlaced(i);
    // Leaving puzzle mode may be announced more than once, so at least one of each event is asked
    // for.
    EXPECT_GE(Recorder().Count(EVT_PUZZLE_MODE_OFF), 1);
    EXPECT_GE(Recorder().Count(EVT_SKIP_DISABLE), 1);
    EXPECT_GE(Recorder().Count(EVT_HUD_NORMAL_MODE), 1);
    // The text still calls piece 8 loose, so from here on only the solved bit tells a later visit
    // that the mirror is whole.
    EXPECT_EQ(Record().extrainfo, L"T0,0,0,0,0,0,0,0,1;") << "a skip writes no text";
    EXPECT_FALSE(Visible(kGuid, 106));
    EXPECT_TRUE(Visible(kGuid, 392));
    iGUIComponent* glue = Find(kMirror, 362);
    EXPECT_TRUE(glue->IsEnabled());
    EXPECT_EQ(glue->GetPressEvent(0.0f, 0.0f), S::kGluePress);
}

TEST_F(cScene33Test, TheNinthDropSolvesThePuzzle)
{
    Returning();
    // The 1 stands eighth, so piece 7 is the one left to place.
    Profile().ExtraInfo(kScene, L"T0,0,0,0,0,0,0,1,0;");
    EnterScene();
    OpenMirror();
    Recorder().Clear();
    PlacePiece(7);
    EXPECT_TRUE(Bit(S::kBitMirrorSolved));
    EXPECT_EQ(Recorder().Count(S::kMirrorSolved), 1);
    EXPECT_GE(Recorder().Count(EVT_PUZZLE_MODE_OFF), 1);
    // Unlike a skip, a real drop writes the text, and it does so for the last piece as well.
    EXPECT_EQ(Record().extrainfo, L"T0,0,0,0,0,0,0,0,0;");
}

// A skip or a close one frame into a drag ends it: the release that follows neither places the
// piece nor flies it back onto the mirror; a skip shows the solved mirror, a close leaves the piece
// loose at home, and neither writes the text.
TEST_F(cScene33Test, ASkipOrACloseDuringADragEndsIt)
{
    // The cut is the event that interrupts the drag, and onItsPlace chooses where the pointer is
    // when the button comes up afterwards.
    struct sCase {
        const char* what;
        int cut;
        bool onItsPlace;
    };
    const sCase cases[] = {
        {"skip, released on its place", EVT_PUZZLE_SKIPPED, true},
        {"skip, released elsewhere", EVT_PUZZLE_SKIPPED, false},
        {"close, released on its place", EVT_ZOOM_CLOSE, true},
        {"close, released elsewhere", EVT_ZOOM_CLOSE, false},
    };
    Returning();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        Record().extrainfo.clear();
        // Skipping sets the solved bit, which would leave the next case with no piece to press.
        // Wiping all bits also removes those of a later visit, so Returning is called again.
        Record().bits = 0;
        Returning();
        EnterScene();
        OpenMirror();
        const Vec2 home = m_scene.GetMirror()->GetPiece(2).home;
        PressPiece(2);
        MoveTo({0.1f, 0.1f});
        // Posted while the button is still down. The move and the release that follow reach a
        // scene that no longer has a drag.
        Post(c.cut);
        MoveTo(c.onItsPlace ? Find(kMirror, DragWindow(2) + 200)->GetCentre() : Vec2{0.0f, 0.2f});
        Release();
        Recorder().Clear();
        Run(2.0);
        EXPECT_EQ(Recorder().Count(S::kPieceDropped), 0);
        EXPECT_EQ(Record().extrainfo, L"");
        if (c.cut == EVT_PUZZLE_SKIPPED) {
            EXPECT_TRUE(Bit(S::kBitMirrorSolved));
            for (int i = 0; i < 9; ++i)
                ExpectPlaced(i);
        } else {
            // A close is no solution: the mirror stays unsolved and the piece can be taken up
            // again from its home.
            EXPECT_FALSE(Bit(S::kBitMirrorSolved));
            ExpectLoose(2);
            const Vec2 at = Find(kMirror, DragWindow(2))->GetCentre();
            EXPECT_NEAR(at.x, home.x, 1e-4f);
            EXPECT_NEAR(at.y, home.y, 1e-4f);
        }
        LeaveScene();
    }
}

TEST_F(cScene33Test, ALoosePieceLightsUpUnderThePointerOnly)
{
    Returning();
    // Piece 0 is placed and the rest are loose, so one visit covers both a light that may come on
    // and one that may not.
    Profile().ExtraInfo(kScene, L"T0,1,1,1,1,1,1,1,1;");
    EnterScene();
    OpenMirror();
    iGUIComponent* lit = Find(kMirror, DragWindow(1) + 300);
    MoveTo(lit->GetCentre());
    Run(0.3);
    // Half transparent is the light's full strength; it is reached within 0.3 seconds and held
    // there while the pointer stays.
    EXPECT_NEAR(lit->GetAlpha(), 0.5f, 0.01f);
    MoveTo({0.0f, 0.45f});
    Run(0.6);
    EXPECT_LT(lit->GetAlpha(), 0.01f);

    // A placed piece never lights up.
    iGUIComponent* placed = Find(kMirror, DragWindow(0) + 300);
    MoveTo(placed->GetCentre());
    Run(0.3);
    EXPECT_LT(placed->GetAlpha(), 0.01f);

    // Pressed while lit, the light goes out at once.
    MoveTo(lit->GetCentre());
    Run(0.3);
    PressPiece(1);
    // PressPiece runs no time of its own, so an alpha of exactly 0 means that the press switched
    // the light off without a fade.
    EXPECT_FLOAT_EQ(lit->GetAlpha(), 0.0f);
    EXPECT_EQ(lit->GetUserFlags(), 0);
}

TEST_F(cScene33Test, TheShardTheGlueAndTheThirdLens)
{
    OpenSound();
    Returning();
    Profile().Bit(kScene, S::kBitMirrorSolved).Found(S::kGrassGlue);
    EnterScene();
    OpenMirror();
    ExpectSpot(kMirror, 170, S::kTakeShard, EVT_CURSOR_HAND);
    Click(kMirror, 170);
    // The event's data is the window of the item being collected, so the pointer itself is
    // compared.
    const sRecordedEvent* shard = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(shard, nullptr);
    EXPECT_EQ(shard->data, Find(kMirror, S::kGlassShard));
    // The test puts the item in the bag and posts the refresh. Only then does the scene look at
    // the profile again and clear the shard away.
    Profile().Found(S::kGlassShard);
    Post(S::kMirrorRefresh);
    EXPECT_FALSE(Find(kMirror, 170)->IsEnabled());
    EXPECT_FALSE(Visible(kMirror, 150));

    // The glue spot with nothing held comments; the glue spreads.
    Post(S::kGluePress, Find(kMirror, 362), 0);
    EXPECT_EQ(LastText(), L"The pieces hold, but something must glue them together.");
    Profile().Held(S::kGrassGlue);
    Post(S::kGluePress, Find(kMirror, 362), 0);
    Profile().Held(-1).Used(S::kGrassGlue);
    // The bit is set as soon as the glue is used, but the lens behind it cannot be taken until
    // action 101 has brought the refresh.
    EXPECT_TRUE(Bit(S::kBitGlueSpread));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(530));
    EXPECT_TRUE(m_scene.IsActionRunning(101));
    EXPECT_FALSE(Find(kMirror, 362)->IsEnabled());
    EXPECT_FALSE(Find(kMirror, 363)->IsEnabled()) << "not while the glue spreads";
    EXPECT_TRUE(Visible(kGuid, 393));

    // The glue's lights stand beside its mark.
    const Vec2 expected = Find(kMirror, 168)->GetCentre() + pixelSizeToWorld(51, -62);
    // The offset is given in pixels and turned into world units. One light is checked for x and
    // the other for y.
    EXPECT_NEAR(Find(kMirror, 210)->GetCentre().x, expected.x, 1e-5f);
    EXPECT_NEAR(Find(kMirror, 211)->GetCentre().y, expected.y, 1e-5f);

    ASSERT_GE(RunUntil(S::kMirrorRefresh, 3.0), 0.0);
    ExpectSpot(kMirror, 363, S::kTakeLens, EVT_CURSOR_HAND);
    for (int id = 203; id <= 209; ++id)
        EXPECT_TRUE(Visible(kMirror, id)) << id;

    Click(kMirror, 363);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Find(kMirror, S::kLens3));
    Profile().Found(S::kLens3);
    Post(S::kMirrorRefresh);
    for (int id : {162, 202, 203, 209, 351, 361})
        EXPECT_FALSE(Visible(kMirror, id)) << id;
    // With the shard and the lens both taken the mirror has nothing left to give, so its spot in
    // the room is disabled and its mark as an open point of interest is cleared.
    EXPECT_FALSE(Find(kGuid, 143)->IsEnabled());
    EXPECT_FALSE(getBit(Record().map_sceneDiscoveredInterests, 1));
    EXPECT_TRUE(Visible(kGuid, 104));
    EXPECT_FALSE(Visible(kGuid, 392));

    // Back closes the close-up now that both are taken.
    Recorder().Clear();
    Post(EVT_BACK);
    EXPECT_GE(Recorder().Count(EVT_ZOOM_CLOSE), 1);
}

// The lookup handler below captures nothing, so it needs a list it can reach without the test
// object. The list lasts from test to test and must be cleared before use.
std::vector<std::pair<int, int>>& Misses()
{
    static std::vector<std::pair<int, int>> misses;
    return misses;
}

// Scene files without the shard's window: the miss is reported and nothing flies to the bag,
// rather than another window of the group.
TEST_F(cScene33Test, AShardWindowTheFilesLackIsReportedAndNothingIsCollected)
{
    Returning();
    EnterScene();
    OpenMirror();
    // Renaming the window makes a lookup by its proper id miss, while the spot at 170 can still be
    // clicked.
    Find(kMirror, S::kGlassShard)->SetId(999999);
    Misses().clear();
    cDataDrivenScene::SetLookupMissHandler([](int group, int id) { Misses().emplace_back(group, id); });
    Recorder().Clear();
    Click(kMirror, 170);
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 0);
    // Exactly one miss is expected, and it must name the group and id that were asked for.
    EXPECT_EQ(Misses(), (std::vector<std::pair<int, int>>{{kMirror, S::kGlassShard}}));
}

// --- The door and the lock ---

TEST_F(cScene33Test, OnceTheLockWasSeenTheDoorSpotOpensItAndTheLillyOpensTheDoor)
{
    OpenSound();
    Returning();
    AllSockets();
    // The lock-seen bit changes where the door spot leads: with it the spot opens the lock
    // directly, without it the door's close-up.
    Profile().Bit(kScene, S::kBitLockSeen).Found(S::kLilly);
    EnterScene();
    ExpectSpot(kGuid, 141, S::kOpenLock, EVT_CURSOR_ZOOM);
    Click(kGuid, 141);
    const sRecordedEvent* zoom = Recorder().Last(EVT_OPEN_ZOOM);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->Payload<ZoomRequest>()->groupId, kLock);
    Gui().ShowGroup(kLock, false, false);
    ExpectSpot(kLock, 201, S::kLockClick, EVT_CURSOR_GEARS);

    Profile().Held(S::kLilly);
    Click(kLock, 201);
    Profile().Held(-1).Used(S::kLilly);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(534));
    EXPECT_TRUE(Bit(S::kBitLillyUsed));
    // The flower puts scene 35 on the map at once, but the door counts as open only after the
    // latch has been clicked.
    EXPECT_TRUE(Profile().Get().GetSceneRecord(35).IsOnMap());
    EXPECT_FALSE(Bit(S::kBitDoorOpen));
    EXPECT_FALSE(Find(kLock, 201)->IsEnabled());
    EXPECT_TRUE(m_scene.IsActionRunning(200));
    EXPECT_FALSE(Visible(kLock, 192));

    // The lock's windows and its latch wait for this refresh; until then action 200 is still
    // running.
    ASSERT_GE(RunUntil(S::kLockRefresh, 2.0), 0.0);
    for (int id = 192; id <= 198; ++id)
        EXPECT_TRUE(Visible(kLock, id)) << id;
    ExpectSpot(kLock, 364, S::kLatchClick, EVT_CURSOR_HAND);

    Click(kLock, 364);
    // Set at the click and not at the end of action 201, so the record already holds the open door
    // while the action plays.
    EXPECT_TRUE(Bit(S::kBitDoorOpen));
    EXPECT_FALSE(Find(kLock, 364)->IsEnabled());
    EXPECT_TRUE(m_scene.IsActionRunning(201));

    // The action swaps the lock's close-up for the door's; its exit waits for the action.
    Recorder().Clear();
    ASSERT_GE(RunUntil(S::kDoorSwitch, 2.0), 0.0);
    EXPECT_GE(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    ASSERT_NE(Recorder().Last(EVT_OPEN_ZOOM), nullptr);
    EXPECT_EQ(Recorder().Last(EVT_OPEN_ZOOM)->Payload<ZoomRequest>()->groupId, kDoor);
    EXPECT_FALSE(Find(kDoor, 365)->IsEnabled());
    EXPECT_FALSE(Find(kDoor, 200)->IsEnabled());
    EXPECT_TRUE(Visible(kDoor, 177));
    // The exit in the room is ready at once, while the one in the door's close-up stays disabled
    // as long as action 201 runs.
    ExpectSpot(kGuid, 384, GotoSceneEvent(35), EVT_CURSOR_NORTHWEST);
    EXPECT_FALSE(Visible(kGuid, 388));
    EXPECT_TRUE(Visible(kGuid, 389));
    EXPECT_FALSE(Find(kGuid, 141)->IsEnabled());

    // RunUntilTrue gives a negative time when the condition is not met within the limit. A little
    // more time then passes before the exit is checked.
    ASSERT_TRUE(RunUntilTrue([this] { return !m_scene.IsActionRunning(201); }, 3.0) >= 0.0);
    Run(0.2);
    ExpectSpot(kDoor, 365, GotoSceneEvent(35), EVT_CURSOR_NORTH);
}

TEST_F(cScene33Test, TheDoorCloseUpLeadsToTheLockAndTheLockTriedEmptyComments)
{
    OpenSound();
    Returning();
    AllSockets();
    EnterScene();
    ExpectSpot(kGuid, 141, S::kOpenDoor, EVT_CURSOR_ZOOM);
    // A held item must not get in the way: the click on the door still opens its close-up.
    Profile().Found(S::kLens1).Held(S::kLens1);
    Recorder().Clear();
    Click(kGuid, 141);
    EXPECT_EQ(Recorder().Last(EVT_OPEN_ZOOM)->Payload<ZoomRequest>()->groupId, kDoor);
    Profile().Held(-1);
    ExpectSpot(kDoor, 200, S::kOpenLock, EVT_CURSOR_ZOOM);
    EXPECT_TRUE(Visible(kDoor, 176));
    EXPECT_FALSE(Visible(kDoor, 177));

    Click(kDoor, 200);
    EXPECT_TRUE(Bit(S::kBitLockSeen));
    // The room's spot changes to the lock during the same visit, without entering again.
    EXPECT_EQ(Find(kGuid, 141)->GetClickEvent(0.0f, 0.0f), S::kOpenLock);
    Click(kLock, 201);
    EXPECT_EQ(LastText(), L"Locked. Something shaped like a flower would fit here.");
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(533));
    EXPECT_TRUE(m_scene.IsActionRunning(202));
    // The spot is shut while action 202 plays, so the lock cannot be tried again before
    // kLockRefreshLater enables it.
    EXPECT_FALSE(Find(kLock, 201)->IsEnabled());
    ASSERT_GE(RunUntil(S::kLockRefreshLater, 2.0), 0.0);
    EXPECT_TRUE(Find(kLock, 201)->IsEnabled());
}

// --- Hints and collectibles ---

TEST_F(cScene33Test, HintsFollowTheProgressAndNothingLeftAnswersNone)
{
    Returning();
    EnterScene();
    AskHint();
    ExpectHintAtScenePoint(472, 505); // the shard

    Profile().Found(S::kGlassShard);
    // With the shard found, the next step would be a lens for a socket, and none is in the bag.
    AskHint();
    ExpectHintAnswer(Recorder(), NoHint(kScene)); // no lens in the bag
    Profile().Found(S::kLens2);
    AskHint();
    ExpectHintAtScenePoint(370, 206);
    // The same lens now points to another empty socket, as the hint goes by the sockets' bits.
    Profile().Bit(kScene, S::kBitSocket0);
    AskHint();
    ExpectHintAtScenePoint(908, 215);

    // In the mirror: the glue in hand after the puzzle.
    Profile().Bit(kScene, S::kBitMirrorSolved).Found(S::kGrassGlue);
    // The answer depends on which group is shown, so the mirror is opened for this question and
    // hidden again afterwards.
    Gui().ShowGroup(kMirror, false, false);
    AskHint();
    ExpectHintAtScenePoint(654, 259);
    Gui().HideGroup(kMirror);

    // Everything done.
    Profile().Bit(kScene, S::kBitSocket1).Bit(kScene, S::kBitSocket3).Bit(kScene, S::kBitGlueSpread)
        .Used(S::kGrassGlue).Found(S::kLens3).Bit(kScene, S::kBitLillyUsed).Bit(kScene, S::kBitDoorOpen);
    AskHint();
    ExpectHintAnswer(Recorder(), NoHint(kScene));
    // An open close-up must not bring back a hint of its own once everything is done.
    Gui().ShowGroup(kLock, false, false);
    AskHint();
    ExpectHintAnswer(Recorder(), NoHint(kScene));
}

TEST_F(cScene33Test, ACollectiblePieceIsFoundOnceAndPostsNoStateChange)
{
    Returning();
    EnterScene();
    for (int id : {472, 474, 476})
        EXPECT_TRUE(Find(kGuid, id)->IsEnabled()) << id;
    EXPECT_FALSE(Visible(kGuid, 473));
    Recorder().Clear();
    Click(kGuid, 474);
    EXPECT_TRUE(Bit(S::kBitPiece2));
    // Finding a piece sets its bit and reports the find, but does not announce a change of the
    // scene's state.
    EXPECT_EQ(Recorder().Count(EVT_SCENE_STATE_CHANGED), 0);
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->window, Find(kGuid, 474));
    EXPECT_EQ(found->Payload<CollectibleFound>()->texture, FindTexture(L"data/Scene33/2_f.png"));
    EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 40);
    LeaveScene();

    EnterScene();
    EXPECT_FALSE(Visible(kGuid, 474));
    EXPECT_TRUE(Visible(kGuid, 475)) << "its cover stays";
    // The bit of one piece must not touch the others: 476 can still be clicked on the next visit.
    EXPECT_EQ(Find(kGuid, 476)->GetClickEvent(0.0f, 0.0f), S::kCollectible3);
}

// The events the scene handles itself, the hint request among them, stop at the scene; others
// go on to the scene objects (the close-ups and the drag helper).
TEST_F(cScene33Test, TheScenesOwnEventsStopAtTheSceneAndOthersGoOnToTheObjects)
{
    Returning();
    EnterScene();
    // The probe is added to the scene as an object and counts by id the events that reach the
    // objects.
    auto* probe = new ProbeObject;
    m_scene.Add(probe, 8);
    // The hint request has to stay last: the recorder is cleared in each round, and the check
    // after the loop looks for the answer to the last event posted.
    const int own[] = {S::kOpenMirror,   S::kOpenDoor,        S::kOpenLock,       S::kIntroStarted,
                       S::kSocket0Click, S::kSocket1Click,    S::kSocket3Click,   S::kSocketComment,
                       S::kStopMirrorGlow, S::kIntroOver,     S::kIntroCut,       EVT_HINT_REQUEST};
    for (int id : own) {
        Recorder().Clear();
        Post(id);
        EXPECT_EQ(probe->seen[id], 0) << id;
    }
    EXPECT_TRUE(Recorder().Saw(EVT_HINT_SHOW_POS) || Recorder().Saw(EVT_HINT_NONE)) << "the hint is answered";
    // Both ids lie in the range of object events, 16000 to 16027, so the scene must pass them on
    // exactly once.
    for (int id : {16020, 16027}) {
        Post(id);
        EXPECT_EQ(probe->seen[id], 1) << id;
    }
}

// Leaving in the middle of a drag leaves no fly-back or drop behind.
TEST_F(cScene33Test, LeavingDuringADragLeavesNothing)
{
    Returning();
    EnterScene();
    OpenMirror();
    PressPiece(3);
    MoveTo({0.1f, 0.1f});
    MoveTo({0.0f, -0.45f}); // out of the area: the piece flies back
    // No time runs between the move out of the area and the leave, so the flight home is cut off
    // in the middle and its end must never be reported.
    LeaveScene();
    ExpectNothingPending();
    Recorder().Clear();
    Run(2.0);
    EXPECT_EQ(Recorder().Count(S::kPieceFlownBack), 0);
    EXPECT_EQ(Record().extrainfo, L"");
}

} // namespace
