/*
 * Keeps the untouched corner UVs and a running angle, from which each update works out the turned
 * corners.
 */
#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/vectors.h"
#include "game/framework/actions/CComponentAction.h"

namespace Actions {

// "rotateuvrel": turns the texture by angleEnd further on every run.
class CRotateUVRel : public CComponentAction {
public:
    CRotateUVRel()
        : CComponentAction(EVT_ACTION_ROTATEUVREL)
    {
    }

    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    void Update() override;
    void Cancel() override;

    float GetAngle() const { return m_angle; }

private:
    float m_angleEnd = 0.0f;
    // Total turn over all runs, including the part done by a cancelled one.
    float m_angle = 0.0f;
    float m_startAngle = 0.0f;
    // Set by the first Play and not cleared by Load, so m_corners keeps the first UVs seen.
    bool m_saved = false;
    Vec2 m_corners[4];
    Vec2 m_pivot{0.5f, 0.5f};
    cTimer m_timer;
};

} // namespace Actions
