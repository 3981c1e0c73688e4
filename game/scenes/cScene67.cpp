/*
 * Hands cScenePlaceholder the number 67, which selects its group and events.
 */
#include "game/scenes/cScene67.h"

cScene67::cScene67() : cScenePlaceholder(67) {}
