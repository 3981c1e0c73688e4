#pragma once
#include "tools/datagen/GeneratedFileCache.h"

// The placeholder files this build's generator made, kept between test processes.
inline const datagen::GeneratedFileCache& KeptGeneratedFiles()
{
    static const datagen::GeneratedFileCache cache(DATAGEN_CACHE_DIR, DATAGEN_CACHE_STAMP);
    return cache;
}
