#pragma once
class iFrameworkCartridge;

// The options page, window group 103172: the four volume sliders over their bars and fills,
// full screen, custom cursor, widescreen or portrait, and film grain. It serves the main menu
// and, opened by the HUD, the game in play. Sliders act on the sound engine at once, switches
// on the live settings; closing stores the settings into the profile.
class cOptionsPage {
public:
    static constexpr int kGroup = 103172;
    // Components the owner and tests reach.
    static constexpr int kEffectsSlider = 2;
    static constexpr int kMusicSlider = 3;
    static constexpr int kAmbienceSlider = 9;
    static constexpr int kVoiceSlider = 51;
    static constexpr int kFullScreenBox = 4;
    static constexpr int kCursorBox = 311;
    static constexpr int kWidescreenBox = 11;
    static constexpr int kPortraitBox = 211;
    static constexpr int kMainMenuButton = 66;
    static constexpr int kFadeCover = 500;

    explicit cOptionsPage(iFrameworkCartridge& owner) : m_owner(owner) {}
    void Build();
    bool OnEvent(int eventId, void* data, int param);
    // Per frame: the preview sounds' countdown and, in streaming mode, the switches.
    void Update();
    int GetPreviewCountdown() const { return m_previewCountdown; }

private:
    void Open(void* data);
    void OnSlider(void* data);
    void OnFullScreenBox();
    void RefreshDisplayOptions();
    void FitLabels();
    void ApplyStreamingSwitches();

    iFrameworkCartridge& m_owner;
    int m_previewCountdown = -1;
};
