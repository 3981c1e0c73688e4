/*
 * Hands cScenePlaceholder the number 11, which selects its group and events.
 */
#include "game/scenes/cScene11.h"

cScene11::cScene11() : cScenePlaceholder(11) {}
