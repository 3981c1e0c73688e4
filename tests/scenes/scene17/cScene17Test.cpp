/*
 * Drives scene 17 with posted events, clicks and simulated frames, and checks the hall, its
 * crystal close-ups, the chamber, dialogue 2017 and the hints. A test seeds the profile and the
 * record first and enters the scene afterwards, because the scene builds its state from them on
 * entry. Results are read from windows, running actions, sounds, record bits and the recorder's
 * events. Quake values take a path of their own: a queue listener copies them into a static that
 * starts empty for each test. Several tests leave and enter again to show what the record alone
 * restores.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/actions/CPlay.h"
#include "game/framework/actions/iDialoguePlayer.h"
#include "game/framework/dialogs/cNPCDialogsAdapter.h"
#include "game/framework/gameobjects/cSOGameObject.h"
#include "game/framework/sceneCoords.h"
#include "game/framework/sceneobjects/CSOVideo.h"
#include "game/framework/sceneobjects/cSOEarthQuake.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/sceneLeaveSteps.h"
#include "game/scenes/scene17/cScene17.h"
#include "game/state/cSceneRecord.h"
#include "game/state/cSceneTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kScene = 17;
constexpr int kGuid = cScene17::kGuid;
constexpr int kChamber = cScene17::kChamberGroup;
constexpr int kCrown = cScene17::kCrown;
constexpr int kRivet = cScene17::kRivetPart;
// Object ids of the crystals. The order test puts them into different close-ups, so no crystal
// belongs to one particular socket.
constexpr std::array<int, 4> kCrystals = {500107, 500108, 500109, 500110};

// The crystal close-ups in the order of their opening events 16027-16030: group, hotspot,
// bit, video object.
struct sCloseUp {
    int group;
    // Click target inside the group. It is disabled once the close-up's crystal is set.
    int hotspot;
    // Bit in scene 17's record which says that this close-up holds its crystal.
    int bit;
    int video;
};
// The index is also the offset from event 16027 and the number passed to GetZoomer. The bits do
// not follow that order: index 2 sets bit 3 and index 3 sets bit 2, so seeding bits 0 and 2 means
// groups 17000 and 17300.
constexpr sCloseUp kCloseUps[] = {
    {17000, 181, 0, 198},
    {17100, 182, 1, 199},
    {17200, 183, 3, 200},
    {17300, 184, 2, 201},
};

// The last EVT_EARTHQUAKE's values, copied as it was dispatched.
std::optional<sEarthQuakeParams>& LastQuake()
{
    // A function-local static lets a plain listener function and the tests share one value. Empty
    // means that no quake was dispatched since the last reset.
    static std::optional<sEarthQuakeParams> quake;
    return quake;
}
// Keeps a copy and not the pointer, since tests read the values long after the dispatch and must
// not depend on the sender's struct still being there.
void RecordQuake(int eventId, void* data, int)
{
    if (eventId == EVT_EARTHQUAKE && data)
        LastQuake() = *static_cast<const sEarthQuakeParams*>(data);
}

// Fixture for all tests of scene 17. Its helpers work on the entered scene, apart from
// ExpectNothingPending, which is meant for the time after LeaveScene.
class cScene17Test : public DataDrivenSceneTest<cScene17> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene17>::SetUp();
        InstallGameParts(kGameObjects | kVideos | kDialogues);
        // Emptied before the listener is added, so a quake from an earlier test cannot satisfy
        // has_value() in this one.
        LastQuake().reset();
        cEventQueue::Instance().AddListener(&RecordQuake);
        // A fatal failure in SetUp makes gtest skip the test body, so missing scene files show up
        // once here and not as a row of failed window lookups.
        ASSERT_GT(WriteSceneFiles(), 0);
    }
    void TearDown() override
    {
        // The base winds down first, so a quake dispatched during that is wiped by the reset as
        // well.
        DataDrivenSceneTest<cScene17>::TearDown();
        LastQuake().reset();
    }

    // Shifts bit n of the mask to the lowest place and tests it. Interests can be clear again
    // later: 5 is set in a fresh hall and clear once the board is solved.
    bool Interest(int n) { return (Record().map_sceneDiscoveredInterests >> n) & 1; }
    cSpriteRenderEngine& Batch() { return *Gui().GetSpriteBatch(); }
    // The kit's check, and the same cursor while an object is dragged over it.
    void ExpectSpot(int group, int id, int click, int cursor)
    {
        // The qualified name is needed because this method hides the base one; a plain call would
        // recurse without end.
        DataDrivenSceneTest<cScene17>::ExpectSpot(group, id, click, cursor);
        // A window that is not found skips the drag check, so null is not dereferenced.
        if (iGUIComponent* c = Find(group, id)) {
            EXPECT_EQ(c->GetDragOverEvent(0.0f, 0.0f), cursor) << id;
        }
    }
    // Takes x and y in scene pixels and converts them with ToScenePoint, because GetPosition
    // reports converted coordinates.
    void ExpectTopLeftAt(int group, int id, int x, int y)
    {
        iGUIComponent* c = Find(group, id);
        // This assert leaves only the helper; the calling test goes on with its next line.
        ASSERT_NE(c, nullptr) << id;
        const Vec2 at = ToScenePoint(x, y);
        EXPECT_FLOAT_EQ(c->GetPosition()->x, at.x) << id;
        EXPECT_FLOAT_EQ(c->GetPosition()->y, at.y) << id;
    }
    // Opens close-up k by its hall event and sets the crystal in it, as the HUD would see it
    // used.
    void SetCrystal(int k, int crystal)
    {
        // With k = 2 this posts 16029, and the click below lands on hotspot 183 in group 17200.
        Post(16027 + k);
        // The crystal has to be in the hand before the click, since the scene's answer depends on
        // the held object.
        Profile().Held(crystal);
        Click(kCloseUps[k].group, kCloseUps[k].hotspot);
        // Held(-1) empties the hand and Used marks the crystal as spent, so the next round starts
        // with nothing held.
        Profile().Held(-1).Used(crystal);
    }
    // Nothing of the visit waits in the queue (cancelled events go at the queue's next update).
    void ExpectNothingPending()
    {
        Frame(kFrameStep);
        cEventQueue& queue = cEventQueue::Instance();
        // Covers the scene's own event numbers, among them the close-up openers 16027-16030 and
        // the chamber's 16031, 16035 and 16036.
        for (int id = 16014; id <= 16039; ++id)
            EXPECT_FALSE(queue.IsPending(id)) << id;
        EXPECT_FALSE(queue.IsPending(cScene17::kBoardReadyEvent));
        for (int k = 0; k < 1000; ++k)
            EXPECT_FALSE(queue.IsPending(Step(k))) << k;
        // The hall, the four close-ups and the chamber must all be gone from the GUI, not just
        // hidden.
        for (int group : {kGuid, 17000, 17100, 17200, 17300, kChamber})
            EXPECT_EQ(Gui().FindGroup(group), nullptr) << group;
        EXPECT_FALSE(Actions::ActionList::Exists());
        // The sprite batch outlives the scene, so an offset left in it by a quake would shift
        // whatever is drawn next.
        EXPECT_TRUE(sceneLeave::IsNeutral(Batch()));
    }
};

// --- The four crystals, in any order and any close-up ---

struct sOrder {
    // Indices into kCloseUps, in the order in which the close-ups are filled.
    std::array<int, 4> closeUps;
    // Entry i is the object put into close-up closeUps[i].
    std::array<int, 4> crystals;
};

class cScene17OrderTest : public cScene17Test, public ::testing::WithParamInterface<sOrder> {};

// Fills the sockets one at a time and checks after each that the way to the board is still shut,
// then that the fourth crystal opens it, whatever the order.
TEST_P(cScene17OrderTest, TheBoardOpensOnlyWithAllFourCrystalsSet)
{
    const sOrder& order = GetParam();
    OpenSound();
    for (int id : kCrystals)
        Profile().Found(id);
    EnterScene();
    EXPECT_FALSE(Find(kGuid, 154)->IsEnabled());
    EXPECT_TRUE(Interest(5));

    // For the row starting with close-up 2 and crystal 500110, the first round opens 16029, fills
    // group 17200 and must set bit 3.
    for (int i = 0; i < 4; ++i) {
        SetCrystal(order.closeUps[i], order.crystals[i]);
        EXPECT_TRUE(Bit(kCloseUps[order.closeUps[i]].bit));
        // With one, two or three crystals set, nothing of the finished state may show: 154 stays
        // off, interest 10 and action 114 are absent, and 186 still answers.
        if (i < 3) {
            EXPECT_FALSE(Find(kGuid, 154)->IsEnabled()) << "after " << i + 1 << " crystals";
            EXPECT_FALSE(Interest(10));
            EXPECT_FALSE(m_scene.IsActionRunning(114));
            EXPECT_TRUE(Find(kGuid, 186)->IsEnabled());
        }
    }
    ExpectSpot(kGuid, 154, SceneNumberToTravelEvent(64), EVT_CURSOR_ZOOM);
    // The literal pins the encoding itself. The check above uses the same function on the expected
    // side and would not notice a changed formula.
    EXPECT_EQ(SceneNumberToTravelEvent(64), 1191820);
    EXPECT_TRUE(Interest(10));
    EXPECT_TRUE(m_scene.IsActionRunning(114));
    // With the board open, 186 and 187 and the four openers 155-158 no longer answer.
    EXPECT_FALSE(Find(kGuid, 186)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, 187)->IsEnabled());
    for (int id : {155, 156, 157, 158})
        EXPECT_FALSE(Find(kGuid, id)->IsEnabled()) << id;

    // The board's sound 2.5 s after the last crystal.
    cSoundEngine::Instance().StopSfx(295, 0.0f);
    // 2.4 s lies just before the due time and the further 0.2 s reaches 2.6 s, so the delay is
    // bracketed without depending on exact frames. Sound 295 was stopped first so that an earlier
    // start cannot be taken for this one.
    Run(2.4);
    EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(295));
    Run(0.2);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(295));

    // However often the hall refreshes, one sparkle window for the way to the board.
    for (int i = 0; i < 10; ++i)
        m_scene.RefreshLocation();
    // The marker's id is 5000 plus the hotspot's, here 154. A refresh that added a marker without
    // looking for the present one would give eleven or so.
    EXPECT_EQ(CountInGroup(kGuid, 5154), 1);
}

// The first row fills the close-ups forwards and the second backwards with the same crystal
// sequence; the last two mix both lists.
INSTANTIATE_TEST_SUITE_P(Orders, cScene17OrderTest,
                         ::testing::Values(sOrder{{0, 1, 2, 3}, {500107, 500108, 500109, 500110}},
                                           sOrder{{3, 2, 1, 0}, {500107, 500108, 500109, 500110}},
                                           sOrder{{2, 0, 3, 1}, {500110, 500108, 500107, 500109}},
                                           sOrder{{1, 3, 0, 2}, {500109, 500110, 500108, 500107}}),
                         [](const ::testing::TestParamInfo<sOrder>& info) {
                             // gtest needs distinct names of letters and digits. The close-up
                             // order alone is distinct here: {3, 2, 1, 0} becomes CloseUps4321.
                             std::string name = "CloseUps";
                             for (int k : info.param.closeUps)
                                 name += std::to_string(k + 1);
                             return name;
                         });

// --- A crystal in close-up 17000 and the quake ---

TEST_F(cScene17Test, ACrystalInTheFirstCloseUpSetsItAndShakesTheHall)
{
    OpenSound();
    Profile().Found(500109);
    EnterScene();
    Post(16027);
    ASSERT_TRUE(m_scene.GetZoomer(0)->IsOpen());
    ExpectSpot(17000, 181, 16019, EVT_CURSOR_GEARS);

    Profile().Held(500109);
    // Cleared after the close-up has opened, so the counts below belong to the click alone.
    Recorder().Clear();
    Click(17000, 181);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(294));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_TRUE(Bit(0));
    // The number follows the record bit: 1001 goes with bit 0, and the second-visit test finds
    // 1003 for bit 2.
    EXPECT_TRUE(m_scene.IsActionRunning(1001));
    EXPECT_TRUE(m_scene.IsActionRunning(104));
    EXPECT_FALSE(Find(17000, 181)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, 155)->IsEnabled()) << "the hall refreshed";
    EXPECT_FALSE(Interest(0));
    cGUIMenu* closeUp = Gui().FindGroup(17000);
    ASSERT_NE(closeUp, nullptr);
    // Without this guard an empty group would pass the loop below with nothing checked.
    ASSERT_GT(closeUp->GetComponentCount(), 3);
    // Layer 2 lies inside the quake's range of layers 1 to 2, so the open close-up shakes together
    // with the hall.
    for (int i = 0; i < closeUp->GetComponentCount(); ++i)
        EXPECT_EQ(closeUp->GetComponentAt(i)->GetLayer(), 2) << closeUp->GetComponentAt(i)->GetId();

    // Fatal, because reading through an empty optional below would be undefined behaviour.
    ASSERT_TRUE(LastQuake().has_value());
    EXPECT_FLOAT_EQ(LastQuake()->duration, 5.0f);
    EXPECT_FLOAT_EQ(LastQuake()->amplitude, 20.0f);
    EXPECT_FLOAT_EQ(LastQuake()->frequency, 3.5f);
    EXPECT_EQ(LastQuake()->firstLayer, 1);
    EXPECT_EQ(LastQuake()->lastLayer, 2);

    // Layers 1-2 move while it runs, and stand still at zoom 1 once it is over.
    float largest = 0.0f;
    // 4.9 s stays inside the quake's 5 s. The largest offset is collected over all frames because
    // a swinging value may be zero in a single one.
    for (double t = 0.0; t < 4.9; t += kFrameStep) {
        Frame(kFrameStep);
        EXPECT_EQ(Batch().GetLayerTransformFirst(), 1);
        EXPECT_EQ(Batch().GetLayerTransformLast(), 2);
        largest = std::max(largest, std::fabs(Batch().GetLayerTransformOffset().x));
    }
    EXPECT_GT(largest, 0.0f);
    // Brings the total to about 5.2 s, just past the quake's end.
    Run(0.3);
    EXPECT_FLOAT_EQ(Batch().GetLayerTransformZoom(), 1.0f);
    EXPECT_FLOAT_EQ(Batch().GetLayerTransformOffset().x, 0.0f);
    EXPECT_FLOAT_EQ(Batch().GetLayerTransformOffset().y, 0.0f);
}

// Leaves while both a quake and the delayed board event are under way, the two things that could
// outlast the scene.
TEST_F(cScene17Test, LeavingMidQuakeLeavesTheLayersNeutralAndNothingPending)
{
    OpenSound();
    for (int id : kCrystals)
        Profile().Found(id);
    // Bits 0, 1 and 3 are groups 17000, 17100 and 17200. Only 17300 is left, so the one crystal
    // set below is also the last and starts both the quake and the board's delay.
    Profile().Bit(kScene, 0).Bit(kScene, 1).Bit(kScene, 3);
    EnterScene();
    SetCrystal(3, 500110);
    ASSERT_TRUE(cEventQueue::Instance().IsPending(cScene17::kBoardReadyEvent));
    // 1.5 s is short of the board's 2.5 s and of the quake's 5 s, so neither has ended by itself
    // when the scene is left.
    Run(1.5);
    ASSERT_FALSE(sceneLeave::IsNeutral(Batch())) << "the quake runs";
    LeaveScene();
    ExpectNothingPending();
    Recorder().Clear();
    // Reaches 4.5 s after the last crystal, well past the moment at which the board event would
    // have come.
    Run(3.0);
    EXPECT_EQ(Recorder().Count(cScene17::kBoardReadyEvent), 0);
    EXPECT_TRUE(sceneLeave::IsNeutral(Batch()));
}

// Separates the two refusals: an empty hand gets a text, while a wrong object gets no reaction and
// leaves the hotspot ready for a later crystal.
TEST_F(cScene17Test, AnEmptyHandHearsHint0AndAnotherObjectDoesNothing)
{
    EnterScene();
    Post(16029);
    Recorder().Clear();
    Click(17200, 183);
    EXPECT_EQ(LastText(), L"A crystal would fit in this socket.");
    EXPECT_FALSE(Bit(3));

    // 500001 is not among kCrystals. It is marked found as well as held, so that its kind is the
    // only reason for the refusal.
    Profile().Found(500001).Held(500001);
    Recorder().Clear();
    Click(17200, 183);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
    EXPECT_FALSE(Bit(3));
    EXPECT_FALSE(LastQuake().has_value());
    EXPECT_TRUE(Find(17200, 183)->IsEnabled());
}

TEST_F(cScene17Test, ClosingACloseUpStopsItsVideoOnlyWithItsCrystalSet)
{
    EnterScene();
    Post(16028);
    ASSERT_TRUE(m_scene.GetZoomer(1)->IsOpen());
    Recorder().Clear();
    Post(EVT_ZOOM_CLOSE);
    EXPECT_FALSE(m_scene.GetZoomer(1)->IsOpen());
    EXPECT_EQ(Recorder().Count(EVT_SOVIDEO_STOP), 0);

    // The bit is written straight into the record, without click or quake; the close-up picks it
    // up when it is opened next.
    Record().SetBit(1, true);
    Post(16028);
    EXPECT_FALSE(Find(17100, 182)->IsEnabled());
    Recorder().Clear();
    Post(EVT_ZOOM_CLOSE);
    ASSERT_EQ(Recorder().Count(EVT_SOVIDEO_STOP), 1);
    // 199 is the video listed for group 17100 in kCloseUps.
    EXPECT_EQ(Recorder().Last(EVT_SOVIDEO_STOP)->param, 199);

    // A close while no crystal close-up is open stops nothing.
    Recorder().Clear();
    Post(EVT_ZOOM_CLOSE);
    EXPECT_EQ(Recorder().Count(EVT_SOVIDEO_STOP), 0);
}

// --- The board solved in scene 64 ---

TEST_F(cScene17Test, TheBoardSolvedOpensTheChamberOnTheFirstRefreshOnly)
{
    OpenSound();
    for (int id : kCrystals)
        Profile().Found(id).Used(id);
    // Bit 4 of scene 64 says that the board is solved, while scene 17's own bit 4 is still clear.
    // That pairing is what makes the opening play on this entry.
    Profile().Bit(kScene, 0).Bit(kScene, 1).Bit(kScene, 2).Bit(kScene, 3).Bit(64, 4);
    EnterScene();
    // The scene sets its own bit 4 as it starts the opening. With this bit in the record, the
    // second visit below plays neither action 103 nor sound 296.
    EXPECT_TRUE(Bit(4));
    EXPECT_TRUE(m_scene.IsActionRunning(103));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(296));
    EXPECT_FALSE(Interest(5));
    EXPECT_FALSE(Interest(10));
    ExpectTopLeftAt(kGuid, 117, 594, 186);
    for (int id : {148, 149, 150, 151, 152, 153, 205, 206})
        EXPECT_FALSE(Find(kGuid, id)->IsVisible()) << id;
    for (int id : {154, 185, 186, 187, 155, 156, 157, 158})
        EXPECT_FALSE(Find(kGuid, id)->IsEnabled()) << id;

    // The chamber's action asks for the refresh that opens it.
    Run(2.5);
    // These are the resting places after the opening; the second visit must put the same windows
    // there without playing it.
    ExpectTopLeftAt(kGuid, 111, 256, 58);
    ExpectTopLeftAt(kGuid, 188, 285, 159);
    ExpectSpot(kGuid, 189, 16031, EVT_CURSOR_ZOOM);
    EXPECT_TRUE(Interest(4));
    LeaveScene();

    // A second visit restored from the record: placed, never played again.
    cSoundEngine::Instance().StopSfx(296, 0.0f);
    EnterScene();
    EXPECT_FALSE(m_scene.IsActionRunning(103));
    EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(296));
    ExpectTopLeftAt(kGuid, 111, 256, 58);
    ExpectTopLeftAt(kGuid, 188, 285, 159);
    ExpectSpot(kGuid, 189, 16031, EVT_CURSOR_ZOOM);
    // One marker for 189 (5000 + 189), and still one after another refresh.
    EXPECT_EQ(CountInGroup(kGuid, 5189), 1);
    m_scene.RefreshLocation();
    EXPECT_FALSE(m_scene.IsActionRunning(103));
    EXPECT_EQ(CountInGroup(kGuid, 5189), 1);
}

TEST_F(cScene17Test, TheChamberGivesTheCrownAndTheRivetPartThenStaysShut)
{
    // Scene 17's bit 4 is seeded too, so the opening counts as played and the chamber can be
    // entered at once.
    Profile().Bit(kScene, 0).Bit(kScene, 1).Bit(kScene, 2).Bit(kScene, 3).Bit(kScene, 4).Bit(64, 4);
    EnterScene();
    Post(16031);
    ASSERT_TRUE(m_scene.GetKing()->IsOpen());
    ExpectSpot(kChamber, 196, 16035, EVT_CURSOR_HAND);
    ExpectSpot(kChamber, 197, 16036, EVT_CURSOR_HAND);

    Click(kChamber, 196);
    // The event carries the window, and the window's id is the object's id, so finding kCrown in
    // the chamber gives the expected pointer.
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Find(kChamber, kCrown));
    EXPECT_TRUE(Bit(5));
    // The test marks the object as found itself; the chamber's answer to EVT_BACK depends on what
    // is still to be taken.
    Profile().Found(kCrown);
    // Stands for the return from the object's reward. The chamber closes on it only when both
    // objects are found, so this first one leaves it open.
    Post(EVT_BACK);
    EXPECT_TRUE(m_scene.GetKing()->IsOpen()) << "the rivet part is still there";

    Click(kChamber, 197);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Find(kChamber, kRivet));
    Profile().Found(kRivet);
    Recorder().Clear();
    Post(EVT_BACK);
    EXPECT_GE(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    EXPECT_FALSE(m_scene.GetKing()->IsOpen());
    EXPECT_FALSE(Find(kGuid, 189)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, 188)->IsVisible());
    EXPECT_FALSE(Interest(4));
    LeaveScene();

    EnterScene();
    EXPECT_FALSE(Find(kGuid, 189)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, 188)->IsVisible());
    // Posted directly because 189 is disabled and could not be clicked. Even when opened this way,
    // the chamber offers nothing a second time.
    Post(16031);
    EXPECT_FALSE(Find(kChamber, 196)->IsEnabled());
    EXPECT_FALSE(Find(kChamber, 195)->IsVisible());
    EXPECT_FALSE(Find(kChamber, 197)->IsEnabled());
    EXPECT_FALSE(Find(kChamber, 193)->IsVisible());
}

// --- Dialogue 2017 and its chime ---

TEST_F(cScene17Test, TheChimeFollowsDialogue2017sVideo)
{
    OpenSound();
    // Added before the entry, since the scene starts the dialogue's action as it is entered.
    Dialogues().Add(2017);
    EnterScene();
    ASSERT_TRUE(m_scene.IsActionRunning(2017));
    ASSERT_TRUE(m_scene.TimesTheChime());
    // The chime is timed by the video's own clock, so the test moves that clock through the
    // binding and needs no real playback.
    const cNPCDialogBinding* binding = cNPCDialogs::Instance().FindBinding(2017);
    ASSERT_NE(binding, nullptr);
    ASSERT_NE(binding->video, nullptr);
    cSoundEngine& sound = cSoundEngine::Instance();

    // Both values are too early. Exactly 3.0 is still outside, so the chime needs a time greater
    // than 3.
    for (float t : {2.9f, 3.0f}) {
        Videos().SetTime(binding->video, t);
        Frame(kFrameStep);
        EXPECT_FALSE(sound.IsSfxPlaying(cScene17::kDialogueChime)) << t;
    }
    Videos().SetTime(binding->video, 3.5f);
    Frame(kFrameStep);
    EXPECT_TRUE(sound.IsSfxPlaying(cScene17::kDialogueChime));
    // The time is moved on before the sound is stopped. In the other order a frame at 3.5 could
    // start the chime again and hide what happens at 4.0.
    Videos().SetTime(binding->video, 4.0f);
    sound.StopSfx(cScene17::kDialogueChime, 0.0f);
    Frame(kFrameStep);
    EXPECT_FALSE(sound.IsSfxPlaying(cScene17::kDialogueChime));
    // Makes sure there is a playing dialogue for LeaveScene to end.
    ASSERT_TRUE(Dialogues().IsPlaying(2017));
    LeaveScene();
    EXPECT_FALSE(Dialogues().IsPlaying(2017)) << "leaving ends the dialogue with its video";

    // The dialogue is over for good: a later visit times nothing.
    EXPECT_TRUE(Bit(6));
    EnterScene();
    EXPECT_FALSE(m_scene.IsActionRunning(2017));
    EXPECT_FALSE(m_scene.TimesTheChime());
}

// Moves the video within the chime's second and shows that later frames there do not start the
// sound anew.
TEST_F(cScene17Test, TheChimePlaysOnceWhileTheVideoLingersInItsSecond)
{
    OpenSound();
    Dialogues().Add(2017);
    EnterScene();
    const cNPCDialogBinding* binding = cNPCDialogs::Instance().FindBinding(2017);
    ASSERT_NE(binding, nullptr);
    ASSERT_NE(binding->video, nullptr);
    Videos().SetTime(binding->video, 3.5f);
    Frame(kFrameStep);
    cSoundEngine& sound = cSoundEngine::Instance();
    ASSERT_TRUE(sound.IsSfxPlaying(cScene17::kDialogueChime));
    // Still in its second: the chime goes on, it is not started again.
    const int before = Recorder().Count(EVT_SCENE_SOUND_STOPPED);
    // Both times stay below 4.0. A chime that ended and began again between checks would still
    // read as playing, so the count of stop events is compared afterwards too.
    for (float t : {3.6f, 3.9f}) {
        Videos().SetTime(binding->video, t);
        RunWithSound(0.2);
        EXPECT_TRUE(sound.IsSfxPlaying(cScene17::kDialogueChime)) << t;
    }
    EXPECT_EQ(Recorder().Count(EVT_SCENE_SOUND_STOPPED), before);
}

// --- Hints ---

TEST_F(cScene17Test, HintsFollowTheCrystalsTheBoardAndTheChamber)
{
    // One crystal in the bag and no socket filled: the hint points into the hall.
    Profile().Found(500108);
    EnterScene();
    AskHint();
    ExpectHintAtScenePoint(515, 519);

    // Close-up 17300 in front, its crystal missing, a crystal in the bag.
    Gui().ShowGroup(17300, false, false);
    AskHint();
    ExpectHintAtScenePoint(634, 410);
    Gui().HideGroup(17300);

    // Every crystal used, the board unsolved.
    for (int id : kCrystals)
        Profile().Found(id).Used(id);
    for (int bit : {0, 1, 2, 3})
        Record().SetBit(bit, true);
    AskHint();
    ExpectHintAtScenePoint(810, 484);

    // The board solved: the chamber until both its objects are taken, then nothing.
    Record(64).SetBit(4, true);
    // Only scene 64's record changes here, with no refresh in between, so the hint reads that
    // record when it is asked for.
    AskHint();
    ExpectHintAtScenePoint(315, 202);
    // The front group decides the answer. With the chamber shown, the hint points at an object
    // inside it, the crown before the rivet part; from the hall it points at the way in.
    Gui().ShowGroup(kChamber, false, false);
    AskHint();
    ExpectHintAtScenePoint(632, 108);
    Profile().Found(kCrown);
    AskHint();
    ExpectHintAtScenePoint(739, 465);
    Gui().HideGroup(kChamber);
    AskHint();
    ExpectHintAtScenePoint(315, 202);
    Profile().Found(kRivet);
    AskHint();
    ExpectHintAnswer(Recorder(), NoHint(kScene));
}

// An empty socket alone gives no hint: without a crystal to put there, the answer is the scene's
// NoHint.
TEST_F(cScene17Test, NoCrystalInTheBagLeavesTheCloseUpWithoutAHint)
{
    EnterScene();
    Gui().ShowGroup(17000, false, false);
    AskHint();
    ExpectHintAnswer(Recorder(), NoHint(kScene));
    Gui().HideGroup(17000);
}

// --- The hall's other spots and figures ---

TEST_F(cScene17Test, TheRunesTheBoardTextAndTheFiguresComeBackFromTheRecord)
{
    EnterScene();
    ExpectSpot(kGuid, 185, 16032, EVT_CURSOR_ZOOM);
    ExpectSpot(kGuid, 186, 16033, EVT_CURSOR_ZOOM);
    ExpectSpot(kGuid, 187, 16034, EVT_CURSOR_ZOOM);
    Click(kGuid, 185);
    EXPECT_EQ(LastText(), L"The chess board waits for its four crystals.");
    Click(kGuid, 187);
    EXPECT_EQ(LastText(), L"Old runes. They speak of a king beneath the board.");
    Click(kGuid, 186);
    // The click on 186 also marks the four close-up openers, with one marker each, numbered 5155
    // to 5158.
    EXPECT_TRUE(m_scene.IsActionRunning(2019));
    for (int id : {155, 156, 157, 158})
        EXPECT_EQ(CountInGroup(kGuid, 5000 + id), 1) << id;

    EXPECT_TRUE(Find(kGuid, 211)->IsVisible());
    EXPECT_TRUE(Find(kGuid, 212)->IsVisible());
    EXPECT_FALSE(Find(kGuid, 213)->IsVisible());
    // Only 212 is taken on this visit. 211 is left on purpose so that the second visit can show
    // one gone and one still there.
    Click(kGuid, 212);
    EXPECT_TRUE(Bit(14));
    EXPECT_FALSE(Find(kGuid, 212)->IsVisible());
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->window, Find(kGuid, 212));
    EXPECT_EQ(found->Payload<CollectibleFound>()->texture, FindTexture(L"data/Scene17/2_f.png"));
    EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 40);

    // The hidden figure's script makes a press on it the scene's 16015.
    iGUIComponent* hidden = Find(kGuid, 214);
    ASSERT_NE(hidden, nullptr);
    ASSERT_EQ(hidden->GetPressEvent(0.0f, 0.0f), 16015);
    EXPECT_EQ(hidden->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_HAND);
    ASSERT_TRUE(m_scene.IsActionRunning(200));
    // Posted with the window and its own tag, the data that a press on it would carry.
    Post(16015, hidden, hidden->GetEventTag());
    EXPECT_TRUE(Bit(7));
    // Action 200 belongs to the figure still being hidden and must end once it is found.
    EXPECT_FALSE(m_scene.IsActionRunning(200));
    EXPECT_EQ(Recorder().Last(EVT_COLLECTIBLE_FOUND)->Payload<CollectibleFound>()->window, hidden);
    EXPECT_EQ(Recorder().Last(EVT_COLLECTIBLE_FOUND)->Payload<CollectibleFound>()->texture,
              FindTexture(L"data/Scene17/zodod1b.png"));
    LeaveScene();

    // A second visit restored from the record.
    EnterScene();
    EXPECT_FALSE(Find(kGuid, 212)->IsVisible());
    EXPECT_TRUE(Find(kGuid, 211)->IsVisible());
    EXPECT_EQ(Find(kGuid, 211)->GetClickEvent(0.0f, 0.0f), 172300);
    Click(kGuid, 211);
    EXPECT_TRUE(Bit(13));
    EXPECT_EQ(Recorder().Last(EVT_COLLECTIBLE_FOUND)->Payload<CollectibleFound>()->texture,
              FindTexture(L"data/Scene17/1_f.png"));
}

TEST_F(cScene17Test, ASecondVisitShowsTheSetCrystalsAndTurnsTheBanners)
{
    // Bits 0 and 2 stand for groups 17000 and 17300, the first and last close-ups.
    Profile().Bit(kScene, 0).Bit(kScene, 2);
    EnterScene();
    EXPECT_TRUE(m_scene.IsActionRunning(1001));
    EXPECT_TRUE(m_scene.IsActionRunning(1003));
    EXPECT_FALSE(m_scene.IsActionRunning(1002));
    EXPECT_TRUE(m_scene.IsActionRunning(108));
    EXPECT_TRUE(m_scene.IsActionRunning(101));
    EXPECT_TRUE(m_scene.IsActionRunning(102));
    // Gives the started actions a few frames to bring the crystal windows to full alpha.
    Run(0.2);
    EXPECT_FLOAT_EQ(Find(17000, 17002)->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(Find(17300, 17302)->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(Find(17100, 17102)->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(Find(kGuid, 1701)->GetAlpha(), 1.0f) << "the hall shows the set crystals too";
    // Hall windows count by close-up, so the fourth is 1704, although its action is 1003 after bit
    // 2.
    EXPECT_FLOAT_EQ(Find(kGuid, 1704)->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(Find(kGuid, 1702)->GetAlpha(), 0.0f);
    EXPECT_FALSE(Find(kGuid, 155)->IsEnabled());
    // The openers have a numbering of their own: 156 goes off with bit 2, while 158 is the one
    // that opens 16028.
    EXPECT_FALSE(Find(kGuid, 156)->IsEnabled());
    ExpectSpot(kGuid, 158, 16028, EVT_CURSOR_ZOOM);
    EXPECT_FALSE(Interest(0));
    EXPECT_TRUE(Interest(1));
    // 0.218166 rad is 12.5 degrees, and the 0.148353 below is 8.5 degrees.
    EXPECT_NEAR(Find(kGuid, 141)->GetRotation(), 0.218166f, 1e-6f);
    EXPECT_NEAR(Find(kGuid, 121)->GetRotation(), 0.148353f, 1e-6f);
    EXPECT_NEAR(Find(kGuid, 118)->GetRotation(), 0.148353f, 1e-6f);
    LeaveScene();
    ExpectNothingPending();
}

} // namespace
