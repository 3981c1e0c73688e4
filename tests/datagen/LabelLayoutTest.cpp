/*
 * Checks how label lines are chosen, shortened and sized for a box, first with a made-up measure
 * whose widths can be worked out by hand, then with the real font. A LabelLayout is built over a
 * TextMeasure, and Fit returns the placed lines with their heights. The table cases pin exact
 * texts and heights, while the font test asks only for properties that hold whatever the glyph
 * widths are.
 */
#include "tools/datagen/LabelLayout.h"
#include "tools/datagen/LabelPainter.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using datagen::LabelBox;
using datagen::LabelLayout;
using datagen::LabelLine;

// Every character half as wide as the cell is high, lines as high as the cell: widths that a
// reader can work out by hand.
class EvenMeasure : public datagen::TextMeasure {
public:
    // Whole-number division rounds down: six characters at height 13 give 39 and at height 14 give
    // 42, which is why close0 stops at 13 in a box 40 wide.
    int Width(const std::string& text, int height) override { return static_cast<int>(text.size()) * height / 2; }
    int LineHeight(int height) override { return height; }
};

struct LayoutCase {
    const char* what;
    std::vector<std::string> lines;
    LabelBox box;
    int maxHeight;
    std::vector<std::string> texts; // what is drawn, line by line
    // Compared only when something was placed, so the 0 of the empty case is not read.
    int firstHeight;
};

std::ostream& operator<<(std::ostream& os, const LayoutCase& c)
{
    return os << c.what;
}

class LabelLayoutChoice : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LabelLayoutChoice, DrawsTheMostOfTheTextThatFits)
{
    const LayoutCase& c = GetParam();
    EvenMeasure measure;
    LabelLayout layout(measure);
    const std::vector<LabelLine> placed = layout.Fit(c.lines, c.box, c.maxHeight);
    std::vector<std::string> texts;
    for (const LabelLine& line : placed)
        texts.push_back(line.text);
    EXPECT_EQ(texts, c.texts);
    // The EXPECT_EQ above does not stop the test, so an unexpectedly empty result must not be
    // indexed here.
    if (!placed.empty()) {
        EXPECT_EQ(placed[0].height, c.firstHeight);
    }
}

// The heights follow from EvenMeasure: border_ has seven characters, 59 wide at height 17 and 63
// at 18, so a box 60 wide gives 17. In the ellipse eight characters at height 10 need 40 where the
// chord is about 38.7; at 9 they need 36 and fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelLayoutChoice,
    ::testing::Values(
        LayoutCase{"a name with room is drawn whole at the largest height", {"close0.png"}, {200, 40}, 20,
                   {"close0.png"}, 20},
        LayoutCase{"the extension goes before the name is made much smaller", {"close0.png"}, {40, 40}, 20,
                   {"close0"}, 13},
        LayoutCase{"a long name is wrapped at its underscore", {"border_close0.png"}, {60, 40}, 20,
                   {"border_", "close0"}, 17},
        LayoutCase{"a name without room for lines keeps its start and its number", {"uiscrollleft12x.png"},
                   {40, 12}, 20, {"uis..12x"}, 10},
        LayoutCase{"nothing on a picture too small to read", {"close0.png"}, {8, 8}, 20, {}, 0},
        LayoutCase{"the size follows the name when there is room", {"close0.png", "128x64"}, {120, 60}, 20,
                   {"close0.png", "128x64"}, 20},
        LayoutCase{"the size is left out when there is none", {"close0.png", "128x64"}, {120, 22}, 20,
                   {"close0.png"}, 20},
        LayoutCase{"a caption comes first, the name and size smaller below it", {"Hint", "uihint.png", "128x128"},
                   {124, 124}, 48, {"Hint", "uihint.png", "128x128"}, 48},
        LayoutCase{"an ellipse is narrower away from its middle", {"abcdefgh"}, {40, 40, true}, 20, {"abcdefgh"},
                   9}));

// Under a large caption the file name came out in letters two thirds as high: a name is a
// note, capped where the picture asks.
TEST(LabelLayoutLater, LinesAfterTheFirstKeepToTheirCap)
{
    EvenMeasure measure;
    LabelLayout layout(measure);
    const std::vector<LabelLine> free = layout.Fit({"Play", "tolv_play0.png", "256x128"}, {240, 112}, 48);
    ASSERT_EQ(free.size(), 3u);
    // The fourteen-character name is seven times its height wide, so a width of 240 alone would
    // allow 34. Being above 20 here shows that the cap, not the box, holds it in the second call.
    EXPECT_GT(free[1].height, 20);
    const std::vector<LabelLine> capped = layout.Fit({"Play", "tolv_play0.png", "256x128"}, {240, 112}, 48, 20);
    ASSERT_EQ(capped.size(), 3u);
    EXPECT_EQ(capped[0].height, free[0].height);
    EXPECT_EQ(capped[1].height, 20);
    EXPECT_LE(capped[2].height, 20);
}

// A block 12 high in the 100 x 20 ellipse reaches 0.6 of the half height, which leaves 100 *
// sqrt(1 - 0.36) = 80. The 40 x 40 one with a block of 20 gives 34.64, cut to 34. A rectangle
// gives its full width until the block is higher than the box, then 0.
TEST(LabelLayoutRoom, AnEllipseGivesTheChordAtTheBlocksEdges)
{
    struct Case {
        LabelBox box;
        int block, room;
    };
    const Case cases[] = {
        {{40, 40, false}, 40, 40}, {{40, 40, false}, 41, 0}, {{40, 40, true}, 0, 40},
        {{40, 40, true}, 20, 34},  {{40, 40, true}, 40, 0},  {{100, 20, true}, 12, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box.width << "x" << c.box.height << " ellipse " << c.box.ellipse
                                        << " block " << c.block);
        EXPECT_EQ(LabelLayout::Room(c.box, c.block), c.room);
    }
}

// With the real font: whatever the layout picks, every line fits its room and the block fits
// the box, and a box of readable size always gets some text.
TEST(LabelLayoutFont, EveryPlacedLineFitsTheBox)
{
    datagen::LabelPainter painter;
    ASSERT_TRUE(painter.Available()) << "no Liberation Sans (tools/bootstrap.sh installs fonts-liberation)";
    LabelLayout layout(painter);
    const std::vector<std::vector<std::string>> texts = {
        {"dust_particle.png", "32x32"},
        {"border_decor_curtainleft.png", "64x512"},
        {"X", "border_close0.png", "64x64"},
        {"Skip tutorial", "skiptutorial0.png", "128x64"},
        {"uiscrollleft12x.png", "64x64"},
        {"WWWWWWWWWWWWWWWWWWWWWWWW.png"},
    };
    const LabelBox boxes[] = {{28, 28, false}, {44, 44, true}, {60, 508, false}, {124, 60, false},
                              {28, 12, false}, {1020, 764, true}, {120, 12, true}};
    for (const std::vector<std::string>& lines : texts) {
        for (const LabelBox& box : boxes) {
            SCOPED_TRACE(testing::Message() << lines[0] << " in " << box.width << "x" << box.height
                                            << (box.ellipse ? " ellipse" : ""));
            const std::vector<LabelLine> placed = layout.Fit(lines, box, 40);
            const int block = layout.BlockHeight(placed);
            EXPECT_LE(block, box.height);
            for (const LabelLine& line : placed) {
                EXPECT_GE(line.height, LabelLayout::kMinHeight);
                // The room is taken for the whole block, not for the line's own place, so in an
                // ellipse even a middle line keeps to the narrower chord at the block's edges.
                EXPECT_LE(painter.Width(line.text, line.height), LabelLayout::Room(box, block)) << line.text;
            }
            if (box.width >= 28 && box.height >= 28) {
                EXPECT_FALSE(placed.empty());
            }
        }
    }
}

} // namespace
