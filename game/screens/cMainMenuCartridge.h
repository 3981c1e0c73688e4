#pragma once
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "game/hud/cUICartridge.h"
#include "game/screens/cCreditsScreen.h"
#include "game/screens/cDifficultyPage.h"
#include "game/screens/cExtras.h"
#include "game/screens/cMenuBackgroundVideo.h"
#include "game/screens/cMenuGroupSwitcher.h"
#include "game/screens/cOptionsPage.h"
#include "game/screens/cPlayerProfilePages.h"
#include "game/screens/cQuitPage.h"
#include "game/screens/cShellNotices.h"
#include "game/screens/cStrategyGuidePage.h"
#include "game/state/cEntryCartridge.h"
#include "game/uikit/cLoadingProgress.h"
#include "game/uikit/PopupWindowDesc.h"

#include <cstdint>

class iGUIComponent;
namespace plat {
class MessagePump;
}

// The main menu (cartridge 102099): the screen between games and the owner of every shell
// page. Its Init loads the shared texts, fonts, sounds and textures, builds the shell's window
// groups hidden, and registers the HUD and the scene container it holds; it then stays active
// for the whole run, since the in-game pages are its groups. It leads from the main page into
// play, into the bonus-content menu and back, shows and hides pages, plays the interface
// sounds and frames popup windows.
class cMainMenuCartridge : public iFrameworkCartridge {
public:
    static constexpr int kCartridgeId = 102099;
    static constexpr int kCurtainGroup = 103173;
    static constexpr int kLoadingGroup = 103179;
    static constexpr int kLoadingCartridgeId = 102103;
    static constexpr int kDifficultyGroup = 103033;
    static constexpr int kNoticeGroup = 103191;
    static constexpr int kGameEndGroup = 103280;
    static constexpr int kPauseOverlayGroup = 103183;
    // Empty groups shown only to be tested for being shown.
    static constexpr int kGuardGroups[3] = {103176, 103180, 103181};

    cMainMenuCartridge() = default;
    ~cMainMenuCartridge() override;
    void Init() override;
    void Start() override;
    void Stop() override {}
    void Update() override;
    void Release() override;
    void OnEvent(int eventId, void* data, int param) override;

    static void BuildFramedWindow(const PopupWindowDesc* desc);
    static void SetTiledUV(iGUIComponent* component, float uRepeat, float vRepeat);

    void LoadBackgroundVideo() { m_video.Load(); }
    void PauseBackgroundVideo() { m_video.Pause(); }
    void ReleaseBackgroundVideo() { m_video.Release(); }
    void PlayBackgroundVideo() { m_video.Play(); }
    static void StartMenuMusic();
    static int GetHoveredMainButton();
    static void ResetGreetingOffset();
    void ResetGreetingOffsetUnlessDefault();

    // The byte the window procedure sets on a left press and clears on the release.
    void SetLeftButtonFlag(std::uint8_t* flag) { m_leftButtonDown = flag; }
    // The window's messages and the display's rate, for the loading screen while Init runs.
    void SetLoadingDisplay(plat::MessagePump* pump, int refreshRate)
    {
        m_loadingPump = pump;
        m_loadingRefreshRate = refreshRate;
    }
    // The loading progress the loading screen draws: 1 when loading begins, 46 at the end.
    int GetLoadingProgress() const { return m_progress.Get(); }
    int GetEndState() const { return m_endState; }
    bool IsPlayAfterCreate() const { return m_playAfterCreate; }
    bool IsFontMissing() const { return m_fontMissing; }
    int GetHoveredButton() const { return m_hoveredButton; }

    cUICartridge& GetHud() { return m_hud; }
    cEntryCartridge& GetSceneContainer() { return m_sceneContainer; }
    cExtras& GetExtras() { return m_extras; }
    cPlayerProfilePages& GetProfilePages() { return m_profilePages; }
    cOptionsPage& GetOptionsPage() { return m_options; }
    cMenuBackgroundVideo& GetBackgroundVideo() { return m_video; }
    cCreditsScreen& GetCredits() { return m_credits; }
    cStrategyGuidePage& GetGuide() { return m_guide; }
    const cTextureGroup& GetShellTextures() const { return m_shellTextures; }

private:
    void RaiseProgress() { m_progress.Raise(); }
    void AddPrimitiveFont();
    void BuildPages();
    void PlayHoverSound();
    void FadeInMainPage();
    void RequestPlay(void* data, int param);
    // Unloads the scenes, covers the screen with the curtain and fades it in; endEvent follows.
    void CloseCurtain(int endEvent);
    // Fades the curtain out from its saved state; endEvent follows.
    void OpenCurtain(int endEvent);
    void EnterPlay();
    void RestartScenes();
    void EnterExtras();
    void LeaveExtras();
    void LeavePlay(int param);
    void RestoreMenu();
    void HideCurtainAndDifficulty();

    int m_endState = 0;
    bool m_playAfterCreate = false;
    bool m_fontMissing = false;
    bool m_fontAdded = false;
    cMenuBackgroundVideo m_video;
    cStringTable m_bagTexts;
    cTextureGroup m_shellTextures;
    int m_hoveredButton = -1;
    cMenuGroupSwitcher m_groups;
    cPlayerProfilePages m_profilePages{m_playAfterCreate};
    cOptionsPage m_options{*this};
    cDifficultyPage m_difficulty;
    cQuitPage m_quit{*this};
    cShellNotices m_notices{*this};
    cStrategyGuidePage m_guide;
    cCreditsScreen m_credits;
    cLoadingProgress m_progress;
    std::uint8_t* m_leftButtonDown = nullptr;
    plat::MessagePump* m_loadingPump = nullptr;
    int m_loadingRefreshRate = 0;
    cUICartridge m_hud;
    cExtras m_extras;
    cEntryCartridge m_sceneContainer;
};
