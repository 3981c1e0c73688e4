#pragma once
#include "game/framework/flowgraph/components/WindowSwitch.h"

namespace vuzu::Components {

// Shows the window named by "Guid".
class Show : public WindowSwitch {
public:
    Show();
};

} // namespace vuzu::Components
