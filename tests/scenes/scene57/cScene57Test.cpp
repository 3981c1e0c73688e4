/*
 * Drives the scene 57 class through a whole play: three figures are laid on areas, a timed run of
 * sparks and a hum follows, then two hidden-object rounds each give a reward, and after both the
 * scene acts as a plain location. Tests put the starting state into the profile before EnterScene,
 * since the scene picks its state on entry, then click, post events or let frames run. Results are
 * read from the event recorder, the scene's object lists, the sound engine and the action list.
 * Because the recorder accumulates, a test clears it before the step whose events it counts or
 * times.
 */
#include "support/scenekit/ActiveRound.h"
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HudHOList.h"
#include "support/scenekit/HudStandIns.h"
#include "support/scenekit/ProbeObject.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/cEmitterB.h"
#include "game/scenes/scene57/cScene57.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene57;
constexpr int kScene = 57;
constexpr int kGuid = S::kGuid;
// Expected as the parameter of the back target both in location mode and during a round; just the
// event id tells the two modes apart.
constexpr int kGotoParent = 110076;
// Turns recorded frame numbers into seconds. The timing checks allow 1.5 frames, about 0.025 s, so
// an event may land one frame early or late.
constexpr double kFrame = 1.0 / 60.0;
constexpr const wchar_t* kHintText = L"The three figures belong on the stone altar.";

// Shared setup and helpers for the tests below. The helpers work on the fixture's single scene and
// profile, so a test that enters the scene several times carries the profile from one visit to the
// next.
class cScene57Test : public DataDrivenSceneTest<cScene57> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene57>::SetUp();
        InstallGameParts(0);
        // A fatal failure here keeps the test body from running, so no test goes on without the
        // scene's data files.
        ASSERT_GT(WriteSceneFiles(), 0);
        cEventQueue::Instance().AddListener(&UseHeldItemAsTheHudDoes);
    }

    cHiddenObjectManager& Lists() { return m_scene.GetHiddenObjects(); }
    // Shifts the wanted bit down to position 0 and masks the rest: with a stored value of 5, bits
    // 0 and 2 read true and bit 1 reads false.
    bool ParentInterest(int bit) { return (Record(S::kParent).map_sceneDiscoveredInterests >> bit) & 1; }
    bool Running(int action) { return Actions::ActionList::Instance().IsRunning(action); }
    bool Playing(int sound) { return cSoundEngine::Instance().IsSfxPlaying(sound); }

    // Writes the finished offering straight into the profile, with no clicks and no timed
    // sequence. Call it before EnterScene, so that the visit starts with a round or, with both
    // rewards found, as a location.
    void OfferingsLaid()
    {
        Profile().Used(S::kFigure3).Used(S::kFigure1).Used(S::kFigure2).Bit(kScene, S::kBitOfferingsLaid);
    }
    // Holds the item and clicks the area with it, as the HUD lets the click through.
    void Lay(int item, int area)
    {
        // The item has to be owned as well as held before the click, otherwise the click would
        // count as one with empty hands or a foreign object.
        Profile().Found(item).Held(item);
        Click(kGuid, area);
    }
    std::set<int> ActiveSets() { return scenekit_test::ActiveSets(Lists()); }
    std::vector<int> ActiveIds() { return scenekit_test::ActiveIds(Lists()); }
    void FindAll()
    {
        // Takes the first active object again on each pass, because a click removes it from the
        // active list and shifts the others. The loop ends only as long as each click lowers the
        // count.
        while (Lists().GetActiveCount() > 0)
            HudHOList::Click(Lists().GetActiveAt(0)->window);
    }
    // Every component of the range hidden and disabled, or shown and enabled.
    void ExpectRange(int first, int last, bool on)
    {
        // Both ends are included, and both flags must agree with the wanted state: a component
        // that is hidden but still enabled fails.
        for (int id = first; id <= last; ++id) {
            EXPECT_EQ(Visible(id), on) << id;
            EXPECT_EQ(Enabled(id), on) << id;
        }
    }
    // The seconds after the recorder's clear at which each effect object heard the event.
    std::map<int, double> EffectTimes(int eventId)
    {
        // An event belongs to an effect when its data pointer is that effect object. A repeated
        // event overwrites the earlier time, and an effect that heard nothing gets no entry. Frame
        // 30 becomes 0.5 s.
        std::map<int, double> times;
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == eventId)
                for (int id : S::kEffectIds)
                    if (e.data == m_scene.GetEffect(id))
                        times[id] = e.frame * kFrame;
        return times;
    }
    // The spots whose sparkle went out, with the sparkle windows they were drawn on.
    std::vector<std::pair<int, int>> Sparkles()
    {
        // Pairs keep the order in which the events were recorded, so a comparison also checks the
        // order of the spots. The payload is read only once the event id matches.
        std::vector<std::pair<int, int>> out;
        for (const sRecordedEvent& e : Recorder().All())
            if (const cSparkleRecord* s = e.id == EVT_SHOW_SPARKLE ? e.Payload<cSparkleRecord>() : nullptr)
                out.emplace_back(s->target->GetId(), s->sparkleWindow->GetId());
        return out;
    }
    std::vector<std::pair<int, int>> LocationMode()
    {
        // Drops the data pointer and keeps id and parameter, which can be compared with fixed
        // values.
        std::vector<std::pair<int, int>> out;
        for (const auto& [id, data, param] : Recorder().LocationEvents())
            out.emplace_back(id, param);
        return out;
    }
    static std::vector<std::pair<int, int>> ExpectedLocationMode()
    {
        // The order counts, as whole vectors are compared: the back target comes first and the HUD
        // mode last.
        return {{EVT_SET_BACK_TARGET, kGotoParent},
                {EVT_PUZZLE_MODE_OFF, -1},
                {EVT_SKIP_DISABLE, -1},
                {EVT_HUD_NORMAL_MODE, -1}};
    }
};

TEST_F(cScene57Test, AFirstVisitWaitsForTheOfferingsWithSparklingSpotsAndAreas)
{
    // The figures are owned but neither held nor used, so no offering has been laid yet and no
    // round may open.
    Profile().Found(S::kFigure3).Found(S::kFigure1).Found(S::kFigure2);
    EnterScene();

    EXPECT_EQ(Lists().GetActiveCount(), 0);
    EXPECT_FALSE(Recorder().Saw(EVT_HO_ROUND_READY));
    EXPECT_FALSE(Recorder().Saw(EVT_SET_BACK_TARGET_HO));
    EXPECT_EQ(LocationMode(), ExpectedLocationMode());
    // The state change must be the last event of the entry, after the location mode events checked
    // above.
    EXPECT_EQ(Recorder().Ids().back(), EVT_SCENE_STATE_CHANGED);
    EXPECT_EQ(Recorder().Last(EVT_SCENE_STATE_CHANGED)->param, S::kParent);
    EXPECT_TRUE(ParentInterest(S::kMapOfferings));
    EXPECT_FALSE(ParentInterest(S::kMapRoundOpen));
    EXPECT_TRUE(Running(S::kEntryAction));
    EXPECT_FALSE(Running(S::kDoneAction));

    ExpectSpot(kGuid, S::kAreaAny, S::kAreaAnyClick, EVT_CURSOR_GEARS);
    EXPECT_EQ(Find(kGuid, S::kAreaAny)->GetDragOverEvent(0.0f, 0.0f), EVT_CURSOR_GEARS);
    EXPECT_TRUE(Enabled(S::kAreaFigure1));
    EXPECT_EQ(Find(kGuid, S::kAreaFigure1)->GetClickEvent(0.0f, 0.0f), S::kAreaFigure1Click);
    EXPECT_TRUE(Enabled(S::kAreaFigure2));
    EXPECT_EQ(Find(kGuid, S::kAreaFigure2)->GetClickEvent(0.0f, 0.0f), S::kAreaFigure2Click);
    // An empty spot is enabled but invisible. Laying its figure turns both flags round, as the
    // next test shows.
    for (int spot : {S::kSpotFigure3, S::kSpotFigure1, S::kSpotFigure2}) {
        EXPECT_TRUE(Enabled(spot)) << spot;
        EXPECT_FALSE(Visible(spot)) << spot;
    }
    // The sparkle window's id is the spot's id plus 5000, so spot 129 is drawn on window 5129. The
    // last entry, spot 130, is the one whose position and period are checked next.
    EXPECT_EQ(Sparkles(), (std::vector<std::pair<int, int>>{{129, 5129}, {131, 5131}, {130, 5130}}));
    const cSparkleRecord* last = Recorder().Last(EVT_SHOW_SPARKLE)->Payload<cSparkleRecord>();
    EXPECT_FLOAT_EQ(last->x, ToScenePoint(519, 618).x);
    EXPECT_FLOAT_EQ(last->y, ToScenePoint(519, 618).y);
    EXPECT_FLOAT_EQ(last->period, 4.0f);

    // The six effects are made for the visit, idle, in their group.
    for (int id : S::kEffectIds) {
        // Both pointers are asserted first, because the emitter check below dereferences the found
        // component.
        ASSERT_NE(m_scene.GetEffect(id), nullptr) << id;
        ASSERT_NE(Find(kGuid, id), nullptr) << id;
        EXPECT_FALSE(Find(kGuid, id)->AsParticleEmitter()->IsStarted()) << id;
    }
    // These delays run from an effect's start to its stop. The timed test below relies on them:
    // 7004 starts at 2.8 s and stops at 4.3 s.
    EXPECT_FLOAT_EQ(static_cast<S::Sparkles2*>(m_scene.GetEffect(7004))->GetStopDelay(), 1.5f);
    EXPECT_FLOAT_EQ(static_cast<S::Sparkles*>(m_scene.GetEffect(7002))->GetStopDelay(), 2.0f);
}

TEST_F(cScene57Test, AnyAreaTakesAnyOfferingWithTheOfferingsOwnSoundAndAction)
{
    OpenSound();
    HearSoundEvents();
    EnterScene();

    // The fire figure on the area of the air figure.
    Recorder().Clear();
    Lay(S::kFigure3, S::kAreaFigure1);
    EXPECT_TRUE(Playing(S::kFigure3Sound));
    EXPECT_TRUE(Running(S::kFigure3Action));
    // Counts from the clear just before the first figure. The recorder is not cleared again in
    // this test, so the count reaches 3 at the end.
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_TRUE(Profile().Get().IsItemUsed(S::kFigure3));
    EXPECT_TRUE(Visible(S::kSpotFigure3));
    EXPECT_FALSE(Enabled(S::kSpotFigure3));
    EXPECT_TRUE(Enabled(S::kAreaFigure1)) << "the air figure's area waits for the air figure";
    EXPECT_TRUE(Enabled(S::kAreaAny));
    EXPECT_FALSE(Recorder().Saw(S::kOfferingsLaid));

    // The air figure on the shared area, the water figure on its own.
    Lay(S::kFigure1, S::kAreaAny);
    EXPECT_TRUE(Playing(S::kFigure1Sound));
    EXPECT_TRUE(Running(S::kFigure1Action));
    // An area closes when its own figure is laid, wherever that happened: the air figure went to
    // the shared area, yet its own area is now disabled.
    EXPECT_FALSE(Enabled(S::kAreaFigure1));
    EXPECT_TRUE(Visible(S::kSpotFigure1));
    EXPECT_FALSE(Recorder().Saw(S::kOfferingsLaid));
    Lay(S::kFigure2, S::kAreaFigure2);
    EXPECT_TRUE(Playing(S::kFigure2Sound));
    EXPECT_TRUE(Running(S::kFigure2Action));
    // The third offering plays its own sound and the closing one together, and the laid event goes
    // out once, not once per figure.
    EXPECT_TRUE(Playing(S::kLaidSound));
    EXPECT_EQ(Recorder().Count(S::kOfferingsLaid), 1);
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 3);

    // Refreshed after each offering, the spots kept their one sparkle window each.
    for (int spot : {S::kSpotFigure3, S::kSpotFigure1, S::kSpotFigure2})
        EXPECT_EQ(CountInGroup(kGuid, 5000 + spot), 1) << spot;
}

TEST_F(cScene57Test, EmptyHandsShowTheHintAndForeignOrUsedObjectsAreRefused)
{
    OpenSound();
    // Marks the air figure as laid before entry, which the last case needs: holding it again must
    // not count as an offering.
    Profile().Used(S::kFigure1);
    EnterScene();
    struct Case {
        int held; // -1: empty hands
        int area;
        bool text;
    };
    // Empty hands bring up the hint text on the shared area and on a figure's own area. A held
    // object that does not fit is refused without text.
    const Case cases[] = {
        {-1, S::kAreaAny, true},
        {-1, S::kAreaFigure2, true},
        {500999, S::kAreaAny, false},
        {S::kFigure1, S::kAreaFigure2, false}, // already laid
    };
    for (const Case& c : cases) {
        // Without a clear per case, the text event of the first case would still be seen in the
        // later ones that expect none.
        Recorder().Clear();
        Profile().Held(c.held);
        Click(kGuid, c.area);
        EXPECT_FALSE(Recorder().Saw(EVT_USE_HELD_ITEM)) << c.held;
        // Walks the sound ids as one unbroken range, so the constants must stay consecutive, with
        // the third figure's sound lowest and the hum highest.
        for (int sound = S::kFigure3Sound; sound <= S::kHumSound; ++sound)
            EXPECT_FALSE(Playing(sound)) << c.held << " " << sound;
        EXPECT_EQ(Recorder().Saw(EVT_SHOW_TEXT), c.text) << c.held;
        if (c.text) {
            EXPECT_EQ(LastText(), kHintText);
            EXPECT_EQ(Recorder().Last(EVT_SHOW_TEXT)->param, 0);
        }
    }
    EXPECT_FALSE(Profile().Get().IsItemUsed(S::kFigure3));
}

TEST_F(cScene57Test, TheThirdOfferingSparksAtTheirTimesThenHumsAndOpensTheFirstRound)
{
    OpenSound();
    HearSoundEvents();
    // Two of three are laid beforehand, so a single click completes the offering. The bit is still
    // unset after entry, which shows that two are not enough.
    Profile().Used(S::kFigure3).Used(S::kFigure1);
    EnterScene();
    EXPECT_FALSE(Bit(S::kBitOfferingsLaid));

    Recorder().Clear();
    Lay(S::kFigure2, S::kAreaAny);
    EXPECT_TRUE(Playing(S::kLaidSound));
    EXPECT_TRUE(Bit(S::kBitOfferingsLaid));
    EXPECT_TRUE(Running(S::kLaidAction));
    // The offering's mark on the parent's map goes at once, while the mark for the open round
    // appears only after the sequence has played.
    EXPECT_FALSE(ParentInterest(S::kMapOfferings));
    for (int id : {S::kAreaAny, S::kAreaFigure1, S::kAreaFigure2, S::kSpotFigure3, S::kSpotFigure1, S::kSpotFigure2})
        EXPECT_FALSE(Enabled(id)) << id;
    // The offering pictures stay while the offering plays.
    EXPECT_TRUE(Visible(S::kOfferingPicturesFirst));
    EXPECT_TRUE(Visible(S::kSpotFigure2));
    // Its first step took set 1 away for the round to come.
    ExpectRange(S::kSetOneFirst, S::kSetOneLast, false);

    auto* first = static_cast<S::Sparkles*>(m_scene.GetEffect(6000));
    EXPECT_TRUE(first->GetEmitter()->IsStarted()) << "the first sparks start at once";
    EXPECT_EQ(first->GetEmitter()->GetCurveCount(), 1);
    EXPECT_FLOAT_EQ(first->GetEmitter()->GetAlphaMultiplier(0), 0.25f);
    EXPECT_EQ(first->GetEmitter()->GetFilter(), 2);

    // Long enough for the latest expected event, the hum at 5.0 s, and for the last effect stop at
    // 4.3 s.
    Run(5.5);
    const std::map<int, double> starts = EffectTimes(S::kEffectStart);
    // Start times in seconds after the third figure was laid. They do not follow the id order:
    // 7001 starts before 7000, and 7003 before 7002.
    const std::map<int, double> expected{{6000, 0.0}, {7000, 0.5}, {7001, 0.3}, {7002, 0.8}, {7003, 0.6}, {7004, 2.8}};
    // Equal sizes catch an effect that started without being listed, which the loop over the
    // expected ids alone would miss.
    ASSERT_EQ(starts.size(), expected.size());
    for (const auto& [id, at] : expected)
        EXPECT_NEAR(starts.at(id), at, 1.5 * kFrame) << id;
    const std::map<int, double> stops = EffectTimes(S::kEffectStop);
    // A stop falls at the start plus the effect's own delay: 0.0 + 2.0 for 6000, 0.8 + 2.0 for
    // 7002 and 2.8 + 1.5 for 7004.
    EXPECT_NEAR(stops.at(6000), 2.0, 1.5 * kFrame);
    EXPECT_NEAR(stops.at(7002), 2.8, 1.5 * kFrame);
    EXPECT_NEAR(stops.at(7004), 4.3, 1.5 * kFrame);
    for (int id : S::kEffectIds)
        EXPECT_FALSE(Find(kGuid, id)->AsParticleEmitter()->IsStarted()) << id;
    // The count is asserted before the last event is dereferenced, and it also rules out a second
    // hum.
    ASSERT_EQ(Recorder().Count(S::kHumStart), 1);
    EXPECT_NEAR(Recorder().Last(S::kHumStart)->frame * kFrame, 5.0, 1.5 * kFrame);
    EXPECT_TRUE(Playing(S::kHumSound));

    // The offering over, the data asked for the round: ten of set 2 for the emblem.
    EXPECT_TRUE(Recorder().Saw(S::kRefresh));
    EXPECT_EQ(Lists().GetActiveCount(), S::kRoundCount);
    EXPECT_EQ(ActiveSets(), std::set<int>{S::kEmblemSet});
    EXPECT_EQ(m_scene.GetRewardObjectId(), S::kEmblem);
    ExpectRange(S::kSetOneFirst, S::kSetOneLast, false);
    ExpectRange(S::kSetTwoFirst, S::kSetTwoLast, true);
    for (int id = S::kOfferingPicturesFirst; id <= S::kOfferingPicturesLast; ++id)
        EXPECT_FALSE(Visible(id)) << id;
    EXPECT_TRUE(ParentInterest(S::kMapRoundOpen));
    // The back target now comes as the round's variant of the event, with the same parameter as in
    // location mode.
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET_HO)->param, kGotoParent);
    EXPECT_TRUE(Running(S::kDoneAction));
}

TEST_F(cScene57Test, TheFirstRoundEndsWithTheEmblemAndTheNextVisitPlaysSetOne)
{
    OpenSound();
    OfferingsLaid();
    EnterScene();
    EXPECT_EQ(m_scene.GetRound(), 0);
    EXPECT_EQ(ActiveSets(), std::set<int>{S::kEmblemSet});
    ExpectRange(S::kSetOneFirst, S::kSetOneLast, false);
    EXPECT_TRUE(Running(S::kDoneAction));
    EXPECT_TRUE(Playing(S::kHumSound));
    EXPECT_FALSE(Recorder().Saw(EVT_SET_BACK_TARGET)) << "a round is no location";
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET_HO)->param, kGotoParent);
    EXPECT_EQ(Recorder().Last(EVT_SCENE_STATE_CHANGED)->param, S::kParent);
    for (int id = S::kOfferingPicturesFirst; id <= S::kOfferingPicturesLast; ++id)
        EXPECT_FALSE(Visible(id)) << id;
    EXPECT_FALSE(Enabled(S::kAreaAny));

    // Taken before FindAll empties the list, since back() on an empty vector is undefined.
    const int last = ActiveIds().back();
    FindAll();
    // The same done event is posted twice with the same object. Only the hidden slots differ:
    // after 8 the round stays open, after 9 it closes.
    HudHOList::HideSlots(8);
    HudHOList::PostObjectDone(last);
    EXPECT_FALSE(Record().visited) << "a slot still shows";

    Recorder().Clear();
    HudHOList::HideSlots(9);
    HudHOList::PostObjectDone(last);
    EXPECT_FALSE(ParentInterest(S::kMapRoundOpen));
    EXPECT_TRUE(Record().visited);
    EXPECT_TRUE(S::WasVisited());
    EXPECT_TRUE(Record().activeItems.empty());
    // The profile is saved before the reward event goes out, and the comparison fixes that order
    // as well as one event of each kind.
    EXPECT_EQ(Recorder().Ids({EVT_SAVE_PROFILE, EVT_ITEM_RECEIVED}),
              (std::vector<int>{EVT_SAVE_PROFILE, EVT_ITEM_RECEIVED}));
    const sItemReceived* reward = Recorder().Last(EVT_ITEM_RECEIVED)->Payload<sItemReceived>();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->itemId, S::kEmblem);
    EXPECT_EQ(reward->flags, 257);
    LeaveScene();

    // The test enters the reward in the profile itself. With the emblem found, the next visit
    // moves on from round 0 to round 1.
    Profile().Found(S::kEmblem);
    EnterScene();
    EXPECT_EQ(m_scene.GetRound(), 1);
    EXPECT_EQ(Lists().GetActiveCount(), S::kRoundCount);
    EXPECT_EQ(ActiveSets(), std::set<int>{S::kStuccoSet});
    EXPECT_EQ(m_scene.GetRewardObjectId(), S::kStucco);
    ExpectRange(S::kSetTwoFirst, S::kSetTwoLast, false);
    ExpectRange(S::kSetOneFirst, S::kSetOneLast, true);
}

TEST_F(cScene57Test, ASecondVisitRestoresTheRoundFromTheRecord)
{
    OfferingsLaid();
    // With the emblem already found, this visit plays round 1, whose objects come from set 1 and
    // whose reward is the stucco.
    Profile().Found(S::kEmblem);
    EnterScene();
    std::vector<int> found;
    for (int i = 0; i < 4; ++i) {
        // The id is noted before the click, because afterwards the first place in the list belongs
        // to another object.
        found.push_back(Lists().GetActiveAt(0)->GetId());
        HudHOList::Click(Lists().GetActiveAt(0)->window);
    }
    // Four of the ten are found, so six remain. The next visit must bring back the same ids in the
    // same order, not a fresh draw.
    const std::vector<int> left = ActiveIds();
    LeaveScene();

    EnterScene();
    EXPECT_EQ(ActiveIds(), left);
    for (int id : found) {
        EXPECT_FALSE(Visible(id)) << id;
        EXPECT_FALSE(Enabled(id)) << id;
    }
    ExpectRange(S::kSetTwoFirst, S::kSetTwoLast, false);
    FindAll();
    HudHOList::HideSlots(10);
    HudHOList::PostObjectDone(left.back());
    EXPECT_EQ(Recorder().Last(EVT_ITEM_RECEIVED)->Payload<sItemReceived>()->itemId, S::kStucco);
}

TEST_F(cScene57Test, WithBothRewardsTheSceneIsALocationThatStillHumsAndGlows)
{
    OpenSound();
    OfferingsLaid();
    Profile().Found(S::kEmblem).Found(S::kStucco);
    // Set by hand so that the check after entry proves something: entering with the offerings laid
    // has to clear this mark.
    Record(S::kParent).SetMapInterest(S::kMapOfferings);
    EnterScene();
    // -1 stands for no open round; 0 and 1 are the emblem and stucco rounds.
    EXPECT_EQ(m_scene.GetRound(), -1);
    EXPECT_EQ(Lists().GetActiveCount(), 0);
    EXPECT_FALSE(Recorder().Saw(EVT_HO_ROUND_READY));
    EXPECT_FALSE(Recorder().Saw(EVT_SET_BACK_TARGET_HO));
    EXPECT_EQ(LocationMode(), ExpectedLocationMode());
    // One range from the start of set 1 to the end of set 2 covers both sets, and any ids between
    // them.
    ExpectRange(S::kSetOneFirst, S::kSetTwoLast, false);
    EXPECT_FALSE(ParentInterest(S::kMapOfferings));
    EXPECT_TRUE(Playing(S::kHumSound));
    EXPECT_TRUE(Running(S::kDoneAction));
    EXPECT_TRUE(Running(S::kEntryAction));

    // The data's refresh finds nothing to draw and stays a location.
    Recorder().Clear();
    // Posted after a clear, so the back target seen below comes from the refresh and not from the
    // entry.
    Post(S::kRefresh);
    EXPECT_EQ(Lists().GetActiveCount(), 0);
    EXPECT_FALSE(Recorder().Saw(EVT_HO_ROUND_READY));
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, kGotoParent);
}

TEST_F(cScene57Test, HintsPointAtTheOfferingsThenLeaveTheRoundToItsObjectsThenPointBack)
{
    struct Case {
        const char* what;
        std::vector<int> found;
        std::vector<int> used;
        int area; // -1: back to scene 8
    };
    const int f3 = S::kFigure3, f1 = S::kFigure1, f2 = S::kFigure2;
    // The water or air figure alone in the bag points at its own area, fire and water together at
    // the shared one. With nothing left to lay, the hint sends the player back to the parent
    // scene.
    const Case cases[] = {
        {"fire and water figures in the bag", {f3, f2}, {}, S::kAreaAny},
        {"water figure in the bag", {f2}, {f3}, S::kAreaFigure2},
        {"air figure in the bag", {f1}, {}, S::kAreaFigure1},
        {"nothing to lay", {}, {f3}, -1},
        {"both rewards found", {S::kEmblem, S::kStucco}, {f3, f1, f2}, -1},
    };
    for (const Case& c : cases) {
        // Profile items outlast a visit, so all five are removed first; otherwise a figure from
        // one case would change the answer in the next.
        for (int id : {f3, f1, f2, S::kEmblem, S::kStucco})
            Profile().Get().RemoveItem(id);
        for (int id : c.found)
            Profile().Found(id);
        for (int id : c.used)
            Profile().Used(id);
        EnterScene();
        AskHint();
        if (c.area >= 0) {
            ExpectHintAnswer(Recorder(), HintOn(kGuid, c.area));
        } else {
            EXPECT_FALSE(Recorder().Saw(EVT_HINT_SHOW_POS)) << c.what;
            ASSERT_EQ(Recorder().Count(EVT_HINT_NONE_REDIRECT), 1) << c.what;
            EXPECT_EQ(Recorder().Last(EVT_HINT_NONE_REDIRECT)->param, S::kParent) << c.what;
        }
        EXPECT_FALSE(Recorder().Saw(EVT_HO_HINT_OBJECT)) << c.what;
        LeaveScene();
    }

    // Offerings laid and a round open: the round's object hint.
    for (int id : {f3, f1, f2, S::kEmblem, S::kStucco})
        Profile().Get().RemoveItem(id);
    // Must come after the removal loop, which would otherwise take the used figures away again.
    OfferingsLaid();
    EnterScene();
    AskHint();
    EXPECT_FALSE(Recorder().Saw(EVT_HINT_NONE_REDIRECT));
    EXPECT_FALSE(Recorder().Saw(EVT_HINT_SHOW_POS));
    ASSERT_TRUE(Recorder().Saw(EVT_HO_HINT_OBJECT));
    const auto* object = static_cast<cHiddenObject*>(Recorder().Last(EVT_HO_HINT_OBJECT)->data);
    ASSERT_NE(object, nullptr);
    // The hinted object has to be one still to be found in this round, not just any object of the
    // scene.
    EXPECT_TRUE(Lists().IsActive(object->GetId()));
}

TEST_F(cScene57Test, BackIsTakenAndEachEffectAnswersOnlyItsOwnEvents)
{
    EnterScene();
    auto* probe = new ProbeObject;
    m_scene.Add(probe, 8);
    Post(EVT_BACK);
    Post(EVT_SCENE_STATE_CHANGED, nullptr, 3);
    // The scene consumes the back event before it gets to the probe. The second event is the
    // control: it arrives once, so the probe does receive what the scene passes on.
    EXPECT_EQ(probe->seen[EVT_BACK], 0);
    EXPECT_EQ(probe->seen[EVT_SCENE_STATE_CHANGED], 1);

    iSceneObject* sparks = m_scene.GetEffect(7001);
    iSceneObject* burst = m_scene.GetEffect(7004);
    // The effect compares the event's data with itself and returns false for another object's
    // start. Its own idle event is taken, yet leaves the emitter stopped.
    EXPECT_FALSE(sparks->OnEvent(S::kEffectStart, burst, -1)) << "another object's start";
    EXPECT_FALSE(Find(kGuid, 7001)->AsParticleEmitter()->IsStarted());
    EXPECT_TRUE(sparks->OnEvent(S::kEffectIdle, sparks, -1));
    EXPECT_FALSE(Find(kGuid, 7001)->AsParticleEmitter()->IsStarted());
    // The burst's start reaches it through the scene, and its stop after 1.5 s.
    Post(S::kEffectStart, burst);
    EXPECT_TRUE(Find(kGuid, 7004)->AsParticleEmitter()->IsStarted());
    EXPECT_FALSE(Find(kGuid, 7001)->AsParticleEmitter()->IsStarted());
    // RunUntil's result is compared with the stop delay of 1.5 s; the 2.0 s limit leaves room for
    // it.
    EXPECT_NEAR(RunUntil(S::kEffectStop, 2.0), 1.5, 1.5 * kFrame);
    EXPECT_FALSE(Find(kGuid, 7004)->AsParticleEmitter()->IsStarted());
}

TEST_F(cScene57Test, ReleaseThreeSecondsAfterTheThirdOfferingLeavesNothingPending)
{
    OpenSound();
    Profile().Used(S::kFigure3).Used(S::kFigure2);
    EnterScene();
    Lay(S::kFigure1, S::kAreaFigure1);
    // At 3.0 s the effect 7004, started at 2.8 s, still waits for its stop at 4.3 s, and the hum
    // is due at 5.0 s. So both events are pending when the scene is left.
    Run(3.0);
    ASSERT_TRUE(cEventQueue::Instance().IsPending(S::kHumStart));
    ASSERT_TRUE(cEventQueue::Instance().IsPending(S::kEffectStop));
    cEventQueue::Instance().Post(S::kFilesLastEvent, nullptr, -1, 1.0f);
    // The control: leaving must cancel the scene's own delayed events but not this one, which is
    // due at the same time as the one above.
    cEventQueue::Instance().Post(107000, nullptr, -1, 1.0f); // another cartridge's

    Recorder().Clear();
    LeaveScene();
    EXPECT_EQ(Recorder().Count(EVT_FOOTSTEPS), 1);
    EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, S::kFootsteps);
    EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
    EXPECT_EQ(Lists().GetObjectCount(), 0);
    EXPECT_FALSE(Actions::ActionList::Exists());
    EXPECT_EQ(m_scene.GetEffect(6000), nullptr);
    // Cancelled events leave the delayed list at the next update.
    Frame(kFrame);
    for (int id : {S::kHumStart, S::kEffectStart, S::kEffectStop, S::kEffectIdle, S::kRefresh, S::kFilesLastEvent})
        EXPECT_FALSE(cEventQueue::Instance().IsPending(id)) << id;
    // Runs past all the due times: the posted events had 1 s to go, the effect stop about 1.3 s
    // and the hum about 2 s.
    Run(4.0);
    for (int id : {S::kHumStart, S::kEffectStop, S::kRefresh, S::kFilesLastEvent})
        EXPECT_EQ(Recorder().Count(id), 0) << id;
    EXPECT_EQ(Recorder().Count(107000), 1);
    EXPECT_FALSE(Playing(S::kHumSound));
}

} // namespace
