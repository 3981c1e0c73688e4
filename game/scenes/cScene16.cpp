/*
 * Hands cScenePlaceholder the number 16, which selects its group and events.
 */
#include "game/scenes/cScene16.h"

cScene16::cScene16() : cScenePlaceholder(16) {}
