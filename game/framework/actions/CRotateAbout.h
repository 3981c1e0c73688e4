#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/framework/actions/CComponentAction.h"

namespace Actions {

// "rotateabout": about a pivot, from angleStart (default: the angle when loaded).
class CRotateAbout : public CComponentAction {
public:
    CRotateAbout()
        : CComponentAction(EVT_ACTION_ROTATEABOUT)
    {
    }

    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    void Cancel() override;

protected:
    explicit CRotateAbout(int privateEvent)
        : CComponentAction(privateEvent)
    {
    }
    virtual float StartAngle() const { return m_angleStart; }

    float m_angleStart = 0.0f;
    float m_angleEnd = 0.0f;
    Vec2 m_pivot;
};

} // namespace Actions
