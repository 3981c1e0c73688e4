#pragma once
#include "game/framework/flowgraph/components/SceneBitWriter.h"

namespace vuzu::Components {

// Sets a progress bit of a scene.
class TrueBit : public SceneBitWriter {
public:
    TrueBit();
};

} // namespace vuzu::Components
