#include "game/scenes/scene15/cScene15.h"

cScene15::cScene15() : cDataScenePlaceholder(15) {}
