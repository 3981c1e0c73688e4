/*
 * Hands cDataScenePlaceholder the number 95, which names the folder data/Scene95/.
 */
#include "game/scenes/cScene95.h"

cScene95::cScene95() : cDataScenePlaceholder(95) {}
