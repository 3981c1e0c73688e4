#include "game/scenes/scene09/cScene9.h"

cScene9::cScene9() : cScenePlaceholder(9) {}
