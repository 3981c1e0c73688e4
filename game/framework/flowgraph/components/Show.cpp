/*
 * Gives WindowSwitch the showing step and requires the id, so without one nothing happens.
 */
#include "game/framework/flowgraph/components/Show.h"

#include "Engine/dev/gui/iGUIComponent.h"

namespace vuzu::Components {

Show::Show()
    : WindowSwitch("Show", true, [](iGUIComponent& window) {
        window.SetVisible(true);
    })
{
}

} // namespace vuzu::Components
