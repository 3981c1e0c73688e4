/*
 * Tells the parent group, if there is one, that it is running before any output fires.
 */
#include "game/framework/flowgraph/common/CStart.h"

#include "game/framework/flowgraph/common/Group.h"

namespace Main::Common {

void CStart::Activate()
{
    if (Group* group = GetParentGroup())
        group->SetRunning();
    INode::Activate();
}

} // namespace Main::Common
