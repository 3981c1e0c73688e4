/*
 * Hands cDataScenePlaceholder the number 59, which names the folder data/Scene59/.
 */
#include "game/scenes/cScene59.h"

cScene59::cScene59() : cDataScenePlaceholder(59) {}
