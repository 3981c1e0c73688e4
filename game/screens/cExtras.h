#pragma once
#include "Engine/dev/core/iFrameworkCartridge.h"

// The bonus-content menu (cartridge 102104) in its least form: registered by the main menu
// while it is open; started, it takes its way back to the main menu at the next update. Its
// pages come with the real screen.
class cExtras : public iFrameworkCartridge {
public:
    static constexpr int kCartridgeId = 102104;

    cExtras() = default;
    ~cExtras() override = default;
    void Init() override {}
    void Start() override;
    void Stop() override {}
    void Update() override {}
    void Release() override {}
    void OnEvent(int, void*, int) override {}
};
