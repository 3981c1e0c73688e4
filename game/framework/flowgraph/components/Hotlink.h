#pragma once
#include "game/framework/flowgraph/components/ClickableWindow.h"

namespace vuzu::Components {

// Hotlink: a scene window as a hot link; it answers even while tweened.
class Hotlink : public ClickableWindow {
public:
    Hotlink();
};

} // namespace vuzu::Components
