/*
 * Hands cDataScenePlaceholder the number 48, which names the folder data/Scene48/.
 */
#include "game/scenes/cScene48.h"

cScene48::cScene48() : cDataScenePlaceholder(48) {}
