/*
 * Plays through scene 18: sharpening a machete on a grindstone, opening a door, gathering
 * fireflies, and taking the glade's other objects. Tests seed the profile, enter the scene, open a
 * close-up by its event, then click or turn a simulated pointer and run frames. A listener does
 * the inventory's part, so objects the scene hands out or accepts reach the profile, which the
 * scene reads when it refreshes. The listener works only while a shared flag is on, and the
 * fixture must switch that flag and the pointer source back after each test. Later visits and
 * early exits show what is kept and what is dropped.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cFMODPlayer.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/cSoundEntry.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/cVFXFireflySwarm.h"
#include "game/framework/sceneAngles.h"
#include "game/framework/sceneCoords.h"
#include "game/framework/sceneobjects/CSOGuide.h"
#include "game/hud/hudRecords.h"
#include "game/scenes/scene18/cScene18.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"
#include "platform/os/Mouse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kScene = 18;
constexpr int kGuid = cScene18::kGuid;
constexpr int kStone = cScene18::kStoneGroup;
constexpr int kDoor = cScene18::kDoorGroup;
constexpr int kFireflies = cScene18::kFirefliesGroup;
using Fly = cScene18::CrystalFirefly;

// The HUD's part in taking and using objects: a collected window's object is found, the held
// object is used when the scene accepts it. Only while a test of this file runs.
bool& BagActive()
{
    // This flag, and not a removal of the listener, decides whether BagListener acts. SetUp turns
    // it on and TearDown turns it off.
    static bool active = false;
    return active;
}

// Turns the scene's announcements into profile changes. Without it a click could post
// EVT_USE_HELD_ITEM, yet IsItemUsed would stay false and the object would remain in the hand.
void BagListener(int eventId, void* data, int)
{
    if (!BagActive())
        return;
    cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    if (!profile)
        return;
    // A collected window carries the object's id as its own id, so no table is needed between the
    // two.
    if (eventId == EVT_COLLECT_ITEM && data)
        profile->MarkItemFound(static_cast<iGUIComponent*>(data)->GetId());
    else if (eventId == EVT_USE_HELD_ITEM)
        if (const cInventoryObject* held = profile->GetHeldItem()) {
            // The id is read from the held object before the hand is cleared, while the pointer
            // still refers to it.
            profile->MarkItemUsed(held->GetId());
            profile->ClearHeldItem();
        }
}

// Fixture for the scene 18 tests. It adds the bag listener and a pointer that can be turned around
// the crank's pivot.
class cScene18Test : public DataDrivenSceneTest<cScene18> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene18>::SetUp();
        ASSERT_GT(WriteSceneFiles(), 0);
        cEventQueue::Instance().AddListener(&BagListener);
        // Switched on last, so events dispatched during the set-up change no profile. If the
        // assert above fails, the flag stays off.
        BagActive() = true;
    }
    void TearDown() override
    {
        // Switched off first, so events from the tear-down no longer reach the profile.
        BagActive() = false;
        // Drops the test's fixed pointer, which would otherwise still be reported to the next
        // test.
        plat::SetCursorPosSource(nullptr);
        DataDrivenSceneTest<cScene18>::TearDown();
    }

    bool Interest(int n) { return (Record().map_sceneDiscoveredInterests >> n) & 1; }
    // Counts since the recorder was last cleared. The id is compared because other objects use the
    // same event, and the null test comes before the cast result is used.
    int CollectedCount(int item)
    {
        int n = 0;
        for (const sRecordedEvent& e : Recorder().All())
            n += e.id == EVT_COLLECT_ITEM && e.data && static_cast<iGUIComponent*>(e.data)->GetId() == item;
        return n;
    }

    // The crank: the pointer 1000 pixels from its pivot at a world angle (radians), pressed there.
    void PointerAtAngle(float angle)
    {
        // (562, 251) is the pivot in screen pixels. Rounding to whole pixels at a radius of 1000
        // shifts the angle by less than 0.001 rad, which keeps the tolerances in the tests small.
        const int x = 562 + static_cast<int>(std::lround(1000.0 * std::cos(angle)));
        // Subtracted because screen y grows downwards while the angle grows counter-clockwise: a
        // quarter turn gives the point (562, -749).
        const int y = 251 - static_cast<int>(std::lround(1000.0 * std::sin(angle)));
        // Captured by value, since the function is called in later frames when x and y no longer
        // exist.
        plat::SetCursorPosSource([x, y] { return plat::ScreenPoint{x, y}; });
    }
    void PressCrank(float angle)
    {
        // The pointer is placed before the press, so the drag begins at this angle and the first
        // TurnCrank yields just its own step.
        PointerAtAngle(angle);
        m_angle = angle;
        Post(CSOGuide::kPressEvent, Find(kStone, 126), -1);
        ASSERT_TRUE(m_scene.GetGuide()->IsDragging());
    }
    // One frame with the pointer turned on by step radians (counter-clockwise when positive,
    // which the guide reports as a negative angle step).
    void TurnCrank(float step)
    {
        // The angle adds up over calls and is not wrapped; cosine and sine take values beyond a
        // full turn.
        m_angle += step;
        PointerAtAngle(m_angle);
        Frame(kFrameStep);
    }
    void OpenStoneWithMacheteLaid()
    {
        // A used dull machete means that it already lies on the stone, which skips the fitting and
        // enables the crank.
        Profile().Used(cScene18::kDullMachete);
        EnterScene();
        Post(cScene18::kOpenStone);
        ASSERT_TRUE(m_scene.GetStone()->IsOpen());
        Gui().ShowGroup(kStone, false, false);
    }

    // The pointer's current angle in radians. PressCrank sets it and TurnCrank moves it on, so a
    // press has to come first.
    float m_angle = 0.0f;
};

// --- The grindstone ---

TEST_F(cScene18Test, GrindingEndsOnceAtAHundredEvenWithMoreStepsInThePress)
{
    OpenStoneWithMacheteLaid();
    ExpectSpot(kStone, 126, -1, EVT_CURSOR_HAND);
    // 130 is where the machete is laid down; with the machete there, only the crank answers.
    EXPECT_FALSE(Find(kStone, 130)->IsEnabled());
    PressCrank(0.0f);
    EXPECT_EQ(Recorder().Count(cScene18::kDragStart), 1);
    EXPECT_EQ(Recorder().Count(cScene18::kCrankPressed), 1);

    // Clockwise and counter-clockwise both count: the progress adds up the guide's steps.
    float sum = 0.01f;
    // The expected sum begins at 0.01, the progress of a fresh grinding. With steps of about one
    // radian, 100 is reached after about a hundred frames; the limit of 200 only keeps a stuck
    // crank from looping for ever.
    int frames = 0;
    while (m_scene.GetStone()->GetProgress() < 100.0f && frames < 200) {
        // The pointer swings between 0 and 1 rad. If signed steps were added they would cancel out
        // and the progress would never arrive.
        TurnCrank(frames % 2 == 0 ? 1.0f : -1.0f);
        sum += std::fabs(m_scene.GetGuide()->GetChange());
        ++frames;
    }
    ASSERT_GE(m_scene.GetStone()->GetProgress(), 100.0f);
    EXPECT_NEAR(m_scene.GetStone()->GetProgress(), sum, 1e-2f);
    EXPECT_NEAR(frames, 100, 1);
    // The two windows cross-fade with the progress: 127 goes from 1 to 0 while 128 goes from 0 to
    // 1.
    EXPECT_FLOAT_EQ(Find(kStone, 127)->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(Find(kStone, 128)->GetAlpha(), 1.0f);

    // More steps of the same press before the end is dispatched change nothing.
    const float wheel = Find(kStone, 120)->GetRotation();
    const float progress = m_scene.GetStone()->GetProgress();
    // Posted by hand with the guide as data, as further steps in the same press, while the end is
    // still waiting to be dispatched.
    for (int i = 0; i < 3; ++i)
        Post(cScene18::kDragStep, m_scene.GetGuide());
    EXPECT_FLOAT_EQ(Find(kStone, 120)->GetRotation(), wheel);
    EXPECT_FLOAT_EQ(m_scene.GetStone()->GetProgress(), progress);

    // The end comes with the next update: the machete once, bit 0, the guide gone.
    Recorder().Clear();
    // The first of these frames delivers the end. The other nine turn a crank that no longer
    // follows, so a second machete would show in the counts.
    for (int i = 0; i < 10; ++i)
        TurnCrank(1.0f);
    EXPECT_TRUE(Bit(0));
    EXPECT_EQ(Recorder().Count(cScene18::kMacheteSharp), 1);
    EXPECT_EQ(CollectedCount(cScene18::kMachete), 1);
    EXPECT_EQ(Recorder().Count(cScene18::kDragStep), 0) << "the crank can no longer be dragged";
    EXPECT_FALSE(Find(kStone, 126)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, 129)->IsEnabled()) << "the glade refreshed";
    // The button is released only now, after the guide is gone, and this must not bring a second
    // end.
    Post(EVT_MOUSE_LEFT_UP);
    Run(0.5);
    EXPECT_EQ(Recorder().Count(cScene18::kMacheteSharp), 1);
    EXPECT_EQ(CollectedCount(cScene18::kMachete), 1);

    // The machete's reward window closes the grindstone with it.
    Recorder().Clear();
    Post(EVT_BACK);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    EXPECT_FALSE(m_scene.GetStone()->IsOpen());
    Recorder().Clear();
    Post(EVT_BACK);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 0) << "a reward in the glade leaves the view alone";
}

// Makes one turn per case and checks three effects separately: each step adds progress, but only a
// large enough one makes sparks and sound.
TEST_F(cScene18Test, ASmallStepSparksNothingAndTheSparksFollowTheDirection)
{
    OpenStoneWithMacheteLaid();
    cEmitter* forward = Find(kStone, 131)->AsEmitter();
    cEmitter* back = Find(kStone, 142)->AsEmitter();
    ASSERT_NE(forward, nullptr);
    ASSERT_NE(back, nullptr);
    PressCrank(0.0f);

    // One turn of the crank and what it should cause.
    struct sCase {
        float pointerStep; // the guide's step is its opposite
        bool forwardSparks;
        bool backSparks;
        // Whether the sound's countdown stands above zero after the frame.
        bool louder;
    };
    // The steps cancel in pairs, 0.5 degrees against -0.5 and -0.2 rad against 0.2, so the crank
    // ends where it began and the wheel check after the loop expects zero.
    const sCase cases[] = {
        {0.5f * 0.017453292f, false, false, false}, // half a degree counter-clockwise
        {-0.5f * 0.017453292f, false, false, false},
        {-0.2f, true, false, true}, // clockwise: a > 0, emitter 131
        {0.2f, false, true, true},  // counter-clockwise: a < 0, emitter 142
    };
    for (const sCase& c : cases) {
        // Old particles are removed so that the count tells of this turn only.
        forward->ClearParticles();
        back->ClearParticles();
        // Starts from zero, so time left on the countdown after the frame can only come from this
        // turn.
        m_scene.GetStone()->SoundCountdown().SetElapsed(0.0f);
        const float before = m_scene.GetStone()->GetProgress();
        TurnCrank(c.pointerStep);
        const float a = m_scene.GetGuide()->GetChange();
        // The sign flips between pointer and guide. The tolerance leaves room for the pointer's
        // rounding to whole pixels.
        EXPECT_NEAR(a, -c.pointerStep, 2e-3f);
        EXPECT_NEAR(m_scene.GetStone()->GetProgress() - before, std::fabs(a), 1e-4f) << "every step counts";
        EXPECT_EQ(forward->GetParticleCount() > 0, c.forwardSparks) << c.pointerStep;
        EXPECT_EQ(back->GetParticleCount() > 0, c.backSparks) << c.pointerStep;
        // The countdown was raised before this frame's countdown step.
        EXPECT_EQ(m_scene.GetStone()->SoundCountdown().GetElapsed() > 0.0f, c.louder) << c.pointerStep;
    }
    // The wheels turned with their gears: 120 three times the crank's steps.
    EXPECT_NEAR(Find(kStone, 120)->GetRotation(), WrapAngle(3.0f * (0.2f - 0.2f)), 1e-2f);
}

// The grinding sound runs from the moment of entry and is controlled by volume alone, which
// follows the countdown: in full with the close-up open, at a tenth with it closed.
TEST_F(cScene18Test, TheGrindingSoundIsATenthOfItsCountdownWhileTheCloseUpIsClosed)
{
    OpenSound();
    Profile().Used(cScene18::kDullMachete);
    EnterScene();
    ASSERT_TRUE(cSoundEngine::Instance().IsSfxPlaying(cScene18::kSoundGrinding));
    const cSoundEntry* grinding = cSoundEngine::Instance().GetEffectsPlayer()->FindEntry(cScene18::kSoundGrinding);
    ASSERT_NE(grinding, nullptr);
    cTimer& countdown = m_scene.GetStone()->SoundCountdown();

    // Set directly in place of a turn, so the volume can be tested without dragging the crank.
    countdown.SetElapsed(0.8f);
    Frame(kFrameStep);
    // Shows that the countdown moved within the frame. The expected volume therefore uses its new
    // value, a little under 0.08 here, not the 0.8 that was set.
    ASSERT_LT(countdown.GetElapsed(), 0.8f);
    EXPECT_NEAR(grinding->volume, 0.1f * countdown.GetElapsed(), 1e-5f);

    Post(cScene18::kOpenStone);
    Gui().ShowGroup(kStone, false, false);
    countdown.SetElapsed(0.8f);
    Frame(kFrameStep);
    EXPECT_NEAR(grinding->volume, countdown.GetElapsed(), 1e-5f);

    // Run down: never below silence.
    Run(1.0);
    EXPECT_FLOAT_EQ(grinding->volume, 0.0f);
}

// Tests the stone's empty place with and without the machete, then what a second visit keeps of
// it.
TEST_F(cScene18Test, TheDullMacheteIsLaidOnTheStoneAndAnEmptyHandShowsTheText)
{
    EnterScene();
    Post(cScene18::kOpenStone);
    ExpectSpot(kStone, 130, cScene18::kMachetePlace, EVT_CURSOR_GEARS);
    EXPECT_FALSE(Find(kStone, 126)->IsEnabled());
    Click(kStone, 130);
    EXPECT_FALSE(LastText().empty());
    EXPECT_TRUE(m_scene.IsActionRunning(113));

    Profile().Found(cScene18::kDullMachete).Held(cScene18::kDullMachete);
    Click(kStone, 130);
    EXPECT_TRUE(Profile().Get().IsItemUsed(cScene18::kDullMachete));
    // The two spots swap: the machete's place goes off and the crank comes on.
    EXPECT_FALSE(Find(kStone, 130)->IsEnabled());
    EXPECT_TRUE(Find(kStone, 126)->IsEnabled());
    EXPECT_TRUE(Find(kStone, 127)->IsVisible());
    EXPECT_TRUE(Find(kStone, 128)->IsVisible());
    // The sharp state's window is shown from the start but fully transparent, since grinding
    // raises only its alpha.
    EXPECT_FLOAT_EQ(Find(kStone, 128)->GetAlpha(), 0.0f);
    EXPECT_TRUE(m_scene.IsActionRunning(116));
    LeaveScene();

    // The next visit starts the grinding over with the machete still on the stone.
    EnterScene();
    Post(cScene18::kOpenStone);
    // The progress belongs to the visit and is not saved; only the use of the machete is.
    EXPECT_FLOAT_EQ(m_scene.GetStone()->GetProgress(), 0.01f);
    // The alpha is the progress divided by a hundred: 0.01 / 100 = 0.0001.
    EXPECT_NEAR(Find(kStone, 128)->GetAlpha(), 0.0001f, 1e-7f);
    EXPECT_FLOAT_EQ(Find(kStone, 127)->GetAlpha(), 1.0f);
    EXPECT_TRUE(m_scene.IsActionRunning(116));
}

// --- The door ---

TEST_F(cScene18Test, TheOpenDoorLeadsToScene65AndMakesTheSwarmOncePerVisit)
{
    // The used handle together with bit 3 is the stored form of an open door.
    Profile().Used(cScene18::kDoorHandle).Bit(kScene, 3);
    EnterScene();
    ExpectSpot(kGuid, 117, SceneNumberToTravelEvent(65), EVT_CURSOR_ZOOM);
    EXPECT_EQ(Find(kGuid, 117)->GetDragOverEvent(0.0f, 0.0f), EVT_CURSOR_ZOOM);
    EXPECT_EQ(Find(kGuid, 117)->GetState().enterEvent, EVT_UI_SOUND_HOVER);
    EXPECT_FALSE(Find(kGuid, 140)->IsEnabled());
    EXPECT_TRUE(Find(kGuid, 112)->IsVisible());
    EXPECT_FALSE(Find(kGuid, 143)->IsVisible());
    EXPECT_TRUE(Interest(5));
    ASSERT_NE(m_scene.GetSwarm(), nullptr);
    EXPECT_EQ(m_scene.GetSwarm()->GetFireflyCount(), 40);
    EXPECT_EQ(m_scene.GetSwarmCreations(), 1);
    // Refreshes twice, by a direct call and by the event, because either way could build a second
    // swarm.
    m_scene.RefreshLocation();
    Post(cScene18::kRefresh, nullptr, 3);
    EXPECT_EQ(m_scene.GetSwarmCreations(), 1);

    // The door close-up shows it open.
    Post(cScene18::kOpenDoor);
    EXPECT_NEAR(Find(kDoor, 139)->GetRotation(), 0.8f, 1e-6f);
    EXPECT_NEAR(Find(kDoor, 138)->GetRotation(), -0.45f, 1e-6f);
    // The position is noted after the first opening. A refresh that added its shift to the current
    // position, not to the closed one, would move the window again.
    const Vec2 upper = Find(kDoor, 134)->GetCentre();
    m_scene.GetDoor()->Refresh();
    EXPECT_FLOAT_EQ(Find(kDoor, 134)->GetCentre().y, upper.y) << "a second refresh leaves the door where it is";
    EXPECT_FALSE(Find(kDoor, 203)->IsEnabled());
    LeaveScene();
    // The scene gives up its pointer on leaving, so nothing can reach the old swarm.
    EXPECT_EQ(m_scene.GetSwarm(), nullptr);

    // A second visit makes it once more; after scene 65 the way is closed.
    EnterScene();
    // Still 1 and not 2, because the counter starts anew with each visit.
    EXPECT_EQ(m_scene.GetSwarmCreations(), 1);
    LeaveScene();
    Profile().Visited(65);
    EnterScene();
    EXPECT_FALSE(Find(kGuid, 117)->IsEnabled());
    EXPECT_EQ(m_scene.GetSwarmCreations(), 0);
    EXPECT_FALSE(Interest(5));
}

// Follows the door from closed to open: an empty hand, the fitted handle, the pull, and the
// glade's change once the movement is over.
TEST_F(cScene18Test, TheHandleIsFittedAndPulledAndTheDoorCloseUpClosesWhenItHasOpened)
{
    OpenSound();
    EnterScene();
    Post(cScene18::kOpenDoor);
    ExpectSpot(kDoor, 141, cScene18::kDoorClick, EVT_CURSOR_GEARS);

    // No object: the text and the shake, during which the door does not answer.
    Click(kDoor, 141);
    EXPECT_FALSE(LastText().empty());
    EXPECT_TRUE(m_scene.IsActionRunning(117));
    EXPECT_FALSE(Find(kDoor, 141)->IsEnabled());
    // One second is enough for the shake to end, after which the door answers again.
    Run(1.0);
    EXPECT_FALSE(m_scene.IsActionRunning(117));
    EXPECT_TRUE(Find(kDoor, 141)->IsEnabled());

    Profile().Found(cScene18::kDoorHandle).Held(cScene18::kDoorHandle);
    Click(kDoor, 141);
    // Set by BagListener when the scene accepts the held handle.
    EXPECT_TRUE(Profile().Get().IsItemUsed(cScene18::kDoorHandle));
    EXPECT_TRUE(Find(kDoor, 138)->IsVisible());
    EXPECT_TRUE(Find(kGuid, 146)->IsVisible());
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(cScene18::kSoundHandle));
    ExpectSpot(kDoor, 203, cScene18::kHandlePulled, EVT_CURSOR_HAND);
    EXPECT_FALSE(Find(kDoor, 141)->IsEnabled());

    Recorder().Clear();
    Click(kDoor, 203);
    // The bit is set at the pull, before the door has moved. The glade's windows change only after
    // action 118 has finished.
    EXPECT_TRUE(Bit(3));
    EXPECT_TRUE(m_scene.IsActionRunning(118));
    EXPECT_FALSE(Find(kDoor, 203)->IsEnabled());
    EXPECT_TRUE(Find(kGuid, 143)->IsVisible()) << "not while the door opens";
    Run(2.0);
    EXPECT_GE(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    EXPECT_FALSE(Find(kGuid, 143)->IsVisible());
    EXPECT_TRUE(Find(kGuid, 112)->IsVisible());
    EXPECT_NEAR(Find(kDoor, 139)->GetRotation(), 0.8f, 1e-6f);
    ExpectSpot(kGuid, 117, SceneNumberToTravelEvent(65), EVT_CURSOR_ZOOM);
    // The swarm comes with the open door, not with a new visit.
    EXPECT_EQ(m_scene.GetSwarmCreations(), 1);
}

// --- The fireflies ---

class cScene18FireflyTest : public cScene18Test {
protected:
    // A firefly without a window (its moves stop at once) in the given state.
    Fly Make(int state, bool follower, float moveTime, float wait = 1.4f)
    {
        Fly fly;
        // Comes first, so that it cannot undo the values set below.
        fly.Reset();
        fly.SetTargets(585.0f, 555.0f, 586.0f, 573.0f);
        fly.SetFollower(follower);
        fly.SetMoveDuration(moveTime);
        fly.SetWait(wait);
        fly.SetState(state);
        return fly;
    }
};

// Calls the end-of-move callback by hand for each row and compares the state and move time that
// follow, with no need to wait for real flights.
TEST_F(cScene18FireflyTest, TheStateTableGivesTheNextStateAndMoveTime)
{
    // Moves the scene clock on, so that a start time about six seconds back still lies after zero.
    Run(10.0);
    const float m = 0.6f;
    const float wait = 1.4f;
    // The moment at which circling ends: 1.4 + 6 * 0.6 + 1 = 6 s after the start. The rows test
    // 0.05 s on either side of it.
    const float due = wait + 6.0f * m + 1.0f;
    struct sRow {
        int state;
        // Written to record bit 5 before the call.
        bool gathered;
        bool follower;
        // Seconds the firefly has been under way; only the circling state is tested on both sides
        // of a time limit.
        float sinceStart;
        int next;
        float moveTime;
    };
    // Roaming ends only for a follower and only after the gathering, as the first three rows show.
    // With a move time of 0.6, the next ones are 2.4 to the first target, 0.2 on beginning to
    // circle and 1.2 to the second target.
    const sRow rows[] = {
        {Fly::kRoaming, false, true, 0.0f, Fly::kRoaming, m},
        {Fly::kRoaming, true, false, 0.0f, Fly::kRoaming, m},
        {Fly::kRoaming, true, true, 0.0f, Fly::kToFirst, 4.0f * m},
        {Fly::kToFirst, true, true, 0.0f, Fly::kCircling, m / 3.0f},
        {Fly::kCircling, true, true, due - 0.05f, Fly::kCircling, m},
        {Fly::kCircling, true, true, due + 0.05f, Fly::kToSecond, 2.0f * m},
        {Fly::kToSecond, true, true, 0.0f, Fly::kSettled, m},
        {Fly::kSettled, true, true, 100.0f, Fly::kSettled, m},
    };
    for (const sRow& r : rows) {
        Record().SetBit(5, r.gathered);
        Fly fly = Make(r.state, r.follower, m, wait);
        fly.SetStartTime(SceneClock() - r.sinceStart);
        fly.OnCallback(1);
        EXPECT_EQ(fly.GetState(), r.next) << "from " << r.state;
        EXPECT_NEAR(fly.GetMoveDuration(), r.moveTime, 1e-5f) << "from " << r.state;
    }

    // Circles: 40 around the first target, then 10 (40 when wide) around the second.
    Fly circling = Make(Fly::kToFirst, true, m);
    circling.OnCallback(1);
    // A circle is a polygon of ten points beginning at angle zero, so its first point is the
    // centre moved right by the radius: (625, 555).
    ASSERT_EQ(circling.GetPolygon().size(), 10u);
    const Vec2 first = ToScenePointF(585.0f + 40.0f, 555.0f);
    EXPECT_NEAR(circling.GetPolygon()[0].x, first.x, 1e-5f);
    EXPECT_NEAR(circling.GetPolygon()[0].y, first.y, 1e-5f);
    // The first point around the second target is x = 596 normally and x = 626 when wide.
    for (bool wide : {false, true}) {
        Fly settling = Make(Fly::kToSecond, true, m);
        settling.SetWide(wide);
        settling.OnCallback(1);
        const Vec2 second = ToScenePointF(586.0f + (wide ? 40.0f : 10.0f), 573.0f);
        EXPECT_NEAR(settling.GetPolygon()[0].x, second.x, 1e-5f) << wide;
    }
}

// Runs the glade's fireflies in real frames from roaming to settled, then enters again to see them
// settled without the flight.
TEST_F(cScene18FireflyTest, TheFollowersFlyToTheSyrupAndSettleAtThePod)
{
    EnterScene();
    const std::vector<Fly>& flies = m_scene.GetFireflies();
    ASSERT_EQ(flies.size(), 31u);
    int followers = 0;
    for (int c = 0; c < 31; ++c) {
        const Fly& fly = flies[static_cast<size_t>(c)];
        ASSERT_NE(fly.GetWindow(), nullptr);
        // The window's id equals the index in the vector.
        EXPECT_EQ(fly.GetWindow()->GetId(), c);
        EXPECT_EQ(fly.GetState(), Fly::kRoaming);
        // Waits are staggered, from 1.4 s for the first to 2.9 s for the last, so the swarm does
        // not leave all at once.
        EXPECT_NEAR(fly.GetWait(), 1.4f + 0.05f * static_cast<float>(c), 1e-5f);
        followers += fly.IsFollower();
    }
    EXPECT_EQ(followers, 17) << "rows 1 to 3";
    for (const Fly& fly : flies)
        EXPECT_TRUE(fly.GetWindow()->IsVisible()) << fly.GetWindow()->GetId();
    // Kept for comparison after the second entry. A vector that had reallocated would have moved
    // every firefly object.
    const Fly* address = flies.data();

    // Gathered: each follower leaves at the end of its move and ends settled.
    Record().SetBit(5, true);
    // One second is enough for each follower to finish its current roaming move; the switch
    // happens only at the end of a move.
    Run(1.0);
    for (const Fly& fly : flies) {
        if (fly.IsFollower()) {
            EXPECT_NE(fly.GetState(), Fly::kRoaming);
        }
    }
    // Twenty seconds cover the flights and even the longest wait. Fireflies that do not follow
    // must still be roaming.
    Run(20.0);
    for (const Fly& fly : flies)
        EXPECT_EQ(fly.GetState(), fly.IsFollower() ? Fly::kSettled : Fly::kRoaming);
    LeaveScene();
    // Cancelled events leave the queue at its next update, so one frame has to pass before the
    // check.
    Frame(kFrameStep);
    EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_CALLBACK));

    // The next visit places them settled at once, in the same storage.
    EnterScene();
    EXPECT_EQ(m_scene.GetFireflies().data(), address);
    for (const Fly& fly : m_scene.GetFireflies()) {
        EXPECT_EQ(fly.GetState(), fly.IsFollower() ? Fly::kSettled : Fly::kRoaming);
        EXPECT_TRUE(fly.GetWindow()->IsVisible());
    }
}

// Goes through the fireflies close-up in its fixed order: the pod, then the syrup, the gathering,
// and at last the full pod.
TEST_F(cScene18FireflyTest, ThePodAndTheSyrupGatherTheFirefliesAndThePodIsTaken)
{
    OpenSound();
    Profile().Found(cScene18::kFireflyPod).Found(cScene18::kSweetSyrup);
    EnterScene();
    Post(cScene18::kOpenFireflies);
    const std::vector<Fly>& flies = m_scene.GetFireflyes()->GetFireflies();
    ASSERT_EQ(flies.size(), 14u);
    EXPECT_EQ(flies[13].GetWindow()->GetId(), 1033);
    // The close-up spreads its waits ten times wider than the glade: 1.4 + 0.5 * 13 = 7.9 s for
    // the last.
    EXPECT_NEAR(flies[13].GetWait(), 1.4f + 0.5f * 13.0f, 1e-5f);
    ExpectSpot(kFireflies, 193, cScene18::kPodPlace, EVT_CURSOR_GEARS);

    Click(kFireflies, 193);
    EXPECT_FALSE(LastText().empty());
    Profile().Held(cScene18::kFireflyPod);
    Click(kFireflies, 193);
    EXPECT_TRUE(Bit(6));
    EXPECT_TRUE(Find(kGuid, 155)->IsVisible());
    // The placed pod needs time to reach its final angle before the syrup's spot becomes active.
    Run(1.5);
    EXPECT_TRUE(Find(kFireflies, 191)->IsVisible());
    EXPECT_NEAR(Find(kFireflies, 191)->GetRotation(), -1.5f, 1e-4f);
    ExpectSpot(kFireflies, 194, cScene18::kSyrupPlace, EVT_CURSOR_GEARS);

    Profile().Held(cScene18::kSweetSyrup);
    Click(kFireflies, 194);
    EXPECT_TRUE(m_scene.IsActionRunning(301));
    EXPECT_FALSE(Find(kFireflies, 195)->IsEnabled());
    // A negative result would mean that the event did not come within three seconds.
    ASSERT_GE(RunUntil(cScene18::kGathered, 3.0), 0.0);
    // The same bit sends the glade's followers on their way, so both places change together.
    EXPECT_TRUE(Bit(5));
    EXPECT_TRUE(Find(kFireflies, 190)->IsVisible());
    Run(0.5);
    ExpectSpot(kFireflies, 195, cScene18::kFullPod, EVT_CURSOR_HAND);
    EXPECT_TRUE(Find(kGuid, 172)->IsVisible());

    // The sparkles of the close-up keep one marker window.
    int markers = 0;
    cGUIMenu* menu = Gui().FindGroup(kFireflies);
    // Adds one for each window whose id lies in the marker range, since a comparison counts as 0
    // or 1.
    for (int i = 0; i < menu->GetComponentCount(); ++i)
        markers += menu->GetComponentAt(i)->GetId() >= cCloseUpObject::kFirstMarkerId;
    EXPECT_LE(markers, 3);

    Click(kFireflies, 195);
    EXPECT_EQ(CollectedCount(cScene18::kCapturedFireflies), 1);
    EXPECT_FALSE(Find(kFireflies, 195)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, 169)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, 155)->IsVisible());
    // The followers are in the pod now and disappear from the glade; the rest are not checked
    // here.
    for (const Fly& fly : m_scene.GetFireflies()) {
        if (fly.IsFollower()) {
            EXPECT_FALSE(fly.GetWindow()->IsVisible());
        }
    }
    LeaveScene();

    EnterScene();
    // Once the fireflies are captured, the close-up creates none on later visits.
    EXPECT_TRUE(m_scene.GetFireflyes()->GetFireflies().empty());
    EXPECT_FALSE(Find(kGuid, 169)->IsEnabled());
}

// --- The web, the spores, the figure and the collectibles ---

TEST_F(cScene18Test, TheEggComesOnceAQuarterSecondAfterTheWebHasFallen)
{
    // Found but not held, so the first click comes with an empty hand.
    Profile().Found(cScene18::kWebThread);
    EnterScene();
    ExpectSpot(kGuid, 168, cScene18::kWebClick, EVT_CURSOR_GEARS);
    Click(kGuid, 168);
    EXPECT_FALSE(LastText().empty()) << "no object: the text";

    Profile().Held(cScene18::kWebThread);
    Click(kGuid, 168);
    ASSERT_TRUE(m_scene.IsActionRunning(123));
    EXPECT_FALSE(Find(kGuid, 168)->IsEnabled());
    // The thread is already used at this point, and that alone starts the egg's delay on a new
    // entry. The running action 123 has to hold it back.
    m_scene.RefreshLocation();
    EXPECT_FALSE(cEventQueue::Instance().IsPending(cScene18::kGiveEgg)) << "not while the web falls";

    // The action's end refreshes the glade; two more refreshes fall before the egg comes.
    Recorder().Clear();
    ASSERT_GE(RunUntil(cScene18::kRefresh, 3.0), 0.0);
    ASSERT_TRUE(cEventQueue::Instance().IsPending(cScene18::kGiveEgg));
    EXPECT_FLOAT_EQ(Find(kGuid, 202)->GetAlpha(), 0.0f);
    // Neither this refresh nor the one after 0.1 s may start the delay again or queue a second
    // egg.
    m_scene.RefreshLocation();
    Run(0.1);
    m_scene.RefreshLocation();
    const double waited = RunUntil(cScene18::kGiveEgg, 1.0);
    // 0.1 s of the quarter second has passed, so 0.15 s remains. A restarted delay would give 0.25
    // and fall outside the tolerance.
    EXPECT_NEAR(waited, 0.25 - 0.1, 0.02);
    EXPECT_EQ(Recorder().Count(cScene18::kGiveEgg), 1);
    EXPECT_EQ(CollectedCount(cScene18::kPhoenixEgg), 1);
    EXPECT_TRUE(Bit(9));
    Run(1.0);
    EXPECT_EQ(Recorder().Count(cScene18::kGiveEgg), 1);
    for (int id : {157, 159, 160, 161})
        EXPECT_FALSE(Find(kGuid, id)->IsVisible()) << id;
}

// Takes each object once and then relies on the record alone to show them gone.
TEST_F(cScene18Test, SporesFigureAndCollectiblesAreTakenOnceAndStayTakenOnTheNextVisit)
{
    InstallGameParts(kGameObjects); // the hidden figure's script
    EnterScene();
    ExpectSpot(kGuid, 167, cScene18::kTakeSpores, EVT_CURSOR_HAND);
    ExpectSpot(kGuid, 173, cScene18::kTakeSpores, EVT_CURSOR_HAND);
    ExpectSpot(kGuid, 201, cScene18::kTakeFigure, EVT_CURSOR_HAND);
    ExpectSpot(kGuid, 302, cScene18::kPiece1, -1);
    ExpectSpot(kGuid, 303, cScene18::kPiece2, -1);
    EXPECT_FALSE(Find(kGuid, 304)->IsVisible());
    ExpectSpot(kGuid, 116, SceneNumberToTravelEvent(19), EVT_CURSOR_NORTHEAST);

    Click(kGuid, 173);
    EXPECT_TRUE(Bit(4));
    EXPECT_EQ(CollectedCount(cScene18::kSpores), 1);
    // 167 and 173 lead to the same spores, so taking them at one spot disables the other.
    EXPECT_FALSE(Find(kGuid, 167)->IsEnabled());
    Click(kGuid, 201);
    EXPECT_EQ(CollectedCount(cScene18::kFigureHideout), 1);
    EXPECT_FALSE(Find(kGuid, 200)->IsVisible());

    for (int piece : {302, 303}) {
        Click(kGuid, piece);
        const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->Payload<CollectibleFound>()->window, Find(kGuid, piece));
        EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 40);
        const cTexture* picture = FindTexture(piece == 302 ? L"data/Scene18/1_f.png" : L"data/Scene18/2_f.png");
        // Compared with the null texture first; otherwise two missing pictures would be equal and
        // the next check would prove nothing.
        EXPECT_NE(picture, &GetNullTexture()) << "loaded by the scene file";
        EXPECT_EQ(found->Payload<CollectibleFound>()->texture, picture);
    }
    EXPECT_TRUE(Bit(13));
    EXPECT_TRUE(Bit(14));

    // The hidden figure's script makes a press on it the scene's 16023.
    iGUIComponent* hidden = Find(kGuid, 305);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->GetHoverEvent(0.0f, 0.0f), EVT_CURSOR_HAND);
    ASSERT_TRUE(m_scene.IsActionRunning(112));
    const Vec2 at = hidden->GetCentre();
    // A full press and release at the window's centre, so the GUI has to find the figure by
    // position and its script has to supply the event.
    Gui().OnLeftDown(at.x, at.y);
    Gui().OnLeftUp(at.x, at.y);
    EXPECT_TRUE(Recorder().Saw(cScene18::kFigureCollectible));
    EXPECT_TRUE(Bit(21));
    // The action for the hidden figure ends once it is found.
    EXPECT_FALSE(m_scene.IsActionRunning(112));
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->window, hidden);
    EXPECT_EQ(found->Payload<CollectibleFound>()->texture, FindTexture(L"data/Scene18/zodod1b.png"));
    EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 40);
    LeaveScene();

    // A second visit restored from the record.
    EnterScene();
    EXPECT_FALSE(Find(kGuid, 167)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, 173)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, 201)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, 302)->IsVisible());
    EXPECT_FALSE(Find(kGuid, 303)->IsVisible());
    // 304 was hidden at the start and shows on the visit after both pieces were taken.
    EXPECT_TRUE(Find(kGuid, 304)->IsVisible());
    EXPECT_FALSE(Interest(4));
}

// --- Hints ---

TEST_F(cScene18Test, HintsFollowTheProgress)
{
    Profile().Found(cScene18::kFigureHideout);
    EnterScene();
    AskHint();
    const sRecordedEvent* answer = Recorder().Last(EVT_HINT_SHOW_POS);
    ASSERT_NE(answer, nullptr);
    const cHintTarget* at = answer->Payload<cHintTarget>();
    const Vec2 left = ToScenePoint(151, 425);
    const Vec2 right = ToScenePoint(1148, 387);
    // The object can be used at either of two places, and the hint may pick one or the other.
    // Exact comparison works because both sides use the same conversion.
    EXPECT_TRUE((at->x == left.x && at->y == left.y) || (at->x == right.x && at->y == right.y));

    // Everything else done, the door open, scene 65 never entered: the door.
    Profile()
        .Bit(kScene, 4)
        .Bit(kScene, 3)
        .Bit(kScene, 0)
        .Bit(kScene, 9)
        .Used(cScene18::kDoorHandle)
        .Used(cScene18::kDullMachete)
        .Used(cScene18::kWebThread)
        .Found(cScene18::kCapturedFireflies);
    AskHint();
    ExpectHintAtScenePoint(310, 426);

    // Having been in scene 65 removes the last open goal, so only the scene's NoHint is left.
    Profile().Visited(65);
    AskHint();
    ExpectHintAnswer(Recorder(), NoHint(kScene));
}

// Checks that the front close-up and the state of its objects decide the hint, first at the stone,
// then at the door and the fireflies.
TEST_F(cScene18Test, TheGrindstoneHintWithTheMacheteLaidShowsTheCrankWithoutSpendingAHint)
{
    Profile().Found(cScene18::kFigureHideout).Found(cScene18::kDullMachete);
    EnterScene();
    Post(cScene18::kOpenStone);
    Gui().ShowGroup(kStone, false, false);
    AskHint();
    ExpectHintAtScenePoint(690, 249);

    Profile().Used(cScene18::kDullMachete);
    AskHint();
    ExpectHintAtScenePoint(690, 251, true);
    const std::wstring text = LastText();
    // Either of two texts may come, so both are accepted. The message narrows the wide string so
    // that gtest can print it.
    EXPECT_TRUE(text == L"Turn the crank to sharpen the blade." || text == L"The blade is still dull. Keep turning.")
        << std::string(text.begin(), text.end());

    // The door close-up with the handle in the bag; the fireflies close-up with the pod.
    Gui().HideGroup(kStone);
    Profile().Found(cScene18::kDoorHandle).Found(cScene18::kFireflyPod);
    Post(cScene18::kOpenDoor);
    Gui().ShowGroup(kDoor, false, false);
    AskHint();
    ExpectHintAtScenePoint(671, 350);
    Gui().HideGroup(kDoor);
    Post(cScene18::kOpenFireflies);
    Gui().ShowGroup(kFireflies, false, false);
    AskHint();
    ExpectHintAtScenePoint(723, 395);
}

// --- Leaving ---

TEST_F(cScene18Test, LeavingLeavesNothingOfTheScenePending)
{
    // Chosen so that much is under way at once: a used thread without bit 9 queues the egg, the
    // open door brings the swarm, and the laid machete allows a drag.
    Profile().Used(cScene18::kDullMachete).Used(cScene18::kDoorHandle).Bit(kScene, 3).Used(cScene18::kWebThread);
    EnterScene();
    // These two asserts show that there is something to cancel; without them the checks after
    // leaving could pass for no reason.
    ASSERT_TRUE(cEventQueue::Instance().IsPending(cScene18::kGiveEgg));
    ASSERT_TRUE(cEventQueue::Instance().IsPending(EVT_CALLBACK));
    Post(cScene18::kOpenStone);
    PressCrank(0.0f);
    // The scene is left in the middle of a drag, with the button still down.
    TurnCrank(0.3f);
    LeaveScene();
    Frame(kFrameStep);

    EXPECT_FALSE(cEventQueue::Instance().IsPending(cScene18::kGiveEgg));
    EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_CALLBACK)) << "fireflies and swarm";
    EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
    EXPECT_EQ(Gui().FindGroup(kStone), nullptr);
    EXPECT_EQ(Gui().FindGroup(kDoor), nullptr);
    EXPECT_EQ(Gui().FindGroup(kFireflies), nullptr);
    EXPECT_FALSE(Actions::ActionList::Exists());
    EXPECT_EQ(m_scene.GetStone(), nullptr);
    Recorder().Clear();
    // Two seconds is far longer than the egg's quarter second, so a surviving event would have
    // been delivered.
    Run(2.0);
    EXPECT_EQ(Recorder().Count(cScene18::kGiveEgg), 0);
    EXPECT_EQ(Recorder().Count(EVT_CALLBACK), 0);
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 0);
}

// Covers the short gap between reaching a hundred and the dispatch of the end.
TEST_F(cScene18Test, LeavingRightAfterTheLastTurnHandsNothingOutLater)
{
    OpenStoneWithMacheteLaid();
    PressCrank(0.0f);
    for (int frames = 0; m_scene.GetStone()->GetProgress() < 100.0f && frames < 200; ++frames)
        TurnCrank(frames % 2 == 0 ? 1.0f : -1.0f);
    ASSERT_GE(m_scene.GetStone()->GetProgress(), 100.0f);
    // No frame runs between the last turn and this call, so the end of the grinding is still
    // undelivered and has to be dropped with the scene.
    LeaveScene();
    Recorder().Clear();
    Run(1.0);
    EXPECT_EQ(Recorder().Count(cScene18::kDragEnd), 0);
    EXPECT_EQ(Recorder().Count(EVT_REMOVE_SCENE_OBJECT), 0);
    EXPECT_EQ(Recorder().Count(cScene18::kMacheteSharp), 0);
    EXPECT_FALSE(Bit(0)) << "the grinding starts over on the next visit";
}

} // namespace
