#include "game/scenes/scene51/cScene51.h"

cScene51::cScene51() : cScenePlaceholder(51) {}
