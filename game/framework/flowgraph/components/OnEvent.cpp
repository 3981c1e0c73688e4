/*
 * Passes its type name to EventWaiter and adds nothing else.
 */
#include "game/framework/flowgraph/components/OnEvent.h"

namespace vuzu::Components {

OnEvent::OnEvent()
    : EventWaiter("OnEvent")
{
}

} // namespace vuzu::Components
