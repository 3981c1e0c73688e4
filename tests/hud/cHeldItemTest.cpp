#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "hud/BagTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using guimgr::CountEvents;
using hudtest::BagTest;

constexpr int kUseSpot = 1;
constexpr int kUseClick = 120001;

// A bag of four objects over a scene with one place where objects can be used (tagged for
// held objects); what the scene does with a click there is up to each test.
class HeldItemTest : public BagTest {
protected:
    void SetUp() override
    {
        BagTest::SetUp();
        WriteUiTexts(u"cantusetip0=Not here\r\ncantusetip1=No\r\ncantusetip2=Nothing happens\r\n"
                     u"cantusetip3=That will not work\r\ncantusetip4=Not this\r\ncantusetip5=Useless here\r\n");
        Carry(4);
        cWindow* spot = SceneWindow(kSceneGroup, kUseSpot, 100, 100, 200, 200);
        spot->SetClickEvent(kUseClick);
        spot->SetEventTag(kHeldItemInputTag);
        StartHud();
        Gui().ShowGroup(kSceneGroup, false, false);
        Gui().BringGroupToTop(103000);
        Frame();
    }

    Vec2 SlotCentre(int k) { return BarComponent(10 + k)->GetCentre(); }

    // The press of the left button over slot k, as the framework routes it.
    void PressSlot(int k)
    {
        const Vec2 c = SlotCentre(k);
        const Vec2 px = worldToScreen(c);
        PointAt(static_cast<int>(px.x), static_cast<int>(px.y));
        Gui().OnLeftDown(c.x, c.y);
    }
    // A release at a logical pixel: EVT_MOUSE_LEFT_UP first, then the clicks, then the frame
    // whose delayed-event clock fires what the release deferred.
    void ReleaseAt(int x, int y)
    {
        PointAt(x, y);
        Post(EVT_MOUSE_LEFT_UP);
        const Vec2 w = pixelToWorld(x, y);
        Gui().OnLeftUp(w.x, w.y);
        Frame();
    }
    void ReleaseOnUseSpot() { ReleaseAt(200, 200); }
    void ReleaseOverNothing() { ReleaseAt(600, 300); }
    // Lift slot k: the press, then the release of that same press.
    void Lift(int k)
    {
        PressSlot(k);
        ReleaseAt(700, 400);
    }
    int HeldId() const
    {
        const cInventoryObject* held = m_profile->GetHeldItem();
        return held ? held->GetId() : -1;
    }
    std::vector<const wchar_t*> Remarks()
    {
        std::vector<const wchar_t*> texts;
        for (const guimgr::sSeen& e : guimgr::Events())
            if (e.id == EVT_SHOW_TEXT)
                texts.push_back(static_cast<const wchar_t*>(e.data));
        return texts;
    }

    const std::vector<int> kOrder{500001, 500002, 500003, 500004};
};

TEST_F(HeldItemTest, APressLiftsTheObjectWhoseIconFollowsThePointerUntilTheNextRelease)
{
    guimgr::Events().clear();
    PressSlot(1);
    EXPECT_EQ(HeldId(), 500002);
    EXPECT_EQ(CountEvents(EVT_BAG_SLOT_CLICK), 1);
    EXPECT_EQ(CountEvents(EVT_HELD_ITEM_SET), 1);
    EXPECT_EQ(CountEvents(EVT_CURSOR_RESET), 1);
    EXPECT_EQ(GetGUIInputTagFilter(), kHeldItemInputTag);
    EXPECT_FALSE(BarComponent(11)->IsVisible());
    EXPECT_EQ(BarComponent(11)->GetEventTag(), 500002);
    EXPECT_EQ(PanelIds(), (std::vector<int>{500001, 500003, 500004}));
    ASSERT_TRUE(Icon()->IsVisible());
    EXPECT_STREQ(Icon()->AsWindow()->GetTexture()->GetName(), L"data/Inventory/icon500002.png");

    // The release of the lifting press (a drag) does not drop the object.
    ReleaseAt(640, 200);
    Frames(3);
    EXPECT_EQ(HeldId(), 500002);
    EXPECT_EQ(CountEvents(EVT_HELD_ITEM_DROPPED), 0);
    const Vec2 pointer = pixelToWorld(640, 200);
    EXPECT_NEAR(Icon()->GetCentre().x, pointer.x, 1e-4f);
    EXPECT_NEAR(Icon()->GetCentre().y, pointer.y, 1e-4f);
}

TEST_F(HeldItemTest, AReleaseOverNothingWobblesWithARemarkAndTheObjectGoesBackToItsSlot)
{
    Lift(1);
    guimgr::Events().clear();
    ReleaseOverNothing();
    EXPECT_EQ(CountEvents(EVT_HELD_ITEM_DROPPED), 1);
    EXPECT_TRUE(Guarded());
    const std::vector<const wchar_t*> remarks = Remarks();
    ASSERT_EQ(remarks.size(), 1u);
    ASSERT_NE(remarks[0], nullptr);
    const std::wstring remark = remarks[0];
    bool known = false;
    for (int i = 0; i < 6; ++i) {
        const std::wstring key = L"cantusetip" + std::to_wstring(i);
        known = known || remark == GetUITextTable().Get(key.c_str());
    }
    EXPECT_TRUE(known);

    // The wobble takes 0.3 s; only then does the object leave the pointer.
    RunFor(0.25f);
    EXPECT_EQ(CountEvents(EVT_HELD_ITEM_CLEAR), 0);
    EXPECT_EQ(HeldId(), 500002);
    RunFor(0.1f);
    EXPECT_EQ(CountEvents(EVT_HELD_ITEM_CLEAR), 1);
    EXPECT_EQ(HeldId(), -1);
    EXPECT_EQ(GetGUIInputTagFilter(), -1);

    RunFor(1.0f);
    EXPECT_EQ(CountEvents(EVT_BAG_FLIGHT_DONE), 1);
    EXPECT_EQ(PanelIds(), kOrder);
    EXPECT_EQ(Row(), (std::vector<int>{500001, 500002, 500003, 500004, -1, -1}));
    EXPECT_EQ(BarComponent(11)->GetEventTag(), -1);
    EXPECT_FALSE(Icon()->IsVisible());
    EXPECT_FALSE(Guarded());
    EXPECT_NEAR(Icon()->GetRotation(), 0.0f, 1e-5f);
}

TEST_F(HeldItemTest, ARightClickSendsTheObjectBackWithoutARemark)
{
    Lift(2);
    guimgr::Events().clear();
    Post(EVT_MOUSE_RIGHT_UP);
    Frame();
    EXPECT_EQ(CountEvents(EVT_HELD_ITEM_RETURN), 1);
    EXPECT_TRUE(Guarded());
    RunFor(1.5f);
    EXPECT_TRUE(Remarks().empty());
    EXPECT_EQ(HeldId(), -1);
    EXPECT_EQ(PanelIds(), kOrder);
    EXPECT_EQ(Row(), (std::vector<int>{500001, 500002, 500003, 500004, -1, -1}));
}

// How a scene answers the click on its use spot, and what becomes of the object.
struct UseCase {
    const char* what;
    void (*answer)();
    bool used;
};

TEST_F(HeldItemTest, TheScenesAnswerDecidesBetweenUseKeepingAndRefusal)
{
    const UseCase cases[] = {
        {"use", [] { cEventQueue::Instance().Post(EVT_USE_HELD_ITEM); }, true},
        {"consumed", [] { cEventQueue::Instance().Post(EVT_HELD_ITEM_CONSUMED); }, true},
        {"close-up", [] {
             cEventQueue& queue = cEventQueue::Instance();
             queue.Consume(EVT_HELD_ITEM_DROPPED);
             queue.CancelPending(EVT_HELD_ITEM_DROPPED);
         },
         false},
    };
    for (const UseCase& c : cases) {
        SCOPED_TRACE(c.what);
        Post(EVT_INVENTORY_REFRESH);
        Lift(0);
        const int lifted = HeldId();
        ASSERT_GE(lifted, 0);
        void (*answer)() = c.answer;
        guimgr::OnEvent() = [answer](int id, void*, int param) {
            if (id == kUseClick && param == kHeldItemInputTag)
                answer();
        };
        guimgr::Events().clear();
        ReleaseOnUseSpot();
        EXPECT_EQ(CountEvents(kUseClick), 1);
        EXPECT_EQ(CountEvents(EVT_HELD_ITEM_DROPPED), 0);
        RunFor(1.0f);
        EXPECT_TRUE(Remarks().empty());
        if (c.used) {
            EXPECT_TRUE(m_profile->IsItemUsed(lifted));
            EXPECT_EQ(HeldId(), -1);
            EXPECT_GE(CountEvents(EVT_SAVE_PROFILE), 1);
            EXPECT_EQ(CountEvents(EVT_HELD_ITEM_CLEAR), 0);
            EXPECT_FALSE(Icon()->IsVisible());
            EXPECT_EQ(GetGUIInputTagFilter(), -1);
            for (int id : PanelIds())
                EXPECT_NE(id, lifted);
            for (int k = 0; k < 6; ++k)
                EXPECT_NE(SlotItem(k), lifted) << k;
        } else {
            EXPECT_EQ(HeldId(), lifted);
            EXPECT_TRUE(Icon()->IsVisible());
            EXPECT_FALSE(Guarded());
            EXPECT_EQ(GetGUIInputTagFilter(), kHeldItemInputTag);
        }
        guimgr::OnEvent() = nullptr;
    }
}

TEST_F(HeldItemTest, TheBagAndItsArrowsTakeNoClickWhileAnObjectIsHeld)
{
    Lift(0);
    guimgr::Events().clear();
    PressSlot(2);
    EXPECT_EQ(CountEvents(EVT_BAG_SLOT_CLICK), 0);
    EXPECT_EQ(HeldId(), 500001);
    // Even a slot click that gets through (a scene posting it) lifts nothing more.
    Post(EVT_BAG_SLOT_CLICK, BarComponent(12), -1);
    EXPECT_EQ(HeldId(), 500001);
    EXPECT_EQ(PanelIds(), (std::vector<int>{500002, 500003, 500004}));
}

TEST_F(HeldItemTest, AHudStartWithAnObjectInHandPutsItBackWhereItWas)
{
    Lift(2);
    StartHud();
    Frame();
    EXPECT_EQ(HeldId(), -1);
    EXPECT_EQ(GetGUIInputTagFilter(), -1);
    EXPECT_FALSE(Icon()->IsVisible());
    EXPECT_EQ(PanelIds(), kOrder);
    EXPECT_EQ(Row(), (std::vector<int>{500001, 500002, 500003, 500004, -1, -1}));
    // Nothing is held on the HUD's side either: the next press lifts again.
    Lift(3);
    EXPECT_EQ(HeldId(), 500004);
}

// The player leaves the scene while a refused object wobbles: the next start puts it back,
// and the wobble's end sends nothing back a second time.
TEST_F(HeldItemTest, AHudStartDuringARefusalsWobbleSendsTheObjectBackOnce)
{
    Lift(1);
    ReleaseOverNothing();
    RunFor(0.1f);
    StartHud();
    guimgr::Events().clear();
    RunFor(1.0f);
    EXPECT_FALSE(Reported(8024));
    EXPECT_EQ(CountEvents(EVT_HELD_ITEM_CLEAR), 0);
    EXPECT_EQ(HeldId(), -1);
    EXPECT_EQ(PanelIds(), kOrder);
    EXPECT_EQ(Row(), (std::vector<int>{500001, 500002, 500003, 500004, -1, -1}));
    Lift(3);
    EXPECT_EQ(HeldId(), 500004);
}

TEST_F(HeldItemTest, SendingBackWhileNothingIsHeldIsReportedAndLeavesInputFree)
{
    Post(EVT_HELD_ITEM_CLEAR);
    Frame();
    EXPECT_TRUE(Reported(8024));
    EXPECT_FALSE(Guarded());
    EXPECT_EQ(PanelIds(), kOrder);
    // A consume with nothing held still saves.
    guimgr::Events().clear();
    Post(EVT_HELD_ITEM_CONSUMED);
    EXPECT_EQ(CountEvents(EVT_SAVE_PROFILE), 1);
    EXPECT_EQ(PanelIds(), kOrder);
}

TEST_F(HeldItemTest, AnObjectGivenWhileAnotherIsHeldStaysAfterTheReturnAndTheNextStart)
{
    Item(500050);
    Lift(1);
    Post(EVT_GIVE_ITEM, nullptr, 500050);
    ReleaseOverNothing();
    RunFor(1.5f);
    EXPECT_EQ(HeldId(), -1);
    EXPECT_TRUE(m_profile->IsItemInInventory(500050));
    EXPECT_TRUE(m_profile->IsItemInInventory(500002));
    StartHud();
    Frame();
    EXPECT_TRUE(m_profile->IsItemInInventory(500050));
    EXPECT_TRUE(m_profile->IsItemInInventory(500002));
    EXPECT_EQ(PanelIds().size(), 5u);
}

} // namespace
