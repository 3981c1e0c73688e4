#pragma once
#include "game/framework/flowgraph/components/WindowSwitch.h"

namespace vuzu::Components {

// Hides the window named by "guid" (0 without a value), stops its tweens and makes it opaque again.
class Hide : public WindowSwitch {
public:
    Hide();
};

} // namespace vuzu::Components
