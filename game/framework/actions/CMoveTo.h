#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/framework/actions/CComponentAction.h"

namespace Actions {

// "moveto": from where the component is to an end point.
class CMoveTo : public CComponentAction {
public:
    CMoveTo()
        : CComponentAction(EVT_ACTION_MOVETO)
    {
    }

    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    void Cancel() override;

protected:
    Vec2 m_end;
    bool m_centered = false;
};

} // namespace Actions
