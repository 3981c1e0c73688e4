#pragma once
#include "game/framework/actions/IAction.h"

namespace Actions {

// "freeze": waits time seconds while the mouse reaches no window group.
class CFreeze : public IAction {
public:
    ~CFreeze() override;
    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    bool OnEvent(int eventId, void* data, int param) override;
    void Finish() override;
    void Cancel() override;

private:
    void Unblock();

    float m_time = 0.0f;
    bool m_blocking = false;
};

} // namespace Actions
