#include "game/scenes/scene10/cScene10.h"

cScene10::cScene10() : cScenePlaceholder(10) {}
