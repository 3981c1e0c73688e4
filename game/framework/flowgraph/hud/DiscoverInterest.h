#pragma once
#include "game/framework/flowgraph/hud/InterestNode.h"

namespace vuzu::Components {

// Shows the point of interest on the travel map.
class DiscoverInterest : public InterestNode {
public:
    DiscoverInterest()
        : InterestNode(true)
    {
    }
};

} // namespace vuzu::Components
