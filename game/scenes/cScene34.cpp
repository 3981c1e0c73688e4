/*
 * Hands cDataScenePlaceholder the number 34, which names the folder data/Scene34/.
 */
#include "game/scenes/cScene34.h"

cScene34::cScene34() : cDataScenePlaceholder(34) {}
