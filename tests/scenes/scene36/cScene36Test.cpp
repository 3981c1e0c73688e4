/*
 * Runs scene 36 headless through a shared fixture and checks what a player would notice. Tests set
 * up the player profile, enter the scene, click spots or post events, let time pass, then read the
 * outcome from the event recorder, the record bits, the running actions, the GUI groups and the
 * sound engine. State that must survive a visit is checked by leaving and entering again on the
 * same profile. Since the recorder keeps adding up, tests clear it wherever a count should cover
 * one step alone.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/flowgraph/sceneGraphFactory.h"
#include "game/framework/gameobjects/cSOGameObject.h"
#include "game/framework/sceneCoords.h"
#include "game/hud/hudRecords.h"
#include "game/scenes/scene36/cScene36.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneRecord.h"
#include "game/state/cSceneTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene36;
constexpr int kScene = 36;
// GUI ids are looked up per group, so an id is paired with kGuid for the location or kZoom for the
// close-up.
constexpr int kGuid = S::kGuid;
constexpr int kZoom = S::kCompassGroup;
// The compass test expects the first sparkle window made inside the close-up to carry exactly this
// id.
constexpr int kFirstMarker = cCloseUpObject::kFirstMarkerId;

// Adds scene 36 shortcuts to the shared fixture. The helpers read state and leave it alone, except
// AfterTheFirstVisit, which sets a record bit, and OpenCloseUp, which clicks.
class cScene36Test : public DataDrivenSceneTest<cScene36> {
protected:
    // The base set-up has to come first, and the scene's files must be written before a test calls
    // EnterScene. The ASSERT ends the set-up at once if no scene file was written, instead of
    // letting later lookups fail one by one.
    void SetUp() override
    {
        DataDrivenSceneTest<cScene36>::SetUp();
        InstallGameParts(kFlowgraphs | kGameObjects);
        // The hidden figure's script is a game-object component of the scene file.
        ASSERT_GT(WriteSceneFiles(), 0);
        WriteManifestFiles("data/Common/");
    }

    // Shifts the mask so that bit n lands in the lowest place: with a mask of 5 (binary 101), n =
    // 2 gives 1 and n = 1 gives 0.
    bool Interest(int n) { return (Record().map_sceneDiscoveredInterests >> n) & 1; }
    // Takes a scene number because entering one scene can reveal others, so the bit may sit in
    // another scene's record.
    bool Revealed(int scene) { return (Record(scene).map_sceneDiscoveredFlag >> cSceneRecord::kMapRevealedBit) & 1; }
    // The Exists check comes first because the action list is gone once the scene has been left;
    // the answer is then simply false.
    bool ActionRunning(int id) { return Actions::ActionList::Exists() && m_scene.IsActionRunning(id); }
    // The sparkle windows posted for the spot, in order.
    std::vector<int> SparkleWindows(int spot)
    {
        std::vector<int> ids;
        for (const sRecordedEvent& e : Recorder().All()) {
            // The payload is read as a sparkle record for EVT_SHOW_SPARKLE alone, since other
            // events carry other data. For them s stays null and the next condition skips them.
            const cSparkleRecord* s = e.id == EVT_SHOW_SPARKLE ? e.Payload<cSparkleRecord>() : nullptr;
            if (s && s->target && s->target->GetId() == spot)
                ids.push_back(s->sparkleWindow->GetId());
        }
        return ids;
    }
    // The first visit over, so that no melody plays.
    void AfterTheFirstVisit() { Profile().Bit(kScene, S::kBitMelodyPlayed); }
    // The close-up opened by its spot, in front as the HUD puts it.
    void OpenCloseUp()
    {
        Click(kGuid, S::kCompassSpot);
        // The click merely produces the request to open. Showing the group here puts the close-up
        // in front, which the hint logic depends on.
        Gui().ShowGroup(kZoom, false, false);
    }
    // Position of a component in its group, where a lower index is drawn earlier and so lies
    // further back. Gives -1 when the id is absent, and also when the group is, because the loop
    // condition fails at once on a null menu.
    int GroupIndex(int group, int id)
    {
        cGUIMenu* menu = Gui().FindGroup(group);
        for (int i = 0; menu && i < menu->GetComponentCount(); ++i)
            if (menu->GetComponentAt(i)->GetId() == id)
                return i;
        return -1;
    }
};

// --- The first visit ---

TEST_F(cScene36Test, TheFirstVisitRevealsTheWayOnAndPlaysTheMelodyOnce)
{
    // Sound is opened before the scene is entered, as the scene starts its melody during entry.
    OpenSound();
    HearSoundEvents();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    // Entering reveals the scene itself and two others on the map, 51 and 37.
    for (int scene : {36, 51, 37})
        EXPECT_TRUE(Revealed(scene)) << scene;
    EXPECT_TRUE(Bit(S::kBitMelodyPlayed));
    EXPECT_TRUE(sound.IsSceneMusicPlaying(S::kMelody));
    // The value is a product of modifiers, so a single one held at 0 is enough to silence the
    // soundtrack whatever the others are.
    EXPECT_EQ(sound.GetModifierProduct(0), 0.0f) << "the soundtrack is held by owner 1";
    for (int id : {100, 101, 2020, 200})
        EXPECT_TRUE(ActionRunning(id)) << id;
    // The back target is announced by an event whose param is itself the event id to send when
    // going back.
    const sRecordedEvent* back = Recorder().Last(EVT_SET_BACK_TARGET);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->param, 110130) << "back to scene 35";

    // A dialogue's end fades the melody out over 0.5 s; its stop brings the music back over 1 s.
    RunWithSound(0.5);
    Post(EVT_DIALOG_ENDED);
    // 0.4 s lies inside the 0.5 s fade, so the melody must still count as playing and no stop may
    // have been reported yet.
    RunWithSound(0.4);
    EXPECT_TRUE(sound.IsSceneMusicPlaying(S::kMelody));
    EXPECT_EQ(Recorder().Count(EVT_SCENE_SOUND_STOPPED), 0);
    double stopped = 0.0;
    // Advances frame by frame to measure when the stop arrives; the 0.5 limit keeps the loop
    // finite if it never does. With 0.4 s already gone, a 0.5 s fade needs about 0.1 s more, so
    // the bound of 0.2 below passes, while a 1 s fade would need about 0.6 and fail.
    for (; stopped < 0.5 && !Recorder().Saw(EVT_SCENE_SOUND_STOPPED); stopped += kFrameStep)
        RunWithSound(kFrameStep);
    EXPECT_LT(stopped, 0.2) << "a 0.5 s fade";
    EXPECT_FALSE(sound.IsSceneMusicPlaying(S::kMelody));
    ASSERT_EQ(Recorder().Count(EVT_SCENE_SOUND_STOPPED), 1);
    EXPECT_EQ(Recorder().Last(EVT_SCENE_SOUND_STOPPED)->param, S::kMelody);
    // Halfway through the 1 s return the product should be near 0.5. The next 0.55 s bring the
    // total to 1.05 s, just past the end, where it must have settled at 1.
    RunWithSound(0.5);
    EXPECT_NEAR(sound.GetModifierProduct(0), 0.5f, 0.05f);
    RunWithSound(0.55);
    EXPECT_NEAR(sound.GetModifierProduct(0), 1.0f, 1e-3);
    LeaveScene();

    // A second visit restored from the record: no melody is even loaded.
    RunWithSound(0.1);
    // Unloading is checked after the sound engine has been updated for 0.1 s, not directly after
    // LeaveScene.
    EXPECT_FALSE(sound.IsLoaded(S::kMelody));
    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(sound.IsLoaded(S::kMelody));
    EXPECT_FALSE(sound.IsSceneMusicPlaying(S::kMelody));
    RunWithSound(0.5);
    // Compared exactly, unlike the ramp above: without a melody the music is not held down, so
    // there is no return to be part-way through.
    EXPECT_EQ(sound.GetModifierProduct(0), 1.0f);
    // The two effects are loaded, which shows that sound is working and that the melody alone is
    // left out.
    EXPECT_TRUE(sound.IsLoaded(S::kUseSound));
    EXPECT_TRUE(sound.IsLoaded(S::kCommentSound));
}

// --- Leaving ---

// Left during the melody with the close-up open and the compass's hand-over queued: the music
// comes back at once and nothing of the scene is left behind.
TEST_F(cScene36Test, LeavingDuringTheMelodyLeavesNothingOfTheScenePending)
{
    // With the umbrella in hand, the later click on the compass target starts its animation, so
    // the scene is left in the middle of it.
    Profile().Found(S::kUmbrella).Held(S::kUmbrella);
    OpenSound();
    HearSoundEvents();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    OpenCloseUp();
    Click(kZoom, S::kCompassTarget);
    // These two conditions must hold before leaving. Without a running action and a silenced
    // soundtrack, the checks after LeaveScene would pass without proving anything.
    ASSERT_TRUE(ActionRunning(S::kUmbrellaAction));
    ASSERT_EQ(sound.GetModifierProduct(0), 0.0f);
    // Each event is due in 0.5 s and is still waiting when the scene is left. The int{}
    // conversions give the braced list one element type, which the range-for needs to deduce it.
    for (int id : {int{S::kEvtTakeCompass}, int{S::kEvtCompassFreed}, int{S::kEvtExit}, int{S::kEvtComment}, 16008})
        cEventQueue::Instance().Post(id, nullptr, 51, 0.5f);
    cEventQueue::Instance().Post(S::kEvtPieceClick, nullptr, -1, 0.5f);
    LeaveScene();

    // Read before any further frame runs, so the music must be back at full level within
    // LeaveScene itself and not through the usual 1 s ramp.
    EXPECT_EQ(sound.GetModifierProduct(0), 1.0f);
    EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
    EXPECT_EQ(Gui().FindGroup(kZoom), nullptr);
    EXPECT_FALSE(Actions::ActionList::Exists());
    RunWithSound(0.1);
    for (int id : {S::kMelody, S::kUseSound, S::kCommentSound})
        EXPECT_FALSE(sound.IsLoaded(id)) << id;
    // The compass object belongs to one visit; a pointer from GetCompass must not be kept across
    // LeaveScene.
    EXPECT_EQ(m_scene.GetCompass(), nullptr);
    const sRecordedEvent* steps = Recorder().Last(EVT_FOOTSTEPS);
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->param, 0);
    // Cleared so that the counts below cover what arrives after leaving. The 3 s run is well past
    // the 0.5 s delay, so an event still queued would show up.
    Recorder().Clear();
    RunWithSound(3.0);
    for (int id = 16000; id <= 16008; ++id)
        EXPECT_EQ(Recorder().Count(id), 0) << id;
    EXPECT_EQ(Recorder().Count(S::kEvtPieceClick), 0);
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 0);
    EXPECT_EQ(sound.GetModifierProduct(0), 1.0f);
    // The umbrella was used but the compass not yet taken. That in-between state is stored, which
    // is why the next visit plays the animation again.
    EXPECT_FALSE(Bit(S::kBitCompassTaken));

    // The next visit: no melody, the umbrella's animation starts again with the close-up.
    EnterScene();
    EXPECT_FALSE(sound.IsLoaded(S::kMelody));
    // Entering alone does not resume the animation; it waits until the close-up is opened.
    EXPECT_FALSE(ActionRunning(S::kUmbrellaAction));
    OpenCloseUp();
    EXPECT_TRUE(ActionRunning(S::kUmbrellaAction));
}

// --- The compass ---

TEST_F(cScene36Test, TheUmbrellaFreesTheCompassWhichGoesToTheBag)
{
    AfterTheFirstVisit();
    Profile().Found(S::kUmbrella).Held(S::kUmbrella);
    OpenSound();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    ExpectSpot(kGuid, S::kCompassSpot, S::kEvtOpenCompass, EVT_CURSOR_ZOOM);
    EXPECT_EQ(Find(kGuid, S::kCompassSpot)->GetDragOverEvent(0.0f, 0.0f), EVT_CURSOR_ZOOM);
    EXPECT_TRUE(Interest(0));
    // Comparing the whole list checks the window's id and also that the spot was given one
    // sparkle, not several.
    EXPECT_EQ(SparkleWindows(S::kCompassSpot), std::vector<int>{5147});

    OpenCloseUp();
    const sRecordedEvent* open = Recorder().Last(EVT_OPEN_ZOOM);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->Payload<ZoomRequest>()->groupId, kZoom);
    EXPECT_TRUE(m_scene.GetCompass()->IsOpen());
    ExpectSpot(kZoom, S::kCompassTarget, S::kEvtUseOnCompass, EVT_CURSOR_GEARS);
    EXPECT_EQ(Find(kZoom, S::kCompassTarget)->GetEventTag(), kItemTargetTag);
    EXPECT_TRUE(Find(kZoom, S::kCompassPicture)->IsVisible());
    EXPECT_EQ(SparkleWindows(S::kCompassTarget), std::vector<int>{kFirstMarker});
    // The sparkle is placed in scene coordinates, so the picture position (752, 258) is converted
    // before comparing. The hint test expects the same point.
    const Vec2 at = ToScenePoint(752, 258);
    EXPECT_FLOAT_EQ(Recorder().Last(EVT_SHOW_SPARKLE)->Payload<cSparkleRecord>()->x, at.x);
    EXPECT_FLOAT_EQ(Recorder().Last(EVT_SHOW_SPARKLE)->Payload<cSparkleRecord>()->y, at.y);

    Recorder().Clear();
    Click(kZoom, S::kCompassTarget);
    EXPECT_TRUE(sound.IsSfxPlaying(S::kUseSound));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    // The target is switched off by the same click, so a second click cannot use the umbrella
    // twice while the animation runs.
    EXPECT_FALSE(Find(kZoom, S::kCompassTarget)->IsEnabled());
    EXPECT_TRUE(ActionRunning(S::kUmbrellaAction));
    // Use and taking are two separate bits. The second follows when the animation ends, so a visit
    // broken off in between can be picked up again.
    EXPECT_TRUE(Bit(S::kBitUmbrellaUsed));
    EXPECT_FALSE(Bit(S::kBitCompassTaken));

    // The animation's end has the scene files send 16004, which is 16002: the compass flies.
    ASSERT_GE(RunUntil(S::kEvtCompassFreed, 4.0), 0.0);
    // The freed event has been turned into a single take event, so both routes to the compass end
    // in the same handling.
    EXPECT_EQ(Recorder().Count(S::kEvtTakeCompass), 1);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    // The item sent to the bag is the compass window of the location group, not the picture seen
    // in the close-up.
    EXPECT_EQ(collect->data, Find(kGuid, S::kCompass));
    EXPECT_EQ(collect->param, -1);
    EXPECT_TRUE(Bit(S::kBitCompassTaken));
    EXPECT_FALSE(Find(kGuid, S::kCompassSpot)->IsEnabled());
    EXPECT_FALSE(Interest(0));
    // The picture stays while the animation runs. It disappears on the Refresh below, made once
    // the action is over; compare the test of 16002, where no animation plays and it is hidden at
    // once.
    EXPECT_TRUE(Find(kZoom, S::kCompassPicture)->IsVisible()) << "the animation still shows it";
    Run(2.0);
    EXPECT_FALSE(ActionRunning(S::kUmbrellaAction));
    Recorder().Clear();
    m_scene.GetCompass()->Refresh();
    EXPECT_FALSE(Find(kZoom, S::kCompassPicture)->IsVisible());
    EXPECT_TRUE(SparkleWindows(S::kCompassTarget).empty()) << "no sparkle once it is taken";
    LeaveScene();

    // A second visit restored from the record: nothing left to do here.
    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(Find(kGuid, S::kCompassSpot)->IsEnabled());
    EXPECT_FALSE(Interest(0));
    EXPECT_TRUE(SparkleWindows(S::kCompassSpot).empty());
    // On this visit no sparkle window is even created, so its id does not occur in the group.
    EXPECT_EQ(CountInGroup(kGuid, 5147), 0);
}

// 16002 straight from the scene files takes the compass the same way; once it is taken, 16002
// (or 16004) sends nothing to the bag again, in this visit or a later one.
TEST_F(cScene36Test, The16002OfTheSceneFilesTakesTheCompassToo)
{
    AfterTheFirstVisit();
    EnterScene();
    Post(S::kEvtTakeCompass);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Find(kGuid, S::kCompass));
    EXPECT_TRUE(Bit(S::kBitCompassTaken));
    EXPECT_FALSE(Find(kGuid, S::kCompassSpot)->IsEnabled());
    // No umbrella animation is showing the compass here, so the picture goes immediately.
    EXPECT_FALSE(Find(kZoom, S::kCompassPicture)->IsVisible());
    EXPECT_FALSE(Find(kZoom, S::kCompassTarget)->IsEnabled());
    EXPECT_FALSE(Interest(0));

    // The recorder is deliberately not cleared before these two, so a total of 1 below means that
    // neither event led to a second collection.
    Post(S::kEvtTakeCompass);
    Post(S::kEvtCompassFreed);
    // One frame lets anything these events queued in turn be delivered before counting.
    Frame(kFrameStep);
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
    LeaveScene();
    Recorder().Clear();
    EnterScene();
    Post(S::kEvtTakeCompass);
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 0);
}

TEST_F(cScene36Test, TheCompassTargetAsksForSomethingWithNothingHeldAndIgnoresOtherItems)
{
    AfterTheFirstVisit();
    EnterScene();
    OpenCloseUp();
    // Both cases run in one visit. A held value of -1 stands for an empty hand, and the text flag
    // says whether the scene should comment.
    const struct {
        const char* what;
        int held;
        bool text;
    } cases[] = {{"nothing held", -1, true}, {"the wrong item", 500087, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Profile().Held(c.held);
        // -1 is no item, so it must not be entered in the bag.
        if (c.held >= 0)
            Profile().Found(c.held);
        Recorder().Clear();
        Click(kZoom, S::kCompassTarget);
        // Asks whether silence matches the case: with nothing held a text is expected, so empty()
        // must be false; with the wrong item it must be true.
        EXPECT_EQ(LastText().empty(), !c.text);
        if (c.text) {
            EXPECT_EQ(LastText(), L"The compass is stuck fast. Something must shield it first.");
        }
        EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
        EXPECT_TRUE(Find(kZoom, S::kCompassTarget)->IsEnabled());
        EXPECT_FALSE(ActionRunning(S::kUmbrellaAction));
        EXPECT_FALSE(Bit(S::kBitUmbrellaUsed));
    }
}

// The umbrella used but the game left before the compass was taken.
TEST_F(cScene36Test, WithTheUmbrellaUsedOpeningTheCloseUpReplaysItsAnimationAndTheHintPointsAtTheCompass)
{
    AfterTheFirstVisit();
    // The umbrella is already used up, so the player has nothing left to click with. Replaying the
    // animation is the way on to the compass.
    Profile().Bit(kScene, S::kBitUmbrellaUsed).Found(S::kUmbrella).Used(S::kUmbrella);
    EnterScene();
    EXPECT_FALSE(ActionRunning(S::kUmbrellaAction));
    ExpectSpot(kGuid, S::kCompassSpot, S::kEvtOpenCompass, EVT_CURSOR_ZOOM);
    // From the location the hint points at the spot that leads into the close-up; once that is in
    // front, it points at the compass itself.
    AskHint();
    ExpectHintAtScenePoint(863, 503, true);

    OpenCloseUp();
    EXPECT_TRUE(ActionRunning(S::kUmbrellaAction));
    // Disabled even though the compass is still there, because the umbrella has done its part.
    EXPECT_FALSE(Find(kZoom, S::kCompassTarget)->IsEnabled());
    AskHint();
    ExpectHintAtScenePoint(752, 258, true);
    ASSERT_GE(RunUntil(S::kEvtTakeCompass, 4.0), 0.0);
    EXPECT_TRUE(Bit(S::kBitCompassTaken));
}

// Holding an object, the click on the spot opens the close-up and is no drop.
TEST_F(cScene36Test, OpeningTheCloseUpWithAnObjectHeldCancelsTheDrop)
{
    AfterTheFirstVisit();
    Profile().Found(S::kUmbrella).Held(S::kUmbrella);
    EnterScene();
    EXPECT_EQ(Find(kGuid, S::kCompassSpot)->GetEventTag(), kItemTargetTag);
    // A drop is queued 0.05 s ahead, just before the click. Opening the close-up has to remove it,
    // and the 0.1 s run afterwards is twice the delay, so a surviving drop would be recorded.
    cEventQueue::Instance().Post(EVT_HELD_ITEM_DROPPED, nullptr, -1, 0.05f);
    Click(kGuid, S::kCompassSpot);
    ASSERT_NE(Recorder().Last(EVT_OPEN_ZOOM), nullptr);
    Run(0.1);
    EXPECT_EQ(Recorder().Count(EVT_HELD_ITEM_DROPPED), 0);
}

// The back button re-applies the location's spots and closes the close-up, open or not.
TEST_F(cScene36Test, TheBackButtonRefreshesTheLocationAndClosesTheCloseUp)
{
    AfterTheFirstVisit();
    EnterScene();
    // Both rounds share one visit, so the second also proves that a repeated refresh does not add
    // another sparkle window.
    for (bool open : {false, true}) {
        SCOPED_TRACE(open);
        if (open)
            OpenCloseUp();
        // The two spots are switched off by hand, so finding them enabled afterwards can be due to
        // nothing but the refresh made by EVT_BACK.
        Find(kGuid, S::kExitTo51)->SetEnabled(false);
        Find(kGuid, S::kCommentSpot)->SetEnabled(false);
        Recorder().Clear();
        Post(EVT_BACK);
        EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
        EXPECT_TRUE(Find(kGuid, S::kExitTo51)->IsEnabled());
        EXPECT_TRUE(Find(kGuid, S::kCommentSpot)->IsEnabled());
        EXPECT_FALSE(m_scene.GetCompass()->IsOpen());
        EXPECT_EQ(CountInGroup(kGuid, 5147), 1) << "one sparkle window per visit";
    }
}

// --- Exit, comment, collectibles ---

TEST_F(cScene36Test, TheExitLeadsToScene51ByItsTag)
{
    AfterTheFirstVisit();
    EnterScene();
    ExpectSpot(kGuid, S::kExitTo51, S::kEvtExit, EVT_CURSOR_NORTHWEST);
    EXPECT_EQ(Find(kGuid, S::kExitTo51)->GetDragOverEvent(0.0f, 0.0f), EVT_CURSOR_NORTHWEST);
    // The spot's tag travels as the param of the exit event, which is how one exit event can name
    // its destination, here 51.
    EXPECT_EQ(Find(kGuid, S::kExitTo51)->GetEventTag(), 51);
    Click(kGuid, S::kExitTo51);
    const sRecordedEvent* exit = Recorder().Last(S::kEvtExit);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->param, 51);
    EXPECT_EQ(Recorder().Count(110162), 1);
}

TEST_F(cScene36Test, TheCommentSpotSpeaksWithItsSound)
{
    AfterTheFirstVisit();
    OpenSound();
    EnterScene();
    ExpectSpot(kGuid, S::kCommentSpot, S::kEvtComment, EVT_CURSOR_ZOOM);
    Click(kGuid, S::kCommentSpot);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kCommentSound));
    EXPECT_EQ(LastText(), L"Old carvings of the stars. The way north-west leads on.");
}

TEST_F(cScene36Test, ThePieceAndTheHiddenFigureGoToTheBook)
{
    AfterTheFirstVisit();
    EnterScene();
    EXPECT_TRUE(Find(kGuid, S::kPiece)->IsVisible());
    EXPECT_TRUE(Find(kGuid, S::kPiece)->IsEnabled());
    Click(kGuid, S::kPiece);
    EXPECT_TRUE(Bit(S::kBitPieceFound));
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->window, Find(kGuid, S::kPiece));
    // Checked for null first: if the texture had not been loaded, comparing two null pointers
    // would pass.
    ASSERT_NE(FindTexture(L"data/Scene36/1_f.png"), nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->texture, FindTexture(L"data/Scene36/1_f.png"));
    EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 40);
    EXPECT_EQ(found->Payload<CollectibleFound>()->variant, -1);

    // The figure's script makes a press on it 16007; its idle loop ends.
    iGUIComponent* figure = Find(kGuid, 160);
    ASSERT_NE(figure, nullptr);
    // The figure reacts to a press, not a click, so the test reads its press event and posts that
    // event itself, with the figure as its data.
    EXPECT_EQ(figure->GetPressEvent(0.0f, 0.0f), S::kEvtHiddenFigure);
    ASSERT_TRUE(ActionRunning(S::kFigureAction));
    Post(S::kEvtHiddenFigure, figure);
    EXPECT_FALSE(ActionRunning(S::kFigureAction));
    EXPECT_TRUE(Bit(S::kBitFigureFound));
    found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->window, figure);
    EXPECT_EQ(found->Payload<CollectibleFound>()->texture, FindTexture(L"data/Scene36/zodod1b.png"));
    LeaveScene();

    // A second visit restored from the record: the piece stays as the file has it, hidden.
    EnterScene();
    EXPECT_FALSE(Find(kGuid, S::kPiece)->IsVisible());
    EXPECT_FALSE(Find(kGuid, S::kPiece)->IsEnabled());
}

// --- Dust ---

// Set 1's negative opacity draws nothing: its five motes stay at alpha 0 through their
// flights and relaunches. Sets 2 and 3 drift behind their windows.
TEST_F(cScene36Test, TheDustOfNegativeOpacityStaysInvisibleForTheWholeVisit)
{
    AfterTheFirstVisit();
    EnterScene();
    // Pairs of first id and count: 190101 with 50 covers 190101 to 190150. A count of exactly 1
    // also secures the order checks below, where a missing mote would have index -1 and pass as
    // lying behind.
    for (const auto& [first, count] : {std::pair{190001, 5}, std::pair{190101, 50}, std::pair{190201, 70}})
        for (int id = first; id < first + count; ++id)
            ASSERT_EQ(CountInGroup(kGuid, id), 1) << id;
    for (int id = 190101; id <= 190150; ++id)
        EXPECT_LT(GroupIndex(kGuid, id), GroupIndex(kGuid, S::kBehindDust2)) << id;
    for (int id = 190201; id <= 190270; ++id)
        EXPECT_LT(GroupIndex(kGuid, id), GroupIndex(kGuid, S::kBehindDust3)) << id;

    int shown = 0;
    // 70 s in steps of 0.25 s make 280 samples of five motes, long enough to cover flights and
    // relaunches.
    for (double t = 0.0; t < 70.0; t += 0.25) {
        for (int id = 190001; id <= 190005; ++id) {
            iGUIComponent* mote = Find(kGuid, id);
            ASSERT_NE(mote, nullptr);
            ASSERT_EQ(mote->GetAlpha(), 0.0f) << id << " at " << t << " s";
            // Adds 1 for each visible mote; the later check that the sum is above 0 keeps the
            // alpha test from passing on motes that were hidden throughout.
            shown += mote->IsVisible();
        }
        Run(0.25);
    }
    EXPECT_GT(shown, 0) << "the motes fly, unseen";
    // A mote of the second set does show, so the zero alpha above belongs to set 1 and not to dust
    // in general.
    EXPECT_GT(Find(kGuid, 190101)->GetAlpha(), 0.0f);
}

// --- Hints ---

TEST_F(cScene36Test, TheHintFollowsTheUmbrellaAndWhichViewIsInFront)
{
    AfterTheFirstVisit();
    EnterScene();
    enum Answer { kAtSpot, kAtCompass, kNone };
    enum View { kLocation, kCloseUp, kNeither };
    // Each row sets the bag and record bits and names the expected hint. The rows with the
    // umbrella used differ by the scene's own bit: with it the hint stands, without it the
    // umbrella went elsewhere and there is nothing to point at.
    const struct {
        const char* what;
        View view;
        std::function<void(ProfileBuilder&)> setUp;
        Answer answer;
    } cases[] = {
        {"location, nothing yet", kLocation, [](ProfileBuilder&) {}, kNone},
        {"location, umbrella in the bag", kLocation, [](ProfileBuilder& p) { p.Found(S::kUmbrella); }, kAtSpot},
        {"location, umbrella used here", kLocation, [](ProfileBuilder& p) { p.Bit(kScene, S::kBitUmbrellaUsed); },
         kAtSpot},
        {"location, umbrella used elsewhere", kLocation,
         [](ProfileBuilder& p) { p.Found(S::kUmbrella).Used(S::kUmbrella); }, kNone},
        {"location, compass taken", kLocation,
         [](ProfileBuilder& p) { p.Found(S::kUmbrella).Bit(kScene, S::kBitCompassTaken); }, kNone},
        {"close-up, nothing yet", kCloseUp, [](ProfileBuilder&) {}, kNone},
        {"close-up, umbrella in the bag", kCloseUp, [](ProfileBuilder& p) { p.Found(S::kUmbrella); }, kAtCompass},
        {"close-up, umbrella used here", kCloseUp, [](ProfileBuilder& p) { p.Bit(kScene, S::kBitUmbrellaUsed); },
         kAtCompass},
        {"close-up, compass taken", kCloseUp,
         [](ProfileBuilder& p) { p.Bit(kScene, S::kBitUmbrellaUsed).Bit(kScene, S::kBitCompassTaken); }, kNone},
        {"another group in front", kNeither, [](ProfileBuilder& p) { p.Found(S::kUmbrella); }, kNone},
    };
    // An empty extra group that can be put in front of both views, where the scene has no hint to
    // give.
    ASSERT_NE(Gui().AddGroup(999), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows run in a single visit, so the bag, the used list and both bits are reset first;
        // otherwise one row's set-up would leak into the next.
        cPlayerProfile& profile = Profile().Get();
        profile.foundInvObjects.clear();
        profile.usedInvObjects.clear();
        Profile().Bit(kScene, S::kBitUmbrellaUsed, false).Bit(kScene, S::kBitCompassTaken, false);
        c.setUp(Profile());
        // With both groups hidden the location is in front, which is the starting point for the
        // rows that show nothing else.
        Gui().HideGroup(kZoom);
        Gui().HideGroup(999);
        if (c.view == kCloseUp)
            Gui().ShowGroup(kZoom, false, false);
        if (c.view == kNeither)
            Gui().ShowGroup(999, false, false);
        AskHint();
        switch (c.answer) {
        case kAtSpot: ExpectHintAtScenePoint(863, 503, true); break;
        case kAtCompass: ExpectHintAtScenePoint(752, 258, true); break;
        case kNone: ExpectHintAnswer(Recorder(), NoHint(kScene)); break;
        }
    }
    // The test added this group itself, so it also removes it.
    Gui().RemoveGroup(999);
}

} // namespace
