#include "game/scenes/scene32/cScene32.h"

cScene32::cScene32() : cScenePlaceholder(32) {}
