/*
 * Plays the cross-and-arrows puzzle of cScene54 through its public events and checks the board,
 * the sounds, the posted events and the saved record. A typical test enters the scene, drops the
 * cross on a cell, steers it by arrow letters and runs frames until the slide ends. The record's
 * text carries the track between visits as start column, start row and one letter per slide, so
 * leaving and entering again must rebuild the same board. Expected times are measured from the
 * event before them, so the frames run in between are part of each sum.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/TestPointer.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/cPuzzleMode.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "game/scenes/scene54/cScene54.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <set>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene54;
constexpr int kGroup = SceneGroupId(54, 0);
// The event that leads to scene 5. The back target carries it as its parameter, and the opened
// gate sends it by itself.
constexpr int kGoToScene5 = 110070;
constexpr float kNear = 1e-4f;

// Letters other than L, R and U give the down arrow, so callers must pass just the four move
// letters.
int ArrowOf(wchar_t letter)
{
    switch (letter) {
    case L'L': return S::kArrowLeft;
    case L'R': return S::kArrowRight;
    case L'U': return S::kArrowUp;
    default: return S::kArrowDown;
    }
}

// Helpers that use ASSERT_ macros return void because a fatal assertion returns from its function.
// It leaves the helper alone and the calling test goes on, so one failure here can be followed by
// others that result from it.
class cScene54Test : public DataDrivenSceneTest<cScene54> {
protected:
    void SetUp() override
    {
        // The base set-up comes before the files are written. If no file is written, the fatal
        // assertion keeps the test body from running.
        DataDrivenSceneTest<cScene54>::SetUp();
        ASSERT_GT(WriteManifestFiles("data/Scene54/"), 0);
    }

    void WithSounds() { OpenSound(); }
    bool Playing(int id) { return cSoundEngine::Instance().IsSfxPlaying(id); }

    iGUIComponent* Part(int id)
    {
        // EXPECT is used because this returns a value. Callers that go on to use the pointer still
        // get null after a failure.
        iGUIComponent* c = Component(kGroup, id);
        EXPECT_NE(c, nullptr) << id;
        return c;
    }
    void PointAtPixel(int x, int y) { m_pointer.PointAt(pixelToWorld(x, y)); }

    // The cross pressed at its rest, carried to the pixel over a frame and let go there.
    void CarryCrossTo(int x, int y)
    {
        // The pointer must be on the cross before the press is posted, and a frame must pass
        // before it moves, so that press and carry are seen apart. The cross is still held on
        // return: the caller's click drops it.
        PointAtPixel(428, 598);
        iGUIComponent* cross = Part(S::kCross);
        ASSERT_NE(cross, nullptr);
        Post(cross->GetPressEvent(0.0f, 0.0f), cross, cross->GetEventTag());
        Frame(kFrameStep);
        PointAtPixel(x, y);
        Frame(kFrameStep);
    }
    // Carried onto the cell's centre, dropped there and settled, its arrows on.
    void DropOn(int column, int row)
    {
        CarryCrossTo(S::CellCentreX(column), S::CellCentreY(row));
        Click(kGroup, S::kCross);
        Run(0.3);
    }
    // The arrow of the letter clicked and its slide run to its end.
    void Steer(wchar_t letter)
    {
        // Requiring the arrow to be on first makes a wrong letter in a track fail here by name
        // instead of as a timeout. The longest slide is four cells of 0.2 s, 0.8 s in all, well
        // inside the limit of 2 s; a negative result means the end did not come.
        ASSERT_TRUE(ArrowOn(ArrowOf(letter))) << static_cast<char>(letter);
        Click(kGroup, ArrowOf(letter));
        ASSERT_GE(RunUntil(Step(S::kSlideEnded), 2.0), 0.0) << static_cast<char>(letter);
    }
    void SteerAll(const std::wstring& letters)
    {
        for (wchar_t letter : letters)
            Steer(letter);
    }

    bool ArrowOn(int id)
    {
        iGUIComponent* arrow = Part(id);
        // An arrow counts as on by the event its click would send, not by its alpha, because an
        // arrow that can be clicked is faded in only under the pointer.
        return arrow && arrow->GetClickEvent(0.0f, 0.0f) == Step(S::kArrowClick);
    }
    bool CrossDraggable()
    {
        iGUIComponent* cross = Part(S::kCross);
        // Both conditions are needed: the click has to lead to the cross's own step, and the hit
        // test has to follow its picture.
        return cross && cross->GetClickEvent(0.0f, 0.0f) == Step(S::kCrossClick) && cross->IsPixelHitTest();
    }
    int DotFrame(int column, int row)
    {
        iGUIComponent* c = Part(S::kDot + S::CellNumber(column, row));
        cAnimatedWindowUV2* dot = c ? c->AsAnimatedWindowUV2() : nullptr;
        // A part that is null or no animated window gives -2, which matches neither frame the
        // tests look for: 0 for a free cell and 4 for a passed one.
        return dot ? dot->GetCurrentFrame() : -2;
    }
    // Latch A of the cell stands at its rest or its passed place (top-left from the centre).
    void ExpectLatchA(int column, int row, int dx, int dy)
    {
        iGUIComponent* latch = Part(S::kLatchA + S::CellNumber(column, row));
        ASSERT_NE(latch, nullptr);
        // The offset leads from the cell's centre to the picture's top-left corner. Rest is (-51,
        // -47) and passed is (-64, -60), so a passed latch has moved 13 pixels left and 13 up.
        const Vec2 want = pixelToWorld(S::CellCentreX(column) + dx, S::CellCentreY(row) + dy);
        EXPECT_NEAR(latch->GetPosition()->x, want.x, kNear) << column << "," << row;
        EXPECT_NEAR(latch->GetPosition()->y, want.y, kNear) << column << "," << row;
    }
    void ExpectCrossAt(const Vec2& centre)
    {
        // The glow is a separate part that has to follow the cross, so both centres are compared.
        for (int id : {S::kCross, S::kGlow}) {
            iGUIComponent* c = Part(id);
            ASSERT_NE(c, nullptr);
            EXPECT_NEAR(c->GetCentre().x, centre.x, kNear) << id;
            EXPECT_NEAR(c->GetCentre().y, centre.y, kNear) << id;
        }
    }
    Vec2 Rest() const { return pixelToWorld(428, 598); }
    // The grid as the first visit shows it: nothing passed, the cross at rest to be dragged.
    void ExpectUntouchedGrid()
    {
        EXPECT_EQ(Text(), L"");
        EXPECT_FALSE(Bit(S::kBitOnGrid));
        EXPECT_EQ(m_scene.GetCurrentCell(), -1);
        EXPECT_EQ(m_scene.GetCrossState(), S::kCrossIdle);
        EXPECT_TRUE(m_scene.GetLitTrack().empty());
        EXPECT_TRUE(CrossDraggable());
        ExpectCrossAt(Rest());
        for (int r = 0; r < S::kRows; ++r)
            for (int c = 0; c < S::kColumns; ++c) {
                EXPECT_FALSE(m_scene.IsPassed(c, r)) << c << "," << r;
                EXPECT_EQ(DotFrame(c, r), 0) << c << "," << r;
                ExpectLatchA(c, r, -51, -47);
            }
        // The id range has gaps where two neighbouring cells are not both open, hence the null
        // test. Alpha and visibility are checked apart: an unlit segment has alpha 0, while the
        // dead end's flash switches visibility, which a reset has to switch back on.
        for (int id = S::kSegmentH; id < S::kDent; ++id)
            if (iGUIComponent* segment = Component(kGroup, id)) {
                EXPECT_FLOAT_EQ(segment->GetAlpha(), 0.0f) << id;
                EXPECT_TRUE(segment->IsVisible()) << id;
            }
        for (int id : {S::kArrowLeft, S::kArrowRight, S::kArrowUp, S::kArrowDown})
            EXPECT_FALSE(ArrowOn(id)) << id;
    }

    // The saved track: column digit, row digit, then a letter for each slide. "12DL" starts at
    // column 1, row 2, goes down and then left.
    std::wstring Text() { return Profile().Get().GetSceneRecord(54).extrainfo; }
    void ClearRecord()
    {
        // Bits and text go together, since either one left over would make the next entry restore
        // an earlier board.
        cSceneRecord& record = Profile().Get().GetSceneRecord(54);
        for (int b = 0; b < 32; ++b)
            record.SetBit(b, false);
        record.extrainfo.clear();
    }
    // No live delayed record of the scene's block, nor the dead end's reset.
    bool NothingPending()
    {
        bool none = true;
        // Cancelled records are passed over, so this can be asked right after LeaveScene without a
        // frame in between. The puzzle reset has an id outside the scene's own block and needs its
        // own comparison.
        cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) {
            if (e.id == EVT_PUZZLE_RESET || (e.id >= Step(0) && e.id <= Step(999))) {
                ADD_FAILURE() << "pending " << e.id;
                none = false;
            }
        });
        return none;
    }
    // Counts recorded events with ids from firstId to lastId, both included, starting at a list
    // size taken earlier. Events from before that moment stay out without clearing the recorder.
    int CountSince(std::size_t from, int firstId, int lastId)
    {
        int n = 0;
        const auto& all = Recorder().All();
        for (std::size_t i = from; i < all.size(); ++i)
            n += all[i].id >= firstId && all[i].id <= lastId;
        return n;
    }

    TestPointer m_pointer;
};

// The cells of the grid and how the cross finds them.
TEST_F(cScene54Test, FiveCellsAreBlockedAndTheCrossSnapsWithinHalfADiagonal)
{
    EnterScene();
    int open = 0;
    for (int r = 0; r < S::kRows; ++r)
        for (int c = 0; c < S::kColumns; ++c) {
            open += m_scene.IsOpen(c, r);
            // Segments and dents exist only between and on open cells.
            EXPECT_EQ(Component(kGroup, S::kDent + S::CellNumber(c, r)) != nullptr, m_scene.IsOpen(c, r));
            // In the last column c + 1 lies off the grid, and in the last row r + 1 does. IsOpen
            // has to answer false there, so the right and lower edges get no segment.
            EXPECT_EQ(Component(kGroup, S::kSegmentH + S::CellNumber(c, r)) != nullptr,
                      m_scene.IsOpen(c, r) && m_scene.IsOpen(c + 1, r));
            EXPECT_EQ(Component(kGroup, S::kSegmentV + S::CellNumber(c, r)) != nullptr,
                      m_scene.IsOpen(c, r) && m_scene.IsOpen(c, r + 1));
        }
    EXPECT_EQ(open, 20);
    for (auto [c, r] : std::vector<std::pair<int, int>>{{0, 4}, {1, 4}, {2, 0}, {3, 0}, {4, 0}})
        EXPECT_FALSE(m_scene.IsOpen(c, r)) << c << "," << r;
    // Half a cell is 53 pixels, so half its diagonal is about 75 pixels, or 0.1127 in world units.
    // A cross let go in a cell's corner is still within reach of its centre.
    EXPECT_NEAR(m_scene.GetSnapDistance(), 53.0f * std::numbers::sqrt2_v<float> / 665.1075f, 1e-5f);
    EXPECT_NEAR(Part(S::kSegmentH + S::CellNumber(1, 2))->GetPosition()->x, pixelToWorld(482, 382).x, kNear);
    EXPECT_NEAR(Part(S::kSegmentH + S::CellNumber(1, 2))->GetPosition()->y, pixelToWorld(482, 382).y, kNear);
    ExpectUntouchedGrid();
}

TEST_F(cScene54Test, StartEntersPuzzleModeForScene5)
{
    EnterScene();
    const sRecordedEvent* skip = Recorder().Last(EVT_SKIP_ENABLE);
    ASSERT_NE(skip, nullptr);
    const sPuzzleRecord* puzzle = skip->Payload<sPuzzleRecord>();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->sceneNumber, 54);
    EXPECT_FLOAT_EQ(puzzle->skipLockTime, 60.0f);
    EXPECT_EQ(puzzle->instruction, L"Drag the cross onto the grid and steer it with the arrows through every open socket.");
    EXPECT_FLOAT_EQ(puzzle->textX, cPuzzleMode::kTextX);
    EXPECT_FLOAT_EQ(puzzle->textY, cPuzzleMode::kTextY);
    ASSERT_TRUE(Recorder().Saw(EVT_RESET_BUTTON));
    EXPECT_EQ(Recorder().Last(EVT_RESET_BUTTON)->param, -1);
    ASSERT_TRUE(Recorder().Saw(EVT_SCENE_STATE_CHANGED));
    EXPECT_EQ(Recorder().Last(EVT_SCENE_STATE_CHANGED)->param, 5);
    ASSERT_TRUE(Recorder().Saw(EVT_SET_BACK_TARGET));
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, kGoToScene5);
    EXPECT_TRUE(Recorder().Saw(EVT_HUD_NORMAL_MODE));
    // The event may be named as the back target on entry but must not be sent yet. An unsolved
    // board that sent it would throw the player out at once.
    EXPECT_FALSE(Recorder().Saw(kGoToScene5));
    // The HUD's back area ignores the board.
    ASSERT_TRUE(Recorder().Saw(EVT_HUD_IGNORE_RECTS_CLEAR));
    const sRecordedEvent* rect = Recorder().Last(EVT_HUD_IGNORE_RECT_ADD);
    ASSERT_NE(rect, nullptr);
    ASSERT_NE(rect->data, nullptr);
    const HudRect& r = *static_cast<const HudRect*>(rect->data);
    EXPECT_NEAR(r.left, pixelToWorld(-52, 0).x, kNear);
    EXPECT_NEAR(r.top, pixelToWorld(-52, 0).y, kNear);
    EXPECT_NEAR(r.right, pixelToWorld(1044, 700).x, kNear);
    EXPECT_NEAR(r.bottom, pixelToWorld(1044, 700).y, kNear);
}

TEST_F(cScene54Test, ADropPlacesTheCrossWritesItsCellAndOffersOnlyFreeNeighbours)
{
    WithSounds();
    EnterScene();
    // The pointer stops 20 pixels below the centre, inside the snap distance of about 75, so the
    // cell is found although the cross is not exactly on it.
    CarryCrossTo(S::CellCentreX(1), S::CellCentreY(3) + 20);
    EXPECT_TRUE(Playing(S::kSoundPickUp));
    EXPECT_EQ(m_scene.GetCrossState(), S::kCrossDragged);
    // While carried, the HUD's back area ignores the whole screen.
    const HudRect& carried = *static_cast<const HudRect*>(Recorder().Last(EVT_HUD_IGNORE_RECT_ADD)->data);
    // The rectangle runs from -128 to 1152, 1280 pixels wide, where the board's own runs from -52
    // to 1044.
    EXPECT_NEAR(carried.left, pixelToWorld(-128, 0).x, kNear);
    EXPECT_NEAR(carried.bottom, pixelToWorld(1152, 768).y, kNear);
    EXPECT_EQ(m_scene.GetCurrentCell(), S::CellNumber(1, 3));

    Click(kGroup, S::kCross);
    EXPECT_TRUE(Playing(S::kSoundPlace));
    EXPECT_TRUE(Bit(S::kBitOnGrid));
    EXPECT_EQ(Text(), L"13");
    EXPECT_TRUE(m_scene.IsPassed(1, 3));
    EXPECT_EQ(m_scene.GetCrossState(), S::kCrossOnGrid);
    EXPECT_FALSE(CrossDraggable());
    // Time for the cross to glide the 20 pixels from where it was let go to the cell's centre.
    Run(0.3);
    ExpectCrossAt(S::CellCentre(1, 3));
    EXPECT_TRUE(ArrowOn(S::kArrowLeft));
    EXPECT_TRUE(ArrowOn(S::kArrowRight));
    EXPECT_TRUE(ArrowOn(S::kArrowUp));
    EXPECT_FALSE(ArrowOn(S::kArrowDown)); // (1, 4) is blocked
    // The arrows stand around the cross.
    const Vec2 down = pixelToWorld(S::CellCentreX(1) - 33, S::CellCentreY(3) + 13);
    EXPECT_NEAR(Part(S::kArrowDown)->GetPosition()->x, down.x, kNear);
    EXPECT_NEAR(Part(S::kArrowDown)->GetPosition()->y, down.y, kNear);
    // A press on the placed cross starts nothing.
    iGUIComponent* cross = Part(S::kCross);
    Post(cross->GetPressEvent(0.0f, 0.0f), cross, cross->GetEventTag());
    EXPECT_EQ(m_scene.GetCrossState(), S::kCrossOnGrid);
    // The end of a press gives the HUD its board rectangle back in the next frame.
    const int clears = Recorder().Count(EVT_HUD_IGNORE_RECTS_CLEAR);
    Post(EVT_MOUSE_LEFT_UP);
    Frame(kFrameStep);
    EXPECT_EQ(Recorder().Count(EVT_HUD_IGNORE_RECTS_CLEAR), clears + 1);
}

TEST_F(cScene54Test, ACrossCarriedTooLowOrDroppedAwayGoesBackToItsRest)
{
    struct sCase {
        int x, y;
        bool letGo;
    };
    // The first case is never let go: carried too low, the cross turns back by itself within a
    // frame. The second is dropped where no cell takes it, and the third on the rest place itself,
    // which must also count as a return and not as a placement.
    for (const sCase& test : {sCase{500, 700, false}, sCase{900, 650, true}, sCase{428, 598, true}}) {
        SCOPED_TRACE(testing::Message() << test.x << "," << test.y);
        ClearRecord();
        WithSounds();
        EnterScene();
        CarryCrossTo(test.x, test.y);
        if (test.letGo)
            Click(kGroup, S::kCross);
        else
            Frame(kFrameStep);
        EXPECT_EQ(m_scene.GetCrossState(), S::kCrossReturning);
        EXPECT_TRUE(Playing(S::kSoundRest));
        Run(0.3);
        ExpectUntouchedGrid();
        LeaveScene();
        // Sound is closed and opened again for each case, so the return sound heard in one pass
        // cannot satisfy the check in the next.
        CloseSound();
    }
}

TEST_F(cScene54Test, AMoveCoversEveryFreeCellAndAppendsOneLetter)
{
    WithSounds();
    EnterScene();
    DropOn(0, 0);
    Click(kGroup, S::kArrowDown);
    EXPECT_TRUE(Playing(S::kSoundSlide));
    // With the arrows off during the slide, a second click cannot start another move before the
    // first has ended.
    for (int id : {S::kArrowLeft, S::kArrowRight, S::kArrowUp, S::kArrowDown})
        EXPECT_FALSE(ArrowOn(id)) << id;
    const double slide = RunUntil(Step(S::kSlideEnded), 2.0);
    EXPECT_NEAR(slide, 0.6, 0.05); // three cells of 0.2 s
    EXPECT_TRUE(Playing(S::kSoundSlideEnd));
    // Three cells are covered but one letter is written, because a slide runs until something
    // stops it: here the blocked cell (0, 4). The letters alone are therefore enough to rebuild
    // the track.
    EXPECT_EQ(Text(), L"00D");
    EXPECT_EQ(m_scene.GetCurrentCell(), S::CellNumber(0, 3));
    for (int r = 0; r <= 3; ++r)
        EXPECT_TRUE(m_scene.IsPassed(0, r)) << r;
    // Cells are numbered along the rows, five to a row, and a vertical segment carries the number
    // of its upper cell. Rows 0, 1 and 2 of column 0 give 0, 5 and 10.
    EXPECT_EQ(m_scene.GetLitTrack(), (std::set<int>{S::kSegmentV + 0, S::kSegmentV + 5, S::kSegmentV + 10}));
    // The step that ends the slide can come before the dots, latches and segments have finished
    // moving, so their final state is read later.
    Run(0.4);
    ExpectCrossAt(S::CellCentre(0, 3));
    for (int r = 0; r <= 3; ++r) {
        EXPECT_EQ(DotFrame(0, r), 4) << r;
        ExpectLatchA(0, r, -64, -60);
    }
    for (int id : {S::kSegmentV + 0, S::kSegmentV + 5, S::kSegmentV + 10})
        EXPECT_FLOAT_EQ(Part(id)->GetAlpha(), 1.0f) << id;
    EXPECT_FLOAT_EQ(Part(S::kSegmentH + S::CellNumber(0, 3))->GetAlpha(), 0.0f);
    // Only the right is free now: up is passed, down blocked, left off the grid.
    EXPECT_TRUE(ArrowOn(S::kArrowRight));
    EXPECT_FALSE(ArrowOn(S::kArrowUp));
    EXPECT_FALSE(ArrowOn(S::kArrowDown));
    EXPECT_FALSE(ArrowOn(S::kArrowLeft));
    Steer(L'R');
    EXPECT_EQ(Text(), L"00DR");
    // From (0, 3) the way right is free to the edge, so this one letter covers four cells.
    EXPECT_EQ(m_scene.GetCurrentCell(), S::CellNumber(4, 3));
}

TEST_F(cScene54Test, TheWinningTrackOpensTheGateAndLeavesForScene5)
{
    WithSounds();
    EnterScene();
    DropOn(1, 2);
    // From (1, 2) the slides end at (1, 3), (0, 3), (0, 0), (1, 0), (1, 1), (4, 1), (4, 4), (2,
    // 4), (2, 2), (3, 2) and (3, 3). They pass 1, 1, 3, 1, 1, 3, 3, 2, 2, 1 and 1 cells; with the
    // start that makes the 20 open ones.
    SteerAll(L"DLURDRDLURD");
    EXPECT_EQ(Text(), L"12DLURDRDLURD");
    for (int r = 0; r < S::kRows; ++r)
        for (int c = 0; c < S::kColumns; ++c)
            EXPECT_EQ(m_scene.IsPassed(c, r), m_scene.IsOpen(c, r)) << c << "," << r;
    EXPECT_TRUE(Bit(S::kBitLatchSolved));
    EXPECT_TRUE(S::IsLatchSolved());
    EXPECT_TRUE(Recorder().Saw(EVT_PUZZLE_MODE_OFF));
    EXPECT_TRUE(Recorder().Saw(EVT_SKIP_DISABLE));
    EXPECT_FALSE(CrossDraggable());

    const double gate = RunUntil(Step(S::kOpenGate), 2.0);
    EXPECT_NEAR(gate, 0.8, 0.05);
    EXPECT_TRUE(Playing(S::kSoundGate));
    Run(0.75);
    // World y grows upwards, so pixel -90 has the greater y. Halfway through, the rod has to be
    // strictly between its closed place and its open one at -40.
    EXPECT_GT(Part(S::kRodTop)->GetPosition()->y, pixelToWorld(164, -40).y);
    EXPECT_LT(Part(S::kRodTop)->GetPosition()->y, pixelToWorld(164, -90).y);
    Run(0.8);
    EXPECT_NEAR(Part(S::kRodTop)->GetPosition()->y, pixelToWorld(164, -40).y, kNear);
    EXPECT_NEAR(Part(S::kRodBottom)->GetPosition()->y, pixelToWorld(164, 275).y, kNear);
    // The angle is not wrapped: 420 degrees, one turn and 60 degrees more, is read back as about
    // 7.33 radians. The lower gear turns as far the other way.
    EXPECT_NEAR(Part(S::kGearTop)->GetRotation(), 420.0f * std::numbers::pi_v<float> / 180.0f, 1e-3f);
    EXPECT_NEAR(Part(S::kGearBottom)->GetRotation(), -420.0f * std::numbers::pi_v<float> / 180.0f, 1e-3f);
    // The cross went back to its rest on the way and stays there.
    ExpectCrossAt(Rest());
    EXPECT_FALSE(CrossDraggable());

    const double leave = RunUntil(kGoToScene5, 1.0);
    // 0.75 s and 0.8 s have already run since the gate began to open, so 1.55 is added to reach
    // the whole 2 s.
    EXPECT_NEAR(leave + 1.55, 2.0, 0.05);
    // The winning cross has no free neighbour either, just like a dead end. The win has to be
    // recognised first, or the solved grid would be reset.
    EXPECT_FALSE(Recorder().Saw(EVT_PUZZLE_RESET));
}

TEST_F(cScene54Test, TheWinningTrackLeftInItsLastSlideIsSolvedAtTheNextStart)
{
    WithSounds();
    // The full track without the solved bit is what the record holds while the last slide is
    // running. Entering has to judge the track again and not rely on the bit.
    Profile().Bit(54, S::kBitOnGrid).ExtraInfo(54, L"12DLURDRDLURD");
    EnterScene();
    EXPECT_TRUE(Bit(S::kBitLatchSolved));
    EXPECT_FALSE(Playing(S::kSoundSlide));
    EXPECT_TRUE(Recorder().Saw(EVT_PUZZLE_MODE_OFF));
    const double gate = RunUntil(Step(S::kOpenGate), 2.0);
    EXPECT_NEAR(gate, 0.8, 0.05);
    EXPECT_NEAR(RunUntil(kGoToScene5, 3.0), 2.0, 0.05);
    EXPECT_FALSE(Recorder().Saw(EVT_PUZZLE_RESET));
    EXPECT_FALSE(Playing(S::kSoundDeadEnd));
}

TEST_F(cScene54Test, UnusableTracksResetTheGridAtOnce)
{
    // Not a digit, too short, a blocked start cell, a letter that is no move.
    for (const wchar_t* text : {L"9x", L"1", L"04", L"12DX", L"12d", L"5"}) {
        // The wide text is narrowed character by character for the trace message, which works
        // because the cases are plain ASCII.
        SCOPED_TRACE(testing::Message() << std::string(text, text + std::wcslen(text)));
        ClearRecord();
        Profile().Bit(54, S::kBitOnGrid).ExtraInfo(54, text);
        EnterScene();
        // One bad letter discards the whole track: "12DX" does not keep its usable start "12D".
        // The grid is already untouched on entry, and the run after it shows that no delayed reset
        // follows.
        ExpectUntouchedGrid();
        Run(2.0);
        EXPECT_FALSE(Recorder().Saw(EVT_PUZZLE_RESET));
        LeaveScene();
    }
}

TEST_F(cScene54Test, ASecondVisitReplaysTheTrackSilently)
{
    WithSounds();
    EnterScene();
    DropOn(1, 2);
    SteerAll(L"DL");
    Run(0.5);
    const std::set<int> lit = m_scene.GetLitTrack();
    LeaveScene();
    EXPECT_TRUE(NothingPending());
    Run(1.0);

    EnterScene();
    EXPECT_FALSE(Playing(S::kSoundSlide));
    EXPECT_EQ(Text(), L"12DL");
    EXPECT_EQ(m_scene.GetCurrentCell(), S::CellNumber(0, 3));
    EXPECT_EQ(m_scene.GetCrossState(), S::kCrossOnGrid);
    EXPECT_EQ(m_scene.GetLitTrack(), lit);
    ExpectCrossAt(S::CellCentre(0, 3));
    EXPECT_FLOAT_EQ(Part(S::kGlow)->GetAlpha(), 0.0f);
    EXPECT_FALSE(CrossDraggable());
    for (auto [c, r] : std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {0, 3}}) {
        EXPECT_TRUE(m_scene.IsPassed(c, r));
        EXPECT_EQ(DotFrame(c, r), 4);
        ExpectLatchA(c, r, -64, -60);
    }
    for (int id : lit)
        EXPECT_FLOAT_EQ(Part(id)->GetAlpha(), 1.0f) << id;
    // At (0, 3) just the cell above is free: right is passed, down is blocked and left is off the
    // grid. The letters steered next complete "DL" to the winning track.
    EXPECT_TRUE(ArrowOn(S::kArrowUp));
    EXPECT_FALSE(ArrowOn(S::kArrowRight));
    EXPECT_FALSE(ArrowOn(S::kArrowDown));
    EXPECT_FALSE(ArrowOn(S::kArrowLeft));
    // The replay goes on where the player stopped.
    SteerAll(L"URDRDLURD");
    EXPECT_TRUE(Bit(S::kBitLatchSolved));
}

TEST_F(cScene54Test, ADeadEndFlashesTheTrackThreeTimesAndResetsTheGrid)
{
    WithSounds();
    EnterScene();
    DropOn(0, 3);
    SteerAll(L"RDL");
    // From (2, 4) the way left is blocked and every other neighbour passed.
    EXPECT_TRUE(Playing(S::kSoundDeadEnd));
    // The slides from (0, 3) cover four, one and two cells, and each step between two cells lights
    // one segment.
    EXPECT_EQ(m_scene.GetLitTrack().size(), 7u);
    const int segment = *m_scene.GetLitTrack().begin();
    std::vector<bool> shown;
    for (int i = 0; i < 6; ++i) {
        // The samples fall at 0.1, 0.35, 0.6, 0.85, 1.1 and 1.35 s. The first is offset by 0.1 s
        // to stay clear of the moments when the track switches.
        Run(i == 0 ? 0.1 : 0.25);
        shown.push_back(Part(segment)->IsVisible());
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true, false, true}));
    for (int id : {S::kArrowLeft, S::kArrowRight, S::kArrowUp, S::kArrowDown})
        EXPECT_FALSE(ArrowOn(id)) << id;

    // The six samples took 0.1 + 5 * 0.25 = 1.35 s, which is added to get the 1.7 s from dead end
    // to reset.
    EXPECT_NEAR(RunUntil(EVT_PUZZLE_RESET, 1.0) + 1.35, 1.7, 0.05);
    EXPECT_EQ(Text(), L"");
    EXPECT_FALSE(Bit(S::kBitOnGrid));
    EXPECT_EQ(m_scene.GetCrossState(), S::kCrossReturning);
    Run(0.5);
    ExpectUntouchedGrid();
}

TEST_F(cScene54Test, LeavingDuringADeadEndLeavesNothingPending)
{
    EnterScene();
    DropOn(0, 3);
    SteerAll(L"RDL");
    Run(1.0);
    LeaveScene();
    EXPECT_TRUE(NothingPending());
    ASSERT_TRUE(Recorder().Saw(EVT_FOOTSTEPS));
    EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 1);
    EXPECT_EQ(Gui().FindGroup(kGroup), nullptr);
    const std::size_t from = Recorder().All().size();
    // The reset was due about 0.7 s after the leave, so 2 s is long enough for one that was not
    // cancelled to show up.
    Run(2.0);
    EXPECT_EQ(CountSince(from, EVT_PUZZLE_RESET, EVT_PUZZLE_RESET), 0);
    EXPECT_EQ(CountSince(from, Step(0), Step(999)), 0);
    // The record keeps the dead track; the next visit flashes and resets it.
    EXPECT_EQ(Text(), L"03RDL");
    EnterScene();
    // The flash starts over on entry: the full 1.7 s pass again, not the rest of the first visit's
    // wait.
    EXPECT_NEAR(RunUntil(EVT_PUZZLE_RESET, 2.0), 1.7, 0.05);
    Run(0.5);
    ExpectUntouchedGrid();
}

// The reset a dead end has on its way is dropped by what comes sooner: after a skip the solved
// board keeps its track; after the player's own reset, a track begun since is kept.
TEST_F(cScene54Test, ASkipOrResetDuringADeadEndIsNotUndoneByItsLateReset)
{
    struct sCase {
        const char* name;
        int cut;
        std::wstring text; // the track 2 s after the cut
    };
    const sCase cases[] = {
        {"skip", EVT_PUZZLE_SKIPPED, L"03RDL"},
        {"reset", EVT_PUZZLE_RESET, L"12"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRecord();
        EnterScene();
        DropOn(0, 3);
        SteerAll(L"RDL");
        Frame(kFrameStep);
        const std::size_t from = Recorder().All().size();
        Post(c.cut);
        if (c.cut == EVT_PUZZLE_RESET) {
            Run(0.4);
            // A new track is begun before the old 1.7 s are over. If the old reset were still on
            // its way, it would wipe "12" during the 2 s that follow.
            DropOn(1, 2);
        }
        Run(2.0);
        // The one reset counted in the second case is the one posted by the test itself; a second
        // would be the dead end's.
        EXPECT_EQ(CountSince(from, EVT_PUZZLE_RESET, EVT_PUZZLE_RESET), c.cut == EVT_PUZZLE_RESET ? 1 : 0);
        EXPECT_EQ(Text(), c.text);
        EXPECT_TRUE(Bit(S::kBitOnGrid));
        EXPECT_EQ(m_scene.PuzzleLifecycle().GetSavedLayoutText(), c.text);
        LeaveScene();
    }
}

TEST_F(cScene54Test, TheResetButtonPutsAPartTrackBackEvenMidFlash)
{
    EnterScene();
    DropOn(0, 0);
    Steer(L'D');
    Post(EVT_PUZZLE_RESET);
    Run(0.5);
    ExpectUntouchedGrid();

    // Pressed while the dead end's flash has the track hidden: it is shown again.
    DropOn(0, 3);
    SteerAll(L"RDL");
    Run(0.1);
    const std::set<int> lit = m_scene.GetLitTrack();
    // Confirms that the track is in a hidden phase, without which the visibility check after the
    // reset would prove nothing.
    ASSERT_FALSE(Part(*lit.begin())->IsVisible());
    Post(EVT_PUZZLE_RESET);
    for (int id : lit)
        EXPECT_TRUE(Part(id)->IsVisible()) << id;
    // Longer than the dead end's 1.7 s, so a flash step or reset that outlived the button would
    // disturb the grid before the last check.
    Run(2.0);
    ExpectUntouchedGrid();
}

TEST_F(cScene54Test, TheSkipOpensTheGateAndTheOpenGateSendsThePlayerStraightBack)
{
    WithSounds();
    EnterScene();
    DropOn(1, 2);
    Post(EVT_PUZZLE_SKIPPED);
    EXPECT_TRUE(Bit(S::kBitLatchSolved));
    // After a skip the gate opens at once, without the 0.8 s that pass after a winning slide.
    EXPECT_TRUE(Playing(S::kSoundGate));
    EXPECT_FALSE(ArrowOn(S::kArrowDown));
    EXPECT_NEAR(RunUntil(kGoToScene5, 3.0), 2.0, 0.05);
    LeaveScene();
    EXPECT_TRUE(NothingPending());

    // The first visit ended with the same event, so the recorder is emptied to make sure that the
    // second entry sent it.
    Recorder().Clear();
    EnterScene();
    EXPECT_TRUE(Recorder().Saw(kGoToScene5));
    // The gate's parts stand at their end places straight after entry, with no frame run and no
    // gate sound, so the opening is not played again.
    EXPECT_NEAR(Part(S::kRodTop)->GetPosition()->y, pixelToWorld(164, -40).y, kNear);
    EXPECT_NEAR(Part(S::kRodBottom)->GetPosition()->y, pixelToWorld(164, 275).y, kNear);
    EXPECT_NEAR(Part(S::kGearTop)->GetRotation(), 420.0f * std::numbers::pi_v<float> / 180.0f, 1e-3f);
    ExpectCrossAt(Rest());
    EXPECT_FALSE(CrossDraggable());
    for (int id : {S::kArrowLeft, S::kArrowRight, S::kArrowUp, S::kArrowDown})
        EXPECT_FALSE(ArrowOn(id)) << id;
    EXPECT_FALSE(Playing(S::kSoundGate));
}

TEST_F(cScene54Test, TheCrossAndArrowsGlowUnderThePointer)
{
    EnterScene();
    Post(Step(S::kCrossEnter), Part(S::kCross));
    Run(0.35);
    EXPECT_FLOAT_EQ(Part(S::kGlow)->GetAlpha(), 1.0f);
    Post(Step(S::kCrossLeave), Part(S::kCross));
    Run(0.35);
    EXPECT_FLOAT_EQ(Part(S::kGlow)->GetAlpha(), 0.0f);

    DropOn(1, 2);
    iGUIComponent* up = Part(S::kArrowUp);
    ASSERT_TRUE(ArrowOn(S::kArrowUp));
    EXPECT_EQ(up->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_FINGER);
    Post(Step(S::kArrowEnter), up);
    Run(0.25);
    EXPECT_FLOAT_EQ(up->GetAlpha(), 1.0f);
    Click(kGroup, S::kArrowUp);
    // No frame runs between click and check: a clicked arrow drops its glow at once and does not
    // fade.
    EXPECT_FLOAT_EQ(up->GetAlpha(), 0.0f);
}

} // namespace

// The last slide passes its cells and writes its letter as it starts, and the latch is judged as
// it ends: a leave at any moment of it solves the latch there, and the next visit finds it
// solved, the whole track laid out and nothing to steer.
TEST_F(cScene54Test, ALeaveDuringTheLastSlideSolvesTheLatch)
{
    // The last move goes from (3, 2) to (3, 3), a single cell of 0.2 s, so both moments fall
    // inside the slide.
    for (double moment : {kFrameStep, 0.1}) {
        SCOPED_TRACE(moment);
        ClearRecord();
        EnterScene();
        DropOn(1, 2);
        SteerAll(L"DLURDRDLUR");
        Click(kGroup, ArrowOf(L'D'));
        Run(moment);
        // Makes sure that the leave itself solves the latch; if the slide had already ended, the
        // test would pass for the wrong reason.
        ASSERT_FALSE(Bit(S::kBitLatchSolved)) << "not yet judged";
        LeaveScene();
        EXPECT_TRUE(Bit(S::kBitLatchSolved));
        EnterScene();
        EXPECT_TRUE(m_scene.PuzzleLifecycle().IsLayoutSolved());
        EXPECT_FALSE(CrossDraggable());
        for (int id = S::kCross; id <= S::kArrowDown; ++id)
            if (id != S::kGlow) {
                EXPECT_FALSE(ArrowOn(id)) << id;
            }
        LeaveScene();
    }
}

// A solved latch whose record kept no track is shown with the whole track.
TEST_F(cScene54Test, TheSolvedLatchShowsTheWholeTrack)
{
    Profile().Bit(54, S::kBitLatchSolved);
    EnterScene();
    EXPECT_TRUE(m_scene.PuzzleLifecycle().IsLayoutSolved());
    for (int r = 0; r < S::kRows; ++r)
        for (int c = 0; c < S::kColumns; ++c)
            EXPECT_EQ(m_scene.IsPassed(c, r), m_scene.IsOpen(c, r)) << c << "," << r;
    // The start also writes the winning track into the record, so the board shown and the saved
    // text agree again.
    EXPECT_EQ(Text(), L"12DLURDRDLURD");
}
