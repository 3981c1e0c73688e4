/*
 * Reads action attributes with defaults, resolves scene paths and target components, and keeps a
 * shared count of input blocks. The readers accept a null element and then return the default.
 * BlockInput and UnblockInput work as a pair around that count, so overlapping actions can each
 * hold the block.
 */
#include "game/framework/actions/actionUtils.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "game/framework/iScene.h"
#include "game/framework/sceneCoords.h"
#include "game/state/xmlUtils.h"

#include <tinyxml2.h>

namespace Actions {

bool HasAttr(const tinyxml2::XMLElement* element, const char* name)
{
    return element && element->Attribute(name) != nullptr;
}

int AttrInt(const tinyxml2::XMLElement* element, const char* name, int defaultValue)
{
    return element ? ParseIntAttribute(element->Attribute(name), defaultValue) : defaultValue;
}

float AttrFloat(const tinyxml2::XMLElement* element, const char* name, float defaultValue)
{
    return element ? ParseFloatAttribute(element->Attribute(name), defaultValue) : defaultValue;
}

bool AttrBool(const tinyxml2::XMLElement* element, const char* name, bool defaultValue)
{
    return element ? ParseBoolAttribute(element->Attribute(name), defaultValue) : defaultValue;
}

Vec2 AttrScenePoint(const tinyxml2::XMLElement* element, const char* xName, const char* yName)
{
    return ToScenePoint(AttrInt(element, xName, 0), AttrInt(element, yName, 0));
}

Vec2 AttrPixelSize(const tinyxml2::XMLElement* element, const char* xName, const char* yName)
{
    return pixelSizeToWorld(AttrInt(element, xName, 0), AttrInt(element, yName, 0));
}

int CurrentSceneGuid()
{
    const iScene* scene = GetCurrentScene();
    return scene ? scene->GetSceneGuid() : 0;
}

std::string CurrentScenePath(const char* name)
{
    const iScene* scene = GetCurrentScene();
    // A null name becomes an empty string, as std::string must not be built from a null pointer.
    if (!scene)
        return name ? name : "";
    return scene->JoinPath(name ? name : "");
}

iGUIComponent* FindTarget(const tinyxml2::XMLElement* element, bool defaultToCurrentScene, int defaultGroup)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return nullptr;
    // An explicit sceneGuid wins over both defaults. Without a current scene, CurrentSceneGuid
    // makes the group 0.
    const int group = AttrInt(element, "sceneGuid", defaultToCurrentScene ? CurrentSceneGuid() : defaultGroup);
    cGUIMenu* menu = gui->GetGroup(group);
    if (!menu || menu->GetComponentCount() == 0)
        return nullptr;
    return menu->GetComponent(AttrInt(element, "spriteGuid", 0));
}

} // namespace Actions

namespace Actions {

namespace {
int& BlockCount()
{
    static int count = 0;
    return count;
}
} // namespace

void BlockInput()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    // Only the first holder saves. Saving again would overwrite the original rectangles with the
    // blocking one set below.
    if (BlockCount()++ == 0)
        gui->SaveInputRects();
    gui->SetInputRect(-1.0f, -1.0f, -1.0f, -1.0f);
}

void UnblockInput()
{
    // An extra release is ignored, so the count cannot go negative and spoil the next block.
    if (BlockCount() <= 0)
        return;
    // With two holders the first release takes the count from 2 to 1 and changes nothing; the
    // second reaches 0 and restores.
    if (--BlockCount() == 0) {
        if (cGUIManager* gui = cGUIManager::Instance())
            gui->RestoreInputRects();
    }
}

int GetInputBlockCount()
{
    return BlockCount();
}

} // namespace Actions
