#pragma once
#include "Engine/dev/gfx/cTextureGroup.h"

#include <string>

struct sHudState;

// The travel map (group 103294): the painted map of several pages, a point for every visited
// location of the page shown, the marker on the current location, the page buttons and the
// amulet. A point click jumps to its location behind closing shutters once the amulet is
// charged; the amulet notice (103399) explains it otherwise. Also the map's availability on
// the bottom bar and the fey advisor joining it.
class cTravelMap {
public:
    static constexpr int kGroup = 103294;
    static constexpr int kNoticeGroup = 103399;
    static constexpr int kDark = 0;
    static constexpr int kPicture = 1;
    static constexpr int kBorder = 2;
    static constexpr int kAmulet = 3;
    static constexpr int kAmuletBase = 4;
    static constexpr int kAmuletGlow = 5;
    static constexpr int kAmuletPulse = 55;
    static constexpr int kAmuletCharged = 6;
    static constexpr int kAmuletTop = 7;
    static constexpr int kPageUp = 8;
    static constexpr int kPageDown = 9;
    static constexpr int kLegend = 10;
    static constexpr int kShutterTop = 11;
    static constexpr int kShutterBottom = 12;
    static constexpr int kFirstPoint = 100;
    static constexpr int kPointCount = 30;
    static constexpr int kMarker = 200;
    static constexpr int kNoticeText = 2;
    static constexpr int kOpenSound = 77;
    static constexpr int kChargedSound = 95;
    static constexpr int kTravelSound = 96;
    static constexpr int kPageSound = 99;

    explicit cTravelMap(sHudState& state) : m_state(state) {}

    // The map's events, the map button, the advisor and the availability update; false for
    // events that are not theirs.
    bool OnEvent(int eventId, void* data, int param);

    void OpenMap(const wchar_t* path, int levelCount, int width, int height, int level, bool bonusChapter);
    void CloseMap();
    void ScrollMapToLevel(int direction, float seconds);
    void HideMapPoints();
    void ShowMapPoints(int level);

    // The bar as the profile's map availability wants it: counter, its button and the map
    // button's pictures. (The layout reset applies it as well.)
    static void ApplyAvailability();

    int GetLevel() const { return m_level; }
    int GetLevelCount() const { return m_levelCount; }

private:
    void OnMapButton();
    void OnClose(void* data, int param);
    void OnPage(int step, bool withSound);
    void OnPointClick(void* data, int param);
    void OnShuttersClosed();
    void SetNoticeText(const wchar_t* key);
    void ShowNotice();
    void OnAdvisorJoins();
    void OnMapButtonUpdate();
    void PlacePicture(int id, const wchar_t* path, float x, float y);

    sHudState& m_state;
    int m_levelCount = 0;
    int m_level = 0;
    cTextureGroup m_mapTextures;
};
