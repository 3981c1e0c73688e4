#include "game/scenes/scene68/cScene68.h"

cScene68::cScene68() : cScenePlaceholder(68) {}
