/*
 * Hands cDataScenePlaceholder the number 85, which names the folder data/Scene85/.
 */
#include "game/scenes/cScene85.h"

cScene85::cScene85() : cDataScenePlaceholder(85) {}
