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

// The travel map (group 103294), its amulet notice (103399) and the notice click catcher.
constexpr int EVT_MAP_BUTTON_CLICK = 107925;        // the bar's map button
constexpr int EVT_MAP_CLOSE = 107926;               // data = the map's dark window, or null
constexpr int EVT_MAP_PAGE_UP = 108024;
constexpr int EVT_MAP_PAGE_DOWN = 108027;
constexpr int EVT_MAP_PAGE_SHOWN = 108030;          // end of a page scroll
constexpr int EVT_MAP_POINT_CLICK = 108032;         // data = the point, its tag the scene
constexpr int EVT_MAP_SHUTTERS_CLOSED = 108033;     // the jump: window 12's tag is posted
constexpr int EVT_MAP_AMULET_CLICK = 108039;
constexpr int EVT_MAP_NOTICE_SHOW = 108041;
constexpr int EVT_MAP_NOTICE_CLOSE = 108042;
constexpr int EVT_ADVISOR_JOINS = 108016;           // EVT_MAP_REVEAL: the fey advisor joins
constexpr int EVT_OUTSIDE_CLICK_ARM = 108071;       // data = HudRect (world), param = the notice group
constexpr int EVT_OUTSIDE_CLICK_ENABLE = 108072;
constexpr int EVT_OUTSIDE_CLICK = 108073;

// The recipe bag window (103291), book (103292) and its empty notice (103293).
constexpr int EVT_RECIPE_PART_RECORD = 107885;      // data = picture path
constexpr int EVT_RECIPE_WINDOW_OPEN = 107886;      // data = picture path
constexpr int EVT_RECIPE_CLICK_PICTURE = 107887;
constexpr int EVT_BAG_WINDOW_FLY = 107889;
constexpr int EVT_BAG_BUTTON_SWALLOW = 107890;
constexpr int EVT_BAG_WINDOW_FLOWN = 107891;
constexpr int EVT_RECIPE_SWAY = 107895;
constexpr int EVT_RECIPE_ASSEMBLE = 107896;
constexpr int EVT_RECIPE_PARTS_FADE = 107897;
constexpr int EVT_RECIPE_ASSEMBLED = 107898;
constexpr int EVT_BAG_BUTTON_ENTER = 107901;
constexpr int EVT_BAG_BUTTON_LEAVE = 107902;
constexpr int EVT_BAG_EMPTY_NOTICE = 107905;
constexpr int EVT_BAG_EMPTY_CLOSE = 107906;
constexpr int EVT_RECIPE_BOOK_DRAW = 107907;
constexpr int EVT_RECIPE_PAGE_PREVIOUS = 107910;
constexpr int EVT_RECIPE_PAGE_NEXT = 107911;
constexpr int EVT_RECIPE_BOOK_CLOSE = 107912;
constexpr int EVT_RECIPE_BOOK_CLOSED = 107913;

// The collectibles counter, book (103397), missing-figures notice (103398) and tip (103401).
constexpr int EVT_COLLECTIBLE_BUMPED = 108007;      // the counter text goes home
constexpr int EVT_COLLECTIBLE_BLINK_FIRST = 108018; // the button's blink, 108018-108023
constexpr int EVT_COLLECTIBLE_BLINK_LAST = 108023;
constexpr int EVT_COLLECTIBLES_PAGE_LEFT = 107988;
constexpr int EVT_COLLECTIBLES_PAGE_RIGHT = 107991;
constexpr int EVT_COLLECTIBLES_MISSING = 107994;
constexpr int EVT_COLLECTIBLES_MISSING_CLOSE = 107995;
constexpr int EVT_COLLECTIBLE_STEP_1 = 107997;      // the found animation's steps, 107997-108001
constexpr int EVT_COLLECTIBLE_STEP_5 = 108001;
constexpr int EVT_COLLECTIBLE_FLIGHT_DONE = 108097;
constexpr int EVT_COLLECTIBLE_TIP_SHOW = 108064;
constexpr int EVT_COLLECTIBLE_TIP_CLOSE = 108065;

// The task text, the hidden-object list and the found flight.
constexpr int EVT_HUD_FADED_OUT = 107148;           // a faded-out task text or list slot: data = its tween
constexpr int EVT_HO_FLIGHT_SWELL_END = 107469;     // the found flight's steps: data = the copy's tween
constexpr int EVT_HO_FLIGHT_PATH = 107471;
constexpr int EVT_HO_FLIGHT_FADE = 107472;
constexpr int EVT_HO_FLIGHT_ARRIVED = 107473;
constexpr int EVT_HO_FLIGHT_TRAIL = 107474;         // the trail timer's tick
constexpr int EVT_HO_LIST_MARK_FOUND = 107487;      // data = TaskPopupParams with the round and the found object
constexpr int EVT_HO_FLIGHT_DONE = 107489;          // the copy has faded out
