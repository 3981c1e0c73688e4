#include "game/scenes/scene11/cScene11.h"

cScene11::cScene11() : cScenePlaceholder(11) {}
