#pragma once
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "game/hud/cUICartridge.h"
#include "game/state/cEntryCartridge.h"

// The main menu in its least form: its Init builds the pause overlay group (103183, texts 1
// and 2 that the framework centres), reports EVT_MAIN_MENU_BUILT and registers the HUD and
// the scene container, which it holds; Start logs that the menu is up. The menus, and the
// choice of when the container starts, come with the real screen.
class cMainMenuCartridge : public iFrameworkCartridge {
public:
    cMainMenuCartridge() = default;
    ~cMainMenuCartridge() override;
    void Init() override;
    void Start() override;
    void Stop() override;
    void Update() override {}
    void Release() override;
    void OnEvent(int eventId, void* data, int param) override;

    cUICartridge& GetHud() { return m_hud; }
    cEntryCartridge& GetSceneContainer() { return m_sceneContainer; }

private:
    cUICartridge m_hud;
    cEntryCartridge m_sceneContainer;
};
