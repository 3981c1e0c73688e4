#include "game/scenes/scene07/cScene7.h"

cScene7::cScene7() : cScenePlaceholder(7) {}
