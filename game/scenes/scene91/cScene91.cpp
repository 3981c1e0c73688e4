#include "game/scenes/scene91/cScene91.h"

cScene91::cScene91() : cDataScenePlaceholder(91) {}
