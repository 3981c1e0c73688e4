#include "game/scenes/scene08/cScene8.h"

cScene8::cScene8() : cScenePlaceholder(8) {}
