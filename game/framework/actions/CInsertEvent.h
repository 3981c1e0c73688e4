#pragma once
#include "game/framework/actions/IAction.h"

namespace Actions {

// "sendevent": posts an event to the game and ends at the next update. Has no id.
class CInsertEvent : public IAction {
public:
    ~CInsertEvent() override;
    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;

private:
    int m_eventDesc = -1;
    int m_extraDesc = -1;
    float m_wait = 0.0f;
    bool m_nextFrame = false;
};

} // namespace Actions
