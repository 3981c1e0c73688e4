/*
 * A WindowSwitch whose action disables the window it is handed.
 */
#include "game/framework/flowgraph/components/Deactivate.h"

#include "Engine/dev/gui/iGUIComponent.h"

namespace vuzu::Components {

Deactivate::Deactivate()
    : WindowSwitch("Deactivate", true, [](iGUIComponent& window) {
        window.SetEnabled(false);
    })
{
}

} // namespace vuzu::Components
