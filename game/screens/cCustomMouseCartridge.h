#pragma once
#include "Engine/dev/core/iFrameworkCartridge.h"

// The cursor cartridge in its least form: it owns the cursor group (103184), which the
// framework updates and draws above every other group. The drawn pointer comes with the real
// screen.
class cCustomMouseCartridge : public iFrameworkCartridge {
public:
    cCustomMouseCartridge() = default;
    ~cCustomMouseCartridge() override;
    void Init() override;
    void Start() override;
    void Stop() override;
    void Update() override {}
    void Release() override;
    void OnEvent(int eventId, void* data, int param) override;
};
