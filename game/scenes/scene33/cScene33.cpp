#include "game/scenes/scene33/cScene33.h"

cScene33::cScene33() : cDataScenePlaceholder(33) {}
