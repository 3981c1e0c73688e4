/*
 * Starts a size tween from two factors, either about a scene point or on the component's own size.
 */
#include "game/framework/flowgraph/animation/Scale.h"

#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/framework/sceneCoords.h"

#include <optional>

namespace Main::Animation {

void Scale::StartTween(iGUIComponent& component, cGUITransform& tween, float duration)
{
    const float start = InputFloat(*this, "startSize", 1.0f);
    const float end = InputFloat(*this, "endSize", 0.0f);
    const std::optional<int> x = InputInt(*this, "originX");
    const std::optional<int> y = InputInt(*this, "originY");
    // One coordinate is enough here, unlike in IRotateNode: "originX" 100 alone means the point
    // (100, 0).
    if (x || y) {
        tween.ScaleAboutPoint(ToScenePoint(x.value_or(0), y.value_or(0)), {start, start}, {end, end}, duration, -1,
                              kDefaultEasing, 0.0f);
        return;
    }
    // The factors apply to the size at this activation: 200 by 100 with the defaults 1 and 0
    // shrinks to nothing.
    const Vec2 size = *component.GetSize();
    tween.SizeTo(size * start, size * end, duration, -1, kDefaultEasing, 0.0f);
}

} // namespace Main::Animation
