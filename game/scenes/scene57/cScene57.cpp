#include "game/scenes/scene57/cScene57.h"

cScene57::cScene57() : cDataScenePlaceholder(57) {}
