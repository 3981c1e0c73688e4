/*
 * Builds and owns child actions, using the same CreateAction as the top-level list.
 */
#include "game/framework/actions/CContainerAction.h"

#include "game/framework/actions/CreateAction.h"

#include <tinyxml2.h>

namespace Actions {

void CContainerAction::Load(const tinyxml2::XMLElement* element)
{
    IAction::Load(element);
    m_children.clear();
    if (!element)
        return;
    // An element that yields no action is skipped, so GetChild indices count the children made,
    // not the elements in the file.
    for (const tinyxml2::XMLElement* e = element->FirstChildElement("action"); e; e = e->NextSiblingElement("action"))
        if (IAction* child = CreateAction(e))
            m_children.emplace_back(child);
}

IAction* CContainerAction::GetChild(int index) const
{
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return m_children[static_cast<std::size_t>(index)].get();
}

} // namespace Actions
