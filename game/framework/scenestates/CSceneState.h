/*
 * Holds a named list of component values that is loaded from XML and applied to a window group in
 * one go. The state owns its items, and copying is disabled.
 */
#pragma once
#include "game/framework/scenestates/CSceneStateItem.h"

#include <memory>
#include <string>
#include <vector>

// A named preset of component values.
class CSceneState {
public:
    CSceneState() = default;
    virtual ~CSceneState() = default;
    CSceneState(const CSceneState&) = delete;
    CSceneState& operator=(const CSceneState&) = delete;

    // Takes "name" and one item per child element.
    void Load(const tinyxml2::XMLElement* element);
    void Apply(int sceneGuid);

    const std::string& GetName() const { return m_name; }
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // The index is not checked: i must lie in 0..GetItemCount() - 1.
    const CSceneStateItem& GetItem(int i) const { return *m_items[static_cast<size_t>(i)]; }

private:
    std::vector<std::unique_ptr<CSceneStateItem>> m_items;
    std::string m_name;
};
