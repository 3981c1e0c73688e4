/*
 * Hands an activation to the parent group's OnEnd; without a parent group nothing happens.
 */
#include "game/framework/flowgraph/common/CEnd.h"

#include "game/framework/flowgraph/common/Group.h"

namespace Main::Common {

void CEnd::Activate()
{
    if (Group* group = GetParentGroup())
        group->OnEnd();
}

} // namespace Main::Common
