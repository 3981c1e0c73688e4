#pragma once
#include "game/framework/flowgraph/INode.h"

namespace Main::Common {

// Where a group ends: the group fires its "Sync" (and may remove itself).
class CEnd : public INode {
public:
    CEnd()
        : INode("End")
    {
    }
    void Activate() override;
};

} // namespace Main::Common
