#include "game/scenes/scene61/cScene61.h"

cScene61::cScene61() : cDataScenePlaceholder(61) {}
