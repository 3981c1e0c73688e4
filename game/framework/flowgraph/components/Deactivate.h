#pragma once
#include "game/framework/flowgraph/components/WindowSwitch.h"

namespace vuzu::Components {

// Stops the window named by "Guid" from taking input.
class Deactivate : public WindowSwitch {
public:
    Deactivate();
};

} // namespace vuzu::Components
