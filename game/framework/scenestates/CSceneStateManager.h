#pragma once
#include "game/framework/scenestates/CSceneState.h"

#include <memory>
#include <vector>

// The named states of a scene, in file order.
class CSceneStateManager {
public:
    CSceneStateManager() = default;
    virtual ~CSceneStateManager() = default;
    CSceneStateManager(const CSceneStateManager&) = delete;
    CSceneStateManager& operator=(const CSceneStateManager&) = delete;

    // One state per child element of "states". Replaces what an earlier load gave, so that
    // entering a scene again does not pile up copies.
    void Load(const tinyxml2::XMLElement* states);
    // The first state whose name equals name without regard to case; none: nothing.
    void Apply(int sceneGuid, const char* name);
    void Clear() { m_states.clear(); }

    int GetStateCount() const { return static_cast<int>(m_states.size()); }
    const CSceneState& GetState(int i) const { return *m_states[static_cast<size_t>(i)]; }

private:
    std::vector<std::unique_ptr<CSceneState>> m_states;
};
