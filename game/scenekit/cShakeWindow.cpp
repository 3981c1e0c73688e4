/*
 * Moves a range of sprite layers as a whole, writing a fresh transform each Update from the eased
 * progress and random signs until the time runs out.
 */
#include "game/scenekit/cShakeWindow.h"

#include "Engine/dev/core/ease.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cGUIManager.h"

#include <algorithm>

void cShakeWindow::Start()
{
    timer.Reset();
    active = true;
    // A strength of 2 or more would never end.
    strength = std::clamp(strength, 0.0f, 1.0f);
    duration = baseDuration / (1.0f - strength / 2.0f);
    // What remains is duration x (1 - strength / 2), which is baseDuration: strength 1 and base 1
    // s give 2 s, started at 1 s.
    timer.SetElapsed(strength * duration * 0.5f);
}

void cShakeWindow::Update()
{
    if (!active)
        return;
    timer.Update();
    const float elapsed = timer.GetElapsed();
    // The last Update keeps this value, so the layers end unshaken.
    plat::Vec2 offset{restX, restY};
    if (elapsed >= duration) {
        active = false;
    } else {
        const float t = elapsed / duration;
        const float amp = Ease(t, easing, 1.0f) * amplitude;
        const float sx = static_cast<float>(randomInt(0, 2) * 2 - 1);
        const float sy = static_cast<float>(randomInt(0, 2) * 2 - 1);
        offset = {restX + sx * amp, restY + sy * amp};
    }
    cGUIManager* gui = cGUIManager::Instance();
    if (gui && gui->GetSpriteBatch())
        gui->GetSpriteBatch()->SetLayerTransform(firstLayer, lastLayer, zoom, offset);
}
