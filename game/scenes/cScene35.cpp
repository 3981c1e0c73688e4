/*
 * Hands cDataScenePlaceholder the number 35, which names the folder data/Scene35/.
 */
#include "game/scenes/cScene35.h"

cScene35::cScene35() : cDataScenePlaceholder(35) {}
