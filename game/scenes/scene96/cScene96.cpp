#include "game/scenes/scene96/cScene96.h"

cScene96::cScene96() : cDataScenePlaceholder(96) {}
