#include "game/scenes/scene23/cScene23.h"

cScene23::cScene23() : cDataScenePlaceholder(23) {}
