/*
 * Runs the extras screen: a fixed frame with page buttons, a title, and one page group shown at a
 * time with its own theme music. Init loads sounds, texts and textures and then builds the windows
 * from them; Start opens the curtain and posts the selection of the links page. Page changes
 * arrive as EVT_EXTRAS_SELECT_PAGE and go through SelectPage, which switches the music, resets the
 * old page and shows the new one. The soundtrack, gallery and desktop members see events first,
 * and Release undoes what Init and Start set up.
 */
#include "game/screens/cExtras.h"

#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/screens/extrasEventIds.h"
#include "game/screens/extrasFrame.h"
#include "game/screens/mainMenuEventIds.h"
#include "game/screens/pageKit.h"
#include "game/uikit/checkedLookup.h"
#include "platform/os/LinkOpener.h"

#include <string>
#include <tuple>
#include <utility>

using namespace pagekit;

namespace {
constexpr const char* kSource = "cExtras";
constexpr int kLineLinkWithoutData = 2565;
constexpr int kLinePageWithoutData = 2644;
constexpr int kLineMissingPart = 2645;

constexpr int kHudCartridgeId = 102101;
constexpr int kCurtainGroup = 103173;
constexpr float kCurtainSeconds = 0.35f;
constexpr int kTitleFont = 101006;

constexpr int kLinkHoverSound = 335;
constexpr int kPageSound = 336;
constexpr int kSwitchSound = 337;
// SelectTheme adds a page's theme number to this id, so theme 5 is sound 905. No sounds are loaded
// for 903 and 904.
constexpr int kFirstTheme = 900;
constexpr int kLastTheme = 905;
constexpr float kThemeFadeOut = 0.25f;

struct sSound {
    int id;
    const wchar_t* path;
};
constexpr sSound kEffects[] = {
    {kLinkHoverSound, L"data/extras/335.ogg"}, {kPageSound, L"data/extras/336.ogg"}, {kSwitchSound, L"data/extras/337.ogg"}};
constexpr sSound kFirstThemeSound{900, L"data/extras/theme0.ogg"};
constexpr sSound kLaterThemes[] = {
    {901, L"data/ce/extras/theme1.ogg"}, {902, L"data/extras/theme2_3.ogg"}, {905, L"data/ce/extras/theme5.ogg"}};

// The page buttons, what each shows and which theme plays with it.
struct sPage {
    int button;
    const wchar_t* picture; // "data/extras/" + picture + "0.png" .. "2.png"
    // Shown by SelectPage, except for the collectibles book, which is opened and closed by events.
    int group;
    // An offset from kFirstTheme, except that 3 stands for sharing sound 902 with the concept art.
    int theme;
    // A key into m_menuTexts, not the text that is shown.
    const wchar_t* title;
    float cx, cy;
};
constexpr sPage kPages[] = {
    {kExtrasLinksButton, L"moregames", kExtrasLinksGroup, 0, L"moregames", 115.0f, 233.0f},
    {kExtrasSoundtrackButton, L"ost", cSoundtrackPage::kGroup, 1, L"ost", 114.5f, 324.5f},
    {kExtrasConceptButton, L"conceptart", cExtrasGalleries::kConceptGroup, 2, L"concept", 114.5f, 411.5f},
    {kExtrasWallpaperButton, L"wallpapers", cExtrasGalleries::kWallpaperGroup, 3, L"wallpapers", 114.5f, 501.5f},
    {kExtrasCollectiblesButton, L"interview", kCollectiblesBookGroup, 5, L"interview", 114.5f, 591.5f},
};
// Frame parts that ResetPages puts back into their saved state. A part listed here needs a
// SaveState in BuildFrame.
constexpr int kRestoredButtons[] = {2, 3, 4, 5, 7, 10, 11, 12, 13};

// The link tiles of the links page: where each lies and how it is turned. Tile i (2-6) shows
// "data/extras/moregames_game<i>.png" and opens the address under "link<i>" in urls.txt.
struct sTile {
    int id;
    float cx, cy, angle;
};
// The ids must run on without a gap and in rising order, since OpenLink checks against the first
// and fifth rows' ids as a range.
constexpr sTile kTiles[] = {
    {2, 460.0f, 235.0f, 0.17f}, {3, 770.0f, 235.0f, -0.17f}, {4, 615.0f, 375.0f, 0.17f},
    {5, 460.0f, 515.0f, -0.17f}, {6, 770.0f, 515.0f, 0.17f},
};

// Release looks each of these up before removing it, so a group that was not built does no harm
// here.
constexpr int kRemovedGroups[] = {103046, 103231, 103232, 103233, 103234, 103235,
                                  103238, 103239, 103240, 103241, 103242};

cEventQueue& Queue()
{
    return cEventQueue::Instance();
}

cGUIManager* Gui()
{
    return cGUIManager::Instance();
}

iGUIComponent* FramePart(int id)
{
    return FindGroupComponent(kExtrasFrameGroup, id, kSource, kLineMissingPart);
}

// ExtrasPicture(L"ost", 1) gives "data/extras/ost1.png".
std::wstring ExtrasPicture(const wchar_t* name, int n)
{
    return std::wstring(L"data/extras/") + name + std::to_wstring(n) + L".png";
}

// Fades the full curtain group from one alpha to the other and has endEvent sent when the fade is
// over. That event carries the next step: hiding the curtain after opening, or going back after
// leaving.
void FadeCurtain(float from, float to, int endEvent)
{
    cGUIManager* gui = Gui();
    if (!gui)
        return;
    gui->ShowGroup(kCurtainGroup);
    // The curtain has to lie above the other groups to cover them.
    gui->BringGroupToTop(kCurtainGroup);
    iGUIComponent* curtain = FindGroupComponent(kCurtainGroup, 0, kSource, kLineMissingPart);
    if (!curtain)
        return;
    // Sets the starting alpha at once, so the curtain does not show a frame with its old one.
    curtain->SetAlpha(from);
    if (cGUITransform* tween = curtain->GetTransform())
        tween->Fade(from, to, kCurtainSeconds, endEvent, 0, 0.0f, false);
}

cButton* AddFrameButton(int id, const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed, float cx,
                        float cy, int clickEvent)
{
    return AddButton(kExtrasFrameGroup, id, normal, hover, pressed, cx, cy, clickEvent);
}
} // namespace

// Has to run before the Build methods, which look pictures up by path.
void cExtras::LoadMenuTextures()
{
    for (const wchar_t* path : {L"data/extras/back0.jpg", L"data/extras/back1.jpg", L"data/extras/gamelogoce.png"})
        m_menuTextures.Load(path);
    // Picture 0 is the normal state, 1 the hover and 2 the pressed one, in the order AddButton
    // takes them.
    for (const sPage& page : kPages)
        for (int n = 0; n < 3; ++n)
            m_menuTextures.Load(ExtrasPicture(page.picture, n).c_str());
    for (const wchar_t* name : {L"setwallpaper", L"prev", L"mainmenu"})
        for (int n = 0; n < 3; ++n)
            m_menuTextures.Load(ExtrasPicture(name, n).c_str());
    for (const wchar_t* path : {L"data/extras/morph1idle.png", L"data/extras/morph1over.png",
                                L"data/extras/morph2idle.png", L"data/extras/morph2over.png",
                                L"data/extras/moregames_trinkets.png"})
        m_menuTextures.Load(path);
    for (const sTile& tile : kTiles)
        m_menuTextures.Load(ExtrasPicture(L"moregames_game", tile.id).c_str());
}

void cExtras::BuildFrame()
{
    cGUIManager* gui = Gui();
    if (!gui || gui->FindGroup(kExtrasFrameGroup))
        return;
    gui->AddGroup(kExtrasFrameGroup);
    // The two halves of the background start 1024 logical pixels apart, at -128 and 896, so they
    // reach past both sides of a 1024-pixel page.
    for (const auto& [id, path, left] : {std::tuple{kExtrasBackground, L"data/extras/back0.jpg", -128.0f},
                                         std::tuple{kExtrasBackgroundRight, L"data/extras/back1.jpg", 896.0f}})
        if (cWindow* back = gui->AddWindow(kExtrasFrameGroup)) {
            cTexture* picture = FindTexture(path);
            back->Init(0, id, picture, pixelToWorldF(left, 0.0f), textureWorldSize(picture));
        }
    AddFrameButton(kExtrasMainMenuButton, L"data/extras/mainmenu0.png", L"data/extras/mainmenu1.png",
                   L"data/extras/mainmenu2.png", 114.5f, 699.5f, EVT_EXTRAS_MAIN_MENU_CLICK);

    // Saves the part as hidden and disabled, so a later RestoreState takes it away again after a
    // page has used it.
    auto hideAndSave = [](cButton* button) {
        if (!button)
            return;
        button->SetEnabled(false);
        button->SetAlpha(0.0f);
        button->SaveState();
    };
    if (cButton* wallpaper = AddFrameButton(kExtrasSetWallpaperButton, L"data/extras/setwallpaper0.png",
                                            L"data/extras/setwallpaper1.png", L"data/extras/setwallpaper2.png",
                                            613.5f, 715.5f, EVT_WALLPAPER_BUTTON)) {
        const Vec2 a = pixelToWorldF(536.5f, 682.5f);
        const Vec2 b = pixelToWorldF(685.5f, 757.5f);
        // The button answers in this fixed rectangle, 149 by 75 logical pixels, and not in its
        // picture's own bounds.
        wallpaper->SetHitRect({a.x, a.y, b.x, b.y}, false);
        hideAndSave(wallpaper);
    }
    hideAndSave(AddFrameButton(kExtrasVersionSwitch, L"data/extras/morph1idle.png", L"data/extras/morph1over.png",
                               L"data/extras/morph1over.png", 614.5f, 715.5f, -1));
    for (const auto& [id, cx] : {std::pair{kExtrasPrevArrow, 588.5f}, std::pair{kExtrasNextArrow, 640.5f}}) {
        cButton* arrow = AddFrameButton(id, L"data/extras/prev0.png", L"data/extras/prev1.png",
                                        L"data/extras/prev2.png", cx, 715.5f, -1);
        if (!arrow)
            continue;
        arrow->SetPixelHitTest(true, 0.0f);
        // Both arrows use the "prev" pictures; the next arrow is the same picture mirrored.
        if (id == kExtrasNextArrow)
            if (cGUITransform* tween = arrow->GetTransform())
                tween->FlipTextureHorizontal();
        hideAndSave(arrow);
    }
    for (const sPage& page : kPages) {
        cButton* button = AddFrameButton(page.button, ExtrasPicture(page.picture, 0).c_str(),
                                         ExtrasPicture(page.picture, 1).c_str(),
                                         ExtrasPicture(page.picture, 2).c_str(), page.cx, page.cy,
                                         EVT_EXTRAS_SELECT_PAGE);
        if (!button)
            continue;
        button->SetPixelHitTest(true, 0.0f);
        // Saves the unlit look, which ResetPages brings back after SelectPage has lit the button.
        button->SaveState();
    }
}

void cExtras::BuildLinksPage()
{
    cGUIManager* gui = Gui();
    if (!gui || gui->FindGroup(kExtrasLinksGroup))
        return;
    gui->AddGroup(kExtrasLinksGroup);
    AddPicture(kExtrasLinksGroup, 1, L"data/extras/moregames_trinkets.png", 616.0f, 367.0f);
    for (const sTile& tile : kTiles) {
        const std::wstring picture = ExtrasPicture(L"moregames_game", tile.id);
        // A tile has one picture for all three states; hovering is marked by sound through
        // EVT_LINK_HOVER.
        cButton* button = AddButton(kExtrasLinksGroup, tile.id, picture.c_str(), picture.c_str(), picture.c_str(),
                                    tile.cx, tile.cy, EVT_EXTRAS_LINK_CLICK);
        if (!button)
            continue;
        button->SetRotation(tile.angle);
        button->SetHoverEvent(EVT_LINK_HOVER);
        // The tag is the tile's number, from the same range of 2 to 6 that OpenLink accepts as its
        // param.
        button->SetEventTag(tile.id);
    }
}

void cExtras::BuildTitle()
{
    cGUIManager* gui = Gui();
    if (!gui || gui->FindGroup(kExtrasTitleGroup))
        return;
    gui->AddGroup(kExtrasTitleGroup);
    if (cWindow* logo = AddPicture(kExtrasTitleGroup, 0, L"data/extras/gamelogoce.png", 120.5f, 85.5f))
        logo->SetFilter(2);
    if (cText* title = gui->AddText(kExtrasTitleGroup)) {
        // Needs m_menuTexts to be loaded. The first text matches the links page, which Start
        // selects.
        title->Init(0, kExtrasTitle, FindFontById(kTitleFont), 21, Vec2{}, Vec2{0.5f, 0.1f},
                    m_menuTexts.Get(L"moregames"));
        title->SetCentre(pixelToWorldF(615.5f, 53.5f));
        title->SetColourBytes(255, 255, 255);
        title->SetOutline(0.65f, 1, 0xFF0A0A0Au);
        SetBlackShadow(title, 0.75f, 2.0f);
    }
}

void cExtras::Init()
{
    m_currentPage = kExtrasLinksButton;
    cSoundEngine& sound = cSoundEngine::Instance();
    for (const sSound& effect : kEffects)
        sound.LoadSound(effect.path, effect.id, false);
    sound.LoadSound(kFirstThemeSound.path, kFirstThemeSound.id, false);

    // The second argument is the character that stands for a line break in the file's texts.
    m_menuTexts.LoadWithNewline(L"data/Extras/text.txt", L'^');
    LoadMenuTextures();
    BuildFrame();
    BuildLinksPage();
    BuildTitle();

    m_wallpaperTable.LoadWithNewline(L"data/ce/extras/wallpapers.txt", L'^');
    m_conceptTable.LoadWithNewline(L"data/ce/extras/concepts.txt", L'^');
    m_bonusTexts.LoadWithNewline(L"data/ce/extras/text.txt", L'^');
    for (const wchar_t* name : {L"download", L"1024x768", L"1366x768"})
        for (int n = 0; n < 3; ++n)
            m_menuTextures.Load((std::wstring(L"data/ce/extras/") + name + std::to_wstring(n) + L".png").c_str());
    m_menuTextures.Load(L"data/ce/extras/control0.png");
    m_menuTextures.Load(L"data/ce/extras/control1.png");
    for (const sSound& theme : kLaterThemes)
        sound.LoadSound(theme.path, theme.id, false);

    // The pages come after the tables, textures and sounds loaded above, and the soundtrack page
    // takes its texts from m_bonusTexts at this point.
    m_soundtrack.Build(m_bonusTexts);
    m_desktop.BuildCopyMessages();
    m_galleries.BuildConceptPage();
    m_galleries.BuildWallpaperPage();
    m_desktop.BuildWallpaperWindows();
    // Loaded into the same table after the soundtrack page was built from the earlier file, so
    // moving it up would change what that page is built with.
    m_bonusTexts.LoadWithNewline(L"data/ce/extrasfull/text.txt", L'^');
}

void cExtras::Start()
{
    if (iFrameworkCartridge* hud = cCartridgeManager::Instance().Find(kHudCartridgeId)) {
        // Kept so that Release can put the HUD back as it was found.
        m_savedHudFlag = hud->IsActive();
        // The HUD hears the collectibles book's events without being started.
        hud->SetActive(true);
    }
    if (cGUIManager* gui = Gui()) {
        gui->ShowGroup(kExtrasFrameGroup, false, false);
        gui->ShowGroup(kExtrasTitleGroup, true, true);
    }
    m_galleries.ResetIndexes();
    // Starts fully covered and clears; EVT_EXTRAS_CURTAIN_OPEN then hides the curtain group.
    FadeCurtain(1.0f, 0.0f, EVT_EXTRAS_CURTAIN_OPEN);
    // Selects the first page the way a click would, with the button as data, while the special
    // param leaves out the page sound.
    Queue().Post(EVT_EXTRAS_SELECT_PAGE, FramePart(kExtrasLinksButton), kNoClickSound);
}

void cExtras::Update()
{
    m_soundtrack.Update();
}

void cExtras::Release()
{
    if (iFrameworkCartridge* hud = cCartridgeManager::Instance().Find(kHudCartridgeId))
        hud->SetActive(m_savedHudFlag);
    // The pages let go of their own things while their window groups still exist.
    m_soundtrack.Release();
    m_galleries.Release();
    if (cGUIManager* gui = Gui())
        for (int group : kRemovedGroups)
            if (gui->FindGroup(group)) {
                gui->HideGroup(group);
                gui->RemoveGroup(group);
            }
    // Comes after the groups are removed, since their windows show these textures.
    m_menuTextures.ReleaseAll();
    m_menuTexts.Clear();
    m_bonusTexts.Clear();
    m_wallpaperTable.Clear();
    m_conceptTable.Clear();
    cSoundEngine& sound = cSoundEngine::Instance();
    // The same seven sounds that Init loads. Each is stopped before it is unloaded.
    for (int id : {900, 901, 902, 905, 335, 336, 337}) {
        sound.StopMusic(id, 0.0f);
        sound.UnloadSound(id);
    }
}

// Leaves at most the page's own theme playing; a negative page fades all of them out. For page 5,
// 905 starts and whichever other theme is playing fades out over 0.25 s.
void cExtras::SelectTheme(int page)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    for (int id = kFirstTheme; id <= kLastTheme; ++id) {
        const bool playing = sound.IsMusicPlaying(id);
        if (page < 0) {
            if (playing)
                sound.StopMusic(id, kThemeFadeOut);
        } else if (page == 3) {
            // The wallpapers share the concept art's theme; it plays on without a restart.
            if (id == 902 && !playing && sound.IsLoaded(id))
                sound.PlayMusic(id, 1.0f, 0.0f, 0.0f, 0, true);
            else if (id != 902 && playing)
                sound.StopMusic(id, 0.0f);
        } else if (id == kFirstTheme + page) {
            // A theme that is already playing is left alone, so it does not start over; one that
            // failed to load is skipped.
            if (!playing && sound.IsLoaded(id))
                sound.PlayMusic(id, 1.0f, 0.0f, 0.0f, 0, true);
        } else if (playing) {
            sound.StopMusic(id, kThemeFadeOut);
        }
    }
}

// Depends on the soundtrack group still being shown, so it has to be called before that group is
// hidden.
void cExtras::StopSoundtrackIfShown()
{
    if (!IsGroupShown(cSoundtrackPage::kGroup))
        return;
    m_soundtrack.StopClips();
    m_soundtrack.ResetTracks();
}

void cExtras::SetTitle(const wchar_t* key)
{
    iGUIComponent* c = FindGroupComponent(kExtrasTitleGroup, kExtrasTitle, kSource, kLineMissingPart);
    if (cText* title = c ? c->AsText() : nullptr)
        title->SetText(m_menuTexts.Get(key));
}

// Clears the old page away before a new one is shown: music clips, title font, button looks and
// page groups.
void cExtras::ResetPages()
{
    // Must come before the loop that hides the groups, because it does nothing once the soundtrack
    // group is hidden.
    StopSoundtrackIfShown();
    iGUIComponent* c = FindGroupComponent(kExtrasTitleGroup, kExtrasTitle, kSource, kLineMissingPart);
    if (cText* title = c ? c->AsText() : nullptr)
        title->SetFont(FindFontById(kTitleFont));
    // Turns the lit page button back to its normal pictures and hides the parts that one page had
    // switched on.
    for (int id : kRestoredButtons)
        if (iGUIComponent* button = FramePart(id))
            button->RestoreState();
    if (cGUIManager* gui = Gui())
        for (const sPage& page : kPages)
            if (page.group != kCollectiblesBookGroup)
                gui->HideGroup(page.group);
    // The book is closed by its event instead of being hidden here; the check avoids a second
    // close when one was already posted in this frame.
    if (IsGroupShown(kCollectiblesBookGroup) && !Queue().WasPostedThisFrame(EVT_CLOSE_COLLECTIBLES))
        Queue().Post(EVT_CLOSE_COLLECTIBLES, nullptr, -1);
}

// Finds the page whose button is the event's data. Anything else, including missing data, is
// reported and changes nothing.
void cExtras::SelectPage(void* data, int param)
{
    iGUIComponent* clicked = EventPayload<iGUIComponent>(data, param);
    const sPage* page = nullptr;
    for (const sPage& p : kPages)
        if (clicked && FramePart(p.button) == clicked)
            page = &p;
    if (!page) {
        ReportErrorLineAndEvents(kSource, kLinePageWithoutData);
        return;
    }
    if (param != kNoClickSound)
        PlayEffect(kPageSound, 1.0f);
    const bool book = page->button == kExtrasCollectiblesButton;
    // The book is not remembered, so that closing it can return to the page that was open before.
    if (!book)
        m_currentPage = page->button;
    // Selecting the page that is already open may play the sound but does not rebuild or restart
    // anything.
    if (IsGroupShown(page->group))
        return;
    SelectTheme(page->theme);
    // Has to come before the new button is lit below, since restoring the buttons would put its
    // normal pictures back.
    ResetPages();
    if (book)
        Queue().Post(EVT_OPEN_COLLECTIBLES, nullptr, 1);
    else if (cGUIManager* gui = Gui())
        gui->ShowGroupBelow(page->group, kExtrasTitleGroup, false, true);
    if (cButton* button = clicked->AsButton()) {
        cTexture* lit = FindTexture(ExtrasPicture(page->picture, 1).c_str());
        // The hover picture is used for all three states, so the open page's button stays lit
        // wherever the mouse is.
        button->SetTextures(lit, lit, lit);
    }
    SetTitle(page->title);
    if (page->button == kExtrasConceptButton)
        m_galleries.ShowConceptPage();
    else if (page->button == kExtrasWallpaperButton)
        m_galleries.ShowWallpaperPage();
}

// Needs both a component as data and a tile number from 2 to 6. Tile 4 opens the address under
// "link4"; the table is read anew at each click.
void cExtras::OpenLink(void* data, int param)
{
    if (!EventPayload<iGUIComponent>(data, param) || param < kTiles[0].id || param > kTiles[4].id) {
        ReportErrorLineAndEvents(kSource, kLineLinkWithoutData);
        return;
    }
    cStringTable urls;
    urls.Load(L"data/scripts/urls.txt");
    const std::wstring key = L"link" + std::to_wstring(param);
    const wchar_t* url = urls.Get(key.c_str());
    // A tile without an address in the table does nothing.
    if (!url)
        return;
    // Copying character by character loses nothing, as the key is just "link" and a digit.
    const std::string keyText(key.begin(), key.end());
    // Only web addresses are handed on, and to the opener as one argument, never to a shell.
    if (!plat::CheckWebLink(url))
        GetLogger().Log(("cExtras: the address under '" + keyText + "' is not an http or https link; not opened")
                            .c_str());
    else if (!plat::OpenLink(url))
        GetLogger().Log(("cExtras: the browser could not be started for '" + keyText + "'").c_str());
}

// Plays the hover sound once per visit, though hover events may keep coming. A guard event stays
// pending for two frames, and the sound is left out while it is. After hovers in frames 1, 2 and
// 3, one in frame 6 sounds again.
void cExtras::HoverLink()
{
    if (!Queue().IsPending(EVT_LINK_HOVER_GUARD))
        PlayEffect(kLinkHoverSound, 0.35f);
    // Replaces the old guard with a new one, so each hover event prolongs the quiet time.
    Queue().CancelPending(EVT_LINK_HOVER_GUARD);
    Queue().PostAfterFrames(EVT_LINK_HOVER_GUARD, nullptr, -1, 2);
}

// Darkens the screen first; EVT_EXTRAS_BACK follows when the curtain is closed after 0.35 s, by
// which time the 0.25 s theme fade is over.
void cExtras::Leave()
{
    Queue().Post(EVT_UI_SOUND_CLOSE);
    StopSoundtrackIfShown();
    FadeCurtain(0.0f, 1.0f, EVT_EXTRAS_BACK);
    SelectTheme(-1);
}

void cExtras::OnEvent(int eventId, void* data, int param)
{
    // The test for the GUI also covers the direct use of Gui() in the switch below.
    if (IsKeyboardEvent(param) || !Gui())
        return;
    // The first member that takes the event ends the handling, so the cases below see just what
    // these three turned down.
    if (m_soundtrack.OnEvent(eventId, data, param) || m_galleries.OnEvent(eventId, data, param) ||
        m_desktop.OnEvent(eventId, data, param))
        return;
    switch (eventId) {
    case EVT_EXTRAS_MAIN_MENU_CLICK:
        Leave();
        break;
    case EVT_EXTRAS_SELECT_PAGE:
        SelectPage(data, param);
        break;
    case EVT_EXTRAS_LINK_CLICK:
        OpenLink(data, param);
        break;
    case EVT_EXTRAS_CURTAIN_OPEN:
        Gui()->HideGroup(kCurtainGroup);
        break;
    case EVT_LINK_HOVER:
        HoverLink();
        break;
    case EVT_CLOSE_COLLECTIBLES:
        // After the book has closed, selects the remembered page again. The close that ResetPages
        // posts has null data, since a new page is being shown by then.
        if (EventPayload<void>(data, param) && !IsGroupShown(kCollectiblesBookGroup))
            Queue().Post(EVT_EXTRAS_SELECT_PAGE, FramePart(m_currentPage), -1);
        break;
    default:
        break;
    }
}
