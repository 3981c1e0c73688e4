/*
 * Builds the main page in two steps and keeps its greeting up to date. CreateMainPageGroup has to
 * run first, because BuildMainPage returns without adding anything when the group does not exist.
 * The greeting is created with no text, and RefreshGreeting later gives it the current player's
 * name, a font and its visibility. Buttons only post events here; GetHoveredMainButton lets other
 * code ask which of five buttons is under the pointer.
 */
#include "game/screens/mainPage.h"

#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/screens/mainMenuEventIds.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/uikit/checkedLookup.h"
#include "game/uikit/uiTexts.h"

#include <cwctype>
#include <string>

namespace {
constexpr const char* kSource = "cMainMenuCartridge";
constexpr int kLineMissingComponent = 3401;

// The greeting's widest text before a smaller font is tried: 0.31 world units (206 pixels).
constexpr float kGreetingMaxWidth = 0.31f;
// Tried from first to last. The last one stays in use even when the greeting is still too wide in
// it.
constexpr int kGreetingFonts[] = {101008, 101012, 101005};

// Edges in logical pixels of the page, not a position with a size: the play area from 387.5 to
// 631.5 is 244 pixels wide.
struct sPixelRect {
    float left, top, right, bottom;
};

// Both corners go through the position conversion, since a hit area is a place on the page and not
// just a size.
sWorldRect WorldRect(const sPixelRect& r)
{
    const Vec2 a = pixelToWorldF(r.left, r.top);
    const Vec2 b = pixelToWorldF(r.right, r.bottom);
    return {a.x, a.y, b.x, b.y};
}

// The caller knows only the centre, so the window is initialised at the origin with its picture's
// size and then moved. Null when the group gives no window.
cWindow* AddWindow(int id, int layer, const wchar_t* texture, float cx, float cy)
{
    cWindow* window = cGUIManager::Instance()->AddWindow(kMainPageGroup);
    if (!window)
        return nullptr;
    cTexture* picture = FindTexture(texture);
    window->Init(layer, id, picture, Vec2{}, textureWorldSize(picture));
    window->SetCentre(pixelToWorldF(cx, cy));
    return window;
}

// A button the size of its normal picture whose hit area is the given rectangle.
cButton* AddButton(int id, int layer, const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed, float cx,
                   float cy, const sPixelRect* hit)
{
    cButton* button = cGUIManager::Instance()->AddButton(kMainPageGroup);
    if (!button)
        return nullptr;
    // The normal picture alone sets the size; the hover and pressed pictures are shown in the same
    // box.
    cTexture* picture = FindTexture(normal);
    button->Init(layer, id, picture, FindTexture(hover), FindTexture(pressed), Vec2{}, textureWorldSize(picture));
    button->SetCentre(pixelToWorldF(cx, cy));
    // The hit area is given in page coordinates, independent of the centre above, so moving a
    // button means changing its rectangle as well.
    if (hit)
        button->SetHitRect(WorldRect(*hit), false);
    return button;
}

void AddGreeting()
{
    cText* text = cGUIManager::Instance()->AddText(kMainPageGroup);
    if (!text)
        return;
    // The null text is filled in by RefreshGreeting. The box is 332.5 x 133 pixels, wider than the
    // 206 pixels at which a smaller font is tried.
    text->Init(0, kMainPageGreeting, FindFontById(101009), DT_CENTER | DT_VCENTER, Vec2{},
               pixelSizeToWorldF(332.5f, 133.0f), nullptr);
    text->SetCentre(pixelToWorldF(519.5f, 688.5f));
    text->SetColourBytes(6, 40, 49);
    text->SetClickEvent(EVT_OPEN_PLAYER_LIST);
    // Six x, y pairs. The outline reaches down to y = 764.5, while the text box centred on 688.5
    // ends at 755, so the lower part of the change-player picture is covered as well.
    const float polygon[] = {356.5f, 679.5f, 494.5f, 665.5f, 602.5f, 669.5f,
                             672.5f, 688.5f, 638.5f, 762.5f, 385.5f, 764.5f};
    AddRegionPoints(std::begin(polygon), std::end(polygon));
}

// Compares without regard to case, so a name that differs from the default only in capitals also
// counts as the placeholder.
bool IsPlaceholderName(const std::wstring& name)
{
    const std::wstring placeholder = cPlayerProfileDB::kDefaultProfileName;
    // Equal lengths are required first, which keeps placeholder[i] within bounds in the loop.
    if (name.size() != placeholder.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::towlower(name[i]) != std::towlower(placeholder[i]))
            return false;
    return true;
}
} // namespace

iGUIComponent* FindMainPageComponent(int id)
{
    return FindGroupComponent(kMainPageGroup, id, kSource, kLineMissingComponent);
}

void CreateMainPageGroup()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    gui->AddGroup(kMainPageGroup);
    if (cWindow* video = gui->AddWindow(kMainPageGroup)) {
        // The size of 0.1 x 0.1 is only provisional and there is no picture yet, so the window
        // stays hidden.
        video->Init(kMainPageBackdropLayer, kMainPageVideo, nullptr, sceneOriginWorld(), Vec2{0.1f, 0.1f});
        video->SetVisible(false);
    }
}

void BuildMainPage()
{
    if (!cGUIManager::Instance() || !cGUIManager::Instance()->FindGroup(kMainPageGroup))
        return;
    if (cWindow* vignette = cGUIManager::Instance()->AddWindow(kMainPageGroup)) {
        // The size is fixed rather than taken from the picture: centred on (512, 384), 1290 x 778
        // runs from -133 to 1157 and from -5 to 773, five pixels past the 1280 x 768 scene on each
        // side.
        vignette->Init(kMainPageBackdropLayer, kMainPageVignette, FindTexture(L"data/mainmenu/vignette.png"), Vec2{},
                       pixelSizeToWorld(1290, 778));
        vignette->SetCentre(pixelToWorld(512, 384));
        vignette->SetFilter(2);
    }

    const sPixelRect playHit{387.5f, 549.5f, 631.5f, 659.5f};
    if (cButton* play = AddButton(kMainPagePlay, 1, L"data/MainMenu/tolv_play0.png", L"data/MainMenu/tolv_play1.png",
                                  L"data/MainMenu/tolv_play2.png", 514.5f, 620.5f, &playHit)) {
        play->SetClickEvent(EVT_MENU_PLAY);
        play->SetHoverEvent(EVT_MAIN_BUTTON_HOVER);
    }
    AddWindow(kMainPageRibbon, 0, L"data/mainmenu/ribbon.png", 512.5f, 640.5f);
    AddWindow(kMainPageLogo, kMainPageBackdropLayer, L"data/mainmenu/logo.png", 792.5f, 122.5f);
    AddWindow(kMainPageBonusRibbon, 0, L"data/mainmenu/ribbon1.png", 801.5f, 264.5f);

    // Ends 12 pixels short of the extras area: that one stops at x = 792.5 and this one starts at
    // 804.5, so the neighbouring buttons never compete for a click.
    const sPixelRect bonusHit{804.5f, 221.5f, 922.5f, 304.5f};
    if (cButton* bonus = AddButton(kMainPageBonus, 0, L"data/mainmenu/tolv_bonus0.png", L"data/mainmenu/tolv_bonus1.png",
                                   L"data/mainmenu/tolv_bonus2.png", 856.5f, 267.5f, &bonusHit))
        bonus->SetClickEvent(EVT_BONUS_CHAPTER);

    // The extras button shows its hover picture when pressed, too.
    const sPixelRect extrasHit{657.5f, 225.5f, 792.5f, 303.5f};
    if (cButton* extras = AddButton(kMainPageExtras, 0, L"data/MainMenu/tolv_extras0.png",
                                    L"data/MainMenu/tolv_extras1.png", L"data/MainMenu/tolv_extras1.png", 747.5f,
                                    261.5f, &extrasHit)) {
        extras->SetFilter(2);
        extras->SetHoverEvent(EVT_MAIN_BUTTON_HOVER);
        extras->SetClickEvent(EVT_OPEN_EXTRAS);
    }

    const sPixelRect guideHit{3.5f, 642.5f, 122.5f, 734.5f};
    if (cButton* guide = AddButton(kMainPageGuide, 0, L"data/mainmenu/tolv_sg0.png", L"data/mainmenu/tolv_sg1.png",
                                   L"data/mainmenu/tolv_sg2.png", 79.5f, 688.5f, &guideHit)) {
        // Posts the same event as the other buttons' hover, but on enter. GetHoveredMainButton
        // does not test the guide, so it never returns this id.
        guide->SetEnterEvent(EVT_MAIN_BUTTON_HOVER);
        guide->SetClickEvent(EVT_OPEN_GUIDE);
    }

    const sPixelRect optionsHit{155.5f, 653.5f, 325.5f, 762.5f};
    if (cButton* options = AddButton(kMainPageOptions, 1, L"data/MainMenu/tolv_options0.png",
                                     L"data/MainMenu/tolv_options1.png", L"data/MainMenu/tolv_options2.png", 235.5f,
                                     725.5f, &optionsHit)) {
        options->SetClickEvent(EVT_OPEN_OPTIONS);
        options->SetHoverEvent(EVT_MAIN_BUTTON_HOVER);
    }

    const sPixelRect creditsHit{883.5f, 625.5f, 1017.5f, 742.5f};
    if (cButton* credits = AddButton(kMainPageCredits, 1, L"data/MainMenu/tolv_credits0.png",
                                     L"data/MainMenu/tolv_credits1.png", L"data/MainMenu/tolv_credits2.png", 939.5f,
                                     689.5f, &creditsHit))
        credits->SetClickEvent(EVT_OPEN_CREDITS);

    // The right edge at 882.5 stays one pixel clear of the credits area, which begins at 883.5;
    // widening either one makes them overlap.
    const sPixelRect quitHit{701.5f, 657.5f, 882.5f, 761.5f};
    if (cButton* quit = AddButton(kMainPageQuit, 1, L"data/MainMenu/tolv_quit0.png", L"data/MainMenu/tolv_quit1.png",
                                  L"data/MainMenu/tolv_quit2.png", 791.5f, 724.5f, &quitHit))
        quit->SetClickEvent(EVT_OPEN_QUIT_CONFIRM);

    AddGreeting();

    // No event of its own: the greeting's polygon covers it.
    if (cButton* change = AddButton(kMainPageChangePlayer, 0, L"data/MainMenu/changeplayer.png",
                                    L"data/MainMenu/changeplayer.png", L"data/MainMenu/changeplayer.png", 518.5f, 748.5f,
                                    nullptr))
        change->SetFilter(2);

    AddWindow(kMainPageBranding, 1, L"data/ce/branding/ce_sign.png", 822.5f, 217.5f);
}

// Call again whenever the current player or the name changes, as the text is a copy made at this
// moment.
void RefreshGreeting()
{
    iGUIComponent* component = FindMainPageComponent(kMainPageGreeting);
    cText* text = component ? component->AsText() : nullptr;
    if (!text)
        return;
    const cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    const std::wstring name = profile ? profile->name : std::wstring();
    // A missing table entry becomes an empty string, because building a std::wstring from a null
    // pointer is undefined.
    const wchar_t* welcome = GetUITextTable().Get(L"welcome");
    const std::wstring greeting = std::wstring(welcome ? welcome : L"") + name + L"!";

    // The text has to be set before the loop, since each measurement depends on both the text and
    // the font just chosen.
    text->SetText(greeting.c_str());
    for (int fontId : kGreetingFonts) {
        text->SetFont(FindFontById(fontId));
        const plat::Rect measured = text->MeasureText();
        // Stops at the first font that fits. A greeting 250 pixels wide in the first font and 200
        // in the second keeps the second, as the limit is about 206.
        if (pixelSizeToWorld(measured.right - measured.left, 0).x <= kGreetingMaxWidth)
            break;
    }
    // Tests the bare name, not the assembled greeting, which would never equal the placeholder.
    text->SetVisible(!IsPlaceholderName(name));
}

int GetHoveredMainButton()
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* page = gui ? gui->FindGroup(kMainPageGroup) : nullptr;
    if (!page)
        return -1;
    const Vec2 mouse = getMouseWorldPos();
    // The first hit ends the search, so the list order decides if two areas overlap. HasComponent
    // comes first because the page may exist before BuildMainPage has added its buttons.
    for (int id : {kMainPageExtras, kMainPagePlay, kMainPageCredits, kMainPageOptions, kMainPageQuit})
        if (page->HasComponent(id) && page->GetComponent(id)->IsMouseOver(mouse.x, mouse.y))
            return id;
    return -1;
}
