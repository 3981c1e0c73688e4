/*
 * Keeps one float per scene in the profile that is both timer and state: 1000 to 1001 means never
 * opened, above 10000 unavailable, anything else a countdown that is ready at 0 or below. Open
 * must run before Step, because a step would move a 1000.0 out of the never-opened band. Close
 * ends the cycle, and no method here reverses it.
 */
#include "game/hud/cSkipLock.h"

#include "game/state/cPlayerProfile.h"
#include "game/state/cPuzzleInfo.h"

// A 60 second lock lasts 60, 120 or 180 seconds of play.
float cSkipLock::RateForMode(int mode)
{
    if (mode == 1)
        return 1.0f;
    if (mode == 2)
        return 0.5f;
    return 1.0f / 3.0f;
}

float* cSkipLock::Slot(cPlayerProfile& profile, int scene)
{
    if (scene < 0 || scene >= cPlayerProfile::kSceneCount)
        return nullptr;
    return &profile.skipLockTime[static_cast<size_t>(scene)];
}

float cSkipLock::Lock(const cPlayerProfile& profile, int scene)
{
    if (scene < 0 || scene >= cPlayerProfile::kSceneCount)
        return kUnavailable;
    return profile.skipLockTime[static_cast<size_t>(scene)];
}

bool cSkipLock::IsUnavailable(const cPlayerProfile& profile, int scene)
{
    return Lock(profile, scene) > kUnavailableAbove;
}

void cSkipLock::Open(cPlayerProfile& profile, const cPuzzleInfo& info)
{
    float* lock = Slot(profile, info.sceneNumber);
    // A lock already counting keeps its progress when the puzzle is opened again.
    if (lock && *lock >= kNeverOpenedLow && *lock <= kNeverOpenedHigh)
        *lock = info.skipLockTime;
}

cSkipLock::eState cSkipLock::Step(cPlayerProfile& profile, int scene, float dt)
{
    float* lock = Slot(profile, scene);
    if (!lock || *lock > kUnavailableAbove)
        return eState::Unavailable;
    // Only a counting lock moves: an unavailable one must never drift back under the mark.
    if (*lock > 0.0f)
        *lock -= dt * RateForMode(profile.GetDifficulty());
    return *lock <= 0.0f ? eState::Ready : eState::Waiting;
}

void cSkipLock::Close(cPlayerProfile& profile, int scene)
{
    float* lock = Slot(profile, scene);
    if (lock && *lock <= kUnavailableAbove)
        *lock = kUnavailable;
}
