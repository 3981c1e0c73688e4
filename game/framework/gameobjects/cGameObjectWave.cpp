/*
 * Drives a ripple effect on a mesh from the per-frame tick. Load fixes the centre and the wave's
 * parameters, and each EVT_GO_UPDATE advances the effect; a disabled component gets no tick from
 * its owner, so its rings stand still.
 */
#include "game/framework/gameobjects/cGameObjectWave.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/gameobjects/cSOGameObject.h"
#include "game/framework/sceneCoords.h"
#include "game/state/xmlUtils.h"

#include <tinyxml2.h>

bool cGameObjectWave::Load(const tinyxml2::XMLElement* element)
{
    if (!iGameObjectComponent::Load(element))
        return false;
    iGUIComponent* window = m_owner ? m_owner->GetWindow() : nullptr;
    cMesh* mesh = window ? window->AsMesh() : nullptr;
    if (!mesh)
        return false;
    const char* ox = element->Attribute("originX");
    const char* oy = element->Attribute("originY");
    // The centre comes from the attributes only when both are given; otherwise it is the window's
    // centre.
    const Vec2 centre =
        (ox && oy) ? ToScenePoint(ParseIntAttribute(ox, 0), ParseIntAttribute(oy, 0)) : window->GetCentre();
    // The depth is read from "deepnes", spelled just so: scene files must match it, or the default
    // 1.0 applies.
    m_ripple.Init(mesh, centre.x, centre.y, ParseFloatAttribute(element->Attribute("ribbing"), 10.0f),
                  ParseFloatAttribute(element->Attribute("speed"), 5.0f),
                  ParseFloatAttribute(element->Attribute("deepnes"), 1.0f),
                  ParseFloatAttribute(element->Attribute("extinction"), 10.0f),
                  ParseIntAttribute(element->Attribute("margin"), 10));
    return true;
}

bool cGameObjectWave::OnEvent(int eventId, void*, int)
{
    if (eventId != EVT_GO_UPDATE)
        return false;
    m_ripple.Update();
    return true;
}
