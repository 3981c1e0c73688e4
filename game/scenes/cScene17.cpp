/*
 * Hands cDataScenePlaceholder the number 17, which names the folder data/Scene17/.
 */
#include "game/scenes/cScene17.h"

cScene17::cScene17() : cDataScenePlaceholder(17) {}
