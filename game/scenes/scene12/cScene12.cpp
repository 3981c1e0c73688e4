#include "game/scenes/scene12/cScene12.h"

cScene12::cScene12() : cScenePlaceholder(12) {}
