#pragma once

class cExtrasGalleries;
class cStringTable;

// What the bonus-content menu does outside the game, with its five message windows: the
// resolution choice (103240) that makes the wallpaper shown the desktop's background, with
// "set" (103242) and "not set" (103241), and the soundtrack copy into the documents folder's
// "Fenmarch CE", with "copied" (103238) and "not copied" (103239). A failure is always told as
// one. The click that closes a message is kept from the page below for one update.
class cExtrasDesktopActions {
public:
    static constexpr int kCopiedGroup = 103238;
    static constexpr int kCopyFailedGroup = 103239;
    static constexpr int kChoiceGroup = 103240;
    static constexpr int kFailedGroup = 103241;
    static constexpr int kSetGroup = 103242;
    static constexpr int kLowResButton = 10;
    static constexpr int kWideButton = 11;
    static constexpr float kMessageDelay = 0.25f;

    cExtrasDesktopActions(const cStringTable& bonusTexts, const cExtrasGalleries& galleries)
        : m_bonusTexts(bonusTexts), m_galleries(galleries)
    {
    }

    // The two copy messages.
    void BuildCopyMessages();
    // The resolution choice and the two wallpaper messages.
    void BuildWallpaperWindows();
    // True when the event is one of these windows' or actions'.
    bool OnEvent(int eventId, void* data, int param);

private:
    void BuildWindow(int group, const wchar_t* textKey, int closeEvent);
    void SetWallpaper(void* data, int param);
    void CopyTrack(void* data, int param);
    void Show(int group);
    void Close(int group, int restoreEvent);

    const cStringTable& m_bonusTexts;
    const cExtrasGalleries& m_galleries;
};
