#include "game/scenes/scene95/cScene95.h"

cScene95::cScene95() : cDataScenePlaceholder(95) {}
