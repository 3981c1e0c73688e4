/*
 * Hands cDataScenePlaceholder the number 37, which names the folder data/Scene37/.
 */
#include "game/scenes/cScene37.h"

cScene37::cScene37() : cDataScenePlaceholder(37) {}
