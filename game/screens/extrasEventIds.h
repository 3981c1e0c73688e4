#pragma once

// Events of the bonus-content menu (cExtras and its pages). Clicks carry the component as data.
constexpr int EVT_EXTRAS_MAIN_MENU_CLICK = 107607;   // the main-menu button: fade out and leave
constexpr int EVT_EXTRAS_SELECT_PAGE = 107611;       // data = the page button; param 10000: no click sound
constexpr int EVT_EXTRAS_LINK_CLICK = 107614;        // param = the link tile's id (2-6)
constexpr int EVT_OST_PLAY_SWITCH = 107615;          // data = the soundtrack row's play switch
constexpr int EVT_OST_COPY = 107616;                 // data = the soundtrack row's copy button
constexpr int EVT_OST_COPIED = 107618;               // show the "track copied" message
constexpr int EVT_OST_COPIED_CLOSE = 107619;
constexpr int EVT_OST_COPY_FAILED = 107620;          // show the "track not copied" message
constexpr int EVT_OST_COPY_FAILED_CLOSE = 107621;
constexpr int EVT_OST_COPY_FAILED_CLOSED = 107622;   // the update after: input everywhere again
constexpr int EVT_OST_COPIED_CLOSED = 107623;
constexpr int EVT_CONCEPT_NEXT = 107624;
constexpr int EVT_CONCEPT_PREV = 107625;
constexpr int EVT_CONCEPT_SWITCH = 107626;           // the drawing's other version
constexpr int EVT_EXTRAS_CURTAIN_OPEN = 107627;      // end of the opening curtain fade
constexpr int EVT_WALLPAPER_NEXT = 107630;
constexpr int EVT_WALLPAPER_PREV = 107631;
constexpr int EVT_WALLPAPER_CHOICE_SHOW = 107632;
constexpr int EVT_WALLPAPER_CHOICE_CLOSE = 107633;
constexpr int EVT_WALLPAPER_CHOICE_CLOSED = 107634;
constexpr int EVT_WALLPAPER_FAILED = 107635;         // show "wallpaperhint2"
constexpr int EVT_WALLPAPER_FAILED_CLOSE = 107636;
constexpr int EVT_WALLPAPER_FAILED_CLOSED = 107637;
constexpr int EVT_WALLPAPER_SET = 107638;            // show "wallpaperhint1"
constexpr int EVT_WALLPAPER_SET_CLOSE = 107639;
constexpr int EVT_WALLPAPER_SET_CLOSED = 107640;
constexpr int EVT_WALLPAPER_BUTTON = 107641;         // the frame's set-wallpaper button
constexpr int EVT_WALLPAPER_RESOLUTION = 107642;     // data = button 10 (1024 x 768) or 11 (1366 x 768)
constexpr int EVT_LINK_HOVER = 107670;
constexpr int EVT_LINK_HOVER_GUARD = 107671;         // pending while the pointer stays on a tile
constexpr int EVT_CLIP_END = 107955;                 // fade the visible clip out
constexpr int EVT_CLIP_FADED_OUT = 107956;           // data = the faded window's tween object
constexpr int EVT_CLIP_UNUSED = 107957;              // cancelled with the others, never posted
