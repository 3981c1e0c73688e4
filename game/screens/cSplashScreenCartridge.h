#pragma once
#include "Engine/dev/core/iFrameworkCartridge.h"

// The splash cartridge in its least form: it owns the curtain group (103173) whose picture
// the framework fades during the shell sequence, and ends its (empty) sequence after a short
// pause with EVT_SPLASH_FINISHED. The real splash pictures come with the real screen.
class cSplashScreenCartridge : public iFrameworkCartridge {
public:
    cSplashScreenCartridge() = default;
    ~cSplashScreenCartridge() override;
    void Init() override;
    void Start() override;
    void Stop() override;
    void Update() override {}
    void Release() override;
    void OnEvent(int eventId, void* data, int param) override;
};
