/*
 * Drives a scroller over one textured window and checks, after each call, both the window's
 * rectangle and its corner UVs, since a crop must move the two together for the picture to stay
 * unstretched. The fixture gives each test a fresh window of known place and size. Every scroller
 * is then built on that window at full size, because crops are measured from the rectangle it had
 * at that moment.
 */
#include "engine/gui/GuiManagerTestSupport.h"

#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/scenekit/cUVScroller.h"

using namespace guimgr;

namespace {

constexpr float kNear = 1e-5f;
constexpr float W = 0.4f;
constexpr float H = 0.2f;
constexpr float X0 = -0.1f;
constexpr float Y0 = 0.3f;

class cUVScrollerTest : public GuiManagerGfxTest {
protected:
    void SetUp() override
    {
        GuiManagerGfxTest::SetUp();
        Gui().AddGroup(1);
        m_window = Gui().AddWindow(1);
        m_window->Init(1, 1, &GetNullTexture(), {X0, Y0}, {W, H});
    }

    void ExpectRect(float left, float top, float width, float height)
    {
        EXPECT_NEAR(m_window->GetPosition()->x, left, kNear);
        EXPECT_NEAR(m_window->GetPosition()->y, top, kNear);
        EXPECT_NEAR(m_window->GetSize()->x, width, kNear);
        EXPECT_NEAR(m_window->GetSize()->y, height, kNear);
    }

    // Corner 1 is top left, 0 bottom left, 3 top right and 2 bottom right; v runs from 0 at the
    // top to 1 at the bottom.
    void ExpectUV(int corner, float u, float v)
    {
        SCOPED_TRACE(corner);
        EXPECT_NEAR(m_window->GetCornerUV(corner)->x, u, kNear);
        EXPECT_NEAR(m_window->GetCornerUV(corner)->y, v, kNear);
    }

    cWindow* m_window = nullptr;
};

TEST_F(cUVScrollerTest, ShowRightPartRevealsFromTheRightEdge)
{
    cUVScroller scroller(m_window);
    m_window->SetVisible(false);
    scroller.ShowRightPart(W);
    ExpectRect(X0, Y0, W, H);
    ExpectUV(1, 0.0f, 0.0f);
    ExpectUV(0, 0.0f, 1.0f);
    EXPECT_TRUE(m_window->IsVisible());
    // The left edge moves to X0 + 0.4 - 0.1 = 0.2 and its u becomes 1 - 0.1 / 0.4 = 0.75, so the
    // right edge stays put.
    scroller.ShowRightPart(0.1f);
    ExpectRect(X0 + W - 0.1f, Y0, 0.1f, H);
    ExpectUV(1, 0.75f, 0.0f);
    scroller.ShowRightPart(0.0f);
    ExpectRect(X0 + W, Y0, 0.0f, H);
}

TEST_F(cUVScrollerTest, CropTopMovesTheTopEdgeDownToTheBottom)
{
    cUVScroller scroller(m_window);
    // Each value is the whole crop so far, not an addition: 0.12 after 0.05 leaves a height of
    // 0.08. World y grows upward, so the top edge goes down by subtracting.
    for (float x : {0.0f, 0.05f, 0.12f, H}) {
        scroller.CropTop(x);
        SCOPED_TRACE(x);
        ExpectRect(X0, Y0 - x, W, H - x);
        ExpectUV(1, 0.0f, x / H);
        ExpectUV(3, 1.0f, x / H);
    }
    // The same value again changes nothing.
    scroller.CropTop(H);
    ExpectRect(X0, Y0 - H, W, 0.0f);
}

TEST_F(cUVScrollerTest, TheCropFamiliesFollowTheirOwnLastValues)
{
    cUVScroller scroller(m_window);
    scroller.CropRightKeepV(0.1f);
    ExpectRect(X0, Y0, W - 0.1f, H);
    ExpectUV(3, 0.75f, 0.0f);
    ExpectUV(2, 0.75f, 1.0f);
    scroller.CropBottomBy(0.05f);
    ExpectRect(X0, Y0, W - 0.1f, H - 0.05f);
    ExpectUV(0, 0.0f, 0.75f);
    ExpectUV(2, 0.75f, 0.75f); // u kept
    scroller.CropLeftBy(0.1f);
    ExpectRect(X0 + 0.1f, Y0, W - 0.2f, H - 0.05f);
    ExpectUV(1, 0.25f, 0.0f);
    // The last right crop was 0.1, so only 0.05 more comes off: the width goes from 0.2 to 0.15,
    // and the left crop made in between is kept.
    scroller.CropRightKeepV(0.15f); // by the change since its own last value
    EXPECT_NEAR(m_window->GetSize()->x, W - 0.25f, kNear);

    // The full rectangle has to be back before the next scroller is built, as that one takes its
    // starting edges from it.
    m_window->SetSize({W, H});
    m_window->SetPosition({X0, Y0});
    cUVScroller left(m_window);
    left.CropLeft(0.1f);
    left.CropLeft(0.1f);
    ExpectRect(X0 + 0.1f, Y0, W - 0.1f, H);
    left.ShowBottomPart(0.05f); // placed from the built left edge
    ExpectRect(X0, Y0 - (H - 0.05f), W - 0.1f, 0.05f);
    ExpectUV(1, 0.0f, 0.75f);
}

} // namespace
