/*
 * Plays the credits and the strategy guide from the main page by clicking components and stepping
 * a fake clock, then checks visible components, logged events and loaded resources. The credits
 * tests depend on time: their fixture stops at the start event, and each test counts its seconds
 * from there. The guide tests depend on the page number in the current profile, which the guide
 * reads when it opens and writes as the player moves, with 0 for the contents. Clicks take effect
 * at once, so a frame is run only where the passing of time is the point.
 */
#include "ExtrasTestSupport.h"

#include "game/screens/cCreditsScreen.h"
#include "game/screens/cStrategyGuidePage.h"
#include "game/state/cStrategyGuide.h"
#include "support/scenekit/ManifestPictures.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

using namespace menutest;
using namespace guimgr;

namespace {

// Begins each test at the moment the credits start, with an empty event log, so that the counts in
// the tests cover only what follows.
class CreditsTest : public ExtrasFixture {
protected:
    void SetUp() override
    {
        ExtrasFixture::SetUp();
        Click(kMainPageGroup, kMainPageCredits);
        // The cover fades in over 0.4 s; then the credits start.
        for (int i = 0; i < 20 && CountEvents(EVT_CREDITS_START) == 0; ++i)
            Frame(0.05);
        // The loop allows up to 20 frames of 0.05 s, one second in all, and stops early on the
        // event. If the event never came, this fatal check keeps the test body from running.
        ASSERT_EQ(CountEvents(EVT_CREDITS_START), 1);
        Events().clear();
    }
    cCreditsScreen& Credits() { return m_menu->GetCredits(); }
};

TEST_F(CreditsTest, SlidesChangeEveryFourSecondsUntilTheSixth)
{
    EXPECT_TRUE(Shown(cCreditsScreen::kGroup));
    EXPECT_FALSE(Shown(kMainPageGroup));
    EXPECT_TRUE(cSoundEngine::Instance().IsLoaded(cCreditsScreen::kMusic));
    EXPECT_TRUE(MusicPlaying(cCreditsScreen::kMusic));
    // Each step of the chain waits for the first frame after its 4 s, so the fifth change may
    // come up to five frames late.
    constexpr double kFrame = 0.02;
    // The time runs on across the slides instead of restarting, so lateness adds up as it does in
    // the chain. For the fifth change the checks fall at about 19.9 s and 20.15 s; five late
    // frames of 0.02 s make 0.1 s, which still fits.
    double t = 0.0;
    for (int slide = 1; slide <= 5; ++slide) {
        const double change = 4.0 * slide;
        for (; t < change - 0.1; t += kFrame)
            Frame(kFrame);
        EXPECT_EQ(Credits().GetSlide(), slide - 1) << "just before " << change << " s";
        for (; t < change + 0.15; t += kFrame)
            Frame(kFrame);
        EXPECT_EQ(Credits().GetSlide(), slide) << "just after " << change << " s";
    }
    // This goes on to about 28 s, past the time a sixth change would be due at 24 s but before the
    // credits close by themselves.
    Run(8.0);
    EXPECT_EQ(Credits().GetSlide(), 5);
}

TEST_F(CreditsTest, TheCreditsCloseHalfAMinuteAfterTheScrollAndLetTheirMusicGo)
{
    // The two runs bracket the automatic close between 32.4 s and 32.6 s after the start event.
    Run(32.4);
    EXPECT_EQ(CountEvents(EVT_CLOSE_CREDITS), 0);
    Run(0.2);
    EXPECT_EQ(CountEvents(EVT_CLOSE_CREDITS), 1);
    Run(0.5);
    EXPECT_EQ(CountEvents(EVT_CREDITS_CLOSED), 1);
    EXPECT_EQ(CountEvents(EVT_RESTORE_MENU), 1);
    // The music and the pictures must be released by the time the closed event has been seen, even
    // though the main page is only checked after a further half second.
    EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(cCreditsScreen::kMusic));
    EXPECT_EQ(Credits().GetPictures().GetCount(), 0);
    Run(0.5);
    EXPECT_TRUE(Shown(kMainPageGroup));
    EXPECT_FALSE(Shown(cCreditsScreen::kGroup));
}

TEST_F(CreditsTest, TheCloseButtonEndsThemAtOnceAndNoSlideFollows)
{
    // At 5 s the change at 4 s has happened and the one at 8 s is still pending, so a chain that
    // was not stopped would show up later in the test.
    Run(5.0);
    ASSERT_EQ(Credits().GetSlide(), 1);
    Click(cCreditsScreen::kGroup, cCreditsScreen::kCloseButton);
    EXPECT_EQ(CountEvents(EVT_CLOSE_CREDITS), 1);
    EXPECT_FALSE(Get(cCreditsScreen::kGroup, cCreditsScreen::kCloseButton)->IsEnabled());
    Run(0.5);
    EXPECT_EQ(CountEvents(EVT_CREDITS_CLOSED), 1);
    EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(cCreditsScreen::kMusic));
    // This runs past both the remaining slide changes and the automatic close near 32.5 s. Neither
    // may fire again after the button, so the slide and both counts have to stay as they were.
    Run(40.0);
    EXPECT_EQ(Credits().GetSlide(), 1);
    EXPECT_EQ(CountEvents(EVT_CLOSE_CREDITS), 1);
    EXPECT_EQ(CountEvents(EVT_CREDITS_CLOSED), 1);
}

// The two credit texts scroll in one box with one font, so their rows coincide: the texts take
// turns row by row, each leaving empty the rows the other fills.
TEST_F(CreditsTest, BothTextsShareOneBoxSoTheirRowsCoincide)
{
    cText* names = Get(cCreditsScreen::kGroup, 3)->AsText();
    cText* roles = Get(cCreditsScreen::kGroup, 4)->AsText();
    ASSERT_NE(names, nullptr);
    ASSERT_NE(roles, nullptr);
    auto same = [](const Vec2& a, const Vec2& b) { return std::abs(a.x - b.x) < 1e-6f && std::abs(a.y - b.y) < 1e-6f; };
    EXPECT_TRUE(same(*names->GetPosition(), *roles->GetPosition()));
    EXPECT_TRUE(same(*names->GetSize(), *roles->GetSize()));
    // An equal font and format matter as much as an equal box: with another line height or
    // alignment, row n of one text would no longer lie on row n of the other.
    EXPECT_EQ(names->GetFont(), roles->GetFont());
    EXPECT_EQ(names->GetFormat(), roles->GetFormat());
    Run(3.0);
    EXPECT_TRUE(same(*names->GetPosition(), *roles->GetPosition())) << "they scroll together";
}

// The rows of a credit text of the placeholder data ('^' breaks a row).
std::vector<std::string> PlaceholderCreditRows(const std::string& key)
{
    std::ifstream in(scenekit_test::ManifestPictures::RepositoryFolder() + "/mainmenu.manifest");
    // The equals sign belongs to the prefix, so that "credits1" does not match a longer key such
    // as "credits10".
    const std::string prefix = key + "=";
    for (std::string line; std::getline(in, line);) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line.compare(start, prefix.size(), prefix) != 0)
            continue;
        std::vector<std::string> rows(1);
        for (char c : line.substr(start + prefix.size()))
            if (c == '^')
                rows.emplace_back();
            else
                rows.back() += c;
        return rows;
    }
    return {};
}

TEST(CreditsData, NoRowHoldsALineOfBothTexts)
{
    const std::vector<std::string> first = PlaceholderCreditRows("credits0");
    const std::vector<std::string> second = PlaceholderCreditRows("credits1");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // Rows beyond the shorter text have nothing opposite them, so they need no check. Two empty
    // rows at the same place are allowed.
    for (std::size_t row = 0; row < std::min(first.size(), second.size()); ++row)
        EXPECT_TRUE(first[row].empty() || second[row].empty())
            << "row " << row << ": \"" << first[row] << "\" over \"" << second[row] << "\"";
}

// A guide of three chapters with 2, 1 and 2 pages: 5 pages in all.
const char* const kGuide = R"(<xml>
  <toc><h2>The Guide</h2><ul><li>One</li><li>Two</li><li>Three</li><li>Four</li><li>Five</li>
    <li>Six</li><li>Seven</li><li>Eight</li></ul></toc>
  <guide>
    <chapter><h2>First</h2>
      <page><img src="a.png" position="0"/><img src="b.png" position="1"/><ul><li>Take the key.</li>
        <li>Open the door.</li></ul></page>
      <page><ul><li>Go on.</li></ul></page>
    </chapter>
    <chapter><h2>Second</h2><page><ul><li>Look.</li></ul></page></chapter>
    <chapter><h2>Third</h2><page><ul><li>HINTS</li></ul></page><page></page></chapter>
  </guide>
</xml>)";

// Loads the sample guide on top of the menu and keeps a borrowed pointer to the current profile,
// through which tests set and read the page.
class GuideTest : public ExtrasFixture {
protected:
    void SetUp() override
    {
        ExtrasFixture::SetUp();
        WriteGuide(kGuide);
        WritePicture("data/CE/Guide/screens/a.png", 8, 8);
        WritePicture("data/CE/Guide/screens/b.png", 8, 8);
        m_profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    }
    void TearDown() override
    {
        // The guide is a singleton that outlives the test, so it is given a file name this fixture
        // never writes, to keep the sample chapters from carrying over. This comes before the base
        // TearDown, while the temporary folder is still the working folder.
        cStrategyGuide::Instance().Load(L"data/CE/Guide/none.xml");
        ExtrasFixture::TearDown();
    }
    void WriteGuide(std::string text)
    {
        m_dir.Write("data/CE/Guide/guide.xml", text);
        cStrategyGuide::Instance().Load(L"data/CE/Guide/guide.xml");
    }
    // The page is stored before the click because opening reads it from the profile. A failed
    // check here leaves only this helper; the calling test goes on.
    void Open(int page)
    {
        m_profile->strategyGuidePage = page;
        Click(kMainPageGroup, kMainPageGuide);
        ASSERT_TRUE(Shown(cStrategyGuidePage::kGroup));
    }
    // A missing component and one without text both give an empty string, so a comparison with L""
    // cannot tell them apart.
    std::wstring TextAt(int id)
    {
        cText* text = TextOf(cStrategyGuidePage::kGroup, id);
        return text && text->GetText() ? text->GetText() : L"";
    }
    bool Visible(int id) { return Get(cStrategyGuidePage::kGroup, id)->IsVisible(); }
    cStrategyGuidePage& Guide() { return m_menu->GetGuide(); }

    cPlayerProfile* m_profile = nullptr;
};

TEST_F(GuideTest, OpeningShowsTheProfilesPage)
{
    // Pages are numbered through all chapters: with 2, 1 and 2 pages, page 5 is the second page of
    // the third chapter.
    Open(5);
    EXPECT_EQ(TextAt(cStrategyGuidePage::kHeading), L"Third");
    EXPECT_EQ(TextAt(cStrategyGuidePage::kPageNumber), L"5");
    EXPECT_TRUE(Visible(cStrategyGuidePage::kPageText));
    EXPECT_FALSE(Visible(cStrategyGuidePage::kFirstChapterEntry));
    EXPECT_FALSE(Visible(cStrategyGuidePage::kContentsPicture));
}

TEST_F(GuideTest, NavigationWrapsAndHomeLeadsToTheContents)
{
    struct sCase {
        int from;
        int button;
        int to;
    };
    const sCase cases[] = {
        {1, 6, 5}, // previous on the first page: the last
        {5, 7, 1}, // next on the last page: the first
        {2, 7, 3},
        {3, 6, 2},
        {0, 6, 5}, // previous on the contents
        {3, 4, 0}, // home
    };
    Open(0);
    for (const sCase& c : cases) {
        SCOPED_TRACE("from page " + std::to_string(c.from) + " with button " + std::to_string(c.button));
        // Navigation has to start from the profile's page, not from the one on screen. In the
        // third case page 1 is still shown from the case before, yet next must lead from the
        // stored 2 to 3.
        m_profile->strategyGuidePage = c.from;
        Click(cStrategyGuidePage::kGroup, c.button);
        EXPECT_EQ(m_profile->strategyGuidePage, c.to);
        if (c.to > 0) {
            EXPECT_EQ(TextAt(cStrategyGuidePage::kPageNumber), std::to_wstring(c.to));
        }
    }
    // The contents: the title and the first seven chapter names.
    EXPECT_EQ(TextAt(cStrategyGuidePage::kHeading), L"The Guide");
    EXPECT_TRUE(Visible(cStrategyGuidePage::kContentsPicture));
    EXPECT_TRUE(Visible(cStrategyGuidePage::kFirstChapterEntry));
    EXPECT_FALSE(Visible(cStrategyGuidePage::kPageText));
    EXPECT_EQ(TextAt(cStrategyGuidePage::kFirstChapterEntry), L"One");
    // The names come from the table of contents, which lists eight entries although the guide has
    // three chapters. The seventh is the last one checked here.
    EXPECT_EQ(TextAt(cStrategyGuidePage::kFirstChapterEntry + 6), L"Seven");
}

TEST_F(GuideTest, TheShownPageStaysInTheProfileAndTheGuideReopensThere)
{
    Open(1);
    Click(cStrategyGuidePage::kGroup, 7);
    Click(cStrategyGuidePage::kGroup, 7);
    Click(cStrategyGuidePage::kGroup, 3);
    EXPECT_FALSE(Shown(cStrategyGuidePage::kGroup));
    EXPECT_EQ(m_profile->strategyGuidePage, 3);

    // This clicks the main page button directly, because Open would overwrite the stored page that
    // the test is about. Page 3 is the only page of the second chapter.
    Click(kMainPageGroup, kMainPageGuide);
    EXPECT_EQ(TextAt(cStrategyGuidePage::kHeading), L"Second");
    EXPECT_EQ(TextAt(cStrategyGuidePage::kPageNumber), L"3");
}

TEST_F(GuideTest, AChapterEntryOpensItsFirstPage)
{
    Open(0);
    // The third entry skips the 2 + 1 pages of the chapters before it, so it leads to page 4.
    Click(cStrategyGuidePage::kGroup, cStrategyGuidePage::kFirstChapterEntry + 2);
    EXPECT_EQ(m_profile->strategyGuidePage, 4);
    EXPECT_EQ(TextAt(cStrategyGuidePage::kHeading), L"Third");
    EXPECT_EQ(TextAt(cStrategyGuidePage::kPageText), L"- HINTS");
}

TEST_F(GuideTest, APageShowsItsPicturesAndHints)
{
    Open(1);
    EXPECT_EQ(TextAt(cStrategyGuidePage::kPageText), L"- Take the key.\n- Open the door.");
    for (int i = 0; i < cStrategyGuidePage::kSlots; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Visible(cStrategyGuidePage::kFirstSlot + i), i < 2);
        EXPECT_EQ(Visible(cStrategyGuidePage::kFirstFrame + i), i < 2);
    }
    EXPECT_EQ(Guide().GetPictures().GetCount(), 2);

    // A page without hints or pictures is empty.
    Click(cStrategyGuidePage::kGroup, 6);
    EXPECT_EQ(TextAt(cStrategyGuidePage::kPageText), L"");
    EXPECT_FALSE(Visible(cStrategyGuidePage::kFirstSlot));
    EXPECT_EQ(Guide().GetPictures().GetCount(), 0);
}

TEST_F(GuideTest, HintsPastTheOldLimitAreShownWholeAndReported)
{
    const std::string hint(2000, 'x');
    WriteGuide("<xml><toc><h2>T</h2><ul><li>A</li></ul></toc><guide><chapter><h2>C</h2><page><ul><li>" + hint +
               "</li><li>" + hint + "</li><li>" + hint + "y</li></ul></page></chapter></guide></xml>");
    const int errorsBefore = m_log.ErrorsFrom("cMainMenuCartridge");
    Open(1);
    const std::wstring text = TextAt(cStrategyGuidePage::kPageText);
    // Three hints of 2000 characters, the extra y, two line breaks between the hints and a
    // two-character "- " before each make 6009. The y at the very end shows that the tail was not
    // cut off.
    EXPECT_EQ(text.size(), 3 * 2000 + 1 + 2 + 2 * 3);
    EXPECT_EQ(text.back(), L'y');
    EXPECT_EQ(m_log.ErrorsFrom("cMainMenuCartridge"), errorsBefore + 1);
    // The report is compared as text, including the line number, so that number is part of the
    // expected behaviour and does not follow edits to the source.
    EXPECT_TRUE(m_log.Contains("--->Error in file: cMainMenuCartridge, on line:2418"));
}

TEST_F(GuideTest, AHoveredChapterLightsUpAndClearsTwoFramesAfterThePointerLeaves)
{
    Open(0);
    cText* entry = TextOf(cStrategyGuidePage::kGroup, cStrategyGuidePage::kFirstChapterEntry + 1);
    // The hover is posted once and not repeated, which stands for the pointer having left. The bar
    // has to outlast the first frame and be gone after the second.
    Queue().Post(EVT_GUIDE_CHAPTER_HOVER, entry, -1);
    EXPECT_TRUE(Visible(cStrategyGuidePage::kHighlightBar));
    const Vec3 lit = entry->GetColour();
    EXPECT_NEAR(lit.x, 203.0f / 255.0f, 0.01f);
    Frame(0.02);
    EXPECT_TRUE(Visible(cStrategyGuidePage::kHighlightBar));
    Frame(0.02);
    EXPECT_FALSE(Visible(cStrategyGuidePage::kHighlightBar));
    // The lit and the normal red values, 203 and 241 of 255, lie about 0.15 apart, so the
    // tolerance of 0.01 cannot confuse them.
    EXPECT_NEAR(entry->GetColour().x, 241.0f / 255.0f, 0.01f);
}

TEST_F(GuideTest, APictureOpensTheZoomUnlessTheZoomClosedInTheSameFrame)
{
    Open(1);
    Click(cStrategyGuidePage::kGroup, cStrategyGuidePage::kFirstSlot + 1);
    EXPECT_TRUE(Shown(cStrategyGuidePage::kZoomGroup));
    EXPECT_TRUE(Visible(cStrategyGuidePage::kZoomShade));
    // The backdrop stays disabled until the next frame, so the click that opened the zoom cannot
    // also close it.
    EXPECT_FALSE(Get(cStrategyGuidePage::kZoomGroup, 0)->IsEnabled());
    Frame(0.02);
    EXPECT_TRUE(Get(cStrategyGuidePage::kZoomGroup, 0)->IsEnabled());

    // The backdrop's click closes it; a picture click in the same frame does not reopen it.
    Click(cStrategyGuidePage::kZoomGroup, 0);
    Click(cStrategyGuidePage::kGroup, cStrategyGuidePage::kFirstSlot);
    EXPECT_FALSE(Shown(cStrategyGuidePage::kZoomGroup));
    EXPECT_FALSE(Visible(cStrategyGuidePage::kZoomShade));
}

} // namespace
