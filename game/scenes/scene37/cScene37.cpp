#include "game/scenes/scene37/cScene37.h"

cScene37::cScene37() : cDataScenePlaceholder(37) {}
