#include "game/scenes/scene66/cScene66.h"

cScene66::cScene66() : cScenePlaceholder(66) {}
