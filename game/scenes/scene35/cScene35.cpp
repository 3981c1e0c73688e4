#include "game/scenes/scene35/cScene35.h"

cScene35::cScene35() : cDataScenePlaceholder(35) {}
