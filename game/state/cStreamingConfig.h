#pragma once
#include <array>
#include <cstdint>
#include <string>

// The settings of streaming mode, read from "streaming_config.xml" when the command line
// asks for it. Holds its defaults until then and is only read afterwards.
class cStreamingConfig {
public:
    static constexpr int kSplashSlots = 5;

    // The one record of the running game.
    static cStreamingConfig& Instance();

    cStreamingConfig() = default;

    // Reads the file into the record and switches streaming mode on. A missing, empty or
    // malformed file is reported and changes nothing.
    bool Load(const std::wstring& path);

    // Seconds between frames at the configured rate, 0 when the rate sets no limit
    // (FPS of 0 or below).
    double GetFrameInterval() const;
    bool HasFrameRateLimit() const { return FPS > 0; }

    bool enabled = false;
    uint8_t OptionsMenuButton = 1;
    uint8_t SoundVolumeEnabled = 1;
    uint8_t MusicVolumeEnabled = 1;
    uint8_t VoiceVolumeEnabled = 1;
    uint8_t EnvironmentVolumeEnabled = 1;
    uint8_t WideMonitorCorrectionEnabled = 0;
    uint8_t FullScreenEnabled = 1;
    uint8_t UseCustomCursorEnabled = 0;
    bool ExternalLinksEnabled = false;
    int FPS = 24;
    uint8_t ForceCustomCursor = 1;
    std::array<std::wstring, kSplashSlots> SplashScreens{L"undefined", L"undefined", L"undefined",
                                                         L"undefined", L"undefined"};
    std::array<bool, kSplashSlots> SplashScreenSet{};
    uint8_t LoggingEnabled = 0;
    std::wstring LogFilePath = L"c:/";
    std::wstring CachedFilePath = L"c:/";
};
