#pragma once
#include "Engine/dev/core/iFrameworkCartridge.h"

#include <functional>

// A cartridge that only hands the events it hears to the test (a stand-in for the shell's).
class ListeningCartridge : public iFrameworkCartridge {
public:
    void Init() override {}
    void Start() override {}
    void Stop() override {}
    void Update() override {}
    void Release() override {}
    void OnEvent(int eventId, void* data, int param) override
    {
        if (onEvent)
            onEvent(eventId, data, param);
    }

    std::function<void(int, void*, int)> onEvent;
};
