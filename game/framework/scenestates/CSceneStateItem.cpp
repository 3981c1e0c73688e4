/*
 * Reads one component's placement and look from XML and later writes them to the live component.
 * Load fills the fields, with defaults for absent attributes, and Apply finds the component by
 * group and guid, doing nothing if either is not there.
 */
#include "game/framework/scenestates/CSceneStateItem.h"

#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/sceneCoords.h"
#include "game/state/xmlUtils.h"

#include <tinyxml2.h>

void CSceneStateItem::Load(const tinyxml2::XMLElement* element)
{
    if (!element)
        return;
    guid = ParseIntAttribute(element->Attribute("guid"), 0);
    // Absent coordinates count as pixel 0, and Apply sets the position regardless, so an element
    // has to give x and y even when only the look changes.
    position = ToScenePoint(ParseIntAttribute(element->Attribute("x"), 0), ParseIntAttribute(element->Attribute("y"), 0));
    sx = ParseFloatAttribute(element->Attribute("sx"), 1.0f);
    sy = ParseFloatAttribute(element->Attribute("sy"), 1.0f);
    visible = ParseBoolAttribute(element->Attribute("visible"), true);
    active = ParseBoolAttribute(element->Attribute("active"), true);
    rotation = ParseFloatAttribute(element->Attribute("rotation"), 0.0f);
    opacity = ParseFloatAttribute(element->Attribute("opacity"), 1.0f);
}

void CSceneStateItem::Apply(int sceneGuid)
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->GetGroup(sceneGuid) : nullptr;
    iGUIComponent* component = group ? group->GetComponent(guid) : nullptr;
    if (!component)
        return;
    component->SetVisible(visible);
    component->SetEnabled(active);
    // Both factors, not either: a state that scales one side only leaves the size alone.
    if (sx != 1.0f && sy != 1.0f) {
        const Vec2* size = component->GetSize();
        component->SetSize(Vec2{size->x * sx, size->y * sy});
    }
    component->SetPosition(position);
    // Zero means "leave the rotation alone", so a state cannot turn a component back to 0.
    if (rotation != 0.0f)
        component->SetRotation(rotation);
    component->SetAlpha(opacity);
}
