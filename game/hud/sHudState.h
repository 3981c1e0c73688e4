#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/hud/hudRecords.h"

#include <vector>

class iGUIComponent;

// A component that slides with the bottom bar, with its centre when the bar is up.
struct sHudSlideEntry {
    iGUIComponent* component = nullptr;
    Vec2 home;
    float factor = 1.0f;
};

// The HUD state that several of its parts share. Fields marked S are reset by Start.
struct sHudState {
    static constexpr int kMaxSlideEntries = 54;
    static constexpr int kMaxBarComponents = 200;

    int currentScene = 0;
    int currentPuzzleScene = -1;
    float skipTime = 60.0f;

    // Close-ups.
    int openZoomGroup = -1;      // S
    int excludedLayer = -1;
    ZoomRequest pendingZoom;
    bool zoomClosing = false;    // S
    int savedBackTarget = -1;    // S
    bool backHeld = false;       // S: the close-up has the back area

    // Bottom bar layout and slide.
    int panelLayout = 0;         // 0 location, 1 hidden-object round, 2 puzzle
    int panelHold = -1;          // S: -1 follows the pointer, 0 held up
    float slideOffset = 0.0f;    // world units: 0 up, -slideDistance down
    float slideDistance = 0.15f;
    float slideSpeed = 2.0f;     // world units per second
    float hideDelay = 0.35f;     // 1e7 while the inventory is locked
    bool lockCopy = false;
    bool forcedPointer = false;
    std::vector<sHudSlideEntry> slideList;
    int bagSlotCount = 6;
    int bagSlotHalfWidth = 35;   // logical pixels
    int bagSlotHalfHeight = 40;

    // Whole-bar fade.
    int barFadeMode = -1;        // -1 idle, 0 out, 1 in
    float barFadeRemaining = 0.0f;
    std::vector<iGUIComponent*> barComponents;

    bool hintEnabled = false;
    // Hint answers and the marker.
    bool hintConsume = true;      // the next marker uses up a stored hint
    bool hintRedirect = false;    // a close-up had nothing: what is found elsewhere shows as the back arrow
    float markerTimeUnit = 0.7f;  // S: scales the marker's timings; 0.5 for a scene's hint
    bool markerShown = false;     // S
    bool heldItemFollows = false;
    int releaseCounter = 0;      // S
    int rewardComponent = -1;
    unsigned char rewardFlags[2] = {1, 1}; // the first: go back once the reward window closed
    void* hoListSource = nullptr; // S
    int currentDialogue = -1;
    float sparkleSpacing = 5.25f;

    float backStripHeight = 0.0f; // 38 logical pixels in world units, set by Init

    sHudState()
    {
        slideList.reserve(kMaxSlideEntries);
        barComponents.reserve(kMaxBarComponents);
    }
};
