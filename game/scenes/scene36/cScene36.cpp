#include "game/scenes/scene36/cScene36.h"

cScene36::cScene36() : cDataScenePlaceholder(36) {}
