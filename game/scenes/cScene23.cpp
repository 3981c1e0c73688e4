/*
 * Hands cDataScenePlaceholder the number 23, which names the folder data/Scene23/.
 */
#include "game/scenes/cScene23.h"

cScene23::cScene23() : cDataScenePlaceholder(23) {}
