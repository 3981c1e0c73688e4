#pragma once
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/gfx/cTextureGroup.h"

#include <string>

class iGUIComponent;

// The strategy guide, window group 103224, with its picture zoom 103289: the table of
// contents (page 0) with seven chapter entries that light up under the pointer, and the pages
// 1 to N of the guide database with up to four pictures and the page's hints. Previous and
// next wrap around the pages; home leads back to the contents. The page shown is the current
// profile's strategyGuidePage, so the guide reopens where it was left.
class cStrategyGuidePage {
public:
    static constexpr int kGroup = 103224;
    static constexpr int kZoomGroup = 103289;
    static constexpr int kHeading = 2;
    static constexpr int kPageNumber = 5;
    static constexpr int kHighlightBar = 9;
    static constexpr int kFirstChapterEntry = 10;
    static constexpr int kChapterEntries = 7;
    static constexpr int kFirstSlot = 20;
    static constexpr int kFirstFrame = 30;
    static constexpr int kSlots = 4;
    static constexpr int kPageText = 50;
    static constexpr int kZoomShade = 1111;
    static constexpr int kContentsPicture = 2222;
    // What the page text was once limited to; pages that pass it are reported, and shown whole.
    static constexpr size_t kOldTextLimit = 4096;

    // The guide texts, then the zoom and the guide, all hidden.
    void BuildZoom();
    void Build();
    // True when the event is one of the guide's.
    bool OnEvent(int eventId, void* data, int param);

    const std::wstring& GetPageText() const { return m_pageText; }
    const cTextureGroup& GetPictures() const { return m_pictures; }

private:
    void Open();
    void Close();
    void Turn(int step);
    void Home();
    void OpenChapter(void* data, int param);
    void Fill();
    void FillContents();
    void FillPage(int page);
    void Highlight(void* data, int param);
    void HighlightTick();
    void Zoom(void* data, int param);
    void CloseZoom();
    // The chapter entry (0-6) or picture slot (0-3) that the event's data names; -1 when it
    // names none of them.
    int EntryIndex(void* data, int param) const;
    int SlotIndex(void* data, int param) const;

    cStringTable m_texts;
    cTextureGroup m_pictures;
    std::wstring m_pageText;
};
