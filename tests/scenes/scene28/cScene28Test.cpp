/*
 * Runs the scene class against scene files written to disk and checks what it does from outside:
 * posted events, running actions, window states, profile bits and music volume. The fixture
 * installs the flowgraph, game object and dialogue parts before it writes the files, because the
 * opening and the spots are driven by that data as well as by code. A test first shapes the player
 * profile, then enters the scene, clicks or posts events, advances simulated time and reads the
 * recorder. The recorder keeps its events across visits, so tests that leave and come back clear
 * it before they count again. Sound is opened only by the tests that look at the theme or the
 * soundtrack, and always before the scene is entered.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/actions/iDialoguePlayer.h"
#include "game/framework/dialogs/cNPCDialogsAdapter.h"
#include "game/framework/flowgraph/sceneGraphFactory.h"
#include "game/framework/gameobjects/cSOGameObject.h"
#include "game/framework/sceneCoords.h"
#include "game/hud/hudRecords.h"
#include "game/scenes/scene28/cScene28.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneRecord.h"
#include "game/state/cSceneTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kScene = 28;
constexpr int kGuid = cScene28::kGuid;
constexpr int kTheme = cScene28::kTheme;
constexpr int kDialogue = cScene28::kOpeningDialogue;

// Sparkle windows are numbered 5000 above their spot, so spot 154 owns window 5154. The refresh
// test relies on that sum.
constexpr int kCloseUpSpot = 154;
constexpr int kScarfSpot = 158;
constexpr int kBookSpot = 172;

// Holds the common setup and small probes for the tests below. The probes read live state on each
// call, so they can be used before, during and after a visit.
class cScene28Test : public DataDrivenSceneTest<cScene28> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene28>::SetUp();
        // The flowgraph of the scene files marks the opening played.
        InstallGameParts(kFlowgraphs | kGameObjects | kDialogues);
        // A fatal failure here keeps GoogleTest from running the test body, so no test goes on
        // with an empty scene directory.
        ASSERT_GT(WriteSceneFiles(), 0);
        Dialogues().Add(kDialogue);
    }

    // Reads one bit of the map's interest mask. With a mask of 6, binary 110, Interest(0) is false
    // while Interest(1) and Interest(2) are true. In this scene 0 goes with the close-up, 1 with
    // the scarf and 2 with the book.
    bool Interest(int n) { return (Record().map_sceneDiscoveredInterests >> n) & 1; }
    // Probes the centre point alone, which is enough to tell open from closed. ExpectInputRect is
    // the check for the extent.
    bool InputOpen() { return Gui().IsPointInInputRects(0.0f, 0.0f); }
    // Checks two opposite corners, pulled 1% towards the origin so that they fall inside the edge
    // instead of on it. For (-1, 1, 1, -1) the points are (-0.99, 0.99) and (0.99, -0.99). The
    // scaling moves inwards only when the rectangle contains the origin.
    void ExpectInputRect(float left, float top, float right, float bottom)
    {
        SCOPED_TRACE(testing::Message() << "(" << left << "," << top << "," << right << "," << bottom << ")");
        EXPECT_TRUE(Gui().IsPointInInputRects(left * 0.99f, top * 0.99f));
        EXPECT_TRUE(Gui().IsPointInInputRects(right * 0.99f, bottom * 0.99f));
    }
    // The existence test comes first because the action list is gone once the scene has been left.
    // The scene is then not asked at all and the answer is false.
    bool ActionRunning(int id) { return Actions::ActionList::Exists() && m_scene.IsActionRunning(id); }
    // Returns one entry for each recorded sparkle of the spot, in recording order. A window
    // sparkled twice appears twice, so the size counts sparkles and not windows.
    std::vector<int> SparkleWindows(int spot)
    {
        std::vector<int> ids;
        for (const sRecordedEvent& e : Recorder().All()) {
            // The payload is read as a sparkle record only after the id matches, since the same
            // data pointer means other things for other events.
            const cSparkleRecord* s = e.id == EVT_SHOW_SPARKLE ? e.Payload<cSparkleRecord>() : nullptr;
            if (s && s->target && s->target->GetId() == spot)
                ids.push_back(s->sparkleWindow->GetId());
        }
        return ids;
    }
    // The opening played and the diadem taken, as on every later visit.
    void AfterTheOpening() { Profile().Bit(kScene, cScene28::kBitOpeningPlayed).Found(cScene28::kDiadem); }
};

// --- The opening ---

TEST_F(cScene28Test, TheFirstVisitPlaysTheOpeningUnderTheThemeAndMarksItPlayed)
{
    // Sound must be running before entry, because the theme is expected to be loaded by entering
    // alone, with no time passed.
    OpenSound();
    HearSoundEvents();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    EXPECT_TRUE(sound.IsLoaded(kTheme));
    // All of these must be running straight after entry. Of them, 2004 belongs to the opening and
    // is absent on later visits, while 2010 runs on every visit tested here.
    for (int id : {100, 101, 102, 103, 104, 200, 2010, 2004, 106})
        EXPECT_TRUE(ActionRunning(id)) << id;
    EXPECT_EQ(Recorder().Count(cScene28::kEvtDiadem), 0) << "Start hands nothing over on the first visit";

    // The data takes the mouse away and starts the theme with the soundtrack held.
    EXPECT_EQ(Recorder().Count(cScene28::kEvtInputOff), 1);
    RunWithSound(0.1);
    EXPECT_FALSE(InputOpen());
    EXPECT_TRUE(sound.IsSceneMusicPlaying(kTheme));
    // A product of 0 means the soundtrack is muted by a modifier while the theme plays over it.
    EXPECT_EQ(sound.GetModifierProduct(0), 0.0f);
    Run(1.5);
    EXPECT_EQ(Recorder().Count(cScene28::kEvtDiadem), 0);
    ASSERT_TRUE(Dialogues().IsPlaying(kDialogue));

    // The dialogue's end fades the theme out, and its stop brings the soundtrack back.
    Dialogues().End(kDialogue);
    // Long enough for the theme's 0.5 s fade to finish and its stop event to be posted, which must
    // happen exactly once.
    RunWithSound(0.7);
    EXPECT_FALSE(sound.IsSceneMusicPlaying(kTheme));
    EXPECT_EQ(Recorder().Count(EVT_SCENE_SOUND_STOPPED), 1);
    // The soundtrack returns over one second from the theme's stop, so 1.1 s more is past the end
    // of that ramp.
    RunWithSound(1.1);
    EXPECT_NEAR(sound.GetModifierProduct(0), 1.0f, 1e-3);

    // The opening ends: the diadem, the mouse, and the data's bit.
    ASSERT_GE(RunUntil(cScene28::kEvtDiadem, 4.0), 0.0);
    // The event carries the item's own component as data, so the check is that the pointer equals
    // the component found by id in the scene's group.
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Find(kGuid, cScene28::kDiadem));
    Run(0.2);
    EXPECT_TRUE(InputOpen());
    EXPECT_TRUE(Bit(cScene28::kBitOpeningPlayed));
    EXPECT_FALSE(ActionRunning(2004));
    LeaveScene();

    // A second visit restored from the record: no theme, no opening.
    RunWithSound(0.1);
    EXPECT_FALSE(sound.IsLoaded(kTheme));
    // Found is set by hand because the collect event alone does not mark the item here. Without it
    // the second visit would hand over the diadem again after a second.
    Profile().Found(cScene28::kDiadem);
    // The first visit has already recorded the diadem and theme events, so the zero counts below
    // need an empty recorder.
    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(sound.IsLoaded(kTheme));
    EXPECT_FALSE(ActionRunning(2004));
    EXPECT_TRUE(ActionRunning(2010));
    EXPECT_TRUE(InputOpen());
    // Two seconds is twice the delay after which a missing diadem would be handed over, so a late
    // one would be seen.
    Run(2.0);
    EXPECT_EQ(Recorder().Count(cScene28::kEvtDiadem), 0) << "the diadem is in the bag already";
    EXPECT_EQ(Recorder().Count(cScene28::kEvtThemeStart), 0);
    EXPECT_EQ(sound.GetModifierProduct(0), 1.0f);
}

// The profile has the opening marked played but no diadem found. The scene must then make up for
// it with a delayed event, not at entry and not by replaying the opening.
TEST_F(cScene28Test, ALaterVisitHandsOverTheDiademASecondAfterEntryWhenItWasNeverReceived)
{
    Profile().Bit(kScene, cScene28::kBitOpeningPlayed);
    EnterScene();
    EXPECT_FALSE(ActionRunning(2004));
    EXPECT_EQ(Recorder().Count(cScene28::kEvtDiadem), 0);
    // The result is the time passed since the call, which starts right at entry, so it can be
    // compared directly with the one-second delay.
    const double at = RunUntil(cScene28::kEvtDiadem, 2.0);
    EXPECT_NEAR(at, 1.0, 0.05);
    EXPECT_TRUE(ActionRunning(2010));
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Find(kGuid, cScene28::kDiadem));
    EXPECT_EQ(collect->param, -1);
}

// --- The theme ---

// Only the end of dialogue 2004, with its record, fades the theme out.
TEST_F(cScene28Test, OnlyTheEndOfDialogue2004FadesTheThemeOut)
{
    // Registering a second dialogue gives the event a real record that differs from the opening
    // only in which dialogue it is.
    Dialogues().Add(2005);
    const cNPCDialog* opening = cNPCDialogs::Instance().FindDialog(kDialogue);
    const cNPCDialog* other = cNPCDialogs::Instance().FindDialog(2005);
    ASSERT_NE(opening, nullptr);
    ASSERT_NE(other, nullptr);
    // The last case sends the event with no record at all. The handler must cope with null data
    // and leave the theme playing.
    const struct {
        const char* what;
        const cNPCDialog* dialogue;
        bool stops;
    } cases[] = {{"dialogue 2004", opening, true}, {"another dialogue", other, false}, {"no data", nullptr, false}};
    OpenSound();
    HearSoundEvents();
    cSoundEngine& sound = cSoundEngine::Instance();
    // Each pass enters anew and gets the theme again, because leaving this early does not mark the
    // opening as played.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EnterScene();
        RunWithSound(0.1);
        ASSERT_TRUE(sound.IsSceneMusicPlaying(kTheme));
        // The cast only drops const to fit the event's data pointer. The record is passed to be
        // identified, and the test does not change it.
        Post(EVT_DIALOG_ENDED, const_cast<cNPCDialog*>(c.dialogue), -1);
        RunWithSound(0.4);
        EXPECT_TRUE(sound.IsSceneMusicPlaying(kTheme)) << "a 0.5 s fade";
        // 0.4 s and 0.2 s add up to 0.6 s, just past the 0.5 s fade. The earlier check at 0.4 s
        // shows that the theme fades and is not cut off at once.
        RunWithSound(0.2);
        EXPECT_EQ(sound.IsSceneMusicPlaying(kTheme), !c.stops);
        LeaveScene();
    }
}

TEST_F(cScene28Test, TheThemesStopBringsTheSoundtrackBackOverASecond)
{
    AfterTheOpening();
    OpenSound();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    // With the opening already played there is no theme to hold the soundtrack, so the muted state
    // is set up directly.
    sound.AddMusicVolumeModifier(0.0f, 1);
    // 27000 is simply a different sound id. The handler has to compare the id in the event's
    // parameter, not react to every stop.
    Post(EVT_SCENE_SOUND_STOPPED, nullptr, 27000);
    RunWithSound(0.5);
    EXPECT_EQ(sound.GetModifierProduct(0), 0.0f) << "another sound's stop leaves the music alone";
    Post(EVT_SCENE_SOUND_STOPPED, nullptr, kTheme);
    // Half of the one-second ramp gives a product near 0.5. The tolerance leaves room for the ramp
    // to move in frame steps.
    RunWithSound(0.5);
    EXPECT_NEAR(sound.GetModifierProduct(0), 0.5f, 0.05f);
    // 0.5 s and 0.55 s make 1.05 s, a little over the full ramp.
    RunWithSound(0.55);
    EXPECT_NEAR(sound.GetModifierProduct(0), 1.0f, 1e-3);
}

// --- Leaving ---

TEST_F(cScene28Test, MouseInputIsOffFrom16009To16008AndLeavingReopensIt)
{
    AfterTheOpening();
    EnterScene();
    ASSERT_TRUE(InputOpen());
    Post(cScene28::kEvtInputOff);
    EXPECT_FALSE(InputOpen());
    // A second point away from the centre shows that input is shut there too, not just in the
    // middle.
    EXPECT_FALSE(Gui().IsPointInInputRects(-0.5f, 0.3f));
    Post(cScene28::kEvtInputOn);
    ExpectInputRect(-1.0f, 1.0f, 1.0f, -1.0f);

    // Leaves while input is off. The input rectangles belong to the GUI, which outlives the scene,
    // so without a reset on leaving the mouse would stay dead in the next scene.
    Post(cScene28::kEvtInputOff);
    LeaveScene();
    ExpectInputRect(-1.0f, 1.0f, 1.0f, -1.0f);
}

// Left mid-opening: the mouse, the music and the opening's steps are all given back or dropped.
TEST_F(cScene28Test, LeavingDuringTheOpeningLeavesNothingOfTheScenePending)
{
    OpenSound();
    HearSoundEvents();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    // Half a second in, the mouse is off and the soundtrack muted. The two asserts confirm this,
    // as otherwise leaving would have nothing to undo.
    Run(0.5);
    ASSERT_FALSE(InputOpen());
    ASSERT_EQ(sound.GetModifierProduct(0), 0.0f);
    // Two delayed events are left waiting on purpose: one of the scene's own and the click event
    // of a collectible piece. Both are due 0.5 s later and must be dropped on leaving.
    cEventQueue::Instance().Post(cScene28::kEvtScarf, nullptr, -1, 0.5f);
    cEventQueue::Instance().Post(172300, nullptr, -1, 0.5f);
    LeaveScene();

    EXPECT_TRUE(InputOpen());
    EXPECT_EQ(sound.GetModifierProduct(0), 1.0f);
    EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
    EXPECT_FALSE(Actions::ActionList::Exists());
    EXPECT_FALSE(Dialogues().IsPlaying(kDialogue));
    Recorder().Clear();
    // Runs far beyond the half-second posts and the opening's early steps, so whatever survived
    // the exit would have time to show up.
    RunWithSound(6.0);
    for (int id = 16000; id <= 16010; ++id)
        EXPECT_EQ(Recorder().Count(id), 0) << id;
    EXPECT_EQ(Recorder().Count(172300), 0);
    EXPECT_EQ(Recorder().Count(cScene28::kEvtThemeStart), 0);
    EXPECT_TRUE(InputOpen());
    EXPECT_EQ(sound.GetModifierProduct(0), 1.0f);
    EXPECT_FALSE(sound.IsLoaded(kTheme));
    EXPECT_FALSE(sound.IsSceneMusicPlaying(kTheme));
    EXPECT_FALSE(Bit(cScene28::kBitOpeningPlayed)) << "the opening plays again next time";
}

// --- The spots ---

TEST_F(cScene28Test, TheRefreshSetsEverySpotStillToDoWithOneSparkleWindowEach)
{
    AfterTheOpening();
    EnterScene();
    ExpectSpot(kGuid, kCloseUpSpot, cScene28::kEvtToScene46, EVT_CURSOR_ZOOM);
    ExpectSpot(kGuid, kScarfSpot, cScene28::kEvtScarf, EVT_CURSOR_HAND);
    ExpectSpot(kGuid, kBookSpot, cScene28::kEvtBook, EVT_CURSOR_HAND);
    ExpectSpot(kGuid, 153, cScene28::kEvtComment1, EVT_CURSOR_ZOOM_FLIP);
    ExpectSpot(kGuid, 155, cScene28::kEvtComment2, EVT_CURSOR_ZOOM_FLIP);
    EXPECT_EQ(Find(kGuid, kScarfSpot)->GetDragOverEvent(0.0f, 0.0f), EVT_CURSOR_HAND);
    for (int n : {0, 1, 2})
        EXPECT_TRUE(Interest(n)) << n;
    // These pictures depend on scene 46's progress: 113 and 114 appear with its bit 1, and 115
    // with its bit 2, as the end of this test shows.
    for (int id : {113, 114, 115})
        EXPECT_FALSE(Find(kGuid, id)->IsVisible()) << id;

    // Positions are in picture pixels and go through ToScenePoint before they are compared with
    // the recorded coordinates.
    const struct {
        int spot;
        int x;
        int y;
    } sparkles[] = {{kCloseUpSpot, 860, 305}, {kScarfSpot, 228, 433}, {kBookSpot, 383, 551}};
    for (const auto& s : sparkles) {
        EXPECT_EQ(SparkleWindows(s.spot), std::vector<int>{5000 + s.spot}) << s.spot;
        const Vec2 at = ToScenePoint(s.x, s.y);
        const sRecordedEvent* e = Recorder().Last(EVT_SHOW_SPARKLE);
        ASSERT_NE(e, nullptr);
        // Looks through all the records because the three spots sparkle in the same refresh, and
        // the last record belongs to just one of them.
        for (const sRecordedEvent& r : Recorder().All())
            if (r.id == EVT_SHOW_SPARKLE && r.Payload<cSparkleRecord>()->target->GetId() == s.spot) {
                EXPECT_FLOAT_EQ(r.Payload<cSparkleRecord>()->x, at.x) << s.spot;
                EXPECT_FLOAT_EQ(r.Payload<cSparkleRecord>()->y, at.y) << s.spot;
            }
    }

    // Again: the same windows, sparkled once more.
    m_scene.RefreshScene();
    // The recorder was not cleared, so each spot now has two sparkles, yet its window must exist
    // once. A refresh that built new windows would raise the group count to 2.
    for (const auto& s : sparkles) {
        EXPECT_EQ(CountInGroup(kGuid, 5000 + s.spot), 1) << s.spot;
        EXPECT_EQ(SparkleWindows(s.spot).size(), 2u) << s.spot;
    }

    // Scene 46's results show here.
    Profile().Bit(46, 1);
    m_scene.RefreshScene();
    EXPECT_TRUE(Find(kGuid, 113)->IsVisible());
    EXPECT_TRUE(Find(kGuid, 114)->IsVisible());
    EXPECT_FALSE(Find(kGuid, 115)->IsVisible());
    Profile().Bit(46, 2);
    m_scene.RefreshScene();
    EXPECT_TRUE(Find(kGuid, 115)->IsVisible());
}

TEST_F(cScene28Test, TheScarfAndTheBookGoToTheBagAndTheirSpotsGo)
{
    AfterTheOpening();
    EnterScene();
    // Each row ties a spot to the item it yields, the pictures that vanish with it and its
    // interest bit on the map.
    const struct {
        int spot;
        int item;
        std::vector<int> pictures;
        int interest;
    } cases[] = {{kScarfSpot, cScene28::kScarf, {170, 171}, 1}, {kBookSpot, cScene28::kBook, {160}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        Click(kGuid, c.spot);
        const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
        ASSERT_NE(collect, nullptr);
        EXPECT_EQ(collect->data, Find(kGuid, c.item));
        EXPECT_EQ(collect->param, -1);
        // The HUD marks it found as it takes it.
        Profile().Found(c.item);
        // Spot, pictures and interest bit are derived from the profile during a refresh, so Found
        // has to be set before this call.
        m_scene.RefreshScene();
        EXPECT_FALSE(Find(kGuid, c.spot)->IsEnabled());
        for (int id : c.pictures)
            EXPECT_FALSE(Find(kGuid, id)->IsVisible()) << id;
        EXPECT_FALSE(Interest(c.interest));
    }
    LeaveScene();

    // A second visit restored from the bag: nothing left but the close-up and the comments.
    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(Find(kGuid, kScarfSpot)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, kBookSpot)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, 170)->IsVisible());
    EXPECT_FALSE(Find(kGuid, 160)->IsVisible());
    EXPECT_TRUE(SparkleWindows(kScarfSpot).empty());
    EXPECT_TRUE(SparkleWindows(kBookSpot).empty());
    ExpectSpot(kGuid, kCloseUpSpot, cScene28::kEvtToScene46, EVT_CURSOR_ZOOM);
}

TEST_F(cScene28Test, TheCloseUpSpotLeadsToScene46UntilItsTaskIsDoneAndTheBatteryCharged)
{
    AfterTheOpening();
    // Bit 0 of scene 46 is its finished task. It is not enough on its own: the charged battery
    // must have been found too.
    Profile().Bit(46, 0);
    EnterScene();
    // Scene 46 done but no charged battery yet: still to do.
    ExpectSpot(kGuid, kCloseUpSpot, cScene28::kEvtToScene46, EVT_CURSOR_ZOOM);
    EXPECT_TRUE(Interest(0));
    Click(kGuid, kCloseUpSpot);
    EXPECT_EQ(Recorder().Count(110152), 1);
    const sRecordedEvent* back = Recorder().Last(EVT_SET_BACK_TARGET);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->param, 110100) << "back to scene 20";
    LeaveScene();

    Profile().Found(cScene28::kBatteryCharged);
    Recorder().Clear();
    EnterScene();
    // The spot stays clickable after everything is done. Only its interest bit and its sparkle go
    // away.
    EXPECT_TRUE(Find(kGuid, kCloseUpSpot)->IsEnabled());
    EXPECT_FALSE(Interest(0));
    EXPECT_TRUE(SparkleWindows(kCloseUpSpot).empty());
}

TEST_F(cScene28Test, TheCommentSpotsShowTheirTexts)
{
    AfterTheOpening();
    EnterScene();
    Click(kGuid, 153);
    EXPECT_EQ(LastText(), L"The cliff drops away into the mist. No way down here.");
    Click(kGuid, 155);
    EXPECT_EQ(LastText(), L"The cable hums. It runs all the way to the griffon nest.");
}

// --- Collectibles ---

TEST_F(cScene28Test, ThePiecesAreClickableOnlyUntilFoundAndTheFigureStopsItsLoop)
{
    AfterTheOpening();
    EnterScene();
    // The expected hover event is read back from the piece itself, so this pins the click event
    // and leaves the cursor open.
    for (const auto& [id, click] : {std::pair{174, 172300}, std::pair{175, 172301}}) {
        EXPECT_TRUE(Find(kGuid, id)->IsVisible()) << id;
        ExpectSpot(kGuid, id, click, Find(kGuid, id)->GetHoverEvent(0.0f, 0.0f));
    }
    Click(kGuid, 174);
    EXPECT_TRUE(Bit(cScene28::kBitPiece1));
    EXPECT_FALSE(Bit(cScene28::kBitPiece2));
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->window, Find(kGuid, 174));
    // Checked for null first, because the comparison below would also pass if both textures were
    // missing.
    ASSERT_NE(FindTexture(L"data/Scene28/1_f.png"), nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->texture, FindTexture(L"data/Scene28/1_f.png"));
    EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 40);
    EXPECT_EQ(found->Payload<CollectibleFound>()->variant, -1);

    // The hidden figure: its script makes a press on it 16005; its loop is cancelled, running or
    // not.
    iGUIComponent* figure = Find(kGuid, 176);
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->GetPressEvent(0.0f, 0.0f), cScene28::kEvtHiddenFigure);
    ASSERT_TRUE(ActionRunning(106));
    // The second pass posts the event when action 106 is already cancelled. Cancelling it again
    // must do no harm, and the figure must still be reported.
    for (int pass = 0; pass < 2; ++pass) {
        Recorder().Clear();
        Post(cScene28::kEvtHiddenFigure, figure);
        EXPECT_FALSE(ActionRunning(106));
        found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->Payload<CollectibleFound>()->window, figure);
        EXPECT_EQ(found->Payload<CollectibleFound>()->texture, FindTexture(L"data/Scene28/zodod1b.png"));
        EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 40);
    }
    // The HUD hides and disables a found piece.
    Find(kGuid, 174)->SetVisible(false);
    Find(kGuid, 174)->SetEnabled(false);
    LeaveScene();

    // A second visit restored from the record: the found piece is left alone.
    EnterScene();
    // Entering must not switch the found piece back on. The other piece is still armed with its
    // own click event.
    EXPECT_FALSE(Find(kGuid, 174)->IsVisible());
    EXPECT_FALSE(Find(kGuid, 174)->IsEnabled());
    EXPECT_TRUE(Find(kGuid, 175)->IsEnabled());
    EXPECT_EQ(Find(kGuid, 175)->GetClickEvent(0.0f, 0.0f), 172301);
    Click(kGuid, 175);
    EXPECT_TRUE(Bit(cScene28::kBitPiece2));
    EXPECT_EQ(Recorder().Last(EVT_COLLECTIBLE_FOUND)->Payload<CollectibleFound>()->texture,
              FindTexture(L"data/Scene28/2_f.png"));
}

// --- Hints ---

TEST_F(cScene28Test, TheHintFollowsTheScarfTheBookAndScene46sBattery)
{
    AfterTheOpening();
    EnterScene();
    enum Answer { kAtScarf, kAtBook, kAtCloseUp, kNone };
    // The order of precedence is scarf, book, then close-up. With both items found, the close-up
    // is hinted when scene 46 is done without a charged battery, when the battery or the energy
    // ball is in the bag, or when both were used. One of them used alone gives no hint, and
    // neither does having found neither.
    const struct {
        const char* what;
        std::function<void(ProfileBuilder&)> setUp;
        Answer answer;
    } cases[] = {
        {"scarf not found", [](ProfileBuilder&) {}, kAtScarf},
        {"book not found", [](ProfileBuilder& p) { p.Found(cScene28::kScarf); }, kAtBook},
        {"scene 46 done, charged battery found",
         [](ProfileBuilder& p) {
             p.Found(cScene28::kScarf).Found(cScene28::kBook).Bit(46, 0).Found(cScene28::kBatteryCharged);
         },
         kNone},
        {"scene 46 done, no charged battery",
         [](ProfileBuilder& p) { p.Found(cScene28::kScarf).Found(cScene28::kBook).Bit(46, 0); }, kAtCloseUp},
        {"battery in the bag",
         [](ProfileBuilder& p) { p.Found(cScene28::kScarf).Found(cScene28::kBook).Found(cScene28::kBattery); },
         kAtCloseUp},
        {"energy ball in the bag",
         [](ProfileBuilder& p) { p.Found(cScene28::kScarf).Found(cScene28::kBook).Found(cScene28::kEnergyBall); },
         kAtCloseUp},
        {"neither ever found", [](ProfileBuilder& p) { p.Found(cScene28::kScarf).Found(cScene28::kBook); }, kNone},
        {"only the battery used",
         [](ProfileBuilder& p) { p.Found(cScene28::kScarf).Found(cScene28::kBook).Used(cScene28::kBattery); }, kNone},
        {"both used",
         [](ProfileBuilder& p) {
             p.Found(cScene28::kScarf).Found(cScene28::kBook).Used(cScene28::kBattery).Used(cScene28::kEnergyBall);
         },
         kAtCloseUp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cPlayerProfile& profile = Profile().Get();
        // Every case starts from empty item lists and a cleared scene 46 bit, or items from
        // earlier rows would leak in. The scene is not entered again, so the answer must come from
        // the profile as it stands when the hint is asked.
        profile.foundInvObjects.clear();
        profile.usedInvObjects.clear();
        Profile().Bit(46, 0, false);
        c.setUp(Profile());
        AskHint();
        switch (c.answer) {
        case kAtScarf: ExpectHintAnswer(Recorder(), HintOn(kGuid, kScarfSpot)); break;
        case kAtBook: ExpectHintAnswer(Recorder(), HintOn(kGuid, kBookSpot)); break;
        case kAtCloseUp: ExpectHintAnswer(Recorder(), HintOn(kGuid, kCloseUpSpot)); break;
        case kNone: ExpectHintAnswer(Recorder(), NoHint(kScene)); break;
        }
    }
}

} // namespace
