/*
 * Drives one scene through simulated visits and checks what the player would meet: which spots are
 * enabled, which windows show, and which events, sparkles and sounds result. A test first puts the
 * player's progress into the profile, then enters the scene, clicks or posts events, and reads the
 * outcome from the recorder, the GUI groups and the scene record. The HUD's side of an exchange is
 * played by the tests themselves, which mark items used or found and show the close-up group by
 * hand. The recorder keeps events until it is cleared, so it is emptied before a step whose counts
 * must cover that step alone. Progress outlives a visit, which is how leaving and entering again
 * checks the restored state.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/iSoundPlayer.h"
#include "game/framework/gameobjects/cSOGameObject.h"
#include "game/framework/sceneCoords.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/sceneIds.h"
#include "game/scenes/scene35/cScene35.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneRecord.h"
#include "game/state/cSceneTable.h"
#include "platform/audio/SoundSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene35;

constexpr int kScene = 35;
constexpr int kGuid = S::kGuid;
constexpr int kEye = S::kEyeGroup;

// Window ids of the clickable spots. 131, 132, 133 and 143 are looked up in the location's group
// kGuid, 138 to 140 in the close-up's group kEye; a lookup needs the matching pair. Of 132, 143
// and 133 just one is expected to be enabled at a time.
constexpr int kEyeSpot = 131;
constexpr int kWayTo48 = 132;
constexpr int kExitTo36 = 133;
constexpr int kWayTo48Again = 143;
constexpr int kPyramidSpot = 138;
constexpr int kCommentSpot = 139;
constexpr int kTakeEyeSpot = 140;

// Events that lead to other scenes. The first is expected as the back target, the other two as
// click events of the ways on; both 132 and 143 post kGoto48.
constexpr int kGoto33 = 110126;
constexpr int kGoto36 = 110132;
constexpr int kGoto48 = 110156;

// Fixture shared by the tests below. Its helpers fall into three kinds: short queries on record,
// actions and windows; steps that play the HUD's part; and checks for leftovers after the scene is
// gone.
class cScene35Test : public DataDrivenSceneTest<cScene35> {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the game parts and scene files are added on top of
        // it. The fatal assertion ends the set-up when no file was written, so a test body never
        // runs against an empty scene.
        DataDrivenSceneTest<cScene35>::SetUp();
        InstallGameParts(kGameObjects);
        ASSERT_GT(WriteSceneFiles(), 0);
    }

    // Reads bit n of the interest mask: with a mask of 2, Interest(1) is true and Interest(0)
    // false. In the tests bit 0 goes with the way to scene 48 and bit 1 with the eye.
    bool Interest(int n) { return (Record().map_sceneDiscoveredInterests >> n) & 1; }
    bool Revealed(int scene) { return Record(scene).IsOnMap(); }
    // The existence check comes first because the action list is gone once the scene has been
    // left; the short circuit then answers false without asking the scene.
    bool ActionRunning(int id) { return Actions::ActionList::Exists() && m_scene.IsActionRunning(id); }
    void ExpectDisabled(int group, int id)
    {
        // A missing window counts as a failure, not as disabled. The assertion leaves only this
        // helper, so the calling test goes on with its next line.
        iGUIComponent* c = Find(group, id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_FALSE(c->IsEnabled()) << id;
    }
    // The sparkle windows posted for the spot since the recorder was cleared.
    std::vector<int> SparkleWindows(int spot)
    {
        // Ids are kept in posting order and repeats are not dropped. Comparing the result with a
        // one-element vector therefore proves both which window was used and that the spot
        // sparkled exactly once.
        std::vector<int> ids;
        for (const sRecordedEvent& e : Recorder().All()) {
            // The payload is read only for sparkle events, since other events carry other data in
            // the same place. A sparkle without a target is passed over.
            const cSparkleRecord* s = e.id == EVT_SHOW_SPARKLE ? e.Payload<cSparkleRecord>() : nullptr;
            if (s && s->target && s->target->GetId() == spot)
                ids.push_back(s->sparkleWindow->GetId());
        }
        return ids;
    }
    // The eye close-up as the HUD puts it in front on EVT_OPEN_ZOOM.
    void OpenEye()
    {
        // The click has to come first: it makes the scene answer with EVT_OPEN_ZOOM, and showing
        // the group afterwards is the HUD's reply to that request.
        Click(kGuid, kEyeSpot);
        Gui().ShowGroup(kEye, false, false);
    }
    // The pyramid on its spot. The HUD marks it used as it consumes it, before the post of
    // EVT_USE_HELD_ITEM returns; here the profile says so from the start.
    void PlacePyramid()
    {
        // The scene has to see the pyramid both held and used while it handles the click, so both
        // are set before it. Held(-1) then empties the hand, as after the item is consumed;
        // otherwise later clicks would still count as made with the pyramid.
        Profile().Used(S::kEmeraldPyramid).Held(S::kEmeraldPyramid);
        Click(kEye, kPyramidSpot);
        Profile().Held(-1);
    }
    // Lets the mixer play the seconds of sound; the players report what ended.
    void Mix(double seconds)
    {
        // Falls back to 44100 frames a second when no output rate is reported, so the loop below
        // still mixes a sensible amount.
        const int rate = plat::sound::OutputRate() > 0 ? plat::sound::OutputRate() : 44100;
        std::vector<float> out(2 * 1024);
        // Mixes whole blocks of 1024 frames and so rounds up: 0.5 seconds at 44100 is 22050
        // frames, which takes 22 blocks, or 22528 frames. Keep the margins in the sound tests
        // wider than one block. The buffer holds two floats per frame.
        for (int frames = static_cast<int>(seconds * rate); frames > 0; frames -= 1024)
            plat::sound::MixManual(out.data(), 1024);
        // The engine is updated before the players are, and both after the mixing, so that a sound
        // which ended in these blocks is already known as ended when the caller asks.
        cSoundEngine::Instance().Update();
        // The players tell the engine (through HearSoundEvents) which sounds have ended.
        UpdateSoundPlayers(&cEventQueue::Instance());
    }
    // Nothing of the visit waits in the queue (cancelled events go at the queue's next update),
    // and its groups, actions and sounds are gone.
    void ExpectNothingPending()
    {
        // The sound list lets go of unloaded sounds at its next step.
        RunWithSound(kFrameStep);
        // Collects the ids instead of just counting, so that a failure can name the first event
        // left over. The message guards front() because it must not be called on an empty vector.
        std::vector<int> live;
        cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) { live.push_back(e.id); });
        EXPECT_TRUE(live.empty()) << live.size() << " pending, the first " << (live.empty() ? 0 : live.front());
        for (int group : {kGuid, kEye})
            EXPECT_EQ(Gui().FindGroup(group), nullptr) << group;
        EXPECT_FALSE(Actions::ActionList::Exists());
        for (int sound : {S::kSoundArea, S::kSoundPyramid, S::kSoundEye})
            EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(sound)) << sound;
    }
};

// --- Start ---

TEST_F(cScene35Test, AFirstVisitOffersTheEyeAndTheWayIntoScene48)
{
    EnterScene();
    // The back target is asserted before its parameter is read, since Last gives null when no such
    // event was recorded.
    const sRecordedEvent* back = Recorder().Last(EVT_SET_BACK_TARGET);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->param, kGoto33);
    EXPECT_EQ(Recorder().Last(EVT_HUD_NORMAL_MODE)->param, -1);
    EXPECT_FLOAT_EQ(Find(kGuid, 116)->GetRotation(), std::numbers::pi_v<float> / 4.0f);

    ExpectSpot(kGuid, kEyeSpot, S::kEvtOpenEye, EVT_CURSOR_ZOOM);
    EXPECT_EQ(Find(kGuid, kEyeSpot)->GetEventTag(), kItemTargetTag) << "the eye opens with an item held";
    ExpectSpot(kGuid, kWayTo48, kGoto48, EVT_CURSOR_ZOOM);
    EXPECT_EQ(Find(kGuid, kWayTo48)->GetDragOverEvent(0.0f, 0.0f), EVT_CURSOR_ZOOM);
    ExpectDisabled(kGuid, kWayTo48Again);
    ExpectDisabled(kGuid, kExitTo36);
    // The sparkle window ids in this location are 5000 plus the spot's id: 131 gives 5131, 132
    // gives 5132, and 143 gives 5143 further down.
    EXPECT_EQ(SparkleWindows(kEyeSpot), std::vector<int>{5131});
    EXPECT_EQ(SparkleWindows(kWayTo48), std::vector<int>{5132});
    // Compares the sparkle positions after conversion with ToScenePoint, as the pairs here are not
    // in the units the payload uses. The loop would pass silently if no sparkle had been posted;
    // the two checks above rule that out.
    for (const auto& [spot, x, y] : {std::tuple{kEyeSpot, 530, 386}, std::tuple{kWayTo48, 774, 315}})
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == EVT_SHOW_SPARKLE && e.Payload<cSparkleRecord>()->target->GetId() == spot) {
                EXPECT_FLOAT_EQ(e.Payload<cSparkleRecord>()->x, ToScenePoint(x, y).x) << spot;
                EXPECT_FLOAT_EQ(e.Payload<cSparkleRecord>()->y, ToScenePoint(x, y).y) << spot;
            }
    for (int id : {114, 145, 122})
        EXPECT_TRUE(Visible(kGuid, id)) << id;
    EXPECT_FALSE(Visible(kGuid, 121));
    EXPECT_TRUE(Interest(0));
    EXPECT_TRUE(Interest(1));
    EXPECT_TRUE(ActionRunning(S::kActionFigure)) << "the figure's shimmer starts by itself";
    EXPECT_FALSE(ActionRunning(S::kActionPyramidIdle));

    // The way leads on to the vine puzzle.
    Click(kGuid, kWayTo48);
    EXPECT_EQ(Recorder().Count(kGoto48), 1);

    // Refreshes sparkle again on the same windows: one per spot and visit.
    m_scene.RefreshScene();
    m_scene.RefreshScene();
    for (int id : {5131, 5132})
        EXPECT_EQ(CountInGroup(kGuid, id), 1) << id;
}

TEST_F(cScene35Test, TheSoundAreasLieWhereTheirRectanglesSayAndPlay368)
{
    EnterScene();
    // One point inside and one outside per area, differing in a single coordinate: y for 12212, x
    // for 12213. A rectangle with that edge shifted too far or its axes swapped therefore shows
    // up.
    const struct {
        int id;
        float insideX, insideY, outsideX, outsideY;
    } areas[] = {{12212, 0.5f, -0.2f, 0.5f, -0.05f}, {12213, -0.6f, -0.25f, -0.2f, -0.25f}};
    for (const auto& a : areas) {
        iGUIComponent* area = Find(kGuid, a.id);
        ASSERT_NE(area, nullptr) << a.id;
        EXPECT_TRUE(area->IsEnabled()) << a.id;
        EXPECT_EQ(area->GetClickEvent(0.0f, 0.0f), S::kEvtSoundArea) << a.id;
        EXPECT_TRUE(area->IsMouseOver(a.insideX, a.insideY)) << a.id;
        EXPECT_FALSE(area->IsMouseOver(a.outsideX, a.outsideY)) << a.id;
    }
}

// A click while 368 plays does not start it again: it ends a second after the first click.
TEST_F(cScene35Test, ASecondClickWhileTheSoundPlaysDoesNotRestartIt)
{
    // Sound is opened and its events are listened to before the scene is entered, so that the end
    // of a playing sound reaches the engine during the mixing below.
    OpenSound();
    HearSoundEvents();
    EnterScene();
    cSoundEngine& sound = cSoundEngine::Instance();
    Click(kGuid, 12212);
    ASSERT_TRUE(sound.IsSfxPlaying(S::kSoundArea));
    // The second click falls at 0.5 seconds and the check at 1.1. A sound of one second started by
    // the first click has ended by then; one restarted by the second click would run until 1.5 and
    // still be playing.
    Mix(0.5);
    Click(kGuid, 12213);
    EXPECT_TRUE(sound.IsSfxPlaying(S::kSoundArea));
    Mix(0.6);
    EXPECT_FALSE(sound.IsSfxPlaying(S::kSoundArea)) << "played once, from the first click";

    // Once it has ended a click plays it afresh.
    Click(kGuid, 12212);
    EXPECT_TRUE(sound.IsSfxPlaying(S::kSoundArea));
}

// --- The way on ---

TEST_F(cScene35Test, Record48AndThePendulumDecideTheWayOnAtEveryRefresh)
{
    enum Way { kTo48, kTo48Again, kTo36 };
    // All four combinations of the two conditions. The first two rows lead the same way, which
    // shows that the pendulum counts only once the puzzle is solved.
    const struct {
        const char* what;
        bool solved;
        bool pendulum;
        Way way;
    } cases[] = {
        {"puzzle unsolved", false, false, kTo48},
        {"puzzle unsolved, pendulum found", false, true, kTo48},
        {"puzzle solved, no pendulum", true, false, kTo48Again},
        {"puzzle solved, pendulum found", true, true, kTo36},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Profile().Bit(48, 0, c.solved);
        cPlayerProfile& profile = Profile().Get();
        // The profile and records outlive a loop pass, so found items and map flags are reset by
        // hand. Without this the pendulum of the second row would still be found in the third, and
        // scenes revealed earlier would hide a missing reveal.
        profile.foundInvObjects.clear();
        for (int scene : {36, 51, 37})
            Record(scene).map_sceneDiscoveredFlag = 0;
        if (c.pendulum)
            Profile().Found(S::kClockPendulum);
        EnterScene();
        // Both windows belong to the unsolved state: they show while the puzzle's bit is clear and
        // are hidden once it is set.
        for (int id : {114, 145})
            EXPECT_EQ(Visible(kGuid, id), !c.solved) << id;
        switch (c.way) {
        case kTo48:
            ExpectSpot(kGuid, kWayTo48, kGoto48, EVT_CURSOR_ZOOM);
            ExpectDisabled(kGuid, kWayTo48Again);
            ExpectDisabled(kGuid, kExitTo36);
            EXPECT_EQ(SparkleWindows(kWayTo48), std::vector<int>{5132});
            EXPECT_TRUE(Interest(0));
            break;
        case kTo48Again:
            ExpectSpot(kGuid, kWayTo48Again, kGoto48, EVT_CURSOR_ZOOM);
            ExpectDisabled(kGuid, kWayTo48);
            ExpectDisabled(kGuid, kExitTo36);
            EXPECT_EQ(SparkleWindows(kWayTo48Again), std::vector<int>{5143});
            EXPECT_TRUE(SparkleWindows(kWayTo48).empty());
            EXPECT_TRUE(Interest(0));
            break;
        case kTo36:
            ExpectSpot(kGuid, kExitTo36, kGoto36, EVT_CURSOR_NORTH);
            EXPECT_EQ(Find(kGuid, kExitTo36)->GetDragOverEvent(0.0f, 0.0f), EVT_CURSOR_NORTH);
            ExpectDisabled(kGuid, kWayTo48);
            ExpectDisabled(kGuid, kWayTo48Again);
            EXPECT_TRUE(SparkleWindows(kWayTo48).empty());
            EXPECT_TRUE(SparkleWindows(kWayTo48Again).empty());
            EXPECT_FALSE(Interest(0));
            break;
        }
        // Compares for equality, so the three scenes must be revealed on the way to 36 and must
        // stay off the map in the other rows.
        for (int scene : {36, 51, 37})
            EXPECT_EQ(Revealed(scene), c.way == kTo36) << scene;
        if (c.way == kTo36) {
            // Every refresh marks them again.
            for (int scene : {36, 51, 37})
                Record(scene).map_sceneDiscoveredFlag = 0;
            // With the flags cleared during the visit, only the refresh can set them again; a
            // scene that marked them just on entry would fail here.
            m_scene.RefreshScene();
            for (int scene : {36, 51, 37})
                EXPECT_TRUE(Revealed(scene)) << scene;
            Click(kGuid, kExitTo36);
            EXPECT_EQ(Recorder().Count(kGoto36), 1);
        }
        // The scene must be left before the next pass enters it again, and the recorder is cleared
        // so that the next row's sparkle lists hold only its own visit.
        LeaveScene();
        Recorder().Clear();
    }
}

// --- The eye close-up ---

TEST_F(cScene35Test, ThePyramidOpensTheLidsAndAfterItsAnimationTheEyeIsTaken)
{
    OpenSound();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    OpenEye();
    // The click's request is checked even though OpenEye shows the group itself: the group being
    // visible proves nothing about the scene having asked for it.
    const sRecordedEvent* open = Recorder().Last(EVT_OPEN_ZOOM);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->Payload<ZoomRequest>()->groupId, kEye);
    EXPECT_EQ(open->Payload<ZoomRequest>()->excludedLayer, -1);
    ExpectSpot(kEye, kPyramidSpot, S::kEvtPyramidSpot, EVT_CURSOR_GEARS);
    EXPECT_EQ(Find(kEye, kPyramidSpot)->GetEventTag(), kItemTargetTag);
    ExpectSpot(kEye, kCommentSpot, S::kEvtEyeComment, EVT_CURSOR_ZOOM);
    ExpectDisabled(kEye, kTakeEyeSpot);
    EXPECT_EQ(SparkleWindows(kPyramidSpot), std::vector<int>{cCloseUpObject::kFirstMarkerId});

    Recorder().Clear();
    PlacePyramid();
    EXPECT_TRUE(sound.IsSfxPlaying(S::kSoundPyramid));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_TRUE(ActionRunning(S::kActionPyramid));
    // Both spots are expected to close at once, before the animation ends, so the pyramid cannot
    // be placed twice.
    ExpectDisabled(kEye, kPyramidSpot);
    ExpectDisabled(kEye, kCommentSpot);
    EXPECT_TRUE(Visible(kEye, 126));
    EXPECT_TRUE(Visible(kGuid, 121));

    // While the animation runs a refresh keeps the lids and leaves the eye alone.
    Run(0.5);
    Post(S::kEvtRefresh);
    ExpectDisabled(kEye, kTakeEyeSpot);
    EXPECT_TRUE(Visible(kEye, 129));
    EXPECT_TRUE(Visible(kEye, 130));
    EXPECT_TRUE(SparkleWindows(kTakeEyeSpot).empty());

    // The animation's end asks for the refresh that offers the eye.
    ASSERT_GE(RunUntil(S::kEvtRefresh, 3.0), 0.0);
    EXPECT_FALSE(ActionRunning(S::kActionPyramid));
    ExpectSpot(kEye, kTakeEyeSpot, S::kEvtTakeEye, EVT_CURSOR_HAND);
    EXPECT_FALSE(Visible(kEye, 129));
    EXPECT_FALSE(Visible(kEye, 130));
    // Close-up markers are numbered in the order in which spots first sparkle in a visit. The
    // pyramid spot took the first id, so the eye gets the next one; in a visit where the eye
    // sparkles first it gets kFirstMarkerId.
    EXPECT_EQ(SparkleWindows(kTakeEyeSpot), std::vector<int>{cCloseUpObject::kFirstMarkerId + 1});
    const sRecordedEvent* hint = nullptr;
    // Keeps the last match. The sparkle lists above show there is exactly one, so first and last
    // are the same here.
    for (const sRecordedEvent& e : Recorder().All())
        if (e.id == EVT_SHOW_SPARKLE && e.Payload<cSparkleRecord>()->target->GetId() == kTakeEyeSpot)
            hint = &e;
    ASSERT_NE(hint, nullptr);
    EXPECT_FLOAT_EQ(hint->Payload<cSparkleRecord>()->x, ToScenePoint(681, 195).x);

    Recorder().Clear();
    Click(kEye, kTakeEyeSpot);
    EXPECT_TRUE(sound.IsSfxPlaying(S::kSoundEye));
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    // The event hands over the window that carries the item's own id inside the close-up group,
    // not the spot that was clicked.
    EXPECT_EQ(collect->data, Find(kEye, S::kEyeOfTruth));
    EXPECT_EQ(collect->param, -1);

    // The HUD marks it found; the close-up and the location have nothing left to do with it.
    Profile().Found(S::kEyeOfTruth);
    Post(EVT_BACK);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    for (int id : {kPyramidSpot, kCommentSpot, kTakeEyeSpot})
        ExpectDisabled(kEye, id);
    for (int id : {127, 129, 130})
        EXPECT_FALSE(Visible(kEye, id)) << id;
    EXPECT_TRUE(Visible(kEye, 126));
    ExpectDisabled(kGuid, kEyeSpot);
    EXPECT_FALSE(Visible(kGuid, 122));
    EXPECT_TRUE(Visible(kGuid, 121));
    EXPECT_FALSE(Interest(1));
    LeaveScene();

    // A second visit restored from the bag.
    Recorder().Clear();
    EnterScene();
    // Nothing but the profile and the record carries over to this visit. The idle glow stays off
    // although the pyramid is used, because the eye has been taken.
    ExpectDisabled(kGuid, kEyeSpot);
    EXPECT_FALSE(Visible(kGuid, 122));
    EXPECT_TRUE(Visible(kGuid, 121));
    EXPECT_TRUE(SparkleWindows(kEyeSpot).empty());
    EXPECT_FALSE(ActionRunning(S::kActionPyramidIdle));
}

TEST_F(cScene35Test, ALaterVisitWithThePyramidPlacedReplaysItsGlowAndOffersTheEyeAtOnce)
{
    // Set before entering, so the scene starts with the pyramid already in place and its placing
    // animation is never played in this test.
    Profile().Used(S::kEmeraldPyramid);
    EnterScene();
    EXPECT_TRUE(ActionRunning(S::kActionPyramidIdle));
    EXPECT_TRUE(Visible(kGuid, 121));
    ExpectSpot(kGuid, kEyeSpot, S::kEvtOpenEye, EVT_CURSOR_ZOOM);
    OpenEye();
    ExpectSpot(kEye, kTakeEyeSpot, S::kEvtTakeEye, EVT_CURSOR_HAND);
    ExpectDisabled(kEye, kPyramidSpot);
    EXPECT_FALSE(Visible(kEye, 129));

    // Opened again in the same visit: the same marker window.
    Post(EVT_ZOOM_CLOSE);
    OpenEye();
    EXPECT_EQ(CountInGroup(kEye, cCloseUpObject::kFirstMarkerId), 1);
    EXPECT_EQ(CountInGroup(kEye, cCloseUpObject::kFirstMarkerId + 1), 0);
}

TEST_F(cScene35Test, ThePyramidSpotSpeaksWithNothingHeldAndIgnoresOtherItems)
{
    EnterScene();
    OpenEye();
    // Nothing is held here, so the same click event that would place the pyramid gives a text
    // instead.
    Click(kEye, kPyramidSpot);
    EXPECT_EQ(LastText(), L"Something shaped like a pyramid belongs in this socket.");
    Click(kEye, kCommentSpot);
    EXPECT_EQ(LastText(), L"The eye is sealed behind two stone lids.");

    Recorder().Clear();
    // The pendulum is found and held but does not fit. The click must then do nothing at all: no
    // item used, no text, no animation, and the spot remains ready for the pyramid.
    Profile().Found(S::kClockPendulum).Held(S::kClockPendulum);
    Click(kEye, kPyramidSpot);
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0);
    EXPECT_FALSE(ActionRunning(S::kActionPyramid));
    ExpectSpot(kEye, kPyramidSpot, S::kEvtPyramidSpot, EVT_CURSOR_GEARS);
}

// Opening the eye with an object held does not also drop the object on the spot.
TEST_F(cScene35Test, OpeningTheEyeWithAnObjectHeldCancelsTheDrop)
{
    Profile().Found(S::kEmeraldPyramid).Held(S::kEmeraldPyramid);
    EnterScene();
    // Posted with a delay of 0.05 seconds so that it is still waiting when the click arrives.
    // Running 0.1 seconds afterwards passes its due time, so a count of 0 means it was cancelled
    // and not merely late.
    cEventQueue::Instance().Post(EVT_HELD_ITEM_DROPPED, nullptr, -1, 0.05f);
    Click(kGuid, kEyeSpot);
    EXPECT_EQ(Recorder().Count(EVT_OPEN_ZOOM), 1);
    Run(0.1);
    EXPECT_EQ(Recorder().Count(EVT_HELD_ITEM_DROPPED), 0);
}

// --- Collectibles ---

TEST_F(cScene35Test, ThePiecesAndTheFigureAreFoundOnceAndStayFound)
{
    EnterScene();
    EXPECT_FALSE(Visible(kGuid, 148)) << "the niche is hidden while piece 2 waits";
    // Ties each piece's window to its click event, its bit in the scene record and the picture
    // handed to the HUD. The windows are not consecutive: 148 is the niche, which is checked
    // separately.
    const struct {
        int window;
        int click;
        int bit;
        const wchar_t* picture;
    } pieces[] = {{146, 172300, S::kBitPiece1, L"data/Scene35/1_f.png"},
                  {147, 172301, S::kBitPiece2, L"data/Scene35/2_f.png"},
                  {149, 172302, S::kBitPiece3, L"data/Scene35/3_f.png"}};
    for (const auto& p : pieces) {
        SCOPED_TRACE(p.window);
        EXPECT_TRUE(Visible(kGuid, p.window));
        EXPECT_TRUE(Find(kGuid, p.window)->IsEnabled());
        EXPECT_EQ(Find(kGuid, p.window)->GetClickEvent(0.0f, 0.0f), p.click);
        // Cleared for each piece, or Last could return the record of the piece before and hide a
        // click that found nothing.
        Recorder().Clear();
        Click(kGuid, p.window);
        EXPECT_TRUE(Bit(p.bit));
        EXPECT_EQ(Recorder().Count(EVT_SCENE_STATE_CHANGED), 0) << "the bit is set directly";
        const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
        ASSERT_NE(found, nullptr);
        const CollectibleFound* record = found->Payload<CollectibleFound>();
        EXPECT_EQ(record->window, Find(kGuid, p.window));
        // Without this assertion a picture that was not loaded could match a null texture in the
        // record, and the comparison below would pass.
        ASSERT_NE(FindTexture(p.picture), nullptr);
        EXPECT_EQ(record->texture, FindTexture(p.picture));
        EXPECT_EQ(record->lift, 40);
        EXPECT_EQ(record->variant, -1);
        // The HUD hides and disables a found piece.
        Find(kGuid, p.window)->SetVisible(false);
        Find(kGuid, p.window)->SetEnabled(false);
    }

    // The hidden figure: its script makes a press on it 16006; its shimmer stops.
    iGUIComponent* figure = Find(kGuid, 150);
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->GetPressEvent(0.0f, 0.0f), S::kEvtHiddenFigure);
    ASSERT_TRUE(ActionRunning(S::kActionFigure));
    Recorder().Clear();
    // Posted directly with the figure's window as data, since the figure answers to a press and
    // not to a click. The handler needs that window to report what was found.
    Post(S::kEvtHiddenFigure, figure);
    EXPECT_TRUE(Bit(S::kBitFigure));
    EXPECT_FALSE(ActionRunning(S::kActionFigure));
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->window, figure);
    EXPECT_EQ(found->Payload<CollectibleFound>()->texture, FindTexture(L"data/Scene35/zodod1b.png"));
    EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 40);
    LeaveScene();

    // A second visit restored from the record: nothing is offered again.
    EnterScene();
    for (const auto& p : pieces) {
        EXPECT_FALSE(Visible(kGuid, p.window)) << p.window;
        EXPECT_FALSE(Find(kGuid, p.window)->IsEnabled()) << p.window;
    }
    EXPECT_TRUE(Visible(kGuid, 148)) << "the niche covers the found piece";
}

TEST_F(cScene35Test, ACollectibleClickWithoutItsWindowFindsNothing)
{
    EnterScene();
    // Neither post carries a window. The scene must not set the bit either, or the object would
    // count as found without ever having been shown to the player as collected.
    Post(172302);
    Post(S::kEvtHiddenFigure);
    EXPECT_FALSE(Bit(S::kBitPiece3));
    EXPECT_FALSE(Bit(S::kBitFigure));
    EXPECT_EQ(Recorder().Count(EVT_COLLECTIBLE_FOUND), 0);
}

// --- Hints ---

TEST_F(cScene35Test, TheHintFollowsTheEyeThenTheWayOnInTheLocationAndTheSpotsInTheCloseUp)
{
    EnterScene();
    enum Answer { kAtEyeSpot, kAtWayOn, kAtPyramid, kAtEye, kNone };
    const struct {
        const char* what;
        bool closeUp;
        std::function<void(ProfileBuilder&)> setUp;
        Answer answer;
    } cases[] = {
        {"pyramid in the bag", false, [](ProfileBuilder& p) { p.Found(S::kEmeraldPyramid).Bit(48, 0); }, kAtEyeSpot},
        {"pyramid used, before scene 48",
         false,
         [](ProfileBuilder& p) { p.Used(S::kEmeraldPyramid); },
         kAtEyeSpot},
        {"no pyramid, scene 48 unsolved", false, [](ProfileBuilder&) {}, kAtWayOn},
        {"eye taken, scene 48 unsolved",
         false,
         [](ProfileBuilder& p) { p.Used(S::kEmeraldPyramid).Found(S::kEyeOfTruth); },
         kAtWayOn},
        {"scene 48 solved, no pendulum", false, [](ProfileBuilder& p) { p.Bit(48, 0); }, kAtWayOn},
        {"all done",
         false,
         [](ProfileBuilder& p) {
             p.Used(S::kEmeraldPyramid).Found(S::kEyeOfTruth).Bit(48, 0).Found(S::kClockPendulum);
         },
         kNone},
        {"close-up, pyramid in the bag", true, [](ProfileBuilder& p) { p.Found(S::kEmeraldPyramid); }, kAtPyramid},
        {"close-up, pyramid used", true, [](ProfileBuilder& p) { p.Used(S::kEmeraldPyramid); }, kAtEye},
        {"close-up, eye taken",
         true,
         [](ProfileBuilder& p) { p.Used(S::kEmeraldPyramid).Found(S::kEyeOfTruth); },
         kNone},
        {"close-up, no pyramid", true, [](ProfileBuilder&) {}, kNone},
    };
    // All rows share one visit and differ only in the profile and the close-up, with no refresh
    // posted in between. Both rows with and without scene 48 solved expect the way on at window
    // 132.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cPlayerProfile& profile = Profile().Get();
        // Takes back what the previous row set up before the new one is applied; setUp only adds
        // to the profile. Hiding the close-up explicitly likewise keeps a row independent of the
        // order in the table.
        profile.foundInvObjects.clear();
        profile.usedInvObjects.clear();
        Profile().Bit(48, 0, false);
        c.setUp(Profile());
        if (c.closeUp)
            Gui().ShowGroup(kEye, false, false);
        else
            Gui().HideGroup(kEye);
        AskHint();
        switch (c.answer) {
        case kAtEyeSpot: ExpectHintAnswer(Recorder(), HintOn(kGuid, kEyeSpot)); break;
        case kAtWayOn: ExpectHintAnswer(Recorder(), HintOn(kGuid, kWayTo48)); break;
        case kAtPyramid: ExpectHintAnswer(Recorder(), HintOn(kEye, kPyramidSpot)); break;
        case kAtEye: ExpectHintAnswer(Recorder(), HintOn(kEye, kTakeEyeSpot)); break;
        case kNone: ExpectHintAnswer(Recorder(), NoHint(kScene)); break;
        }
    }
}

// --- Leaving ---

// Left in the middle of the pyramid's animation with clicks still on their way: nothing of
// the visit arrives later, the collectible clicks included.
TEST_F(cScene35Test, LeavingMidAnimationLeavesNothingOfTheScenePending)
{
    OpenSound();
    EnterScene();
    OpenEye();
    PlacePyramid();
    Run(0.3);
    ASSERT_TRUE(ActionRunning(S::kActionPyramid));
    cEventQueue& queue = cEventQueue::Instance();
    // Due in half a second, while the scene is left right away, so these are still in the queue at
    // that moment and have to be cancelled by the leaving.
    for (int id : {S::kEvtTakeEye, S::kEvtRefresh, S::kEvtOpenEye, S::kEvtHiddenFigure})
        queue.Post(id, nullptr, -1, 0.5f);
    // Given a real window as data, because a click without one is ignored anyway and would prove
    // nothing. If 172302 still arrived it would set the bit of piece 3, which is checked at the
    // end.
    for (int id : {172300, 172301, 172302})
        queue.Post(id, Find(kGuid, 149), -1, 0.5f);
    LeaveScene();
    const sRecordedEvent* steps = Recorder().Last(EVT_FOOTSTEPS);
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->param, 0);

    ExpectNothingPending();
    Recorder().Clear();
    // Runs well past the half second of the posts and the rest of the animation, so anything that
    // had survived would have been recorded by now.
    Run(3.0);
    // Covers the scene's own events as a range, including those that were not posted above but
    // could come from the interrupted animation.
    for (int id = 16000; id <= 16007; ++id)
        EXPECT_EQ(Recorder().Count(id), 0) << id;
    for (int id : {172300, 172301, 172302})
        EXPECT_EQ(Recorder().Count(id), 0) << id;
    EXPECT_FALSE(Bit(S::kBitPiece3));
    // The close-up object must be let go along with its group, so the scene keeps no pointer into
    // a visit that is over.
    EXPECT_EQ(m_scene.GetEye(), nullptr);
}

} // namespace
