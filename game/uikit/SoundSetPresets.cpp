/*
 * Copies a fixed table of timings and volumes into the shared sound-set records, one row per key.
 */
#include "game/uikit/SoundSetPresets.h"

#include "Engine/dev/sound/cSoundSetParams.h"

namespace {
struct sPreset {
    int key;
    float startDelay;
    float gap;
    float fadeOut;
    float ambienceVolume;
    float trackFadeIn;     // of track slots 0 to 5
    float ambienceFadeIn;
};

// Rows are handled from top to bottom, so their order is the order the records are asked for. A
// row added at the end would take over as the default record.
constexpr sPreset kPresets[] = {
    {kMenuMusicSetParams, 0.0f, 0.0f, 0.25f, 1.0f, 0.0f, 0.5f},
    {kSceneSetParams, 1.0f, 5.0f, 0.4f, 1.0f, 0.5f, 0.5f},
    {kSingleThemeSetParams, 0.0f, 0.0f, 0.4f, 1.0f, 0.5f, 0.5f},
    {kSlowFadeSetParams, 0.0f, 0.0f, 2.0f, 0.5f, 0.5f, 0.1f},
    {kBonusSetParams, 1.0f, 5.0f, 1.0f, 1.0f, 0.5f, 0.5f},
};
} // namespace

void DefineSoundSetPresets()
{
    for (const sPreset& preset : kPresets) {
        cSoundSetParams* params = GetSoundSetParams(preset.key);
        if (!params)
            continue;
        params->startDelay = preset.startDelay;
        params->gap = preset.gap;
        params->fadeOut = preset.fadeOut;
        params->ambienceVolume = preset.ambienceVolume;
        // One table value fills all six slots: the scene row gives each of them 0.5.
        for (int slot = 0; slot < 6; ++slot)
            params->trackFadeIn[slot] = preset.trackFadeIn;
        params->ambienceFadeIn = preset.ambienceFadeIn;
    }
}
