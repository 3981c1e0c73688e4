/*
 * Tests the bookshelf puzzle of scene 68 on two levels: the layout class alone, with its text form
 * and leans, and then the whole scene in a test game. The scene goes through putting six books in,
 * sorting ten books by swaps, and leaving for scene 34, while a spider on a thread runs beside it.
 * The layout is the shared state: puts, swaps, resets and skips change it, and the record keeps it
 * as text. The model and the record change at once while the pictures follow over time, so many
 * tests check the layout first and positions after a Run. The record has to be prepared before
 * EnterScene.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"
#include "support/scenekit/HudStandIns.h"
#include "support/scenekit/TestPointer.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenes/scene68/cScene68.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene68;
using L = cBookshelfLayout;

constexpr int kScene = 68;
// The ten books are components of this group whose ids are the book numbers 112 to 121. A book's
// shadow has the id 10 lower and its highlight the id 10 higher.
constexpr int kShelf = SceneGroupId(68);
constexpr int kGotoScene34 = 110128;
// The initial layout as the record keeps it.
const std::wstring kInitialText = L"119|1|0|0|-1;121|0|0|1|-1;120|1|1|2|0;113|0|0|3|-1;117|0|0|4|-1;"
                                  L"115|1|3|5|0;114|0|0|6|-1;116|1|2|7|1;118|0|0|8|-1;112|0|0|9|-1;";

// The record's text after the first `steps` books went in.
std::wstring ShelfAfter(int steps)
{
    // Both tables are indexed by step. The first names the book that appears and the second the
    // leaning book that straightens with it, with -1 for none.
    constexpr int kArrives[6] = {112, 113, 114, 117, 118, 121};
    constexpr int kStraightened[6] = {116, 115, -1, 115, 116, 115};
    L shelf;
    // For two steps, books 112 and 113 become present while 116 and 115 lose their lean. Naming
    // 115 and 116 again in later steps changes nothing, and 120 is never named, so its lean stays
    // in the text.
    for (int i = 0; i < steps; ++i) {
        shelf[shelf.PlaceOf(kArrives[i])].present = true;
        if (kStraightened[i] > 0)
            shelf.ClearLean(shelf.PlaceOf(kStraightened[i]));
    }
    return shelf.Write();
}
// The shelf after the six books, whichever order they came in: book 120 stood up at once, but
// its record still leans.
const std::wstring kFullText = L"119|1|0|0|-1;121|1|0|1|-1;120|1|1|2|0;113|1|0|3|-1;117|1|0|4|-1;"
                               L"115|1|0|5|-1;114|1|0|6|-1;116|1|0|7|-1;118|1|0|8|-1;112|1|0|9|-1;";

float Height(int pixels)
{
    // The result is positive although world y grows upwards, so callers subtract it to go down.
    return pixelSizeToWorld(0, pixels).y;
}

// Places 0 and 1 exchanged: one swap sorts the shelf.
std::wstring AlmostSorted()
{
    L shelf;
    // The members are book, place, present, side and kind of lean, whereas the text orders them as
    // book, present, kind, place and side. Sorted means book 112 + k at place k; side -1 with kind
    // 0 means no lean.
    for (int k = 0; k < L::kPlaces; ++k)
        shelf[k] = {112 + k, k, true, -1, 0};
    shelf[0].book = 113;
    shelf[1].book = 112;
    return shelf.Write();
}

// Gives the tests the shelf's components, the marks in two scene records and the player's actions.
// Items 500111 to 500116 are what the player carries, while books 112 to 121 are what stands on
// the shelf.
class cScene68Test : public DataDrivenSceneTest<cScene68> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene68>::SetUp();
        // Stops the test at once if the manifest yields no files for the scene, instead of letting
        // it fail later on missing pictures.
        ASSERT_GT(WriteManifestFiles("data/scene68/"), 0);
        WriteManifestFiles("data/ui/tolv_ho_microparticle.png");
        WriteManifestFiles("data/ui/tolv_sparkle.png");
        cEventQueue::Instance().AddListener(&UseHeldItemAsTheHudDoes);
    }

    iGUIComponent* C(int id) { return Component(kShelf, id); }
    // A missing component gives a point far outside the window, so a position check fails instead
    // of dereferencing null.
    Vec2 At(int id) { return C(id) ? *C(id)->GetPosition() : Vec2{-9.0f, -9.0f}; }
    // The mark lives in the record of scene 34, not in this scene's own, so a test that starts
    // over has to reset both records.
    bool ParentMark() { return (Record(34).map_sceneDiscoveredInterests >> S::kParentInterest) & 1; }
    // False also for a component that is missing or is not an emitter.
    bool Emitting(int id) { return C(id) && C(id)->AsEmitter() && C(id)->AsEmitter()->IsStarted(); }
    int BitsOneToSix()
    {
        int n = 0;
        for (int bit = 1; bit <= 6; ++bit)
            n += Bit(bit) ? 1 : 0;
        return n;
    }

    // The book held over the shelf and clicked, as the player does it.
    void PutIn(int item)
    {
        Profile().Found(item).Held(item);
        Click(kShelf, S::kShelfSpot);
        Profile().Held(-1);
    }
    void AllBooksIn(const std::wstring& text)
    {
        // Items, bits and text describe the same state three ways: the six items used up, six
        // books counted as placed, and the order in which all ten stand. This has to happen before
        // the scene is entered.
        for (int item = S::kFirstBookItem; item <= S::kLastBookItem; ++item)
            Profile().Found(item).Used(item);
        for (int bit = 1; bit <= 6; ++bit)
            Profile().Bit(kScene, bit);
        Profile().ExtraInfo(kScene, text);
    }
    void ClickBook(int book) { Click(kShelf, book); }
    // Waits for the books to take clicks again.
    void Settle() { Run(1.3); }
};

// --- The shelf text ---

TEST(cBookshelfLayoutTest, TheInitialLayoutIsWrittenAsTheRecordKeepsItAndReadBack)
{
    // A newly made layout is the initial one, without any call to set it up.
    L shelf;
    EXPECT_EQ(shelf.Write(), kInitialText);
    EXPECT_EQ(shelf.Write().rfind(L"119|1|0|0|-1;", 0), 0u);
    // An upright entry such as "119|1|0|0|-1;" has 13 characters, so the third entry begins at 26.
    // Its side 0 is a character shorter than -1, so the thirteenth character already belongs to
    // the next entry.
    EXPECT_EQ(shelf.Write().substr(26, 13), L"120|1|1|2|0;1");
    L read;
    // The layout is sorted first so that the comparison below can only succeed if Read really
    // replaced it.
    read.SetSorted();
    ASSERT_TRUE(read.Read(kInitialText));
    EXPECT_EQ(read.Write(), kInitialText);
    // The initial text has 1 in the second field for books 119, 120, 115 and 116, which leaves six
    // of the ten missing.
    EXPECT_EQ(read.MissingCount(), 6);
    EXPECT_FALSE(read.IsSorted());
    read.SetSorted();
    EXPECT_TRUE(read.IsSorted());
    L again;
    ASSERT_TRUE(again.Read(read.Write()));
    EXPECT_TRUE(again.IsSorted());
}

TEST(cBookshelfLayoutTest, AnyTextButTenWellFormedPlacesLeavesTheLayoutAsItWas)
{
    // The replacements aim at fixed offsets in the first entry "119|1|0|0|-1;": the book at 0,
    // present at 4, the kind of lean at 6, the place at 8 and the side at 10.
    std::wstring twice = kInitialText;
    twice.replace(0, 3, L"121"); // book 121 in places 0 and 1
    std::wstring book130 = kInitialText;
    book130.replace(0, 3, L"130");
    std::wstring place12 = kInitialText;
    place12.replace(8, 1, L"12"); // "119|1|0|12|-1;"
    std::wstring side2 = kInitialText;
    // Two characters are replaced because the side there is "-1".
    side2.replace(10, 2, L"2");
    std::wstring kind4 = kInitialText;
    kind4.replace(6, 1, L"4");
    // Cutting 14 characters removes the last entry of 13 and the semicolon before it, which leaves
    // nine places. The row after it has eleven entries, and the last one uses commas as
    // separators.
    const std::wstring cases[] = {book130,
                                  place12,
                                  twice,
                                  side2,
                                  kind4,
                                  kInitialText.substr(0, kInitialText.size() - 14),
                                  kInitialText + L"112|0|0|10|-1;",
                                  L"garbage",
                                  L"119,1,0,0,-1;"};
    for (const std::wstring& text : cases) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        L shelf;
        // Starting from the sorted layout makes even a partly accepted text visible, because the
        // shelf would no longer be sorted.
        shelf.SetSorted();
        EXPECT_FALSE(shelf.Read(text));
        EXPECT_TRUE(shelf.IsSorted()) << "nothing changed";
    }
    L present;
    std::wstring seven = kInitialText;
    seven.replace(4, 1, L"7");
    ASSERT_TRUE(present.Read(seven));
    EXPECT_TRUE(present[0].present) << "any non-zero value is present";
}

TEST(cBookshelfLayoutTest, LeansTurnAboutTheirSidePointAndStraightenInTheirTime)
{
    // A left lean turns by a positive angle and shifts to the right, a right lean the other way
    // round. The larger angle takes longer to straighten: 0.825 s for 0.6 against 0.675 s for
    // 0.387.
    const L::sLean left = L::LeanOf(3, L::kLeansLeft);
    EXPECT_FLOAT_EQ(left.offset.x, 0.03f);
    EXPECT_FLOAT_EQ(left.angle, 0.6f);
    EXPECT_FLOAT_EQ(left.seconds, 0.825f);
    const L::sLean right = L::LeanOf(2, L::kLeansRight);
    EXPECT_FLOAT_EQ(right.offset.x, -0.014f);
    EXPECT_FLOAT_EQ(right.angle, -0.387f);
    EXPECT_FLOAT_EQ(right.seconds, 0.675f);
    // Places are 0.14 apart. A right lean turns about the far edge of its place, hence 8 for place
    // 7, which gives x = 0.4276; a left lean turns about the near edge, so place 2 gives -0.4124.
    EXPECT_FLOAT_EQ(L::LeanPoint(7, L::kLeansRight).x, -0.6924f + 0.14f * 8);
    EXPECT_FLOAT_EQ(L::LeanPoint(2, L::kLeansLeft).x, -0.6924f + 0.14f * 2);
    // Kind 0 is an upright book, which needs no time to straighten.
    EXPECT_FLOAT_EQ(L::LeanOf(0, L::kLeansLeft).seconds, 0.0f);
}

// --- Putting the books in ---

// Whatever object the player uses, the k-th book in is step k: its bit, the book that arrives
// and the leaning books that straighten; every order leaves the same shelf.
TEST_F(cScene68Test, BooksInAnyOrderArriveInTheSameStepsAndLeaveTheSameShelf)
{
    constexpr int kArrives[6] = {112, 113, 114, 117, 118, 121};
    // The same six items forwards, backwards and mixed. The arriving books are taken from the
    // table above in every run, so the item's number must not matter.
    const std::vector<std::array<int, 6>> orders = {{500111, 500112, 500113, 500114, 500115, 500116},
                                                    {500116, 500115, 500114, 500113, 500112, 500111},
                                                    {500113, 500111, 500116, 500112, 500115, 500114}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order[0]);
        // The orders share one profile. Both records are cleared and the items taken away, so each
        // run starts with the empty gaps of a new game.
        Record() = cSceneRecord{};
        Record(34) = cSceneRecord{};
        for (int item = S::kFirstBookItem; item <= S::kLastBookItem; ++item)
            Profile().Get().RemoveItem(item);
        EnterScene();
        EXPECT_TRUE(ParentMark());
        for (int i = 0; i < 6; ++i) {
            const int book = kArrives[i];
            EXPECT_FALSE(Visible(book));
            PutIn(order[static_cast<size_t>(i)]);
            // Counting the bits as well as testing bit i + 1 shows that they fill up from 1
            // without gaps or extras.
            EXPECT_EQ(BitsOneToSix(), i + 1);
            EXPECT_TRUE(Bit(i + 1));
            EXPECT_TRUE(m_scene.GetShelf()[m_scene.GetShelf().PlaceOf(book)].present);
            // The layout already counts the book as present; the picture needs time to fade in and
            // settle on its place.
            Run(2.0);
            EXPECT_TRUE(Visible(book)) << book;
            EXPECT_NEAR(Alpha(book), 1.0f, 1e-3f);
            const Vec2 place = L::BookPosition(m_scene.GetShelf().PlaceOf(book));
            EXPECT_NEAR(At(book).x, place.x, 1e-4f);
            EXPECT_NEAR(At(book).y, place.y, 1e-4f) << "settled on its place";
        }
        EXPECT_EQ(Record().extrainfo, kFullText);
        EXPECT_EQ(kFullText, ShelfAfter(6));
        // Book 120 stands upright on the screen although the text still has kind 1 and side 0 for
        // it. The picture and the record differ here on purpose.
        for (int book : {115, 116, 120})
            EXPECT_NEAR(C(book)->GetRotation(), 0.0f, 1e-4f) << book << " stands straight";
        EXPECT_TRUE(cScene68::AllBooksPlaced());
        LeaveScene();
    }
}

// After the sixth book the shadows fade, the highlights glow, puzzle mode starts without a
// reset button and the shelf takes no more clicks; the books become pickable.
TEST_F(cScene68Test, TheSixthBookStartsThePuzzle)
{
    // Builds the state one step before the end: five items used, bits 1 to 5 set and the matching
    // shelf text. One more put then completes the shelf.
    for (int item = S::kFirstBookItem; item < S::kLastBookItem; ++item)
        Profile().Found(item).Used(item);
    for (int bit = 1; bit <= 5; ++bit)
        Profile().Bit(kScene, bit);
    Profile().ExtraInfo(kScene, ShelfAfter(5));
    EnterScene();
    EXPECT_FALSE(cScene68::AllBooksPlaced());
    EXPECT_TRUE(Enabled(S::kShelfSpot));
    EXPECT_FALSE(Recorder().Saw(EVT_SKIP_ENABLE));
    // Clears what entering posted, so that the puzzle events found below come from the sixth book.
    Recorder().Clear();
    PutIn(S::kLastBookItem);
    EXPECT_TRUE(cScene68::AllBooksPlaced());
    const sRecordedEvent* puzzle = Recorder().Last(EVT_SKIP_ENABLE);
    ASSERT_NE(puzzle, nullptr);
    ASSERT_NE(puzzle->Payload<sPuzzleRecord>(), nullptr);
    EXPECT_EQ(puzzle->Payload<sPuzzleRecord>()->sceneNumber, kScene);
    EXPECT_EQ(puzzle->Payload<sPuzzleRecord>()->instruction, std::wstring(m_scene.Text(L"help")));
    const sRecordedEvent* reset = Recorder().Last(EVT_RESET_BUTTON);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->param, 0);
    EXPECT_FALSE(Enabled(S::kShelfSpot));
    EXPECT_NEAR(m_scene.GetStraighteningTime(), 0.6f, 1e-5f) << "book 120 straightens at once";
    // Counted from the click that put the last book in. The next looks come 0.6 s into the glow,
    // when it is bright, and 1.6 s into it, when it has faded again.
    const double glow = RunUntil(Step(S::kHighlightsGlow), 3.0);
    EXPECT_NEAR(glow, 1.7, 0.03);
    Run(0.6);
    EXPECT_GT(Alpha(S::kHighlightFirst), 0.3f) << "the highlights glow";
    EXPECT_LT(Alpha(S::kShadowFirst), 0.5f);
    Run(1.0);
    EXPECT_NEAR(Alpha(S::kShadowFirst), 0.0f, 1e-3f) << "the shadows are gone";
    EXPECT_NEAR(Alpha(S::kHighlightFirst), 0.0f, 0.02f) << "the glow came back down";
    for (int b = S::kBookFirst; b <= S::kBookLast; ++b) {
        EXPECT_TRUE(Enabled(b)) << b;
        EXPECT_EQ(C(b)->GetClickEvent(0.0f, 0.0f), Step(S::kBookClick));
        // Its spine takes the pointer: from 15 pixels into the picture to 14 beyond its place.
        const Vec2 at = L::BookPosition(m_scene.GetShelf().PlaceOf(b));
        // Halfway down the spine, so that the four checks that follow depend on x alone. The
        // book's position is its top left corner.
        const float y = at.y - Height(256);
        EXPECT_TRUE(C(b)->IsMouseOver(at.x + pixelSizeToWorld(20, 0).x, y)) << b;
        EXPECT_TRUE(C(b)->IsMouseOver(at.x + 0.14f + pixelSizeToWorld(10, 0).x, y)) << b;
        EXPECT_FALSE(C(b)->IsMouseOver(at.x + pixelSizeToWorld(10, 0).x, y)) << b;
        EXPECT_FALSE(C(b)->IsMouseOver(at.x + 0.14f + pixelSizeToWorld(18, 0).x, y)) << b;
        // The same x as the first accepted point but 520 pixels down, which is below the book's
        // area.
        EXPECT_FALSE(C(b)->IsMouseOver(at.x + pixelSizeToWorld(20, 0).x, at.y - Height(520))) << b;
    }
}

TEST_F(cScene68Test, TheShelfWithoutABookSaysHowManyAreMissingAndOnlySoundsWithinASecond)
{
    struct sCase {
        int placed;
        int held; // -1: nothing
        const wchar_t* text;
    };
    // The text number is one more than the count of books already placed: none gives hint 1, two
    // give hint 3 and five give hint 6. Item 500104 is not one of the six books and counts as an
    // empty hand.
    const sCase cases[] = {{0, -1, L"insert_book_hint1"}, {0, 500104, L"insert_book_hint1"},
                           {2, -1, L"insert_book_hint3"}, {5, -1, L"insert_book_hint6"}};
    OpenSound();
    HearSoundEvents();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.placed);
        Record() = cSceneRecord{};
        for (int bit = 1; bit <= c.placed; ++bit)
            Profile().Bit(kScene, bit);
        if (c.held >= 0)
            Profile().Found(c.held).Held(c.held);
        EnterScene();
        Recorder().Clear();
        Click(kShelf, S::kShelfSpot);
        EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundNoBook));
        EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 1);
        EXPECT_EQ(LastText(), std::wstring(m_scene.Text(c.text)));
        EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
        RunWithSound(0.5);
        EXPECT_GT(Alpha(S::kHighlightFirst), 0.5f) << "the highlights flash";
        // The sound is stopped first, so that finding it playing after the next click proves that
        // it was started anew.
        cSoundEngine::Instance().StopSfx(S::kSoundNoBook, 0.0f);
        Click(kShelf, S::kShelfSpot);
        EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundNoBook)) << "the sound again";
        EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 1) << "but no text within a second";
        // The second click came 0.5 s after the first text and was too early for another. With 0.6
        // s more, 1.1 s have passed and the third click shows a text again.
        RunWithSound(0.6);
        Click(kShelf, S::kShelfSpot);
        EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 2);
        EXPECT_EQ(BitsOneToSix(), c.placed);
        Profile().Held(-1);
        LeaveScene();
    }
}

// --- Sorting ---

TEST_F(cScene68Test, PickingTwoBooksSwapsThemAndWritesTheShelf)
{
    // In this text book 119 stands at place 0 and book 112 at place 9, so the two clicks below
    // exchange the ends of the shelf.
    AllBooksIn(kFullText);
    OpenSound();
    EnterScene();
    Settle();
    const Vec2 place0 = L::BookPosition(0);
    ClickBook(119);
    EXPECT_EQ(m_scene.GetSelectedBook(), 119);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundPicked));
    EXPECT_TRUE(Emitting(S::kPlaceMotes));
    // A picked book rises by 0.03 and stays up until a second click swaps it or puts it back.
    Run(0.4);
    EXPECT_NEAR(At(119).y, place0.y + 0.03f, 1e-4f) << "raised";
    ClickBook(112);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundSwap));
    // Both books are out of input while they travel, and nothing counts as selected any more.
    EXPECT_FALSE(Enabled(119));
    EXPECT_FALSE(Enabled(112));
    EXPECT_EQ(m_scene.GetSelectedBook(), -1);
    // The layout and the record's text already hold the new order while the books are still
    // moving, so leaving mid-swap would not lose it.
    EXPECT_EQ(m_scene.GetShelf()[0].book, 112);
    EXPECT_EQ(m_scene.GetShelf()[9].book, 119);
    EXPECT_EQ(Record().extrainfo.rfind(L"112|1|0|0|-1;", 0), 0u);
    EXPECT_TRUE(m_scene.IsSwapRunning());
    Run(1.3);
    EXPECT_FALSE(m_scene.IsSwapRunning());
    EXPECT_NEAR(At(112).x, place0.x, 1e-4f);
    EXPECT_NEAR(At(112).y, place0.y, 1e-4f);
    EXPECT_NEAR(At(119).x, L::BookPosition(9).x, 1e-4f);
    EXPECT_NEAR(At(119).y, place0.y, 1e-4f);
    // The highlight's id is the book's plus 10, so book 112 has highlight 122.
    EXPECT_NEAR(At(112 + 10).x, place0.x, 1e-4f) << "the highlight goes with its book";
    EXPECT_TRUE(Enabled(112));
    EXPECT_TRUE(Enabled(119));
    EXPECT_FALSE(Emitting(S::kPlaceMotes));
    EXPECT_FALSE(Bit(S::kBitSorted));

    // The same book twice goes back without a swap.
    ClickBook(113);
    Run(0.4);
    ClickBook(113);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundPutBack));
    EXPECT_EQ(m_scene.GetSelectedBook(), -1);
    EXPECT_FALSE(m_scene.IsSwapRunning());
    Run(0.5);
    EXPECT_NEAR(At(113).y, place0.y, 1e-4f);
    // Putting the book back leaves the layout alone: 113 is still at place 3.
    EXPECT_EQ(m_scene.GetShelf()[3].book, 113);
}

TEST_F(cScene68Test, TheSwapThatSortsTheShelfSolvesItAndLeavesForScene34)
{
    // Books 113 and 112 are exchanged at places 0 and 1, so the single swap below sorts the shelf.
    AllBooksIn(AlmostSorted());
    OpenSound();
    EnterScene();
    EXPECT_TRUE(ParentMark());
    Settle();
    Recorder().Clear();
    ClickBook(113);
    Run(0.2);
    ClickBook(112);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundSorted));
    // The bit, the parent mark and the end of puzzle mode all change with the second click, not
    // when the books arrive. The move to scene 34 follows 2.9 s later.
    EXPECT_TRUE(Bit(S::kBitSorted));
    EXPECT_TRUE(cScene68::IsPuzzleSolved());
    EXPECT_FALSE(ParentMark());
    EXPECT_TRUE(Recorder().Saw(EVT_PUZZLE_MODE_OFF));
    EXPECT_TRUE(Recorder().Saw(EVT_SKIP_DISABLE));
    EXPECT_TRUE(m_scene.GetShelf().IsSorted());
    EXPECT_TRUE(Emitting(S::kShelfMotes));
    const double left = RunUntil(kGotoScene34, 4.0);
    EXPECT_NEAR(left, 2.9, 0.03);
    for (int b = S::kBookFirst; b <= S::kBookLast; ++b)
        EXPECT_FALSE(Enabled(b)) << b;
    LeaveScene();

    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(Enabled(S::kShelfSpot));
    // A solved shelf does not repeat the long ending; the player is sent back after 0.5 s and the
    // spider is never scheduled.
    EXPECT_NEAR(RunUntil(kGotoScene34, 2.0), 0.5, 0.03) << "a solved shelf sends the player back";
    EXPECT_FALSE(cEventQueue::Instance().IsPending(Step(S::kSpiderDown)));
}

// The sorting swap solves at once, but a sorted shelf saved with the bit clear (an older save)
// and a solved shelf whose text is unsorted both come back solved: the bit set, scene 34's mark
// off, the books sorted and out of input, the player sent back.
TEST_F(cScene68Test, ASortedShelfSavedUnsolvedOrASolvedOneWithAnyTextEntersSolved)
{
    const struct {
        const char* name;
        bool solved;
        std::wstring text;
    } cases[] = {
        {"a sorted shelf saved unsolved", false, [] {
             L shelf;
             for (int k = 0; k < L::kPlaces; ++k)
                 shelf[k] = {112 + k, k, true, -1, 0};
             return shelf.Write();
         }()},
        {"solved, the text almost sorted", true, AlmostSorted()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AllBooksIn(c.text);
        Profile().Bit(kScene, S::kBitSorted, c.solved);
        // The first visit has to repair the record and the second finds it repaired. Both must
        // look the same to the player.
        for (int visit = 0; visit < 2; ++visit) {
            Recorder().Clear();
            EnterScene();
            EXPECT_TRUE(Bit(S::kBitSorted));
            EXPECT_FALSE(ParentMark());
            EXPECT_TRUE(m_scene.GetShelf().IsSorted());
            L written;
            ASSERT_TRUE(written.Read(Record().extrainfo));
            EXPECT_TRUE(written.IsSorted());
            for (int k = 0; k < L::kPlaces; ++k) {
                EXPECT_NEAR(At(112 + k).x, L::BookPosition(k).x, 1e-4f);
                EXPECT_FALSE(Enabled(112 + k));
            }
            EXPECT_FALSE(Recorder().Saw(EVT_SKIP_ENABLE));
            EXPECT_NEAR(RunUntil(kGotoScene34, 2.0), 0.5, 0.03);
            LeaveScene();
        }
    }
}

TEST_F(cScene68Test, TheSkipPutsEveryBookInItsPlaceAndLeaves)
{
    AllBooksIn(kFullText);
    EnterScene();
    Settle();
    // A book is selected before the skip, so the skip also has to drop the selection and stop the
    // motes at its place.
    ClickBook(117);
    Recorder().Clear();
    Post(EVT_PUZZLE_SKIPPED);
    EXPECT_TRUE(Bit(S::kBitSorted));
    EXPECT_FALSE(ParentMark());
    EXPECT_TRUE(Recorder().Saw(EVT_PUZZLE_MODE_OFF));
    EXPECT_TRUE(m_scene.GetShelf().IsSorted());
    EXPECT_TRUE(L().Read(Record().extrainfo));
    L written;
    written.Read(Record().extrainfo);
    EXPECT_TRUE(written.IsSorted());
    EXPECT_FALSE(Emitting(S::kPlaceMotes));
    // The skip is posted again while the first is still being carried out, to show that it neither
    // restarts the ending nor disturbs the layout.
    Post(EVT_PUZZLE_SKIPPED);
    const double left = RunUntil(kGotoScene34, 3.0);
    // The three parts add up to 2.05 s from the skip to the departure.
    EXPECT_NEAR(left, 0.3 + 0.225 + 1.525, 0.03);
    EXPECT_EQ(Recorder().Count(kGotoScene34), 1) << "a second skip changes nothing";
    for (int k = 0; k < L::kPlaces; ++k) {
        EXPECT_NEAR(At(112 + k).x, L::BookPosition(k).x, 1e-4f);
        EXPECT_NEAR(At(112 + k).y, L::BookPosition(k).y, 1e-4f);
        EXPECT_NEAR(Alpha(112 + k), 1.0f, 1e-3f);
        EXPECT_FALSE(Enabled(112 + k));
    }
}

// A skip one frame into a reset ends the reset: the shelf laid out and written is the sorted one,
// not the initial order the reset would have brought back.
TEST_F(cScene68Test, ASkipDuringAResetLaysOutAndKeepsTheSortedShelf)
{
    AllBooksIn(kFullText);
    EnterScene();
    Settle();
    Post(EVT_PUZZLE_RESET);
    Frame(kFrameStep);
    Post(EVT_PUZZLE_SKIPPED);
    EXPECT_FALSE(m_scene.IsResetPending());
    // A positive result means that the event came within the 3.0 s.
    EXPECT_GT(RunUntil(kGotoScene34, 3.0), 0.0);
    EXPECT_TRUE(m_scene.GetShelf().IsSorted());
    L written;
    ASSERT_TRUE(written.Read(Record().extrainfo));
    EXPECT_TRUE(written.IsSorted());
    for (int k = 0; k < L::kPlaces; ++k) {
        EXPECT_NEAR(At(112 + k).x, L::BookPosition(k).x, 1e-4f) << k;
        EXPECT_NEAR(Alpha(112 + k), 1.0f, 1e-3f) << k;
        EXPECT_FALSE(Enabled(112 + k)) << k;
    }
    EXPECT_FALSE(Emitting(S::kShelfMotes));
}

TEST_F(cScene68Test, AResetDuringASwapWaitsForItAndThenLaysOutTheInitialOrder)
{
    AllBooksIn(AlmostSorted());
    EnterScene();
    Settle();
    ClickBook(115);
    Run(0.1);
    ClickBook(118);
    Run(0.2);
    // The swap began 0.2 s earlier and is not interrupted. The reset is remembered as pending, the
    // books are taken out of input, and the fade does not start yet.
    Post(EVT_PUZZLE_RESET);
    EXPECT_TRUE(m_scene.IsResetPending());
    EXPECT_FALSE(Enabled(112));
    EXPECT_TRUE(cEventQueue::Instance().IsPending(Step(S::kSwapEnded)));
    EXPECT_FALSE(cEventQueue::Instance().IsPending(Step(S::kResetFadeOut)));
    // When the swap ends, the scene posts the reset event to itself, 1.0 s after the player's
    // request. That puts the whole swap at about 1.2 s.
    EXPECT_NEAR(RunUntil(EVT_PUZZLE_RESET, 2.0), 1.0, 0.03) << "asked again as the swap ends";
    EXPECT_TRUE(m_scene.IsResetPending());
    Run(1.5);
    EXPECT_FALSE(m_scene.IsResetPending());
    L initial;
    // The expected layout is the initial order with all ten books present and upright, because a
    // reset must not take books away or bring the leans back.
    for (int k = 0; k < L::kPlaces; ++k) {
        initial[k].present = true;
        initial.ClearLean(k);
    }
    EXPECT_EQ(Record().extrainfo, initial.Write()) << "the initial order";
    for (int k = 0; k < L::kPlaces; ++k) {
        const int b = L::InitialBook(k);
        EXPECT_NEAR(At(b).x, L::BookPosition(k).x, 1e-4f) << b;
        EXPECT_NEAR(At(b).y, L::BookPosition(k).y, 1e-4f) << b;
        EXPECT_TRUE(Enabled(b));
    }
    EXPECT_FALSE(Emitting(S::kShelfMotes));
}

// --- Second visit, release, hint ---

TEST_F(cScene68Test, ASecondVisitRestoresTheBooksInTheirLeansAndGaps)
{
    EnterScene();
    PutIn(500114); // step 1: book 112 in, 116 straightened
    PutIn(500111); // step 2: book 113 in, 115 straightened
    Run(2.0);
    // The text is kept to show that entering again does not rewrite the record differently.
    const std::wstring text = Record().extrainfo;
    LeaveScene();
    Frame(kFrameStep); // cancelled events go with the next queue update
    EXPECT_TRUE(NothingOfTheScenePending());

    EnterScene();
    EXPECT_EQ(Record().extrainfo, text);
    for (int b : {119, 120, 115, 116, 112, 113})
        EXPECT_TRUE(Visible(b)) << b;
    // These four arrive in steps 3 to 6 and are still missing after two puts.
    for (int b : {114, 117, 118, 121}) {
        EXPECT_FALSE(Visible(b)) << b;
        EXPECT_FALSE(Enabled(b)) << b;
        EXPECT_FALSE(Visible(b - 10)) << "its shadow";
    }
    EXPECT_NEAR(C(120)->GetRotation(), 0.19f, 1e-5f) << "book 120 still leans";
    EXPECT_NEAR(C(115)->GetRotation(), 0.0f, 1e-5f);
    EXPECT_NEAR(C(116)->GetRotation(), 0.0f, 1e-5f);
    // Besides the rotation of 0.19, the lean moves book 120 by 0.0035 to the right of its place.
    EXPECT_NEAR(At(120).x, L::BookPosition(2).x + 0.0035f, 1e-5f);
    EXPECT_TRUE(Enabled(S::kShelfSpot));
    EXPECT_FALSE(Recorder().Saw(EVT_SKIP_ENABLE));
}

// A text the scene cannot read gives the initial layout, with the books the record counts as
// put in standing in it.
TEST_F(cScene68Test, AnUnreadableTextGivesTheInitialLayout)
{
    std::wstring book130 = kInitialText;
    book130.replace(0, 3, L"130");
    std::wstring place12 = kInitialText;
    place12.replace(8, 1, L"12");
    for (const std::wstring& text : {book130, place12}) {
        Record() = cSceneRecord{};
        Profile().ExtraInfo(kScene, text);
        EnterScene();
        EXPECT_EQ(m_scene.GetShelf().Write(), kInitialText);
        // In the initial layout book 115 has a lean of kind 3 to the left, and that turns it by
        // 0.6.
        EXPECT_NEAR(C(115)->GetRotation(), 0.6f, 1e-5f);
        EXPECT_FALSE(Visible(121));
        LeaveScene();
    }
    Record() = cSceneRecord{};
    // Two bits and an unreadable text: the scene repeats the first two steps on the initial
    // layout, so 112 and 113 stand in it and 115 is straight.
    Profile().Bit(kScene, 1).Bit(kScene, 2).ExtraInfo(kScene, book130);
    EnterScene();
    EXPECT_TRUE(Visible(112));
    EXPECT_TRUE(Visible(113));
    EXPECT_FALSE(Visible(114));
    EXPECT_NEAR(C(115)->GetRotation(), 0.0f, 1e-5f);
}

TEST_F(cScene68Test, ReleaseLeavesNothingOfTheScenePending)
{
    AllBooksIn(kFullText);
    EnterScene();
    Settle();
    ClickBook(112);
    Run(0.1);
    ClickBook(113);
    // The scene is left with as much waiting as possible: a swap under way, a reset waiting for
    // its end, and the spider's next move.
    Post(EVT_PUZZLE_RESET);
    EXPECT_TRUE(cEventQueue::Instance().IsPending(Step(S::kSpiderDown)) ||
                cEventQueue::Instance().IsPending(Step(S::kSpiderUp)));
    LeaveScene();
    Frame(kFrameStep);
    EXPECT_TRUE(NothingOfTheScenePending());
    // The scene object itself outlives the visit, so what it created for the visit has to be gone
    // while its members can still be asked.
    EXPECT_EQ(m_scene.GetVisitObjectCount(), 0);
    EXPECT_EQ(Gui().FindGroup(kShelf), nullptr);
}

TEST_F(cScene68Test, TheHintPointsAtTheShelfWhileABookIsInTheBagElseAtScene34)
{
    EnterScene();
    Recorder().Clear();
    Post(EVT_HINT_REQUEST);
    ASSERT_EQ(Recorder().Count(EVT_HINT_NONE_REDIRECT), 1);
    // Without a book in the bag there is nothing to do here, and the param names the scene to
    // which the hint sends the player. Once the book is used, the answer is the same again.
    EXPECT_EQ(Recorder().Last(EVT_HINT_NONE_REDIRECT)->param, 34);
    Profile().Found(500113);
    Recorder().Clear();
    Post(EVT_HINT_REQUEST);
    ExpectHintAnswer(Recorder(), HintAt(0.0038f, 0.0895f));
    Profile().Used(500113);
    Recorder().Clear();
    Post(EVT_HINT_REQUEST);
    EXPECT_EQ(Recorder().Count(EVT_HINT_NONE_REDIRECT), 1);
}

// --- The spider ---

class cScene68SpiderTest : public cScene68Test {
protected:
    // The spider at the end of its first descent.
    void WaitUntilDown()
    {
        // The spider starts to bob when its descent is over, so the first bob marks its lowest
        // position.
        ASSERT_GT(RunUntil(Step(S::kSpiderBob), 12.0), 0.0);
    }
    Vec2 SpiderTop() { return At(S::kSpider); }
    void PointAtThread(int pixelsBelowTop)
    {
        // The thread lies 32 pixels to the right of the left edge of the spider's picture.
        // Distances are measured down from the picture's top, which moves with the spider.
        m_pointer.PointAt({SpiderTop().x + pixelSizeToWorld(32, 0).x, SpiderTop().y - Height(pixelsBelowTop)});
    }
    TestPointer m_pointer{{1000, 700}};
};

TEST_F(cScene68SpiderTest, TheFirstDescentIsQuickAndEveryLaterMoveSlower)
{
    EnterScene();
    EXPECT_TRUE(m_scene.IsFirstDescent());
    const float restY = SpiderTop().y;
    EXPECT_NEAR(restY, 0.5736f + Height(910), 1e-5f);
    WaitUntilDown();
    const float h = m_scene.GetDropHeight();
    // The depth varies between 300 and 700 pixels, so the test checks the range and computes
    // everything else from the actual value.
    EXPECT_GE(h, Height(300) - 1e-5f);
    EXPECT_LE(h, Height(700) + 1e-5f);
    // A first drop of 350 pixels takes 1.5 s. The way back up uses 8 in place of 1 as the factor,
    // so the same distance takes 5.0 s.
    EXPECT_NEAR(m_scene.GetMoveTime(), 1.0f + h / Height(700), 1e-5f);
    EXPECT_NEAR(SpiderTop().x, m_scene.GetSpiderX(), 1e-5f);
    EXPECT_NEAR(SpiderTop().y, restY - h, 1e-4f);
    EXPECT_NEAR(At(S::kThreadShadow).x - SpiderTop().x, -pixelSizeToWorld(79, 0).x, 1e-5f);
    ASSERT_GT(RunUntil(Step(S::kSpiderUp), 3.0), 0.0);
    EXPECT_FALSE(m_scene.IsFirstDescent());
    EXPECT_NEAR(m_scene.GetMoveTime(), 1.0f + 8.0f * h / Height(700), 1e-5f);
    Run(m_scene.GetMoveTime() + 0.05);
    EXPECT_NEAR(SpiderTop().y, restY, 1e-4f) << "back up";
    EXPECT_TRUE(cEventQueue::Instance().IsPending(Step(S::kSpiderDown)));
}

TEST_F(cScene68SpiderTest, ThePointerOnTheThreadCutsItAndTheSpiderFalls)
{
    OpenSound();
    EnterScene();
    WaitUntilDown();
    // At 830 pixels the pointer is below the limit of 810 and does not cut; at 790 it is on the
    // thread and does.
    PointAtThread(830);
    Run(0.1);
    EXPECT_FALSE(Bit(S::kBitThreadCut)) << "the body is lower than 810 pixels";
    PointAtThread(790);
    Frame(kFrameStep, &m_scene);
    ASSERT_TRUE(Bit(S::kBitThreadCut));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kSoundThreadCut));
    const float cutY = At(S::kSpider).y;
    // The spider's waiting moves were cancelled by the cut and leave the queue with this frame.
    Frame(kFrameStep);
    for (int k : {S::kSpiderDown, S::kSpiderUp, S::kSpiderBob})
        EXPECT_FALSE(cEventQueue::Instance().IsPending(Step(k))) << k;
    EXPECT_TRUE(Visible(S::kThreadTop));
    EXPECT_TRUE(Visible(S::kThreadShadowTop));
    EXPECT_NEAR(C(S::kThreadTop)->GetSize()->y, Height(790), Height(3)) << "the upper part ends at the cut";
    // The falling part starts 790 pixels below the upper one. One frame of falling has already
    // passed, and the tolerance allows for it: 1792 pixels in 3.0 s at 60 frames a second is 1792
    // / 180 a frame.
    EXPECT_NEAR(SpiderTop().y - At(S::kThreadTop).y, -Height(790), Height(3) + Height(1792) / 180.0f);
    const double gone = RunUntil(Step(S::kSpiderGone), 4.0);
    EXPECT_NEAR(gone, 3.0, 0.03);
    EXPECT_TRUE(Bit(S::kBitSpiderGone));
    // The fall covers 1792 pixels from the cut, checked to within 2 percent.
    EXPECT_NEAR(At(S::kSpider).y, cutY - Height(1792), Height(1792) * 0.02f);
    // The two pieces of thread left hanging take about five seconds to fade out.
    Run(5.1);
    EXPECT_NEAR(Alpha(S::kThreadTop), 0.0f, 1e-3f);
    EXPECT_NEAR(Alpha(S::kThreadShadowTop), 0.0f, 1e-3f);
    LeaveScene();
    Frame(kFrameStep);
    EXPECT_TRUE(NothingOfTheScenePending());
}

TEST_F(cScene68SpiderTest, WithTheThreadCutTheWebsRippleButNoSpiderComes)
{
    Profile().Bit(kScene, S::kBitThreadCut).Bit(kScene, S::kBitSpiderGone);
    EnterScene();
    EXPECT_FALSE(cEventQueue::Instance().IsPending(Step(S::kSpiderDown)));
    cMesh* web = C(S::kWebA) ? C(S::kWebA)->AsMesh() : nullptr;
    ASSERT_NE(web, nullptr);
    // One vertex is copied before and after a second of play; a change in its z shows that the web
    // is moving, while the spider's own y must not change.
    const plat::Vec3 before = web->GetVertex(4, 4);
    const float y = SpiderTop().y;
    Run(1.0);
    const plat::Vec3 after = web->GetVertex(4, 4);
    EXPECT_NE(before.z, after.z) << "the web ripples";
    EXPECT_FLOAT_EQ(SpiderTop().y, y);
    Run(10.0);
    EXPECT_FALSE(Recorder().Saw(Step(S::kSpiderDown)));
}

} // namespace
