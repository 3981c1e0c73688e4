#include "game/scenes/scene29/cScene29.h"

cScene29::cScene29() : cScenePlaceholder(29) {}
