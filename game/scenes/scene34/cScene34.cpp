#include "game/scenes/scene34/cScene34.h"

cScene34::cScene34() : cDataScenePlaceholder(34) {}
