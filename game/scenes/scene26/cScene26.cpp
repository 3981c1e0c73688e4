#include "game/scenes/scene26/cScene26.h"

cScene26::cScene26() : cScenePlaceholder(26) {}
