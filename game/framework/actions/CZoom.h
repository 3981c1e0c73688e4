#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/vectors.h"
#include "game/framework/actions/IAction.h"

namespace Actions {

// "zoom": the view zooms into a point, holds, and zooms back, each a third of the time; the
// mouse is blocked meanwhile unless freeze is false.
class CZoom : public IAction {
public:
    // A zoom destroyed mid-way puts the view and the input back.
    ~CZoom() override;
    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    void Update() override;
    bool OnEvent(int eventId, void* data, int param) override;
    void Finish() override;
    void Cancel() override;

    int GetPhase() const { return m_phase; }

private:
    void Restore();

    float m_time = 2.0f;
    Vec2 m_target;
    Vec2 m_start;
    float m_factor = 2.0f;
    int m_aliasStart = -100;
    int m_aliasEnd = 100;
    bool m_freeze = true;
    bool m_blocking = false;
    bool m_transformed = false;
    int m_phase = 0;
    float m_phaseLength = 0.0f;
    cTimer m_timer;
};

} // namespace Actions
