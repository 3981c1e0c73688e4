#include "game/scenes/scene89/cScene89.h"

cScene89::cScene89() : cScenePlaceholder(89) {}
