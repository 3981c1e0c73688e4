#include "game/scenes/scene24/cScene24.h"

cScene24::cScene24() : cScenePlaceholder(24) {}
