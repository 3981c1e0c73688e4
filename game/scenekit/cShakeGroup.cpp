/*
 * Displaces its windows together: each Update draws one pair of signs and starts a tween per
 * window towards its rest position plus that offset, which grows with the elapsed time.
 */
#include "game/scenekit/cShakeGroup.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"

#include <algorithm>

void cShakeGroup::AddWindow(iGUIComponent* window)
{
    if (!window)
        return;
    m_windows.push_back({window, *window->GetPosition()});
}

void cShakeGroup::Start()
{
    timer.Reset();
    strength = std::clamp(strength, 0.0f, 1.0f);
    // Strength 1 doubles baseDuration, strength 0 keeps it.
    duration = baseDuration / (1.0f - strength / 2.0f);
    active = true;
}

void cShakeGroup::Update()
{
    if (!active)
        return;
    timer.Update();
    const float elapsed = timer.GetElapsed();
    if (elapsed >= duration) {
        active = false;
        return;
    }
    // The check above has already ended a shake of zero duration, so this never divides by zero.
    t = elapsed / duration;
    const float amp = t * amplitude;
    const float sx = static_cast<float>(randomInt(0, 2) * 2 - 1);
    const float sy = static_cast<float>(randomInt(0, 2) * 2 - 1);
    for (const sEntry& e : m_windows) {
        cGUITransform* tween = e.window->GetTransform();
        if (!tween)
            continue;
        tween->Move(*e.window->GetPosition(), {e.rest.x + sx * amp, e.rest.y + sy * amp}, moveTime, 0, easing, false,
                    0.0f);
    }
}
