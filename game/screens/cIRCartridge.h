#pragma once
#include "Engine/dev/core/iFrameworkCartridge.h"

// The loading screen in its least form: it owns group 103179, which the framework brings to
// the top when the main menu starts. The progress drawing comes with the real screen.
class cIRCartridge : public iFrameworkCartridge {
public:
    cIRCartridge() = default;
    ~cIRCartridge() override;
    void Init() override;
    void Start() override;
    void Stop() override;
    void Update() override {}
    void Release() override;
    void OnEvent(int eventId, void* data, int param) override;
};
