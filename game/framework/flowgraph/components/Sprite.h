#pragma once
#include "game/framework/flowgraph/components/ClickableWindow.h"

namespace vuzu::Components {

// Sprite: a scene window as a clickable sprite; clicks during its tweens are ignored.
class Sprite : public ClickableWindow {
public:
    Sprite();
};

} // namespace vuzu::Components
