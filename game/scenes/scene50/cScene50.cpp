#include "game/scenes/scene50/cScene50.h"

cScene50::cScene50() : cDataScenePlaceholder(50) {}
