/*
 * Hands cDataScenePlaceholder the number 55, which names the folder data/Scene55/.
 */
#include "game/scenes/cScene55.h"

cScene55::cScene55() : cDataScenePlaceholder(55) {}
