/*
 * Runs a drag helper through whole drags with a pointer that never moves, so each outcome depends
 * only on where the windows and the drag area are placed. BeginCursorDrag hands over the drag
 * data, Update ties the window to the pointer, and a release either drops it on the target or
 * sends it home. The fixture forwards posted events to the helper, which is how the drag start and
 * the mouse release reach it. Step then moves time along for the flight home.
 */
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cWindow.h"
#include "engine/gui/GuiManagerTestSupport.h"
#include "game/framework/sceneobjects/cSOCursorHelper.h"
#include "platform/os/Mouse.h"

#include <cmath>

using namespace guimgr;

namespace {

constexpr int kDropEvent = 777;
constexpr int kEndEvent = 778;
constexpr int kFlyBackEvent = 779;

// A shown group with the dragged window (id 1), its source (id 2) and a target (id 3); the
// pointer rests at one pixel and every event reaches the helper.
class CursorHelperTest : public GuiManagerGfxTest {
protected:
    void SetUp() override
    {
        GuiManagerGfxTest::SetUp();
        plat::SetCursorPosSource([] { return plat::ScreenPoint{500, 300}; });
        // Read after the fixed pointer source is set, because the windows and expectations below
        // are placed relative to it.
        m_pointer = getMouseWorldPos();
        Gui().AddGroup(1);
        Gui().ShowGroup(1);
        m_dragged = AddWindow(1, {0.3f, -0.1f});
        m_source = AddWindow(2, {0.3f, -0.1f});
        // With a half-size of 0.1 the pointer lies on the target's top right corner, and the
        // dragged window, centred near the pointer, overlaps it. A release without further setup
        // is therefore a drop.
        m_target = AddWindow(3, m_pointer - Vec2{0.1f, 0.1f});
        OnEvent() = [this](int id, void* data, int param) { m_helper.OnEvent(id, data, param); };

        m_info.dragged = m_dragged;
        m_info.source = m_source;
        m_info.target = m_target;
        m_info.grabOffset = {0.01f, -0.02f};
        m_info.home = {0.4f, -0.2f};
        m_info.endEvent = kEndEvent;
        m_info.dropEvent = kDropEvent;
        m_info.flyBackEvent = kFlyBackEvent;
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it is removed before the fixture goes away.
        OnEvent() = nullptr;
        plat::SetCursorPosSource(nullptr);
        GuiManagerGfxTest::TearDown();
    }

    // A 0.2 x 0.2 window whose centre is the given point.
    cWindow* AddWindow(int id, Vec2 centre)
    {
        cWindow* w = Gui().AddWindow(1);
        // Init takes the top left corner and y grows upwards: the centre (0.3, -0.1) gives the
        // corner (0.2, 0.0).
        w->Init(0, id, nullptr, {centre.x - 0.1f, centre.y + 0.1f}, {0.2f, 0.2f});
        return w;
    }

    // Begins a drag and moves the window under the pointer.
    void StartDrag()
    {
        // The helper learns of the drag through the forwarded event. A failed assertion below
        // leaves only this function, and the calling test runs on.
        BeginCursorDrag(&m_info);
        ASSERT_TRUE(m_helper.IsDragging());
        m_helper.Update();
    }

    // The tests look at the result straight after this call, so they rely on the event being
    // delivered while it is posted.
    void Release() { cEventQueue::Instance().Post(EVT_MOUSE_LEFT_UP, nullptr, -1); }

    static void ExpectNear(Vec2 a, Vec2 b)
    {
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
    }

    cSOCursorHelper m_helper;
    CursorDragInfo m_info;
    Vec2 m_pointer{};
    cWindow* m_dragged = nullptr;
    cWindow* m_source = nullptr;
    cWindow* m_target = nullptr;
};

TEST_F(CursorHelperTest, ADropOnTheTargetPostsTheDropEventAndEndsWithoutFlyingBack)
{
    StartDrag();
    EXPECT_FALSE(m_source->IsVisible());
    EXPECT_TRUE(m_dragged->IsVisible());
    ExpectNear(m_dragged->GetCentre(), m_pointer + m_info.grabOffset);
    EXPECT_EQ(m_helper.GetInfo().owner, &m_helper);

    // A click on a hidden object in the same frame must not count.
    cEventQueue::Instance().Post(EVT_HO_OBJECT_CLICKED, nullptr, 5);
    Release();
    EXPECT_FALSE(cEventQueue::Instance().WasPostedThisFrame(EVT_HO_OBJECT_CLICKED));
    EXPECT_EQ(CountEvents(kDropEvent), 1);
    EXPECT_EQ(Events().back(), (sSeen{kDropEvent, nullptr, 1}));
    EXPECT_FALSE(m_helper.IsDragging());
    EXPECT_FALSE(m_helper.IsReturning());

    // A flight takes half a second per world unit, so 5 s would cover a distance of 10 and leave
    // no flight unfinished.
    Step(5.0);
    EXPECT_EQ(CountEvents(kEndEvent), 0) << "a drop is not a return";
    EXPECT_EQ(CountEvents(kFlyBackEvent), 0);
}

TEST_F(CursorHelperTest, AReleaseThatIsNotADropFliesHomeOverDistanceTimesHalfASecond)
{
    struct Case {
        const char* what;
        Vec2 targetCentre;
        int dropEvent;
        bool withTarget;
    };
    const Case cases[] = {
        {"off the target", {-0.6f, -0.25f}, kDropEvent, true},
        {"on a target without a drop event", {}, -1, true},
        {"without a target", {}, kDropEvent, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Events().clear();
        // The case without a drop event centres the target on the pointer, which is known only at
        // run time, so its table entry stays empty. This rules out a miss as the reason for the
        // flight home.
        const Vec2 targetCentre = c.dropEvent == -1 ? m_pointer : c.targetCentre;
        m_target->SetPosition({targetCentre.x - 0.1f, targetCentre.y + 0.1f});
        m_info.target = c.withTarget ? m_target : nullptr;
        m_info.dropEvent = c.dropEvent;
        m_source->SetVisible(true);
        m_dragged->SetVisible(false);

        StartDrag();
        const Vec2 from = m_dragged->GetCentre();
        const Vec2 d = m_info.home - from;
        const float seconds = std::sqrt(d.x * d.x + d.y * d.y) * 0.5f;
        // The steps below stop 0.1 s before the landing, so the flight has to be clearly longer
        // than that. A flight of 0.4 s is checked at 0.3 s and again at 0.41 s.
        ASSERT_GT(seconds, 0.2f);

        Release();
        EXPECT_EQ(CountEvents(kDropEvent), 0);
        EXPECT_TRUE(m_helper.IsReturning());
        // The pointer has not moved, so a window still tied to it would be pulled back here and
        // upset the flight.
        m_helper.Update(); // the window is no longer tied to the pointer
        Step(seconds - 0.1);
        EXPECT_TRUE(m_helper.IsReturning()) << "still in flight";
        EXPECT_EQ(CountEvents(kEndEvent), 0);
        Step(0.11);
        EXPECT_FALSE(m_helper.IsReturning());
        EXPECT_FALSE(m_helper.IsDragging());
        ExpectNear(m_dragged->GetCentre(), m_info.home);
        EXPECT_EQ(CountEvents(kFlyBackEvent), 1);
        ASSERT_EQ(CountEvents(kEndEvent), 1);
        EXPECT_TRUE(m_source->IsVisible());
        EXPECT_FALSE(m_dragged->IsVisible());
        // The end event is searched for, so the test does not depend on whether it comes before or
        // after the fly-back event.
        for (const sSeen& e : Events()) {
            if (e.id == kEndEvent) {
                EXPECT_EQ(e.param, 1);
            }
        }
    }
}

TEST_F(CursorHelperTest, ASecondDragStartIsRefusedWhileDraggingAndWhileFlyingBack)
{
    StartDrag();
    CursorDragInfo other = m_info;
    other.dragged = m_target;
    EXPECT_FALSE(m_helper.OnEvent(EVT_DRAG_BEGIN, &other, -1));
    EXPECT_EQ(m_helper.GetInfo().dragged, m_dragged);

    // These changes are made to the caller's data while the drag runs. The helper still reports
    // the old target afterwards, which shows that it works on its own copy.
    m_info.target = nullptr;
    // Moving the target window itself does affect the running drag: the release below no longer
    // hits it and starts the flight home.
    m_target->SetPosition({-0.9f, -0.2f});
    StartDrag(); // refused: the first drag goes on
    EXPECT_EQ(m_helper.GetInfo().target, m_target);

    CursorDragInfo offTarget = m_info;
    m_target->SetPosition({-0.9f, -0.2f});
    Release();
    ASSERT_TRUE(m_helper.IsReturning());
    EXPECT_FALSE(m_helper.OnEvent(EVT_DRAG_BEGIN, &offTarget, -1));

    Step(5.0);
    EXPECT_FALSE(m_helper.IsReturning());
    EXPECT_TRUE(m_helper.OnEvent(EVT_DRAG_BEGIN, &offTarget, -1)) << "free again after the return";
}

TEST_F(CursorHelperTest, LeavingTheDragAreaAlwaysFliesBackAnimatedWhileAReleaseWithNoFlyBackEndsAtOnce)
{
    m_info.noFlyBack = true;
    // The pointer is 0.05 below the lowest allowed y, so the first Update already ends the hold on
    // the window. The noFlyBack flag does not shorten this return.
    m_info.areaLowestY = m_pointer.y + 0.05f; // the pointer is below the area
    BeginCursorDrag(&m_info);
    m_helper.Update();
    EXPECT_TRUE(m_helper.IsReturning());
    // The flight counts as part of the drag, so both states hold until the window has landed.
    EXPECT_TRUE(m_helper.IsDragging()) << "animated, not ended at once";
    Step(5.0);
    EXPECT_FALSE(m_helper.IsDragging());
    ExpectNear(m_dragged->GetCentre(), m_info.home);

    Events().clear();
    // This is the value Reset gives, and it puts the pointer back inside the area. noFlyBack is
    // still set from above and now decides the outcome of the release.
    m_info.areaLowestY = -0.324f;
    m_info.target = nullptr;
    StartDrag();
    Release();
    EXPECT_FALSE(m_helper.IsDragging()) << "no fly-back: the drag ends at the release";
    EXPECT_EQ(CountEvents(kEndEvent), 1);
}

TEST_F(CursorHelperTest, EndCursorDragDuringADragDropsItAndResetKeepsTheFreeInt)
{
    StartDrag();
    EndCursorDrag();
    EXPECT_FALSE(m_helper.IsDragging());
    EXPECT_EQ(m_helper.GetInfo().dragged, nullptr);
    EXPECT_FALSE(m_helper.OnEvent(EVT_DRAG_END, nullptr, -1)) << "nothing to end";

    CursorDragInfo info;
    // reserved2 is the one value set here that Reset must leave alone; the drop event and the area
    // bounds go back to their defaults.
    info.reserved2 = 42;
    info.dropEvent = 5;
    info.areaLeftX = 0.0f;
    info.Reset();
    EXPECT_EQ(info.reserved2, 42);
    EXPECT_EQ(info.dropEvent, -1);
    EXPECT_FLOAT_EQ(info.areaLowestY, -0.3240f);
    EXPECT_FLOAT_EQ(info.areaLeftX, -0.96f);
    EXPECT_FLOAT_EQ(info.areaRightX, 0.9555f);
    EXPECT_EQ(info.reserved1, -1);
}

} // namespace
