#include "game/scenes/scene93/cScene93.h"

cScene93::cScene93() : cDataScenePlaceholder(93) {}
