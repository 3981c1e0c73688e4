#pragma once
#include "Engine/dev/core/cTimer.h"
#include "game/framework/actions/IAction.h"

namespace Actions {

// "shake": the view jitters, swelling to full amplitude at mid-time and dying down again.
class CShake : public IAction {
public:
    ~CShake() override;
    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    void Update() override;
    bool OnEvent(int eventId, void* data, int param) override;
    void Cancel() override;

private:
    void ResetView();

    float m_time = 2.0f;
    float m_amplitude = 2.0f;
    float m_frequency = 2.0f;
    int m_aliasStart = -100;
    int m_aliasEnd = 100;
    bool m_transformed = false;
    cTimer m_timer;
};

} // namespace Actions
