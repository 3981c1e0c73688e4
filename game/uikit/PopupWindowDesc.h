#pragma once
#include <cstddef>
#include <cstdint>

#include "game/state/sPopupRecord.h"

// The frame of a popup window: the data of EVT_SHOW_POPUP, and what the menus hand to
// BuildFramedWindow for their own pages. Posters build it on their stack and post it at once;
// the builder reads it only during that dispatch.
struct PopupWindowDesc {
    int w = 0;                      // frame size, logical pixels (at least 128 x 128)
    int h = 0;
    int group = 0;                  // window group that receives the frame pieces
    int start_id = 0;               // the frame uses ids start_id .. start_id + 13
    int centreX = 0;                // frame centre, logical pixels
    int centreY = 0;
    uint8_t closeButton = 0;
    int on_close = -1;              // posted by the close button
    uint8_t curtainLeft = 0;        // any non-zero value counts as set
    uint8_t curtainRight = 0;
    uint8_t decorTopLeft = 0;
    uint8_t decorBottomRight = 0;
    uint8_t titleBar = 0;
};

// The scene framework sits below the UI kit and posts its own record of the same layout; the
// builder copies either into a PopupWindowDesc.
static_assert(sizeof(PopupWindowDesc) == sizeof(sPopupRecord));
static_assert(offsetof(PopupWindowDesc, w) == offsetof(sPopupRecord, width));
static_assert(offsetof(PopupWindowDesc, h) == offsetof(sPopupRecord, height));
static_assert(offsetof(PopupWindowDesc, group) == offsetof(sPopupRecord, groupId));
static_assert(offsetof(PopupWindowDesc, start_id) == offsetof(sPopupRecord, firstId));
static_assert(offsetof(PopupWindowDesc, centreX) == offsetof(sPopupRecord, centreX));
static_assert(offsetof(PopupWindowDesc, centreY) == offsetof(sPopupRecord, centreY));
static_assert(offsetof(PopupWindowDesc, closeButton) == offsetof(sPopupRecord, closeButton));
static_assert(offsetof(PopupWindowDesc, on_close) == offsetof(sPopupRecord, closeEvent));
static_assert(offsetof(PopupWindowDesc, curtainLeft) == offsetof(sPopupRecord, leftCurtain));
static_assert(offsetof(PopupWindowDesc, curtainRight) == offsetof(sPopupRecord, rightCurtain));
static_assert(offsetof(PopupWindowDesc, decorTopLeft) == offsetof(sPopupRecord, decorTopLeft));
static_assert(offsetof(PopupWindowDesc, decorBottomRight) ==
              offsetof(sPopupRecord, decorBottomRight));
static_assert(offsetof(PopupWindowDesc, titleBar) == offsetof(sPopupRecord, titleBar));
