/*
 * Fixes SceneBitWriter to setting: its Activate writes true to the bit.
 */
#include "game/framework/flowgraph/components/TrueBit.h"

namespace vuzu::Components {

TrueBit::TrueBit()
    : SceneBitWriter("TrueBit", true)
{
}

} // namespace vuzu::Components
