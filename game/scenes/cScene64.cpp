/*
 * Hands cDataScenePlaceholder the number 64, which names the folder data/Scene64/.
 */
#include "game/scenes/cScene64.h"

cScene64::cScene64() : cDataScenePlaceholder(64) {}
