/*
 * Gives ClickableWindow the hotlink's own press, click, hold, leave and enter event ids, and false
 * as its last argument.
 */
#include "game/framework/flowgraph/components/Hotlink.h"

#include "Engine/dev/core/eventIds.h"

namespace vuzu::Components {

Hotlink::Hotlink()
    : ClickableWindow("Hotlink",
                      {EVT_FG_HOTLINK_PRESS, EVT_FG_HOTLINK_CLICK, EVT_FG_HOTLINK_HOLD, EVT_FG_HOTLINK_LEAVE,
                       EVT_FG_HOTLINK_ENTER},
                      false)
{
}

} // namespace vuzu::Components
