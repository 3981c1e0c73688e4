/*
 * Checks the drawing, ending and resuming of hidden-object rounds, driving cHORounds through a
 * small scene and a plain cartridge. RoundScene passes PrepareHiddenObjects to rounds.Prepare and
 * EVT_HO_OBJECT_DONE to rounds.EndRoundOn, so a test plays a round with clicks and posted events
 * and then reads the lists, the recorder and the profile's scene record. The profile carries finds
 * and rewards from one visit to the next, so tests about a later visit leave the scene and enter
 * it again. The number of hidden list slots has to be set before the flight's end is posted.
 */
#include "support/scenekit/HudHOList.h"
#include "support/scenekit/SceneKitTest.h"

#include "Engine/dev/gui/cWindow.h"
#include "game/framework/iHidenObjectScene.h"
#include "game/scenekit/cHORounds.h"
#include "game/state/cHOGameCartridge.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace scenekit_test;

namespace {

constexpr int kScene = 44;
constexpr int kGroup = 164900;
// The rewards are item ids, and a round counts as open until the profile has its reward as found.
constexpr int kCable = 500159;
constexpr int kSpyglass = 500148;
// Twelve objects of set 1 and ten of set 2: more than a round draws, so the draw chooses.
constexpr int kSet1First = 200;
constexpr int kSet1Count = 12;
constexpr int kSet2First = 300;
constexpr int kSet2Count = 10;

// Makes windows with ids first to first + count - 1 in kGroup and lists each one; 200 and 12 give
// ids 200 to 211 with x from 0.00 to 0.11. Both callers add the group beforehand. The set number
// given here is what the draw selects by.
void AddObjects(cHiddenObjectManager& lists, int first, int count, int set)
{
    cGUIManager* gui = cGUIManager::Instance();
    for (int id = first; id < first + count; ++id) {
        cWindow* window = gui->AddWindow(kGroup);
        window->Init(set, id, nullptr, {0.01f * (id - first), 0.0f}, {0.05f, 0.05f});
        window->SetClickEvent(EVT_HO_OBJECT_CLICKED);
        lists.AddObjectSimple(window, nullptr);
    }
}

// A hidden-object scene with scene 44's two rounds, its round end on EVT_HO_OBJECT_DONE.
class RoundScene : public iHidenObjectScene {
public:
    // A row is the reward, the number of objects to draw and their set: {kCable, 9, 1} draws nine
    // of set 1 and hands over the cable.
    RoundScene() : rounds(kScene, {{kCable, 9, 1}, {kSpyglass, 8, 2}})
    {
        SetSceneNumber(kScene);
        SetSceneGuid(kGroup);
    }
    void Init() override
    {
        cGUIManager::Instance()->AddGroup(kGroup);
        AddObjects(GetHiddenObjects(), kSet1First, kSet1Count, 1);
        AddObjects(GetHiddenObjects(), kSet2First, kSet2Count, 2);
    }
    // Keeps the index of the drawn round, or -1 when no round is open.
    void PrepareHiddenObjects() override { round = rounds.Prepare(GetHiddenObjects()); }
    void OnEvent(int eventId, void* data, int param) override
    {
        // The event stops here; all others, clicks included, go on to the base class.
        if (eventId == EVT_HO_OBJECT_DONE) {
            rounds.EndRoundOn(GetHiddenObjects(), data, param);
            return;
        }
        iHidenObjectScene::OnEvent(eventId, data, param);
    }

    cHORounds rounds;
    // None of the tests expects -2, so a check for 0, 1 or -1 also shows that Prepare has run.
    int round = -2;
};

class cHORoundsTest : public SceneKitTest {
protected:
    // Leaves a scene the test is still in, before the base fixture takes its own things down.
    void TearDown() override
    {
        if (m_in)
            LeaveScene();
        SceneKitTest::TearDown();
    }
    // The recorder is cleared before entry and not after it, because EVT_HO_ROUND_READY is posted
    // while entering.
    void EnterScene()
    {
        Recorder().Clear();
        Enter(m_scene);
        m_in = true;
    }
    void LeaveScene()
    {
        Leave(m_scene);
        m_in = false;
    }

    cHiddenObjectManager& Lists() { return m_scene.GetHiddenObjects(); }
    // Sorted, so that two draws compare by content and not by list order.
    std::vector<int> ActiveIds()
    {
        std::vector<int> ids;
        for (int i = 0; i < Lists().GetActiveCount(); ++i)
            ids.push_back(Lists().GetActiveAt(i)->GetId());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    std::set<int> ActiveSets()
    {
        std::set<int> sets;
        for (int i = 0; i < Lists().GetActiveCount(); ++i)
            sets.insert(Lists().GetActiveAt(i)->GetSetNumber());
        return sets;
    }
    // A find takes the object out of the active list, so index 0 is a new object each time. n must
    // not exceed the active count.
    void FindActive(int n)
    {
        for (int i = 0; i < n; ++i)
            HudHOList::Click(Lists().GetActiveAt(0)->window);
    }
    // Every object found, the last found one's flight ends with `hidden` list slots hidden.
    void FinishRound(int hidden)
    {
        // The id is read before the click, since the object is no longer active after it.
        int last = -1;
        while (Lists().GetActiveCount() > 0) {
            last = Lists().GetActiveAt(0)->GetId();
            HudHOList::Click(Lists().GetActiveAt(0)->window);
        }
        HudHOList::HideSlots(hidden);
        HudHOList::PostObjectDone(last);
    }
    const cSceneRecord& Record() { return Profile().Get().GetSceneRecord(kScene); }

    RoundScene m_scene;
    bool m_in = false;
};

TEST_F(cHORoundsTest, AFreshProfileDrawsNineObjectsOfTheFirstRoundsSet)
{
    EnterScene();
    EXPECT_EQ(m_scene.round, 0);
    EXPECT_EQ(m_scene.rounds.GetReward(), kCable);
    EXPECT_EQ(Lists().GetActiveCount(), 9);
    EXPECT_EQ(ActiveSets(), std::set<int>{1});
    // The event's param is the index of the round.
    const sRecordedEvent* ready = Recorder().Last(EVT_HO_ROUND_READY);
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->param, 0);
}

TEST_F(cHORoundsTest, TheLastFlightWithNineSlotsHiddenEndsTheRoundAndHandsOverItsReward)
{
    EnterScene();
    FindActive(1); // a find saves the round in progress
    ASSERT_FALSE(Record().activeItems.empty());
    // Forgets entry and the first find, so the order below covers only the rest of the round.
    Recorder().Clear();
    FinishRound(9);

    EXPECT_TRUE(Profile().Get().GetSceneRecord(kScene).visited);
    EXPECT_TRUE(Record().activeItems.empty());
    EXPECT_TRUE(Record().originalActiveItems.empty());
    EXPECT_EQ(Lists().GetActiveCount(), 0);
    EXPECT_EQ(Lists().GetOriginalCount(), 0);
    const std::vector<int> order = Recorder().Ids({EVT_SAVE_PROFILE, EVT_ITEM_RECEIVED});
    // Exactly one save, then exactly one item event.
    EXPECT_EQ(order, (std::vector<int>{EVT_SAVE_PROFILE, EVT_ITEM_RECEIVED}));
    const sItemReceived* reward = Recorder().Last(EVT_ITEM_RECEIVED)->Payload<sItemReceived>();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->itemId, kCable);
    EXPECT_EQ(reward->flags, 257);
    EXPECT_EQ(m_scene.rounds.GetCurrent(), -1);
}

// One way for a flight's end to leave the round open. Each row breaks a single condition and meets
// the others: eight hidden slots where nine are needed, one object still active, or a flying
// object that is not among the found ones.
struct sEndCase {
    const char* name;
    int hiddenSlots;
    int leftActive; // objects not found when the flight ends
    bool foreignObject;
};

class RoundEndTest : public cHORoundsTest, public ::testing::WithParamInterface<sEndCase> {};

TEST_P(RoundEndTest, AFlightThatDoesNotCloseTheRoundChangesNothing)
{
    const sEndCase& c = GetParam();
    EnterScene();
    FindActive(Lists().GetActiveCount() - c.leftActive);
    // A copy, since the record itself is what might change.
    const std::vector<int> saved = Record().activeItems;
    Recorder().Clear();
    HudHOList::HideSlots(c.hiddenSlots);
    // 999 lies outside both id ranges, 200 to 211 and 300 to 309. Each row finds at least eight
    // objects, so found index 0 exists.
    const int named = c.foreignObject ? 999 : Lists().GetFoundAt(0)->GetId();
    HudHOList::PostObjectDone(named);

    EXPECT_EQ(Recorder().Count(EVT_SAVE_PROFILE), 0);
    EXPECT_EQ(Recorder().Count(EVT_ITEM_RECEIVED), 0);
    EXPECT_FALSE(Record().visited);
    EXPECT_EQ(Record().activeItems, saved);
    EXPECT_EQ(m_scene.rounds.GetCurrent(), 0);
}

INSTANTIATE_TEST_SUITE_P(, RoundEndTest,
                         ::testing::Values(sEndCase{"EightSlotsHidden", 8, 0, false},
                                           sEndCase{"AnObjectLeft", 10, 1, false},
                                           sEndCase{"NoObjectOfTheRound", 10, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The reward has to be marked found between the visits: the round only posts it, and the next draw
// goes by what the profile holds.
TEST_F(cHORoundsTest, WithTheFirstRewardFoundTheNextVisitDrawsEightOfTheSecondSet)
{
    EnterScene();
    FinishRound(9);
    LeaveScene();
    Profile().Found(kCable); // the HUD marks the reward found

    EnterScene();
    EXPECT_EQ(m_scene.round, 1);
    EXPECT_EQ(m_scene.rounds.GetReward(), kSpyglass);
    EXPECT_EQ(Lists().GetActiveCount(), 8);
    EXPECT_EQ(ActiveSets(), std::set<int>{2});

    Recorder().Clear();
    FinishRound(10); // eight objects leave two slots unused
    const sItemReceived* reward = Recorder().Last(EVT_ITEM_RECEIVED)->Payload<sItemReceived>();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->itemId, kSpyglass);
}

// With no round drawn, even a flight's end with all ten slots hidden hands out nothing.
TEST_F(cHORoundsTest, WithBothRewardsFoundNoRoundIsDrawnAndNothingPosted)
{
    Profile().Found(kCable).Found(kSpyglass);
    EnterScene();
    EXPECT_EQ(m_scene.round, -1);
    EXPECT_EQ(m_scene.rounds.GetReward(), -1);
    EXPECT_TRUE(m_scene.rounds.AllRewardsFound());
    EXPECT_EQ(Lists().GetActiveCount(), 0);
    EXPECT_EQ(Recorder().Count(EVT_HO_ROUND_READY), 0);
    HudHOList::HideSlots(10);
    HudHOList::PostObjectDone(kSet1First);
    EXPECT_EQ(Recorder().Count(EVT_ITEM_RECEIVED), 0);
}

// Nine are drawn and three found, so six come back. Those six and the three found must add up to
// the first nine, which a fresh draw of nine from twelve would hardly give.
TEST_F(cHORoundsTest, ARoundLeftAfterThreeFindsComesBackWithThoseThreeHidden)
{
    EnterScene();
    const std::vector<int> drawn = ActiveIds();
    std::vector<int> found;
    for (int i = 0; i < 3; ++i) {
        found.push_back(Lists().GetActiveAt(0)->GetId());
        HudHOList::Click(Lists().GetActiveAt(0)->window);
    }
    LeaveScene();

    EnterScene();
    EXPECT_EQ(m_scene.round, 0);
    EXPECT_EQ(Lists().GetActiveCount(), 6);
    std::vector<int> all = ActiveIds();
    all.insert(all.end(), found.begin(), found.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, drawn);
    // The windows are new ones made by the second Init, so their hidden state comes from the
    // stored round.
    for (int id : found) {
        iGUIComponent* window = Component(kGroup, id);
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->IsVisible()) << id;
        EXPECT_FALSE(window->IsEnabled()) << id;
    }
    for (int id : ActiveIds())
        EXPECT_TRUE(Component(kGroup, id)->IsVisible()) << id;
}

// A stored round whose reward is already in the bag would hand it out a second time.
TEST_F(cHORoundsTest, AStoredRoundWhoseRewardIsFoundIsDroppedForTheNextOpenRound)
{
    EnterScene();
    FindActive(2);
    LeaveScene();
    // The stored round still has seven of its nine objects to find at this point.
    Profile().Found(kCable);

    EnterScene();
    EXPECT_EQ(m_scene.round, 1);
    EXPECT_EQ(Lists().GetActiveCount(), 8);
    EXPECT_EQ(ActiveSets(), std::set<int>{2});
    for (int id = kSet1First; id < kSet1First + kSet1Count; ++id)
        EXPECT_FALSE(Lists().IsActive(id)) << id;
}

// Scene 52's round: a hidden-object cartridge that is no framework scene, ten of ten pieces.
class PieceCartridge : public cHOGameCartridge {
public:
    // Ten of the ten objects made are drawn, so the draw leaves none out.
    PieceCartridge() : rounds(52, {{500000, 10, 0}}) {}
    void Init() override
    {
        cGUIManager::Instance()->AddGroup(kGroup);
        AddObjects(m_hiddenObjects, 1721, 10, 0);
    }
    void Start() override { rounds.Prepare(m_hiddenObjects); }
    void Stop() override {}
    void Update() override {}
    void Release() override
    {
        m_hiddenObjects.ClearAll();
        cGUIManager::Instance()->RemoveGroup(kGroup);
    }
    void OnEvent(int eventId, void* data, int param) override
    {
        // The callback gets the reward's id; with true returned, the item event is still posted.
        if (eventId == EVT_HO_OBJECT_DONE)
            rounds.EndRoundOn(m_hiddenObjects, data, param, [this](int reward) {
                rewardSeen = reward;
                return true;
            });
    }
    cHORounds rounds;
    int rewardSeen = -1;
};

TEST_F(cHORoundsTest, AHiddenObjectCartridgePlaysItsRoundOverItsOwnLists)
{
    PieceCartridge pieces;
    Enter(pieces);
    EXPECT_EQ(pieces.GetHiddenObjects().GetActiveCount(), 10);
    // Marked on the lists directly, because this cartridge's OnEvent handles no clicks.
    while (pieces.GetHiddenObjects().GetActiveCount() > 0)
        pieces.GetHiddenObjects().MarkFound(pieces.GetHiddenObjects().GetActiveAt(0)->GetId());
    // Nine hidden slots are enough for a round of ten pieces too.
    HudHOList::HideSlots(9);
    Recorder().Clear();
    // 1725 is one of the ids 1721 to 1730, so it is among the found objects.
    HudHOList::PostObjectDone(1725);
    EXPECT_EQ(pieces.rewardSeen, 500000);
    EXPECT_TRUE(Profile().Get().GetSceneRecord(52).visited);
    ASSERT_NE(Recorder().Last(EVT_ITEM_RECEIVED), nullptr);
    EXPECT_EQ(Recorder().Last(EVT_ITEM_RECEIVED)->Payload<sItemReceived>()->itemId, 500000);
    Leave(pieces);
}

} // namespace
