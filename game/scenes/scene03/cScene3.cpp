#include "game/scenes/scene03/cScene3.h"

cScene3::cScene3() : cScenePlaceholder(3) {}
