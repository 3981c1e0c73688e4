#pragma once
#include "game/framework/flowgraph/hud/InterestNode.h"

namespace vuzu::Components {

// Clears the point of interest from the travel map.
class CloseInterest : public InterestNode {
public:
    CloseInterest()
        : InterestNode(false)
    {
    }
};

} // namespace vuzu::Components
