/*
 * Builds a preset from its element and applies its items in file order.
 */
#include "game/framework/scenestates/CSceneState.h"

#include <tinyxml2.h>

void CSceneState::Load(const tinyxml2::XMLElement* element)
{
    if (!element)
        return;
    const char* name = element->Attribute("name");
    m_name = name ? name : "";
    // Every child element becomes an item whatever its tag, and items are appended to those
    // already held.
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        auto item = std::make_unique<CSceneStateItem>();
        item->Load(child);
        m_items.push_back(std::move(item));
    }
}

void CSceneState::Apply(int sceneGuid)
{
    for (auto& item : m_items)
        item->Apply(sceneGuid);
}
