#pragma once

class iGUIComponent;

// The main page, window group 103168: background video, vignette, logo, ribbons, the play,
// bonus, extras, guide, options, credits and quit buttons, and the greeting that opens the
// player list.
constexpr int kMainPageGroup = 103168;

enum eMainPageComponent : int {
    kMainPageVideo = 0,
    kMainPageRibbon = 1,
    kMainPageLogo = 2,
    kMainPageBonusRibbon = 3,
    kMainPageVignette = 4,
    kMainPageChangePlayer = 5,
    kMainPageBonus = 7,
    kMainPageExtras = 8,
    kMainPageGuide = 9,
    kMainPagePlay = 10,
    kMainPageCredits = 12,
    kMainPageOptions = 13,
    kMainPageQuit = 14,
    kMainPageBranding = 17,
    kMainPageGreeting = 107426,
};

// The layer of the pieces that stay at full alpha while the rest of the page fades in.
constexpr int kMainPageBackdropLayer = 20;

// The group with its hidden window 0 (the video's place); the first step of the menu's build.
void CreateMainPageGroup();
// Every other component, from the preloaded pictures and fonts.
void BuildMainPage();

// The greeting: "welcome" and the player's name, in the largest of three fonts in which it
// fits; hidden while the placeholder player is current.
void RefreshGreeting();
// Components 8, 10, 12, 13 and 14 in that order: the first under the pointer, else -1.
int GetHoveredMainButton();
// The component, or null with an error line when the page does not have it.
iGUIComponent* FindMainPageComponent(int id);
