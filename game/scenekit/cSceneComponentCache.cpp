/*
 * Answers component lookups from an id-sorted array and turns to the GUI manager only on a miss.
 * Both lookups use one binary search, whose result is also the insertion point, so a kept answer
 * leaves the array sorted with one entry per id. The pointers are borrowed and not checked again
 * on a hit, so they must be cleared before their group is destroyed.
 */
#include "game/scenekit/cSceneComponentCache.h"

#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"

#include <algorithm>

namespace {

// Room beyond the group's size for ids the group does not hold (Get keeps their fallback).
constexpr int kSpareEntries = 16;

cGUIMenu* FindGroup(int groupId)
{
    cGUIManager* gui = cGUIManager::Instance();
    return gui ? gui->FindGroup(groupId) : nullptr;
}

} // namespace

void cSceneComponentCache::SetGroup(int groupId)
{
    // Ids repeat between groups, so answers of the old group must go; setting the same group again
    // keeps them.
    if (groupId != m_groupId)
        m_components.clear();
    m_groupId = groupId;
}

std::vector<cSceneComponentCache::Entry>::iterator cSceneComponentCache::LowerBound(int id)
{
    return std::lower_bound(m_components.begin(), m_components.end(), id,
                            [](const Entry& entry, int key) { return entry.first < key; });
}

void cSceneComponentCache::Keep(std::vector<Entry>::iterator at, int id, iGUIComponent* component, int groupSize)
{
    // A group of 40 components asks for 56 entries.
    const size_t wanted = static_cast<size_t>(groupSize + kSpareEntries);
    if (m_components.capacity() < wanted) {
        // Reserving moves the array and invalidates the iterator, so the position survives as an
        // index.
        const auto index = at - m_components.begin();
        m_components.reserve(wanted);
        at = m_components.begin() + index;
    }
    m_components.insert(at, {id, component});
}

iGUIComponent* cSceneComponentCache::Get(int id)
{
    const auto it = LowerBound(id);
    if (it != m_components.end() && it->first == id)
        return it->second;
    cGUIMenu* group = FindGroup(m_groupId);
    iGUIComponent* component = group ? group->GetComponent(id) : nullptr;
    // A null answer is left out, so a later call asks again once the group exists.
    if (component)
        Keep(it, id, component, group->GetComponentCount());
    return component;
}

iGUIComponent* cSceneComponentCache::Find(int id)
{
    const auto it = LowerBound(id);
    if (it != m_components.end() && it->first == id)
        return it->second;
    cGUIMenu* group = FindGroup(m_groupId);
    // Asked first because GetComponent would answer an unknown id with its fallback.
    if (!group || !group->HasComponent(id))
        return nullptr;
    iGUIComponent* component = group->GetComponent(id);
    Keep(it, id, component, group->GetComponentCount());
    return component;
}
