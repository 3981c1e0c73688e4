#include "game/scenes/scene38/cScene38.h"

cScene38::cScene38() : cScenePlaceholder(38) {}
