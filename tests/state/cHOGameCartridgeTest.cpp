/*
 * Checks how the hidden-object cartridge answers hint events and when a click may count as a find.
 * The fixture registers three windows as objects and draws all of them into the round, then
 * empties the recorded events so that each test sees only its own. Hint calls go in through
 * HandleHintEvent and are judged by the events that come out. FindObject is static and works on
 * the lists passed to it, with the HUD groups and the event queue's frame log as shared state that
 * can block it.
 */
#include "game/state/cHOGameCartridge.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cWindow.h"
#include "engine/gui/GuiManagerTestSupport.h"
#include "platform/os/Random.h"

#include <gtest/gtest.h>

namespace {

constexpr int kGroup = 3400;

// The empty overrides make the class usable as a member while adding no behaviour of their own to
// the events under test.
class Cartridge : public cHOGameCartridge {
public:
    void Init() override {}
    void Start() override {}
    void Stop() override {}
    void Update() override {}
    void Release() override {}
    void OnEvent(int, void*, int) override {}
};

class HOGameCartridgeTest : public guimgr::GuiManagerGfxTest {
protected:
    void SetUp() override
    {
        guimgr::GuiManagerGfxTest::SetUp();
        Gui().AddGroup(kGroup);
        for (int id : {101, 102, 103})
            Window(id);
        plat::SeedRandom(3);
        // Asks for three objects where set 1 has exactly three, so all of 101 to 103 become active
        // and the seed can only affect their order.
        m_cart.GetHiddenObjects().PickObjectsToFind(3, 1, -1, -1, -1, true);
        guimgr::Events().clear();
    }
    cWindow* Window(int id)
    {
        cWindow* w = Gui().AddWindow(kGroup);
        w->Init(1, id, &GetNullTexture(), {}, {0.1f, 0.1f});
        m_cart.GetHiddenObjects().AddObjectSimple(w, nullptr);
        return w;
    }
    Cartridge m_cart;
};

TEST_F(HOGameCartridgeTest, HintRequestsAnswerWithTheNextHintObject)
{
    for (int ev : {107497, 107502}) {
        guimgr::Events().clear();
        // The 5 passed in does not reach the answer, which has -1 as its parameter and the chosen
        // object as its data.
        m_cart.HandleHintEvent(ev, nullptr, 5);
        ASSERT_EQ(guimgr::Events().size(), 1u) << ev;
        EXPECT_EQ(guimgr::Events()[0].id, EVT_HO_HINT_OBJECT);
        EXPECT_EQ(guimgr::Events()[0].param, -1);
        auto* o = static_cast<cHiddenObject*>(guimgr::Events()[0].data);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(m_cart.GetHiddenObjects().IsActive(o->GetId()));
    }
}

TEST_F(HOGameCartridgeTest, ComponentHintsFollowTheEventTagOrTheLastObject)
{
    cHiddenObjectManager& lists = m_cart.GetHiddenObjects();
    cWindow button;
    button.Init(1, 7, &GetNullTexture(), {}, {0.1f, 0.1f});
    // The button has no event tag, so the answer names an object only when a single one is left:
    // -1 with three active, then 102 once 101 and 103 are found.
    m_cart.HandleHintEvent(107498, &button, -1);
    EXPECT_EQ(guimgr::Events().back(), (guimgr::sSeen{107493, nullptr, -1}));
    lists.MarkFound(101);
    lists.MarkFound(103);
    m_cart.HandleHintEvent(107498, &button, -1);
    EXPECT_EQ(guimgr::Events().back(), (guimgr::sSeen{107493, nullptr, 102}));

    cWindow tagged;
    tagged.Init(1, 500, &GetNullTexture(), {}, {0.1f, 0.1f});
    tagged.SetEventTag(102);
    guimgr::Events().clear();
    // The tag decides here and not the window's id 500: object 102 is active, so its hint goes out
    // directly, without event 107493.
    m_cart.HandleHintEvent(107498, &tagged, -1);
    ASSERT_EQ(guimgr::Events().size(), 1u);
    EXPECT_EQ(guimgr::Events()[0], (guimgr::sSeen{EVT_HO_HINT_OBJECT, lists.FindById(102), -1}));
    tagged.SetEventTag(101); // found: no hint
    guimgr::Events().clear();
    m_cart.HandleHintEvent(107498, &tagged, -1);
    EXPECT_TRUE(guimgr::Events().empty());
}

TEST_F(HOGameCartridgeTest, DirectHintsAndUnknownEvents)
{
    cHiddenObject* o = m_cart.GetHiddenObjects().FindById(103);
    m_cart.HandleHintEvent(107505, o, -1);
    EXPECT_EQ(guimgr::Events().back(), (guimgr::sSeen{EVT_HO_HINT_OBJECT, o, -1}));
    // A null object is logged but the hint event is still sent, with null data, so whoever
    // receives it must cope with that.
    m_cart.HandleHintEvent(107504, nullptr, -1);
    EXPECT_TRUE(m_log.Contains("--->Error in file: cHOGameCartridge, on line:37"));
    EXPECT_EQ(guimgr::Events().back(), (guimgr::sSeen{EVT_HO_HINT_OBJECT, nullptr, -1}));
    guimgr::Events().clear();
    // A valid object is passed, so the silence is due to the event numbers alone.
    for (int ev : {107499, 107500, 107501, 107506, 1})
        m_cart.HandleHintEvent(ev, o, -1);
    EXPECT_TRUE(guimgr::Events().empty());
}

// What stops a click from finding: a back-area click in the same frame, the HUD's popup or
// found guard, an object not to be found (one already found among them).
TEST_F(HOGameCartridgeTest, AFindIsRefusedWhileTheHudIsBusyOrTheObjectIsNotActive)
{
    cHiddenObjectManager& lists = m_cart.GetHiddenObjects();
    cWindow* w = static_cast<cWindow*>(lists.FindById(102)->window);
    Gui().AddGroup(cHOGameCartridge::kHudPopupGroup);
    Gui().AddGroup(cHOGameCartridge::kHudFoundGuardGroup);

    // The click counts for as long as it is in the frame log, so the log is cleared before the
    // next checks; otherwise they would be refused for this reason.
    cEventQueue::Instance().Post(EVT_BACK_AREA_CLICK, nullptr, -1);
    EXPECT_FALSE(cHOGameCartridge::FindObject(lists, 44, w, 102));
    cEventQueue::Instance().ClearFrameLog();
    for (int group : {cHOGameCartridge::kHudPopupGroup, cHOGameCartridge::kHudFoundGuardGroup}) {
        Gui().ShowGroup(group);
        EXPECT_FALSE(cHOGameCartridge::FindObject(lists, 44, w, 102)) << group;
        // Hidden again before the next turn, so each refusal is caused by one group alone.
        Gui().HideGroup(group);
    }
    // The window is valid but no object has id 999. The refusal must leave object 102 active and
    // its window visible.
    EXPECT_FALSE(cHOGameCartridge::FindObject(lists, 44, w, 999));
    EXPECT_TRUE(lists.IsActive(102));
    EXPECT_TRUE(w->IsVisible());

    guimgr::Events().clear();
    EXPECT_TRUE(cHOGameCartridge::FindObject(lists, 44, w, 102));
    EXPECT_FALSE(lists.IsActive(102));
    EXPECT_FALSE(w->IsVisible());
    EXPECT_FALSE(w->IsEnabled());
    // A successful find raises the guard itself, which blocks further finds until the group is
    // hidden.
    EXPECT_TRUE(Gui().IsGroupShown(cHOGameCartridge::kHudFoundGuardGroup));
    EXPECT_EQ(guimgr::CountEvents(EVT_HO_LIST_SOURCE), 1);
    EXPECT_EQ(guimgr::Events().back(), (guimgr::sSeen{EVT_HO_FOUND_EFFECT, w, 102}));
    // With the guard gone, the last refusal can only come from the object having been found
    // already.
    Gui().HideGroup(cHOGameCartridge::kHudFoundGuardGroup);
    EXPECT_FALSE(cHOGameCartridge::FindObject(lists, 44, w, 102)) << "found once";
}

} // namespace
