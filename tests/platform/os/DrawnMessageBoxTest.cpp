/*
 * Checks the layout and painting of a message box through its wrapped lines, its rectangles and
 * the pixels of the image it returns. The fixture opens one font, and both tests build their boxes
 * from a text and that font. The first compares the lines with the measured widths and the source
 * text; the second paints one box, then uses its text and button rectangles to tell where dark
 * pixels belong and which points count as a click.
 */
#include "platform/os/DrawnMessageBox.h"

#include "platform/gfx/FontFace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using plat::DrawnMessageBox;
using plat::FontFace;

namespace {

class DrawnMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        font = FontFace::Open(L"Arial", -15, false, false);
        // A fatal failure here keeps the test body from running, so the bodies use *font without a
        // check of their own.
        ASSERT_TRUE(font) << "the Liberation fonts are needed";
    }

    // Pixels inside r darker than mid-grey.
    static int DarkPixels(const plat::CpuImage& image, const plat::Rect& r)
    {
        // Only the green byte (bits 8 to 15) decides; right and bottom are exclusive.
        int dark = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (((image.GetArgb(x, y) >> 8) & 0xFF) < 0x80)
                    ++dark;
        return dark;
    }

    std::unique_ptr<FontFace> font;
};

TEST_F(DrawnMessageBoxTest, LinesBreakAtNewlinesAndWrapLongTextAtBlanksWithinTheWidth)
{
    std::wstring words;
    for (int i = 0; i < 40; ++i)
        words += (i ? L" " : L"") + std::wstring(L"word") + std::to_wstring(i);
    // There is no blank to break at, so this text has to be split inside the word.
    const std::wstring longWord(200, L'W');
    struct Case {
        std::wstring text;
        std::size_t minLines;
    };
    const Case cases[] = {
        {L"This game is already running!", 1},
        {L"first\nsecond\r\nthird", 3},
        {words, 3},
        {longWord, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.begin() + std::min<std::size_t>(c.text.size(), 20)));
        DrawnMessageBox box(c.text, *font);
        ASSERT_GE(box.Lines().size(), c.minLines);
        std::wstring rejoined;
        for (const std::wstring& line : box.Lines()) {
            EXPECT_LE(font->MeasureLine(line), DrawnMessageBox::kMaxTextWidth) << std::string(line.begin(), line.end());
            EXPECT_LE(font->MeasureLine(line), box.TextRect().Width());
            rejoined += line;
        }
        // Nothing is lost but the blanks and line breaks the wrapping used.
        std::wstring expected;
        // Blanks go from both sides, since one inside a line is kept and one at a wrap is not. A
        // line break left in a line would still show as a difference.
        for (wchar_t ch : c.text)
            if (ch != L' ' && ch != L'\n' && ch != L'\r')
                expected += ch;
        std::wstring got;
        for (wchar_t ch : rejoined)
            if (ch != L' ')
                got += ch;
        EXPECT_EQ(got, expected);
    }
    EXPECT_EQ(DrawnMessageBox(L"first\nsecond\r\nthird", *font).Lines(),
              (std::vector<std::wstring>{L"first", L"second", L"third"}));
}

TEST_F(DrawnMessageBoxTest, PaintShowsTheTextAndAnOkButtonThatTakesTheClick)
{
    DrawnMessageBox box(L"This game is already running!", *font);
    plat::CpuImage image = box.Paint();
    ASSERT_EQ(image.width, box.Width());
    ASSERT_EQ(image.height, box.Height());

    const plat::Rect& text = box.TextRect();
    const plat::Rect& button = box.ButtonRect();
    EXPECT_GT(DarkPixels(image, text), 100);
    // Text stays in its rectangle: the margins above and to the left are plain panel.
    EXPECT_EQ(DarkPixels(image, {0, 0, box.Width(), text.top}), 0);
    EXPECT_EQ(DarkPixels(image, {0, 0, text.left, text.bottom}), 0);
    EXPECT_EQ(image.GetArgb(1, 1), 0xFFFFFFFFu);

    // The button lies inside the box, below the text, with its border and the "OK" label.
    EXPECT_GE(button.top, text.bottom);
    EXPECT_LE(button.right, box.Width());
    EXPECT_LE(button.bottom, box.Height());
    EXPECT_EQ(image.GetArgb(button.left, button.top), 0xFF0078D7u);
    // One pixel is taken off each side because the border's green, 0x78, is below 0x80 and would
    // itself count as dark.
    EXPECT_GT(DarkPixels(image, {button.left + 1, button.top + 1, button.right - 1, button.bottom - 1}), 10);

    EXPECT_TRUE(box.OnButton((button.left + button.right) / 2, (button.top + button.bottom) / 2));
    EXPECT_FALSE(box.OnButton(button.left - 1, button.top));
    // bottom - 1 is still a row of the button, so x alone makes this a miss: right is exclusive.
    EXPECT_FALSE(box.OnButton(button.right, button.bottom - 1));
    EXPECT_FALSE(box.OnButton(text.left, text.top));
}

} // namespace
