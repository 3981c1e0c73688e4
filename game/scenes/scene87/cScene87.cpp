#include "game/scenes/scene87/cScene87.h"

cScene87::cScene87() : cDataScenePlaceholder(87) {}
