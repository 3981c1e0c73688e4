#pragma once
#include <cstdint>

// The data of EVT_SHOW_POPUP: a framed popup window group. Built on the stack and posted at
// once, so the handler copies what it keeps.
struct sPopupRecord {
    int width = 0;        // pixels
    int height = 0;
    int groupId = 0;
    int firstId = 0;      // first component id for the frame's own components
    int centreX = 0;      // logical pixels
    int centreY = 0;
    uint8_t closeButton = 0;
    int closeEvent = -1;  // posted by the close button
    uint8_t leftCurtain = 0;
    uint8_t rightCurtain = 0;
    uint8_t decorTopLeft = 0;
    uint8_t decorBottomRight = 0;
    uint8_t titleBar = 0;
};
