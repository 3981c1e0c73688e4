#pragma once

// Events that only the HUD and the scenes talking to it use; the engine-wide ones are in
// Engine/dev/core/eventIds.h.
constexpr int EVT_BAG_SCROLL_LEFT = 107005;         // the bag's left arrow
constexpr int EVT_BAG_SCROLL_RIGHT = 107008;        // the bag's right arrow
constexpr int EVT_BAG_SCROLL_TO_END = 107020;       // the bag shows the end of its list
constexpr int EVT_BAG_SLOT_HOVER = 107077;         // data = the bag slot under the pointer
constexpr int EVT_BACK_NOW = 107032;                // post the back target without filters
constexpr int EVT_BACK_TARGET_CLEAR = 107033;       // back target := -1
constexpr int EVT_BACK_AREA_HOVER = 107034;         // pointer over the back hotlink
constexpr int EVT_TEXT_WINDOW_FADE = 107036;        // the HUD text window fades out (param 0)
constexpr int EVT_INPUT_UNBLOCK = 107046;           // pointer input back after a reward closed
constexpr int EVT_BACK_TARGET_SET_PLAIN = 107065;   // back target := param
constexpr int EVT_SPARKLE_POP = 107067;             // data = the sparkle window
constexpr int EVT_SPARKLE_POP_END = 107068;         // data = the tween
constexpr int EVT_SPARKLE_STOP = 107074;            // data = a sparkle window
constexpr int EVT_HELP_PANEL_SHOW = 107114;         // show the help panel 103014
constexpr int EVT_HELP_PANEL_CLOSE = 107115;        // close button of the help panel's frame
constexpr int EVT_HELP_TEXT_SET = 107150;           // data = cPuzzleInfo with the help text
constexpr int EVT_ZOOM_BACKDROP_ENABLE = 107366;    // next frame after a close-up opened
constexpr int EVT_ZOOM_CLOSED = 107370;             // finish closing the close-up
constexpr int EVT_ZOOM_BACKDROP_CLICK = 107371;     // click on the close-up backdrop
constexpr int EVT_HELD_ICON_HIDDEN = 107458;        // the held-item icon went away
constexpr int EVT_HUD_RESET_LAYOUT = 107484;        // every scene unloaded: the bar back to its start state
constexpr int EVT_HO_LIST_CLEAR = EVT_HUD_RESET_LAYOUT; // the list's side of it
constexpr int EVT_HUD_COMPONENT_FADE_IN = 107506;   // param = a component of the bottom bar
constexpr int EVT_CURTAIN_DONE = 107526;            // end of the transition curtain's fade
constexpr int EVT_INPUT_FILTER_CLEAR = 107565;      // clear the GUI input tag filter
constexpr int EVT_PANEL_HOLD = 107574;              // the bottom bar stays up
constexpr int EVT_PANEL_HOLD_RELEASE = 107575;      // the bottom bar follows the pointer again
constexpr int EVT_HINT_FADE_STOP_1 = 107462;        // hint window steps cancelled by Start
constexpr int EVT_HINT_FADE_STOP_2 = 107463;
constexpr int EVT_HINT_FADE_STOP_3 = 107464;
constexpr int EVT_HINT_HELP_CLICK = 107758;         // the help button of the bottom bar
constexpr int EVT_DIALOG_LINE_CLICK = 107783;       // a click on a dialogue line
constexpr int EVT_DIALOG_EXCLUSIVE_FOLLOWED = 107785; // a dialogue ended and an exclusive one followed
constexpr int EVT_DIALOG_FRAME_BUTTON = 107786;     // the dialogue frame's button 102
constexpr int EVT_BAR_FADE_OUT = 107881;            // the whole bottom bar fades out
constexpr int EVT_BAR_FADE_IN = 107882;             // and back in
constexpr int EVT_LOCK_TOGGLE = 107883;             // the bar's lock check box

// The task text, the hidden-object list and the found flight.
constexpr int EVT_HUD_FADED_OUT = 107148;           // a faded-out task text or list slot: data = its tween
constexpr int EVT_HO_FLIGHT_SWELL_END = 107469;     // the found flight's steps: data = the copy's tween
constexpr int EVT_HO_FLIGHT_PATH = 107471;
constexpr int EVT_HO_FLIGHT_FADE = 107472;
constexpr int EVT_HO_FLIGHT_ARRIVED = 107473;
constexpr int EVT_HO_FLIGHT_TRAIL = 107474;         // the trail timer's tick
constexpr int EVT_HO_LIST_MARK_FOUND = 107487;      // data = TaskPopupParams with the round and the found object
constexpr int EVT_HO_FLIGHT_DONE = 107489;          // the copy has faded out
