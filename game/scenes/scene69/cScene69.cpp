#include "game/scenes/scene69/cScene69.h"

cScene69::cScene69() : cDataScenePlaceholder(69) {}
