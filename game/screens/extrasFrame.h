#pragma once

// The bonus-content menu's frame, window group 103046, and the groups around it.
constexpr int kExtrasFrameGroup = 103046;
constexpr int kExtrasTitleGroup = 103231;
constexpr int kExtrasLinksGroup = 103232;
constexpr int kCollectiblesBookGroup = 103397; // the HUD's, opened and closed through events

enum eExtrasFrameComponent : int {
    kExtrasBackground = 0,
    kExtrasBackgroundRight = 10000,
    kExtrasMainMenuButton = 1,
    kExtrasSetWallpaperButton = 10,
    kExtrasVersionSwitch = 11,
    kExtrasPrevArrow = 12,
    kExtrasNextArrow = 13,
    kExtrasLinksButton = 2,
    kExtrasSoundtrackButton = 3,
    kExtrasConceptButton = 4,
    kExtrasWallpaperButton = 5,
    kExtrasCollectiblesButton = 7,
};

constexpr int kExtrasTitle = 3;
