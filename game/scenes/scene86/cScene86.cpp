#include "game/scenes/scene86/cScene86.h"

cScene86::cScene86() : cScenePlaceholder(86) {}
