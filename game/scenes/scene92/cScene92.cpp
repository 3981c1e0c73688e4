#include "game/scenes/scene92/cScene92.h"

cScene92::cScene92() : cScenePlaceholder(92) {}
