#pragma once
#include "game/framework/flowgraph/hud/InterestNode.h"

namespace vuzu::Components {

// Shows the point of interest on the travel map (the easy mode's node; it marks the same bit).
class DiscoverInterestEasy : public InterestNode {
public:
    DiscoverInterestEasy()
        : InterestNode(true)
    {
    }
};

} // namespace vuzu::Components
