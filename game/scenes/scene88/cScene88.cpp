#include "game/scenes/scene88/cScene88.h"

cScene88::cScene88() : cDataScenePlaceholder(88) {}
