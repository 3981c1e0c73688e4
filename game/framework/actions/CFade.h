/*
 * Sets up a fade of a component as a CComponentAction with its own event id; two alpha values hold
 * the ends of the run.
 */
#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/framework/actions/CComponentAction.h"

namespace Actions {

// "fade": alpha from alfaStart to alfaEnd.
class CFade : public CComponentAction {
public:
    CFade()
        : CComponentAction(EVT_ACTION_FADE)
    {
    }

    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    void Cancel() override;

protected:
    float m_from = 0.0f;
    float m_to = 0.0f;
};

} // namespace Actions
