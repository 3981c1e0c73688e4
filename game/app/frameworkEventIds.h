#pragma once
// Events the framework posts to itself to drive the shell sequence from the splash screens to
// the main menu. Nothing outside the framework and the shell screens uses them.
constexpr int EVT_SPLASH_SKIP = 107383;          // end the splash now: stop it, remove it next update
constexpr int EVT_SPLASH_REMOVE = 107384;        // remove the splash and fade the curtain out
constexpr int EVT_CURTAIN_FADE_IN = 107385;      // cover the screen with the curtain
constexpr int EVT_CURTAIN_COVERED = 107386;      // the curtain is up: start the loading screen
constexpr int EVT_SPLASH_DONE = 107468;          // the splash has stopped (one update after it finished)
constexpr int EVT_SHOW_LOADING_SCREEN = 107540;  // remove the splash, start the loading screen
constexpr int EVT_BUILD_MAIN_MENU = 107541;      // register the main menu (its Init builds the game)
constexpr int EVT_START_MAIN_MENU = 107543;      // start the main menu (one update after it was built)
constexpr int EVT_HIDE_LOADING_SCREEN = 107544;  // hide the curtain, remove the loading screen
constexpr int EVT_LOADING_SCREEN_SHOWN = 107139; // the loading screen is up (param 0)
