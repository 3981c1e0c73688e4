/*
 * Hands cDataScenePlaceholder the number 42, which names the folder data/Scene42/.
 */
#include "game/scenes/cScene42.h"

cScene42::cScene42() : cDataScenePlaceholder(42) {}
