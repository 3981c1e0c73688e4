/*
 * Fixes SceneBitWriter to clearing: its Activate writes false to the bit.
 */
#include "game/framework/flowgraph/components/FalseBit.h"

namespace vuzu::Components {

FalseBit::FalseBit()
    : SceneBitWriter("FalseBit", false)
{
}

} // namespace vuzu::Components
