/*
 * Hands cDataScenePlaceholder the number 46, which names the folder data/Scene46/.
 */
#include "game/scenes/cScene46.h"

cScene46::cScene46() : cDataScenePlaceholder(46) {}
