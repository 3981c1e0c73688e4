/*
 * Draws text components through a recording graphics device and checks the position, size and
 * colour of the glyph quads that arrive there. The fixture supplies one font and a standard text
 * box; DrawFrame renders a text into the batch, lets the batch call back into the text, and
 * reduces each recorded font draw to a bounding box and a colour. Tests rely on draw order:
 * outline copies come first, then the shadow, then the text itself. Queueing, text editing and
 * save and restore are checked on the component directly.
 */
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cSpriteQuad.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <vector>

namespace {

// Starts inside out, so the first vertex sets all four sides: a vertex at x = 100 makes both left
// and right 100. Until then Width and Height are negative.
struct Box {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    float CentreX() const { return (left + right) / 2; }
    float CentreY() const { return (top + bottom) / 2; }
};

// One font draw as the device saw it: its glyph quads' extent (game-area pixels) and colour.
struct FontDraw {
    Box box;
    uint32_t colour = 0;
};

class TextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_font = resourceManager::Instance().CreateFont();
        m_font->Create(11112222, 20, L"Arial", false);
        // A fatal failure in SetUp makes gtest skip the test body, so no test measures or draws
        // with a font that has no face.
        ASSERT_TRUE(m_font->HasFace()) << "a sans font (fonts-liberation) is needed";
    }

    // Draws the text as the frame does (queued, then reached by the batch) and returns the
    // font draws in order.
    std::vector<FontDraw> DrawFrame(cText& text)
    {
        // Draws from an earlier call must go first, because tests call this several times and then
        // index the result from 0.
        m_gui.Device().ClearRecord();
        text.Render();
        m_gui.DrawQueued();
        std::vector<FontDraw> draws;
        for (const plat::RecordedDraw& d : m_gui.Device().Draws()) {
            // Only draws flagged as user draws count as text. The empty check also protects
            // front() below, which must not be called on an empty vector.
            if (!d.user || d.vertices.empty())
                continue;
            FontDraw f;
            f.colour = d.vertices.front().colour;
            for (const plat::Vertex& v : d.vertices) {
                f.box.left = std::min(f.box.left, v.x);
                f.box.right = std::max(f.box.right, v.x);
                f.box.top = std::min(f.box.top, v.y);
                f.box.bottom = std::max(f.box.bottom, v.y);
                // The first vertex's colour stands for the whole draw, which holds only if the
                // other vertices agree with it.
                EXPECT_EQ(v.colour, f.colour);
            }
            draws.push_back(f);
        }
        return draws;
    }

    void MakeText(cText& t, const wchar_t* text, int format = 0)
    {
        // The position is the top-left corner and y points up, so the box spans x from -0.3 to 0.3
        // and y from 0.2 down to 0.0.
        t.Init(1, 1, m_font, format, {-0.3f, 0.2f}, {0.6f, 0.2f}, text);
    }

    GuiScope m_gui;
    ErrorLogCapture m_log;
    cFont* m_font = nullptr;
};

TEST_F(TextTest, OutlineAndShadowGiveSixDrawsInOrderWithTheirAlphas)
{
    cText t;
    MakeText(t, L"Hello");
    // The text's alpha multiplies those of the outline and shadow: 0.5 x 0.8 = 0.4, and 0.4 x 255
    // = 102 = 0x66. Likewise 0.2 gives 51 = 0x33 and 0.8 gives 204 = 0xCC. The alpha byte in the
    // given colours does not reach the draw.
    t.SetAlpha(0.8f);
    t.SetOutline(0.5f, 2, 0xFF102030);
    t.SetShadow(0.25f, pixelSizeToWorld(3, 4), 0xFF0000FF, {1.0f, 1.0f});
    const std::vector<FontDraw> draws = DrawFrame(t);
    ASSERT_EQ(draws.size(), 6u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(draws[i].colour, 0x66102030u) << "outline " << i << ": alpha 0.5 x 0.8";
    EXPECT_EQ(draws[4].colour, 0x330000FFu) << "shadow: alpha 0.25 x 0.8";
    EXPECT_EQ(draws[5].colour, 0xCCFFFFFFu) << "the text last, alpha 0.8";

    // Offsets from the text in game-area pixels (y down): the four diagonals, then the shadow.
    const Box& text = draws[5].box;
    const float want[5][2] = {{2, -2}, {-2, -2}, {-2, 2}, {2, 2}, {3, 4}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(draws[i].box.left - text.left, want[i][0], 1.0f) << i;
        EXPECT_NEAR(draws[i].box.top - text.top, want[i][1], 1.0f) << i;
        EXPECT_NEAR(draws[i].box.Width(), text.Width(), 1.0f) << "outline and shadow are not scaled";
    }
}

TEST_F(TextTest, TextWithoutAlphaDrawsNothingAtAll)
{
    cText t;
    MakeText(t, L"Hello");
    t.SetOutline(1.0f, 1, 0xFF000000);
    t.SetShadow(1.0f, {0.01f, 0.01f}, 0xFF000000, {1.0f, 1.0f});
    t.SetAlpha(0.5f);
    // The product 0.5 x 0.002 = 0.001 is about a quarter of one step of an 8-bit alpha. The
    // outline and shadow, though given full alpha, must vanish together with the text.
    t.AddAlphaMultiplier(0.002f, 4);
    EXPECT_TRUE(DrawFrame(t).empty());
}

TEST_F(TextTest, NegativeOutlineWidthDrawsFourCopiesInPlace)
{
    cText t;
    MakeText(t, L"Hello");
    // A negative width neither turns the outline off nor flips its offsets: it acts as zero, so
    // the four copies lie exactly on the text.
    t.SetOutline(1.0f, -3, 0xFF000000);
    const std::vector<FontDraw> draws = DrawFrame(t);
    ASSERT_EQ(draws.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(draws[i].box.left, draws[4].box.left);
        EXPECT_FLOAT_EQ(draws[i].box.top, draws[4].box.top);
    }
}

TEST_F(TextTest, ShadowWithoutAlphaTakesTheTextColourAndScales)
{
    cText t;
    MakeText(t, L"Shadow");
    t.SetColour(1.0f, 0.0f, 0.0f);
    // The zero alpha byte in 0x000000FF selects the text's own colour. With no offset and a scale
    // of {1, 2}, only the height doubles.
    t.SetShadow(1.0f, {0.0f, 0.0f}, 0x000000FF, {1.0f, 2.0f});
    EXPECT_TRUE(t.IsShadowScaled());
    const std::vector<FontDraw> draws = DrawFrame(t);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].colour, 0xFFFF0000u) << "red like the text, not the given blue";
    EXPECT_NEAR(draws[0].box.Height(), 2.0f * draws[1].box.Height(), 2.0f);
    EXPECT_NEAR(draws[0].box.Width(), draws[1].box.Width(), 1.0f);
}

TEST_F(TextTest, MeasuredTextMatchesTheDrawnRectangle)
{
    cText t;
    // The box is narrow enough to force several lines, so wrapping in the measuring and in the
    // drawing must agree.
    t.Init(1, 1, m_font, DT_CENTER | DT_VCENTER | DT_WORDBREAK, {-0.25f, 0.25f}, {0.3f, 0.5f},
           L"Hidden objects are everywhere in this old room");
    const plat::Rect measured = t.MeasureText();
    const std::vector<FontDraw> draws = DrawFrame(t);
    ASSERT_EQ(draws.size(), 1u);
    const Box& drawn = draws[0].box;
    EXPECT_GT(measured.Height(), 2 * m_font->GetHeight() - 4) << "the text wraps";
    EXPECT_GE(drawn.left, measured.left - 1.0f);
    EXPECT_LE(drawn.right, measured.right + 1.0f);
    EXPECT_GE(drawn.top, measured.top);
    EXPECT_LE(drawn.bottom, measured.bottom);
    EXPECT_NEAR(drawn.left, measured.left, 3.0f);
    EXPECT_NEAR(drawn.right, measured.right, 3.0f);
    // The glyph quads need not fill the full line height, so the height is only required to pass
    // 60 percent of the measured one.
    EXPECT_GT(drawn.Height(), 0.6f * static_cast<float>(measured.Height()));
}

TEST_F(TextTest, StretchScalesTheDrawingAndKeepsTheBox)
{
    cText plain;
    MakeText(plain, L"Stretch", DT_CENTER | DT_VCENTER);
    const Box before = DrawFrame(plain)[0].box;

    cText t;
    MakeText(t, L"Stretch", DT_CENTER | DT_VCENTER);
    // Twice the original 0.6 x 0.2, so the drawing is scaled by 2 while GetSize still reports the
    // old box.
    t.SetSize({1.2f, 0.4f});
    EXPECT_FLOAT_EQ(t.GetSize()->x, 0.6f) << "the box (and the hit test) keep their size";
    EXPECT_TRUE(t.IsStretched());
    const Box after = DrawFrame(t)[0].box;
    EXPECT_NEAR(after.Width(), 2.0f * before.Width(), 2.0f);
    EXPECT_NEAR(after.CentreX(), before.CentreX(), 2.0f) << "scaled about the box centre";

    cText reflow;
    MakeText(reflow, L"Stretch", DT_CENTER | DT_VCENTER);
    // Set before the resize, so the new size goes into the box itself and the glyphs keep their
    // scale.
    reflow.SetStretch(false);
    reflow.SetSize({1.2f, 0.4f});
    EXPECT_FLOAT_EQ(reflow.GetSize()->x, 1.2f);
    EXPECT_FALSE(reflow.IsStretched());
    EXPECT_NEAR(DrawFrame(reflow)[0].box.Width(), before.Width(), 1.0f);
}

TEST_F(TextTest, RotatedTextTurnsTheSameWayAsAWindow)
{
    // Left-aligned in a wide box: turned a quarter counter-clockwise, the start goes down.
    cText t;
    MakeText(t, L"Turn");
    const Box flat = DrawFrame(t)[0].box;
    t.SetRotation(std::numbers::pi_v<float> / 2.0f);
    const Box turned = DrawFrame(t)[0].box;
    EXPECT_NEAR(turned.Width(), flat.Height(), 1.5f);
    EXPECT_NEAR(turned.Height(), flat.Width(), 1.5f);
    const Vec2 centre = worldToPixel(t.GetCentre());
    // Pixel y grows downwards, so a larger top means lower on the screen. The short word fills
    // only the left part of the box, and after the turn all of it lies below the centre.
    EXPECT_GT(turned.top, centre.y) << "the text's start lies below the box's centre";
}

TEST_F(TextTest, TextIsQueuedAsADrawerRecordInBatchOrder)
{
    cWindow before, after;
    cText t;
    MakeText(t, L"Order");
    t.SetLayer(6);
    before.Render();
    t.Render();
    after.Render();
    ASSERT_EQ(m_gui.Batch().GetQueuedCount(), 3);
    const cSpriteQuad* q = m_gui.Batch().GetQueued(1);
    EXPECT_EQ(q, &t.GetRecord());
    // The cast matters: the address of a base class subobject may differ from that of the whole
    // object, and the record holds the base pointer.
    EXPECT_EQ(q->textComponent, static_cast<iTextDrawer*>(&t));
    EXPECT_EQ(q->layer, 6);
    m_gui.Batch().ClearQueue();

    t.SetText(nullptr);
    EXPECT_EQ(t.GetText(), nullptr);
    t.Render();
    EXPECT_EQ(m_gui.Batch().GetQueuedCount(), 0) << "no text, nothing queued";
    // Without a font, Render queues nothing, a direct Draw returns quietly and the measured width
    // is 0.
    cText noFont;
    noFont.Init(1, 1, nullptr, 0, {0, 0}, {0.1f, 0.1f}, L"x");
    noFont.Render();
    noFont.Draw();
    EXPECT_EQ(m_gui.Batch().GetQueuedCount(), 0);
    EXPECT_EQ(noFont.MeasureText().Width(), 0);
}

TEST_F(TextTest, TextOperationsAndSavedState)
{
    cText t;
    MakeText(t, L"ab");
    t.AppendText(nullptr);
    EXPECT_STREQ(t.GetText(), L"ab");
    t.AppendText(L"cd");
    EXPECT_STREQ(t.GetText(), L"abcd");
    // Null text stays null instead of becoming an empty string, and appending to it starts a new
    // text.
    t.SetText(nullptr);
    t.AppendText(L"ef");
    EXPECT_STREQ(t.GetText(), L"ef");

    t.SaveState();
    t.SetSize({1.2f, 0.4f});
    t.SetPosition({0.5f, 0.5f});
    t.SetText(L"kept");
    t.RestoreState();
    EXPECT_FALSE(t.IsStretched());
    EXPECT_FLOAT_EQ(t.GetPosition()->x, -0.3f);
    EXPECT_STREQ(t.GetText(), L"kept") << "the text is not part of the saved state";
    EXPECT_EQ(t.AsText(), &t);
}

} // namespace
