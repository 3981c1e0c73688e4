#include "game/scenes/scene83/cScene83.h"

cScene83::cScene83() : cScenePlaceholder(83) {}
