/*
 * Hands cDataScenePlaceholder the number 91, which names the folder data/Scene91/.
 */
#include "game/scenes/cScene91.h"

cScene91::cScene91() : cDataScenePlaceholder(91) {}
