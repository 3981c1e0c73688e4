#include "game/scenes/scene64/cScene64.h"

cScene64::cScene64() : cDataScenePlaceholder(64) {}
