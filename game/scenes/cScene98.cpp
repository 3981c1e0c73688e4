/*
 * Hands cDataScenePlaceholder the number 98, which names the folder data/Scene98/.
 */
#include "game/scenes/cScene98.h"

cScene98::cScene98() : cDataScenePlaceholder(98) {}
