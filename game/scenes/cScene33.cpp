/*
 * Hands cDataScenePlaceholder the number 33, which names the folder data/Scene33/.
 */
#include "game/scenes/cScene33.h"

cScene33::cScene33() : cDataScenePlaceholder(33) {}
