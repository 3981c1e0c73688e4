#include "game/hud/bagLabelCut.h"

#include <gtest/gtest.h>

namespace {

// A fixed-metric font: every character is 10 pixels wide, so 15 characters fill the label.
float FixedWidth(const std::wstring& text) { return 10.0f * static_cast<float>(text.size()); }

struct LabelCase {
    const wchar_t* name;
    const wchar_t* expected;
};

TEST(BagLabelCut, CutsAtTheFirstBlankAfterFourNonBlankCharacters)
{
    const LabelCase cases[] = {
        {L"Short name", L"Short name"},                       // 100 px: fits
        {L"Exactly fifteen", L"Exactly fifteen"},             // 150 px: still fits
        {L"Silver pendant chain", L"Silver..."},              // cut at the first blank
        {L"Four word here now", L"Four..."},                  // four letters are enough
        {L"The golden key of dawn", L"The golden..."},        // "The" alone is too short
        {L"A b c golden key ring", L"A b c golden..."},       // counted from the start
        {L"Extraordinarilylongword", L"Extraordinarilylongword"}, // no blank: stays whole
        {L"Old   lantern with oil", L"Old   lantern..."},      // runs of blanks count as none
        {L"    padded lantern name", L"    padded..."},
    };
    for (const LabelCase& c : cases) {
        std::wstring text = c.name;
        CutBagLabel(text, FixedWidth(text));
        EXPECT_EQ(text, c.expected) << "name: " << std::string(text.begin(), text.end());
    }
}

TEST(BagLabelCut, IgnoresBlanksFromPosition507On)
{
    std::wstring text(507, L'x');
    text += L" tail";
    const std::wstring whole = text;
    EXPECT_FALSE(CutBagLabel(text, FixedWidth(text)));
    EXPECT_EQ(text, whole);

    std::wstring earlier(506, L'x');
    earlier += L" tail";
    EXPECT_TRUE(CutBagLabel(earlier, FixedWidth(earlier)));
    EXPECT_EQ(earlier, std::wstring(506, L'x') + L"...");
}

} // namespace
