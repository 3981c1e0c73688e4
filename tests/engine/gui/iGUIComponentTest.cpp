/*
 * Checks through cWindow how a GUI component keeps its state and turns it into a draw record and a
 * hit test. Setters write the state, Render queues the window's own record in the batch, and
 * IsMouseOver answers from the same position, offset, rotation and hit area. The tests therefore
 * compare what was queued or drawn with what is hit. Rotation depends on the graphics instance,
 * and tween objects come from hooks that are shared by the components and must be reset after use.
 */
#include "Engine/dev/gfx/cSpriteQuad.h"
#include "Engine/dev/gui/cWindow.h"
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// A quarter turn swaps width and height, so a long flat window ends up upright and is easy to tell
// from an unturned one.
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

// Reaches the stored state, to put hit areas together that the operations never combine.
class StateProbe : public iGUIComponent {
public:
    // The reference gives direct write access and so passes by the setters, each of which would
    // switch the competing hit areas off.
    sGUIComponentState& State() { return m_base; }
};

// The test's own windows die before these members do, so a window is destroyed while the GUI scope
// still exists. The log capture is built after the scope and goes before it.
class ComponentTest : public ::testing::Test {
protected:
    GuiScope m_gui;
    ErrorLogCapture m_log;
};

TEST_F(ComponentTest, NewComponentHasItsDefaultsAndQueuesThePlainRecord)
{
    cWindow w;
    EXPECT_FLOAT_EQ(w.GetPosition()->x, 0.0f);
    EXPECT_FLOAT_EQ(w.GetPosition()->y, 0.0f);
    EXPECT_FLOAT_EQ(w.GetSize()->x, 0.1f);
    EXPECT_FLOAT_EQ(w.GetSize()->y, 0.1f);
    EXPECT_TRUE(w.IsVisible());
    EXPECT_TRUE(w.IsEnabled());
    EXPECT_EQ(w.GetId(), 1);
    EXPECT_EQ(w.GetLayer(), 1);
    EXPECT_EQ(w.GetEventTag(), -1);
    EXPECT_FLOAT_EQ(w.GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(w.GetColour().x, 1.0f);
    EXPECT_FLOAT_EQ(w.GetColour().y, 1.0f);
    EXPECT_FLOAT_EQ(w.GetColour().z, 1.0f);
    EXPECT_FLOAT_EQ(w.GetRotation(), 0.0f);
    EXPECT_TRUE(w.IsOrbitOnly());
    // An unbound component answers -1 to each of these queries, so -1 cannot serve as a real event
    // number.
    for (int ev : {w.GetHoverEvent(0, 0), w.OnMouseEnter(0, 0), w.OnMouseLeave(0, 0), w.GetClickEvent(0, 0),
                   w.GetDragOverEvent(0, 0), w.GetPressEvent(0, 0), w.GetRightClickEvent(0, 0),
                   w.GetRightHeldEvent(0, 0), w.GetRightPressEvent(0, 0), w.OnChar(L'a'), w.GetKeyEvent(13)})
        EXPECT_EQ(ev, -1);

    w.Render();
    ASSERT_EQ(m_gui.Batch().GetQueuedCount(), 1);
    const cSpriteQuad& q = *m_gui.Batch().GetQueued(0);
    // The queue holds the address of the window's own record, not a copy. A window must therefore
    // stay alive until the queue has been drawn or cleared.
    EXPECT_EQ(&q, &w.GetRecord());
    EXPECT_FLOAT_EQ(q.left, 0.0f);
    EXPECT_FLOAT_EQ(q.top, 0.0f);
    EXPECT_FLOAT_EQ(q.right, 0.1f);
    // The position is the top-left corner and y grows upwards, so the bottom is top minus height:
    // 0.0 - 0.1 = -0.1.
    EXPECT_FLOAT_EQ(q.bottom, -0.1f);
    // Corners run bottom-left, top-left, bottom-right, top-right. The v coordinate grows downwards
    // in the texture, which is why the two bottom corners have v = 1.
    const plat::Vec2 uv[4] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(q.uv[i].x, uv[i].x) << i;
        EXPECT_FLOAT_EQ(q.uv[i].y, uv[i].y) << i;
    }
    EXPECT_EQ(q.colour, 0xFFFFFFFFu);
    EXPECT_EQ(q.layer, 1);
    EXPECT_FLOAT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.ownRotation, nullptr);
    EXPECT_EQ(q.pivotRotation, nullptr);
    EXPECT_EQ(q.texture, nullptr);
}

TEST_F(ComponentTest, RecordCarriesOffsetColourAlphaUVsDepthAndLayer)
{
    cWindow w;
    w.SetPosition({0.25f, 0.5f});
    w.SetSize({0.5f, 0.25f});
    w.SetOffset({0.125f, -0.125f}, false);
    w.SetColour(1.0f, 0.5f, 0.25f);
    w.SetAlpha(0.5f);
    w.SetCornerUV(2, {0.5f, 0.75f});
    w.SetCornerUV(9, {0.25f, 0.125f}); // clamped to corner 3
    w.SetDepth(0.2f);
    w.SetLayer(7);
    w.Render();
    const cSpriteQuad& q = w.GetRecord();
    // The offset is added to the position before the edges are derived: left 0.25 + 0.125 = 0.375,
    // top 0.5 - 0.125 = 0.375, then right 0.375 + 0.5 = 0.875 and bottom 0.375 - 0.25 = 0.125.
    EXPECT_FLOAT_EQ(q.left, 0.375f);
    EXPECT_FLOAT_EQ(q.top, 0.375f);
    EXPECT_FLOAT_EQ(q.right, 0.875f);
    EXPECT_FLOAT_EQ(q.bottom, 0.125f);
    EXPECT_FLOAT_EQ(q.uv[2].x, 0.5f);
    EXPECT_FLOAT_EQ(q.uv[2].y, 0.75f);
    EXPECT_FLOAT_EQ(q.uv[3].x, 0.25f);
    EXPECT_FLOAT_EQ(q.uv[3].y, 0.125f);
    // Channels are packed as alpha, red, green, blue from the top byte down and are cut off, not
    // rounded: 0.5 * 255 = 127.5 gives 7F and 0.25 * 255 = 63.75 gives 3F.
    EXPECT_EQ(q.colour, 0x7FFF7F3Fu) << "alpha 0.5, red 1, green 0.5, blue 0.25";
    EXPECT_FLOAT_EQ(q.z, 0.2f);
    EXPECT_EQ(q.layer, 7);
}

TEST_F(ComponentTest, ColourIsStoredRedBlueGreenAndLargeValuesAreBytes)
{
    cWindow w;
    w.SetColour(1.0f, 0.5f, 0.25f);
    // The raw array has blue and green swapped against GetColour, which returns red, green, blue.
    // Code that reads the array directly has to allow for that.
    EXPECT_FLOAT_EQ(w.GetState().colour[0], 1.0f);
    EXPECT_FLOAT_EQ(w.GetState().colour[1], 0.25f) << "blue is stored second";
    EXPECT_FLOAT_EQ(w.GetState().colour[2], 0.5f);

    w.SetColour(255.0f, 128.0f, 0.0f);
    EXPECT_FLOAT_EQ(w.GetColour().x, 1.0f);
    EXPECT_FLOAT_EQ(w.GetColour().y, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(w.GetColour().z, 0.0f);
    // 51 / 255 = 0.2 arrives in z, so the byte setter takes blue last, like SetColour, whatever
    // the stored order.
    w.SetColourBytes(0, 0, 51);
    EXPECT_FLOAT_EQ(w.GetColour().z, 0.2f);
}

TEST_F(ComponentTest, NothingIsQueuedAtOrBelowTheAlphaThreshold)
{
    struct Case {
        float alpha;
        std::vector<float> multipliers;
        bool queued;
    };
    // What counts is the product of alpha and its multipliers, and it must be greater than 0.001.
    // So 0.5 * 0.002 = 0.001 is just refused, while 0.5 * 0.5 * 0.5 * 0.5 = 0.0625 is queued.
    const Case cases[] = {
        {1.0f, {}, true},
        {0.001f, {}, false},
        {0.0011f, {}, true},
        {0.5f, {0.002f}, false},
        {0.5f, {0.5f, 0.5f, 0.5f}, true},
        {1.0f, {0.0f}, false},
        {-1.0f, {}, false},
    };
    for (const Case& c : cases) {
        cWindow w;
        w.SetAlpha(c.alpha);
        int key = 10;
        for (float m : c.multipliers)
            w.AddAlphaMultiplier(m, key++);
        w.Render();
        EXPECT_EQ(m_gui.Batch().GetQueuedCount(), c.queued ? 1 : 0) << "alpha " << c.alpha;
        // The queue still points at the record inside w, which dies at the end of this pass.
        // Clearing it here also lets the next case count from zero.
        m_gui.Batch().ClearQueue();
    }
}

TEST_F(ComponentTest, AlphaMultipliersAreKeyedAndLimitedToThree)
{
    cWindow w;
    w.SetAlpha(0.5f);
    w.AddAlphaMultiplier(0.5f, 1);
    w.AddAlphaMultiplier(0.5f, 2);
    w.AddAlphaMultiplier(0.5f, 1);
    w.AddAlphaMultiplier(0.1f, 9); // all three taken: ignored
    // Adding under a key already in use takes another slot instead of replacing the value. Key 1
    // therefore holds two slots, 0.5 * 0.5 = 0.25, and key 2 the third. An unknown key answers 1,
    // which changes nothing in a product.
    EXPECT_FLOAT_EQ(w.GetAlphaMultiplier(1), 0.25f);
    EXPECT_FLOAT_EQ(w.GetAlphaMultiplier(2), 0.5f);
    EXPECT_FLOAT_EQ(w.GetAlphaMultiplier(9), 1.0f);
    // Own alpha times the three slots: 0.5 * 0.5 * 0.5 * 0.5 = 0.0625. The refused 0.1 would have
    // shown here.
    EXPECT_FLOAT_EQ(w.GetEffectiveAlpha(), 0.0625f);

    w.RemoveAlphaMultiplier(1); // frees both of its slots
    EXPECT_FLOAT_EQ(w.GetAlphaMultiplier(1), 1.0f);
    w.AddAlphaMultiplier(0.1f, 9);
    w.AddAlphaMultiplier(0.1f, -1); // a free-slot key cannot be taken
    EXPECT_FLOAT_EQ(w.GetAlphaMultiplier(9), 0.1f);
    EXPECT_FLOAT_EQ(w.GetEffectiveAlpha(), 0.5f * 0.5f * 0.1f);
    w.Render();
    // The record carries the effective alpha, not the plain one: 0.5 * 0.5 * 0.1 = 0.025, and
    // 0.025 * 255 = 6.375 is cut to 6.
    EXPECT_EQ(w.GetRecord().colour >> 24, static_cast<uint32_t>(0.025f * 255.0f));
}

TEST_F(ComponentTest, BlendModeChoosesTheSixRenderStates)
{
    // (additive, screen, multiply) -> source and destination blend; later tests win.
    struct Case {
        bool additive, screen, multiply;
        int srcBlend, destBlend;
    };
    // The eight flag combinations are spelled out to fix the precedence: multiply beats screen,
    // and screen beats additive.
    const Case cases[] = {
        {false, false, false, 5, 6}, // normal
        {true, false, false, 5, 2},  // additive
        {false, true, false, 10, 2}, // screen
        {false, false, true, 1, 3},  // multiply
        {true, true, false, 10, 2},  // screen over additive
        {true, false, true, 1, 3},
        {false, true, true, 1, 3},
        {true, true, true, 1, 3},
    };
    for (bool wrap : {false, true}) {
        for (const Case& c : cases) {
            cWindow w;
            // Starting from zeros means that a non-zero state read back below was written by
            // SetBlendMode and is not left over from the window's defaults.
            w.SetRenderStates(0, 0, 0, 0, 0, 0);
            w.SetBlendMode(wrap, c.additive, c.screen, c.multiply);
            const cSpriteQuad& q = w.GetRecord();
            const int got[6] = {q.addressMode, q.srcBlend, q.destBlend, q.colourOp, q.colourArg1, q.colourArg2};
            // The address mode depends on wrap alone and the blend pair on the three flags alone.
            // The last three states are the same in each case.
            const int want[6] = {wrap ? 1 : 3, c.srcBlend, c.destBlend, 4, 2, 0};
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(got[i], want[i]) << "wrap " << wrap << " flags " << c.additive << c.screen << c.multiply
                                           << " state " << i;
        }
    }
}

TEST_F(ComponentTest, BorderPointsOfRectangleAndHitRectangleCount)
{
    cWindow w;
    w.SetPosition({0.25f, 0.5f});
    w.SetSize({0.5f, 0.25f});
    w.SetOffset({0.125f, -0.125f}, false); // covers x 0.375..0.875, y 0.125..0.375
    // Points on the edges count as inside. The coordinates are sums of powers of two, so the
    // comparisons at the border are exact and need no tolerance.
    for (Vec2 p : {Vec2{0.375f, 0.25f}, Vec2{0.875f, 0.25f}, Vec2{0.5f, 0.375f}, Vec2{0.5f, 0.125f},
                   Vec2{0.375f, 0.125f}})
        EXPECT_TRUE(w.IsMouseOver(p.x, p.y)) << p.x << "," << p.y;
    for (Vec2 p : {Vec2{0.37f, 0.25f}, Vec2{0.88f, 0.25f}, Vec2{0.5f, 0.38f}, Vec2{0.5f, 0.12f}})
        EXPECT_FALSE(w.IsMouseOver(p.x, p.y)) << p.x << "," << p.y;

    // A relative hit rectangle is kept less the position and tested with the offset.
    w.SetHitRect({0.25f, 0.5f, 0.5f, 0.25f}, true);
    // The stored rectangle is relative: left 0.25 - 0.25 = 0 and bottom 0.25 - 0.5 = -0.25. With
    // position and offset added back it covers x 0.375..0.625 and y 0.125..0.375.
    EXPECT_FLOAT_EQ(w.GetHitRect()->left, 0.0f);
    EXPECT_FLOAT_EQ(w.GetHitRect()->bottom, -0.25f);
    EXPECT_TRUE(w.IsMouseOver(0.375f, 0.375f));
    EXPECT_TRUE(w.IsMouseOver(0.625f, 0.125f));
    // This point lies within the component's own rectangle, which reaches to x = 0.875. It misses
    // because a hit rectangle replaces that area and does not add to it.
    EXPECT_FALSE(w.IsMouseOver(0.75f, 0.25f));
    w.SetPosition({0.5f, 0.5f}); // it moves with the component
    // Moving the position by 0.25 shifts the hit area to x 0.625..0.875, so the point that missed
    // before is now inside.
    EXPECT_TRUE(w.IsMouseOver(0.75f, 0.25f));

    w.InvertHitTest();
    EXPECT_FALSE(w.IsMouseOver(0.75f, 0.25f));
    EXPECT_TRUE(w.IsMouseOver(-0.5f, -0.5f));
}

TEST_F(ComponentTest, HitRectangleBeatsPolygonAndEachSetterSwitchesTheOthersOff)
{
    // Both areas present: the rectangle decides.
    StateProbe probe;
    // The triangle is the half of the unit square where x + y is at most 1, and the rectangle is
    // the square's upper right quarter. Each probe point below therefore lies in just one of the
    // two areas.
    probe.State().hitPolygon = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
    probe.State().hitRectEnabled = true;
    probe.State().hitRect = {0.5f, 1.0f, 1.0f, 0.5f};
    EXPECT_TRUE(probe.IsMouseOver(0.75f, 0.75f)) << "in the rectangle only";
    EXPECT_FALSE(probe.IsMouseOver(0.125f, 0.125f)) << "in the polygon only";

    cWindow w;
    w.SetSize({1.0f, 1.0f});
    w.SetHitRect({0.5f, 1.0f, 1.0f, 0.5f}, false);
    w.SetHitTriangle({0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, false);
    EXPECT_FALSE(w.IsHitRectEnabled());
    EXPECT_TRUE(w.HasHitPolygon());
    EXPECT_TRUE(w.IsMouseOver(0.125f, 0.125f));
    EXPECT_FALSE(w.IsMouseOver(0.75f, 0.75f));

    w.SetPixelHitTest(true, 0.0f);
    EXPECT_TRUE(w.IsPixelHitTest());
    EXPECT_FALSE(w.HasHitPolygon());
    w.SetHitRect({0.5f, 1.0f, 1.0f, 0.5f}, false);
    EXPECT_FALSE(w.IsPixelHitTest());
    // One point is enough to switch the rectangle off, although it does not enclose an area yet.
    w.AddHitPoint({0.0f, 0.0f}, false);
    EXPECT_FALSE(w.IsHitRectEnabled());
}

TEST_F(ComponentTest, RelativePolygonFollowsThePositionAndCircleStartsToTheRight)
{
    cWindow w;
    w.SetPosition({1.0f, 1.0f});
    w.SetHitQuad({1.0f, 1.0f}, {1.5f, 1.0f}, {1.5f, 0.5f}, {1.0f, 0.5f}, true);
    EXPECT_TRUE(w.IsMouseOver(1.25f, 0.75f));
    w.SetPosition({2.0f, 1.0f});
    // The corners were given on the screen but kept relative to the position. Moving x from 1 to 2
    // carries the quad from 1..1.5 to 2..2.5, and the old point is left outside.
    EXPECT_FALSE(w.IsMouseOver(1.25f, 0.75f));
    EXPECT_TRUE(w.IsMouseOver(2.25f, 0.75f));

    w.SetHitCircle({1.0f, 2.0f}, 0.5f, false);
    const std::vector<Vec2>& poly = w.GetHitPolygon();
    // With 32 points the step is 11.25 degrees, so point 8 stands at 8 * 11.25 = 90 degrees.
    ASSERT_EQ(poly.size(), 32u);
    EXPECT_FLOAT_EQ(poly[0].x, 1.5f);
    EXPECT_FLOAT_EQ(poly[0].y, 2.0f);
    EXPECT_NEAR(poly[8].x, 1.0f, 1e-6);
    EXPECT_FLOAT_EQ(poly[8].y, 2.5f) << "a quarter turn counter-clockwise";
    EXPECT_TRUE(w.IsMouseOver(1.0f, 2.0f));
    // The point is 0.45 away on both axes, about 0.64 from the centre. It is inside the circle's
    // bounding square but beyond the radius of 0.5.
    EXPECT_FALSE(w.IsMouseOver(1.45f, 2.45f));
}

TEST_F(ComponentTest, PixelTestUsesTheTexturesAlphaThroughTheCornerCoordinates)
{
    // Left half opaque, right half clear, bottom-right quarter half transparent.
    cTexture* t = m_gui.MakeTexture(8, 8, [](int x, int y) -> uint32_t {
        if (x < 4)
            return 0xFF00FF00;
        // The top byte is alpha. 0x80 is 128 / 255, about 0.502, which passes a threshold of 0 and
        // fails one of 0.6.
        return y >= 4 ? 0x800000FFu : 0x00000000u;
    });
    cWindow w;
    const Vec2 size = pixelSizeToWorld(8, 8);
    w.Init(1, 1, t, {0.0f, 0.0f}, size);
    // Maps texel coordinates to the screen for a window whose top-left corner is at the origin.
    // Rows grow downwards and y grows upwards, hence the minus sign. The .5 values used below aim
    // at texel centres, away from borders where rounding could choose the neighbour.
    auto at = [&](float tx, float ty) { return Vec2{size.x * tx / 8.0f, -size.y * ty / 8.0f}; };

    w.SetPixelHitTest(true, 0.0f);
    EXPECT_TRUE(w.IsMouseOver(at(1.5f, 1.5f).x, at(1.5f, 1.5f).y));
    EXPECT_FALSE(w.IsMouseOver(at(6.5f, 1.5f).x, at(6.5f, 1.5f).y));
    EXPECT_TRUE(w.IsMouseOver(at(6.5f, 6.5f).x, at(6.5f, 6.5f).y));
    w.SetPixelHitTest(true, 0.6f);
    EXPECT_FALSE(w.IsMouseOver(at(6.5f, 6.5f).x, at(6.5f, 6.5f).y)) << "alpha 0.5 is not above 0.6";
    w.SetPixelHitTest(false, 0.0f);
    EXPECT_TRUE(w.IsMouseOver(at(6.5f, 1.5f).x, at(6.5f, 1.5f).y)) << "the rectangle alone";

    // A window showing only the right half is tested against the texels it shows.
    w.SetSize({size.x / 2.0f, size.y});
    // Moving u of the two left corners to 0.5 shows columns 4 to 7 at half the width. Screen
    // column 1.5 then reads texel 5.5, which is clear in row 1, and column 2.5 reads texel 6.5,
    // which is half transparent in row 6.
    w.SetCornerUV(0, {0.5f, 1.0f});
    w.SetCornerUV(1, {0.5f, 0.0f});
    w.SetPixelHitTest(true, 0.0f);
    EXPECT_FALSE(w.IsMouseOver(at(1.5f, 1.5f).x, at(1.5f, 1.5f).y));
    EXPECT_TRUE(w.IsMouseOver(at(2.5f, 6.5f).x, at(2.5f, 6.5f).y));

    cWindow plain; // no texture: never hit by the pixel test
    plain.SetPixelHitTest(true, 0.0f);
    // The point is the centre of the default 0.1 by 0.1 window, so the plain rectangle would have
    // been hit.
    EXPECT_FALSE(plain.IsMouseOver(0.05f, -0.05f));
}

// The four drawn corners of the last quad the device drew.
std::vector<plat::Vec2> DrawnCorners(plat::RecordingGfxDevice& device)
{
    // There must be at least one recorded draw, as back() on an empty list is undefined. Vertices
    // 3 and 4 repeat corners 2 and 1, which is why corner 3 is taken from index 5.
    const std::vector<plat::Vertex>& v = device.Draws().back().vertices;
    // Triangle-list order 0, 1, 2, 2, 1, 3.
    return {{v[0].x, v[0].y}, {v[1].x, v[1].y}, {v[2].x, v[2].y}, {v[5].x, v[5].y}};
}

TEST_F(ComponentTest, ComponentTurnedByNinetyDegreesIsHitWhereItIsDrawn)
{
    for (bool aboutPivot : {false, true}) {
        cWindow w;
        w.SetPosition({-0.1f, 0.1f});
        w.SetSize({0.4f, 0.1f});
        w.SetOffset({0.02f, 0.01f}, false);
        if (aboutPivot)
            w.SetRotationAboutPivot(kHalfPi, {-0.2f, 0.2f});
        else
            w.SetRotation(kHalfPi);
        EXPECT_FLOAT_EQ(w.GetRotation(), kHalfPi);
        // Drops the draws of the earlier pass, so that the emptiness check and the last draw both
        // refer to this window.
        m_gui.Device().ClearRecord();
        w.Render();
        m_gui.DrawQueued();
        ASSERT_FALSE(m_gui.Device().Draws().empty());
        const std::vector<plat::Vec2> corners = DrawnCorners(m_gui.Device());
        plat::Vec2 c{0, 0};
        float minY = 10, maxY = -10;
        for (const plat::Vec2& p : corners) {
            // The mean of the four drawn corners is the centre of the quad. The test thus takes
            // its reference from the drawing and does not repeat the rotation maths.
            c = c + p * 0.25f;
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        EXPECT_NEAR(maxY - minY, 0.4f, 1e-5) << "drawn upright";
        for (const plat::Vec2& p : corners) {
            // Shrinking and stretching each corner by 5 percent about the centre gives points just
            // inside and just outside it, with enough room for float error.
            const plat::Vec2 inside = c + (p - c) * 0.95f;
            const plat::Vec2 outside = c + (p - c) * 1.05f;
            EXPECT_TRUE(w.IsMouseOver(inside.x, inside.y)) << "pivot " << aboutPivot;
            EXPECT_FALSE(w.IsMouseOver(outside.x, outside.y)) << "pivot " << aboutPivot;
        }
        // Along the drawn long side, far from the unrotated rectangle.
        const plat::Vec2 far = c + plat::Vec2{0.0f, 0.15f};
        // 0.15 above the centre is beyond the unturned half height of 0.05 but within the turned
        // one of 0.2.
        EXPECT_TRUE(w.IsMouseOver(far.x, far.y));
    }
}

TEST_F(ComponentTest, TinyRotationClearsTheRotationAndForgetsThePivot)
{
    cWindow w;
    w.SetRotationAboutPivot(0.5f, {1.0f, 1.0f});
    EXPECT_TRUE(w.IsRotated());
    EXPECT_TRUE(w.GetState().hasPivot);
    // An angle this small counts as no rotation. The stored angle becomes exactly 0 and the pivot
    // is dropped with it, so the record gets no rotation pointer.
    w.SetRotation(0.000005f);
    EXPECT_FALSE(w.IsRotated());
    EXPECT_FALSE(w.GetState().hasPivot);
    EXPECT_FLOAT_EQ(w.GetRotation(), 0.0f);
    w.Render();
    EXPECT_EQ(w.GetRecord().ownRotation, nullptr);
}

TEST_F(ComponentTest, RotationNeedsTheCamera)
{
    // Without the graphics instance there is no camera to work with, and SetRotation then leaves
    // the component unturned.
    cDirect3D9Graphics::DestroyInstance();
    cWindow w;
    w.SetRotation(1.0f);
    EXPECT_FALSE(w.IsRotated());
}

TEST_F(ComponentTest, ThreeDRotationIsHandedToTheRecord)
{
    cWindow w;
    w.SetRotationX(0.5f, {0.1f, 0.2f, 0.3f});
    w.SetRotationY(0.25f, {0.1f, 0.2f, 0.3f});
    EXPECT_FLOAT_EQ(w.GetAngles3D().x, 0.5f);
    EXPECT_FLOAT_EQ(w.GetAngles3D().y, 0.25f);
    // Y stands to the left of X although X was set first. Matrix products do not commute, so
    // swapping them would give a different orientation.
    const plat::Matrix want = plat::MatrixRotationY(0.25f) * plat::MatrixRotationX(0.5f);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(w.GetTransform3D().m[r][c], want.m[r][c], 1e-6);
    w.SetOrbitOnly(false);
    w.Render();
    const cSpriteQuad& q = w.GetRecord();
    ASSERT_NE(q.pivotRotation, nullptr);
    // The record points at the component's own matrix, so it stays valid no longer than the
    // component does.
    EXPECT_EQ(q.pivotRotation, &w.GetTransform3D());
    ASSERT_NE(q.pivot, nullptr);
    EXPECT_FLOAT_EQ(q.pivot->z, 0.3f);
    EXPECT_FALSE(q.orbitOnly);
}

TEST_F(ComponentTest, OffsetWithMoveShiftsTheComponentButNotTheOffset)
{
    cWindow w;
    w.SetPosition({0.5f, 0.5f});
    w.SetOffset({0.25f, 0.25f}, false);
    w.SetRotationAboutPivot(0.5f, {1.0f, 1.0f});
    w.SetHitRect({0.5f, 0.5f, 1.0f, 0.0f}, false);
    // With true the value is a shift applied to position, pivot and absolute hit rectangle: x 0.5
    // + 0.125 = 0.625, y 0.5 - 0.25 = 0.25, and the pivot goes to 1.125, 0.75.
    w.SetOffset({0.125f, -0.25f}, true);
    EXPECT_FLOAT_EQ(w.GetPosition()->x, 0.625f);
    EXPECT_FLOAT_EQ(w.GetPosition()->y, 0.25f);
    EXPECT_FLOAT_EQ(w.GetOffset()->x, 0.25f);
    EXPECT_FLOAT_EQ(w.GetOffset()->y, 0.25f);
    EXPECT_FLOAT_EQ(w.GetState().pivot.x, 1.125f);
    EXPECT_FLOAT_EQ(w.GetState().pivot.y, 0.75f);
    EXPECT_FLOAT_EQ(w.GetHitRect()->left, 0.625f);
    EXPECT_FLOAT_EQ(w.GetHitRect()->bottom, -0.25f);

    // A relative hit rectangle already moves with the position: it lands where the component went.
    cWindow r;
    r.SetHitRect({0.0f, 0.0f, 0.5f, -0.5f}, true);
    r.SetOffset({1.0f, 0.0f}, true);
    EXPECT_TRUE(r.IsMouseOver(1.25f, -0.25f));
    // Shifting the stored relative rectangle as well would count the move twice and put it at x
    // 2..2.5, where this point lies.
    EXPECT_FALSE(r.IsMouseOver(2.25f, -0.25f));
}

TEST_F(ComponentTest, SaveAndRestoreCarryTheWholeStateButNotTheOwnerLinks)
{
    cWindow w;
    w.RestoreState(); // nothing saved: nothing changes
    EXPECT_FLOAT_EQ(w.GetSize()->x, 0.1f);

    w.SetPosition({0.5f, 0.25f});
    w.BindKeyEvent(27, 1000);
    w.BindKeyEvent(27, 2000); // the first binding stays
    w.AddHitPoint({0.0f, 0.0f}, false);
    w.SetBlendMode(false, true, false, false);
    w.SaveState();

    w.SetPosition({0.0f, 0.0f});
    w.RemoveKeyEvent(27);
    w.BindKeyEvent(13, 3000);
    w.ClearHitPolygon();
    w.SetAlpha(0.25f);
    w.SetBlendMode(false, false, false, false);
    w.RestoreState();
    EXPECT_FLOAT_EQ(w.GetPosition()->x, 0.5f);
    // Restoring replaces the key bindings and does not merge them: the removed key 27 is back and
    // the later key 13 is gone.
    EXPECT_EQ(w.GetKeyEvent(27), 1000);
    EXPECT_EQ(w.GetKeyEvent(13), -1);
    EXPECT_TRUE(w.HasHitPolygon());
    EXPECT_FLOAT_EQ(w.GetAlpha(), 1.0f);
    EXPECT_EQ(w.GetRecord().destBlend, 2) << "a window saves its draw record too";

    cWindow copy;
    copy.CopyFrom(w);
    EXPECT_EQ(copy.GetKeyEvent(27), 1000);
    EXPECT_FLOAT_EQ(copy.GetPosition()->y, 0.25f);
}

TEST_F(ComponentTest, CastsAnswerTheirOwnKindOnly)
{
    cWindow w;
    EXPECT_EQ(w.AsWindow(), &w);
    EXPECT_EQ(w.AsButton(), nullptr);
    EXPECT_EQ(w.AsText(), nullptr);
    // The two casts to a foreign kind log one error each, and the matching AsWindow logs none.
    EXPECT_EQ(m_log.ErrorsFrom("iGUIComponent"), 2);
    EXPECT_NE(m_log.Text().find("on line:413"), std::string::npos);
    EXPECT_EQ(w.GetGroup(), nullptr);
    EXPECT_NE(m_log.Text().find("on line:1278"), std::string::npos);
}

TEST_F(ComponentTest, UserFlagsAndCentreHelpers)
{
    cWindow w;
    // Flag numbers wrap at 32: 33 becomes bit 1, which gives the value 2.
    w.SetUserFlag(33, true);
    EXPECT_TRUE(w.GetUserFlag(1));
    EXPECT_EQ(w.GetUserFlags(), 2);
    w.SetSize({0.5f, 0.25f});
    w.SetCentre({1.0f, 1.0f});
    // The position is the top-left corner, so it lies half a width left of the centre and half a
    // height above it: 1 - 0.25 = 0.75 and 1 + 0.125 = 1.125.
    EXPECT_FLOAT_EQ(w.GetPosition()->x, 0.75f);
    EXPECT_FLOAT_EQ(w.GetPosition()->y, 1.125f);
    w.SetSizeKeepCentre({1.0f, 1.0f});
    EXPECT_FLOAT_EQ(w.GetCentre().x, 1.0f);
    EXPECT_FLOAT_EQ(w.GetCentre().y, 1.0f);
    w.SetBottomCentre({0.0f, 0.0f});
    EXPECT_FLOAT_EQ(w.GetPosition()->x, -0.5f);
    EXPECT_FLOAT_EQ(w.GetPosition()->y, 1.0f);
}

} // namespace

namespace {

// Stand-ins for the GUI manager's tween hooks: they count what a component asks of them.
int g_created = 0;
cGUITransform* g_detached = nullptr;
// Just an address to hand out and compare. No cGUITransform lives here, so the pointer must not be
// dereferenced.
alignas(8) char g_fakeTransform[8];

cGUITransform* FakeCreate(iGUIComponent*)
{
    ++g_created;
    return reinterpret_cast<cGUITransform*>(g_fakeTransform);
}

void FakeDetach(cGUITransform* transform)
{
    g_detached = transform;
}

TEST(ComponentTransformHook, TweenObjectIsMadeOnceAndLetGoWhenTheComponentDies)
{
    {
        cWindow none;
        EXPECT_EQ(none.GetTransform(), nullptr) << "no manager, no tween object";
    }
    // The hooks are static and so outlast this test. They are set back to empty at the end, or
    // windows of later tests would call these fakes.
    iGUIComponent::SetTransformHooks({&FakeCreate, &FakeDetach});
    {
        cWindow w;
        // Asking with GetTransformIfMade does not create anything. The first GetTransform calls
        // the create hook, and later calls return the same pointer.
        EXPECT_EQ(w.GetTransformIfMade(), nullptr);
        cGUITransform* t = w.GetTransform();
        EXPECT_NE(t, nullptr);
        EXPECT_EQ(w.GetTransform(), t);
        EXPECT_EQ(g_created, 1);
        EXPECT_EQ(g_detached, nullptr);
    }
    // The inner block ends the window's life before this check, because the detach hook is called
    // on destruction.
    EXPECT_EQ(g_detached, reinterpret_cast<cGUITransform*>(g_fakeTransform));
    iGUIComponent::SetTransformHooks({});
}

} // namespace
