#include "game/scenes/scene65/cScene65.h"

cScene65::cScene65() : cDataScenePlaceholder(65) {}
