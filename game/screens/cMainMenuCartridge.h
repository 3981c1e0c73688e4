#pragma once
#include "Engine/dev/core/iFrameworkCartridge.h"

// The main menu in its least form: its Init builds the pause overlay group (103183, texts 1
// and 2 that the framework centres) and reports EVT_MAIN_MENU_BUILT; Start logs that the menu
// is up. The menus, the HUD and the scene container come with the real screen.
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
};
