#pragma once
#include "game/state/cGuideChapter.h"

#include <string>
#include <vector>

// The strategy guide of the menus: a title, a table of contents and chapters of pages.
// Pages are numbered from 1 across all chapters.
class cStrategyGuide {
public:
    // The guide of the running game, read from "data/CE/Guide/guide.xml" on first use.
    static cStrategyGuide& Instance();

    // Empties the guide, then reads the file. What was read before the first element that
    // breaks the format stays; a missing or malformed file leaves the guide empty.
    bool Load(const std::wstring& path);

    int GetPageCount() const;
    // The chapter that holds the page; the first chapter when out of range (an empty one when
    // the guide has none).
    const cGuideChapter& GetChapterOfPage(int page) const;
    // The page; the first page of the first chapter when out of range (an empty one when the
    // guide has none).
    const cGuidePage& GetPage(int page) const;
    // The number of the chapter's first page; 0 when the index is out of range.
    int GetFirstPageOfChapter(int chapter) const;

    const std::wstring& GetTitle() const { return m_title; }
    const std::vector<std::wstring>& GetTableOfContents() const { return m_tableOfContents; }
    const std::vector<cGuideChapter>& GetChapters() const { return m_chapters; }

private:
    std::wstring m_title;
    std::vector<std::wstring> m_tableOfContents;
    std::vector<cGuideChapter> m_chapters;
};
