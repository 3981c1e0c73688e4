/*
 * Hands cDataScenePlaceholder the number 30, which names the folder data/Scene30/.
 */
#include "game/scenes/cScene30.h"

cScene30::cScene30() : cDataScenePlaceholder(30) {}
