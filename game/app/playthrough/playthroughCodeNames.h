#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

// The names a play-through script uses for the code's own ids, bound to the constants, so that a
// renamed or removed id fails the build and a changed value is followed. A script may not define
// one of them with a name line. The rule that names a constant:
//   a scene class's member         S<scene, two digits>_<member>     cScene18::kDoorGroup   S18_DOOR_GROUP
//     of a helper class cScene18X  S18_<X>_<member>
//     in the private-step block    the same name, its value ScenePrivateEvent(scene, k)
//     in the views block           the same name, its value SceneGroupId(scene, k)
//   another class's member         <class>_<member>                  cOptionsPage::kGroup   OPTIONS_PAGE_GROUP
//   a free constant                <constant>                        kHudMainGroup          HUD_MAIN_GROUP
//   an EVT_ constant               its own name                      EVT_BACK
//   a bag item of the item table   ITEM_<its name>                   "knife"                ITEM_KNIFE
//   a scene's travel event         GOTO_SCENE_<scene>                (SceneNumberToTravelEvent)
// where <class> and <member> drop the leading c or k and are written in capitals with '_' between
// words and before digits.

// Every name with its value, in table order (the item and travel names last).
std::vector<std::pair<std::string, int>> PlaythroughCodeNameRows();
// The same as a map, built on first use.
const std::map<std::string, int>& PlaythroughCodeNames();
