/*
 * Carries the game from loading to the main page, into play or the extras, and back. Init builds
 * the pages while a cLoadingThread keeps the loading screen moving; Start shows the main page
 * blanked and posts its fade-in. From then on OnEvent drives everything: the page objects see an
 * event first, and what they leave is handled here. Each way out saves the layout and the active
 * flags and closes a curtain, whose end event makes the switch; each way back restores both and
 * opens the curtain. Members such as m_endState carry facts from one event to a later one.
 */
#include "game/screens/cMainMenuCartridge.h"

#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cCheckbox.h"
#include "Engine/dev/gui/cEditbox.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/cSoundSet.h"
#include "game/screens/cLoadingThread.h"
#include "game/screens/mainMenuEventIds.h"
#include "game/screens/mainMenuFrames.h"
#include "game/screens/mainPage.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSoundHolds.h"
#include "game/uikit/FramedWindow.h"
#include "game/uikit/PreloadFonts.h"
#include "game/uikit/PreloadSounds.h"
#include "game/uikit/PreloadTextures.h"
#include "game/uikit/SoundSetPresets.h"
#include "game/uikit/checkedLookup.h"
#include "game/uikit/uiTexts.h"

#include <cwctype>
#include <string>

namespace {
constexpr const char* kSource = "cMainMenuCartridge";
constexpr int kLineFontNotAdded = 108;
constexpr int kLineFontNotRemoved = 2131;
// Lookups that would otherwise land on a group's first component.
constexpr int kLineLoadingWindowMissing = 3402;
constexpr int kLineCurtainMissing = 3403;
constexpr int kLineGameEndTextMissing = 3404;

// Music and ambience the main menu owns in the sound engine's modifier lists.
constexpr int kMenuVolumeOwner = cSoundHolds::kMenuOwner;
constexpr int kMainTheme = 105050;
constexpr float kCurtainSeconds = 0.35f;
constexpr float kPageFadeInDelay = 0.1f;
constexpr float kPageFadeInSeconds = 3.0f;
constexpr float kGameEndNoticeDelay = 1.0f;

constexpr int kHoverSound = 6;
constexpr int kHoverSoundAlt = 46;
constexpr int kOpenSound = 8;
constexpr int kCloseSound = 9;
constexpr int kPlaySound = 30;
constexpr int kExtrasSound = 81;

constexpr int kPlayerListGroup = 103170;
constexpr int kPlayerListNameBox = 1;
// Component ids count within their own group, which is why this and kDifficultyEasyBox can both be
// 2.
constexpr int kGameEndText = 2;
constexpr int kDifficultyEasyBox = 2;
constexpr int kDifficultyMediumBox = 3;

cEventQueue& Queue()
{
    return cEventQueue::Instance();
}

// Can be null; the callers here test for that before using it.
cPlayerProfile* CurrentProfile()
{
    return cPlayerProfileDB::Instance().GetCurrentProfile();
}

// Compares without regard to case, so a name that differs from the default just in capitals is
// still the placeholder. The size test comes first and keeps the index inside both strings.
bool IsPlaceholderProfile(const cPlayerProfile& profile)
{
    const std::wstring placeholder = cPlayerProfileDB::kDefaultProfileName;
    if (profile.name.size() != placeholder.size())
        return false;
    for (size_t i = 0; i < placeholder.size(); ++i)
        if (std::towlower(profile.name[i]) != std::towlower(placeholder[i]))
            return false;
    return true;
}

// Stops the sound before playing it, so a quick repeat starts it over instead of laying a second
// copy on top.
void PlayEffect(int soundId, float volume)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.StopSfx(soundId, 0.0f);
    sound.PlaySfx(soundId, volume, 0.0f, 0.0f, 0, false);
}

iGUIComponent* CurtainWindow()
{
    return FindGroupComponent(cMainMenuCartridge::kCurtainGroup, 0, kSource, kLineCurtainMissing);
}

void CreateGroupOnce(int groupId)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (gui && !gui->FindGroup(groupId))
        gui->AddGroup(groupId);
}

// A missing manager, group or box, or a component that is no checkbox, counts as unchecked.
// HasComponent is asked first because looking up an unknown id could land on the group's first
// component.
bool IsChecked(int groupId, int boxId)
{
    cGUIMenu* group = cGUIManager::Instance() ? cGUIManager::Instance()->FindGroup(groupId) : nullptr;
    if (!group || !group->HasComponent(boxId))
        return false;
    cCheckbox* box = group->GetComponent(boxId)->AsCheckbox();
    return box && box->IsChecked();
}
} // namespace

cMainMenuCartridge::~cMainMenuCartridge() = default;

// This and the next two methods forward to free functions of the same name. The leading :: is
// needed: without it each would call itself endlessly.
void cMainMenuCartridge::BuildFramedWindow(const PopupWindowDesc* desc)
{
    ::BuildFramedWindow(desc);
}

void cMainMenuCartridge::SetTiledUV(iGUIComponent* component, float uRepeat, float vRepeat)
{
    ::SetTiledUV(component, uRepeat, vRepeat);
}

int cMainMenuCartridge::GetHoveredMainButton()
{
    return ::GetHoveredMainButton();
}

void cMainMenuCartridge::ResetGreetingOffset()
{
    if (iGUIComponent* greeting = FindMainPageComponent(kMainPageGreeting))
        greeting->SetOffset(Vec2{0.0f, 0.0f}, false);
}

// Resets the offset for a named player and also when there is no profile; with the placeholder
// profile the greeting keeps the offset it has.
void cMainMenuCartridge::ResetGreetingOffsetUnlessDefault()
{
    const cPlayerProfile* profile = CurrentProfile();
    if (!profile || !IsPlaceholderProfile(*profile))
        ResetGreetingOffset();
}

// Needed again on each return from play or the extras, because CloseCurtain stops the sound set.
// The volume changes are made under the menu's own owner id, apart from those of other owners.
void cMainMenuCartridge::StartMenuMusic()
{
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.FadeAmbientVolumeModifier(-1.0f, 1.0f, 0.5f, kMenuVolumeOwner);
    sound.RemoveMusicVolumeModifier(kMenuVolumeOwner);
    const cSoundSet theme(kMainTheme, kMainTheme, kMainTheme, kMainTheme, kMainTheme, kMainTheme, kMainTheme,
                          kMainTheme, -1, kMenuMusicSetParams, -1, true);
    sound.QueueSoundSet(&theme);
}

// Keeps two facts for later: m_fontAdded tells Release whether there is a font to unregister, and
// m_fontMissing goes to CreatePreloadFonts, so this has to run before the fonts are created. A
// failure is reported but does not stop the loading.
void cMainMenuCartridge::AddPrimitiveFont()
{
    m_fontAdded = cFont::RegisterFontFile(kPrimitiveFontFile);
    if (!m_fontAdded) {
        m_fontMissing = true;
        ReportErrorLineAndEvents(kSource, kLineFontNotAdded);
    }
}

void cMainMenuCartridge::Init()
{
    m_playAfterCreate = false;
    CreateMainPageGroup();

    // The video comes before the loading thread starts, since StartLoading refuses a null player
    // and the loading screen's background window takes its texture from here.
    LoadBackgroundVideo();
    if (m_video.GetPlayer())
        PlayBackgroundVideo();
    // The loading screen shows the same moving background.
    cMenuBackgroundVideo::ShowOn(FindGroupComponent(kLoadingGroup, 0, kSource, kLineLoadingWindowMissing),
                                 m_video.GetTexture());

    AddPrimitiveFont();

    SetActive(true);
    // From here on the loading screen moves at the display's rate until the join.
    cLoadingThread loading;
    // Pump and refresh rate are set before StartLoading because both are used from the first frame
    // on. The object is a local whose destructor joins as well, so the thread cannot outlive Init.
    loading.SetMessagePump(m_loadingPump);
    loading.SetRefreshRate(m_loadingRefreshRate);
    // Without the loading cartridge or a video player this reports an error and returns false; the
    // building below goes on all the same.
    loading.StartLoading(cCartridgeManager::Instance().Find(kLoadingCartridgeId), m_video.GetPlayer(), m_progress);
    // The first change of the counter draws the first frame, so the screen is up before any text
    // file is read.
    m_progress.Set(1);

    cStringTable& texts = GetUITextTable();
    texts.LoadWithNewline(L"data/Text/ui.txt", L'^');
    texts.LoadWithNewline(L"data/Text/map.txt", L'^');
    m_bagTexts.LoadWithNewline(L"data/Bag/text.txt", L'^');

    CreatePreloadFonts(m_fontMissing);
    m_progress.Set(2);
    DefineSoundSetPresets();
    RegisterPreloadSounds(m_progress);
    LoadPreloadTextures(m_shellTextures, m_progress);
    // The flag is set when the loading thread's message pump takes a quit message. Join posts that
    // message again for the main loop, and Start looks at the same flag and shows nothing.
    if (m_progress.IsCancelled()) {
        // The game ends next: pages of pictures never loaded would only be read from disk now.
        loading.Join();
        return;
    }

    BuildPages();

    cCartridgeManager& cartridges = cCartridgeManager::Instance();
    cartridges.Register(&m_hud, cUICartridge::kCartridgeId);
    RaiseProgress();
    cartridges.Register(&m_sceneContainer, cEntryCartridge::kCartridgeId);
    RaiseProgress();

    cTimer::ResyncAll();
    Queue().Post(EVT_MAIN_MENU_BUILT, nullptr, 0);
    // Joined last, so window messages are still answered during the registrations above and the
    // final count gets its frame.
    loading.Join();
}

// Builds the pages in stages with a RaiseProgress after each, seven here and two more in Init.
// Each call is a chance for the loading screen to draw. Adding or dropping one shifts where the
// bar ends, as cIRCartridge divides by a fixed 44.
void cMainMenuCartridge::BuildPages()
{
    for (int guard : kGuardGroups)
        CreateGroupOnce(guard);
    m_guide.BuildZoom();
    m_guide.Build();
    RaiseProgress();
    m_difficulty.Build();
    m_notices.BuildPauseOverlay();
    RaiseProgress();
    BuildMainPage();
    if (cGUIMenu* page = cGUIManager::Instance() ? cGUIManager::Instance()->FindGroup(kMainPageGroup) : nullptr)
        page->SaveStateAll();
    RaiseProgress();
    m_notices.BuildNotices();
    m_credits.Build();
    RaiseProgress();
    m_profilePages.BuildNotice();
    m_profilePages.BuildDeleteConfirmation();
    m_profilePages.BuildPlayerList();
    RaiseProgress();
    m_options.Build();
    m_profilePages.BuildNewPlayer();
    RaiseProgress();
    m_quit.Build();
    m_notices.BuildBonusNotice();
    RaiseProgress();
}

void cMainMenuCartridge::Start()
{
    // A quit cut the loading short: nothing was built to show.
    if (m_progress.IsCancelled())
        return;
    m_playAfterCreate = false;
    m_hoveredButton = -1;
    m_profilePages.PrepareCorruptedNotice();
    // Called directly so that it takes effect at once, whereas posted events wait for the queue.
    OnEvent(EVT_APPLY_CURSOR_MODE, nullptr, -1);
    Queue().Post(EVT_CURSOR_OPAQUE, nullptr, 0);
    StartMenuMusic();
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* page = gui ? gui->FindGroup(kMainPageGroup) : nullptr;
    if (page) {
        gui->ShowGroup(kMainPageGroup);
        gui->BringGroupToTop(kMainPageGroup);
        gui->HideGroup(kGuardGroups[0]);
        // Page state and layout are saved ahead of the loop that zeroes the alphas, so neither can
        // pick up the blanked page.
        page->SaveStateAll();
        gui->SaveLayout(kSavedLayoutKey);
    }
    Queue().Post(EVT_GREETING_REFRESH);
    OnEvent(EVT_DISPLAY_MODE_CHANGED, nullptr, -1);
    ResetGreetingOffsetUnlessDefault();
    if (m_video.GetPlayer())
        PlayBackgroundVideo();
    // Blanks what FadeInMainPage will fade in. Both loops skip the backdrop layer; if their tests
    // differed, a component could stay invisible or flash before its fade.
    if (page) {
        for (int i = 0; i < page->GetComponentCount(); ++i) {
            iGUIComponent* c = page->GetComponentAt(i);
            if (c->GetLayer() != kMainPageBackdropLayer)
                c->SetAlpha(0.0f);
        }
    }
    Queue().Post(EVT_MAIN_PAGE_FADE_IN, nullptr, -1, kPageFadeInDelay);
    GetLogger().Log("Main menu started");
}

void cMainMenuCartridge::FadeInMainPage()
{
    cGUIMenu* page = cGUIManager::Instance() ? cGUIManager::Instance()->FindGroup(kMainPageGroup) : nullptr;
    if (!page)
        return;
    for (int i = 0; i < page->GetComponentCount(); ++i) {
        iGUIComponent* c = page->GetComponentAt(i);
        if (c->GetLayer() == kMainPageBackdropLayer)
            continue;
        if (cGUITransform* tween = c->GetTransform())
            tween->Fade(0.0f, 1.0f, kPageFadeInSeconds, -1, 0, 0.0f, false);
    }
}

// The options page is updated first because the rest is skipped whenever the main page is not
// shown, as in play.
void cMainMenuCartridge::Update()
{
    // The options page is also open in play.
    m_options.Update();
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui || !gui->IsGroupShown(kMainPageGroup))
        return;
    m_video.Update();
    // Following the pointer each frame also notes when it leaves the buttons, so coming back to
    // the same one counts as a change in PlayHoverSound.
    m_hoveredButton = ::GetHoveredMainButton();
    // A press dragged out of the picture on the left counts as released.
    if (m_leftButtonDown && *m_leftButtonDown && getMouseWorldPos().x < screenOriginWorld().x) {
        *m_leftButtonDown = 0;
        // The flag was cleared just before, so the next frame does not release the same press
        // again.
        Queue().PostUnique(EVT_MOUSE_LEFT_UP);
    }
    if (cGUIMenu* players = gui->FindGroup(kPlayerListGroup); players && players->HasComponent(kPlayerListNameBox)) {
        cEditbox* box = players->GetComponent(kPlayerListNameBox)->AsEditbox();
        // Polled: as long as the box is being edited, the typed event is run in each frame,
        // whether or not the text has changed.
        if (box && box->IsEditing())
            OnEvent(EVT_PLAYER_NAME_TYPED, nullptr, -1);
    }
}

void cMainMenuCartridge::Release()
{
    // The flag is cleared first, so a second Release does not unregister the font twice.
    if (m_fontAdded) {
        m_fontAdded = false;
        if (!cFont::UnregisterFontFile(kPrimitiveFontFile))
            ReportErrorLineAndEvents(kSource, kLineFontNotRemoved);
    }
}

// Sounds only when the hovered button differs from the recorded one. With sound 6 still playing
// and 46 silent it takes 46, so the first can ring out; with neither or both playing it takes 6,
// which PlayEffect starts over.
void cMainMenuCartridge::PlayHoverSound()
{
    const int hovered = ::GetHoveredMainButton();
    if (hovered == m_hoveredButton)
        return;
    m_hoveredButton = hovered;
    cSoundEngine& sound = cSoundEngine::Instance();
    const int effect = sound.IsSfxPlaying(kHoverSound) && !sound.IsSfxPlaying(kHoverSoundAlt) ? kHoverSoundAlt
                                                                                                : kHoverSound;
    PlayEffect(effect, 0.5f);
}

// Covers the screen before play or the extras. The switch itself is left to endEvent, which the
// tween sends when the 0.35 second fade is over, so the groups are exchanged behind the closed
// curtain.
void cMainMenuCartridge::CloseCurtain(int endEvent)
{
    m_sceneContainer.UnloadAllScenes();
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    gui->HideGroup(kNoticeGroup);
    cSoundEngine::Instance().StopSoundSet();
    // The curtain is shown and on top before the layout is saved. RestoreLayout on the way back
    // therefore brings it up again, ready for OpenCurtain to fade away.
    gui->ShowGroup(kCurtainGroup);
    gui->BringGroupToTop(kCurtainGroup);
    gui->SaveLayout(kSavedLayoutKey);
    if (iGUIComponent* curtain = CurtainWindow())
        if (cGUITransform* tween = curtain->GetTransform())
            tween->Fade(0.0f, 1.0f, kCurtainSeconds, endEvent, 0, 0.0f, false);
}

// Counterpart of CloseCurtain. The window is set fully opaque before the fade, so the restored
// menu does not show through early; endEvent then leads to HideCurtainAndDifficulty, which takes
// the group away.
void cMainMenuCartridge::OpenCurtain(int endEvent)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (cGUIMenu* curtain = gui ? gui->FindGroup(kCurtainGroup) : nullptr)
        curtain->RestoreStateAll();
    if (iGUIComponent* window = CurtainWindow()) {
        window->SetAlpha(1.0f);
        if (cGUITransform* tween = window->GetTransform())
            tween->Fade(1.0f, 0.0f, kCurtainSeconds, endEvent, 0, 0.0f, false);
    }
}

// A row of gates, each of which may post an event and give up; play begins when a request passes
// them all. With difficulty 0 the first request opens the difficulty page and returns. Confirming
// there posts EVT_MENU_PLAY again, and the second request finds the page shown, stores the choice
// and closes the curtain.
void cMainMenuCartridge::RequestPlay(void*, int)
{
    cPlayerProfile* profile = CurrentProfile();
    if (!profile)
        return;
    if (IsPlaceholderProfile(*profile)) {
        Queue().Post(EVT_OPEN_NEW_PLAYER, nullptr, -1);
        OnEvent(EVT_NEW_PLAYER_NAME_CHECK, nullptr, -1);
        m_playAfterCreate = true;
        return;
    }
    if (profile->chapterindex == 2) {
        Queue().Post(EVT_SHOW_GAME_END_NOTICE);
        return;
    }
    // Sets the input rectangle to the full range from -1 to 1 both ways. RestoreMenu may have
    // shrunk it to the single point (-1, -1).
    cGUIManager* gui = cGUIManager::Instance();
    if (gui)
        gui->SetInputRect(-1.0f, 1.0f, 1.0f, -1.0f);
    if (profile->gameDifficulty == 0) {
        if (!gui || !gui->IsGroupShown(kDifficultyGroup)) {
            Queue().Post(EVT_UI_SOUND_OPEN);
            Queue().Post(EVT_SHOW_DIFFICULTY);
            return;
        }
        // Easy gives 1, medium 2, and anything else 3, including the case where neither box is
        // checked or found. The result is never 0, so the question is not asked again for this
        // profile while the value stands.
        profile->gameDifficulty = IsChecked(kDifficultyGroup, kDifficultyEasyBox)     ? 1
                                  : IsChecked(kDifficultyGroup, kDifficultyMediumBox) ? 2
                                                                                      : 3;
    }
    PlayEffect(kPlaySound, 1.0f);
    m_hud.RefreshInventoryPanel();
    CloseCurtain(EVT_ENTER_PLAY);
}

// Runs once the curtain has closed. The active flags are saved before the scenes restart, because
// that stops and starts cartridges and RestoreMenu needs the flags as they were in the menu.
void cMainMenuCartridge::EnterPlay()
{
    cCartridgeManager::Instance().SaveActiveFlags(kSavedActiveFlagsKey);
    OnEvent(EVT_RESTART_SCENES, nullptr, -1);
    PauseBackgroundVideo();
    ReleaseBackgroundVideo();
}

void cMainMenuCartridge::RestartScenes()
{
    if (!CurrentProfile())
        return;
    cCartridgeManager& cartridges = cCartridgeManager::Instance();
    cartridges.Stop(cEntryCartridge::kCartridgeId);
    ReloadAllFonts();
    // Hidden before the start, so that groups the scene cartridge shows while starting stay
    // visible.
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->HideAllGroups();
    cartridges.Start(cEntryCartridge::kCartridgeId);
}

void cMainMenuCartridge::EnterExtras()
{
    PauseBackgroundVideo();
    ReleaseBackgroundVideo();
    cCartridgeManager& cartridges = cCartridgeManager::Instance();
    // Saved before the stop below, so that LeaveExtras restores the flags from before the extras
    // were entered.
    cartridges.SaveActiveFlags(kSavedActiveFlagsKey);
    cartridges.Stop(cEntryCartridge::kCartridgeId);
    ReloadAllFonts();
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->HideAllGroups();
    cartridges.Register(&m_extras, cExtras::kCartridgeId);
    // The start is left to a later event instead of running inside this one. The cartridge is
    // registered anew on each visit, and LeaveExtras removes it.
    Queue().PostDeferred(EVT_START_EXTRAS);
}

// Undoes EnterExtras: the extras are stopped before the flags are restored, then the layout
// returns with the curtain on top. The video was released on the way in and has to be loaded again
// before it can play.
void cMainMenuCartridge::LeaveExtras()
{
    StartMenuMusic();
    cCartridgeManager& cartridges = cCartridgeManager::Instance();
    cartridges.Stop(cExtras::kCartridgeId);
    cartridges.RestoreActiveFlags(kSavedActiveFlagsKey);
    cGUIManager* gui = cGUIManager::Instance();
    if (gui)
        gui->RestoreLayout(kSavedLayoutKey, false);
    OpenCurtain(EVT_EXTRAS_CURTAIN_OPENED);
    Queue().PostDeferred(EVT_UNLOAD_ALL_SCENES);
    ResetGreetingOffsetUnlessDefault();
    LoadBackgroundVideo();
    PlayBackgroundVideo();
    if (gui)
        gui->HideGroup(kDifficultyGroup);
    cartridges.Remove(cExtras::kCartridgeId);
}

// With param 1 the end screen is asked for and the menu is not restored here. Otherwise
// RestoreMenu, which unloads the scenes, is put off to a deferred event.
void cMainMenuCartridge::LeavePlay(int param)
{
    if (param == 1) {
        Queue().Post(EVT_SHOW_END_SCREEN);
        Queue().PostDeferred(EVT_UNLOAD_ALL_SCENES);
        return;
    }
    Queue().PostDeferred(EVT_RESTORE_MENU);
    Queue().Post(EVT_CURSOR_OPAQUE, nullptr, 0);
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->HideGroup(kDifficultyGroup);
}

void cMainMenuCartridge::RestoreMenu()
{
    StartMenuMusic();
    cCartridgeManager& cartridges = cCartridgeManager::Instance();
    cartridges.Stop(cUICartridge::kCartridgeId);
    cartridges.RestoreActiveFlags(kSavedActiveFlagsKey);
    cGUIManager* gui = cGUIManager::Instance();
    if (gui)
        gui->RestoreLayout(kSavedLayoutKey, false);
    m_sceneContainer.UnloadAllScenes();
    // No zoom or shake a scene left behind applies to the menu.
    if (cSpriteRenderEngine* batch = gui ? gui->GetSpriteBatch() : nullptr)
        batch->SetLayerTransform(-100, -100, 1.0f, plat::Vec2{0.0f, 0.0f});
    OpenCurtain(EVT_MENU_CURTAIN_OPENED);
    Queue().PostDeferred(EVT_UNLOAD_ALL_SCENES);
    ResetGreetingOffsetUnlessDefault();
    LoadBackgroundVideo();
    PlayBackgroundVideo();
    if (gui)
        gui->HideGroup(kDifficultyGroup);

    // Set by the story-end events during play: 1 picks segamedonenotice0 and 2 picks
    // segamedonenotice1. It is cleared afterwards so that the next return to the menu does not
    // repeat the notice.
    if (m_endState == 1 || m_endState == 2) {
        iGUIComponent* c = FindGroupComponent(kGameEndGroup, kGameEndText, kSource, kLineGameEndTextMissing);
        if (cText* text = c ? c->AsText() : nullptr)
            text->SetText(GetUITextTable().Get(m_endState == 1 ? L"segamedonenotice0" : L"segamedonenotice1"));
        // Shrinks the input rectangle to one point while the notice is pending. Its delay of 1.0
        // is longer than the curtain's 0.35, so the curtain is open by then.
        if (gui)
            gui->SetInputRect(-1.0f, -1.0f, -1.0f, -1.0f);
        Queue().Post(EVT_SHOW_GAME_END_NOTICE, nullptr, -1, kGameEndNoticeDelay);
        m_endState = 0;
    }
}

void cMainMenuCartridge::HideCurtainAndDifficulty()
{
    if (cGUIManager* gui = cGUIManager::Instance()) {
        gui->HideGroup(kCurtainGroup);
        gui->HideGroup(kDifficultyGroup);
    }
}

void cMainMenuCartridge::OnEvent(int eventId, void* data, int param)
{
    // Typed characters and released keys carry a key code as id, never one of ours.
    if (IsKeyboardEvent(param))
        return;
    // The first object that returns true ends the handling, so the order decides who gets an
    // event. A case below is reached only for events that all of these let pass.
    if (m_groups.OnEvent(eventId, data, param) || m_profilePages.OnEvent(eventId, data, param) ||
        m_options.OnEvent(eventId, data, param) || m_difficulty.OnEvent(eventId, data, param) ||
        m_quit.OnEvent(eventId, data, param) || m_notices.OnEvent(eventId, data, param) ||
        m_guide.OnEvent(eventId, data, param) || m_credits.OnEvent(eventId, data, param))
        return;

    switch (eventId) {
    case EVT_UI_SOUND_OPEN:
        PlayEffect(kOpenSound, 0.5f);
        break;
    case EVT_UI_SOUND_CLOSE:
        PlayEffect(kCloseSound, 1.0f);
        break;
    case EVT_MAIN_BUTTON_HOVER:
        PlayHoverSound();
        break;
    case EVT_QUIT_CONFIRMED:
        Queue().Post(EVT_QUIT);
        break;
    case EVT_GREETING_REFRESH:
        RefreshGreeting();
        break;
    case EVT_MAIN_PAGE_FADE_IN:
        FadeInMainPage();
        break;
    case EVT_MENU_PLAY:
        RequestPlay(data, param);
        break;
    case EVT_DIFFICULTY_CONFIRMED:
        // Sends the play request again with the same data. RequestPlay reads the choice from the
        // checkboxes only if the difficulty group is still shown, so the group must not be hidden
        // before that event is handled.
        Queue().Post(EVT_UI_SOUND_CLOSE);
        Queue().Post(EVT_MENU_PLAY, data, param);
        break;
    case EVT_ENTER_PLAY:
        EnterPlay();
        break;
    case EVT_RESTART_SCENES:
        RestartScenes();
        break;
    case EVT_OPEN_EXTRAS:
        PlayEffect(kExtrasSound, 1.0f);
        CloseCurtain(EVT_EXTRAS_CURTAIN_CLOSED);
        break;
    case EVT_EXTRAS_CURTAIN_CLOSED:
        EnterExtras();
        break;
    case EVT_START_EXTRAS:
        cCartridgeManager::Instance().Start(cExtras::kCartridgeId);
        break;
    case EVT_EXTRAS_BACK:
        // Deferred, because LeaveExtras stops and removes the extras cartridge.
        Queue().PostDeferred(EVT_LEAVE_EXTRAS);
        Queue().Post(EVT_CURSOR_OPAQUE, nullptr, 0);
        if (cGUIManager* gui = cGUIManager::Instance())
            gui->HideGroup(kDifficultyGroup);
        break;
    case EVT_LEAVE_EXTRAS:
        LeaveExtras();
        break;
    case EVT_RETURN_TO_MAIN_MENU:
        LeavePlay(param);
        break;
    case EVT_RESTORE_MENU:
        RestoreMenu();
        break;
    case EVT_MENU_CURTAIN_OPENED:
    case EVT_EXTRAS_CURTAIN_OPENED:
        HideCurtainAndDifficulty();
        break;
    case EVT_UNLOAD_ALL_SCENES:
        m_sceneContainer.UnloadAllScenes();
        break;
    // Just remembered here; the notice appears when RestoreMenu next brings the menu back.
    case EVT_STORY_END_1:
        m_endState = 1;
        break;
    case EVT_STORY_END_2:
        m_endState = 2;
        break;
    case EVT_SHOW_POPUP: {
        if (!data) {
            ::BuildFramedWindow(nullptr);
            break;
        }
        // The description is read into a local, so the pointer passed on is valid only during the
        // call.
        const PopupWindowDesc desc = ReadPopupWindowDesc(data);
        ::BuildFramedWindow(&desc);
        break;
    }
    case EVT_FRAME_CLOSE_CLICK:
        OnFrameCloseClick(static_cast<iGUIComponent*>(data));
        break;
    default:
        break;
    }
}
