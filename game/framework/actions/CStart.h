#pragma once
#include "game/framework/actions/IAction.h"

namespace Actions {

// "start": plays another top-level action by id (unless it runs already).
class CStart : public IAction {
public:
    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;

    int GetActionId() const { return m_actionId; }

private:
    int m_actionId = -1;
};

} // namespace Actions
