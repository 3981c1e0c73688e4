#pragma once
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "Engine/dev/gfx/cTextureGroup.h"

// The loading screen (cartridge 102103, group 103179): the main menu's moving background under
// a vignette, the game logo and a progress bar. While the main menu builds, each
// EVT_LOADING_PROGRESS (param = steps done, 1 to 46) moves the bar and draws and presents one
// whole frame; afterwards the ordinary frame loop draws it until the framework removes it.
class cIRCartridge : public iFrameworkCartridge {
public:
    static constexpr int kGroup = 103179;
    static constexpr int kSoundId = 47;
    static constexpr int kBackgroundId = 0;
    static constexpr int kVignetteId = 4;
    static constexpr int kBarId = 9998;
    static constexpr int kBarFillId = 9999;
    static constexpr int kLogoId = 2;
    // The part of the bar picture's width the progress runs over.
    static constexpr float kBarStart = 0.1f;
    static constexpr float kBarEnd = 0.9f;
    // The step count that fills the bar to its end.
    static constexpr float kFullSteps = 44.0f;

    cIRCartridge() = default;
    ~cIRCartridge() override;
    void Init() override;
    void Start() override;
    void Stop() override;
    void Update() override {}
    void Release() override;
    void OnEvent(int eventId, void* data, int param) override;

private:
    void BuildGroup();
    void PlaceBar(int steps);
    void DrawFrame();

    cTextureGroup m_textures;
};
