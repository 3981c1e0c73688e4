/*
 * Turns the guide's XML file into chapters of pages held as wide strings, then answers lookups by
 * a page number that runs on across chapters. Loading goes down from document to chapter, page and
 * image or list, and each reader returns false at the first element it does not accept, which
 * stops all the readers above it. The lookups keep no page index but add up the chapters' page
 * counts on each call, so their answers follow whatever was loaded last.
 */
#include "game/state/cStrategyGuide.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/dataPathConfinement.h"
#include "game/state/rapidXmlUtils.h"
#include "game/state/xmlUtils.h"

#include <memory>

namespace {

constexpr const char* kSource = "cStrategyGuide.cpp";
constexpr int kLineUnreadable = 40;
constexpr int kLineMalformed = 46;
constexpr const wchar_t* kGuideFile = L"data/CE/Guide/guide.xml";
constexpr const wchar_t* kScreensFolder = L"data/CE/Guide" L"/screens/";

std::wstring TextOf(const RapidNode* node)
{
    return Utf8ToWideString(std::string(XmlText(node)));
}

// "li" texts use '^' for line breaks.
std::wstring LineOf(const RapidNode* node)
{
    return Utf8ToWideString(CaretsToNewlines(std::string(XmlText(node))));
}

// Appends the "li" children of a list; false at the first child that is not one.
bool ReadList(const RapidNode* list, std::vector<std::wstring>& out)
{
    for (auto* item = XmlFirstChildElement(list); item; item = XmlNextSiblingElement(item)) {
        if (!XmlNameIs(item, "li"))
            return false;
        out.push_back(LineOf(item));
    }
    return true;
}

// Both attributes are required, and position must be exactly one digit: "7" gives 7, while "12" or
// an empty value stops the whole reading.
bool ReadImage(const RapidNode* img, cGuidePage& page)
{
    const auto* src = img->first_attribute("src");
    const auto* position = img->first_attribute("position");
    if (!src || !position)
        return false;
    std::string_view digit(position->value(), position->value_size());
    if (digit.size() != 1 || digit[0] < '0' || digit[0] > '9')
        return false;
    cGuideImage image;
    image.path = std::wstring(kScreensFolder) + Utf8ToWideString(std::string(src->value(), src->value_size()));
    image.position = digit[0] - '0';
    // A picture from outside the game folder is left out; the page reads on.
    if (AcceptDataPath(image.path, kSource, __LINE__))
        page.images.push_back(std::move(image));
    return true;
}

// Images and list lines go into separate vectors, so their order relative to each other in the
// file is not kept. Several lists on one page run together into one sequence of lines.
bool ReadPage(const RapidNode* pageNode, cGuidePage& page)
{
    for (auto* child = XmlFirstChildElement(pageNode); child; child = XmlNextSiblingElement(child)) {
        if (XmlNameIs(child, "img")) {
            if (!ReadImage(child, page))
                return false;
        } else if (XmlNameIs(child, "ul")) {
            if (!ReadList(child, page.lines))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

bool ReadChapters(const RapidNode* guide, std::vector<cGuideChapter>& chapters)
{
    for (auto* chapterNode = XmlFirstChildElement(guide); chapterNode;
         chapterNode = XmlNextSiblingElement(chapterNode)) {
        if (!XmlNameIs(chapterNode, "chapter"))
            return false;
        // The title is looked up before the chapter is appended, so a chapter without an "h2"
        // leaves no entry behind. It need not be the first child, and further "h2" elements are
        // skipped below.
        auto* title = XmlFirstChildElement(chapterNode, "h2");
        if (!title)
            return false;
        // The chapter is appended before its pages are read, as is each page below, so that a
        // failure halfway keeps the part already filled in.
        chapters.emplace_back();
        cGuideChapter& chapter = chapters.back();
        chapter.title = TextOf(title);
        for (auto* child = XmlFirstChildElement(chapterNode); child; child = XmlNextSiblingElement(child)) {
            if (XmlNameIs(child, "h2"))
                continue;
            if (!XmlNameIs(child, "page"))
                return false;
            chapter.pages.emplace_back();
            if (!ReadPage(child, chapter.pages.back()))
                return false;
        }
    }
    return true;
}

// The lookups return references, so the fallback has to be an object that outlives the call; the
// same goes for the empty page.
const cGuideChapter& EmptyChapter()
{
    static const cGuideChapter empty;
    return empty;
}

const cGuidePage& EmptyPage()
{
    static const cGuidePage empty;
    return empty;
}

} // namespace

cStrategyGuide& cStrategyGuide::Instance()
{
    // The load runs once, inside the initialisation of the static. Its result is dropped: after a
    // failure the guide is empty and later calls do not try again.
    static cStrategyGuide guide = [] {
        cStrategyGuide loaded;
        loaded.Load(kGuideFile);
        return loaded;
    }();
    return guide;
}

bool cStrategyGuide::Load(const std::wstring& path)
{
    m_title.clear();
    m_tableOfContents.clear();
    m_chapters.clear();

    auto text = ReadWholeTextFile(std::wstring_view(path));
    if (!text || text->empty()) {
        ReportErrorLine(kSource, kLineUnreadable);
        return false;
    }
    // A UTF-8 byte order mark takes three bytes and is stepped over, so parsing starts at the
    // markup.
    size_t start = text->compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    auto document = std::make_unique<rapidxml::xml_document<char>>();
    // The nodes point into text, which the parser works on in place. Both are local, so everything
    // kept has to be copied out as wide strings before this function returns.
    if (!ParseXmlInPlace(*document, text->data() + start)) {
        ReportErrorLine(kSource, kLineMalformed);
        return false;
    }

    // Reading stops at the first element that breaks the format; what came before stays.
    auto* root = XmlFirstChildElement(document.get(), "xml");
    // The element helpers accept null and return null, so a missing "xml" or "toc" also ends at
    // the heading check.
    auto* toc = XmlFirstChildElement(root, "toc");
    auto* heading = XmlFirstChildElement(toc, "h2");
    if (!heading)
        return true;
    m_title = TextOf(heading);
    auto* contents = XmlFirstChildElement(toc, "ul");
    if (!contents || !ReadList(contents, m_tableOfContents))
        return true;
    auto* guide = XmlFirstChildElement(root, "guide");
    // The result is ignored because a guide cut short still counts as loaded; true from Load means
    // only that the file was read and parsed.
    if (guide)
        ReadChapters(guide, m_chapters);
    return true;
}

int cStrategyGuide::GetPageCount() const
{
    int count = 0;
    for (const auto& chapter : m_chapters)
        count += static_cast<int>(chapter.pages.size());
    return count;
}

const cGuideChapter& cStrategyGuide::GetChapterOfPage(int page) const
{
    if (page >= 1) {
        // last is the number of the final page so far. With chapters of 3 and 2 pages it becomes
        // 3, then 5, so page 4 falls in the second chapter.
        int last = 0;
        for (const auto& chapter : m_chapters) {
            last += static_cast<int>(chapter.pages.size());
            if (page <= last)
                return chapter;
        }
    }
    return m_chapters.empty() ? EmptyChapter() : m_chapters.front();
}

const cGuidePage& cStrategyGuide::GetPage(int page) const
{
    if (page >= 1) {
        // first is the number of the current chapter's first page. With chapters of 3 and 2 pages,
        // page 4 fails 4 < 1 + 3, first becomes 4, and 4 < 4 + 2 gives index 0 of the second
        // chapter.
        int first = 1;
        for (const auto& chapter : m_chapters) {
            int count = static_cast<int>(chapter.pages.size());
            if (page < first + count)
                return chapter.pages[static_cast<size_t>(page - first)];
            first += count;
        }
    }
    if (m_chapters.empty() || m_chapters.front().pages.empty())
        return EmptyPage();
    return m_chapters.front().pages.front();
}

// The chapter index counts from 0 while pages count from 1: after a first chapter of 3 pages,
// index 1 gives 4. A chapter without pages gets the number at which its pages would have begun.
int cStrategyGuide::GetFirstPageOfChapter(int chapter) const
{
    if (chapter < 0 || chapter >= static_cast<int>(m_chapters.size()))
        return 0;
    int first = 1;
    for (int i = 0; i < chapter; ++i)
        first += static_cast<int>(m_chapters[static_cast<size_t>(i)].pages.size());
    return first;
}
