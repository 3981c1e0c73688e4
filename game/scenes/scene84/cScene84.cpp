#include "game/scenes/scene84/cScene84.h"

cScene84::cScene84() : cScenePlaceholder(84) {}
