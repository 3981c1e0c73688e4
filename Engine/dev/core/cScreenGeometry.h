#pragma once

// What the coordinate conversions need to know of the screen. The graphics device owns the
// real values and publishes them here whenever its sizes, projection or window change; until
// then this describes a plain 1024 x 768 game area in a window at the desktop origin.
struct sScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct cScreenGeometry {
    float gameWidth = 1024.0f;       // W
    float gameHeight = 768.0f;       // H
    bool widescreenPatch = false;
    int extraWidth = 0;              // Ex, meaningful only with the widescreen patch
    int extraHeight = 0;             // Ey
    float p11 = 1.2990381f;          // projection scale x: (1 / tan 30 deg) / (W / 768)
    float p22 = 1.7320508f;          // projection scale y: (1 / tan 30 deg) x 768 / H
    float displayedWidth = 1024.0f;  // the back buffer as shown (exchanged in a portrait window)
    float displayedHeight = 768.0f;
    sScreenRect clientArea{0, 0, 1024, 768}; // the window's client area on the desktop
    bool fullscreen = false;
    bool portraitMode = false;
    bool portraitDestValid = false;
    sScreenRect portraitDestRect;
    bool widescreenMode = false;
    bool widescreenDestValid = false;
    sScreenRect widescreenDestRect;
    // Copies of the live settings that every rendered frame makes.
    bool framePortrait = false;
    bool frameWidescreen = false;

    // Recomputes p11 and p22 from the game size, as the projection does.
    void UpdateProjection();

    static cScreenGeometry& Get();
    // Back to the plain 1024 x 768 window (tests).
    static void Reset();
};
