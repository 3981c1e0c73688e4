#include "game/scenes/scene54/cScene54.h"

cScene54::cScene54() : cScenePlaceholder(54) {}
