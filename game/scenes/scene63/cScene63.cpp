#include "game/scenes/scene63/cScene63.h"

cScene63::cScene63() : cScenePlaceholder(63) {}
