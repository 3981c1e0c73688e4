#pragma once
#include "Engine/dev/gfx/cTextureGroup.h"

class cStringTable;

// The concept-art page (window group 103234) and the wallpaper page (103235) of the bonus-
// content menu: one drawing or wallpaper at a time, paged with the menu frame's arrows; a
// drawing switches between its two versions. An entry that is missing or does not load falls
// back to entry 0.
class cExtrasGalleries {
public:
    static constexpr int kConceptGroup = 103234;
    static constexpr int kWallpaperGroup = 103235;
    static constexpr int kMaxEntries = 10;

    cExtrasGalleries(const cStringTable& concepts, const cStringTable& wallpapers, const cStringTable& bonusTexts)
        : m_concepts(concepts), m_wallpapers(wallpapers), m_bonusTexts(bonusTexts)
    {
    }

    // Counts the entries of each table and builds both groups, hidden.
    void BuildConceptPage();
    void BuildWallpaperPage();
    // True when the event is one of the galleries'.
    bool OnEvent(int eventId, void* data, int param);
    void ShowConceptPage();
    void ShowWallpaperPage();
    // Both galleries start again at entry 0.
    void ResetIndexes() { m_conceptIndex = m_wallpaperIndex = 0; }
    void Release();

    int GetConceptIndex() const { return m_conceptIndex; }
    int GetConceptCount() const { return m_conceptCount; }
    int GetWallpaperIndex() const { return m_wallpaperIndex; }
    int GetWallpaperCount() const { return m_wallpaperCount; }

private:
    void Step(int& index, int count, int step);
    void SwitchVersion(void* data, int param);
    void SetCaption(const wchar_t* tipKey);

    const cStringTable& m_concepts;
    const cStringTable& m_wallpapers;
    const cStringTable& m_bonusTexts;
    cTextureGroup m_conceptPictures;
    cTextureGroup m_wallpaperPicture;
    int m_conceptIndex = 0;
    int m_conceptCount = 0;
    int m_wallpaperIndex = 0;
    int m_wallpaperCount = 0;
};
