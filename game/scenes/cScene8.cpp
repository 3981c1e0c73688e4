/*
 * Hands cScenePlaceholder the number 8, which selects its group and events.
 */
#include "game/scenes/cScene8.h"

cScene8::cScene8() : cScenePlaceholder(8) {}
