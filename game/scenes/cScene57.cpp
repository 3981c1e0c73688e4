/*
 * Hands cDataScenePlaceholder the number 57, which names the folder data/Scene57/.
 */
#include "game/scenes/cScene57.h"

cScene57::cScene57() : cDataScenePlaceholder(57) {}
