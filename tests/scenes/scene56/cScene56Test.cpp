/*
 * These tests drive cScene56, a nine by nine board of pipe tiles carrying a fire and a water
 * channel, through a fixture that builds the scene by hand, posts events as the GUI would and
 * advances time in frames. Clicks exchange tiles of one element, a finished move tests the
 * channels and may pour them, and arrivals set bits in the scene's record that lead to the finale
 * and the spear. The board is kept as one text in the record's extrainfo, so tests prepare a
 * position by storing a layout before EnterScene. Timing is checked by running until a recorded
 * event appears, and tests with several cases on one scene clear the state they share between
 * rounds.
 */
#include "support/Utf16Bytes.h"
#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HintAnswer.h"
#include "support/scenekit/HudStandIns.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "game/scenekit/floatParam.h"
#include "game/scenes/scene56/cScene56.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene56;
// The GUI group that holds the scene's windows; clicks and part lookups go through it, and the
// release test expects it to be gone after leaving.
constexpr int kGroup = SceneGroupId(56, 0);

// Layouts reached from the initial one by swaps: the fire channel complete, and both complete
// but for one swap of two water tiles, (4, 4) and (0, 8).
const std::u16string kFireDone =
    u"═╗┐┌╝╗╗╗┌┌╫┌│║╚╝╔││╚╗└╫┐┌╚│┘│╚╗╚╚└╫└┐┌└╫┘╔╗╚╚│┘┌╚╪╗╗╔╗┘┐└┘│║╗║║┘└││┘║║║║┐┐┌─┘╚═╝╚";
// Cell (c, r) is character 9r + c, so the two tiles to swap are characters 40 and 72. Here the
// water reaches (0, 8), meets │ and runs straight down off the board at (0, 9); with ┘ in that
// cell it turns west and leaves at (-1, 8).
const std::u16string kWaterOneSwapShort =
    u"═╗┌┐╝╗╗╗┌┌╫┘│║╚╝╔││╚╗└╫─┐╚│└┐╚╗╚╚└╫┘┌┘└╫┘╔╗╚╚│┌┌╚╪╗╗╔╗└┐└┘│║╗║║┌┘││┘║║║║│┐┌┐┘╚═╝╚";
// The same with that swap made: both channels complete.
const std::u16string kBothDone =
    u"═╗┌┐╝╗╗╗┌┌╫┘│║╚╝╔││╚╗└╫─┐╚│└┐╚╗╚╚└╫┘┌┘└╫│╔╗╚╚│┌┌╚╪╗╗╔╗└┐└┘│║╗║║┌┘││┘║║║║┘┐┌┐┘╚═╝╚";

// Copies unit by unit, which suffices because the box-drawing characters each take a single UTF-16
// unit; a surrogate pair would not be joined into one wide character.
std::wstring Wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

// A callback that belongs to no scene.
class ForeignCallback : public CallbackTarget {
public:
    // Counts deliveries whatever the code, so a test can tell a callback that was cancelled from
    // one that arrived once.
    void OnCallback(int) override { ++calls; }
    int calls = 0;
};

// Helpers shared by the scene tests. StoreLayout and WithSounds belong before EnterScene, since
// the board is laid from the record on entering and the sound files have to exist by then.
class cScene56Test : public HandBuiltSceneTest<cScene56> {
protected:
    // The base set-up comes first because the files below are written into the tree that it
    // provides.
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        // Pictures are asked for under data/Scene56 and the tones lie under data/scene56; on a
        // case-sensitive file system these are two directories, so both spellings are filled.
        WriteManifestPictures("data/Scene56/");
        WriteManifestPictures("data/scene56/");
        // The help line becomes the instruction in the skip event's payload, which the first
        // entering test compares word for word.
        Tree().Write("data/Scene56/text.txt", Utf16LeWithBom(u"help=Lead both channels.\r\n"));
    }
    void WithSounds()
    {
        OpenSound();
        WriteTones("data/scene56/", {195, 196, 197, 198, 199, 200, 201});
    }
    void StoreLayout(const std::u16string& layout) { Record().extrainfo = Wide(layout); }
    iGUIComponent* Part(int id) { return Component(kGroup, id); }
    // Looks up the tile by cell at the time of the call, so after a swap the same coordinates give
    // the other window.
    iGUIComponent* Tile(int c, int r) { return m_scene.GetCell(c, r).tile; }
    // A click on the tile now standing in the cell, as the GUI posts it.
    void ClickTile(int c, int r)
    {
        // The event is posted straight to the queue, so a click can reach the scene even while the
        // board is closed; tests of ignored clicks depend on that. A failed assertion here returns
        // from this helper alone, and the calling test goes on.
        iGUIComponent* tile = Tile(c, r);
        ASSERT_NE(tile, nullptr);
        ASSERT_EQ(tile->GetClickEvent(0.0f, 0.0f), Step(S::kTileClick)) << c << "," << r;
        Post(Step(S::kTileClick), tile, tile->GetEventTag());
    }
    // Makes a full move: the first click selects, the second exchanges, and the 0.3 s run lets the
    // tiles arrive and the channel test follow. Tests that need a moment inside the move click the
    // two tiles themselves.
    void Swap(int ac, int ar, int bc, int br)
    {
        ClickTile(ac, ar);
        ClickTile(bc, br);
        Run(0.3);
    }
    // Bit 0 in the record of scene 8, the parent scene, tells whether its map still marks
    // something of interest here; taking the spear clears it.
    bool MapInterest8() { return (Record(8).map_sceneDiscoveredInterests & 1) != 0; }
    // The cells the tracer of the element passes from its start, and where it stops.
    std::pair<std::vector<std::pair<int, int>>, std::pair<int, int>> Trace(int element)
    {
        // Both tracers start one cell outside the top row, fire at (-1, 0) heading east and water
        // at (9, 0) heading west, so the first step brings them onto (0, 0) and (8, 0).
        ChannelTracer t = element == S::kFire ? ChannelTracer{S::kFire, -1, 0, S::kEast, 0}
                                              : ChannelTracer{S::kWater, 9, 0, S::kWest, 0};
        std::vector<std::pair<int, int>> passed;
        // The bound ends the loop even if a tracer failed to stop; it leaves ample room for a path
        // over 81 cells in which crossings may be passed twice.
        for (int i = 0; i < 200; ++i) {
            m_scene.StepTracer(t);
            // The stop is tested before the cell is noted, so the refusing cell, or the place off
            // the board, appears only as the second part of the result.
            if (t.stopped)
                break;
            passed.emplace_back(t.x, t.y);
        }
        return {passed, {t.x, t.y}};
    }
    // The scene's steps, its tutorial show and its glints' callbacks.
    bool NothingOfTheScenePending()
    {
        cEventQueue& queue = cEventQueue::Instance();
        // The base check covers the scene's steps and the tutorial event; glint callbacks are told
        // apart by their data pointer instead, hence the extra pass over the queue.
        bool none = HandBuiltSceneTest::NothingOfTheScenePending(S::kTutorialShow, S::kTutorialShow);
        queue.ForEachLivePending([&](const sPendingEvent& e) {
            for (int i = 0; i < S::kSparkles; ++i)
                if (e.data == &m_scene.GetSparkle(i)) {
                    // Reported one by one so that a failure names the glint whose callback was
                    // left behind.
                    ADD_FAILURE() << "pending glint callback " << i;
                    none = false;
                }
        });
        return none;
    }
};

// --- Kinds and layouts ---

TEST(cScene56Kinds, TheTracerTurnsAsTheOpeningsOfTheTileLead)
{
    struct sCase {
        int travelling;
        char16_t kind;
        int next;
    };
    // The direction is that of travel, so the tile is entered by its opposite side: going north
    // into ┌ uses its south opening and leaves east, while └ has no south opening and gives -1.
    // The crossings ╪ and ╫ let every direction shown here go straight on, and an unknown
    // character gives -1.
    const sCase cases[] = {
        {S::kNorth, u'│', S::kNorth}, {S::kNorth, u'║', S::kNorth}, {S::kNorth, u'┌', S::kEast},
        {S::kNorth, u'╗', S::kWest},  {S::kNorth, u'└', -1},        {S::kNorth, u'─', -1},
        {S::kSouth, u'╚', S::kEast},  {S::kSouth, u'┘', S::kWest},  {S::kSouth, u'╔', -1},
        {S::kEast, u'═', S::kEast},   {S::kEast, u'╝', S::kNorth},  {S::kEast, u'┐', S::kSouth},
        {S::kEast, u'┌', -1},         {S::kWest, u'└', S::kNorth},  {S::kWest, u'╔', S::kSouth},
        {S::kWest, u'┐', -1},         {S::kWest, u'╪', S::kWest},   {S::kNorth, u'╪', S::kNorth},
        {S::kEast, u'╫', S::kEast},   {S::kSouth, u'╫', S::kSouth}, {S::kEast, u'?', -1},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(S::Turn(c.travelling, c.kind), c.next) << c.travelling << " " << static_cast<int>(c.kind);
}

TEST(cScene56Kinds, PicturesFollowElementAndOpenings)
{
    EXPECT_EQ(S::GetTileImage(u'┌'), L"data/Scene56/tile_water_SE.png");
    EXPECT_EQ(S::GetTileImage(u'╝'), L"data/Scene56/tile_fire_NW.png");
    // A crossing carries both elements but has one tile picture, named after its water direction:
    // north to south for ╪, west to east for ╫.
    EXPECT_EQ(S::GetTileImage(u'╪'), L"data/Scene56/tile_water_NS.png");
    EXPECT_EQ(S::GetTileImage(u'╫'), L"data/Scene56/tile_water_WE.png");
    // The pair is the fire liquid first, then the water liquid, with an empty name where the tile
    // does not carry that element; a crossing fills both.
    EXPECT_EQ(S::GetLiquidImages(u'─'), std::make_pair(std::wstring(), std::wstring(L"data/Scene56/tile_water_liquid_WE.png")));
    EXPECT_EQ(S::GetLiquidImages(u'║'), std::make_pair(std::wstring(L"data/Scene56/tile_fire_liquid_NS.png"), std::wstring()));
    EXPECT_EQ(S::GetLiquidImages(u'╪'), std::make_pair(std::wstring(L"data/Scene56/tile_fire_liquid_WE.png"),
                                                       std::wstring(L"data/Scene56/tile_water_liquid_NS.png")));
    EXPECT_TRUE(S::GetTileImage(u'x').empty());
}

// A stored text the board cannot come from gives the initial layout; a played one is kept.
TEST(cScene56Kinds, StoredLayoutsAreCheckedCellByCell)
{
    const std::u16string initial(S::kInitialLayout);
    std::wstring played = Wide(initial);
    std::swap(played[9], played[80 - 8]); // two water tiles, (0, 1) and (0, 8)
    std::wstring fireOnWater = Wide(initial);
    // Puts a fire tile where the initial layout has water. The length is still right, so only the
    // check of each cell's element can reject it.
    fireOnWater[2] = L'═';
    std::wstring crossingMoved = Wide(initial);
    // Moves the crossing of (1, 1) to (0, 1). Crossings are fixed, so no series of swaps can lead
    // to this text.
    std::swap(crossingMoved[10], crossingMoved[9]);
    std::wstring unknown = Wide(initial);
    unknown[40] = L'x';
    struct sCase {
        std::wstring stored;
        std::u16string expected;
    };
    // The lengths tried are 0, 80 and 82 against the 81 cells needed; each falls back to the whole
    // initial layout instead of being padded or cut.
    const sCase cases[] = {
        {L"", initial},
        {Wide(initial).substr(0, 80), initial},
        {Wide(initial) + L"─", initial},
        {fireOnWater, initial},
        {crossingMoved, initial},
        {unknown, initial},
        {played, std::u16string(played.begin(), played.end())},
        {Wide(kFireDone), kFireDone},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(Wide(S::CheckedLayout(c.stored)), Wide(c.expected)) << c.stored.size();
}

TEST(cScene56Kinds, EveryGlintRowStaysOnItsWater)
{
    const WaterSparkle::sRow* bowl = WaterSparkle::BowlRows();
    const WaterSparkle::sRow* bottom = WaterSparkle::BottomRows();
    EXPECT_FLOAT_EQ(bowl[0].centreX, 920.0f);
    EXPECT_FLOAT_EQ(bowl[0].swingAmplitude, 26.05f);
    EXPECT_FLOAT_EQ(bottom[0].centreY, 596.0f);
    EXPECT_FLOAT_EQ(bottom[0].maxAlpha, 0.55f);
    // The limits of the rectangle are left, top, right and bottom in screen pixels, with y growing
    // downward. The remaining ranges hold for both tables alike, while the rectangle differs for
    // the bowl and the basin.
    const auto check = [](const WaterSparkle::sRow& r, float l, float t, float rt, float b) {
        EXPECT_TRUE(r.centreX >= l && r.centreX <= rt && r.centreY >= t && r.centreY <= b);
        EXPECT_TRUE(r.baseAngle >= 0.96f && r.baseAngle <= 89.82f);
        EXPECT_TRUE(r.minScale >= 0.4f && r.maxScale <= 1.2f && r.minScale < r.maxScale);
        EXPECT_TRUE(r.bobPeriod >= 0.31f && r.bobHeight <= 1.18f);
        EXPECT_TRUE(r.alphaPeriod >= 2.01f && r.alphaPeriod <= 3.99f);
        EXPECT_TRUE(r.minAlpha <= 0.01f && r.maxAlpha >= 0.5f && r.maxAlpha <= 0.8f);
    };
    for (int i = 0; i < WaterSparkle::kBowlCount; ++i)
        check(bowl[i], 875, 36, 959, 110);
    for (int i = 0; i < WaterSparkle::kBottomCount; ++i)
        check(bottom[i], 235, 592, 789, 652);
}

// --- Entering ---

TEST_F(cScene56Test, TheInitialLayoutPoursNothingAndOffersTheSkip)
{
    EnterScene();
    EXPECT_EQ(Record().extrainfo, Wide(S::kInitialLayout)) << "the new layout is kept in the record";
    const auto fire = Trace(S::kFire);
    // The fire turns south at (1, 0), crosses (1, 1) and is sent west at (1, 2), where the tile at
    // (0, 2) has no opening towards it.
    EXPECT_EQ(fire.first, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {1, 1}, {1, 2}}));
    EXPECT_EQ(fire.second, std::make_pair(0, 2));
    const auto water = Trace(S::kWater);
    EXPECT_EQ(water.first, (std::vector<std::pair<int, int>>{{8, 0}, {8, 1}, {8, 2}, {8, 3}}));
    // Column 9 lies off the board: the last water tile sends the stream out to the right, so the
    // path ends without a refusing tile.
    EXPECT_EQ(water.second, std::make_pair(9, 3));

    Run(1.0);
    // Neither channel is complete, so a second of waiting must bring no pour on its own; a pour
    // would also close the board and spoil the checks that follow.
    EXPECT_EQ(Recorder().Count(Step(S::kPourFire)) + Recorder().Count(Step(S::kPourWater)), 0);
    const sRecordedEvent* skip = Recorder().Last(EVT_SKIP_ENABLE);
    ASSERT_NE(skip, nullptr);
    ASSERT_NE(skip->Payload<sPuzzleRecord>(), nullptr);
    EXPECT_EQ(skip->Payload<sPuzzleRecord>()->sceneNumber, 56);
    EXPECT_EQ(skip->Payload<sPuzzleRecord>()->instruction, L"Lead both channels.");
    EXPECT_EQ(Recorder().Last(EVT_RESET_BUTTON)->param, 0);
    EXPECT_TRUE(Enabled(S::kFireBowlSpot));
    EXPECT_TRUE(Enabled(S::kWaterBowlSpot));
    EXPECT_FALSE(Enabled(S::kEntrySpot));
    EXPECT_FALSE(Enabled(S::kSpear));
    EXPECT_TRUE(m_scene.IsInputAllowed());
    EXPECT_TRUE(Tile(8, 1)->IsEnabled());
    EXPECT_TRUE(Tile(0, 0)->IsEnabled());
    EXPECT_FLOAT_EQ(Alpha(S::kWaterLiquidFront), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(S::kBasinWater), 0.0f);
    EXPECT_FLOAT_EQ(Alpha(S::kBasinSpear), 0.0f);
    EXPECT_TRUE(Bit(S::kBitEntered));
    EXPECT_TRUE(MapInterest8());
    EXPECT_EQ(Recorder().Last(EVT_SCENE_STATE_CHANGED)->param, 8);
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, 110076);
}

TEST_F(cScene56Test, TheBoardWindowsStandOnTheirCellsWithTheirOwnIds)
{
    EnterScene();
    for (int k = 0; k < S::kCells; ++k) {
        const int c = k % 9;
        const int r = k / 9;
        const ChannelCell& cell = m_scene.GetCell(c, r);
        // The windows are built row by row, so k gives both the character in the text and the
        // cell, with c = k % 9 and r = k / 9.
        const char16_t kind = S::kInitialLayout[k];
        ASSERT_NE(cell.tile, nullptr);
        // Each kind of window has its own base number, 101 apart, which keeps the ranges of 81
        // cells from overlapping. The water tile of cell (0, 8) has k = 72 and so the id 1208.
        EXPECT_EQ(cell.tile->GetId(), S::ElementOf(kind) == S::kFire ? 1035 + k : 1136 + k);
        // Cells are 57 pixels apart in both directions; cell (0, 8) stands at 254.2 across and
        // 36.5 + 456 = 492.5 down.
        const Vec2 at = pixelToWorldF(254.2f + 57.0f * c, 36.5f + 57.0f * r);
        EXPECT_NEAR(cell.tile->GetPosition()->x, at.x, 1e-5f);
        EXPECT_NEAR(cell.tile->GetPosition()->y, at.y, 1e-5f);
        EXPECT_EQ(cell.fireLiquid != nullptr, S::ElementOf(kind) == S::kFire || S::IsCrossing(kind));
        EXPECT_EQ(cell.waterLiquid != nullptr, S::ElementOf(kind) == S::kWater || S::IsCrossing(kind));
        // A crossing has both liquid windows and other tiles have one, so each id is compared only
        // where its window exists.
        if (cell.fireLiquid) {
            EXPECT_EQ(cell.fireLiquid->GetId(), 1237 + k);
        }
        if (cell.waterLiquid) {
            EXPECT_EQ(cell.waterLiquid->GetId(), 1338 + k);
        }
        EXPECT_EQ(cell.movable, S::kImmovableMask[k] != 'X' && !S::IsCrossing(kind));
    }
}

TEST_F(cScene56Test, AStoredTextNoBoardComesFromStartsOverFromTheInitialLayout)
{
    Record().extrainfo = L"═╗┐";
    EnterScene();
    EXPECT_EQ(Wide(m_scene.GetLayout()), Wide(S::kInitialLayout));
    EXPECT_EQ(Record().extrainfo, Wide(S::kInitialLayout));
}

// --- Moves ---

TEST_F(cScene56Test, DistantTilesOfOneElementSwapAndTheLayoutIsSaved)
{
    EnterScene();
    // The window pointers are kept to show that a swap exchanges the windows between cells and
    // does not merely repaint them.
    iGUIComponent* a = Tile(8, 1);
    iGUIComponent* b = Tile(0, 8);
    ClickTile(8, 1);
    EXPECT_EQ(m_scene.GetSelected(), std::make_pair(8, 1));
    ClickTile(0, 8);
    EXPECT_FALSE(m_scene.IsInputAllowed()) << "no clicks while the tiles move";
    // This click arrives while the tiles travel and must not select anything, or the selection
    // would survive into the reopened board.
    ClickTile(2, 0);
    EXPECT_EQ(m_scene.GetSelected(), std::make_pair(-1, -1));
    EXPECT_EQ(Tile(0, 8), a) << "the cells were exchanged at once";

    ASSERT_GE(RunUntil(Step(S::kMoveDone), 0.5), 0.0);
    EXPECT_TRUE(m_scene.IsInputAllowed());
    std::u16string expected(S::kInitialLayout);
    // Cell (8, 1) is character 17 and cell (0, 8) is character 72; the saved text has to differ
    // from the initial one in just these two places.
    std::swap(expected[9 + 8], expected[72]);
    EXPECT_EQ(Wide(m_scene.GetLayout()), Wide(expected));
    EXPECT_EQ(Record().extrainfo, Wide(expected));
    EXPECT_EQ(Tile(8, 1), b);
    const Vec2 at = pixelToWorldF(254.2f, 36.5f + 57.0f * 8);
    EXPECT_NEAR(a->GetPosition()->x, at.x, 1e-4f);
    EXPECT_NEAR(a->GetPosition()->y, at.y, 1e-4f);

    // The next visit lays the board from the record.
    LeaveScene();
    EnterScene();
    EXPECT_EQ(Wide(m_scene.GetLayout()), Wide(expected));
    EXPECT_EQ(Tile(0, 8)->GetId(), 1136 + 72) << "a board laid anew names its windows by their cells";
}

TEST_F(cScene56Test, AFireAndAWaterTileBumpSaveTheLayoutUnchangedAndTestAgain)
{
    // Entered with both channels done, then opened again: the channels stand complete and
    // only the test after the bump can pour them.
    Profile().Bit(56, S::kBitWaterDone).Bit(56, S::kBitFireDone);
    std::u16string complete = kWaterOneSwapShort;
    // Swapping characters 40 and 72 makes the water channel complete, which gives the same text as
    // kBothDone.
    std::swap(complete[40], complete[72]);
    StoreLayout(complete);
    EnterScene();
    // Entering judged the complete channels solved: the record is opened again whole.
    Record().SetBit(S::kBitWaterDone, false);
    Record().SetBit(S::kBitFireDone, false);
    Record().SetBit(S::kBitSolved, false);
    // Clearing the bits does not reopen the board by itself; the refresh step works out anew, from
    // the record, what may be clicked.
    Post(Step(S::kRefreshInput));
    // Emptied so that the text found after the bump can only have been written by the bump's own
    // save.
    Record().extrainfo.clear();

    ClickTile(0, 0);
    ClickTile(8, 0);
    EXPECT_TRUE(m_scene.IsInputAllowed()) << "a bump keeps the board open";
    // Selects a tile while the bump is still running, and the second click drops it again, so no
    // selection is left when the move ends.
    ClickTile(2, 0);
    EXPECT_EQ(m_scene.GetSelected(), std::make_pair(2, 0));
    ClickTile(2, 0);
    ASSERT_GE(RunUntil(Step(S::kMoveDone), 0.5), 0.0);
    EXPECT_EQ(Wide(m_scene.GetLayout()), Wide(complete));
    EXPECT_EQ(Record().extrainfo, Wide(complete));
    EXPECT_EQ(Recorder().Count(Step(S::kPourWater)), 1);
    Run(0.3);
    const Vec2 at = pixelToWorldF(254.2f, 36.5f);
    EXPECT_NEAR(Tile(0, 0)->GetPosition()->x, at.x, 1e-4f) << "back on its cell";
}

TEST_F(cScene56Test, ClickingTheSelectedTileDeselectsItAndFixedTilesTakeNoClick)
{
    EnterScene();
    ClickTile(2, 0);
    // Long enough for the selected tile to wobble, so the later check of a zero rotation shows
    // that deselecting brings the tile back upright.
    Run(0.6);
    ClickTile(2, 0);
    EXPECT_EQ(m_scene.GetSelected(), std::make_pair(-1, -1));
    Run(0.5);
    // The wobble is a step that schedules itself again while a tile is selected; if it were still
    // pending, the tile would go on turning.
    EXPECT_FALSE(cEventQueue::Instance().IsPending(Step(S::kWobble)));
    EXPECT_FLOAT_EQ(Tile(2, 0)->GetRotation(), 0.0f);
    EXPECT_EQ(Wide(m_scene.GetLayout()), Wide(S::kInitialLayout));
    for (const auto& [c, r] : {std::pair{1, 1}, std::pair{3, 1}, std::pair{6, 8}})
        EXPECT_NE(Tile(c, r)->GetClickEvent(0.0f, 0.0f), Step(S::kTileClick)) << c << "," << r;
}

// --- Pouring ---

TEST_F(cScene56Test, AnIncompleteWaterChannelRunsAsFarAsItGoesAndRecedes)
{
    EnterScene();
    Click(kGroup, S::kWaterBowlSpot);
    EXPECT_FALSE(Enabled(S::kWaterBowlSpot));
    EXPECT_FALSE(m_scene.IsInputAllowed());
    EXPECT_FALSE(Tile(8, 1)->IsEnabled());
    EXPECT_FALSE(Tile(0, 0)->IsEnabled());

    const double stopped = RunUntil(Step(S::kWaterRecedes), 2.0);
    // Four cells 0.06 s apart after 0.1 s, the fifth step leaves the board, then 0.4 s.
    EXPECT_NEAR(stopped, 0.1 + 4 * 0.06 + 0.4, 0.1) << "each chained step may wait a frame";
    for (int r = 0; r < 4; ++r)
        EXPECT_GT(m_scene.GetCell(8, r).waterLiquid->GetAlpha(), 0.5f) << r;
    // The neighbour may be a tile without a water window, so a missing one counts as dry. The
    // stream left the board from (8, 3) and must not have wetted the cell on the other side.
    EXPECT_FLOAT_EQ(m_scene.GetCell(7, 3).waterLiquid ? m_scene.GetCell(7, 3).waterLiquid->GetAlpha() : 0.0f, 0.0f);
    const sRecordedEvent* fade = Recorder().Last(Step(S::kFadeWaterLiquids));
    ASSERT_NE(fade, nullptr);
    // The fade time travels as a float packed into the event's integer parameter, and the board
    // reopens after the same 0.5 s.
    EXPECT_FLOAT_EQ(ParamToFloat(fade->param), 0.5f);

    EXPECT_FALSE(Tile(8, 1)->IsEnabled());
    const double open = RunUntil(Step(S::kRefreshInput), 1.0);
    EXPECT_NEAR(open, 0.5, 0.05);
    EXPECT_TRUE(Tile(8, 1)->IsEnabled());
    EXPECT_TRUE(m_scene.IsInputAllowed());
    EXPECT_TRUE(Enabled(S::kWaterBowlSpot));
    // Outlasts the 0.5 s fade measured from its start, so the liquid must be fully gone by now and
    // not merely fading.
    Run(0.6);
    EXPECT_FLOAT_EQ(m_scene.GetCell(8, 0).waterLiquid->GetAlpha(), 0.0f);
    EXPECT_FALSE(Bit(S::kBitWaterDone));
}

// Fire first (sound 200, its tiles locked), then water: 201, the solved bit, the puzzle mode
// off 0.3 s later, the finale 2.15 s after the water's arrival and the spear's hot spot 1.17 s
// into its 1.3 s fade.
TEST_F(cScene56Test, FireThenWaterSolvesAndLaysTheSpearInTheBasin)
{
    WithSounds();
    StoreLayout(kWaterOneSwapShort);
    EnterScene();
    // The water lacks one swap while the fire is complete, so entering starts the fire alone and
    // the two arrivals can be watched separately.
    EXPECT_EQ(Recorder().Count(Step(S::kPourFire)), 1) << "the stored fire channel pours at once";
    ASSERT_GE(RunUntil(Step(S::kFireArrived), 3.0), 0.0);
    EXPECT_TRUE(Bit(S::kBitFireDone));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(200));
    // One finished channel is not enough; the solved bit waits for the second.
    EXPECT_FALSE(Bit(S::kBitSolved));
    ASSERT_GE(RunUntil(Step(S::kArrivalFaded), 3.0), 0.0);
    // One more frame lets the refresh that follows the arrival take effect before the enabled
    // states are read.
    Frame(kFrameStep);
    EXPECT_FALSE(Tile(0, 0)->IsEnabled()) << "the fire tiles stay locked";
    EXPECT_FALSE(Enabled(S::kFireBowlSpot));
    EXPECT_TRUE(Tile(4, 4)->IsEnabled());
    EXPECT_TRUE(m_scene.IsInputAllowed());

    Swap(4, 4, 0, 8);
    ASSERT_EQ(Recorder().Count(Step(S::kPourWater)), 1);
    ASSERT_GE(RunUntil(Step(S::kWaterArrived), 3.0), 0.0);
    EXPECT_TRUE(Bit(S::kBitWaterDone));
    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(201));
    // Cleared so that the events seen below belong to the solving and not to the entering or the
    // fire's arrival.
    Recorder().Clear();
    EXPECT_NEAR(RunUntil(EVT_SKIP_DISABLE, 1.0), 0.3, 0.03);
    EXPECT_TRUE(Recorder().Saw(EVT_PUZZLE_MODE_OFF));
    EXPECT_TRUE(Recorder().Saw(EVT_HUD_IGNORE_RECT_ADD));
    // Both delays count from the water's arrival, and 0.3 s have been spent waiting for the skip
    // to go off, which leaves 1.85 s.
    EXPECT_NEAR(RunUntil(Step(S::kArrivalFaded), 3.0), 2.15 - 0.3, 0.05);
    EXPECT_FALSE(Enabled(S::kSpear));
    const double ready = RunUntilTrue([&] { return Enabled(S::kSpear); }, 2.0);
    EXPECT_NEAR(ready, 1.17, 0.03);
    // At 1.17 s of a 1.3 s fade the picture is still short of full alpha, so the spear can be
    // taken slightly before it has fully appeared; the 0.2 s run below covers the remaining 0.13
    // s.
    EXPECT_GT(Alpha(S::kBasinSpear), 0.5f);
    EXPECT_LT(Alpha(S::kBasinSpear), 1.0f);
    Run(0.2);
    EXPECT_FLOAT_EQ(Alpha(S::kBasinSpear), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(S::kBasinWater), 0.0f);
}

TEST_F(cScene56Test, TheSkipRunsTheFinaleAtOnceAndLeavesTheChannelBitsAlone)
{
    EnterScene();
    // Leaves a tile selected, so that the skip also has to drop a selection in progress.
    ClickTile(8, 1);
    Post(EVT_PUZZLE_SKIPPED);
    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_FALSE(Bit(S::kBitWaterDone));
    EXPECT_FALSE(Bit(S::kBitFireDone));
    EXPECT_EQ(m_scene.GetSelected(), std::make_pair(-1, -1));
    EXPECT_TRUE(Recorder().Saw(EVT_SKIP_DISABLE));
    EXPECT_TRUE(Recorder().Saw(Step(S::kArrivalFaded)));
    EXPECT_FALSE(Enabled(S::kFireBowlSpot));
    EXPECT_FALSE(Tile(8, 1)->IsEnabled());
    EXPECT_FALSE(Tile(0, 0)->IsEnabled());
    const double ready = RunUntilTrue([&] { return Enabled(S::kSpear); }, 2.0);
    EXPECT_NEAR(ready, 1.17, 0.03);
    Run(0.3);
    EXPECT_FLOAT_EQ(Alpha(S::kBasinSpear), 1.0f);
    // The skip does not rewrite the layout; the completed channels are laid on the next entry, as
    // the last test shows.
    EXPECT_EQ(Record().extrainfo, Wide(S::kInitialLayout));
}

// --- The spear and the way back ---

TEST_F(cScene56Test, TheSpearGoesToTheBagAndBackLeadsToSceneEight)
{
    // Must be listening before the spear is clicked, since it plays the HUD's part in answering
    // the collect event.
    cEventQueue::Instance().AddListener(&CollectAsTheHudDoes);
    EnterScene();
    Post(EVT_PUZZLE_SKIPPED);
    Run(1.5);
    ASSERT_TRUE(MapInterest8());
    Recorder().Clear();
    Click(kGroup, S::kSpear);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Part(S::kSpear));
    EXPECT_FALSE(MapInterest8());
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, 110076);
    EXPECT_FALSE(Enabled(S::kSpear));
    Run(0.2);
    EXPECT_FLOAT_EQ(Alpha(S::kBasinSpear), 0.0f);

    Post(EVT_BACK);
    // The back target announced earlier is itself the event awaited here; it follows the request
    // by 0.9 s.
    EXPECT_NEAR(RunUntil(110076, 2.0), 0.9, 0.03);

    // The next visit shows the solved board without the spear.
    LeaveScene();
    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(Enabled(S::kSpear));
    EXPECT_FLOAT_EQ(Alpha(S::kBasinSpear), 0.0f);
    EXPECT_FALSE(m_scene.IsInputAllowed());
    EXPECT_FALSE(Tile(8, 1)->IsEnabled());
    EXPECT_FALSE(Enabled(S::kWaterBowlSpot));
    EXPECT_FALSE(MapInterest8());
    // The order matters: the skip is offered first and withdrawn after it, so a solved visit ends
    // with it off.
    EXPECT_EQ(Recorder().Ids({EVT_SKIP_ENABLE, EVT_SKIP_DISABLE}), (std::vector<int>{EVT_SKIP_ENABLE, EVT_SKIP_DISABLE}));
}

TEST_F(cScene56Test, ASolvedVisitOffersTheSpearUntilItIsTaken)
{
    // Only the solved bit is set, with neither channel bit, as a skip would leave the record.
    Profile().Bit(56, S::kBitSolved);
    EnterScene();
    EXPECT_TRUE(Enabled(S::kSpear));
    EXPECT_FLOAT_EQ(Alpha(S::kBasinSpear), 1.0f);
    EXPECT_FALSE(Enabled(S::kFireBowlSpot));
    EXPECT_TRUE(MapInterest8());
    Recorder().Clear();
    Post(EVT_HINT_REQUEST);
    // The hint must point at the spear, given in screen pixels and compared in world units.
    const Vec2 p = pixelToWorld(513, 621);
    ExpectHintAnswer(Recorder(), HintAt(p.x, p.y));
}

TEST_F(cScene56Test, UnsolvedThereIsNoHintButTheParentsOwn)
{
    EnterScene();
    Recorder().Clear();
    Post(EVT_HINT_REQUEST);
    const sRecordedEvent* none = Recorder().Last(EVT_HINT_NONE_REDIRECT);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->param, 8);
}

// --- Glints ---

TEST_F(cScene56Test, TheBasinGlintsWaitInvisibleWhileTheBowlGlintsShine)
{
    EnterScene();
    float bowl = 0.0f;
    float bottom = 0.0f;
    // The alpha rises and falls with time, so the highest value over many frames is kept; a single
    // frame might catch a visible glint at its dark moment.
    for (int f = 0; f < 120; ++f) {
        Frame(kFrameStep);
        bowl = std::max(bowl, m_scene.GetSparkle(0).GetGlow()->GetAlpha());
        bottom = std::max(bottom, m_scene.GetSparkle(S::kBowlSparkles).GetGlow()->GetAlpha());
    }
    EXPECT_GT(bowl, 0.0f);
    EXPECT_FLOAT_EQ(bottom, 0.0f);
    EXPECT_EQ(m_scene.GetSparkle(0).GetGlow()->GetId(), 26);
    // The ids go in pairs from 26, glow first and master next: glint i has 26 + 2i and 27 + 2i, so
    // the glint with index 193 ends at 413.
    EXPECT_EQ(m_scene.GetSparkle(S::kSparkles - 1).GetMaster()->GetId(), 2 * 193 + 27);
}

TEST_F(cScene56Test, AGlintWhosePictureIsMissingStaysHidden)
{
    // Removed before entering, because the glints take their picture when the scene is built.
    std::filesystem::remove(Tree().Path() / "data/Scene56/fx1.png");
    EnterScene();
    Run(0.2);
    EXPECT_FALSE(m_scene.GetSparkle(0).GetGlow()->IsVisible());
}

// --- Tutorial ---

TEST_F(cScene56Test, TheTutorialStepShowsOnlyInTheTutorialModeAndAClickEndsIt)
{
    // The groups the tutorial works with do not belong to the scene, so the test adds them before
    // entering.
    for (int id : {kHudMainGroup, kHudPanelGroup, kTutorialPanelGroup})
        Gui().AddGroup(id);
    struct sCase {
        int difficulty;
        std::vector<int> bits;
        bool shows;
    };
    // The step needs difficulty 1 together with bits 0 and 2; another difficulty, a missing bit 2
    // or bit 12 already set each keep it away.
    const sCase cases[] = {
        {1, {0, 2}, true}, {0, {0, 2}, false}, {2, {0, 2}, false}, {1, {0}, false}, {1, {0, 2, 12}, false},
    };
    for (const sCase& c : cases) {
        // The first case ends with the done bit set; without this reset it would carry over and
        // hide the tutorial for the wrong reason.
        Profile().Get().tutbits = 0;
        Profile().Difficulty(c.difficulty);
        for (int bit : c.bits)
            setBit(Profile().Get().tutbits, bit, true);
        Recorder().Clear();
        EnterScene();
        Run(1.1);
        ASSERT_EQ(Recorder().Saw(EVT_TUTORIAL_SHOW), c.shows) << c.difficulty;
        if (c.shows) {
            EXPECT_EQ(Recorder().Last(EVT_TUTORIAL_SHOW)->data, &m_scene.GetTutorialRecord());
            const TutorialStepParams& step = m_scene.GetTutorialRecord();
            EXPECT_EQ(step.panelX, 550);
            EXPECT_EQ(step.marker1X, -250);
            // The mouse is held back from entering until the step shows, so at this point clicks
            // must be accepted again; otherwise the closing click could not be made.
            EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
            // Shown by hand so that the check after the click has a visible panel to find hidden.
            Gui().ShowGroup(kTutorialPanelGroup);
            Post(EVT_MOUSE_LEFT_UP);
            Run(0.05);
            EXPECT_TRUE(getBit(Profile().Get().tutbits, S::kTutorialDoneBit));
            EXPECT_FALSE(Gui().IsGroupShown(kTutorialPanelGroup));
        }
        // Holds for every case, so a visit without a tutorial does not leave the mouse blocked
        // either.
        EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
        LeaveScene();
    }
}

// --- Leaving ---

TEST_F(cScene56Test, ReleaseLeavesNothingOfTheScenePending)
{
    WithSounds();
    StoreLayout(kWaterOneSwapShort);
    Profile().Bit(56, S::kBitFireDone);
    EnterScene();
    Run(0.2);
    Swap(4, 4, 0, 8);
    // The board is left here with the finale's delayed steps still queued, which gives the release
    // something to cancel.
    ASSERT_GE(RunUntil(Step(S::kWaterArrived), 3.0), 0.0);
    ForeignCallback other;
    // Due in one second, after the scene is gone; it must survive because the release may cancel
    // only what belongs to the scene.
    other.Schedule(7, 1.0f);
    ClickTile(1, 0); // ignored: the board is done
    LeaveScene();
    Frame(kFrameStep); // cancelled events go at the next update
    EXPECT_TRUE(NothingOfTheScenePending());
    EXPECT_TRUE(cEventQueue::Instance().IsPending(EVT_CALLBACK)) << "another's callback lives on";
    EXPECT_EQ(Gui().FindGroup(kGroup), nullptr);
    EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 5);
    // Gives the sound engine time to unload, since the sounds are checked right after.
    RunWithSound(0.1);
    for (int id = 195; id <= 201; ++id)
        EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(id)) << id;
    Recorder().Clear();
    // Longer than both the foreign callback's second and the 2.15 s to the finale, so a step that
    // escaped cancelling would be recorded by now.
    Run(3.0);
    EXPECT_EQ(other.calls, 1);
    for (int k = 0; k < 26; ++k)
        EXPECT_EQ(Recorder().Count(Step(k)), 0) << k;

    // Leaving before the tutorial's step shows gives the mouse back.
    for (int id : {kHudMainGroup, kHudPanelGroup, kTutorialPanelGroup})
        Gui().AddGroup(id);
    Profile().Difficulty(1).TutBits({0, 2});
    EnterScene();
    // With a tutorial due, the mouse is blocked from the moment of entering; leaving at 0.5 s,
    // before the step shows, must lift the block itself.
    EXPECT_FALSE(Gui().IsPointInInputRects(0.0f, 0.0f));
    Run(0.5);
    LeaveScene();
    Frame(kFrameStep);
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
    EXPECT_TRUE(NothingOfTheScenePending());
}

// A skip one frame into a pour ends the pour: nothing recedes into the solved board, a complete
// channel arrives at no second finale, the channel bits stay as they were and the spear is offered
// once.
TEST_F(cScene56Test, ASkipDuringAPourEndsItAndTheSolvedBoardTakesNoMove)
{
    struct sCase {
        const char* name;
        std::u16string layout;
        int bowl; // clicked to pour; -1: the stored layout pours at once
    };
    const sCase cases[] = {
        {"an incomplete water channel", S::kInitialLayout, S::kWaterBowlSpot},
        {"a complete fire channel", kFireDone, -1},
    };
    for (const sCase& c : cases) {
        StoreLayout(c.layout);
        EnterScene();
        if (c.bowl >= 0)
            Click(kGroup, c.bowl);
        // Confirms that the pour is under way; without it the case would test an ordinary skip.
        ASSERT_FALSE(m_scene.IsInputAllowed()) << c.name << ": pouring";
        Frame(kFrameStep);
        Post(EVT_PUZZLE_SKIPPED);
        // Covers the rest of either pour and the whole fade of the spear, so a leftover arrival
        // would have had time to start a second finale.
        Run(6.0);
        EXPECT_EQ(Recorder().Count(Step(S::kSpearReady)), 1) << c.name;
        EXPECT_TRUE(Enabled(S::kSpear)) << c.name;
        EXPECT_FALSE(Bit(S::kBitFireDone)) << c.name;
        EXPECT_FALSE(Bit(S::kBitWaterDone)) << c.name;
        EXPECT_FALSE(m_scene.IsInputAllowed()) << c.name;
        EXPECT_FALSE(Enabled(S::kWaterBowlSpot)) << c.name;
        EXPECT_FALSE(Enabled(S::kFireBowlSpot)) << c.name;
        EXPECT_FALSE(Tile(8, 1)->IsEnabled()) << c.name;
        EXPECT_FALSE(Tile(0, 0)->IsEnabled()) << c.name;
        EXPECT_FLOAT_EQ(Alpha(S::kFirePouring), 0.0f) << c.name;
        EXPECT_FLOAT_EQ(Alpha(S::kWaterPouring), 0.0f) << c.name;
        LeaveScene();
        // The cases share one record; a solved bit left by the first would make the second enter a
        // finished board with nothing to pour.
        for (int bit : {S::kBitSolved, S::kBitFireDone, S::kBitWaterDone})
            Record().SetBit(bit, false);
        Recorder().Clear();
    }
}

} // namespace

// --- Leaving and entering judge the channels ---

// The swap that completes the water channel solves once the water has run to the basin: a leave
// during the swap, before its pour or during it solves the board there with the swap kept, and
// the next visit offers the spear with no tile or bowl taking a click.
TEST_F(cScene56Test, ALeaveBetweenTheSolvingSwapAndTheWatersArrivalSolves)
{
    // The wait runs after both clicks of the solving swap and decides how far the move has come
    // when the scene is left.
    struct sMoment {
        const char* name;
        std::function<void()> wait;
    };
    const sMoment moments[] = {
        {"a frame into the swap", [this] { Frame(kFrameStep); }},
        {"the swap's end", [this] { ASSERT_GE(RunUntil(Step(S::kMoveDone), 1.0), 0.0); }},
        {"the pour", [this] {
             ASSERT_GE(RunUntil(Step(S::kPourWater), 1.0), 0.0);
             // At 0.1 s for the first cell and 0.06 s for each further one, about four of the
             // channel's 27 cells are filled, so the water is well short of the basin.
             Run(0.3);
         }},
    };
    for (const sMoment& m : moments) {
        SCOPED_TRACE(m.name);
        Record().bits = 0;
        StoreLayout(kWaterOneSwapShort);
        EnterScene();
        // The stored fire channel pours on entering and keeps the board closed; the solving clicks
        // would be ignored before it has finished.
        ASSERT_GE(RunUntil(Step(S::kArrivalFaded), 6.0), 0.0);
        Frame(kFrameStep);
        ClickTile(4, 4);
        ClickTile(0, 8);
        m.wait();
        // Shows that the solved bit found below is set by leaving and not by the play before it.
        ASSERT_FALSE(Bit(S::kBitSolved)) << "not yet judged";
        LeaveScene();
        EXPECT_TRUE(Bit(S::kBitSolved));
        EXPECT_EQ(Record().extrainfo, Wide(kBothDone));
        EnterScene();
        Frame(kFrameStep);
        EXPECT_TRUE(Enabled(S::kSpear));
        // The helper returns how many presses it tried; a count above zero keeps the check from
        // passing with nothing pressed.
        EXPECT_GT(ExpectNoBoardPress(m_scene.PuzzleLifecycle()), 0u);
        LeaveScene();
    }
}

// A record that keeps both channels complete with the bit clear enters solved, with nothing
// poured again; one solved by a skip over the first layout enters with both channels laid.
TEST_F(cScene56Test, EnteringJudgesTheKeptLayout)
{
    StoreLayout(kBothDone);
    EnterScene();
    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_EQ(Recorder().Count(Step(S::kPourFire)) + Recorder().Count(Step(S::kPourWater)), 0);
    LeaveScene();

    // Written directly to the record: solved, neither channel bit set and the first layout still
    // stored, which is the state a skip leaves. Entering replaces the text, so the layout and the
    // solved bit agree afterwards.
    Record().bits = 1 << S::kBitSolved;
    StoreLayout(S::kInitialLayout);
    EnterScene();
    EXPECT_TRUE(m_scene.PuzzleLifecycle().IsLayoutSolved());
    EXPECT_EQ(Record().extrainfo, Wide(kBothDone));
}
