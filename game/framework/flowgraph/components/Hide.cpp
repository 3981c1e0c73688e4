/*
 * Supplies WindowSwitch with the hiding step; a missing id means window 0.
 */
#include "game/framework/flowgraph/components/Hide.h"

#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"

namespace vuzu::Components {

Hide::Hide()
    : WindowSwitch("Hide", false, [](iGUIComponent& window) {
        window.SetVisible(false);
        if (cGUITransform* tween = window.GetTransformIfMade())
            tween->StopAll();
        // Set after the tweens stop, so none can overwrite it.
        window.SetAlpha(1.0f);
    })
{
}

} // namespace vuzu::Components
