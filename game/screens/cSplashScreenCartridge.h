#pragma once
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "Engine/dev/gfx/cTextureGroup.h"

#include <string>

class cGUIMenu;
class iGUIComponent;

// The opening pictures (cartridge 107425): one or two branding pictures, the developer logo,
// and a warning on black when no sound device could be opened. Each fades in, holds and fades
// out; a click, Enter or Esc cuts the hold short (not in the first quarter second). When the
// last has faded out it posts EVT_SPLASH_FINISHED. Its Init also makes the black curtain
// (group 103173) that outlives it.
class cSplashScreenCartridge : public iFrameworkCartridge {
public:
    static constexpr int kGroup = 103167;
    static constexpr int kCurtainGroup = 103173;
    static constexpr int kFontId = 11112222;
    static constexpr float kHoldSeconds = 2.1f;
    static constexpr float kFadeSeconds = 0.7f;
    static constexpr float kSkipGuardSeconds = 0.25f;
    // Sequence events: each picture's fade-in end, hold end and fade-out end.
    static constexpr int EVT_SPLASH_SHOW_FIRST = 107512;
    static constexpr int EVT_SPLASH_FIRST_SHOWN = 107513;
    static constexpr int EVT_SPLASH_FIRST_OUT = 107514;
    static constexpr int EVT_SPLASH_NEXT = 107515;
    static constexpr int EVT_SPLASH_LOGO_SHOWN = 107517;
    static constexpr int EVT_SPLASH_LOGO_OUT = 107518;
    static constexpr int EVT_SPLASH_END = 107519;
    static constexpr int EVT_SPLASH_SECOND_SHOWN = 34355;
    static constexpr int EVT_SPLASH_SECOND_OUT = 34356;
    static constexpr int EVT_SPLASH_SHOW_WARNING = 34360;
    static constexpr int EVT_SPLASH_WARNING_SHOWN = 34361;
    static constexpr int EVT_SPLASH_WARNING_OUT = 34362;

    cSplashScreenCartridge() = default;
    ~cSplashScreenCartridge() override;
    void Init() override;
    void Start() override;
    void Stop() override;
    void Update() override;
    void Release() override;
    void OnEvent(int eventId, void* data, int param) override;

    int GetPictureState() const { return m_pictureState; }
    int GetPictureCount() const { return m_pictureCount; }
    bool IsWithoutSound() const { return m_noSound; }

private:
    void BuildGroup();
    void BuildCurtain();
    void ChoosePictures();
    iGUIComponent* Window(int id) const;
    void FadeIn(int id, int endEvent);
    void FadeOut(int id, int endEvent, int easing = 0);
    void Skip();

    cStringTable m_texts;
    cTextureGroup m_textures;
    cGUIMenu* m_group = nullptr;
    int m_pictureState = -1;
    float m_skipGuard = kSkipGuardSeconds;
    cTimer m_skipGuardTimer;
    int m_pictureCount = 0;
    bool m_noSound = false;
};
