#pragma once
#include "game/framework/flowgraph/components/SceneBitWriter.h"

namespace vuzu::Components {

// Clears a progress bit of a scene.
class FalseBit : public SceneBitWriter {
public:
    FalseBit();
};

} // namespace vuzu::Components
