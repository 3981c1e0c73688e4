/*
 * Runs the reward window together with the bag, the flight to the bar and the profile. A picked up
 * object is marked as found and held as the profile's waiting item while the window shows it.
 * Closing puts it into the inventory at once and blocks input for 0.85 s, but its slot in the row
 * is filled when the flight lands. Most tests post a pick-up or a reward, close with EVT_BACK and
 * run enough frames for both to end. The others cut this path short by a burst, a restart or
 * missing data.
 */
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cText.h"
#include "game/state/sItemReceived.h"
#include "hud/BagTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using guimgr::CountEvents;
using hudtest::BagTest;

constexpr int kTaken = 500050;
constexpr int kRoundBack = 110020;

class RewardWindowTest : public BagTest {
protected:
    // The scene window a pick-up posts: its id is the item's.
    cWindow* Pickable(int itemId)
    {
        cWindow* w = SceneWindow(kSceneGroup, itemId, 400, 300, 50, 50);
        Gui().ShowGroup(kSceneGroup, false, false);
        return w;
    }
    void Receive(int itemId, int flags = 0x100)
    {
        // A local record, valid for the length of the Post.
        sItemReceived reward{itemId, flags};
        Post(EVT_ITEM_RECEIVED, &reward, -1);
    }
    iGUIComponent* RewardComponent(int id) { return Gui().FindGroup(cRewardWindow::kGroup)->GetComponent(id); }
    int InventoryCount(int id)
    {
        // Counts instead of asking whether the item is there, so that an object added twice shows
        // up. Empty entries are skipped.
        return static_cast<int>(std::count_if(m_profile->inventoryList.begin(), m_profile->inventoryList.end(),
                                              [id](const cInventoryObject* o) { return o && o->GetId() == id; }));
    }
    // Closes the window as the player would once it shows and input is back.
    void ClosePlayerWise()
    {
        // Both conditions count: the input block of the last close can still be running when the
        // next reward is already showing.
        if (RewardShown() && InputFree())
            Post(EVT_BACK, RewardComponent(cRewardWindow::kCloseButton), -1);
    }
};

TEST_F(RewardWindowTest, APickUpOpensTheWindowWithTheObjectWaiting)
{
    Item(kTaken, L"Silver key");
    StartHud();
    cWindow* pickable = Pickable(kTaken);
    Post(EVT_COLLECT_ITEM, pickable, -1);

    EXPECT_FALSE(pickable->IsVisible());
    EXPECT_FALSE(pickable->IsEnabled());
    EXPECT_TRUE(m_profile->IsItemFound(kTaken));
    EXPECT_FALSE(m_profile->IsItemInInventory(kTaken));
    EXPECT_TRUE(RewardShown());
    EXPECT_EQ(m_profile->waitingInvItem, kTaken);
    EXPECT_EQ(State().rewardComponent, kTaken);
    EXPECT_EQ(State().rewardFlags[0], 0);
    // The picture's component takes the item's id, so it is looked up by that.
    iGUIComponent* picture = RewardComponent(kTaken);
    ASSERT_EQ(picture->GetId(), kTaken);
    EXPECT_EQ(picture->GetLayer(), cRewardWindow::kPictureLayer);
    EXPECT_TRUE(picture->IsVisible());
    EXPECT_STREQ(picture->AsWindow()->GetTexture()->GetName(), L"data/Inventory/big500050.png");
    EXPECT_EQ(std::wstring(RewardComponent(3)->AsText()->GetText()), L"Silver key");
}

TEST_F(RewardWindowTest, ClosingBlocksInputForAMomentAndFliesTheObjectToTheFirstFreeSlot)
{
    Carry(2);
    Item(kTaken);
    StartHud();
    Post(EVT_COLLECT_ITEM, Pickable(kTaken), -1);
    // Drops the events of the pick-up, so the counts below start at the close.
    guimgr::Events().clear();

    Post(EVT_BACK, RewardComponent(cRewardWindow::kCloseButton), -1);
    EXPECT_EQ(m_profile->waitingInvItem, -1);
    EXPECT_FALSE(RewardShown());
    EXPECT_FALSE(InputFree());
    EXPECT_TRUE(Guarded());
    EXPECT_TRUE(m_profile->IsItemInInventory(kTaken));
    EXPECT_TRUE(Icon()->IsVisible());
    // The row's slots are components 10 to 15. With two objects carried the first free one is slot
    // 2, component 12, and its event tag holds the item until the flight lands.
    EXPECT_EQ(BarComponent(12)->GetEventTag(), kTaken);

    // 0.2 s plus 0.2 s per world unit from the window's middle to slot 2.
    const float flight = 0.2f + 0.2f * distance2D(pixelToWorld(512, 394), BarComponent(12)->GetCentre());
    // The flight is checked from both sides: two frames before its end nothing has landed, two
    // frames after it has.
    const int flightFrames = static_cast<int>(flight * 60.0f);
    Frames(flightFrames - 2);
    EXPECT_EQ(CountEvents(EVT_BAG_FLIGHT_DONE), 0);
    Frames(4);
    EXPECT_EQ(CountEvents(EVT_BAG_FLIGHT_DONE), 1);
    EXPECT_EQ(Row(), (std::vector<int>{500001, 500002, kTaken, -1, -1, -1}));
    EXPECT_EQ(BarComponent(12)->GetEventTag(), -1);
    EXPECT_FALSE(Icon()->IsVisible());
    EXPECT_FALSE(Guarded());
    EXPECT_EQ(CountEvents(EVT_PANEL_HOLD_RELEASE), 1);

    // The block lasts 0.85 s (51 frames) from the close.
    Frames(48 - (flightFrames + 2));
    EXPECT_FALSE(InputFree());
    Frames(6);
    EXPECT_TRUE(InputFree());
}

// The big picture is the scene's: once the object is in the bag, the hidden reward window must
// not keep it, or every reward's picture would stay for the rest of the game.
TEST_F(RewardWindowTest, TheRewardWindowLetsTheScenesPictureGoOnceTheObjectIsInTheBag)
{
    Carry(2);
    Item(kTaken);
    StartHud();
    Post(EVT_COLLECT_ITEM, Pickable(kTaken), -1);
    // After the close this pointer is compared and not read, so the test works whether or not the
    // texture still exists.
    const cTexture* big = RewardComponent(kTaken)->AsWindow()->GetTexture();
    ASSERT_STREQ(big->GetName(), L"data/Inventory/big500050.png");

    Post(EVT_BACK, RewardComponent(cRewardWindow::kCloseButton), -1);
    // One second, longer than both the flight and the input block.
    Frames(60);
    std::vector<const iResource*> held;
    Gui().FindGroup(cRewardWindow::kGroup)->CollectResources(held);
    EXPECT_EQ(std::count(held.begin(), held.end(), big), 0);
    EXPECT_TRUE(m_profile->IsItemInInventory(kTaken));
}

TEST_F(RewardWindowTest, WithSixSlotsFullTheRowJumpsToItsEnd)
{
    Carry(6);
    Item(kTaken);
    StartHud();
    Post(EVT_COLLECT_ITEM, Pickable(kTaken), -1);
    Post(EVT_BACK);
    // The seventh object has index 6. With the row moved on by one it falls into slot 6 - 1 = 5,
    // which is component 15.
    EXPECT_EQ(m_hud->GetBag().GetScrollOffset(), 1);
    EXPECT_EQ(BarComponent(15)->GetEventTag(), kTaken);
    RunFor(1.0f);
    EXPECT_EQ(Row(), (std::vector<int>{500002, 500003, 500004, 500005, 500006, kTaken}));
    // One object now lies before the row and none after it.
    EXPECT_TRUE(BarComponent(7)->IsEnabled());
    EXPECT_FALSE(BarComponent(8)->IsEnabled());
}

TEST_F(RewardWindowTest, ACounterObjectAlreadyInTheBagRaisesItsAmountAndItsSlotRocks)
{
    cInventoryObject* coins = Item(500060, L"Coins");
    Carry(1);
    Carry(coins);
    // The bag holds 3 coins in slot 1, behind the object from Carry(1). The pile is worth 5 of
    // them, so closing makes 3 + 5 = 8.
    m_profile->invAmount.push_back({500060, 3});
    cInventoryObject* pile = Item(500061, L"Coin pile");
    pile->SetCounter(500060, 5);
    StartHud();
    Post(EVT_COLLECT_ITEM, Pickable(500061), -1);
    Post(EVT_BACK);
    EXPECT_EQ(m_profile->GetItemAmount(500060), 8);

    RunFor(1.0f);
    EXPECT_EQ(CountEvents(EVT_COUNTER_FLIGHT_LAND), 1);
    EXPECT_EQ(CountEvents(EVT_BAG_SLOT_ROCK_1), 1);
    // The amount of slot i is shown by component 810 + i. The pile itself never takes a slot: it
    // counts as used, and the coins' slot rocks instead.
    EXPECT_EQ(std::wstring(BarComponent(811)->AsText()->GetText()), L"8");
    EXPECT_TRUE(BarComponent(811)->IsVisible());
    EXPECT_TRUE(m_profile->IsItemUsed(500061));
    EXPECT_EQ(PanelIds(), (std::vector<int>{500001, 500060}));
    EXPECT_EQ(Row(), (std::vector<int>{500001, 500060, -1, -1, -1, -1}));
    EXPECT_FALSE(Guarded());
}

TEST_F(RewardWindowTest, ACounterObjectNotYetInTheBagArrivesWithTheAmountInsteadOfTheTakenOne)
{
    // The coins are known to the catalogue but not carried, so they come into the bag as a new
    // object in slot 0 with the amount 5.
    Item(500060, L"Coins");
    cInventoryObject* pile = Item(500061, L"Coin pile");
    pile->SetCounter(500060, 5);
    StartHud();
    Post(EVT_COLLECT_ITEM, Pickable(500061), -1);
    Post(EVT_BACK);
    RunFor(1.0f);
    EXPECT_EQ(m_profile->GetItemAmount(500060), 5);
    EXPECT_EQ(PanelIds(), (std::vector<int>{500060}));
    EXPECT_EQ(Row(), (std::vector<int>{500060, -1, -1, -1, -1, -1}));
    EXPECT_EQ(std::wstring(BarComponent(810)->AsText()->GetText()), L"5");
}

TEST_F(RewardWindowTest, AHiddenObjectRoundsRewardGoesBackThroughTheBackTargetAfterTheBlock)
{
    Item(kTaken);
    StartHud();
    // The last argument is the event to send when the round is left, which is why the test counts
    // kRoundBack in the log.
    Post(EVT_SET_BACK_TARGET_HO, nullptr, kRoundBack);
    ASSERT_EQ(State().panelLayout, 1);
    Receive(kTaken, sItemReceived::kRoundRewardFlags);
    EXPECT_EQ(State().panelHold, 0);
    Post(EVT_BACK);
    EXPECT_EQ(State().panelLayout, 0);
    // 0.8 s is still inside the 0.85 s block and 0.9 s is past it, so the way back is sent once
    // the block ends and not by the close itself.
    RunFor(0.8f);
    EXPECT_EQ(CountEvents(kRoundBack), 0);
    EXPECT_TRUE(m_profile->IsItemInInventory(kTaken));
    RunFor(0.1f);
    EXPECT_EQ(CountEvents(kRoundBack), 1);
    // The round's bar hold stays: the round is left, not the bar released.
    EXPECT_EQ(CountEvents(EVT_PANEL_HOLD_RELEASE), 0);
}

// Over an open close-up the round's way back waits for the close-up, and the reward's layout
// switch hands on that way back, not the held back area's nothing.
TEST_F(RewardWindowTest, ARoundsRewardClosedOverACloseUpKeepsTheRoundsWayBack)
{
    Item(kTaken);
    StartHud();
    Post(EVT_SET_BACK_TARGET_HO, nullptr, kRoundBack);
    SceneWindow(kSceneGroup + 1, 1, 300, 200, 400, 300);
    ZoomRequest request{kSceneGroup + 1, -1};
    Post(EVT_OPEN_ZOOM, &request);
    Receive(kTaken, sItemReceived::kRoundRewardFlags);
    Post(EVT_BACK);
    // Long enough for the way back to have been sent without the close-up, as in the test before.
    RunFor(1.0f);
    EXPECT_EQ(CountEvents(kRoundBack), 0);
    Post(EVT_ZOOM_CLOSE);
    // Closing the close-up does not leave the round. It gives the back area, component 999, the
    // event to send when it is used.
    EXPECT_EQ(BarComponent(999)->GetEventTag(), kRoundBack);
}

struct BurstCase {
    const char* what;
    std::vector<float> arrivals; // seconds after the first reward
};

TEST_F(RewardWindowTest, EveryRewardOfABurstEndsInTheBagOnce)
{
    const BurstCase cases[] = {
        {"three in one frame", {0.0f, 0.0f, 0.0f}},
        {"three within a second", {0.0f, 0.1f, 0.3f}},
        {"one arriving while another waits", {0.0f, 0.0f, 0.2f, 0.2f}},
        {"five spread out", {0.0f, 0.05f, 0.4f, 0.45f, 0.9f}},
    };
    // Runs on across the cases, so no item is used twice and the items found in an earlier case
    // cannot disturb a later one.
    int next = 500100;
    for (const BurstCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_profile->inventoryList.clear();
        m_profile->panelList.clear();
        std::vector<int> ids;
        for (std::size_t i = 0; i < c.arrivals.size(); ++i)
            ids.push_back(Item(next++)->GetId());
        // The items are in the catalogue before the HUD starts. No reward may be left waiting from
        // the case before, as a start would move it into the emptied bag.
        StartHud();
        Post(EVT_INVENTORY_REFRESH);
        float now = 0.0f;
        std::size_t i = 0;
        while (i < ids.size()) {
            // Takes all rewards that are due, so several can arrive in one frame. The small margin
            // keeps the rounding of the summed time from putting one off by a frame.
            while (i < ids.size() && c.arrivals[i] <= now + 1e-4f)
                Receive(ids[i++]);
            Frame();
            now += 1.0f / 60.0f;
        }
        // The player closes whatever shows, as soon as the window takes clicks.
        for (int frame = 0; frame < 600; ++frame) {
            ClosePlayerWise();
            Frame();
        }
        EXPECT_FALSE(RewardShown());
        EXPECT_FALSE(Guarded());
        EXPECT_EQ(m_hud->GetRewardWindow().Waiting(), 0);
        std::map<int, int> shown;
        for (int id : Row())
            ++shown[id];
        // A case has at most five rewards and the row has six slots, so no object can be out of
        // sight and each must be seen once.
        for (int id : ids) {
            EXPECT_EQ(InventoryCount(id), 1) << id;
            EXPECT_EQ(shown[id], 1) << id;
        }
    }
}

TEST_F(RewardWindowTest, MissingRecordsAndWindowsAreReportedAndChangeNothing)
{
    StartHud();
    Post(EVT_COLLECT_ITEM, nullptr, -1);
    EXPECT_TRUE(Reported(6225));
    Post(EVT_ITEM_RECEIVED, nullptr, -1);
    EXPECT_TRUE(Reported(6263));
    EXPECT_FALSE(RewardShown());

    // An object the catalogue does not know shows no picture and, closed, flies nothing.
    Receive(599999);
    EXPECT_TRUE(Reported(6294));
    Post(EVT_BACK);
    RunFor(1.0f);
    EXPECT_FALSE(Guarded());
    EXPECT_TRUE(InputFree());
    EXPECT_TRUE(m_profile->inventoryList.empty());
}

TEST_F(RewardWindowTest, AWaitingRewardLeftInTheProfileGoesStraightIntoTheBagAtStart)
{
    Item(kTaken);
    StartHud();
    Receive(kTaken);
    ASSERT_EQ(m_profile->waitingInvItem, kTaken);
    // The second start finds the item still waiting and puts it into the bag without the window
    // being closed; the count of one shows it is neither lost nor doubled.
    StartHud();
    EXPECT_EQ(m_profile->waitingInvItem, -1);
    EXPECT_EQ(InventoryCount(kTaken), 1);
    Frame();
    EXPECT_EQ(Row(), (std::vector<int>{kTaken, -1, -1, -1, -1, -1}));
}

// A scene change starts the HUD again while an object is still flying to the bag.
TEST_F(RewardWindowTest, AFlightCutShortByARestartLandsAtOnceAndTheNextOneIsItsOwn)
{
    Item(kTaken);
    Item(kTaken + 1);
    StartHud();
    Post(EVT_COLLECT_ITEM, Pickable(kTaken), -1);
    Post(EVT_BACK);
    // A flight takes at least 0.2 s, which is 12 frames, so after three it is still in the air.
    Frames(3);
    ASSERT_TRUE(m_hud->GetFlight().IsFlying());

    StartHud();
    EXPECT_FALSE(m_hud->GetFlight().IsFlying());
    EXPECT_FALSE(Icon()->IsVisible());
    EXPECT_FALSE(Guarded());
    Frame();
    EXPECT_EQ(Row(), (std::vector<int>{kTaken, -1, -1, -1, -1, -1}));

    // A new game empties the bag; the next reward lands as itself, with nothing reported.
    m_profile->inventoryList.clear();
    m_profile->panelList.clear();
    // The lists were changed directly, so the bar is told to read them again. The next reward then
    // lands in the first slot.
    Post(EVT_INVENTORY_REFRESH);
    Post(EVT_COLLECT_ITEM, Pickable(kTaken + 1), -1);
    Post(EVT_BACK);
    RunFor(1.0f);
    EXPECT_FALSE(Reported(8328));
    EXPECT_EQ(Row(), (std::vector<int>{kTaken + 1, -1, -1, -1, -1, -1}));
    EXPECT_FALSE(Guarded());
}

} // namespace
