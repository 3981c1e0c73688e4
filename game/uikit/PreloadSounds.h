#pragma once
#include "game/uikit/cLoadingProgress.h"
#include <span>

// One shared sound: its id, its file, whether it opens a stream of its own even when another
// id already has the file open, and the flag the sound engine is handed (1 music and
// ambience, 0 effects).
struct sPreloadSound {
    int id;
    const wchar_t* path;
    bool ownStream;
    int flag;
};

// A run of registrations, and the loading progress once it is done.
struct sPreloadSoundRun {
    std::span<const sPreloadSound> rows;
    int progressAfter;
};

// Music, ambience (main game and bonus chapter), effects 0-9, footsteps, effects 30-42,
// effects 43-50 and the remaining effects: 164 sounds.
extern const sPreloadSoundRun kPreloadSoundRuns[7];

// Binds every shared sound id to its file, raising the loading progress after each run.
void RegisterPreloadSounds(cLoadingProgress& progress);
