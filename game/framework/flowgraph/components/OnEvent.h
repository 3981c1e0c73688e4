#pragma once
#include "game/framework/flowgraph/components/EventWaiter.h"

namespace vuzu::Components {

// Waits for an event (see EventWaiter, which carries the handler: a class cannot declare a
// member named as itself).
class OnEvent : public EventWaiter {
public:
    OnEvent();
};

} // namespace vuzu::Components
