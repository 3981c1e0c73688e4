/*
 * Checks how cStrategyGuide turns guide XML into a title, a table of contents and chapters of
 * pages, and how it answers page queries. Each test writes XML to a temporary file, loads it and
 * reads the result from the fixture's guide. Pages are numbered from 1 across chapters while
 * chapters count from 0, and a request out of range gets a neutral answer. Loading stops at the
 * first element that does not fit, keeps what was read before it and still returns true.
 */
#include "support/LogCapture.h"
#include "game/state/cStrategyGuide.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Makes one wide character of each byte, so it suits ASCII paths only; non-ASCII text in these
// tests travels inside the XML.
std::wstring Wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

// Holds five pages: three in the first chapter, where the empty Page counts too, and two in the
// second. A ^ in the text becomes a line break on loading.
constexpr const char* kGuide = R"(<?xml version="1.0" encoding="utf-8"?>
<xml>
  <toc>
    <h2>Fenmarch Strategy Guide</h2>
    <ul>
      <li>Chapter One</li>
      <LI>Chapter^Two</LI>
    </ul>
  </toc>
  <guide>
    <chapter>
      <h2>The Forest</h2>
      <page>
        <img src="s1.jpg" position="0"/>
        <ul><li>Take the rope.</li><li>Open the gate^with the key.</li></ul>
        <img src="s2.jpg" position="3"/>
      </page>
      <page><ul><li>Page two</li></ul></page>
      <Page/>
    </chapter>
    <CHAPTER>
      <H2>The Mill</H2>
      <page><ul><li>Caf&#233; &#x263A;</li></ul></page>
      <page/>
    </CHAPTER>
  </guide>
</xml>
)";

class StrategyGuideTest : public ::testing::Test {
protected:
    bool Load(const std::string& text) { return m_guide.Load(Wide(m_dir.Write("guide.xml", text))); }

    TempDir m_dir;
    LogCapture m_log;
    cStrategyGuide m_guide;
};

TEST_F(StrategyGuideTest, LoadsTitleContentsChaptersAndPages)
{
    ASSERT_TRUE(Load(kGuide));
    EXPECT_EQ(m_guide.GetTitle(), L"Fenmarch Strategy Guide");
    ASSERT_EQ(m_guide.GetTableOfContents().size(), 2u);
    EXPECT_EQ(m_guide.GetTableOfContents()[1], L"Chapter\nTwo");

    const auto& chapters = m_guide.GetChapters();
    ASSERT_EQ(chapters.size(), 2u);
    EXPECT_EQ(chapters[0].title, L"The Forest");
    EXPECT_EQ(chapters[1].title, L"The Mill");

    const cGuidePage& first = chapters[0].pages.at(0);
    ASSERT_EQ(first.images.size(), 2u);
    // The loader puts the folder in front; src holds just s1.jpg.
    EXPECT_EQ(first.images[0].path, L"data/CE/Guide/screens/s1.jpg");
    EXPECT_EQ(first.images[0].position, 0);
    EXPECT_EQ(first.images[1].position, 3);
    ASSERT_EQ(first.lines.size(), 2u);
    EXPECT_EQ(first.lines[1], L"Open the gate\nwith the key.");
    // One reference is decimal and the other hexadecimal, and each must decode to a single wide
    // character.
    EXPECT_EQ(chapters[1].pages.at(0).lines.at(0), L"Caf\u00E9 \u263A");
}

TEST_F(StrategyGuideTest, PagesAreNumberedAcrossChapters)
{
    ASSERT_TRUE(Load(kGuide));
    const auto& chapters = m_guide.GetChapters();
    EXPECT_EQ(m_guide.GetPageCount(), 5);
    EXPECT_EQ(&m_guide.GetChapterOfPage(3), &chapters[0]);
    // The first chapter covers pages 1 to 3, so page 4 opens the second.
    EXPECT_EQ(&m_guide.GetChapterOfPage(4), &chapters[1]);
    EXPECT_EQ(&m_guide.GetChapterOfPage(5), &chapters[1]);
    // Outside 1 to 5 the answer is the first chapter, and for GetPage its first page. Addresses
    // are compared, so the calls must return references into the stored chapters, not copies.
    EXPECT_EQ(&m_guide.GetChapterOfPage(0), &chapters[0]);
    EXPECT_EQ(&m_guide.GetChapterOfPage(6), &chapters[0]);
    EXPECT_EQ(&m_guide.GetPage(2), &chapters[0].pages[1]);
    EXPECT_EQ(&m_guide.GetPage(4), &chapters[1].pages[0]);
    EXPECT_EQ(&m_guide.GetPage(9), &chapters[0].pages[0]);
    EXPECT_EQ(&m_guide.GetPage(-3), &chapters[0].pages[0]);
    EXPECT_EQ(m_guide.GetFirstPageOfChapter(0), 1);
    EXPECT_EQ(m_guide.GetFirstPageOfChapter(1), 4);
    // 0 stands for no such chapter; it cannot be taken for a page because numbering starts at 1.
    EXPECT_EQ(m_guide.GetFirstPageOfChapter(2), 0);
    EXPECT_EQ(m_guide.GetFirstPageOfChapter(-1), 0);
}

TEST_F(StrategyGuideTest, ByteOrderMarkIsSkipped)
{
    // The three bytes are the UTF-8 byte order mark, placed before the XML declaration.
    ASSERT_TRUE(Load(std::string("\xEF\xBB\xBF") + kGuide));
    EXPECT_EQ(m_guide.GetTitle(), L"Fenmarch Strategy Guide");
    EXPECT_EQ(m_guide.GetPageCount(), 5);
}

// One broken guide body and what must be left of it: the chapters kept, the pages of the last
// chapter kept, and the images on its last page.
struct StopCase {
    const char* name;
    const char* body; // inside <guide>
    int chapters;
    int pages;
    int imagesOnLastPage;
};

TEST_F(StrategyGuideTest, LoadingStopsAtTheFirstBrokenElement)
{
    // In the first case position 12 ends the loading: image b stays, while c, d, the third page
    // and chapter B are absent, which gives 1, 2 and 1. A page whose content is broken is kept,
    // but a chapter without h2 is not added at all.
    const StopCase cases[] = {
        {"image position 12", R"(<chapter><h2>A</h2><page><img src="a" position="1"/></page>
            <page><img src="b" position="2"/><img src="c" position="12"/><img src="d" position="3"/></page>
            <page/></chapter><chapter><h2>B</h2><page/></chapter>)",
         1, 2, 1},
        {"image without src", R"(<chapter><h2>A</h2><page><img position="1"/></page></chapter>)", 1, 1, 0},
        {"image position empty", R"(<chapter><h2>A</h2><page><img src="a" position=""/></page></chapter>)", 1, 1, 0},
        {"chapter without h2", R"(<chapter><h2>A</h2><page/></chapter><chapter><page/></chapter>)", 1, 1, 0},
        {"stranger in guide", R"(<chapter><h2>A</h2><page/></chapter><note/><chapter><h2>B</h2></chapter>)", 1, 1, 0},
        {"stranger in chapter", R"(<chapter><h2>A</h2><page/><table/><page/></chapter>)", 1, 1, 0},
        {"stranger in page", R"(<chapter><h2>A</h2><page><p/></page><page/></chapter>)", 1, 1, 0},
        {"stranger in list", R"(<chapter><h2>A</h2><page><ul><li>x</li><b/></ul></page><page/></chapter>)", 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Load(std::string("<xml><toc><h2>T</h2><ul/></toc><guide>") + c.body + "</guide></xml>"));
        const auto& chapters = m_guide.GetChapters();
        // The counts are asserted before back() is used, since back() on an empty vector is
        // undefined. It follows that a case must expect at least one chapter and one page.
        ASSERT_EQ(static_cast<int>(chapters.size()), c.chapters);
        ASSERT_EQ(static_cast<int>(chapters.back().pages.size()), c.pages);
        EXPECT_EQ(static_cast<int>(chapters.back().pages.back().images.size()), c.imagesOnLastPage);
    }
}

TEST_F(StrategyGuideTest, MissingPartsOfTheContentsStopEarly)
{
    // The contents lack their h2, so reading ends there and the well-formed chapter after it
    // yields no page.
    ASSERT_TRUE(Load("<xml><toc><ul><li>x</li></ul></toc><guide><chapter><h2>A</h2><page/></chapter></guide></xml>"));
    EXPECT_EQ(m_guide.GetTitle(), L"");
    EXPECT_EQ(m_guide.GetPageCount(), 0);

    // The hr ends the reading after one list entry; the title and that entry stay, and the
    // chapters are not reached.
    ASSERT_TRUE(Load("<xml><toc><h2>T</h2><ul><li>x</li><hr/></ul></toc><guide><chapter><h2>A</h2><page/></chapter></guide></xml>"));
    EXPECT_EQ(m_guide.GetTitle(), L"T");
    EXPECT_EQ(m_guide.GetTableOfContents().size(), 1u);
    EXPECT_EQ(m_guide.GetPageCount(), 0);
}

TEST_F(StrategyGuideTest, EmptyGuideGivesNeutralAnswers)
{
    EXPECT_FALSE(m_guide.Load(Wide(m_dir / "data/CE/Guide/guide.xml")));
    EXPECT_TRUE(m_log.Contains("--->Error in file: cStrategyGuide.cpp, on line:40"));
    EXPECT_EQ(m_guide.GetPageCount(), 0);
    // Without chapters there is no first page to fall back on, so the calls must still return
    // something empty that can be read.
    EXPECT_TRUE(m_guide.GetPage(1).images.empty());
    EXPECT_TRUE(m_guide.GetPage(1).lines.empty());
    EXPECT_EQ(m_guide.GetChapterOfPage(1).title, L"");
    EXPECT_EQ(m_guide.GetFirstPageOfChapter(0), 0);

    // A first chapter without pages has no first page either.
    ASSERT_TRUE(Load("<xml><toc><h2>T</h2><ul/></toc><guide><chapter><h2>A</h2></chapter>"
                     "<chapter><h2>B</h2><page><ul><li>x</li></ul></page></chapter></guide></xml>"));
    // Page 7 is out of range and falls back to the first chapter, which has no pages. The result
    // is an empty page, not the page of B, which has one line.
    EXPECT_TRUE(m_guide.GetPage(7).lines.empty());
    EXPECT_EQ(m_guide.GetPage(1).lines.size(), 1u);
    // A adds nothing to the numbering, so B starts at page 1.
    EXPECT_EQ(m_guide.GetFirstPageOfChapter(1), 1);
}

} // namespace
