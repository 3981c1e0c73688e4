#pragma once
#include "game/framework/actions/IAction.h"

namespace Actions {

// The action the element's "name" selects (without regard to case), its auto flag read and
// Load called; null for a null element, a missing name or an unknown kind. The caller owns it.
IAction* CreateAction(const tinyxml2::XMLElement* element);

} // namespace Actions
