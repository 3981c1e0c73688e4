/*
 * Hands cDataScenePlaceholder the number 18, which names the folder data/Scene18/.
 */
#include "game/scenes/cScene18.h"

cScene18::cScene18() : cDataScenePlaceholder(18) {}
