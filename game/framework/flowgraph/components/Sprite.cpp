/*
 * Gives ClickableWindow the sprite's own five event ids and true as its last argument, where
 * Hotlink passes false.
 */
#include "game/framework/flowgraph/components/Sprite.h"

#include "Engine/dev/core/eventIds.h"

namespace vuzu::Components {

Sprite::Sprite()
    : ClickableWindow("Sprite",
                      {EVT_FG_SPRITE_PRESS, EVT_FG_SPRITE_CLICK, EVT_FG_SPRITE_HOLD, EVT_FG_SPRITE_LEAVE,
                       EVT_FG_SPRITE_ENTER},
                      true)
{
}

} // namespace vuzu::Components
