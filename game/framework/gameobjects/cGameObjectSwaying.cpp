/*
 * Drives a swing effect from the per-frame tick. Load hands the window, pivot and angles to the
 * effect, and each EVT_GO_UPDATE advances it; no timer events are queued, so there is nothing to
 * cancel on destruction.
 */
#include "game/framework/gameobjects/cGameObjectSwaying.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/gameobjects/cSOGameObject.h"
#include "game/framework/sceneCoords.h"
#include "game/state/xmlUtils.h"

#include <tinyxml2.h>

bool cGameObjectSwaying::Load(const tinyxml2::XMLElement* element)
{
    if (!iGameObjectComponent::Load(element))
        return false;
    iGUIComponent* window = m_owner ? m_owner->GetWindow() : nullptr;
    if (!window)
        return false;
    const char* ox = element->Attribute("originX");
    const char* oy = element->Attribute("originY");
    // Both origin attributes are needed; with just one of them the window's centre is the pivot.
    m_pivot = (ox && oy) ? ToScenePoint(ParseIntAttribute(ox, 0), ParseIntAttribute(oy, 0)) : window->GetCentre();
    const float frequency = ParseFloatAttribute(element->Attribute("frequency"), 24.0f);
    const float acceleration = ParseFloatAttribute(element->Attribute("acceleration"), 2.0f);
    const float angleMin = ParseFloatAttribute(element->Attribute("angleMin"), 0.0f);
    const float angleMax = ParseFloatAttribute(element->Attribute("angleMax"), 0.0f);
    // The larger angle goes in before the smaller. The frequency is cut to a whole number, so 24.9
    // becomes 24.
    m_effect.Init(window, &m_pivot, 0.0f, angleMax, angleMin, acceleration,
                  static_cast<float>(TruncToInt(frequency)));
    return true;
}

bool cGameObjectSwaying::OnEvent(int eventId, void*, int)
{
    if (eventId != EVT_GO_UPDATE)
        return false;
    m_effect.Update();
    return true;
}
