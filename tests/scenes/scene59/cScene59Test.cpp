/*
 * Plays scene 59 from entry to exit and checks what it leaves in the profile, the GUI and the
 * recorded events. A test seeds the profile, enters the scene, acts through clicks or posted
 * events and then reads the recorder; clearing the recorder separates what one step posted from
 * what came before. The profile outlives LeaveScene, so a second EnterScene in one test shows how
 * the scene rebuilds itself from saved items and bits. Progress runs from a first round to a
 * second, then to the owl lock on its place and the key half, and most tests seed a later stage
 * instead of playing up to it.
 */
#include "support/scenekit/ActiveRound.h"
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HudHOList.h"
#include "support/scenekit/HudStandIns.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/sceneIds.h"
#include "game/scenes/scene59/cScene59.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene59;
constexpr int kGuid = S::kGuid;
// The same number is the parameter of the back-target events and the id of the event that leads
// out of the scene, so a test can both compare it and wait for it.
constexpr int kGotoParent = 110082;
constexpr const wchar_t* kHint1 = L"Something round and heavy belongs in this hollow.";

// A callback target the scene does not own. Its counter shows whether leaving the scene cancels
// only the scene's own callbacks.
class ForeignCallback : public CallbackTarget {
public:
    void OnCallback(int) override { ++calls; }
    int calls = 0;
};

// The helpers keep no state of their own: they read the profile, the component group and the
// recorder at each call, so they stay valid across leaving and entering again.
class cScene59Test : public DataDrivenSceneTest<cScene59> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene59>::SetUp();
        InstallGameParts(0);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its scene files.
        ASSERT_GT(WriteSceneFiles(), 0);
        // These two listeners stand in for the HUD. The checks that the lock counts as found or
        // used after the scene's events lean on them.
        cEventQueue::Instance().AddListener(&UseHeldItemAsTheHudDoes);
        cEventQueue::Instance().AddListener(&CollectAsTheHudDoes);
    }

    cHiddenObjectManager& Lists() { return m_scene.GetHiddenObjects(); }
    // Reads one bit of the parent scene's record, not of scene 59's own. The shift brings the
    // wanted bit to position 0 and the mask drops the rest: with an interest index of 3, a value
    // of 8 gives 1.
    bool ParentMark() { return (Record(S::kParent).map_sceneDiscoveredInterests >> S::kParentMapInterest) & 1; }
    bool Running(int action) { return Actions::ActionList::Instance().IsRunning(action); }
    // The namespace must be spelled out: inside the class the plain name finds this member, which
    // takes no argument.
    std::set<int> ActiveSets() { return scenekit_test::ActiveSets(Lists()); }

    // Every component of the range hidden and disabled (off), or shown and enabled.
    void ExpectRange(int first, int last, bool on)
    {
        for (int id = first; id <= last; ++id) {
            EXPECT_EQ(Visible(id), on) << id;
            EXPECT_EQ(Enabled(id), on) << id;
        }
    }
    void ExpectOff(std::initializer_list<int> ids)
    {
        for (int id : ids) {
            EXPECT_FALSE(Visible(id)) << id;
            EXPECT_FALSE(Enabled(id)) << id;
        }
    }
    void FindAll()
    {
        // Taking index 0 each time avoids stepping through a list that shrinks. The loop ends
        // because a click takes its object off the active list.
        while (Lists().GetActiveCount() > 0)
            HudHOList::Click(Lists().GetActiveAt(0)->window);
    }
    // Finds every object and ends the round with the last one's flight.
    void WinRound()
    {
        // The id has to be read before FindAll, which leaves the active list empty.
        const int last = Lists().GetActiveAt(Lists().GetActiveCount() - 1)->GetId();
        FindAll();
        // The round ends only once the HUD's list shows no more objects, so the slots are hidden
        // before the last flight is reported.
        HudHOList::HideSlots(10);
        HudHOList::PostObjectDone(last);
    }
    // The position of the event's first post in the recorder, -1 when none.
    int IndexOf(int id)
    {
        // Positions count from the last Clear, so two of them can be compared only within the same
        // recording.
        const std::vector<int> ids = Recorder().Ids();
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == id)
                return static_cast<int>(i);
        return -1;
    }
    // The spots whose sparkle went out, with their carrier windows.
    std::vector<std::pair<int, int>> Sparkles()
    {
        std::vector<std::pair<int, int>> out;
        // The conditional yields null for other events, so the payload is read as a sparkle record
        // only where the id says it is one.
        for (const sRecordedEvent& e : Recorder().All())
            if (const cSparkleRecord* s = e.id == EVT_SHOW_SPARKLE ? e.Payload<cSparkleRecord>() : nullptr)
                out.emplace_back(s->target->GetId(), s->sparkleWindow->GetId());
        return out;
    }
    void ExpectSparkleAtCentreOf(int id)
    {
        // Only the newest sparkle is looked at, so this belongs right after the step that should
        // have lit the spot.
        const sRecordedEvent* e = Recorder().Last(EVT_SHOW_SPARKLE);
        // The assertion leaves only this helper, ahead of the dereference below; the calling test
        // carries on.
        ASSERT_NE(e, nullptr);
        const cSparkleRecord* s = e->Payload<cSparkleRecord>();
        const Vec2 centre = Find(kGuid, id)->GetCentre();
        EXPECT_EQ(s->target->GetId(), id);
        EXPECT_FLOAT_EQ(s->x, centre.x);
        EXPECT_FLOAT_EQ(s->y, centre.y);
        EXPECT_FLOAT_EQ(s->period, 4.0f);
        EXPECT_EQ(s->associationType, 1);
        EXPECT_FLOAT_EQ(s->alphaFactor, 1.0f);
        EXPECT_FLOAT_EQ(s->sizeFactor, 1.0f);
    }
    std::vector<std::pair<int, int>> LocationMode()
    {
        std::vector<std::pair<int, int>> out;
        // The hidden-object back target is left out, so what remains can be compared with one
        // fixed list whether or not a round set it. The data pointer is dropped as well.
        for (const auto& [id, data, param] : Recorder().LocationEvents())
            if (id != EVT_SET_BACK_TARGET_HO)
                out.emplace_back(id, param);
        return out;
    }
    static std::vector<std::pair<int, int>> ExpectedLocationMode()
    {
        // Order counts here, because whole vectors are compared. Only the back target carries a
        // number; the other three events have -1.
        return {{EVT_SET_BACK_TARGET, kGotoParent},
                {EVT_PUZZLE_MODE_OFF, -1},
                {EVT_SKIP_DISABLE, -1},
                {EVT_HUD_NORMAL_MODE, -1}};
    }
    // An entry after both rounds: the hidden-object start's normal layout, then the location.
    static std::vector<std::pair<int, int>> ExpectedEntryAfterRounds()
    {
        // The result has five pairs, with the normal HUD mode both first and last: once from the
        // hidden-object start and once from the location.
        std::vector<std::pair<int, int>> out{{EVT_HUD_NORMAL_MODE, -1}};
        for (const auto& e : ExpectedLocationMode())
            out.push_back(e);
        return out;
    }
    // The owl lock waits for its place: both rounds are won, the lock is in the bag.
    void LockWaits() { Profile().Found(S::kAnimalNet).Found(S::kOwlLock).Bit(S::kScene, S::kBitSecondRoundWon); }
    void PlaceLock()
    {
        // The lock must be in the hand before the click, since a click with empty hands only
        // brings up the hint text.
        Profile().Held(S::kOwlLock);
        Click(kGuid, S::kLockPlace);
    }
};

// --- Rounds ---

TEST_F(cScene59Test, AFreshProfilePlaysTenObjectsOfSetTwoAndTheirEndGivesTheAnimalNet)
{
    EnterScene();
    EXPECT_EQ(Lists().GetActiveCount(), S::kFirstRoundCount);
    EXPECT_EQ(ActiveSets(), std::set<int>{S::kFirstRoundSet});
    EXPECT_EQ(m_scene.GetRewardObjectId(), S::kAnimalNet);
    ExpectRange(S::kSetOneFirst, S::kSetOneLast, false);
    ExpectRange(S::kSetTwoFirst, S::kSetTwoLast, true);
    EXPECT_TRUE(ParentMark());
    EXPECT_TRUE(Recorder().Saw(EVT_HO_ROUND_READY));
    // The round must be announced before the other set is hidden.
    EXPECT_LT(IndexOf(EVT_HO_ROUND_READY), IndexOf(S::kHideOtherSets));
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET_HO)->param, kGotoParent);
    EXPECT_EQ(Recorder().Last(EVT_SCENE_STATE_CHANGED)->param, S::kParent);
    // While a round is on, only the hidden-object back target is set; the location's own one comes
    // after the second round.
    EXPECT_FALSE(Recorder().Saw(EVT_SET_BACK_TARGET));
    for (int action = S::kEntryActionFirst; action <= S::kEntryActionLast; ++action)
        EXPECT_TRUE(Running(action)) << action;
    // The lock's action stands apart from the entry actions and must wait until the lock is
    // placed.
    EXPECT_FALSE(Running(S::kLockAction));

    // Without this, the order checks below could find events from the entry instead of those from
    // the win.
    Recorder().Clear();
    WinRound();
    EXPECT_TRUE(Record().visited);
    EXPECT_EQ(Lists().GetActiveCount(), 0);
    EXPECT_TRUE(Record().activeItems.empty());
    ASSERT_TRUE(Recorder().Saw(EVT_ITEM_RECEIVED));
    const sItemReceived* reward = Recorder().Last(EVT_ITEM_RECEIVED)->Payload<sItemReceived>();
    EXPECT_EQ(reward->itemId, S::kAnimalNet);
    EXPECT_EQ(reward->flags, 257);
    EXPECT_LT(IndexOf(EVT_SAVE_PROFILE), IndexOf(EVT_ITEM_RECEIVED));
    EXPECT_FALSE(ParentMark());
    // The first win marks the scene visited but leaves the second round's bit clear. No new round
    // starts in the same visit either: the active list stays empty until the next entry.
    EXPECT_FALSE(Bit(S::kBitSecondRoundWon));
    EXPECT_FALSE(Recorder().Saw(S::kRoundsDone));
    LeaveScene();

    // The HUD put the net in the bag; the next visit plays set 1.
    Profile().Found(S::kAnimalNet);
    EnterScene();
    EXPECT_EQ(Lists().GetActiveCount(), S::kSecondRoundCount);
    EXPECT_EQ(ActiveSets(), std::set<int>{S::kSecondRoundSet});
    // The reward id already names the key half, yet winning this round posts no EVT_ITEM_RECEIVED;
    // the player gets the owl lock first.
    EXPECT_EQ(m_scene.GetRewardObjectId(), S::kKeyHalf);
    ExpectRange(S::kSetTwoFirst, S::kSetTwoLast, false);
    ExpectRange(S::kSetOneFirst, S::kSetOneLast, true);
    EXPECT_TRUE(ParentMark());
}

TEST_F(cScene59Test, ARoundLeftHalfWayResumesWithItsFindsHidden)
{
    Profile().Found(S::kAnimalNet);
    EnterScene();
    // The list closes up in order, so three clicks on index 0 find exactly drawn[0], drawn[1] and
    // drawn[2], which the loop further down relies on.
    const std::vector<int> drawn = ActiveIds(Lists());
    for (int i = 0; i < 3; ++i)
        HudHOList::Click(Lists().GetActiveAt(0)->window);
    const std::vector<int> left = ActiveIds(Lists());
    LeaveScene();

    EnterScene();
    // Whole vectors are compared, so the resumed round must bring back the same objects in the
    // same order, not a fresh draw.
    EXPECT_EQ(ActiveIds(Lists()), left);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Visible(drawn[static_cast<std::size_t>(i)])) << drawn[static_cast<std::size_t>(i)];
        EXPECT_FALSE(Enabled(drawn[static_cast<std::size_t>(i)])) << drawn[static_cast<std::size_t>(i)];
    }
    ExpectRange(S::kSetTwoFirst, S::kSetTwoLast, false);
}

TEST_F(cScene59Test, WinningRoundTwoHandsOverTheOwlLockFromTheSceneAndLightsItsPlace)
{
    Profile().Found(S::kAnimalNet);
    EnterScene();
    Recorder().Clear();
    WinRound();

    EXPECT_TRUE(Bit(S::kBitSecondRoundWon));
    EXPECT_TRUE(Record().visited);
    EXPECT_TRUE(Record().activeItems.empty());
    EXPECT_FALSE(Recorder().Saw(EVT_ITEM_RECEIVED)) << "the lock is no round reward";
    ASSERT_TRUE(Recorder().Saw(EVT_COLLECT_ITEM));
    // The collect event carries the lock's component in the scene, not an item id, and its
    // parameter stays -1.
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Find(kGuid, S::kOwlLock));
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->param, -1);
    EXPECT_TRUE(Profile().Get().IsItemFound(S::kOwlLock));
    // The lock's place is lit at once, before the save and the hand-over.
    EXPECT_LT(IndexOf(S::kRoundsDone), IndexOf(EVT_SAVE_PROFILE));
    EXPECT_LT(IndexOf(EVT_SAVE_PROFILE), IndexOf(EVT_COLLECT_ITEM));
    ExpectSpot(kGuid, S::kLockPlace, S::kLockPlaceClick, EVT_CURSOR_GEARS);
    EXPECT_EQ(Find(kGuid, S::kLockPlace)->GetDragOverEvent(0.0f, 0.0f), EVT_CURSOR_GEARS);
    // Equality with a one-element list also rules out a second sparkle, for example on the key
    // half, which is not due yet.
    EXPECT_EQ(Sparkles(), (std::vector<std::pair<int, int>>{{S::kLockPlace, S::kLockPlaceSparkle}}));
    ExpectSparkleAtCentreOf(S::kLockPlace);
    // The parent's mark went out after the first win but stays on here, because the lock and the
    // key half are still to be dealt with.
    EXPECT_TRUE(ParentMark());
    // The scene changes to its location mode within the same visit, without a new entry.
    EXPECT_EQ(LocationMode(), ExpectedLocationMode());
    ExpectRange(S::kSetOneFirst, S::kSetOneLast, false);
    ExpectRange(S::kSetTwoFirst, S::kSetTwoLast, false);
    LeaveScene();

    // The next visit: no round, the place still waits and sparkles on its one carrier window;
    // the lock lies in the bag, no longer in the scene.
    EnterScene();
    EXPECT_EQ(Lists().GetActiveCount(), 0);
    ExpectSpot(kGuid, S::kLockPlace, S::kLockPlaceClick, EVT_CURSOR_GEARS);
    // The entry must not add a second carrier window for a place that already has one.
    EXPECT_EQ(CountInGroup(kGuid, S::kLockPlaceSparkle), 1);
    ExpectOff({S::kOwlLock});
    ExpectRange(S::kSetOneFirst, S::kSetOneLast, false);
    ExpectRange(S::kSetTwoFirst, S::kSetTwoLast, false);
}

// A round ends only when three things hold together: no object is active, the HUD's ten slots are
// hidden, and the reported id belongs to the round. Each block breaks one of them and keeps the
// other two, so a failure points at the condition that was lost.
TEST_F(cScene59Test, AFlightThatEndsNothingLeavesTheRoundOpen)
{
    EnterScene();
    const int first = Lists().GetActiveAt(0)->GetId();
    HudHOList::Click(Lists().GetActiveAt(0)->window);
    HudHOList::HideSlots(10);
    Recorder().Clear();
    HudHOList::PostObjectDone(first); // objects remain
    EXPECT_FALSE(Recorder().Saw(EVT_SAVE_PROFILE));
    FindAll();
    HudHOList::HideSlots(8);
    HudHOList::PostObjectDone(first); // the list still shows two
    EXPECT_FALSE(Recorder().Saw(EVT_ITEM_RECEIVED));
    HudHOList::HideSlots(10);
    HudHOList::PostObjectDone(S::kOwlLock); // not one of the round's
    EXPECT_FALSE(Recorder().Saw(EVT_ITEM_RECEIVED));
    EXPECT_FALSE(Record().visited);
}

// --- The owl lock and the key half ---

TEST_F(cScene59Test, TheOwlLockOnItsPlacePlaysItsSoundAndActionAndTheKeyHalfFollows)
{
    // Sound has to be open before the click, or the check for the playing effect would have
    // nothing to find.
    OpenSound();
    LockWaits();
    EnterScene();
    Recorder().Clear();
    PlaceLock();
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_TRUE(Profile().Get().IsItemUsed(S::kOwlLock));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kLockSound));
    EXPECT_FALSE(Enabled(S::kLockPlace));
    // The bit is set when the lock goes in, not when the action ends. A player who leaves in
    // between therefore still finds the key half on the next visit.
    EXPECT_TRUE(Bit(S::kBitLockPlaced));
    EXPECT_TRUE(Running(S::kLockAction));
    EXPECT_FALSE(Enabled(S::kKeyHalf));

    // The action ends by showing the key half, which sparkles and can be taken.
    ASSERT_GE(RunUntil(S::kShowKeyHalf, 3.0), 0.0);
    ExpectSpot(kGuid, S::kKeyHalf, S::kKeyHalfClick, EVT_CURSOR_HAND);
    EXPECT_EQ(Find(kGuid, S::kKeyHalf)->GetDragOverEvent(0.0f, 0.0f), EVT_CURSOR_HAND);
    EXPECT_TRUE(Visible(S::kKeyHalf));
    EXPECT_EQ(Sparkles().back(), std::make_pair(S::kKeyHalf, S::kKeyHalfSparkle));
    ExpectSparkleAtCentreOf(S::kKeyHalf);
    EXPECT_TRUE(ParentMark());

    Recorder().Clear();
    Click(kGuid, S::kKeyHalf);
    EXPECT_TRUE(Bit(S::kBitKeyHalfTaken));
    ASSERT_TRUE(Recorder().Saw(EVT_COLLECT_ITEM));
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Find(kGuid, S::kKeyHalf));
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->param, -1);
    // With the key half taken nothing is left to do here, so the parent's mark goes out.
    EXPECT_FALSE(ParentMark());
}

TEST_F(cScene59Test, TheLockPlaceTakesOnlyTheOwlLockAndEmptyHandsGetTheHint)
{
    LockWaits();
    EnterScene();
    struct sCase {
        int held; // -1: empty hands
        bool text;
    };
    // Empty hands get the text, while a wrong item gets neither text nor use. In both cases the
    // place stays enabled and no progress is saved, so the player can try again.
    for (const sCase& c : {sCase{-1, true}, sCase{S::kAnimalNet, false}}) {
        if (c.held >= 0)
            Profile().Held(c.held);
        else
            Profile().Get().heldItem = nullptr;
        Recorder().Clear();
        Click(kGuid, S::kLockPlace);
        EXPECT_EQ(Recorder().Saw(EVT_SHOW_TEXT), c.text) << c.held;
        if (c.text) {
            EXPECT_EQ(LastText(), kHint1);
            EXPECT_EQ(Recorder().Last(EVT_SHOW_TEXT)->param, 0);
        }
        EXPECT_FALSE(Recorder().Saw(EVT_USE_HELD_ITEM)) << c.held;
        EXPECT_FALSE(Bit(S::kBitLockPlaced)) << c.held;
        EXPECT_TRUE(Enabled(S::kLockPlace)) << c.held;
        EXPECT_FALSE(Running(S::kLockAction)) << c.held;
    }
}

TEST_F(cScene59Test, LeavingBeforeTheKeyHalfShowedFindsItSparklingOnTheNextVisit)
{
    LockWaits();
    EnterScene();
    PlaceLock();
    // Half a second stops short of the action's end, so the event that shows the key half is still
    // to come when the scene is left.
    Run(0.5);
    LeaveScene();
    // Cancelled events leave the queue at its next update, so one frame must pass before IsPending
    // can answer no.
    Frame(kFrameStep);
    EXPECT_FALSE(cEventQueue::Instance().IsPending(S::kShowKeyHalf));

    Recorder().Clear();
    EnterScene();
    ExpectSpot(kGuid, S::kKeyHalf, S::kKeyHalfClick, EVT_CURSOR_HAND);
    EXPECT_TRUE(Visible(S::kKeyHalf));
    // Only the key half sparkles on this entry; the lock's place has already had its turn.
    EXPECT_EQ(Sparkles(), (std::vector<std::pair<int, int>>{{S::kKeyHalf, S::kKeyHalfSparkle}}));
    ExpectOff({S::kLockPlace, S::kOwlLock});
    // The entry puts the finished picture in place from the saved bit. Only visibility is checked
    // for these two ranges.
    for (int id = S::kLockGoneFirst; id <= S::kLockGoneLast; ++id)
        EXPECT_FALSE(Visible(id)) << id;
    for (int id = S::kLockShownFirst; id <= S::kLockShownLast; ++id)
        EXPECT_TRUE(Visible(id)) << id;
    EXPECT_EQ(LocationMode(), ExpectedEntryAfterRounds());
}

// --- After the key half ---

TEST_F(cScene59Test, HintsFollowTheStepsAndEndWithNothingOnceTheKeyHalfIsTaken)
{
    struct sCase {
        std::vector<int> bits;
        int on; // -1: no hint here
    };
    // Each row adds one bit to the row before, so the rows follow the player's progress from the
    // place to the key half to nothing.
    const sCase cases[] = {
        {{S::kBitSecondRoundWon}, S::kLockPlace},
        {{S::kBitSecondRoundWon, S::kBitLockPlaced}, S::kKeyHalf},
        {{S::kBitSecondRoundWon, S::kBitLockPlaced, S::kBitKeyHalfTaken}, -1},
    };
    // The items are the same for all rows, so the different hint answers can come only from the
    // scene's bits.
    Profile().Found(S::kAnimalNet).Found(S::kOwlLock).Used(S::kOwlLock);
    for (const sCase& c : cases) {
        // The record outlives each visit, so the bits of the row before must go first.
        Record().bits = 0;
        for (int bit : c.bits)
            Profile().Bit(S::kScene, bit);
        EnterScene();
        AskHint();
        if (c.on >= 0) {
            ExpectHintAnswer(Recorder(), HintOn(kGuid, c.on));
        } else {
            EXPECT_EQ(Recorder().Count(EVT_HINT_NONE), 1);
            EXPECT_EQ(Recorder().Last(EVT_HINT_NONE)->param, S::kScene);
            EXPECT_FALSE(Recorder().Saw(EVT_HINT_SHOW_POS));
        }
        LeaveScene();
    }
}

TEST_F(cScene59Test, AfterTheKeyHalfEverythingOfTheRoundsAndTheLockStaysHiddenAndDisabled)
{
    Profile().Found(S::kAnimalNet).Found(S::kOwlLock).Used(S::kOwlLock).Found(S::kKeyHalf);
    for (int bit : {S::kBitSecondRoundWon, S::kBitLockPlaced, S::kBitKeyHalfTaken})
        Profile().Bit(S::kScene, bit);
    EnterScene();
    EXPECT_EQ(Lists().GetActiveCount(), 0);
    ExpectRange(S::kSetOneFirst, S::kSetOneLast, false);
    ExpectRange(S::kSetTwoFirst, S::kSetTwoLast, false);
    ExpectOff({S::kLockPlace, S::kOwlLock, S::kKeyHalf});
    // A sparkle marks something that can still be used or taken, and nothing of that kind is left.
    EXPECT_FALSE(Recorder().Saw(EVT_SHOW_SPARKLE));
    EXPECT_FALSE(ParentMark());
    EXPECT_EQ(LocationMode(), ExpectedEntryAfterRounds());
}

TEST_F(cScene59Test, ClosingTheKeyHalfsRewardLeadsBackUnlessTheDataKeepsThePlayer)
{
    struct sCase {
        std::vector<int> bits;
        bool stayBit; // set by the data after Start
        bool leaves;
    };
    // Only the first row leaves: the key half is taken and the stay bit is clear. The second row
    // differs from it in the stay bit alone, the third in the key half alone.
    const sCase cases[] = {
        {{S::kBitSecondRoundWon, S::kBitLockPlaced, S::kBitKeyHalfTaken}, false, true},
        {{S::kBitSecondRoundWon, S::kBitLockPlaced, S::kBitKeyHalfTaken}, true, false},
        {{S::kBitSecondRoundWon, S::kBitLockPlaced}, false, false},
        {{}, false, false},
    };
    for (const sCase& c : cases) {
        Record().bits = 0;
        for (int bit : c.bits)
            Profile().Bit(S::kScene, bit);
        // A bit 3 left from before is cleared by every Start.
        Profile().Bit(S::kScene, S::kBitStayOnBack);
        EnterScene();
        EXPECT_FALSE(Bit(S::kBitStayOnBack));
        // The bit must be set after EnterScene, because Start would clear it again.
        if (c.stayBit)
            Post(S::kSetBit, nullptr, S::kBitStayOnBack);
        Recorder().Clear();
        Post(EVT_BACK);
        // EVT_BACK only schedules the way out. Nothing may be seen at once, and the event is due
        // kLeaveDelay later, give or take two frames.
        EXPECT_FALSE(Recorder().Saw(kGotoParent));
        const double at = RunUntil(kGotoParent, 1.0);
        if (c.leaves)
            EXPECT_NEAR(at, S::kLeaveDelay, 2.0 * kFrameStep);
        else
            EXPECT_LT(at, 0.0);
        LeaveScene();
    }
}

// --- Tutorial ---

TEST_F(cScene59Test, TheTutorialStepShowsOnceInTheTutorialModeAndNeverAfterASkip)
{
    // These groups must exist before the entry, as the tutorial moves the HUD's group aside and
    // hides the panel's.
    for (int id : {kHudMainGroup, kHudPanelGroup, kTutorialPanelGroup})
        Gui().AddGroup(id);
    struct sCase {
        int difficulty;
        std::vector<int> bits;
        bool shows;
    };
    // The first row is the one that shows the step; each other row changes one thing: the
    // difficulty to 0 or to 2, bit 2 missing, or bit 13 already set.
    const sCase cases[] = {
        {1, {0, 2}, true}, {0, {0, 2}, false}, {2, {0, 2}, false}, {1, {0}, false}, {1, {0, 2, 13}, false},
    };
    for (const sCase& c : cases) {
        Profile().Get().tutbits = 0;
        Profile().Difficulty(c.difficulty);
        for (int bit : c.bits)
            setBit(Profile().Get().tutbits, bit, true);
        Recorder().Clear();
        EnterScene();
        // Input is held from the entry on, about a second before the panel is due, so the player
        // cannot click in the meantime.
        EXPECT_EQ(Gui().IsPointInInputRects(0.0f, 0.0f), !c.shows) << c.difficulty;
        Run(1.1);
        ASSERT_EQ(Recorder().Saw(EVT_TUTORIAL_SHOW), c.shows) << c.difficulty;
        if (c.shows) {
            // The event points at the scene's own step parameters, so they must stay alive and
            // unchanged while the tutorial reads them.
            EXPECT_EQ(Recorder().Last(EVT_TUTORIAL_SHOW)->data, &m_scene.GetTutorialStep());
            const TutorialStepParams& step = m_scene.GetTutorialStep();
            EXPECT_EQ(std::make_pair(step.panelX, step.panelY), std::make_pair(512, 330));
            EXPECT_EQ(std::make_pair(step.bodyY, step.bodyFont), std::make_pair(32, 101008));
            EXPECT_EQ(step.secondY, -55);
            EXPECT_EQ(step.anim2Y, -37);
            EXPECT_EQ(step.anim2Frames[0], nullptr);
            EXPECT_EQ(step.marker1, FindTexture(L"data/Scene59/arrow0.png"));
            // Keeps the check above from passing merely because both sides ended up as the null
            // texture.
            EXPECT_NE(step.marker1, &GetNullTexture());
            EXPECT_EQ(step.marker1Y, -230);
            EXPECT_EQ(step.titleY, 158);
            EXPECT_EQ(step.onTop, 0);
            EXPECT_EQ(step.passesInput, 1);
            // Neither the scene nor the HUD takes input while the panel shows.
            EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
            // A rect top of -1 means the group is moved out of reach of input, and 1 means it is
            // back.
            EXPECT_FLOAT_EQ(Gui().FindGroup(kGuid)->GetRect().top, -1.0f);
            EXPECT_FLOAT_EQ(Gui().FindGroup(kHudMainGroup)->GetRect().top, -1.0f);
            // The test shows the panel itself, so that the later check that it is hidden proves
            // something.
            Gui().ShowGroup(kTutorialPanelGroup);
            Post(EVT_MOUSE_LEFT_UP);
            Run(0.05);
            EXPECT_TRUE(getBit(Profile().Get().tutbits, S::kTutorialDoneBit));
            EXPECT_FALSE(Gui().IsGroupShown(kTutorialPanelGroup));
            EXPECT_FLOAT_EQ(Gui().FindGroup(kGuid)->GetRect().top, 1.0f);
            EXPECT_FLOAT_EQ(Gui().FindGroup(kHudMainGroup)->GetRect().top, 1.0f);
        }
        // Whichever row ran, the input must be free again before the scene is left.
        EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
        LeaveScene();
    }

    // A skip ends the tutorial for the rest of the game.
    Profile().Get().tutbits = 0;
    Profile().Difficulty(1).TutBits({0, 2});
    EnterScene();
    Run(1.1);
    Gui().ShowGroup(kTutorialPanelGroup);
    Recorder().Clear();
    Post(EVT_TUTORIAL_SKIP);
    // The skip clears bit 2, which the step needs, and leaves the done bit clear. The silence on
    // the next entry therefore comes from bit 2 alone.
    EXPECT_FALSE(getBit(Profile().Get().tutbits, 2));
    EXPECT_FALSE(getBit(Profile().Get().tutbits, S::kTutorialDoneBit));
    EXPECT_FALSE(Gui().IsGroupShown(kTutorialPanelGroup));
    Frame(kFrameStep);
    EXPECT_TRUE(Recorder().Saw(EVT_TUTORIAL_CLOSED));
    LeaveScene();
    Recorder().Clear();
    EnterScene();
    Run(1.1);
    EXPECT_FALSE(Recorder().Saw(EVT_TUTORIAL_SHOW));
}

// --- The rod ---

TEST_F(cScene59Test, TheCranksTurnPutsTheRodOnItsCircleAndPointsItAtTheSamePlace)
{
    EnterScene();
    Actions::ActionList::Instance().Cancel(101); // the test turns the crank itself
    const Vec2 crankCentre = Find(kGuid, S::kCrank)->GetCentre();
    // ToScenePoint turns picture coordinates into scene coordinates, so all distances below are in
    // scene units.
    const Vec2 pinCentre = ToScenePoint(404, 201);
    const Vec2 anchor = ToScenePoint(415, 15);
    const Vec2 aim = ToScenePoint(404, 790);
    const float r = distance2D(crankCentre, pinCentre);
    ASSERT_GT(r, 0.01f);
    EXPECT_FLOAT_EQ(m_scene.GetRodRadius(), r);
    EXPECT_FLOAT_EQ(m_scene.GetRodAnchor().x, anchor.x);
    EXPECT_FLOAT_EQ(m_scene.GetRodAnchor().y, anchor.y);

    iGUIComponent* rod = Find(kGuid, S::kRod);
    for (float theta : {0.0f, 0.7f, 1.5707964f, 2.5f, -1.2f}) {
        Find(kGuid, S::kCrank)->SetRotation(theta);
        Frame(kFrameStep);
        // The pin's path as an offset from its centre: an angle of 0 gives (r, 0) and a quarter
        // turn gives (0, r). The rod's position and the pin get the same offset.
        const Vec2 offset{r * std::cos(theta), r * std::sin(theta)};
        EXPECT_NEAR(rod->GetPosition()->x, anchor.x + offset.x, 1e-5f) << theta;
        EXPECT_NEAR(rod->GetPosition()->y, anchor.y + offset.y, 1e-5f) << theta;
        // The rod's downward axis, turned by its angle, runs from the pin to the aimed point.
        const Vec2 pin{pinCentre.x + offset.x, pinCentre.y + offset.y};
        const float phi = rod->GetRotation();
        // An angle of 0 gives (0, -1), straight down with y growing upward. The axis has length 1,
        // so it is compared with the pin-to-aim vector divided by its length.
        const Vec2 axis{std::sin(phi), -std::cos(phi)};
        const float length = distance2D(pin, aim);
        EXPECT_NEAR(axis.x, (aim.x - pin.x) / length, 1e-5f) << theta;
        EXPECT_NEAR(axis.y, (aim.y - pin.y) / length, 1e-5f) << theta;
    }
    // With the pin straight above the aimed point the rod stands upright.
    Find(kGuid, S::kCrank)->SetRotation(1.5707964f);
    Frame(kFrameStep);
    // The aimed point and the pin's centre share the picture x of 404, so the first argument is 0
    // and the second is positive: the expected angle is 0.
    EXPECT_NEAR(rod->GetRotation(), std::atan2(aim.x - pinCentre.x, pinCentre.y + r - aim.y), 1e-5f);
}

TEST_F(cScene59Test, StartDrawsTheIvyRightAfterTheUrn)
{
    EnterScene();
    cGUIMenu* group = Gui().FindGroup(kGuid);
    int urn = -1;
    int ivy = -1;
    // Position in the group is the draw order, so the ivy directly after the urn is painted over
    // it and over nothing in between.
    for (int i = 0; i < group->GetComponentCount(); ++i) {
        if (group->GetComponentAt(i)->GetId() == S::kDrawAnchor)
            urn = i;
        if (group->GetComponentAt(i)->GetId() == S::kDrawMoved)
            ivy = i;
    }
    // Without this, a missing urn at -1 would let an ivy at 0 pass the check below.
    ASSERT_GE(urn, 0);
    EXPECT_EQ(ivy, urn + 1);
}

// --- The data's events ---

TEST_F(cScene59Test, TheDataShowsHidesFadesAndSetsBitsThroughItsEvents)
{
    // With both rounds won no round runs on this entry, so only the posted events act on the
    // component.
    Profile().Found(S::kAnimalNet).Found(S::kOwlLock).Bit(S::kScene, S::kBitSecondRoundWon);
    EnterScene();
    constexpr int id = 108;
    iGUIComponent* c = Find(kGuid, id);

    Post(S::kDisable, nullptr, id);
    EXPECT_FALSE(c->IsEnabled());
    Post(S::kEnable, nullptr, id);
    EXPECT_TRUE(c->IsEnabled());
    Post(S::kHide, nullptr, id);
    EXPECT_FALSE(c->IsVisible());
    // The alpha is lowered on purpose: kShow must bring back full opacity as well as visibility.
    c->SetAlpha(0.3f);
    Post(S::kShow, nullptr, id);
    EXPECT_TRUE(c->IsVisible());
    EXPECT_FLOAT_EQ(c->GetAlpha(), 1.0f);

    // A fade out hides the component when it ends; the smooth ones report their end.
    Post(S::kFadeOut, nullptr, id);
    EXPECT_TRUE(c->IsVisible());
    // The fade's end posts kHide, and the component stays visible until that event arrives.
    EXPECT_NEAR(RunUntil(S::kHide, 1.0), S::kFadeSeconds, 2.0 * kFrameStep);
    EXPECT_FALSE(c->IsVisible());
    Post(S::kFadeIn, nullptr, id);
    EXPECT_TRUE(c->IsVisible());
    EXPECT_FLOAT_EQ(c->GetAlpha(), 0.0f);
    Run(0.6);
    EXPECT_NEAR(c->GetAlpha(), 1.0f, 1e-4f);
    for (int event : {S::kFadeOutSmooth, S::kFadeInSmooth}) {
        Post(event, nullptr, id);
        EXPECT_GE(RunUntil(S::kFadeEnded, 1.0), 0.0) << event;
    }

    Post(S::kSetBit, nullptr, 7);
    EXPECT_TRUE(Bit(7));
    Post(S::kClearBit, nullptr, 7);
    EXPECT_FALSE(Bit(7));
    Post(S::kSetBit, nullptr, 40); // no such bit: ignored
    // The whole mask is compared, so a stray bit from the out-of-range request, or bit 7 left
    // behind, would show.
    EXPECT_EQ(Record().bits, 1 << S::kBitSecondRoundWon);
}

// --- Leaving ---

TEST_F(cScene59Test, ReleaseLeavesNothingOfTheScenePendingAndOthersEventsLive)
{
    OpenSound();
    for (int id : {kHudMainGroup, kHudPanelGroup, kTutorialPanelGroup})
        Gui().AddGroup(id);
    // The profile is set so that much is pending at once: the tutorial waits to show and holds the
    // input, and with the key half taken EVT_BACK schedules the way out.
    Profile().Difficulty(1).TutBits({0, 2});
    Profile().Found(S::kAnimalNet).Found(S::kOwlLock).Used(S::kOwlLock).Found(S::kKeyHalf);
    for (int bit : {S::kBitSecondRoundWon, S::kBitLockPlaced, S::kBitKeyHalfTaken})
        Profile().Bit(S::kScene, bit);
    EnterScene();
    ASSERT_TRUE(cSoundEngine::Instance().IsLoaded(S::kLockSound));
    ForeignCallback other;
    other.Schedule(7, 1.0f);
    cEventQueue::Instance().Post(107000, nullptr, -1, 1.0f); // another cartridge's
    Post(S::kFadeOut, nullptr, 108);                         // its hide waits
    Post(EVT_BACK);                                          // the way back waits
    ASSERT_TRUE(cEventQueue::Instance().IsPending(S::kTutorialShow));
    ASSERT_TRUE(cEventQueue::Instance().IsPending(S::kHide));
    ASSERT_FALSE(Gui().IsPointInInputRects(0.0f, 0.0f));

    Recorder().Clear();
    LeaveScene();
    EXPECT_EQ(Recorder().Count(EVT_FOOTSTEPS), 1);
    EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, S::kFootsteps);
    EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
    EXPECT_EQ(Lists().GetObjectCount(), 0);
    EXPECT_FALSE(Actions::ActionList::Exists());
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f)) << "the held input comes back";
    Frame(kFrameStep); // cancelled events go at the next update
    EXPECT_TRUE(NothingOfTheScenePending(S::kFilesFirstEvent, S::kFilesLastEvent));
    EXPECT_FALSE(cEventQueue::Instance().IsPending(S::kTutorialShow));
    // Callbacks of different owners share the id EVT_CALLBACK, so the scene must cancel its own by
    // owner and not by id.
    EXPECT_TRUE(cEventQueue::Instance().IsPending(EVT_CALLBACK)) << "another's callback lives on";
    RunWithSound(0.1);
    EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(S::kLockSound));
    // Two seconds outlast the one-second delays of the two outside events, which must arrive once
    // each. The scene's own events had time to arrive too and must not.
    Run(2.0);
    EXPECT_EQ(other.calls, 1);
    EXPECT_EQ(Recorder().Count(107000), 1);
    for (int id : {kGotoParent, S::kHide, S::kTutorialShow, EVT_TUTORIAL_SHOW})
        EXPECT_EQ(Recorder().Count(id), 0) << id;
}

} // namespace
