#include "game/scenes/scene55/cScene55.h"

cScene55::cScene55() : cDataScenePlaceholder(55) {}
