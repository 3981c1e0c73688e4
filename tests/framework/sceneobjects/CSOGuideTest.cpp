/*
 * Turns a sprite by simulated mouse drags around a pivot and checks the angle kept, the sprite's
 * rotation and the events posted. The fixture routes queued events to the guide and supplies the
 * cursor position, so a drag is a press event, a moved pointer, one Update and a mouse release.
 * The angle from one drag is the base for the next.
 */
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cWindow.h"
#include "engine/gui/GuiManagerTestSupport.h"
#include "game/framework/sceneobjects/CSOGuide.h"
#include "game/state/mathUtils.h"
#include "platform/os/Mouse.h"

#include <cmath>
#include <numbers>

using namespace guimgr;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Handed to the guide's constructor as the events it posts. They differ so that CountEvents can
// tell a drag's start, end and change apart.
constexpr int kStart = 801;
constexpr int kEnd = 802;
constexpr int kChange = 803;

// A sprite turned about its centre; the pointer is moved to points around the pivot.
class GuideTest : public GuiManagerGfxTest {
protected:
    void SetUp() override
    {
        GuiManagerGfxTest::SetUp();
        Gui().AddGroup(1);
        Gui().ShowGroup(1);
        m_sprite = Gui().AddWindow(1);
        m_sprite->Init(0, 5, nullptr, {-0.1f, 0.1f}, {0.2f, 0.2f});
        m_sprite->SetEnabled(true);
        // PointerAt offsets from this same pixel, so the two must change together or the drags no
        // longer circle the pivot.
        m_pivot = pixelToWorld(512, 384);
        m_guide = std::make_unique<CSOGuide>(m_sprite, m_pivot.x, m_pivot.y, kStart, kEnd, kChange);
        m_guide->Start();
        OnEvent() = [this](int id, void* data, int param) { m_guide->OnEvent(id, data, param); };
    }
    void TearDown() override
    {
        // The handler and the cursor source are cleared before the base teardown, since the
        // handler captures this fixture and reaches the guide through it.
        OnEvent() = nullptr;
        plat::SetCursorPosSource(nullptr);
        GuiManagerGfxTest::TearDown();
    }
    // The pointer 100 pixels from the pivot in a screen direction (pixels, y down).
    void PointerAt(int dx, int dy)
    {
        plat::SetCursorPosSource([dx, dy] { return plat::ScreenPoint{512 + dx, 384 + dy}; });
    }
    void Drag(int fromDx, int fromDy, int toDx, int toDy)
    {
        // The pointer must be in place before the press, because the turn is measured from where
        // the drag began. Update then reads the new position, and the release ends the drag.
        PointerAt(fromDx, fromDy);
        cEventQueue::Instance().Post(CSOGuide::kPressEvent, m_sprite, 5);
        ASSERT_TRUE(m_guide->IsDragging());
        PointerAt(toDx, toDy);
        m_guide->Update();
        cEventQueue::Instance().Post(EVT_MOUSE_LEFT_UP, nullptr, -1);
    }

    cWindow* m_sprite = nullptr;
    Vec2 m_pivot{};
    std::unique_ptr<CSOGuide> m_guide;
};

TEST_F(GuideTest, StartSetsTheSpritesEvents)
{
    EXPECT_EQ(m_sprite->GetState().pressEvent, CSOGuide::kPressEvent);
    EXPECT_EQ(m_sprite->GetState().dragOverEvent, EVT_CURSOR_FINGER);
    EXPECT_EQ(m_sprite->GetState().hoverEvent, EVT_CURSOR_HAND);
}

TEST_F(GuideTest, AQuarterTurnClockwiseIsKeptAsTheBaseAndTheNextDragContinuesFromIt)
{
    // From right of the pivot to below it: clockwise on screen, -pi/2 in world angles.
    Drag(100, 0, 0, 100);
    EXPECT_FALSE(m_guide->IsDragging());
    EXPECT_NEAR(m_guide->GetBaseAngle(), -kPi / 2, 1e-4f);
    EXPECT_NEAR(m_sprite->GetRotation(), -kPi / 2, 1e-4f);
    EXPECT_EQ(CountEvents(kStart), 1);
    EXPECT_EQ(CountEvents(kEnd), 1);
    EXPECT_EQ(CountEvents(kChange), 1);
    // The change is positive for this clockwise turn, while the base angle and the rotation are
    // negative.
    EXPECT_NEAR(m_guide->GetChange(), kPi / 2, 1e-4f);

    Drag(0, 100, -100, 0); // another quarter clockwise
    // Half a turn from the start, whichever way atan2 wraps.
    EXPECT_NEAR(WrapTurn(m_guide->GetBaseAngle()), kPi, 1e-3f);
    EXPECT_NEAR(WrapTurn(m_sprite->GetRotation()), kPi, 1e-3f);
}

TEST_F(GuideTest, ADisabledSpriteIgnoresPressAndARestingPointerPostsNoChange)
{
    m_sprite->SetEnabled(false);
    PointerAt(100, 0);
    cEventQueue::Instance().Post(CSOGuide::kPressEvent, m_sprite, 5);
    EXPECT_FALSE(m_guide->IsDragging());

    m_sprite->SetEnabled(true);
    // The pointer has not moved since it was placed, so the enabled sprite takes the press but
    // Update finds no turn to report.
    cEventQueue::Instance().Post(CSOGuide::kPressEvent, m_sprite, 5);
    m_guide->Update();
    EXPECT_EQ(CountEvents(kChange), 0);
}

} // namespace
