#pragma once

// Events of the main menu and its pages; the engine-wide ones are in Engine/dev/core/eventIds.h.
constexpr int EVT_MENU_GROUP_SHOWN = 107085;         // data = transform of the group's first component: visible, enabled
constexpr int EVT_MENU_GROUP_HIDE_STEP = 107087;     // data = as above; param < 1: wait 2 frames, else hide the group
constexpr int EVT_HIDE_FADED_COMPONENT = 107148;     // end of a fade: data = the transform, its component is hidden
constexpr int EVT_MAIN_BUTTON_HOVER = 107592;        // pointer over a main-page button
constexpr int EVT_QUIT_CONFIRMED = 103187;           // the quit confirmation's yes: post EVT_QUIT
constexpr int EVT_APPLY_CURSOR_MODE = 107395;        // the options' cursor choice is applied
constexpr int EVT_NEW_PLAYER_NAME_CHECK = 107408;    // the new-player page checks the typed name (each update)
constexpr int EVT_GREETING_REFRESH = 107414;         // the greeting shows the current player's name
constexpr int EVT_OPEN_PLAYER_LIST = 107429;         // the greeting was clicked
constexpr int EVT_ENTER_PLAY = 107442;               // the play request's curtain is closed
constexpr int EVT_MENU_PLAY = 107446;                // the play button (and the pages that lead into play)
constexpr int EVT_MENU_CURTAIN_OPENED = 107450;      // end of the curtain fade-out back in the menu
constexpr int EVT_UNLOAD_ALL_SCENES = 107478;        // the scene container unloads every scene
constexpr int EVT_PLAYER_NAME_TYPED = 107508;        // the player list's edit box is editing
constexpr int EVT_RESTORE_MENU = 107509;             // the update after leaving play
constexpr int EVT_RESTART_SCENES = 107507;           // the scene container starts afresh
constexpr int EVT_OPEN_NEW_PLAYER = 107552;          // the new-player page
constexpr int EVT_OPEN_QUIT_CONFIRM = 107556;        // the quit button
constexpr int EVT_CLOSE_QUIT_CONFIRM = 107561;       // the quit confirmation's no button and close button
constexpr int EVT_SHOW_RESTART_NOTICE = 107583;     // the widescreen option needs a restart
constexpr int EVT_DIFFICULTY_CONFIRMED = 107595;     // the difficulty page's confirm button
constexpr int EVT_BONUS_CHAPTER = 107599;            // the bonus-chapter button
constexpr int EVT_OPEN_EXTRAS = 107604;              // the bonus-content button
constexpr int EVT_EXTRAS_CURTAIN_CLOSED = 107605;    // register the bonus-content menu
constexpr int EVT_START_EXTRAS = 107606;             // start it, the update after
constexpr int EVT_EXTRAS_BACK = 107608;              // the bonus-content menu's way back
constexpr int EVT_LEAVE_EXTRAS = 107609;             // the update after EVT_EXTRAS_BACK
constexpr int EVT_EXTRAS_CURTAIN_OPENED = 107610;    // end of the curtain fade-out after the bonus-content menu
constexpr int EVT_SHOW_DIFFICULTY = 107159;          // show the difficulty page
constexpr int EVT_SHOW_GAME_END_NOTICE = 107737;     // both stories are finished
constexpr int EVT_OPEN_CREDITS = 107961;             // the credits button
constexpr int EVT_SHOW_END_SCREEN = 107976;          // the end screen after a story
constexpr int EVT_MAIN_PAGE_FADE_IN = 108045;        // the main page's components fade in

// Keys of what leaving the menu saves and coming back restores.
constexpr int kSavedActiveFlagsKey = 107448;
constexpr int kSavedLayoutKey = 107449;

// The credits (cCreditsScreen).
constexpr int EVT_CREDITS_START = 107962;            // the cover is black: slides, scroll and music begin
constexpr int EVT_CREDITS_TEXT_DONE = 107963;        // the scroll has ended
constexpr int EVT_CLOSE_CREDITS = 107967;            // the close button, or 1.5 s after the scroll
constexpr int EVT_CREDITS_CLOSED = 107968;           // the closing cover is black
constexpr int EVT_CREDITS_NEXT_SLIDE = 107973;       // every 4 s
constexpr int EVT_END_PICTURE_SHOWN = 107977;        // the end picture has faded in
constexpr int EVT_END_PICTURE_FADE_OUT = 107978;     // 2 s later

// The strategy guide (cStrategyGuidePage).
constexpr int EVT_GUIDE_PREV = 107660;
constexpr int EVT_GUIDE_NEXT = 107661;
constexpr int EVT_GUIDE_HOME = 107662;
constexpr int EVT_GUIDE_FILL = 107744;               // fill the page of the profile's strategyGuidePage
constexpr int EVT_GUIDE_CHAPTER_HOVER = 107745;      // data = the chapter entry
constexpr int EVT_GUIDE_HIGHLIGHT_TICK = 107746;     // the highlight's countdown, once a frame
constexpr int EVT_GUIDE_CHAPTER = 107748;            // data = the chapter entry clicked
constexpr int EVT_GUIDE_ZOOM = 107749;               // data = the picture slot clicked
constexpr int EVT_GUIDE_ZOOM_ARMED = 107750;         // the frame after: the backdrop takes clicks
constexpr int EVT_GUIDE_ZOOM_CLOSE = 107751;
constexpr int EVT_CLOSE_GUIDE = 107598;              // the guide's close button
