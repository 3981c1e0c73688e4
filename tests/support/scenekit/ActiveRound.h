#pragma once
#include "game/state/cHiddenObjectManager.h"

#include <set>
#include <vector>

namespace scenekit_test {

// The sets the objects of the active round come from.
inline std::set<int> ActiveSets(cHiddenObjectManager& lists)
{
    std::set<int> sets;
    for (int i = 0; i < lists.GetActiveCount(); ++i)
        sets.insert(lists.GetActiveAt(i)->GetSetNumber());
    return sets;
}

// The window ids of the active round's objects, in the round's order.
inline std::vector<int> ActiveIds(cHiddenObjectManager& lists)
{
    std::vector<int> ids;
    for (int i = 0; i < lists.GetActiveCount(); ++i)
        ids.push_back(lists.GetActiveAt(i)->GetId());
    return ids;
}

} // namespace scenekit_test
