/*
 * Hands cDataScenePlaceholder the number 69, which names the folder data/Scene69/.
 */
#include "game/scenes/cScene69.h"

cScene69::cScene69() : cDataScenePlaceholder(69) {}
