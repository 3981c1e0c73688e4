/*
 * Fills the profile's inventory, starts the HUD and checks what the bag's row shows as objects
 * come and go, the row scrolls or the pointer hovers. The row has six slots, components 10 to 15,
 * with counters 810 to 815 and the arrows 7 for back and 8 for forward. Objects come from a
 * catalogue shared by the whole process, and a slot is traced back to its object by its icon.
 * Objects carried from the start must be in the profile before StartHud.
 */
#include "Engine/dev/Vazaruvaru/cInventoryObjectManager.h"
#include "Engine/dev/gui/cCheckbox.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "game/hud/hudEventIds.h"
#include "hud/HudTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hudtest::HudTest;

// A profile whose bag holds n catalogue objects 500001.., each with its own icon file.
class InventoryBagTest : public HudTest {
protected:
    void TearDown() override
    {
        // The catalogue is a singleton that outlives the fixture, so it is emptied here to keep
        // one test's objects out of the next.
        cInventoryObjectManager::Instance().Clear();
        HudTest::TearDown();
    }

    // A catalogue object with an icon file of its own, not carried yet.
    cInventoryObject* Register(int id)
    {
        // Every object needs an icon path of its own, because Row identifies an object by the name
        // of the slot's texture.
        const std::string icon = "data/Inventory/icon" + std::to_string(id) + ".png";
        WritePng(icon, 64, 64);
        cInventoryObject* item = cInventoryObjectManager::Instance().Register(0, id, L"item");
        const std::wstring wide(icon.begin(), icon.end());
        item->SetImagePaths(wide.c_str(), nullptr, nullptr);
        return item;
    }
    void Carry(int n)
    {
        for (int i = 0; i < n; ++i) {
            const int id = 500001 + i;
            m_profile->AddToInventory(Register(id), true);
            // The object is also marked as found, in addition to being put into the inventory.
            m_profile->MarkItemFound(id);
        }
    }
    // The ids the six slots show, -1 for a hidden or empty slot.
    std::vector<int> Row()
    {
        std::vector<int> row;
        for (int k = 0; k < 6; ++k) {
            cWindow* w = BarComponent(10 + k)->AsWindow();
            const wchar_t* icon = w && w->GetTexture() ? w->GetTexture()->GetName() : nullptr;
            const cInventoryObject* item = icon ? cInventoryObjectManager::Instance().FindByIconPath(icon) : nullptr;
            // A slot counts only if it is visible and its icon is known, so a picture left in a
            // hidden slot reads as -1.
            row.push_back(SlotShown(k) && item ? item->GetId() : -1);
        }
        return row;
    }

    bool SlotShown(int k) { return BarComponent(10 + k)->IsVisible(); }
    iGUIComponent* Counter(int k) { return BarComponent(810 + k); }
    iGUIComponent* Arrow(int id) { return BarComponent(id); }
    int Offset() { return m_hud->GetBag().GetScrollOffset(); }
};

TEST_F(InventoryBagTest, AnEmptyBagHidesItsSlotsAndShowsBothArrowsDisabled)
{
    StartHud();
    for (int k = 0; k < 6; ++k) {
        EXPECT_FALSE(SlotShown(k)) << k;
        EXPECT_FALSE(Counter(k)->IsVisible()) << k;
    }
    for (int id : {7, 8}) {
        // The arrows stay in view with nothing to scroll; only their enabled state changes.
        EXPECT_TRUE(Arrow(id)->IsVisible()) << id;
        EXPECT_FALSE(Arrow(id)->IsEnabled()) << id;
    }
}

TEST_F(InventoryBagTest, SixObjectsFillTheRowWithoutScrolling)
{
    Carry(6);
    StartHud();
    for (int k = 0; k < 6; ++k)
        EXPECT_TRUE(SlotShown(k)) << k;
    EXPECT_FALSE(Arrow(7)->IsEnabled());
    EXPECT_FALSE(Arrow(8)->IsEnabled());
}

TEST_F(InventoryBagTest, SevenObjectsScrollOneStepAndTheOffsetStaysInBounds)
{
    Carry(7);
    StartHud();
    EXPECT_TRUE(Arrow(8)->IsEnabled());
    EXPECT_FALSE(Arrow(7)->IsEnabled());

    // Seven objects in six slots allow offsets 0 and 1. Event 107008 moves forward and 107005
    // back, and each is posted once more at its limit to show that the offset stops there.
    Post(107008);
    EXPECT_EQ(Offset(), 1);
    EXPECT_TRUE(Arrow(7)->IsEnabled());
    EXPECT_FALSE(Arrow(8)->IsEnabled());
    Post(107008);
    EXPECT_EQ(Offset(), 1);
    for (int k = 0; k < 6; ++k)
        EXPECT_TRUE(SlotShown(k)) << k;

    Post(107005);
    Post(107005);
    EXPECT_EQ(Offset(), 0);
    EXPECT_FALSE(Arrow(7)->IsEnabled());
    EXPECT_TRUE(Arrow(8)->IsEnabled());

    Post(EVT_BAG_SCROLL_TO_END);
    EXPECT_EQ(Offset(), 1);
}

// Scrolling to the end draws the row itself: a scene that gives an object to a full bag and
// scrolls to the end sees the object without asking for a redraw.
TEST_F(InventoryBagTest, ScrollingToTheEndAloneShowsTheEndOfTheRow)
{
    Carry(6);
    Register(500007);
    StartHud();
    Post(EVT_GIVE_ITEM, nullptr, 500007);
    // The new object lies beyond the sixth slot and the row does not move by itself; only the
    // forward arrow tells that there is more.
    ASSERT_EQ(Row(), (std::vector<int>{500001, 500002, 500003, 500004, 500005, 500006}));
    EXPECT_TRUE(Arrow(8)->IsEnabled());

    Post(EVT_BAG_SCROLL_TO_END);
    EXPECT_EQ(Offset(), 1);
    EXPECT_EQ(Row(), (std::vector<int>{500002, 500003, 500004, 500005, 500006, 500007}));
    EXPECT_TRUE(Arrow(7)->IsEnabled());
    EXPECT_FALSE(Arrow(8)->IsEnabled());

    // A row shorter than the bag goes back to its start.
    m_profile->MarkItemUsed(500001);
    m_profile->MarkItemUsed(500002);
    // Marking alone is not enough: the panel is rebuilt so that the two used objects leave it.
    // Five remain, fewer than the six slots, so the end of the row is offset 0 and the last slot
    // is empty.
    m_profile->RebuildInventoryPanel();
    Post(EVT_BAG_SCROLL_TO_END);
    EXPECT_EQ(Offset(), 0);
    EXPECT_EQ(Row(), (std::vector<int>{500003, 500004, 500005, 500006, 500007, -1}));
    EXPECT_FALSE(Arrow(7)->IsEnabled());
    EXPECT_FALSE(Arrow(8)->IsEnabled());
}

TEST_F(InventoryBagTest, ACounterShowsZeroAndAnObjectWithoutAmountShowsNone)
{
    Carry(2);
    // Having an amount entry makes the counter show, whatever its value, so 0 is displayed while
    // the object without an entry has no counter.
    m_profile->invAmount.push_back({500001, 0});
    StartHud();
    cText* counted = Counter(0)->AsText();
    ASSERT_NE(counted, nullptr);
    EXPECT_TRUE(Counter(0)->IsVisible());
    EXPECT_EQ(std::wstring(counted->GetText()), L"0");
    EXPECT_FALSE(Counter(1)->IsVisible());
}

TEST_F(InventoryBagTest, GiveItemPutsAKnownObjectIntoTheBagAndReportsAnUnknownOne)
{
    Carry(0);
    WritePng("data/Inventory/icon500050.png", 64, 64);
    cInventoryObject* item = cInventoryObjectManager::Instance().Register(0, 500050, L"item");
    item->SetImagePaths(L"data/Inventory/icon500050.png", nullptr, nullptr);
    StartHud();

    Post(EVT_GIVE_ITEM, nullptr, 500050);
    EXPECT_TRUE(m_profile->IsItemInInventory(500050));
    EXPECT_TRUE(SlotShown(0));

    // This id is not in the catalogue, so the request is reported and no slot is filled.
    Post(EVT_GIVE_ITEM, nullptr, 599999);
    EXPECT_TRUE(Reported(3686));
    EXPECT_FALSE(SlotShown(1));

    // An object used up earlier and given again shows in the bag.
    m_profile->MarkItemUsed(500050);
    m_profile->RebuildInventoryPanel();
    // The rebuilt panel reaches the screen with this refresh. Giving the object again then has to
    // clear its used mark, or it would stay out of the bag.
    Post(EVT_INVENTORY_REFRESH, nullptr, -1);
    EXPECT_FALSE(SlotShown(0));
    Post(EVT_GIVE_ITEM, nullptr, 500050);
    EXPECT_FALSE(m_profile->IsItemUsed(500050));
    EXPECT_TRUE(SlotShown(0));
}

} // namespace

namespace {

TEST_F(InventoryBagTest, TheNameLabelShowsAfterTheHoverDelayAndGoesWhenThePointerLeaves)
{
    Carry(1);
    StartHud();
    iGUIComponent* slot = BarComponent(10);
    iGUIComponent* label = BarComponent(504);
    for (int i = 0; i < 5; ++i) {
        // A hover lasts only as long as it is repeated, so it is posted before every frame. The
        // frames further down run without it, which counts as the pointer leaving.
        Post(EVT_BAG_SLOT_HOVER, slot, -1);
        Frame();
    }
    EXPECT_GT(label->GetAlpha(), 0.99f);
    EXPECT_EQ(std::wstring(label->AsText()->GetText()), L"item");

    Frames(5);
    EXPECT_LT(label->GetAlpha(), 0.01f);
}

} // namespace

namespace {

using guimgr::CountEvents;

struct LockCase {
    bool checked;
    // 1e7 s is so long that the locked bar practically never hides; 0.35 s is the ordinary delay.
    float hideDelay;
    const wchar_t* mask;
};

TEST_F(InventoryBagTest, TheLockBoxKeepsTheBarUpAndSwapsTheBarsMask)
{
    StartHud();
    const LockCase cases[] = {
        {true, 1e7f, L"data/UI/uipanel_perpixelcheck_invlocked.png"},
        {false, 0.35f, L"data/UI/uipanel_perpixelcheck.png"},
    };
    for (const LockCase& c : cases) {
        // The box is set first because the event carries only the box and no new value. The
        // setting, the HUD's copy, the delay and the mask must then all agree with it.
        BarComponent(5050)->AsCheckbox()->SetChecked(c.checked);
        Post(EVT_LOCK_TOGGLE, BarComponent(5050), -1);
        EXPECT_EQ(cGameSettings::Live().lockinv, c.checked);
        EXPECT_EQ(State().lockCopy, c.checked);
        EXPECT_FLOAT_EQ(State().hideDelay, c.hideDelay);
        EXPECT_STREQ(BarComponent(5000)->AsWindow()->GetTexture()->GetName(), c.mask);
    }
}

TEST_F(InventoryBagTest, AHoveredSlotRocksOnceAndTheHandShowsOverAnObject)
{
    Carry(2);
    StartHud();
    // Component 11 is the slot with index 1, which is the number the bag reports below.
    iGUIComponent* slot = BarComponent(11);
    const Vec2 centre = worldToScreen(slot->GetCentre());
    PointAt(static_cast<int>(centre.x), static_cast<int>(centre.y));
    Post(EVT_BAG_SLOT_HOVER, slot, -1);
    EXPECT_EQ(m_hud->GetBag().GetRockingSlot(), 1);
    EXPECT_EQ(CountEvents(EVT_CURSOR_HAND), 1);
    ASSERT_NE(slot->GetTransformIfMade(), nullptr);
    EXPECT_TRUE(slot->GetTransformIfMade()->IsRotating());

    // One round: 0.1 s out, 0.2 s across, 0.1 s back.
    for (int i = 0; i < 12; ++i) {
        Post(EVT_BAG_SLOT_HOVER, slot, -1);
        Frame();
    }
    // The hover came with every frame, yet 107078 is there just once, so repeated hovers do not
    // restart the rocking. 107079 is still to come, so the slot is on its way across.
    EXPECT_EQ(CountEvents(107078), 1);
    EXPECT_EQ(CountEvents(107079), 0);
    Frames(15);
    EXPECT_EQ(CountEvents(107079), 1);
    EXPECT_EQ(CountEvents(107080), 1);
    // The slot must end upright, since a leftover angle would tilt its icon for good.
    EXPECT_NEAR(slot->GetRotation(), 0.0f, 1e-5f);
    EXPECT_EQ(m_hud->GetBag().GetRockingSlot(), -1);

    // Off the slots the next hover rocks again; an empty slot asks for no hand.
    PointAt(600, 300);
    Frame();
    // The log keeps the earlier hand event, so the check compares with this count and not with
    // zero.
    const int hands = CountEvents(EVT_CURSOR_HAND);
    // Component 13 is the fourth slot, and the bag holds two objects, so nothing lies there to
    // pick up.
    Post(EVT_BAG_SLOT_HOVER, BarComponent(13), -1);
    EXPECT_EQ(CountEvents(EVT_CURSOR_HAND), hands);
}

} // namespace
