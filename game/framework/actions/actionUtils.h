#pragma once
#include "Engine/dev/core/vectors.h"

#include <string>

namespace tinyxml2 {
class XMLElement;
}
class iGUIComponent;
class cGUITransform;

// Attribute readers and lookups shared by the action kinds. Numbers are read in the C locale;
// "auto", "true", "yes" ... as the data files spell them.
namespace Actions {

bool HasAttr(const tinyxml2::XMLElement* element, const char* name);
int AttrInt(const tinyxml2::XMLElement* element, const char* name, int defaultValue);
float AttrFloat(const tinyxml2::XMLElement* element, const char* name, float defaultValue);
bool AttrBool(const tinyxml2::XMLElement* element, const char* name, bool defaultValue);
// Scene pixel point (x, y ints) in world units.
Vec2 AttrScenePoint(const tinyxml2::XMLElement* element, const char* xName, const char* yName);
// Pixel size or delta in world units.
Vec2 AttrPixelSize(const tinyxml2::XMLElement* element, const char* xName, const char* yName);

// The current scene's GUI group id; 0 without a current scene.
int CurrentSceneGuid();
// The scene folder + name (the name alone without a current scene).
std::string CurrentScenePath(const char* name);
// "sceneGuid" (default: the current scene's group, or defaultGroup when useCurrent is
// false) and "spriteGuid" (default 0), found with the GUI lookups' fallbacks; null when the
// GUI has no such group at all.
iGUIComponent* FindTarget(const tinyxml2::XMLElement* element, bool defaultToCurrentScene, int defaultGroup = 0);

} // namespace Actions

namespace Actions {

// The mouse is kept from every window group while at least one action holds the block; the
// input rectangles as they were before the first holder come back when the last lets go.
void BlockInput();
void UnblockInput();
int GetInputBlockCount();

} // namespace Actions
