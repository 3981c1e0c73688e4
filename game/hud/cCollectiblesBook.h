#pragma once
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "game/state/cSoundHolds.h"

// The collectibles book (group 103397). Every three figures found unlock one page pair with a
// story picture and text; a page pair not complete yet shows a not-available picture that
// tells, on click, how many figures are missing (notice 103398). The first opening after a page
// pair was completed reveals it once. Page pair 37 closes the book.
//
// The bonus-content menu shows the same book: while the HUD cartridge is active it calls
// OpenFromExtras, and CloseFromExtras before it leaves. Opened that way the book leaves music
// and ambience alone.
class cCollectiblesBook {
public:
    static constexpr int kGroup = 103397;
    static constexpr int kMissingNotice = 103398;
    static constexpr int kDark = 0;
    static constexpr int kBackground = 1;
    static constexpr int kLeft = 2;
    static constexpr int kRight = 3;
    static constexpr int kStoryPicture = 4;
    static constexpr int kStoryText = 5;
    static constexpr int kGlow = 6;
    static constexpr int kNotAvailable = 7;
    static constexpr int kCount = 8;
    static constexpr int kLeaves = 9;
    static constexpr int kInsect = 10;
    static constexpr int kClosingPage = 37;
    static constexpr int kFiguresPerPage = 3;
    static constexpr int kBookMusic = 105062;
    static constexpr int kMusicOwner = cSoundHolds::kCollectiblesBookOwner;
    static constexpr int kRevealSound = 97;
    static constexpr int kPageSound = 98;

    // Posts the opening with the bonus menu's parameter, unless the book is shown already.
    static void OpenFromExtras();
    // Posts the closing when the book is shown and no closing waits already.
    static void CloseFromExtras();
    static bool IsOpen();

    // False for events that are not the book's.
    bool OnEvent(int eventId, void* data, int param);
    // The HUD's Start: whoever opens the book next decides about the music.
    void OnHudStart() { m_fromExtras = false; }
    // The scenes unloaded or the HUD stopped (a leave, the way back to the main menu): a book
    // opened in play and not closed is put away.
    void PutAwayIfLeftOpen();

    void BuildCollectiblesPage(int page);

    int GetPage() const { return m_page; }
    bool IsFromExtras() const { return m_fromExtras; }

private:
    void Open(int param);
    void OnCloseClick(void* data, int param);
    void Close();
    // The pictures and texts released, the group hidden.
    void PutAway();
    void Turn(int step, bool withSound);
    void ShowMissingNotice();
    void ResetPage();
    void ShowStory(int page, bool reveal);
    void ShowMissing(int page, int found, bool reveal);
    void SetArrows(int page, bool reveal);
    cTexture* LoadPicture(const wchar_t* path);
    void ShowPicture(int id, cTexture* texture);

    static_assert(cSoundHolds::Find(kMusicOwner)->group == kGroup, "the book's hold lasts while its group is shown");

    int m_page = -1;
    bool m_fromExtras = false;
    bool m_openInPlay = false; // its tune plays and its hold is on
    int m_insectSpot = 0;
    cTextureGroup m_backgrounds;
    cTextureGroup m_pictures;
    cStringTable m_texts;
};
