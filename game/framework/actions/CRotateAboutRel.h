#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/framework/actions/CComponentAction.h"

namespace Actions {

// "rotateaboutrel": turns by angleEnd from the angle it has now.
class CRotateAboutRel : public CComponentAction {
public:
    CRotateAboutRel()
        : CComponentAction(EVT_ACTION_ROTATEABOUTREL)
    {
    }

    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    void Cancel() override;

protected:
    float m_angleEnd = 0.0f;
    Vec2 m_pivot;
};

} // namespace Actions
