#pragma once
#include "game/uikit/cLoadingProgress.h"
#include <span>

class cTextureGroup;

// Shell and HUD pictures loaded once at start-up, found later by path (FindTexture). Each run
// is loaded while the loading progress shows its step; the progress rises by one after it.
struct sPreloadTextureRun {
    std::span<const wchar_t* const> paths;
    int progressStep;
};

// 28 runs, steps 9 to 36, 233 pictures.
extern const sPreloadTextureRun kPreloadTextureRuns[28];

// Loads every run into the group (32-bit, no atlas; a path already there is skipped).
void LoadPreloadTextures(cTextureGroup& group, cLoadingProgress& progress);
