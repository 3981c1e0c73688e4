#include "game/scenes/scene48/cScene48.h"

cScene48::cScene48() : cDataScenePlaceholder(48) {}
