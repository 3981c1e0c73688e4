#include "game/scenes/scene46/cScene46.h"

cScene46::cScene46() : cDataScenePlaceholder(46) {}
