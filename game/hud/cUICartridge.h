#pragma once
#include "Engine/dev/core/iFrameworkCartridge.h"

// The in-game HUD (cartridge 102101) in its least form: the groups the scene container drives
// (the transition overlay 103001, whose window 0 shows the picture captured at a go-to request
// while a scene is swapped, and the hidden-object list 103178), the dialogue text group and the per-update
// dialogue run. The panels, the bag and the hint button come with the real HUD.
class cUICartridge : public iFrameworkCartridge {
public:
    static constexpr int kCartridgeId = 102101;
    static constexpr int kTransitionGroup = 103001;
    static constexpr int kHOListGroup = 103178;
    static constexpr int kFoundFlashGroup = 103180;
    static constexpr int kDialogueTextGroup = 103015;

    cUICartridge() = default;
    // Touches nothing global: it may run after the GUI manager is gone.
    ~cUICartridge() override = default;
    void Init() override;
    void Start() override {}
    void Stop() override {}
    void Update() override;
    void Release() override;
    void OnEvent(int eventId, void* data, int param) override;
};
