/*
 * Hands cDataScenePlaceholder the number 65, which names the folder data/Scene65/.
 */
#include "game/scenes/cScene65.h"

cScene65::cScene65() : cDataScenePlaceholder(65) {}
