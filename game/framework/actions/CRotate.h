/*
 * Stores the two absolute angles of a rotation; Load reads them and Play gives them to the tween
 * held by the base.
 */
#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/framework/actions/CComponentAction.h"

namespace Actions {

// "rotate": from one angle to another.
class CRotate : public CComponentAction {
public:
    CRotate()
        : CComponentAction(EVT_ACTION_ROTATE)
    {
    }

    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    void Cancel() override;

protected:
    float m_angleStart = 0.0f;
    float m_angleEnd = 0.0f;
};

} // namespace Actions
