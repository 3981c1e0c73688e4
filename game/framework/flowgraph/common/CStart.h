#pragma once
#include "game/framework/flowgraph/INode.h"

namespace Main::Common {

// Where a group starts: marks the group running, then fires every output.
class CStart : public INode {
public:
    CStart()
        : INode("Start")
    {
    }
    void Activate() override;
};

} // namespace Main::Common
