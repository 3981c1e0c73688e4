#pragma once
#include "game/framework/flowgraph/components/WindowSwitch.h"

namespace vuzu::Components {

// Lets the window named by "Guid" take input.
class Activate : public WindowSwitch {
public:
    Activate();
};

} // namespace vuzu::Components
