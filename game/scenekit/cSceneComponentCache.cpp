#include "game/scenekit/cSceneComponentCache.h"

#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"

void cSceneComponentCache::SetGroup(int groupId)
{
    if (groupId != m_groupId)
        m_components.clear();
    m_groupId = groupId;
}

iGUIComponent* cSceneComponentCache::Get(int id)
{
    const auto it = m_components.find(id);
    if (it != m_components.end())
        return it->second;
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(m_groupId) : nullptr;
    iGUIComponent* component = group ? group->GetComponent(id) : nullptr;
    if (component)
        m_components.emplace(id, component);
    return component;
}

iGUIComponent* cSceneComponentCache::Find(int id)
{
    const auto it = m_components.find(id);
    if (it != m_components.end())
        return it->second;
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(m_groupId) : nullptr;
    if (!group || !group->HasComponent(id))
        return nullptr;
    iGUIComponent* component = group->GetComponent(id);
    m_components.emplace(id, component);
    return component;
}
