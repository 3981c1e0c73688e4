/*
 * Checks windows, buttons, checkboxes and hotlinks by the sprite record they put in the batch,
 * without sending anything to the device. Solid makes one-colour textures that tests tell apart by
 * pointer, and Drawn takes the queued texture and empties the queue for the next frame. A button's
 * look lasts one frame: an input handler sets it, the next Render shows it and resets it, so the
 * tests call handler, Render and Drawn in that order.
 */
#include "Engine/dev/gfx/cSpriteQuad.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cCheckbox.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

namespace {

class WindowFamilyTest : public ::testing::Test {
protected:
    cTexture* Solid(uint32_t argb)
    {
        return m_gui.MakeTexture(4, 4, [argb](int, int) { return argb; });
    }
    // The texture of the record the component queued this frame, or null when none was queued.
    const cTexture* Drawn()
    {
        // The texture is read before the queue is cleared, and clearing it means the next call
        // sees only what was rendered since.
        const cTexture* t = m_gui.Batch().GetQueuedCount() > 0 ? m_gui.Batch().GetQueued(0)->texture : nullptr;
        m_gui.Batch().ClearQueue();
        return t;
    }

    GuiScope m_gui;
    ErrorLogCapture m_log;
};

TEST_F(WindowFamilyTest, WindowTextureChoosesTheColourOperation)
{
    cTexture* picture = Solid(0xFFFFFFFF);
    cWindow w;
    w.Init(4, 12, picture, {0.25f, 0.5f}, {0.5f, 0.25f});
    EXPECT_EQ(w.GetId(), 12);
    EXPECT_EQ(w.GetLayer(), 4);
    EXPECT_EQ(w.GetTexture(), picture);
    EXPECT_EQ(w.GetRecord().colourOp, 4);
    EXPECT_EQ(w.GetRecord().colourArg1, 2);
    EXPECT_EQ(w.GetRecord().colourArg2, 0);
    w.SetTexture(&GetNullTexture());
    EXPECT_EQ(w.GetRecord().colourOp, 3) << "no picture: the diffuse colour alone";
    // The point lies inside the window, yet without a picture there is no pixel to hit.
    EXPECT_FALSE(w.HitTestPixel(0.5f, 0.4f));
    w.SetFilter(2);
    EXPECT_EQ(w.GetRecord().filter, 2);
}

TEST_F(WindowFamilyTest, ButtonHoverAndPressedLastOneFrame)
{
    cTexture* normal = Solid(0xFF000001);
    cTexture* hover = Solid(0xFF000002);
    cTexture* pressed = Solid(0xFF000003);
    cButton b;
    b.Init(3, 5, normal, hover, pressed, {0.0f, 0.0f}, {0.25f, 0.25f});
    b.SetHoverEvent(1100);
    b.SetDragOverEvent(1101);

    EXPECT_EQ(b.GetHoverEvent(0.1f, -0.1f), 1100);
    b.Render();
    EXPECT_EQ(Drawn(), hover);
    b.Render(); // the group did not ask this frame
    EXPECT_EQ(Drawn(), normal);

    EXPECT_EQ(b.GetDragOverEvent(0.1f, -0.1f), 1101);
    b.Render();
    EXPECT_EQ(Drawn(), pressed);
    // Render itself puts the state back to normal, after the pressed texture has gone into the
    // record.
    EXPECT_EQ(b.GetButtonState(), cButton::kNormal);

    b.GetClickEvent(0.1f, -0.1f); // the release frame looks hovered
    b.Render();
    EXPECT_EQ(Drawn(), hover);

    // Too faint to draw: nothing queued, and still back to normal.
    b.SetAlpha(0.0f);
    b.GetHoverEvent(0.1f, -0.1f);
    b.Render();
    EXPECT_EQ(Drawn(), nullptr);
    EXPECT_EQ(b.GetButtonState(), cButton::kNormal);
}

TEST_F(WindowFamilyTest, ButtonDrawsWithoutDepthOrThreeDTransform)
{
    cButton b;
    b.Init(3, 5, Solid(0xFFFFFFFF), nullptr, nullptr, {0.0f, 0.0f}, {0.25f, 0.25f});
    // A button accepts a depth and an X rotation, but its record must still carry z = 0 and no
    // pivot.
    b.SetDepth(0.5f);
    b.SetRotationX(0.5f, {0.0f, 0.0f, 0.0f});
    b.Render();
    EXPECT_FLOAT_EQ(b.GetRecord().z, 0.0f);
    EXPECT_EQ(b.GetRecord().pivotRotation, nullptr);
    EXPECT_EQ(b.GetRecord().layer, 3);
    EXPECT_EQ(b.GetRecord().colourOp, 4);
    b.SetTextures(nullptr, nullptr, nullptr);
    m_gui.Batch().ClearQueue();
    b.Render();
    EXPECT_EQ(b.GetRecord().colourOp, 3);
}

TEST_F(WindowFamilyTest, PixelTestedButtonUsesTheNormalTextureWhateverItShows)
{
    cTexture* opaque = Solid(0xFFFFFFFF);
    cTexture* clear = Solid(0x00000000);
    cButton b;
    b.Init(1, 1, opaque, clear, clear, {0.0f, 0.0f}, {0.25f, 0.25f});
    b.SetPixelHitTest(true, 0.0f);
    // The button now shows its clear hover texture. Testing that one would lose the pointer,
    // return the button to normal and find the pointer again, so it would flicker.
    b.GetHoverEvent(0.1f, -0.1f);
    EXPECT_TRUE(b.IsMouseOver(0.1f, -0.1f));
    b.SetTextures(clear, opaque, opaque);
    EXPECT_FALSE(b.IsMouseOver(0.1f, -0.1f));
}

TEST_F(WindowFamilyTest, ButtonRestoresTheTexturesOfItsFirstSave)
{
    cTexture* a = Solid(0xFF000001);
    cTexture* b2 = Solid(0xFF000002);
    cButton b;
    b.Init(1, 1, a, a, a, {0.0f, 0.0f}, {0.25f, 0.25f});
    b.SaveState();
    b.SetTextures(b2, b2, b2);
    b.SetPosition({1.0f, 1.0f});
    // The second save replaces the saved position with 1.0 but leaves the saved textures alone, so
    // the restore mixes the two saves.
    b.SaveState(); // the textures of the first save stay
    b.SetPosition({2.0f, 2.0f});
    b.RestoreState();
    EXPECT_FLOAT_EQ(b.GetPosition()->x, 1.0f);
    b.Render();
    EXPECT_EQ(Drawn(), a);
}

TEST_F(WindowFamilyTest, CheckboxTogglesOnEveryReleaseEvenWithoutAnEventId)
{
    cTexture* on = Solid(0xFF00FF00);
    cTexture* off = Solid(0xFFFF0000);
    cCheckbox c;
    c.Init(2, 9, on, off, {0.0f, 0.0f}, {0.25f, 0.25f});
    EXPECT_FALSE(c.IsChecked());
    c.Render();
    EXPECT_EQ(Drawn(), off);

    // With no event id set the handler returns -1, but the toggle still happens.
    EXPECT_EQ(c.GetClickEvent(0.1f, -0.1f), -1);
    EXPECT_TRUE(c.IsChecked());
    c.Render();
    EXPECT_EQ(Drawn(), on);
    c.SetClickEvent(1200);
    EXPECT_EQ(c.GetClickEvent(0.1f, -0.1f), 1200);
    EXPECT_FALSE(c.IsChecked());
    // Other inputs leave it alone.
    c.GetHoverEvent(0.1f, -0.1f);
    c.GetDragOverEvent(0.1f, -0.1f);
    EXPECT_FALSE(c.IsChecked());

    c.SetChecked(true);
    c.SaveState();
    c.SetChecked(false);
    // The flag is false at this second save, so getting true back shows that the first save won.
    c.SaveState(); // only the first save keeps the flag
    c.RestoreState();
    EXPECT_TRUE(c.IsChecked());
}

TEST_F(WindowFamilyTest, HotlinkIsAClickAreaUntilShownThenTakesItsHitRectangle)
{
    cHotlink h;
    h.Init(1, 40, {0.0f, 0.0f}, {0.5f, 0.5f});
    EXPECT_EQ(h.GetTexture(), &GetNullTexture());
    EXPECT_FLOAT_EQ(h.GetAlpha(), 0.5f);
    const Vec3 colour = h.GetColour();
    for (float channel : {colour.x, colour.y, colour.z}) {
        EXPECT_GE(channel, 0.0f);
        EXPECT_LT(channel, 1.0f);
    }
    // The rectangle reaches outside the link's own square, so the tests below can tell which of
    // the two is used: (0.1, -0.1) is in the square but not in the rectangle.
    h.SetHitRect({0.25f, -0.25f, 0.75f, -0.5f}, false);

    h.Render();
    EXPECT_EQ(m_gui.Batch().GetQueuedCount(), 0) << "not shown";
    EXPECT_TRUE(h.IsMouseOver(0.5f, -0.3f)) << "but hit-tested";
    EXPECT_FALSE(h.IsMouseOver(0.1f, -0.1f));

    h.SetShow(true);
    h.Render();
    ASSERT_EQ(m_gui.Batch().GetQueuedCount(), 1);
    const cSpriteQuad& q = h.GetRecord();
    EXPECT_FLOAT_EQ(q.left, 0.25f);
    EXPECT_FLOAT_EQ(q.top, -0.25f);
    EXPECT_FLOAT_EQ(q.right, 0.75f);
    EXPECT_FLOAT_EQ(q.bottom, -0.5f);
    // Alpha 0.5 x 255 = 127.5 is cut down to 127, not rounded up.
    EXPECT_EQ(q.colour >> 24, 127u);
    EXPECT_EQ(q.colourOp, 3);

    // A relative hit rectangle keeps its place on the screen when the link takes its shape.
    cHotlink r;
    r.Init(1, 41, {1.0f, 1.0f}, {0.5f, 0.5f});
    r.SetHitRect({1.25f, 0.75f, 1.5f, 0.5f}, true);
    r.SetShow(true);
    // Several frames show that the shape does not drift. The rectangle starts 0.25 right of the
    // link's position; adding that again after the link has moved to 1.25 would give 1.5.
    for (int frame = 0; frame < 3; ++frame)
        r.Render();
    EXPECT_FLOAT_EQ(r.GetRecord().left, 1.25f);
    EXPECT_FLOAT_EQ(r.GetRecord().top, 0.75f);
    EXPECT_TRUE(r.IsMouseOver(1.375f, 0.625f));
    EXPECT_FALSE(r.IsMouseOver(1.125f, 0.875f));
}

TEST_F(WindowFamilyTest, HotlinkSavesAsAWindow)
{
    cHotlink h;
    h.Init(1, 40, {0.0f, 0.0f}, {0.5f, 0.5f});
    h.SaveState();
    ASSERT_NE(h.GetBackup(), nullptr);
    // The backup answers AsWindow with itself, so the saved state can be handled as a plain
    // window.
    EXPECT_EQ(h.GetBackup()->AsWindow(), h.GetBackup());
    EXPECT_EQ(h.AsHotlink(), &h);
}

} // namespace
