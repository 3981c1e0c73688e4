/*
 * Plays the pond puzzle, where a line is dragged down past swimming fish until it catches the
 * clock hand. The pointer is placed by hand, the press is posted as the scene's own step, and
 * frames then move the line. Fish would make the outcome depend on chance, so most tests send them
 * back to their pools before every frame. Progress sits in two records: the catch as a bit of
 * scene 71, the open puzzle as a mark in scene 29. The later tests work on the schools directly
 * and check that carriers and fish return to their pools.
 */
#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/HudStandIns.h"
#include "support/scenekit/TestPointer.h"

#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenes/scene71/cScene71.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace scenekit_test;
using S = cScene71;

namespace {

constexpr int kPond = SceneGroupId(71, 0);

// This fixture adds no listener that collects items. An EVT_COLLECT_ITEM is therefore only
// recorded, and a test that needs the clock hand in the profile has to see to it itself.
class cScene71Test : public HandBuiltSceneTest<cScene71> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        // Both spellings of the folder are written, because they are two different paths on a file
        // system that tells upper from lower case.
        WriteManifestPictures("data/scene71/");
        WriteManifestPictures("data/Scene71/");
        OpenSound();
        WriteTones("data/Scene71/", {363, 364, 365, 366, 367});
    }

    iGUIComponent* Line() { return Component(kPond, S::kLine); }
    bool TempleMarked()
    {
        // The mark belongs to scene 29, from which the pond is reached on the map, so it is read
        // from that record and not from the pond's own.
        const cSceneRecord& r = Profile().Get().GetSceneRecord(29);
        return (r.map_sceneDiscoveredInterests & (1 << S::kPondInterest)) != 0;
    }
    bool Playing(int sound) const { return cSoundEngine::Instance().IsSfxPlaying(sound); }
    // Frames with every fish back in its pool, so none touches the float.
    void CalmFrames(double seconds)
    {
        // The small slack keeps rounding in the summed time from adding a frame: two frame steps
        // give exactly two frames, and 101 give 101.
        for (double t = 0.0; t < seconds - 1e-9; t += kFrameStep) {
            m_scene.Schools().ReturnAll();
            Frame(kFrameStep);
        }
    }
    // Presses the line at a point of its hit area and moves the pointer by d.
    void Grab(TestPointer& pointer, Vec2 d)
    {
        const Vec2 at{Line()->GetPosition()->x + 0.02f, Line()->GetPosition()->y - 0.9f};
        pointer.PointAt(at);
        Post(Step(S::kLinePressed));
        // One frame runs with the pointer still at the press, so the drag takes hold there and d
        // counts from that point.
        CalmFrames(kFrameStep);
        // A failed assert only leaves this helper; the test that called it goes on. The same macro
        // is why the helper returns nothing.
        ASSERT_TRUE(m_scene.IsDragging());
        // No frame follows this move. The line stays where it is until the caller runs one.
        pointer.PointAt({at.x + d.x, at.y + d.y});
    }
    TestPointer m_pointer;
};

TEST_F(cScene71Test, StartAnnouncesThePuzzleMarksTheTempleAndFillsEveryLane)
{
    EnterScene();
    Frame(kFrameStep);
    const sPuzzleRecord* puzzle = Recorder().Last(EVT_SKIP_ENABLE)->Payload<sPuzzleRecord>();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->sceneNumber, 71);
    EXPECT_EQ(Recorder().Last(EVT_RESET_BUTTON)->param, 0);
    bool told = false;
    // The mark changes another scene's state, so scene 29 must be told. All events are searched,
    // since a later one of the same kind could hide it from Last.
    for (const sRecordedEvent& e : Recorder().All())
        told = told || (e.id == EVT_SCENE_STATE_CHANGED && e.param == 29);
    EXPECT_TRUE(told);
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, Step(S::kBack));
    EXPECT_TRUE(TempleMarked());
    for (const cScene71Schools::sLane& lane : cScene71Schools::kLaneTable) {
        bool filled = false;
        for (iGUIComponent* fish : m_scene.Schools().ActiveFish())
            filled = filled || std::fabs(fish->GetCentre().y - lane.y) < 0.12f;
        EXPECT_TRUE(filled) << lane.y;
    }
    // Every school takes one carrier out of the pool, so a full pool would mean that none has
    // started.
    EXPECT_LT(m_scene.Schools().CarrierPoolSize(), cScene71Schools::kCarriers);
}

TEST_F(cScene71Test, ReleasedLineRisesAtThreeSecondsPerUnitAndASecondPressGrabsIt)
{
    EnterScene();
    Grab(m_pointer, {0.0f, -0.25f});
    CalmFrames(kFrameStep * 2);
    const float low = Line()->GetPosition()->y;
    EXPECT_LT(low, 1.3f);
    Post(EVT_MOUSE_LEFT_UP);
    CalmFrames(kFrameStep);
    EXPECT_FALSE(m_scene.IsDragging());
    EXPECT_TRUE(Playing(S::kReleaseSound));
    const float seconds = std::fabs(low - S::kRestY) * 3.0f;
    CalmFrames(seconds * 0.5);
    // Half the time has gone, so the line must still be on its way. It stays enabled while it
    // rises, which is what lets the second press take hold.
    EXPECT_LT(Line()->GetPosition()->y, S::kRestY - 0.01f);
    EXPECT_TRUE(Line()->IsEnabled());
    Post(Step(S::kLinePressed));
    CalmFrames(kFrameStep);
    EXPECT_TRUE(m_scene.IsDragging());
    Post(EVT_MOUSE_LEFT_UP);
    // The time of the whole rise and a little more, although part of the way is already done, so
    // the line must be at rest at the end.
    CalmFrames(seconds + 0.1);
    EXPECT_NEAR(Line()->GetPosition()->y, S::kRestY, 0.012f);
}

TEST_F(cScene71Test, AFishTouchingTheFloatEndsTheDragWithAJerkAndAFlash)
{
    EnterScene();
    Grab(m_pointer, {0.0f, 0.0f});
    m_scene.Schools().ReturnAll();
    // One school's fish right beside the float.
    m_scene.Schools().NewSchool(3);
    ASSERT_FALSE(m_scene.Schools().ActiveFish().empty());
    iGUIComponent* fish = m_scene.Schools().ActiveFish().front();
    // Its swim has to stop first, or the next frame would move the fish away from where the test
    // puts it.
    fish->GetTransform()->StopAll();
    const Vec2 f = Component(kPond, S::kFloat)->GetCentre();
    fish->SetCentre({f.x + 0.0436f, f.y});
    const float before = Line()->GetPosition()->y;
    // A plain frame and not CalmFrames, which would send the fish home before the scene could
    // notice the touch.
    Frame(kFrameStep);
    EXPECT_FALSE(m_scene.IsDragging());
    EXPECT_TRUE(m_scene.IsBusy());
    EXPECT_FALSE(Line()->IsEnabled());
    EXPECT_TRUE(Playing(S::kHitSound));
    // The fish has done its work. Left beside the float, it could touch it again and hide the end
    // of the first hit.
    m_scene.Schools().ReturnAll();
    Frame(0.2);
    EXPECT_GT(Component(kPond, S::kFlash)->GetAlpha(), 0.0f);
    EXPECT_FALSE(Line()->IsEnabled());
    Frame(0.25);
    // With the two long frames the hit has lasted 0.45 s. This further frame lets its closing step
    // arrive, after which the line can be pressed again.
    Frame(kFrameStep);
    EXPECT_TRUE(Line()->IsEnabled());
    EXPECT_FALSE(m_scene.IsBusy());
    // The jerk lifts the line by about a quarter unit from where the fish touched it; it does not
    // send it to its rest.
    EXPECT_NEAR(Line()->GetPosition()->y, before + 0.25f, 0.05f);
}

TEST_F(cScene71Test, PointerPastTheSidesOrLineTooHighPushesTheLineBack)
{
    const struct {
        Vec2 move;
        bool checkX;
        float target;
    } cases[] = {{{0.9f, 0.0f}, true, 0.65f}, {{-1.2f, 0.0f}, true, -0.65f}, {{0.0f, 0.6f}, false, 1.721f}};
    // The line is let go and pushed to a fixed place: a pointer 0.9 to the right ends at x = 0.65,
    // one 1.2 to the left at x = -0.65, and a line drawn too high at y = 1.721. Until it gets
    // there the scene is busy.
    for (const auto& c : cases) {
        EnterScene();
        Grab(m_pointer, c.move);
        CalmFrames(kFrameStep);
        EXPECT_FALSE(m_scene.IsDragging());
        EXPECT_TRUE(m_scene.IsBusy());
        EXPECT_TRUE(Playing(S::kReleaseSound));
        m_scene.Schools().ReturnAll();
        RunUntil(Step(S::kMoveDone), 8.0);
        EXPECT_NEAR(c.checkX ? Line()->GetPosition()->x : Line()->GetPosition()->y, c.target, 0.02f);
        EXPECT_TRUE(Line()->IsEnabled());
        LeaveScene();
    }
}

TEST_F(cScene71Test, LineLowAnywhereCatchesTheClockHandAndTheSkipEndsTheSame)
{
    for (bool skip : {false, true}) {
        EnterScene();
        if (skip) {
            Post(EVT_PUZZLE_SKIPPED);
            Frame(kFrameStep);
            EXPECT_FALSE(Component(kPond, S::kFloat)->IsVisible());
        } else {
            // The half unit to the left shows that only the height decides; the line need not be
            // over any special spot.
            Grab(m_pointer, {-0.5f, -0.45f});
            CalmFrames(kFrameStep * 2);
            EXPECT_TRUE(Playing(S::kHookedSound));
        }
        // The pond counts as solved, and the temple's mark is gone, before the clock hand has been
        // handed out. The wait for the collecting comes only after these checks.
        EXPECT_TRUE(Bit(S::kBitCaught));
        EXPECT_FALSE(TempleMarked());
        RunUntil(EVT_COLLECT_ITEM, 3.0);
        const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
        ASSERT_NE(collect, nullptr);
        EXPECT_EQ(collect->data, Component(kPond, S::kClockHand));
        EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, Step(S::kBack));
        EXPECT_TRUE(Recorder().Saw(EVT_PUZZLE_MODE_OFF));
        EXPECT_FALSE(Line()->IsVisible());
        LeaveScene();
        // The second round needs an unsolved pond. The recorder is emptied as well, or Last would
        // find the first round's clock hand and the skip would pass without giving one.
        Profile().Get().GetSceneRecord(71).SetBit(S::kBitCaught, false);
        Recorder().Clear();
    }
}

// A skip one frame into the catch finds the puzzle solved and changes nothing: the catch hands the
// clock hand out once, and the line takes no press.
TEST_F(cScene71Test, ASkipDuringTheCatchHandsTheClockHandOutOnce)
{
    EnterScene();
    Grab(m_pointer, {-0.5f, -0.45f});
    // The first frame brings the line below the catch and the second one catches it, so the skip
    // comes as early as it can after the bit is set.
    CalmFrames(kFrameStep * 2);
    ASSERT_TRUE(Bit(S::kBitCaught));
    EXPECT_FALSE(Line()->IsEnabled());
    Post(EVT_PUZZLE_SKIPPED);
    Run(3.0);
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kPond, S::kClockHand));
}

// The line below the catch is caught on the next frame, and the catch pulls the clock hand out
// before it reaches the bag: a leave at any moment in between lands it there at once, once, with
// the pond solved and the temple's mark off.
TEST_F(cScene71Test, ALeaveBeforeTheCatchEndsHandsTheClockHandOutAtOnce)
{
    const struct {
        const char* name;
        int framesAfterGrab; // 1: the line below the catch, not yet caught
    } cases[] = {
        {"the line below the catch", 1},
        {"one frame into the catch", 2},
        {"mid-pull", 60},
        {"the frame before the hand flies", 101},
    };
    // Here the clock hand must really reach the profile, because the second entry decides by it
    // whether to hand it out again.
    cEventQueue::Instance().AddListener(&CollectAsTheHudDoes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Profile().Get().GetSceneRecord(71).SetBit(S::kBitCaught, false);
        // The last case left the clock hand in the profile. Without taking it out, this case would
        // start with the reward already given.
        std::vector<int>& found = Profile().Get().foundInvObjects;
        found.erase(std::remove(found.begin(), found.end(), S::kClockHand), found.end());
        Recorder().Clear();
        EnterScene();
        Grab(m_pointer, {-0.5f, -0.45f});
        CalmFrames(kFrameStep * c.framesAfterGrab);
        ASSERT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 0);
        LeaveScene();
        EXPECT_TRUE(Bit(S::kBitCaught));
        EXPECT_FALSE(TempleMarked());
        // No frame runs between the leave and this check, so the leave itself must hand the clock
        // hand out and not queue it for later.
        ASSERT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
        EXPECT_TRUE(Profile().Get().IsItemFound(S::kClockHand));
        EnterScene();
        // The recorder still holds the one from the leave. An entry that gave the clock hand again
        // would make it two.
        EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
        LeaveScene();
    }
}

TEST_F(cScene71Test, ALaneWithoutCarriersWaitsOneGapAndEveryFishComesBackWithItsState)
{
    EnterScene();
    cScene71Schools& schools = m_scene.Schools();
    // Where Init leaves every pool window, at its picture's size.
    const Vec2 away = pixelSizeToWorld(2048, 2048);
    const Vec2 size = pixelSizeToWorld(128, 64);
    // Counting the pools is not enough. Each fish window must also be parked at its far place with
    // its own size again, or the next school would take one that still carries the scale of its
    // last lane.
    auto expectAllHome = [&] {
        EXPECT_TRUE(schools.ActiveFish().empty());
        EXPECT_EQ(schools.LeftPoolSize(), cScene71Schools::kFishPerPool);
        EXPECT_EQ(schools.RightPoolSize(), cScene71Schools::kFishPerPool);
        EXPECT_EQ(schools.CarrierPoolSize(), cScene71Schools::kCarriers);
        for (int id = cScene71Schools::kFirstLeftFish; id < cScene71Schools::kFirstLeftFish + 150; ++id) {
            EXPECT_NEAR(Component(kPond, id)->GetPosition()->x, away.x, 1e-4f) << id;
            EXPECT_NEAR(Component(kPond, id)->GetSize()->x, size.x, 1e-4f) << id;
        }
    };
    // Mid-school, everything goes back at once (as Release does).
    schools.ReturnAll();
    expectAllHome();

    // Each start uses up one carrier, so the loop ends with the carrier pool empty and fish still
    // swimming.
    while (schools.CarrierPoolSize() > 0)
        schools.NewSchool(4);
    // The starts above queued this step too. With those cancelled, the one found pending below can
    // only come from the call without a carrier.
    cEventQueue::Instance().CancelPending(Step(S::kNextSchool));
    schools.NewSchool(0);
    EXPECT_TRUE(cEventQueue::Instance().IsPending(Step(S::kNextSchool)));
    EXPECT_EQ(schools.CarrierPoolSize(), 0);
    ASSERT_FALSE(schools.ActiveFish().empty());
    iGUIComponent* first = schools.ActiveFish().front();

    // No new school starts; every one swims to its far end.
    bool sawFirstLeave = false;
    // A hundred frames of half a second are 50 s, time for every school to cross. Both steps that
    // start a school are cancelled after each frame, or the pools would never fill up.
    for (int i = 0; i < 100; ++i) {
        Frame(0.5);
        cEventQueue::Instance().CancelPending(Step(S::kNextSchool));
        cEventQueue::Instance().CancelPending(Step(S::kNewSchool));
        if (!sawFirstLeave && std::count(schools.ActiveFish().begin(), schools.ActiveFish().end(), first) == 0) {
            sawFirstLeave = true;
            // Read in the very frame in which the fish is no longer active, so it must be parked
            // by then and not some time later.
            EXPECT_NEAR(first->GetPosition()->x, away.x, 1e-4f);
            EXPECT_NEAR(first->GetPosition()->y, away.y, 1e-4f);
        }
    }
    EXPECT_TRUE(sawFirstLeave);
    expectAllHome();
}

TEST_F(cScene71Test, ReleaseLeavesNothingAndAnEntryAfterTheCatchCollectsAndGoesBack)
{
    EnterScene();
    Run(1.0);
    LeaveScene();
    // Cancelled events go at the next dispatch.
    Frame(kFrameStep);
    // The loop ends at kFishDone, so a step numbered above it would go unchecked until the bound
    // is raised.
    for (int k = 0; k <= S::kFishDone; ++k)
        EXPECT_FALSE(cEventQueue::Instance().IsPending(Step(k))) << k;
    EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_CALLBACK));
    EXPECT_TRUE(m_scene.Schools().ActiveFish().empty());
    // After a leave the pool is empty, not full: the windows are gone, so it must not keep any.
    // ReturnAll, in contrast, fills it again for a scene that goes on.
    EXPECT_EQ(m_scene.Schools().CarrierPoolSize(), 0);

    // Solved, but the clock hand is not in the profile. Entry has to make up for that at once and
    // must not announce the puzzle again.
    Profile().Get().GetSceneRecord(71).SetBit(S::kBitCaught, true);
    Recorder().Clear();
    EnterScene();
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kPond, S::kClockHand));
    EXPECT_FALSE(Recorder().Saw(EVT_SKIP_ENABLE));
    EXPECT_FALSE(Recorder().Saw(110118));
    // This event must not come during entry; two frames are allowed for it.
    Frame(kFrameStep);
    Frame(kFrameStep);
    EXPECT_TRUE(Recorder().Saw(110118));
    LeaveScene();

    Profile().Found(S::kClockHand);
    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(Recorder().Saw(EVT_COLLECT_ITEM));
}

// A school whose fish pool runs dry while it is filled keeps the fish it got and still swims
// to the far end with its carrier; with the other pool empty a school starts without fish.
TEST_F(cScene71Test, ASchoolFilledFromADryingPoolKeepsWhatItGotAndStillSwims)
{
    struct sCase {
        const char* name;
        int lane;
        int leftKept;
        int rightKept;
        int fish;
    };
    const sCase cases[] = {
        {"a left lane, its pool down to one", 0, 1, cScene71Schools::kFishPerPool, 1},
        {"a right lane, its pool down to one", 1, cScene71Schools::kFishPerPool, 1, 1},
        {"a left lane, the right pool empty", 0, cScene71Schools::kFishPerPool, 0, 0},
    };
    EnterScene();
    cScene71Schools& schools = m_scene.Schools();
    cEventQueue& queue = cEventQueue::Instance();
    const auto calm = [&] {
        for (int k : {S::kNewSchool, S::kNextSchool})
            queue.CancelPending(Step(k));
    };
    const auto carriersHome = [&] {
        // The returns still queued are cancelled first, because the carriers are handed back
        // directly here and would otherwise come home a second time.
        queue.CancelPending(Step(S::kCarrierBack));
        for (int id = cScene71Schools::kFirstCarrier; id < cScene71Schools::kFirstCarrier + cScene71Schools::kCarriers; ++id)
            schools.CarrierBack(Component(kPond, id));
    };
    const Vec2 away = pixelSizeToWorld(2048, 2048);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        schools.ReturnAll();
        calm();
        for (int k : {S::kCarrierBack, S::kFishBack, S::kFishDone})
            queue.CancelPending(Step(k));
        // Schools in each side's lane take fish until the pool holds what the case keeps; a fish
        // taken too many ends its school at once and goes back.
        for (bool right : {false, true}) {
            const int kept = right ? c.rightKept : c.leftKept;
            const auto size = [&] { return right ? schools.RightPoolSize() : schools.LeftPoolSize(); };
            while (size() > kept) {
                schools.NewSchool(right ? 1 : 0);
                // Without this the carriers would run out. NewSchool would then only queue another
                // try, the fish pool would stop shrinking and the loop would not end.
                carriersHome();
            }
            // A school takes several fish at once and can overshoot. If one is to be kept and a
            // school takes the last three, the pool is at 0 and one fish is sent back.
            while (size() < kept) {
                iGUIComponent* fish = nullptr;
                for (iGUIComponent* f : schools.ActiveFish())
                    if ((f->GetId() >= cScene71Schools::kFirstRightFish) == right)
                        fish = f;
                ASSERT_NE(fish, nullptr);
                schools.FishDone(fish);
                schools.FishBack(fish, right ? 1 : 0);
            }
        }
        for (int k : {S::kCarrierBack, S::kFishBack, S::kFishDone})
            queue.CancelPending(Step(k));
        calm();
        ASSERT_EQ(schools.LeftPoolSize(), c.leftKept);
        ASSERT_EQ(schools.RightPoolSize(), c.rightKept);
        ASSERT_GT(schools.CarrierPoolSize(), 0);

        // Fish from the emptying above are still active. The new school's own fish are those not
        // in this list.
        const std::vector<iGUIComponent*> before = schools.ActiveFish();
        const cScene71Schools::sLane& lane = cScene71Schools::kLaneTable[c.lane];
        std::vector<iGUIComponent*> got;
        // A school long enough to want more fish than the pool holds: a shorter one is taken
        // back and the lane tries again.
        for (int attempt = 0; attempt < 40; ++attempt) {
            const int carriers = schools.CarrierPoolSize();
            schools.NewSchool(c.lane);
            ASSERT_EQ(schools.CarrierPoolSize(), carriers - 1);
            got.clear();
            for (iGUIComponent* f : schools.ActiveFish())
                if (std::find(before.begin(), before.end(), f) == before.end())
                    got.push_back(f);
            float width = 0.0f;
            for (int id = cScene71Schools::kFirstCarrier; id < cScene71Schools::kFirstCarrier + cScene71Schools::kCarriers; ++id) {
                iGUIComponent* k = Component(kPond, id);
                // The transform is only looked up, not made, and a carrier that never moved may
                // have none. The others were sent home, so the moving one gives the width of the
                // new school.
                if (k->GetTransformIfMade() && k->GetTransformIfMade()->IsMoving())
                    width = k->GetSize()->x;
            }
            // The number of fish wanted follows from the carrier's width. At scale 1 a width of
            // 0.2 gives 0.18 / 0.0962, so 1 fish and another attempt; a width of 0.3 gives 2, more
            // than the one in the pool. The case without fish takes any width.
            if (c.fish == 0 || std::floor(width * 0.9f / (0.0962f * lane.scale)) >= 2.0f)
                break;
            for (iGUIComponent* f : got) {
                schools.FishDone(f);
                schools.FishBack(f, lane.toLeft ? 0 : 1);
            }
            carriersHome();
            for (int k : {S::kFishBack, S::kFishDone})
                queue.CancelPending(Step(k));
            calm();
        }
        ASSERT_EQ(static_cast<int>(got.size()), c.fish);
        // In the first case one fish is left on one side and a full pool on the other. The school
        // takes that one, so the sum must be exactly kFishPerPool.
        EXPECT_EQ(schools.LeftPoolSize() + schools.RightPoolSize(),
                  c.leftKept + c.rightKept - c.fish) << "the school took what there was";
        // The carrier of the new school: the one taken last, moving.
        iGUIComponent* moving = nullptr;
        for (int id = cScene71Schools::kFirstCarrier; id < cScene71Schools::kFirstCarrier + cScene71Schools::kCarriers; ++id) {
            iGUIComponent* k = Component(kPond, id);
            if (k->GetTransformIfMade() && k->GetTransformIfMade()->IsMoving())
                moving = k;
        }
        ASSERT_NE(moving, nullptr) << "the carrier still travels";
        const float width = moving->GetSize()->x;
        const float n = std::floor(width * 0.9f / (0.0962f * lane.scale));
        if (c.fish > 0) {
            EXPECT_GE(n, 2.0f) << "more fish were wanted than the pool held";
        }
        // A copy, because the carrier moves on and the distance is measured from here at the end.
        const Vec2 start = *moving->GetPosition();

        Recorder().Clear();
        for (double t = 0.0; t < 60.0 && !Recorder().Saw(Step(S::kCarrierBack)); t += 0.5) {
            Frame(0.5);
            calm();
            // Only the first two steps are checked. Later a fish may reach the far end and rightly
            // leave the list.
            if (t < 1.0) {
                for (iGUIComponent* f : got)
                    EXPECT_NE(std::find(schools.ActiveFish().begin(), schools.ActiveFish().end(), f),
                              schools.ActiveFish().end()) << "the fish stays with its school";
            }
        }
        ASSERT_TRUE(Recorder().Saw(Step(S::kCarrierBack))) << "the carrier comes back";
        EXPECT_EQ(Recorder().Last(Step(S::kCarrierBack))->data, moving);
        EXPECT_GT(std::fabs(moving->GetPosition()->x - start.x), 1.0f) << "across the pond";
        // The carrier's return has just been seen. One more frame lets the returns of its fish be
        // handled before they are looked for in their parking place.
        Frame(kFrameStep);
        for (iGUIComponent* f : got) {
            EXPECT_EQ(std::find(schools.ActiveFish().begin(), schools.ActiveFish().end(), f), schools.ActiveFish().end());
            EXPECT_NEAR(f->GetPosition()->x, away.x, 1e-4f) << "back with its state";
        }
    }
}

} // namespace
