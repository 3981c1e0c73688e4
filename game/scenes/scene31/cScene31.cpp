#include "game/scenes/scene31/cScene31.h"

cScene31::cScene31() : cScenePlaceholder(31) {}
