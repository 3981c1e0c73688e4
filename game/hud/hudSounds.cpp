/*
 * Plays two kinds of HUD sound: a footstep cuts off and restarts its own surface's sound at each
 * accepted call, while the hover sound is left to finish before it can start again.
 */
#include "game/hud/hudSounds.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/sound/cSoundEngine.h"

namespace {
constexpr int kMainMenuPage = 103168;
constexpr int kFirstFootstep = 10;
constexpr int kLastSurface = 13;
constexpr int kHoverSound = 52;
} // namespace

void PlayFootsteps(int surface)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (gui && gui->IsGroupShown(kMainMenuPage))
        return;
    if (surface > kLastSurface) {
        // Beyond the footstep sounds lie other effects; never play those by accident.
        ReportErrorLineAndEvents("cUICartridge", 6120);
        return;
    }
    if (surface < 0)
        surface = 0;
    cSoundEngine& sound = cSoundEngine::Instance();
    // Surfaces map to consecutive sound ids, 0 to 10 and 13 to 23; surface 3 plays sound 13.
    const int id = kFirstFootstep + surface;
    sound.StopSfx(id, 0.0f);
    sound.PlaySfx(id, randomFloat(0.5f, 0.8f), 0.0f, 0.0f, 0, false);
}

void PlayHoverSound()
{
    cSoundEngine& sound = cSoundEngine::Instance();
    if (!sound.IsSfxPlaying(kHoverSound))
        sound.PlaySfx(kHoverSound, 1.0f, 0.0f, 0.0f, 0, false);
}
