/*
 * A WindowSwitch whose action enables the window it is handed.
 */
#include "game/framework/flowgraph/components/Activate.h"

#include "Engine/dev/gui/iGUIComponent.h"

namespace vuzu::Components {

Activate::Activate()
    : WindowSwitch("Activate", true, [](iGUIComponent& window) {
        window.SetEnabled(true);
    })
{
}

} // namespace vuzu::Components
