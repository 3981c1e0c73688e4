#include "game/scenes/scene53/cScene53.h"

cScene53::cScene53() : cScenePlaceholder(53) {}
