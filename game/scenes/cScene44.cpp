/*
 * Hands cDataScenePlaceholder the number 44, which names the folder data/Scene44/.
 */
#include "game/scenes/cScene44.h"

cScene44::cScene44() : cDataScenePlaceholder(44) {}
