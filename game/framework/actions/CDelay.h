/*
 * Declares an action whose only effect is to stay running until its own timer event arrives or it
 * is cancelled.
 */
#pragma once
#include "game/framework/actions/IAction.h"

namespace Actions {

// "delay": waits time seconds.
class CDelay : public IAction {
public:
    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    bool OnEvent(int eventId, void* data, int param) override;
    void Cancel() override;

    float GetTime() const { return m_time; }

private:
    float m_time = 0.0f;
};

} // namespace Actions
