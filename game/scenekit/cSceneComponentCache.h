#pragma once
#include <utility>
#include <vector>

class iGUIComponent;

// Remembers the components of a scene's main group by id, so that per-frame code finds them
// without walking the group. A miss asks the GUI manager (the group's GetComponent, which
// falls back to the group's first component) and keeps the answer. The groups are rebuilt on
// every visit, so the scene empties the cache in Release.
//
// The answers sit in one sorted array, made large enough for the whole group at the visit's
// first lookup and kept from visit to visit: a lookup in play allocates nothing.
//
// Scene code knows the lookup as GetSceneComponent or GetCachedComponent; both are Get here.
class cSceneComponentCache {
public:
    explicit cSceneComponentCache(int groupId = -1) : m_groupId(groupId) {}

    void SetGroup(int groupId);
    int GetGroup() const { return m_groupId; }
    // Null only when the group does not exist or holds nothing; such misses are not kept.
    iGUIComponent* Get(int id);
    // As Get, but a component the group does not hold is null, neither reported nor kept.
    iGUIComponent* Find(int id);
    void Clear() { m_components.clear(); }
    bool IsEmpty() const { return m_components.empty(); }

private:
    using Entry = std::pair<int, iGUIComponent*>;

    std::vector<Entry>::iterator LowerBound(int id);
    void Keep(std::vector<Entry>::iterator at, int id, iGUIComponent* component, int groupSize);

    int m_groupId;
    std::vector<Entry> m_components;
};
