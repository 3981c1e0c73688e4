#pragma once
#include "Engine/dev/core/cTimer.h"
#include "platform/audio/SoundSystem.h"

#include <cstdint>
#include <string>
#include <vector>

class cFMODPlayer;

// One loaded sound of a player's list.
struct cSoundEntry {
    plat::sound::Stream* stream = nullptr; // null for a sample
    std::vector<uint8_t> memoryData;       // the file's bytes when opened from memory
    int lengthMs = 0;
    int lengthBytes = 0;
    int bytesPerSecond = 0;
    plat::sound::Sample* sample = nullptr; // null for a stream
    int frequency = 0;                     // a sample's own rate, for seeking
    std::wstring path;
    int soundId = -1;
    int userValue = 0;
    float volume = 1.0f;                   // the sound's own volume, 0..1
    bool fading = false;
    cTimer fadeTimer;
    float fadeFrom = 0.0f;
    float fadeTo = 0.0f;
    float fadeDuration = 0.0f;
    int fadeEndEvent = -1;
    int finishedEvent = -1;
    bool paused = false;
    int systemPauseState = -1;             // -1 none; 0 paused by the system; 1 was already paused then
    bool keep = true;                      // false: released by the next release pass
    int channel = -1;
    bool seekFailTold = false;             // a failed seek of the stream was told (once is enough)
    cFMODPlayer* owner = nullptr;          // the player that played it last
};
