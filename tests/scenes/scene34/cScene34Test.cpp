/*
 * Drives cScene34 through a fixture that prepares the player's profile, enters the scene, clicks
 * windows or posts events, and then compares three kinds of result: events kept by the recorder,
 * bits in the scene records, and the state of windows in the location's group and the painting's
 * close-up group. Progress is usually written to the profile before EnterScene, because the scene
 * takes its look from the record when it is entered or refreshed. The recorder gathers events
 * until it is cleared, so tests clear it just before the step whose events they count. Several
 * tests leave and enter again to check that the saved record alone brings back the same state.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/Vazaruvaru/cInventoryObjectManager.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/gameobjects/cSOGameObject.h"
#include "game/framework/sceneCoords.h"
#include "game/hud/hudRecords.h"
#include "game/scenes/scene34/cScene34.h"
#include "game/scenes/scene35/cScene35.h"
#include "game/scenes/scene68/cScene68.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneRecord.h"
#include "game/state/cSceneTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene34;

constexpr int kScene = 34;
constexpr int kGuid = S::kGuid;
constexpr int kPainting = S::kPaintingGroup;
// These are ids of events that lead to another scene. The tests meet them in two ways: as events
// counted after a click, and as the param of EVT_SET_BACK_TARGET.
constexpr int kGotoScene30 = 110120;
constexpr int kGotoScene33 = 110126;
constexpr int kGotoScene68 = 107657;
// The first two of the six book items, 500111 to 500116, that the hint table below works with.
constexpr int kBook1 = 500111;
constexpr int kBook2 = 500112;

class cScene34Test : public DataDrivenSceneTest<cScene34> {
protected:
    // The base fixture has to be set up before the scene's own parts and files are added. A fatal
    // assertion in SetUp makes gtest skip the test body, so no test runs against a scene without
    // files.
    void SetUp() override
    {
        DataDrivenSceneTest<cScene34>::SetUp();
        InstallGameParts(kGameObjects);
        ASSERT_GT(WriteSceneFiles(), 0);
    }

    // Reads bit n of the interest mask as 0 or 1. With n = 2 and a mask of binary 0100, the shift
    // gives 1 and the result is true.
    bool Interest(int n) { return (Record().map_sceneDiscoveredInterests >> n) & 1; }
    // The list is checked first because it does not exist once the scene has been left. In that
    // case the answer is simply false and the scene is not asked.
    bool ActionRunning(int id) { return Actions::ActionList::Exists() && m_scene.IsActionRunning(id); }
    // Bit 0 of scene 68's record means solved. It is separate from the bits for the placed books,
    // so the shelf can hold all six and still count as unsolved.
    void SolveBookshelf() { Profile().Bit(68, 0); }
    void PlaceBooks(int count)
    {
        // Writes all six bits on each call, not just the set ones, so a smaller count also clears
        // books placed earlier. A count of 5 sets bits 1 to 5 and clears bit 6.
        for (int bit = 1; bit <= 6; ++bit)
            Profile().Bit(68, bit, bit <= count);
    }
    // The sparkle windows the recorded EVT_SHOW_SPARKLE drew on the spot, in order.
    std::vector<int> SparkleWindows(int spot)
    {
        // A repeated event gives a repeated id, so the result shows both which windows were used
        // and how often. An event without a window adds -1, and an empty result means that no
        // sparkle was drawn on the spot since the recorder was last cleared.
        std::vector<int> ids;
        for (const sRecordedEvent& e : Recorder().All()) {
            const cSparkleRecord* s = e.id == EVT_SHOW_SPARKLE ? e.Payload<cSparkleRecord>() : nullptr;
            if (s && s->target && s->target->GetId() == spot)
                ids.push_back(s->sparkleWindow ? s->sparkleWindow->GetId() : -1);
        }
        return ids;
    }
    void ExpectSparkleAt(int spot, int x, int y)
    {
        // The expected point is given in the scene's pixel coordinates and converted once, so it
        // can be compared with the record's own units.
        const Vec2 at = ToScenePoint(x, y);
        // Without this flag the check would pass when no sparkle was recorded at all, since the
        // loop would have nothing to compare.
        bool seen = false;
        for (const sRecordedEvent& e : Recorder().All()) {
            const cSparkleRecord* s = e.id == EVT_SHOW_SPARKLE ? e.Payload<cSparkleRecord>() : nullptr;
            if (!s || !s->target || s->target->GetId() != spot)
                continue;
            seen = true;
            EXPECT_FLOAT_EQ(s->x, at.x) << spot;
            EXPECT_FLOAT_EQ(s->y, at.y) << spot;
        }
        EXPECT_TRUE(seen) << spot;
    }
    const CollectibleFound* LastFind()
    {
        // The newest find wins, so call this before another collectible is found. The result is
        // null when no find was recorded.
        const sRecordedEvent* e = Recorder().Last(EVT_COLLECTIBLE_FOUND);
        return e ? e->Payload<CollectibleFound>() : nullptr;
    }
    void ExpectFind(iGUIComponent* window, const wchar_t* picture)
    {
        const CollectibleFound* found = LastFind();
        // A fatal assertion here leaves this helper but not the calling test, which carries on
        // with its next line.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->window, window);
        // A missing texture would be null, and a null texture in the event would then compare as
        // equal. This check keeps the next one meaningful.
        ASSERT_NE(FindTexture(picture), nullptr) << "the scene file loads it";
        EXPECT_EQ(found->texture, FindTexture(picture));
        EXPECT_EQ(found->lift, 40);
        EXPECT_EQ(found->variant, -1);
    }
    void OpenPainting()
    {
        // The click makes the scene ask for the close-up with EVT_OPEN_ZOOM. Nothing in the test
        // shows the group in answer, so the helper does that itself afterwards.
        Click(kGuid, S::kPaintingSpot);
        // The HUD puts the close-up in front.
        Gui().ShowGroup(kPainting, false, false);
    }
};

// --- Entering ---

TEST_F(cScene34Test, StartTellsTheHudTheLocationLeadsBackToScene33AndStartsTheIdleLoop)
{
    EnterScene();
    const sRecordedEvent* back = Recorder().Last(EVT_SET_BACK_TARGET);
    ASSERT_NE(back, nullptr);
    // The back target is told as the id of the event that leads there, not as a scene number.
    EXPECT_EQ(back->param, kGotoScene33);
    for (int id : {EVT_PUZZLE_MODE_OFF, EVT_SKIP_DISABLE, EVT_HUD_NORMAL_MODE})
        EXPECT_TRUE(Recorder().Saw(id)) << id;
    bool toldItsNumber = false;
    // Other state changes may be recorded with different params, so one event that carries 34 is
    // enough.
    for (const sRecordedEvent& e : Recorder().All())
        toldItsNumber = toldItsNumber || (e.id == EVT_SCENE_STATE_CHANGED && e.param == kScene);
    EXPECT_TRUE(toldItsNumber);
    EXPECT_TRUE(ActionRunning(S::kIdleAction));
    EXPECT_TRUE(ActionRunning(S::kFigureAction));
    // The record is still empty here, so the bookshelf is unsolved and nothing may move the
    // passage yet.
    EXPECT_FALSE(ActionRunning(S::kPassageAction));
    ASSERT_NE(m_scene.GetPainting(), nullptr);
    EXPECT_FALSE(m_scene.GetPainting()->IsOpen());
}

// --- The bookshelf and the passage ---

TEST_F(cScene34Test, BeforeTheBookshelfIsSolvedItsPicturesFollowTheBooksAndItsSpotLeadsToScene68)
{
    // Five and six books sit on either side of the change: five still show the partial picture,
    // six show the full one.
    const struct {
        int placed;
        bool full;
    } cases[] = {{0, false}, {5, false}, {6, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placed);
        PlaceBooks(c.placed);
        // Confirms that the bits written by PlaceBooks mean to scene 68 what the table claims,
        // before the pictures are judged by them.
        EXPECT_EQ(cScene68::AllBooksPlaced(), c.full);
        // Each round enters the scene anew. Sparkles left from the round before would make the
        // list below longer than the single 5150 it expects.
        Recorder().Clear();
        EnterScene();
        EXPECT_EQ(Find(kGuid, S::kShelfFull)->IsVisible(), c.full);
        EXPECT_EQ(Find(kGuid, S::kShelfPartial)->IsVisible(), !c.full);
        ExpectSpot(kGuid, S::kShelfSpot, S::kEvtToScene68, EVT_CURSOR_ZOOM_FLIP);
        EXPECT_EQ(Find(kGuid, S::kShelfSpot)->GetDragOverEvent(0.0f, 0.0f), EVT_CURSOR_ZOOM_FLIP);
        EXPECT_EQ(SparkleWindows(S::kShelfSpot), std::vector<int>{5150});
        ExpectSparkleAt(S::kShelfSpot, 574, 553);
        EXPECT_TRUE(Interest(S::kInterestBookshelf));
        // This holds for the round with six books too: full shelves alone do not open the way,
        // since bit 0 of scene 68 is still clear.
        EXPECT_FALSE(Find(kGuid, S::kExitTo30)->IsEnabled());
        EXPECT_FALSE(Bit(S::kBitPassageOpen));

        Click(kGuid, S::kShelfSpot);
        EXPECT_EQ(Recorder().Count(kGotoScene68), 1);
        LeaveScene();
    }
}

TEST_F(cScene34Test, TheFirstRefreshAfterScene68OpensThePassageOnceAndLaterOnesPlaceItSilently)
{
    // The sound engine has to be open before the scene is entered, because the opening sound is
    // loaded and started during that entry.
    OpenSound();
    cSoundEngine& sound = cSoundEngine::Instance();
    SolveBookshelf();
    PlaceBooks(6);
    EnterScene();
    EXPECT_TRUE(sound.IsLoaded(S::kSound));
    EXPECT_TRUE(sound.IsSfxPlaying(S::kSound));
    EXPECT_TRUE(ActionRunning(S::kPassageAction));
    EXPECT_TRUE(Bit(S::kBitPassageOpen));
    // The opening also writes to another scene's record: it sets the map bit of scene 30, where
    // the passage leads.
    EXPECT_TRUE((Record(30).map_sceneDiscoveredFlag >> cSceneRecord::kMapRevealedBit) & 1)
        << "scene 30 revealed on the map";
    for (int id : {S::kShelfFull, S::kShelfPartial})
        EXPECT_FALSE(Find(kGuid, id)->IsVisible()) << "both hidden, whatever the books: " << id;
    EXPECT_FALSE(Find(kGuid, S::kShelfSpot)->IsEnabled());
    EXPECT_TRUE(SparkleWindows(S::kShelfSpot).empty());
    EXPECT_FALSE(Interest(S::kInterestBookshelf));
    ExpectSpot(kGuid, S::kExitTo30, kGotoScene30, EVT_CURSOR_NORTHEAST);
    EXPECT_EQ(Find(kGuid, S::kExitTo30)->GetDragOverEvent(0.0f, 0.0f), EVT_CURSOR_NORTHEAST);

    // The opening ends where a later refresh puts the passage at once.
    Run(2.0);
    // Must hold before the positions are compared, as a door still on its way would give a value
    // that depends on the frame.
    ASSERT_FALSE(ActionRunning(S::kPassageAction));
    // Stopped by hand so that the check after the refresh can tell a restarted sound from one that
    // is still playing out.
    sound.StopSfx(S::kSound, 0.0f);
    const Vec2 open = ToScenePoint(868, 228);
    // The door got here by moving over many frames, so a small tolerance is allowed. On the second
    // visit it is placed at once and is held to the stricter float comparison.
    EXPECT_NEAR(Find(kGuid, S::kPassageDoor)->GetPosition()->x, open.x, 1e-5f);
    EXPECT_NEAR(Find(kGuid, S::kPassageDoor)->GetPosition()->y, open.y, 1e-5f);
    EXPECT_NEAR(Find(kGuid, S::kPassageShadow)->GetAlpha(), 0.0f, 1e-5f);

    // kBitPassageOpen was set by the first refresh. With it set, this one must neither start the
    // action nor play the sound again.
    m_scene.RefreshScene();
    EXPECT_FALSE(sound.IsSfxPlaying(S::kSound));
    EXPECT_FALSE(ActionRunning(S::kPassageAction));
    LeaveScene();

    // A second visit restored from the record: the passage stands open, silently.
    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(sound.IsSfxPlaying(S::kSound));
    EXPECT_FALSE(ActionRunning(S::kPassageAction));
    EXPECT_FLOAT_EQ(Find(kGuid, S::kPassageDoor)->GetPosition()->x, open.x);
    EXPECT_FLOAT_EQ(Find(kGuid, S::kPassageDoor)->GetPosition()->y, open.y);
    EXPECT_EQ(Find(kGuid, S::kPassageShadow)->GetAlpha(), 0.0f);
    ExpectSpot(kGuid, S::kExitTo30, kGotoScene30, EVT_CURSOR_NORTHEAST);
    EXPECT_FALSE(Find(kGuid, S::kShelfFull)->IsVisible());
    EXPECT_FALSE(Find(kGuid, S::kShelfPartial)->IsVisible());
    Click(kGuid, S::kExitTo30);
    EXPECT_EQ(Recorder().Count(kGotoScene30), 1);
}

// --- The painting and the lilly ---

TEST_F(cScene34Test, TheLillyIsTakenInThePaintingAndFliesFromTheLocationsWindow)
{
    EnterScene();
    EXPECT_TRUE(Find(kGuid, S::kLillyInPainting)->IsVisible());
    ExpectSpot(kGuid, S::kPaintingSpot, S::kEvtOpenPainting, EVT_CURSOR_ZOOM);
    EXPECT_EQ(SparkleWindows(S::kPaintingSpot), std::vector<int>{5149});
    ExpectSparkleAt(S::kPaintingSpot, 422, 460);
    EXPECT_TRUE(Interest(S::kInterestLilly));

    OpenPainting();
    const sRecordedEvent* zoom = Recorder().Last(EVT_OPEN_ZOOM);
    ASSERT_NE(zoom, nullptr);
    ASSERT_NE(zoom->Payload<ZoomRequest>(), nullptr);
    // The request names the group to show, which is how the click in the location reaches the
    // painting's separate group.
    EXPECT_EQ(zoom->Payload<ZoomRequest>()->groupId, kPainting);
    EXPECT_TRUE(m_scene.GetPainting()->IsOpen());
    EXPECT_TRUE(Find(kPainting, S::kLilly)->IsVisible());
    ExpectSpot(kPainting, S::kLillySpot, S::kEvtTakeLilly, EVT_CURSOR_HAND);
    ExpectSpot(kPainting, S::kPaintingCommentSpot, S::kEvtPaintingComment, EVT_CURSOR_ZOOM);
    EXPECT_EQ(SparkleWindows(S::kLillySpot), std::vector<int>{179100});
    ExpectSparkleAt(S::kLillySpot, 528, 187);

    Click(kPainting, S::kPaintingCommentSpot);
    EXPECT_EQ(LastText(), L"The lilly is painted so finely, it almost looks real.");

    // The close-up drew its sparkle when it opened. Clearing here lets the empty list further down
    // prove that taking the lilly draws no new one.
    Recorder().Clear();
    Click(kPainting, S::kLillySpot);
    EXPECT_TRUE(Bit(S::kBitLillyTaken));
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    // The click lands in the close-up, yet the window handed over belongs to the location's group,
    // where the item table places it in this test.
    EXPECT_EQ(collect->data, Find(kGuid, S::kLillyItem)) << "window 500155 of group 154900";
    EXPECT_EQ(collect->param, -1);
    EXPECT_FALSE(Find(kPainting, S::kLillySpot)->IsEnabled());
    EXPECT_FALSE(Find(kPainting, S::kLilly)->IsVisible());
    EXPECT_TRUE(SparkleWindows(S::kLillySpot).empty());

    // The reward's close (or the back button) closes the close-up and refreshes the location.
    Post(EVT_BACK);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    // Posting EVT_BACK makes the scene ask for the close, but the group is hidden by the test.
    // IsOpen is checked after both steps.
    Gui().HideGroup(kPainting);
    EXPECT_FALSE(m_scene.GetPainting()->IsOpen());
    EXPECT_FALSE(Find(kGuid, S::kPaintingSpot)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, S::kLillyInPainting)->IsVisible());
    EXPECT_FALSE(Interest(S::kInterestLilly));
    LeaveScene();

    // A second visit restored from the record.
    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(Find(kGuid, S::kPaintingSpot)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, S::kLillyInPainting)->IsVisible());
    EXPECT_TRUE(SparkleWindows(S::kPaintingSpot).empty());
    EXPECT_FALSE(Interest(S::kInterestLilly));
    // The painting's spot is disabled once the lilly is gone, so the close-up is opened directly
    // to look at its state inside.
    m_scene.GetPainting()->Open();
    EXPECT_FALSE(Find(kPainting, S::kLillySpot)->IsEnabled());
    EXPECT_FALSE(Find(kPainting, S::kLilly)->IsVisible());
    ExpectSpot(kPainting, S::kPaintingCommentSpot, S::kEvtPaintingComment, EVT_CURSOR_ZOOM);
}

// Data that follows the item table keeps the lilly's pick-up window in the close-up's group, the
// owner the table names: that window flies to the bag, and the player gets the lilly for the
// door of scene 33.
TEST_F(cScene34Test, TheLillyFliesFromTheGroupTheItemTableNames)
{
    // Names the close-up's group as the lilly's owner. The file is then edited to match, and both
    // must be done before EnterScene reads them.
    cInventoryObjectManager::Instance().Register(kPainting, S::kLillyItem, L"lilly");
    const std::string file = Tree() / "data/Scene34/scene.mis";
    std::string mis = TempDir::Read(file);
    const std::string pickUp =
        R"(<sprite guid="500155" x="390" y="428" texture="lilly.png" visible="false" active="false"/>)";
    // The search needs the exact text of the tag, spacing included. The assertion stops the test
    // if the file no longer holds it, as erase must not be given npos.
    const std::size_t at = mis.find(pickUp);
    ASSERT_NE(at, std::string::npos);
    mis.erase(at, pickUp.size());
    // Looked up after the erase, because removing the tag shifts everything behind it and an
    // offset taken earlier could be wrong.
    const std::size_t spot = mis.find(R"(<hotlink guid="157")");
    ASSERT_NE(spot, std::string::npos);
    mis.insert(spot, pickUp);
    Tree().Write("data/Scene34/scene.mis", mis);

    EnterScene();
    // Shows that the edit took effect. If the window were still in the location's group, the test
    // would not tell the two owners apart.
    ASSERT_FALSE(Gui().FindGroup(kGuid)->HasComponent(S::kLillyItem));
    ASSERT_NE(Find(kPainting, S::kLillyItem), nullptr);
    OpenPainting();
    Recorder().Clear();
    Click(kPainting, S::kLillySpot);
    EXPECT_TRUE(Bit(S::kBitLillyTaken));
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Find(kPainting, S::kLillyItem));
    EXPECT_FALSE(Find(kPainting, S::kLillySpot)->IsEnabled());
}

// Each spot keeps one sparkle window a visit, however often the scene and the painting refresh.
TEST_F(cScene34Test, SparkleWindowsAreMadeOncePerVisit)
{
    EnterScene();
    m_scene.RefreshScene();
    m_scene.RefreshScene();
    m_scene.GetPainting()->Open();
    m_scene.GetPainting()->Open();
    EXPECT_EQ(CountInGroup(kGuid, 5150), 1);
    EXPECT_EQ(CountInGroup(kGuid, 5149), 1);
    EXPECT_EQ(CountInGroup(kPainting, 179100), 1);
    EXPECT_EQ(CountInGroup(kPainting, 179101), 0);
    // Entering counts as one refresh and the two calls add two more, which gives three events, all
    // naming the same window. The painting is opened twice, so its list holds two.
    EXPECT_EQ(SparkleWindows(S::kShelfSpot), (std::vector<int>{5150, 5150, 5150}));
    EXPECT_EQ(SparkleWindows(S::kLillySpot), (std::vector<int>{179100, 179100}));
    LeaveScene();

    // The next visit's marker takes the counter's next id.
    EnterScene();
    m_scene.GetPainting()->Open();
    // The location's window comes back under its fixed id 5149 on the new visit, while the
    // close-up's moves on from 179100 to 179101.
    EXPECT_EQ(CountInGroup(kPainting, 179101), 1);
    EXPECT_EQ(CountInGroup(kGuid, 5149), 1);
}

TEST_F(cScene34Test, EveryBackClickClosesThePaintingAndRefreshesTheLocationOpenOrNot)
{
    EnterScene();
    ASSERT_FALSE(m_scene.GetPainting()->IsOpen());
    // Set behind the scene's back after it was entered. The windows still show the lilly until
    // something refreshes them, so the checks below prove that EVT_BACK did.
    Profile().Bit(kScene, S::kBitLillyTaken);
    Recorder().Clear();
    Post(EVT_BACK);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    EXPECT_FALSE(Find(kGuid, S::kPaintingSpot)->IsEnabled()) << "refreshed from the record";
    EXPECT_FALSE(Find(kGuid, S::kLillyInPainting)->IsVisible());
}

// --- Comments and the hidden figure ---

TEST_F(cScene34Test, TheCommentSpotSpeaksAndTheFilesEventDoesNothing)
{
    EnterScene();
    Click(kGuid, S::kCommentSpot);
    EXPECT_EQ(LastText(), L"Strange writing covers the wall. I cannot read it.");
    ExpectSpot(kGuid, S::kCommentSpot, S::kEvtComment, EVT_CURSOR_ZOOM_FLIP);

    const int bits = Record().bits;
    Recorder().Clear();
    Post(S::kEvtFromFiles);
    EXPECT_EQ(Record().bits, bits);
    // The one event is the posted one itself, which the recorder keeps as well. A second would
    // mean that the scene had reacted.
    EXPECT_EQ(Recorder().All().size(), 1u) << "nothing answers 16003";
}

TEST_F(cScene34Test, TheHiddenFigureStopsItsLoopAndFliesToTheBook)
{
    EnterScene();
    iGUIComponent* figure = Find(kGuid, 170);
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->GetPressEvent(0.0f, 0.0f), S::kEvtHiddenFigure) << "its script";
    ASSERT_TRUE(ActionRunning(S::kFigureAction));
    // The figure is passed along as the event's data, and the find recorded afterwards must name
    // that same window.
    Post(S::kEvtHiddenFigure, figure);
    EXPECT_FALSE(ActionRunning(S::kFigureAction));
    EXPECT_TRUE(Bit(S::kBitFigureFound));
    ExpectFind(figure, L"data/Scene34/zodod1b.png");
}

// --- Collectibles ---

TEST_F(cScene34Test, PieceOneGlintsAtRandomIntervalsUntilFound)
{
    EnterScene();
    EXPECT_FALSE(Find(kGuid, S::kPiece1Found)->IsVisible());
    EXPECT_TRUE(Find(kGuid, S::kPiece1Glint)->IsVisible());
    EXPECT_EQ(Find(kGuid, S::kPiece1Glint)->GetAlpha(), 1.0f);
    // The hover event is taken from the window itself, so this checks the click event and that the
    // spot is active, but puts no demand on the cursor.
    ExpectSpot(kGuid, S::kPiece1, S::kEvtPiece1, Find(kGuid, S::kPiece1)->GetHoverEvent(0.0f, 0.0f));
    EXPECT_TRUE(Find(kGuid, S::kPiece1)->IsVisible());
    EXPECT_TRUE(cEventQueue::Instance().IsPending(S::kEvtGlint));

    // The first glint between 1 and 2 s, then every 1 to 3 s, each fading the glint out.
    const double first = RunUntil(S::kEvtGlint, 2.1);
    // The bounds leave 0.05 s on each side of the 1 to 2 s range, since time advances in whole
    // frames.
    EXPECT_GE(first, 0.95);
    EXPECT_LE(first, 2.05);
    Run(0.25);
    EXPECT_NEAR(Find(kGuid, S::kPiece1Glint)->GetAlpha(), 0.0f, 1e-5f);
    for (int i = 0; i < 3; ++i) {
        const double next = RunUntil(S::kEvtGlint, 3.1);
        // The first round starts after the 0.25 s already run since the last glint, so an interval
        // of 1 s can show up as 0.75 s. Less the 0.05 s margin, that gives 0.7.
        EXPECT_GE(next, 0.7) << i;
        EXPECT_LE(next, 3.05) << i;
    }
}

TEST_F(cScene34Test, FindingPieceOneCancelsEveryQueuedGlintAndHidesIt)
{
    EnterScene();
    // Another glint queued besides the scene's own.
    cEventQueue::Instance().Post(S::kEvtGlint, nullptr, -1, 2.5f);
    // Starts a fade just before the click, so that finding the piece has to settle the glint's
    // alpha while a fade is on it.
    Find(kGuid, S::kPiece1Glint)->GetTransform()->Fade(1.0f, 0.0f, 0.2f, -1, 0, 0.0f, false);
    Click(kGuid, S::kPiece1);
    EXPECT_TRUE(Bit(S::kBitPiece1));
    // The queue sweeps cancelled records out on its next update.
    Frame(kFrameStep);
    EXPECT_FALSE(cEventQueue::Instance().IsPending(S::kEvtGlint));
    EXPECT_FALSE(Find(kGuid, S::kPiece1Glint)->IsVisible());
    EXPECT_EQ(Find(kGuid, S::kPiece1Glint)->GetAlpha(), 0.0f);
    ExpectFind(Find(kGuid, S::kPiece1), L"data/Scene34/1_f.png");
    EXPECT_FALSE(Bit(S::kBitPiece2));
    // The count is taken before the wait and compared after it. Four seconds is longer than both
    // the 2.5 s of the extra glint and the longest interval of 3 s.
    const int before = Recorder().Count(S::kEvtGlint);
    Run(4.0);
    EXPECT_EQ(Recorder().Count(S::kEvtGlint), before);
    EXPECT_FALSE(Find(kGuid, S::kPiece1Glint)->IsVisible());

    Click(kGuid, S::kPiece2);
    EXPECT_TRUE(Bit(S::kBitPiece2));
    ExpectFind(Find(kGuid, S::kPiece2), L"data/Scene34/2_f.png");
    // The HUD hides and disables what it counts.
    for (int id : {S::kPiece1, S::kPiece2}) {
        // The test does the HUD's part before leaving, so that the next visit can find both pieces
        // hidden and disabled.
        Find(kGuid, id)->SetVisible(false);
        Find(kGuid, id)->SetEnabled(false);
    }
    LeaveScene();

    // A second visit restored from the record: no glint, no piece to click.
    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(cEventQueue::Instance().IsPending(S::kEvtGlint));
    for (int id : {S::kPiece1, S::kPiece1Glint, S::kPiece2}) {
        EXPECT_FALSE(Find(kGuid, id)->IsVisible()) << id;
        EXPECT_FALSE(Find(kGuid, id)->IsEnabled()) << id;
    }
    Run(4.0);
    EXPECT_EQ(Recorder().Count(S::kEvtGlint), 0);
}

TEST_F(cScene34Test, PieceTwoIsClickableUntilFound)
{
    EnterScene();
    EXPECT_FALSE(Find(kGuid, S::kPiece2Found)->IsVisible());
    EXPECT_TRUE(Find(kGuid, S::kPiece2)->IsVisible());
    EXPECT_TRUE(Find(kGuid, S::kPiece2)->IsEnabled());
    EXPECT_EQ(Find(kGuid, S::kPiece2)->GetClickEvent(0.0f, 0.0f), S::kEvtPiece2);
    Click(kGuid, S::kPiece2);
    EXPECT_TRUE(Bit(S::kBitPiece2));
    EXPECT_FALSE(Bit(S::kBitPiece1));
    // Finding one piece must not touch the other: piece 1 keeps its clear bit and its queued
    // glint.
    EXPECT_TRUE(cEventQueue::Instance().IsPending(S::kEvtGlint)) << "piece 1 glints on";
}

// --- Hints ---

TEST_F(cScene34Test, TheHintPointsAtTheBookshelfThePaintingOrTheLilly)
{
    enum Answer { kAtShelf, kAtPainting, kAtLilly, kNone };
    // Each case builds its own progress on an emptied profile. With the close-up shut, an unsolved
    // shelf comes first if a book is in the bag or all six are used, then the painting while the
    // lilly is there. With book_2 in the bag and the lilly untaken, the answer is therefore the
    // shelf. With the close-up open the lilly is the only target, even with a book in the bag.
    const struct {
        const char* what;
        std::function<void(ProfileBuilder&)> setUp;
        bool closeUp;
        Answer answer;
    } cases[] = {
        {"nothing to carry, the lilly there", [](ProfileBuilder&) {}, false, kAtPainting},
        {"book_2 in the bag", [](ProfileBuilder& p) { p.Found(kBook2); }, false, kAtShelf},
        {"book_1 in the bag", [](ProfileBuilder& p) { p.Found(kBook1); }, false, kAtShelf},
        {"book_2 used, lilly taken", [](ProfileBuilder& p) { p.Found(kBook2).Used(kBook2).Bit(kScene, 1); }, false,
         kNone},
        {"all six books used",
         [](ProfileBuilder& p) {
             // Used books are no longer in the bag. One used book gives no hint at the shelf, but
             // all six do as long as bit 0 of scene 68 is clear.
             for (int id = 500111; id <= 500116; ++id)
                 p.Found(id).Used(id);
             p.Bit(kScene, 1);
         },
         false, kAtShelf},
        {"bookshelf solved, book_2 in the bag, lilly taken",
         [](ProfileBuilder& p) { p.Found(kBook2).Bit(68, 0).Bit(kScene, 1); }, false, kNone},
        {"bookshelf solved, the lilly there", [](ProfileBuilder& p) { p.Bit(68, 0); }, false, kAtPainting},
        {"close-up open, the lilly there", [](ProfileBuilder& p) { p.Found(kBook2); }, true, kAtLilly},
        {"close-up open, lilly taken", [](ProfileBuilder& p) { p.Bit(kScene, 1); }, true, kNone},
    };
    // Entered once for all cases, so each answer has to come from the profile as it stands when
    // the hint is asked for.
    EnterScene();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cPlayerProfile& profile = Profile().Get();
        profile.foundInvObjects.clear();
        profile.usedInvObjects.clear();
        // Both records are emptied along with the item lists. A lilly or shelf bit left from one
        // case would change the answer of the next.
        Record().bits = 0;
        Record(68).bits = 0;
        c.setUp(Profile());
        if (c.closeUp)
            Gui().ShowGroup(kPainting, false, false);
        AskHint();
        switch (c.answer) {
        case kAtShelf: ExpectHintAtScenePoint(574, 553); break;
        case kAtPainting: ExpectHintAtScenePoint(422, 460); break;
        case kAtLilly: ExpectHintAtScenePoint(528, 187); break;
        case kNone: ExpectHintAnswer(Recorder(), NoHint(kScene)); break;
        }
        // Done after each case, open or not, so that the next one starts with the close-up shut.
        Gui().HideGroup(kPainting);
    }
}

// --- Leaving ---

TEST_F(cScene34Test, LeavingLeavesNothingOfTheScenePending)
{
    OpenSound();
    // Solving the shelf beforehand makes the passage start to open on entry, which gives the test
    // a running action to leave behind.
    SolveBookshelf();
    EnterScene();
    OpenPainting();
    ASSERT_TRUE(cEventQueue::Instance().IsPending(S::kEvtGlint));
    ASSERT_TRUE(ActionRunning(S::kPassageAction));
    // Puts the ids 16000 to 16006 in the queue with half a second to go, so they are all still
    // waiting when the scene is left.
    for (int id = 16000; id <= 16006; ++id)
        cEventQueue::Instance().Post(id, nullptr, -1, 0.5f);
    Recorder().Clear();
    LeaveScene();

    const sRecordedEvent* steps = Recorder().Last(EVT_FOOTSTEPS);
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->param, 3);
    EXPECT_FALSE(Actions::ActionList::Exists());
    // The sound is checked after the engine has run on for a moment, not straight after leaving.
    RunWithSound(0.1);
    EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(S::kSound));
    EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
    EXPECT_EQ(Gui().FindGroup(kPainting), nullptr);
    EXPECT_FALSE(cEventQueue::Instance().IsPending(S::kEvtGlint));
    Recorder().Clear();
    // Six seconds outlasts the 0.5 s delay of the posted events and the longest glint interval, so
    // anything left in the queue would show up by now.
    Run(6.0);
    for (int id = 16000; id <= 16006; ++id)
        EXPECT_EQ(Recorder().Count(id), 0) << id;
    EXPECT_EQ(Recorder().Count(S::kEvtGlint), 0);
}

// A glint still queued when the scene is left never reaches the next scene as a click on its
// third piece.
TEST_F(cScene34Test, AGlintQueuedOnLeavingNeverReachesScene35)
{
    EnterScene();
    Run(0.5);
    // The first glint comes after 1 s at the earliest, so half a second in it must still be
    // waiting. Without that, leaving would have nothing to drop.
    ASSERT_TRUE(cEventQueue::Instance().IsPending(S::kEvtGlint));
    LeaveScene();

    cScene35 next;
    ASSERT_GT(WriteManifestFiles(next.GetFolder()), 0);
    Enter(next);
    Recorder().Clear();
    // Long enough for a leftover glint, due at most 2 s after the entry into scene 34, to arrive
    // while scene 35 is active.
    Run(5.0);
    EXPECT_EQ(Recorder().Count(S::kEvtGlint), 0);
    EXPECT_EQ(Recorder().Count(EVT_COLLECTIBLE_FOUND), 0);
    // Looks at scene 35's own record as well as the events, since a glint taken for a click would
    // leave its mark there.
    EXPECT_FALSE(Record(35).GetBit(15));
    Leave(next);
}

} // namespace
