#pragma once
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "game/screens/cExtrasDesktopActions.h"
#include "game/screens/cExtrasGalleries.h"
#include "game/screens/cSoundtrackPage.h"

// The bonus-content menu (cartridge 102104): a full-screen frame (103046) with page buttons
// down the left, the page title (103231) and one page at a time: links to other games
// (103232, where it opens), the soundtrack (103233), concept art (103234), wallpapers (103235)
// and the HUD's collectibles book. Each page has its own looping theme. The main menu
// registers it when the player enters (Init builds everything), starts it on the next update
// and removes it after it has asked to leave (107608); Release takes everything down again.
class cExtras : public iFrameworkCartridge {
public:
    static constexpr int kCartridgeId = 102104;
    static constexpr int kNoClickSound = 10000;

    cExtras() = default;
    ~cExtras() override = default;
    void Init() override;
    void Start() override;
    void Stop() override {}
    void Update() override;
    void Release() override;
    void OnEvent(int eventId, void* data, int param) override;

    // Plays the theme of a page (0 links, 1 soundtrack, 2 concept art, 3 wallpapers, 5 the
    // collectibles book) and stops the others; below 0 stops them all.
    void SelectTheme(int page);
    // Stops the soundtrack page if it shows, hides every page and un-highlights the buttons;
    // asks the HUD to close the collectibles book if it is open.
    void ResetPages();

    int GetCurrentPage() const { return m_currentPage; }
    const cStringTable& GetMenuTexts() const { return m_menuTexts; }
    const cStringTable& GetBonusTexts() const { return m_bonusTexts; }
    cSoundtrackPage& GetSoundtrack() { return m_soundtrack; }
    cExtrasGalleries& GetGalleries() { return m_galleries; }

private:
    void LoadMenuTextures();
    void BuildFrame();
    void BuildLinksPage();
    void BuildTitle();
    void SelectPage(void* data, int param);
    void SetTitle(const wchar_t* key);
    void OpenLink(void* data, int param);
    void HoverLink();
    void Leave();
    void StopSoundtrackIfShown();

    int m_currentPage = 2;
    bool m_savedHudFlag = false;
    cStringTable m_menuTexts;
    cStringTable m_bonusTexts;
    cStringTable m_wallpaperTable;
    cStringTable m_conceptTable;
    cTextureGroup m_menuTextures;
    cSoundtrackPage m_soundtrack;
    cExtrasGalleries m_galleries{m_conceptTable, m_wallpaperTable, m_bonusTexts};
    cExtrasDesktopActions m_desktop{m_bonusTexts, m_galleries};
};
