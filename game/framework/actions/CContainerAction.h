#pragma once
#include "game/framework/actions/IAction.h"

#include <memory>
#include <vector>

namespace Actions {

// An action made of the "action" child elements of its own element, in document order.
class CContainerAction : public IAction {
public:
    void Load(const tinyxml2::XMLElement* element) override;

    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    IAction* GetChild(int index) const;

protected:
    std::vector<std::unique_ptr<IAction>> m_children;
};

} // namespace Actions
