/*
 * Hands cScenePlaceholder the number 51, which selects its group and events.
 */
#include "game/scenes/cScene51.h"

cScene51::cScene51() : cScenePlaceholder(51) {}
