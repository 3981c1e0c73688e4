/*
 * Hands cDataScenePlaceholder the number 15, from which it derives folder and group.
 */
#include "game/scenes/cScene15.h"

cScene15::cScene15() : cDataScenePlaceholder(15) {}
