#include "game/scenes/scene01/cScene1.h"

cScene1::cScene1() : cScenePlaceholder(1) {}
