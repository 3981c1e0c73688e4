#include "game/scenes/scene67/cScene67.h"

cScene67::cScene67() : cScenePlaceholder(67) {}
