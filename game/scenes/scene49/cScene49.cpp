#include "game/scenes/scene49/cScene49.h"

cScene49::cScene49() : cDataScenePlaceholder(49) {}
