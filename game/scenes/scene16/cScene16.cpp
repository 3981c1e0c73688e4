#include "game/scenes/scene16/cScene16.h"

cScene16::cScene16() : cScenePlaceholder(16) {}
