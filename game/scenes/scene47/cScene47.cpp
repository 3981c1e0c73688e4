#include "game/scenes/scene47/cScene47.h"

cScene47::cScene47() : cDataScenePlaceholder(47) {}
