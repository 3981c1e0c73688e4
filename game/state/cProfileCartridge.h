#pragma once
#include "Engine/dev/core/iFrameworkCartridge.h"

#include <string>

// The first cartridge of the run: Init fills the profile database, and every save event
// writes the current profile. It stays registered and active for the whole run.
class cProfileCartridge : public iFrameworkCartridge {
public:
    static constexpr int kCartridgeId = 102100;
    // Asks the cartridge to load the profiles again (the main menu posts it).
    static constexpr int kReloadProfilesEvent = 107564;

    static cProfileCartridge& Instance();

    // The per-user data folder that holds the profiles; start-up sets it before registering.
    void SetUserFolder(const std::wstring& folder) { m_userFolder = folder; m_hasUserFolder = true; }

    void Init() override;
    void Start() override {}
    void Stop() override {}
    void Update() override {}
    void Release() override {}
    void OnEvent(int eventId, void* data, int param) override;

private:
    std::wstring m_userFolder;
    bool m_hasUserFolder = false;
};
