#include "game/scenes/scene44/cScene44.h"

cScene44::cScene44() : cDataScenePlaceholder(44) {}
