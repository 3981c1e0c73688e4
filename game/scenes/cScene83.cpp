/*
 * Hands cScenePlaceholder the number 83, which selects its group and events.
 */
#include "game/scenes/cScene83.h"

cScene83::cScene83() : cScenePlaceholder(83) {}
