#include "game/scenes/scene98/cScene98.h"

cScene98::cScene98() : cDataScenePlaceholder(98) {}
