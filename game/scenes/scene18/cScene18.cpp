#include "game/scenes/scene18/cScene18.h"

cScene18::cScene18() : cDataScenePlaceholder(18) {}
