/*
 * Holds what the component kinds share: the name, the enabled flag and its change.
 */
#include "game/framework/gameobjects/iGameObjectComponent.h"

#include "Engine/dev/core/eventIds.h"
#include "game/state/xmlUtils.h"

#include <tinyxml2.h>

void iGameObjectComponent::SetEnabled(bool on)
{
    // Stored first, so a handler that asks IsEnabled sees the new value.
    m_enabled = on;
    OnEvent(on ? EVT_GO_ENABLE : EVT_GO_DISABLE, nullptr, -1);
}

bool iGameObjectComponent::Load(const tinyxml2::XMLElement* element)
{
    if (!element)
        return false;
    const char* name = element->Attribute("name");
    m_name = name ? name : "unknown";
    m_enabled = ParseBoolAttribute(element->Attribute("enabled"), true);
    return true;
}
