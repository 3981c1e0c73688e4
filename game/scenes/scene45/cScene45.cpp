#include "game/scenes/scene45/cScene45.h"

cScene45::cScene45() : cScenePlaceholder(45) {}
