#include "game/scenes/scene27/cScene27.h"

cScene27::cScene27() : cDataScenePlaceholder(27) {}
